// Symbol definitions and instances: the pending commands that take their input in the drawing.
// Definitions are made from marked elements (a key's, or a chosen set's), instances placed by name,
// exploded, edited, moved along a line and opened for editing.
#include "Tools/PendingCommands.h"

#include "Interface/DialogHooks.h"
#include "Model/DocumentRecords.h"
#include "Other/MathPrimitives.h"
#include "Model/Selection.h"
#include "Model/SelectionCriteria.h"
#include "Model/SpatialIndex.h"
#include "Model/Symbols.h"
#include "Model/Transform.h"
#include "Model/UndoJournal.h"
#include "Other/Alerts.h"
#include "Other/NumberFormat.h"
#include "Other/ZEZUdivari.h"
#include "Platform/MacRoman.h"
#include "Platform/TextFallbacks.h"
#include "Platform/QuickDraw.h"
#include "Tools/CommandField.h"
#include "Tools/Picking.h"
#include "Tools/Snapping.h"
#include "Tools/ToolState.h"
#include "View/ZoomExtents.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The pending-command codes answered here; each is the first field of its rows in the step table,
// and the menu rows start the ones that need no check first.
constexpr SInt16 kDefineFromKey = 144;
constexpr SInt16 kPlaceSymbol = 146;
constexpr SInt16 kExplodeInstances = 153;
constexpr SInt16 kDefineFromChosen = 154;
constexpr SInt16 kEditInstance = 155;
constexpr SInt16 kMoveTurnInstance = 177;
constexpr SInt16 kOpenDefinition = 179;
constexpr SInt16 kPlaceAndExplode = 183;

constexpr SInt16 kSymbolsMenuId = 134;
// Every kind but symbol instances, in PickUpElementAttributes' mask.
constexpr SInt16 kSixKinds = 63;
// Messages of list 128; the shortened name is error 19 of list 200.
constexpr SInt16 kNoSuchSymbolMessage = 1;
constexpr SInt16 kNothingMarkedMessage = 15;
constexpr SInt16 kChosenScalesDifferMessage = 74;
constexpr SInt16 kNameShortenedError = 19;
constexpr size_t kSymbolNameLength = 19;
// The labels of list 5000 around a definition's name in front of a prompt.
constexpr SInt16 kSymbolLabelStart = 134;
constexpr SInt16 kSymbolLabelEnd = 135;

const unsigned char kNoText[] = {0};

// The code of the command now pending, which lets handlers shared by two commands (base point,
// name, insertion point, name of a symbol) tell them apart.
SInt16 Code(const ToolStep& s) {
    return s.d->toolInput.pendingCommand;
}

// The name typed, in the system encoding the definitions keep their names in: a sign it lacks takes
// its stand-in, and the user hears which.
std::string TypedName(DocWindowRecord* doc) {
    std::vector<CharacterNotKept> notKept;
    std::string name = UTF8ToMacRomanWithStandIns(CommandFieldUTF8Text(doc), &notKept);
    TellSignsNotKept(notKept);
    return name;
}

// A Pascal string: the length byte first, then at most 255 bytes, so a longer text is cut there
// without any message.
void ToPStr(const std::string& text, Str255 out) {
    const size_t n = std::min<size_t>(text.size(), 255);
    out[0] = UInt8(n);
    std::memcpy(out + 1, text.data(), n);
}

// The answer typed: 1 yes, 0 no, -1 none yet (a click or an empty field keeps the step waiting).
int Answer(ToolStep& s) {
    if (s.typed == 0) return -1;
    Str255 text;
    CommandFieldGetText(s.doc, text);
    if (text[0] == 0) return -1;
    // Any text IsYesAnswer does not accept counts as no, so a mistyped answer ends the question as
    // a no.
    return IsYesAnswer(text) ? 1 : 0;
}

bool SnapToRef(ToolStep& s, int n) {
    // A failed snap leaves reference point n as it was and the step waiting.
    if (!SnapCursor(s.doc)) return false;
    SetRefPointFromCursor(s.doc, n);
    return true;
}

