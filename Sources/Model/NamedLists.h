// The drawing's lists kept in name order (attribute presets, layer sets, saved views): one insertion,
// comparing names as the system orders them, blind to case and accents.
#pragma once

#include "Other/ZEZUdivari.h"

struct AttributePreset;
struct DocWindowRecord;

// Where a new name goes among equal ones: before them, after them, or (layer sets) behind the first
// element when it is equal to that one and before the equal ones further on.
enum class EqualNames { before, after, behindFirst };

inline SInt16 CompareListNames(ConstStr255Param a, ConstStr255Param b) {
    return RelString(a, b, false, false);
}

// Links item into the list at its place by name; its 1-based position.
template <class T> SInt16 InsertNameSorted(T** head, T* item, EqualNames rule) {
    T** slot = head;
    SInt16 position = 1;
    auto passes = [&](const T* e, bool first) {
        SInt16 c = CompareListNames(e->name, item->name);
        if (rule == EqualNames::after || (rule == EqualNames::behindFirst && first)) return c <= 0;
        return c < 0;
    };
    for (bool first = true; *slot != nullptr && passes(*slot, first); first = false) {
        slot = &(*slot)->next;
        ++position;
    }
    item->next = *slot;
    *slot = item;
    return position;
}

// The presets window's list follows every change of the list through this hook (the window's
// refill, installed with the dialog hooks; tests may watch it). Until then nothing follows.
using PresetListHook = void (*)(DocWindowRecord* doc);
void NoPresetWindow(DocWindowRecord* doc);
extern PresetListHook gPresetListChanged;

// Links the preset before the first whose name is not ordered below its own (case and accents
// ignored), so an equal name goes first; with addRow the window's list follows. Its 1-based position.
// One insertion for every way a preset enters the list (the dialog, the native file, symbol windows).
SInt16 InsertPresetSorted(DocWindowRecord* doc, AttributePreset* preset, Boolean addRow);
