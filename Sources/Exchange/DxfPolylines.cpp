// Polyline elements of the DXF reader, made through the model's point buffer.
#include "Exchange/DxfPolylines.h"

#include "Model/Polylines.h"

#include <algorithm>

Boolean MakeDxfPolyline(DocWindowRecord* doc, const std::vector<Float64>& xy, SInt16 kind, Float64 a1,
                        Float64 a2) {
    ToolInputState& in = doc->drawing->toolInput;
    Float64 savedX = in.cursorX, savedY = in.cursorY;
    const size_t points = xy.size() / 2;
    Boolean madeAny = false;
    // More points than one element holds go on in the next, which starts where this one ends.
    for (size_t first = 0; first + 1 < std::max<size_t>(points, 2);) {
        size_t last = std::min(points, first + size_t(kMaxTempPoints));
        EmptyTempPoints(doc);
        bool full = true;
        for (size_t i = first; i < last && full; ++i) {
            in.cursorX = xy[2 * i], in.cursorY = xy[2 * i + 1];
            full = AppendTempPoint(doc);
        }
        PolylineRecord* made = nullptr;
        if (BuildPolylineFromPoints(doc, &made, kind, false, a1, a2)) madeAny = true;
        // A buffer that took fewer points (no memory) ends the element there: the rest is not made.
        if (!full || last >= points) break;
        first = last - 1;
    }
    in.cursorX = savedX, in.cursorY = savedY;
    return madeAny;
}