// The instance under the cursor, found without changing its selection.
SymbolInstanceRecord* InstanceUnderCursor(ToolStep& s) {
    // The pick only looks the instance up; the result is read from the instance cursor, and an
    // instance without a definition counts as no hit, so callers can use hit->definition without
    // another check.
    if (!PickSymbolInstance(s.doc, kPickFind, false, true, nullptr)) return nullptr;
    SymbolInstanceRecord* hit = s.d->cursors.instanceCursor;
    return hit != nullptr && hit->definition != nullptr ? hit : nullptr;
}

// Walks the document's instance list from the node after the head; a stored instance pointer is
// used only while it is still found there.
bool InstanceListed(DocWindowRecord* doc, const SymbolInstanceRecord* instance) {
    for (const SymbolInstanceRecord* e = doc->instanceHead->next; e != nullptr; e = e->next)
        if (e == instance) return true;
    return false;
}

// No definition has the name: message 1, and the name selected so that typing replaces it.
void RefuseName(DocWindowRecord* doc) {
    ShowErrorStr128(kNoSuchSymbolMessage);
    CommandFieldSelectAll(doc);
}

// Set by SetSymbolChooser; while it is null an empty name only beeps.
SymbolChooser gSymbolChooser = nullptr;

// The name chosen from the symbol list for a Return on an empty field; false when none was.
bool ChooseFromList(DocWindowRecord* doc, Str255 name) {
    if (gSymbolChooser == nullptr) {
        SysBeep(1);
        return false;
    }
    // A chooser that reports success but leaves the name empty counts as no choice, so an empty
    // name never reaches FindSymbolDefinition.
    return gSymbolChooser(doc, name) && name[0] > 0;
}

// Definitions: 144 and 154.

// The first step after the elements are marked: the base point.
SInt16 BaseStep(const ToolStep& s) {
    // Step 1 for 144, step 2 for 154, as in the table; later steps count from it, so the name is
    // step 2 for 144 and 3 for 154, and the redefine question 3 and 4.
    return Code(s) == kDefineFromKey ? 1 : 2;
}

void KeyPickStep(ToolStep& s) {
    // A click picks up the attributes of the element under the cursor, instances excluded by the
    // mask; selection and earlier area marks are cleared, and then the elements of that key are
    // marked.
    if (s.typed != 0 || !PickUpElementAttributes(s.doc, kSixKinds)) return;
    DeselectAll(s.doc, true);
    ClearAreaMarks(s.doc);
    MarkElementsOfKey(s.doc, s.t->picked.key);
    RequestRedraw(s.doc);
    Next(s, 1);
}

void BasePointStep(ToolStep& s) {
    if (!SnapToRef(s, 4)) return;
    // Reference point 4 holds the base point until the name or redefine step reads it.
    Next(s, SInt16(BaseStep(s) + 1));
}

void NameStep(ToolStep& s) {
    if (s.typed == 0) return;
    std::string typed = TypedName(s.doc);
    if (typed.empty()) return;
    // A name longer than 19 characters is cut to 19 with an alert; the shortened name is the one
    // looked up and stored.
    if (typed.size() > kSymbolNameLength) {
        typed.resize(kSymbolNameLength);
        ShowErrorAlert(kNameShortenedError, kNoText);
    }
    Str255 name;
    ToPStr(typed, name);
    // An existing definition is not replaced here: its name is kept in redefineName and the yes/no
    // question follows.
    if (FindSymbolDefinition(s.doc, name) != nullptr) {
        AssignStr255(s.t->symbol.redefineName, name);
        Next(s, SInt16(BaseStep(s) + 2));
        CommandFieldSetSTR128(s.doc);
        return;
    }
    // Marked elements are selected first because the definition is made from the selection; the
    // base point goes with them.
    if (AnyElementMarked(s.doc)) {
        const ToolPoint base = RefPoint(s.doc, 4);
        SelectMarkedElements(s.doc);
        CreateSymbolFromSelection(s.doc, base.x, base.y, name, true);
        // Only the key-based command marks the document changed here.
        if (Code(s) == kDefineFromKey) MarkDocumentChanged(s.doc);
        RequestRedraw(s.doc);
    } else {
        ShowErrorStr128(kNothingMarkedMessage);
    }
    // The command ends after a new name whether or not a definition was made.
    EndPendingCommand(s.doc);
}

