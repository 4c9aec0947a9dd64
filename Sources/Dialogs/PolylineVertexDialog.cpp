// The polyline vertex dialog (141) and the drawing's polyline values (187).
#include "Dialogs/PolylineVertexDialog.h"

#include "Model/Formula.h"
#include "Model/PolylineGeometry.h"
#include "Model/Polylines.h"
#include "Other/Alerts.h"
#include "Interface/DialogItems.h"
#include "Interface/ModalDialogs.h"
#include "Other/NumberFormat.h"
#include "Model/SharedUtilities.h"

#include <cmath>

namespace {

constexpr SInt16 kOK = 1, kCancel = 2;
constexpr SInt16 kDecimals = 4;

// Millimetres per drawing unit as the drawing shows coordinates: the scale times the unit's factor.
Float64 DisplayFactor(const DocWindowRecord* doc) {
    // A scale of zero or less counts as 1, so fields never divide by zero; scale 2 with a divisor
    // of 25.4 gives 50.8, and 101.6 mm shows as 2.
    Float64 scale = doc->settings->drawingScale;
    return (scale > 0 ? scale : 1.0) * UnitDivisor(doc);
}

// Runs the dialog until OK with every field readable, or Cancel.
template <typename Read> bool Run(DialogRef dialog, Read read) {
    // Cancel returns false at once; OK returns only when read succeeds, otherwise the dialog stays
    // open; other items are ignored.
    for (;;) {
        SInt16 item = 0;
        RunModalDialogStd(dialog, &item);
        if (item == kCancel) return false;
        if (item == kOK && read()) return true;
    }
}

} // namespace

Boolean PolylineVertexDialog(DocWindowRecord* doc, const PolylineRecord* polyline, SInt16 vertex, Float64* x,
                             Float64* y) {
    const Float64* points = polyline ? PolylinePoints(polyline) : nullptr;
    // Vertex mode needs the points and an index below pointCount; otherwise the values dialog
    // opens even when a polyline was passed.
    bool editVertex = points != nullptr && vertex >= 0 && vertex < polyline->pointCount;
    DialogRef dialog = OpenModalDialog(editVertex ? kVertexDialog : kPolylineValuesDialog, Point{0, 0});
    if (dialog == nullptr) return false;
    Float64 factor = DisplayFactor(doc);
    bool ok;
    if (editVertex) {
        // Shown counted from 1, while the index stays counted from 0.
        SetItemNumber(dialog, kVertexNumber, vertex + 1);
        for (SInt16 unit : {kVertexUnitX, kVertexUnitY, kVertexUnit}) {
            Str255 name;
            UnitName(doc, name);
            SetItemText(dialog, unit, name);
        }
        // Points are stored as x,y pairs one after the other: vertex 3 reads points[6] and
        // points[7].
        SetItemLength(doc, dialog, kVertexX, points[2 * vertex] / factor, kDecimals);
        SetItemLength(doc, dialog, kVertexY, points[2 * vertex + 1] / factor, kDecimals);
        SelectItemText(dialog, kVertexX);
        Float64 vx = 0, vy = 0;
        ok = Run(dialog, [&] {
            return ReadNumberField(dialog, kVertexX, &vx) && ReadNumberField(dialog, kVertexY, &vy);
        });
        // Typed values are multiplied back into millimetres; x and y are written only on OK.
        if (ok) *x = vx * factor, *y = vy * factor;
    } else {
        DocSettings* s = doc->settings;
        Str255 name;
        UnitName(doc, name);
        SetItemText(dialog, kPolylineLengthUnit, name);
        SetItemLength(doc, dialog, kPolylineLengthItem, s->dialog187Value1 / factor, kDecimals);
        // The second value is shown and stored without the display factor, unlike the length.
        SetItemLength(doc, dialog, kPolylineFactorItem, s->dialog187Value2, kDecimals);
        SelectItemText(dialog, kPolylineLengthItem);
        Float64 length = 0, second = 0;
        ok = Run(dialog, [&] {
            return ReadNumberField(dialog, kPolylineLengthItem, &length) &&
                   ReadNumberField(dialog, kPolylineFactorItem, &second);
        });
        if (ok) {
            // The length is stored in millimetres and the document is marked changed only on OK.
            s->dialog187Value1 = length * factor;
            s->dialog187Value2 = second;
            MarkDocumentChanged(doc);
        }
    }
    // Closed with no position slot, so its place is not remembered.
    CloseModalDialog(dialog, nullptr);
    return ok;
}

Boolean EditPolylineVertex(DocWindowRecord* doc, PolylineRecord* polyline, SInt16 vertex) {
    Float64 x = 0, y = 0;
    // A null polyline or negative vertex returns false before any dialog opens.
    if (polyline == nullptr || vertex < 0 || !PolylineVertexDialog(doc, polyline, vertex, &x, &y))
        return false;
    // The new point is passed in millimetres, as the dialog returned it.
    return MovePolylineVertex(doc, polyline, vertex, x, y);
}
