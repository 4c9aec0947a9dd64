// The symbol editing window: opening copies the parent's settings (sizes taken to scale 1), presets,
// criteria tables and the definition's elements into a new drawing; closing may write the elements
// back as the definition's new content, which every instance of it then shows.
#include "Dialogs/SymbolEditor.h"

#include "Files/Preferences.h"
#include "Interface/DialogHooks.h"
#include "Interface/WindowTitle.h"
#include "Model/DocumentHooks.h"
#include "Model/DrawingUnits.h"
#include "Model/ElementLists.h"
#include "Model/NamedLists.h"
#include "Model/NewDocument.h"
#include "Model/SpatialIndex.h"
#include "Model/Symbols.h"
#include "Model/ToolStateRecord.h"
#include "Model/UndoJournal.h"
#include "Other/Alerts.h"
#include "Other/ZEZUdivari.h"
#include "Platform/DialogManager.h"
#include "Platform/QuickDraw.h"
#include "Platform/AppResources.h"
#include "Tools/ToolState.h"
#include "View/ShellHooks.h"
#include "View/ZoomExtents.h"

#include <cmath>
#include <cstring>

namespace {

constexpr SInt16 kSymbolTitleItem = 125; // of the general texts, before the symbol's name

Float64 UsableScale(Float64 scale) {
    return scale > 0 && std::isfinite(scale) ? scale : 1.0;
}

// The scale the parent's sizes and hatches are held at.
Float64 ParentScale(const DocWindowRecord* parent) {
    return UsableScale(parent->settings->drawingScale);
}

bool SameName(ConstStr255Param a, ConstStr255Param b) {
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// The copy of a definition's or window's element, owning its data; null without memory.
template <typename T> T* CopyElement(const T* e) {
    T* copy = CloneRecord(e);
    if (copy == nullptr) return nullptr;
    copy->next = nullptr;
    copy->selected = 0;
    copy->marked = 0;
    return copy;
}

// Appends copies of the list behind from to the list behind to, in order; adjust changes each copy.
// False when memory ran out (what was copied stays).
template <typename T, typename Adjust> bool CopyList(const T* from, T* to, Adjust adjust) {
    if (from == nullptr || to == nullptr) return false;
    T* tail = to;
    while (tail->next != nullptr)
        tail = tail->next;
    for (const T* e = from->next; e != nullptr; e = e->next) {
        T* copy = CopyElement(e);
        if (copy == nullptr) return false;
        adjust(copy);
        tail->next = copy;
        tail = copy;
    }
    return true;
}

// A definition's lines, arcs, texts and dimensions lose their pen flags when carried along.
template <typename T> void ClearPenFlags(T* e) {
    e->penBlock.penFlags = 0;
}

// The parent's definitions, in order, for a window whose drawing carries all of them.
bool CopyAllDefinitions(const DocWindowRecord* parent, DocWindowRecord* window) {
    SymbolDefRecord* tail = window->symbolDefHead;
    while (tail->next != nullptr)
        tail = tail->next;
    for (const SymbolDefRecord* def = parent->symbolDefHead->next; def != nullptr; def = def->next) {
        SymbolDefRecord* copy = nullptr;
        if (NewSymbolDefElement(&copy) == nullptr) return false;
        copy->minX = def->minX, copy->minY = def->minY, copy->maxX = def->maxX, copy->maxY = def->maxY;
        AssignStr19(copy->name, def->name);
        copy->number = def->number;
        copy->scale = def->scale;
        tail->next = copy;
        tail = copy;
        auto keep = [](auto*) {};
        auto clear = [](auto* e) { ClearPenFlags(e); };
        if (!CopyList(def->lineHead, copy->lineHead, clear) ||
            !CopyList(def->arcHead, copy->arcHead, clear) ||
            !CopyList(def->textHead, copy->textHead, clear) ||
            !CopyList(def->dimensionHead, copy->dimensionHead, clear) ||
            !CopyList(def->polylineHead, copy->polylineHead, keep) ||
            !CopyList(def->areaHead, copy->areaHead, keep))
            return false;
    }
    return true;
}

// The definition's elements as the window's drawing: layer 0, group 1, the window's unit factor;
// hatch spacings at scale 1.
bool CopyDefinitionIn(const SymbolDefRecord* def, DocWindowRecord* window, Float64 parentScale) {
    const Float64 unit = UnitToMillimetres(window);
    auto adjust = [unit](auto* e) {
        e->layer = 0;
        e->group = 1;
        e->scaleFactor = unit;
    };
    auto area = [&](AreaRecord* e) {
        adjust(e);
        if (e->fillKind < 0) e->hatchSpacing /= parentScale;
    };
    return CopyList(def->lineHead, window->lineHead, adjust) &&
           CopyList(def->arcHead, window->arcHead, adjust) &&
           CopyList(def->textHead, window->textHead, adjust) &&
           CopyList(def->dimensionHead, window->dimensionHead, adjust) &&
           CopyList(def->polylineHead, window->polylineHead, adjust) &&
           CopyList(def->areaHead, window->areaHead, area);
}

void CopyPresetsAndTables(const DocWindowRecord* parent, DocWindowRecord* window) {
    for (const AttributePreset* p = parent->drawing->attributePresets; p != nullptr; p = p->next) {
        AttributePreset* copy = CloneAttributePreset(p);
        if (copy == nullptr) break;
        copy->next = nullptr;
        InsertPresetSorted(window, copy, false);
    }
    NamedTableRecord** tail = &window->drawing->criteriaTables;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    for (const NamedTableRecord* t = parent->drawing->criteriaTables; t != nullptr; t = t->next) {
        NamedTableRecord* copy = CloneNamedTableRecord(t);
        if (copy == nullptr) break;
        copy->next = nullptr;
        *tail = copy;
        tail = &copy->next;
    }
}

// The parent's settings at scale 1, without output areas, drawing on layer 0 in group 1.
void CopySettingsIn(const DocWindowRecord* parent, DocWindowRecord* window) {
    DocSettings* s = window->settings;
    *s = *parent->settings;
    std::memset(s->hpglArea, 0, sizeof s->hpglArea);
    std::memset(s->pdfArea, 0, sizeof s->pdfArea);
    s->currentGroup = 1;
    s->currentLayer = 0;
    s->currentLineWidth = 1.0;
    s->drawingScale = 1.0;
    DivideSymbolSizes(s, ParentScale(parent));
}

// The window's elements as the lists of a new definition, in the window's order, in millimetres.
bool CopyWindowOut(DocWindowRecord* window, SymbolDefRecord* def, Float64 parentScale) {
    auto adjust = [](auto* e) { e->scaleFactor = 1.0; };
    auto area = [&](AreaRecord* e) {
        adjust(e);
        if (e->fillKind < 0) e->hatchSpacing *= parentScale;
    };
    return CopyList(window->lineHead, def->lineHead, adjust) &&
           CopyList(window->arcHead, def->arcHead, adjust) &&
           CopyList(window->textHead, def->textHead, adjust) &&
           CopyList(window->dimensionHead, def->dimensionHead, adjust) &&
           CopyList(window->polylineHead, def->polylineHead, adjust) &&
           CopyList(window->areaHead, def->areaHead, area);
}

// The definition before the one of that name (exact), or null when none has it.
SymbolDefRecord* DefinitionBefore(DocWindowRecord* doc, ConstStr255Param name) {
    for (SymbolDefRecord* before = doc->symbolDefHead; before->next != nullptr; before = before->next)
        if (SameName(before->next->name, name)) return before;
    return nullptr;
}

bool HasOtherSymbolWindow(const DocWindowRecord* parent, const DocWindowRecord* window) {
    for (const DocWindowRecord* doc = OpenDocumentList; doc != nullptr; doc = doc->next)
        if (doc != window && doc->drawing->symbolParent == parent) return true;
    return false;
}

void OpenSymbolEditorHook(SymbolDefRecord* definition, DocWindowRecord* parent) {
    OpenSymbolWindow(parent, definition);
}

} // namespace

void DivideSymbolSizes(DocSettings* s, Float64 factor) {
    Float64* sizes[12] = {&s->textHeight,        &s->textSizes[0],  &s->textSizes[1], &s->textSizes[2],
                          &s->textSizes[3],      &s->textSizes[4],  &s->textSizes[5], &s->textSizes[6],
                          &s->dimTerminatorSize, &s->dimLineOffset, &s->extensionGap, &s->dimStackSpacing};
    factor = UsableScale(factor);
    for (Float64* size : sizes)
        *size /= factor;
}

void RescaleSymbolTexts(DocWindowRecord* doc, Float64 factor) {
    factor = UsableScale(factor);
    if (factor == 1.0) return;
    for (TextRecord* t = doc->textHead->next; t != nullptr; t = t->next) {
        t->textHeight /= factor;
        t->lineSpacing /= factor;
        t->frameDistance /= factor;
        t->leaderEndSize /= factor;
        // The box shrinks about the anchor with the height.
        for (int i = 0; i < 8; i += 2) {
            t->corners[i] = t->x + (t->corners[i] - t->x) / factor;
            t->corners[i + 1] = t->y + (t->corners[i + 1] - t->y) / factor;
        }
    }
    SpatialIndexStale(doc);
}

void RescaleSymbolDimensions(DocWindowRecord* doc, Float64 factor) {
    factor = UsableScale(factor);
    if (factor == 1.0) return;
    for (DimensionRecord* d = doc->dimensionHead->next; d != nullptr; d = d->next) {
        d->textHeight /= factor;
        d->dimLength /= factor;
    }
    SpatialIndexStale(doc);
}

DocWindowRecord* FindSymbolWindow(const DocWindowRecord* parent, ConstStr255Param name) {
    for (DocWindowRecord* doc = OpenDocumentList; doc != nullptr; doc = doc->next)
        if (doc->drawing->symbolParent == parent && SameName(doc->drawing->symbolName, name)) return doc;
    return nullptr;
}

DocWindowRecord* OpenSymbolWindow(DocWindowRecord* parent, SymbolDefRecord* definition) {
    if (parent == nullptr || definition == nullptr) return nullptr;
    Str19 name;
    AssignStr19(name, definition->name);
    if (DocWindowRecord* open = FindSymbolWindow(parent, name)) {
        DeactivateDocument(parent);
        ActivateDocument(open);
        return open;
    }
    StoreDocumentWindowState(parent);
    Str255 title;
    GetIndString(title, kGeneralTextList, kSymbolTitleItem);
    AppendPStr(title, sizeof title, name);
    // Two drawings may each have a symbol of that name open: the second window takes a free name
    // rather than asking.
    const Str255 untitled = {0};
    const bool taken = IsDocumentNameOpen(title);
    DocWindowRecord* window = nullptr;
    if (!NewDocument(&window, taken ? untitled : title, 0)) return nullptr;
    if (taken && window->window != nullptr) SetDocWindowTitle(window, title);

    CopySettingsIn(parent, window);
    CopyPresetsAndTables(parent, window);
    std::memset(window->layerVisible->bits, 0xFF, sizeof window->layerVisible->bits);
    CancelPendingCommand(window);

    DrawingRecord* d = window->drawing;
    d->symbolParent = parent;
    AssignStr19(d->symbolName, name);
    parent->drawing->symbolBeingEdited = true;

    const bool carryAll = parent->settings->dialog186Option2 != 0;
    if ((carryAll && !CopyAllDefinitions(parent, window)) ||
        !CopyDefinitionIn(definition, window, ParentScale(parent))) {
        // A symbol shown in part could be written back in part: no window rather than that.
        ShowOutOfMemoryAlert();
        d->symbolParent = nullptr;
        parent->drawing->symbolBeingEdited = HasOtherSymbolWindow(parent, window);
        MarkDocumentClean(window);
        gShellHooks.closeDocumentWindow(window, false, false, false);
        ActivateDocument(parent);
        return nullptr;
    }
    RescaleSymbolTexts(window, 1.0);
    RescaleSymbolDimensions(window, 1.0);
    SpatialIndexStale(window);

    MarkDocumentClean(window);
    gShellHooks.relayoutDocumentWindow(window);
    gShellHooks.fitExtentsButton(window, 0, 0);
    gDocumentHooks.refreshPalettes(window);
    return window;
}

Boolean WriteBackSymbol(DocWindowRecord* window) {
    DrawingRecord* d = window->drawing;
    DocWindowRecord* parent = d->symbolParent;
    if (parent == nullptr) return false;
    DeselectAll(window, false);
    // A symbol window is drawn at scale 1: its texts and dimensions already are.
    RescaleSymbolTexts(window, 1.0);
    RescaleSymbolDimensions(window, 1.0);

    SymbolDefRecord* fresh = nullptr;
    if (NewSymbolDefElement(&fresh) == nullptr) {
        ShowOutOfMemoryAlert();
        return false;
    }
    const Float64 parentScale = ParentScale(parent);
    if (!CopyWindowOut(window, fresh, parentScale)) {
        DisposeSymbolDefinition(parent, fresh);
        ShowOutOfMemoryAlert();
        return false;
    }
    AssignStr19(fresh->name, d->symbolName);
    Float64 box[4];
    DrawingExtents(window, 0, false, 0, box);
    fresh->minX = box[0], fresh->minY = box[1], fresh->maxX = box[2], fresh->maxY = box[3];
    fresh->scale = 1.0;

    SymbolDefRecord* before = DefinitionBefore(parent, d->symbolName);
    if (before != nullptr) {
        SymbolDefRecord* old = before->next;
        for (SymbolInstanceRecord* s = parent->instanceHead->next; s != nullptr; s = s->next) {
            if (s->definition != old) continue;
            s->definition = fresh;
            ComputeInstanceFrame(parent, s);
        }
        fresh->next = old->next;
        before->next = fresh;
        fresh->number = old->number;
        // Nothing may keep the freed definition: the chosen symbol and the walk cursor follow.
        if (parent->drawing->tool != nullptr && parent->drawing->tool->symbol.chosenDefinition == old)
            parent->drawing->tool->symbol.chosenDefinition = fresh;
        if (parent->drawing->cursors.symbolDefCursor == old) parent->drawing->cursors.symbolDefCursor = fresh;
        DisposeSymbolDefinition(parent, old);
    } else {
        fresh->next = parent->symbolDefHead->next;
        parent->symbolDefHead->next = fresh;
    }
    SpatialIndexStale(parent);
    // The journal holds instances with the frames and the definition they had; undoing into them
    // would find none of those instances again, or give one the old frame over the new content.
    ResetUndoJournal(parent);
    MarkDocumentChanged(parent);
    RequestRedraw(parent);
    gDocumentHooks.refreshPalettes(parent);
    return true;
}

Boolean CloseSymbolEditor(DocWindowRecord* window) {
    if (window == nullptr) return false;
    DrawingRecord* d = window->drawing;
    DocWindowRecord* parent = d->symbolParent;
    if (parent == nullptr) return true;
    if (d->changed) {
        const Str255 empty = {0};
        ParamText(d->symbolName, parent->drawing->documentName, empty, empty);
        const SInt16 answer = ShowAlert(kSymbolWriteBackAlert);
        if (answer == kSymbolKeepOpenItem) return false;
        if (answer == kSymbolWriteBackItem && !WriteBackSymbol(window)) return false;
    }
    if (!HasOtherSymbolWindow(parent, window)) parent->drawing->symbolBeingEdited = false;
    d->symbolParent = nullptr;
    return true;
}

void InstallSymbolEditorHook() {
    gDialogHooks.openSymbolEditor = OpenSymbolEditorHook;
}