void RedefineStep(ToolStep& s) {
    const int answer = Answer(s);
    if (answer < 0) return;
    // A no only ends the command; nothing is redefined.
    if (answer == 1) {
        if (AnyElementMarked(s.doc)) {
            const ToolPoint base = RefPoint(s.doc, 4);
            SelectMarkedElements(s.doc);
            RedefineBlock(s.doc, base.x, base.y, s.t->symbol.redefineName);
        } else {
            ShowErrorStr128(kNothingMarkedMessage);
        }
    }
    EndPendingCommand(s.doc);
}

// 154: a dragged rectangle (every kind but areas) or a kind name chooses the elements.
void ChooseElementsStep(ToolStep& s) {
    // A click starts a drag rectangle in which every kind but areas counts; a failed drag or
    // selection sends the command back to step 0.
    if (s.typed == 0) {
        Boolean kinds[kSelectKindCount];
        std::fill(kinds, kinds + kSelectKindCount, Boolean(1));
        kinds[kSelectAreas] = 0;
        const DrawingViewState& v = s.d->view;
        if (!TrackDragRectangle(s.doc, false) ||
            !SelectInRectWithCriteria(s.doc, v.dragRectX, v.dragRectY, v.dragRectX + v.dragRectWidth,
                                      v.dragRectY + v.dragRectHeight, kinds)) {
            Next(s, 0);
            return;
        }
    } else {
        const std::string kind = CommandFieldUTF8Text(s.doc);
        // A typed kind name selects all elements of that kind; an empty name or one
        // SelectAllOfKind refuses keeps the step waiting.
        if (kind.empty() || !SelectAllOfKind(s.doc, kind, true)) return;
    }
    RequestRedraw(s.doc);
    Next(s, 1);
}

void ToggleChosenStep(ToolStep& s) {
    // While the step waits, each click goes to PickAnyElement so the chosen set can change; only
    // Return moves on.
    if (s.typed == 0) {
        PickAnyElement(s.doc);
        RequestRedraw(s.doc);
        return;
    }
    // A chosen set with differing widths is refused with message 74 and the choice starts over at
    // step 0; otherwise the selection is marked, as the key command's elements are, and the base
    // point follows.
    if (!SelectedWidthsEqual(s.doc)) {
        ShowErrorStr128(kChosenScalesDifferMessage);
        Next(s, 0);
        return;
    }
    MarkSelectedElements(s.doc);
    Next(s, 2);
}

// Placing: 146 and 183.

void SymbolNameStep(ToolStep& s) {
    Str255 name;
    // A click takes the name of the clicked instance's definition and shows it in the field, so
    // that definition is the one placed.
    if (s.typed == 0) {
        SymbolInstanceRecord* hit = InstanceUnderCursor(s);
        if (hit == nullptr) return;
        AssignStr255(name, hit->definition->name);
        CommandFieldPutString(s.doc, name);
    } else {
        const std::string typed = TypedName(s.doc);
        if (typed.empty()) {
            // Return on an empty field asks the symbol list instead.
            if (!ChooseFromList(s.doc, name)) return;
        } else {
            ToPStr(typed, name);
        }
    }
    // The name is kept as lastName even when no definition has it, so the next start offers it
    // again.
    AssignStr255(s.t->symbol.lastName, name);
    s.t->symbol.chosenDefinition = FindSymbolDefinition(s.doc, name);
    // An unknown name keeps the command at step 0 with the name selected for retyping.
    if (s.t->symbol.chosenDefinition == nullptr) {
        RefuseName(s.doc);
        return;
    }
    Next(s, 1);
}

// The instance of the chosen definition (else of the last symbol name) at reference point 4, in one
// undo step; with explode its elements take its place at once.
void PlaceInstance(ToolStep& s, Float64 angle, Float64 xScale, Float64 yScale, bool explode) {
    SymbolDefRecord* def = s.t->symbol.chosenDefinition;
    // Without a chosen definition the last symbol name is looked up again and the result
    // remembered.
    if (def == nullptr)
        def = s.t->symbol.chosenDefinition = FindSymbolDefinition(s.doc, s.t->symbol.lastName);
    if (def == nullptr) {
        ShowErrorStr128(kNoSuchSymbolMessage);
        EndPendingCommand(s.doc);
        return;
    }
    const ToolPoint at = RefPoint(s.doc, 4);
    // Creation and, with explode, the explode share one undo step; the memory alert waits until
    // that step is closed. The command stays pending: each caller decides what comes next.
    BeginUndoStep(s.doc);
    SymbolInstanceRecord* placed = CreateSymbolInstance(s.doc, at.x, at.y, angle, xScale, yScale, def);
    if (placed != nullptr && explode) ExplodeSymbolInstance(s.doc, placed);
    EndUndoStep(s.doc);
    if (placed == nullptr) ShowOutOfMemoryAlert();
    RequestRedraw(s.doc);
}

