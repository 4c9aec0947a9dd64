/*
 * Looks menus up by id in the shared map, giving null for unknown ids.
 */
#include "Interface/MenuTable.h"

#include "Interface/MenuItemsById.h"

std::map<SInt16, MenuRef> gMenuTable;

MenuRef MenuHandleOf(SInt16 menuId) {
    auto it = gMenuTable.find(menuId);
    return it == gMenuTable.end() ? nullptr : it->second;
}
