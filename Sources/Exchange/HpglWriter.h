// HPGL export: the plot area of the drawing as a plotter file, one pass per pen 1 to 8 through the
// element drawing with this writer as the plot device. 40 plotter units to the millimetre on paper, in
// the standard dialect (";" after every command, coordinates within ±32000) or the alternative one
// (within ±2^30). What lies beyond the plotter's reach is left out, never moved onto its edge.
#pragma once

#include "Model/DocumentRecords.h"
#include "Model/DocSettings.h"
#include "View/OutputDevice.h"

#include <string>
#include <string_view>

// The HPGL options of the settings, by name.
inline StringPtr HPGLInitString(DocSettings* s) {
    return s->string1210;
}
inline StringPtr HPGLEndString(DocSettings* s) {
    return s->string1466;
}
inline UInt16& HPGLPlotterLineTypes(DocSettings* s) {
    return s->plotterOptions;
}
inline SInt16& HPGLCentredOrigin(DocSettings* s) {
    return s->words1902[0];
}
inline SInt16& HPGLDialect(DocSettings* s) {
    return s->words1902[1];
}
inline SInt16& HPGLCarriageReturn(DocSettings* s) {
    return s->words1902[2];
}
inline SInt16& HPGLLineFeed(DocSettings* s) {
    return s->words1914[2];
}
inline SInt16& HPGLCharWidth(DocSettings* s) {
    return s->words1914[1];
}
inline SInt16& HPGLDashFactor(DocSettings* s) {
    return s->dashLength1;
}
inline SInt16& HPGLLongDashFactor(DocSettings* s) {
    return s->dashLength2;
}
inline SInt16& HPGLThirdDashFactor(DocSettings* s) {
    return s->words1914[0];
}
inline Float64& HPGLPlotScale(DocSettings* s) {
    return s->reals978[26];
}

constexpr SInt32 kHPGLBufferCapacity = 10240;

// The plot device of an export: the element writers and the output layer under them. Output goes to
// the fork through a buffer of 10240 bytes; the first write error is kept and ends nothing by itself.
class HPGLWriter : public PlotReceiver {
  public:
    HPGLWriter(DocWindowRecord* doc, FSIORefNum fork);

    void PlotLine(DocWindowRecord* doc, Float64 x1, Float64 y1, Float64 x2, Float64 y2,
                  SInt16 lineType) override;
    void PlotCircle(DocWindowRecord* doc, Float64 cx, Float64 cy, Float64 radius, Float64 startAngle,
                    Float64 endAngle, SInt16 lineType) override;
    void PlotEllipse(DocWindowRecord* doc, Float64 cx, Float64 cy, Float64 a, Float64 b, Float64 startAngle,
                     Float64 endAngle, Float64 rotation, SInt16 lineType) override;
    void PlotText(DocWindowRecord* doc, Float64 x, Float64 y, ConstStr255Param text, Float64 height,
                  Float64 angle) override;
    void PlotSegment(DocWindowRecord* doc, Float64 x1, Float64 y1, Float64 x2, Float64 y2) override;
    // The pen down and up at the point: a dot.
    void PlotDot(DocWindowRecord* doc, Float64 x, Float64 y) override;

    // The output layer.
    void Write(std::string_view text);     // empty flushes
    void WritePoint(Float64 x, Float64 y); // "PA" x "," y and the terminator
    void EndCommand();
    void SelectPen();
    void LineType(SInt16 type);
    void WriteX(Float64 x);
    void WriteY(Float64 y);
    void WriteCoord(Float64 plotterUnits);
    void WriteReal(Float64 value, int decimals = 3);
    void PageToPlotter(Float64 x, Float64 y, Float64* px, Float64* py) const;
    // A new pen pass: nothing selected, the pen lifted.
    void BeginPen(SInt16 pen);
    // Whether something plotted since the last call lay in the plot area beyond the plotter's reach
    // (and was left out there); clears the mark.
    bool TakeBeyondReach();
    // The farthest the plotter reaches from its origin, in plotter units (32000 in the standard
    // dialect), and in drawing millimetres at the plot scale.
    Float64 ReachUnits() const { return limit_; }
    Float64 ReachMillimetres() const;
    // The largest plot scale at which the whole plot area lies within the plotter's reach.
    Float64 ScaleThatFits() const;

    OSErr error = noErr;
    SInt16 pen = 1;

    struct Box {
        Float64 left, bottom, right, top;
    };

  private:
    void PlotArc(Float64 cx, Float64 cy, Float64 r, Float64 start, Float64 sweep);
    void PlotArcClipped(Float64 cx, Float64 cy, Float64 r, Float64 start, Float64 sweep);
    void PlotArcChords(Float64 cx, Float64 cy, Float64 r, Float64 from, Float64 to);
    void Dashes(SInt16 type, int periods, void (*piece)(void* ctx, Float64 from, Float64 to), void* ctx);

    DocWindowRecord* doc_;
    FSIORefNum fork_;
    std::string buffer_;
    Float64 scale_, left_, bottom_, right_, top_, originX_, originY_;
    // The plot area, and the part of it within the plotter's reach that is plotted; limit_ is the
    // reach in plotter units.
    Box area_{}, clip_{};
    Float64 limit_ = 32000;
    bool reachCuts_ = false, beyondReach_ = false;
    bool standard_, lineTypesOn_;
    std::string terminator_;
    Float64 dashFactor_, longDashFactor_, charWidth_;
    SInt16 lineTypeSent_ = -1;
    bool penSelected_ = false, penDown_ = false;
    long long lastX_ = 0, lastY_ = 0;
};

// Writes the plot area to the file; 0 on success, else the error (the old file stays). showErrors
// shows a failure in an alert (Save As); the scripted save only gets it back.
OSErr ExportHPGL(DocWindowRecord* doc, const FSRef* file, Boolean showErrors);
// The same, counting in leftOut the elements left out in part or whole beyond the plotter's reach.
OSErr ExportHPGL(DocWindowRecord* doc, const FSRef* file, Boolean showErrors, SInt32* leftOut);
// Registers the writer for the HPGL save format and dialog 158 with the save panel.
void RegisterHPGLExport();
// The number as the plotter file writes it: rounded, halves away from zero.
long long RoundHPGL(Float64 value);