void InsertionPointStep(ToolStep& s) {
    if (!SnapToRef(s, 4)) return;
    // With the setting on, 146 places at angle 0 and scale 1 at once and, with no Next, stays at
    // the insertion point so each click places another instance; 183 always asks for values.
    if (Code(s) == kPlaceSymbol && PlaceSymbolsWithoutAsking(s.doc->settings)) {
        PlaceInstance(s, 0, 1, 1, false);
        return;
    }
    Next(s, 2);
    // The stored angle and scales are offered in the field; valuesTyped is cleared so the explode
    // command takes its angle from a line unless values are typed.
    s.t->symbol.valuesTyped = false;
    CommandFieldSetTriple(s.doc, s.t->symbol.angle, s.t->symbol.xScale, s.t->symbol.yScale);
}

// Zero, infinite and NaN scales are refused; negative scales pass.
bool UsableScale(Float64 v) {
    return std::isfinite(v) && v != 0;
}

// The typed angle and scales become the ones offered; false (a beep, nothing kept, the values
// selected for typing again) for a scale of 0 or a value that is not a number.
bool TakePlacementValues(ToolStep& s) {
    // The stored values change only when all three pass, so a refusal leaves the offered ones as
    // they were.
    Float64 angle = s.t->symbol.angle, xScale = s.t->symbol.xScale, yScale = s.t->symbol.yScale;
    GetTypedAngle(s.doc, 0, &angle);
    GetNumericEntry(s.doc, 1, &xScale);
    GetNumericEntry(s.doc, 2, &yScale);
    if (!std::isfinite(angle) || !UsableScale(xScale) || !UsableScale(yScale)) {
        SysBeep(1);
        CommandFieldSelectAll(s.doc);
        return false;
    }
    s.t->symbol.angle = angle, s.t->symbol.xScale = xScale, s.t->symbol.yScale = yScale;
    return true;
}

void PlacementValuesStep(ToolStep& s) {
    // Only typed values place; afterwards the command goes back to step 1 for another insertion
    // point with the same values.
    if (s.typed <= 0 || !TakePlacementValues(s)) return;
    PlaceInstance(s, s.t->symbol.angle, s.t->symbol.xScale, s.t->symbol.yScale, false);
    Next(s, 1);
}

// 183: the values typed, or none (an empty Return) to take the angle from a line.
void ExplodeValuesStep(ToolStep& s) {
    if (s.typed == 0) return;
    // A negative s.typed, the empty Return, skips the values and leaves valuesTyped false; typed
    // values must pass TakePlacementValues first.
    if (s.typed > 0 && !TakePlacementValues(s)) return;
    const bool typed = s.typed > 0;
    Next(s, 3);
    s.t->symbol.valuesTyped = typed;
}

void ExplodePlaceStep(ToolStep& s) {
    if (s.typed != 0) return;
    Float64 angle = s.t->symbol.angle;
    // Without typed values the click must find a line, and that line's direction, normalised,
    // becomes the angle; with typed values any click places.
    if (!s.t->symbol.valuesTyped) {
        if (!PickLine(s.doc, kPickFind, false, false, nullptr) || s.d->cursors.lineCursor == nullptr) return;
        const LineRecord* l = s.d->cursors.lineCursor;
        angle = NormalizeAngle(DirectionDegrees(l->x1, l->y1, l->x2, l->y2));
    }
    // Unlike 146, the exploding command ends after one placement.
    PlaceInstance(s, angle, s.t->symbol.xScale, s.t->symbol.yScale, true);
    EndPendingCommand(s.doc);
}

