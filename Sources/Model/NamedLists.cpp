// The attribute presets' sorted insertion and the hook the presets window follows it by.
#include "Model/NamedLists.h"

#include "Model/DocumentRecords.h"

void NoPresetWindow(DocWindowRecord*) {}

PresetListHook gPresetListChanged = NoPresetWindow;

SInt16 InsertPresetSorted(DocWindowRecord* doc, AttributePreset* preset, Boolean addRow) {
    SInt16 position = InsertNameSorted(&doc->drawing->attributePresets, preset, EqualNames::before);
    if (addRow) gPresetListChanged(doc);
    return position;
}
