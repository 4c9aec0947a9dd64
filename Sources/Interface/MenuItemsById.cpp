// Menu items by menu id.
#include "Interface/MenuItemsById.h"

// Looks the menu up through GetMenuHandle, not the menu table, and returns quietly when no menu
// has that id.
void EnableMenuItemById(SInt16 menuId, SInt16 item, Boolean enable) {
    MenuRef menu = GetMenuHandle(menuId);
    if (!menu) return;
    if (enable)
        EnableMenuItem(menu, static_cast<MenuItemIndex>(item));
    else
        DisableMenuItem(menu, static_cast<MenuItemIndex>(item));
}

void CheckMenuItemById(SInt16 menuId, SInt16 item, Boolean checked) {
    if (MenuRef menu = GetMenuHandle(menuId)) CheckMenuItem(menu, item, checked);
}