// 153: instances picked or inside a rectangle, exploded after a yes.
void ChooseInstancesStep(ToolStep& s) {
    if (s.typed != 0) return;
    Str255 prefix;
    prefix[0] = 0;
    // A click on an instance selects it and sets its definition's name between labels 134 and 135
    // of list 5000 in front of the prompt; otherwise a drag selects instances only, the prefix
    // stays empty, and a failed drag keeps the step waiting.
    if (SymbolInstanceRecord* hit = InstanceUnderCursor(s)) {
        if (!hit->selected) SetSelectedFlag(s.d, &hit->selected, 1);
        Str255 part;
        GetAppString(kSymbolLabelStart, prefix);
        AppendPStr(prefix, sizeof(Str255), hit->definition->name);
        GetAppString(kSymbolLabelEnd, part);
        AppendPStr(prefix, sizeof(Str255), part);
    } else {
        Boolean kinds[kSelectKindCount] = {};
        kinds[kSelectInstances] = 1;
        const DrawingViewState& v = s.d->view;
        if (!TrackDragRectangle(s.doc, false) ||
            !SelectInRectWithCriteria(s.doc, v.dragRectX, v.dragRectY, v.dragRectX + v.dragRectWidth,
                                      v.dragRectY + v.dragRectHeight, kinds))
            return;
    }
    RequestRedraw(s.doc);
    Next(s, 1);
    CommandFieldPrefixPrompt(s.doc, prefix);
    CommandFieldSetSTR128(s.doc);
}

void ExplodeAnswerStep(ToolStep& s) {
    // Until the answer, clicks toggle instances in and out of the selection; a yes explodes the
    // instances selected at that moment.
    if (s.typed == 0) {
        PickSymbolInstance(s.doc, kPickToggle, false, true, nullptr);
        RequestRedraw(s.doc);
        return;
    }
    const int answer = Answer(s);
    if (answer < 0) return;
    if (answer == 1) ExplodeSelectedSymbolInstances(s.doc);
    EndPendingCommand(s.doc);
}

// 155.
void EditInstanceStep(ToolStep& s) {
    if (s.typed != 0) return;
    SymbolInstanceRecord* hit = InstanceUnderCursor(s);
    if (hit == nullptr) return;
    // The instance is selected and redrawn before the dialog hook gets it; the command ends after
    // the hook returns.
    if (!hit->selected) SetSelectedFlag(s.d, &hit->selected, 1);
    RequestRedraw(s.doc);
    gDialogHooks.symbolInstance(s.doc, hit);
    EndPendingCommand(s.doc);
}

// 177: an instance's line is laid along another line, a point of it carried to a new point.

void StoreLine(const LineRecord* l, Float64 out[4]) {
    // Copies the ends, x1 y1 x2 y2, into the four-slot arrays the turn is computed from.
    out[0] = l->x1, out[1] = l->y1, out[2] = l->x2, out[3] = l->y2;
}

void InstanceLineStep(ToolStep& s) {
    if (s.typed != 0) return;
    SymbolInstanceRecord* instance = nullptr;
    LineRecord line{};
    // The instance's line comes back in a local LineRecord, so only its coordinates are kept; the
    // instance itself is kept in pickedOther.
    if (!PickSymbolInstanceLine(s.doc, &instance, &line)) return;
    s.t->pickedOther = instance;
    StoreLine(&line, s.t->symbol.instanceLine);
    Next(s, 1);
}

void TargetLineStep(ToolStep& s) {
    if (s.typed != 0 || !PickLine(s.doc, kPickFind, false, false, nullptr)) return;
    LineRecord* l = s.d->cursors.lineCursor;
    if (l == nullptr) return;
    // The target line is selected to show it; both the pointer and a copy of its ends are kept.
    if (!l->selected) SetSelectedFlag(s.d, &l->selected, 1);
    s.t->secondLine = l;
    StoreLine(l, s.t->symbol.targetLine);
    RequestRedraw(s.doc);
    Next(s, 2);
}

void FromPointStep(ToolStep& s) {
    if (SnapToRef(s, 4)) Next(s, 3);
}

// The turn that lays the instance's line along the target line (the smaller one: lines have no
// direction), about the first point, then the move to the second point.
void TransformSymbolInstance(ToolStep& s, const SymbolInstanceRecord* instance) {
    const Float64* a = s.t->symbol.instanceLine;
    const Float64* b = s.t->symbol.targetLine;
    // The difference of the two directions folded into (-90, 90]: an instance line at 10 and a
    // target at 170 give 160, folded to -20, so the turn is -20 rather than 160.
    Float64 turn =
        std::fmod(DirectionDegrees(b[0], b[1], b[2], b[3]) - DirectionDegrees(a[0], a[1], a[2], a[3]), 180.0);
    if (turn > 90) turn -= 180;
    if (turn <= -90) turn += 180;
    const ToolPoint from = RefPoint(s.doc, 4), to = RefPoint(s.doc, 5);
    const Float64 r = turn * 3.14159265358979323846 / 180.0;
    // The insertion point is turned about the from point and carried so the from point lands on
    // the to point: from (0,0), to (10,0), an instance at (1,0) and a turn of 90 give (10,1).
    const Float64 dx = instance->x - from.x, dy = instance->y - from.y;
    s.t->symbol.newX = to.x + dx * std::cos(r) - dy * std::sin(r);
    s.t->symbol.newY = to.y + dx * std::sin(r) + dy * std::cos(r);
    // The new angle is the instance's own plus the turn, normalised.
    s.t->symbol.newAngle = NormalizeAngle(instance->angle + turn);
}

void ToPointStep(ToolStep& s) {
    if (!SnapToRef(s, 5)) return;
    // The instance pointer is used only while it is still in the document's list; otherwise the
    // command ends.
    DeselectAll(s.doc, false);
    auto* instance = static_cast<SymbolInstanceRecord*>(s.t->pickedOther);
    if (instance == nullptr || !InstanceListed(s.doc, instance)) {
        EndPendingCommand(s.doc);
        return;
    }
    TransformSymbolInstance(s, instance);
    Next(s, 4);
    // Nothing is moved yet: the new position and angle wait in the tool state for the yes.
    CommandFieldSetSTR128(s.doc);
}

void MoveInstanceAnswerStep(ToolStep& s) {
    const int answer = Answer(s);
    if (answer < 0) return;
    auto* instance = static_cast<SymbolInstanceRecord*>(s.t->pickedOther);
    if (answer == 1 && instance != nullptr && InstanceListed(s.doc, instance)) {
        BeginUndoStep(s.doc);
        // The old state is recorded from a copy taken before the fields change, the new one after
        // the frame is computed again; the spatial index is marked stale because the instance's
        // place changed.
        const SymbolInstanceRecord before = *instance;
        RecordUndoSymbolInstance(s.doc, &before, false);
        instance->x = s.t->symbol.newX;
        instance->y = s.t->symbol.newY;
        instance->angle = s.t->symbol.newAngle;
        ComputeInstanceFrame(s.doc, instance);
        RecordUndoSymbolInstance(s.doc, instance, true);
        SpatialIndexStale(s.doc);
        EndUndoStep(s.doc);
        RequestRedraw(s.doc);
    }
    EndPendingCommand(s.doc);
}

// 179.
void OpenDefinitionStep(ToolStep& s) {
    // A click opens the clicked instance's definition; a typed or listed name is looked up and
    // kept as lastName, and an unknown one keeps the step waiting.
    SymbolDefRecord* def = nullptr;
    if (s.typed == 0) {
        SymbolInstanceRecord* hit = InstanceUnderCursor(s);
        if (hit == nullptr) return;
        def = hit->definition;
    } else {
        const std::string typed = TypedName(s.doc);
        Str255 name;
        if (typed.empty()) {
            if (!ChooseFromList(s.doc, name)) return;
        } else {
            ToPStr(typed, name);
        }
        AssignStr255(s.t->symbol.lastName, name);
        def = FindSymbolDefinition(s.doc, name);
        if (def == nullptr) {
            RefuseName(s.doc);
            return;
        }
    }
    // The command ends before the editor opens.
    EndPendingCommand(s.doc);
    OpenSymbolEditor(def, s.doc);
}

// Each row: command code, step index, prompt, input kind, handler. 144 and 154 share the
// base-point, name and redefine handlers at different indices; 146 and 183 share the first two.
const ToolStepRow kRows[] = {
    {kDefineFromKey, 0, "element of the key", StepInput::pick, KeyPickStep},
    {kDefineFromKey, 1, "base point", StepInput::point, BasePointStep},
    {kDefineFromKey, 2, "symbol name", StepInput::text, NameStep},
    {kDefineFromKey, 3, "redefine: yes or no", StepInput::text, RedefineStep},
    {kPlaceSymbol, 0, "symbol name or instance", StepInput::text, SymbolNameStep},
    {kPlaceSymbol, 1, "insertion point", StepInput::point, InsertionPointStep},
    {kPlaceSymbol, 2, "angle, x scale, y scale", StepInput::values, PlacementValuesStep},
    {kExplodeInstances, 0, "instance or rectangle", StepInput::pick, ChooseInstancesStep},
    {kExplodeInstances, 1, "explode: yes or no", StepInput::text, ExplodeAnswerStep},
    {kDefineFromChosen, 0, "rectangle or kind name", StepInput::text, ChooseElementsStep},
    {kDefineFromChosen, 1, "more elements, Return", StepInput::text, ToggleChosenStep},
    {kDefineFromChosen, 2, "base point", StepInput::point, BasePointStep},
    {kDefineFromChosen, 3, "symbol name", StepInput::text, NameStep},
    {kDefineFromChosen, 4, "redefine: yes or no", StepInput::text, RedefineStep},
    {kEditInstance, 0, "instance", StepInput::pick, EditInstanceStep},
    {kMoveTurnInstance, 0, "line of the instance", StepInput::pick, InstanceLineStep},
    {kMoveTurnInstance, 1, "line to lie along", StepInput::pick, TargetLineStep},
    {kMoveTurnInstance, 2, "point to move from", StepInput::point, FromPointStep},
    {kMoveTurnInstance, 3, "point to move to", StepInput::point, ToPointStep},
    {kMoveTurnInstance, 4, "move: yes or no", StepInput::text, MoveInstanceAnswerStep},
    {kOpenDefinition, 0, "symbol name or instance", StepInput::text, OpenDefinitionStep},
    {kPlaceAndExplode, 0, "symbol name or instance", StepInput::text, SymbolNameStep},
    {kPlaceAndExplode, 1, "insertion point", StepInput::point, InsertionPointStep},
    {kPlaceAndExplode, 2, "angle, x scale, y scale, or none", StepInput::values, ExplodeValuesStep},
    {kPlaceAndExplode, 3, "line for the angle, or any click", StepInput::pick, ExplodePlaceStep},
};

// Placing needs a definition; the last symbol name is offered.
void StartSymbolPlacement(DocWindowRecord* doc, SInt16 code) {
    // With no definition nothing starts and nothing is shown.
    if (CountSymbolDefinitions(doc) == 0) return;
    StartPendingCommand(doc, code);
    ToolStateRecord* t = ToolStateOf(doc);
    // The tool state may be absent; when it exists and holds a last symbol name, that name is
    // offered in the field.
    if (t != nullptr && t->symbol.lastName[0] > 0) CommandFieldPutString(doc, t->symbol.lastName);
}

void PlaceSymbolItem(DocWindowRecord* doc) {
    StartSymbolPlacement(doc, kPlaceSymbol);
}

void PlaceAndExplodeItem(DocWindowRecord* doc) {
    StartSymbolPlacement(doc, kPlaceAndExplode);
}

// Rows with a code start that pending command; the two placing items carry 0 and a function
// instead, so the definition check and the offered name come first.
const PendingMenuRow kMenuRows[] = {
    {kSymbolsMenuId, 1, kEditInstance, nullptr},     {kSymbolsMenuId, 2, kMoveTurnInstance, nullptr},
    {kSymbolsMenuId, 4, 0, PlaceSymbolItem},         {kSymbolsMenuId, 5, 0, PlaceAndExplodeItem},
    {kSymbolsMenuId, 6, kExplodeInstances, nullptr}, {kSymbolsMenuId, 8, kDefineFromKey, nullptr},
    {kSymbolsMenuId, 9, kDefineFromChosen, nullptr}, {kSymbolsMenuId, 15, kOpenDefinition, nullptr},
};

} // namespace

// The symbol window is the dialogs' to make.
void OpenSymbolEditor(SymbolDefRecord* definition, DocWindowRecord* parent) {
    gDialogHooks.openSymbolEditor(definition, parent);
}

void SetSymbolChooser(SymbolChooser chooser) {
    gSymbolChooser = chooser;
}

constinit const ToolStepTable kPendingSymbolSteps{kRows};
constinit const PendingMenuRows kPendingSymbolMenuRows{kMenuRows};
