// A PDF file written as it is drawn: each page's content goes out compressed in pieces as it is drawn, the
// objects it uses (images, patterns, alpha states) after it, fonts as subsets at the end. Coordinates
// are points on the page, origin bottom-left, y up. No Qt here: the drawing context feeds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class PdfWriter {
  public:
    // Takes the file's bytes in order; false fails the file (nothing more is written).
    using Sink = std::function<bool(const void* bytes, size_t length)>;
    // A font's table by its tag, empty when the font has none.
    using FontTables = std::function<std::string(std::uint32_t tag)>;
    enum class PaintKind { stroke, fill, eoFill, fillStroke, eoFillStroke, clip, eoClip };

    // Deflate level (libdeflate's 1 to 12); at 1 a page of lines is written several times as fast as at
    // the usual 6, for about a tenth more bytes.
    explicit PdfWriter(Sink sink, int level = 1);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // A page of any size (points); a page still open is ended first.
    void BeginPage(double width, double height);
    void EndPage();
    // Ends the last page and writes fonts, page tree and cross-references; true when every byte went out.
    bool Finish();
    bool Failed() const;

    // Graphics state (q/Q); the clip and everything set below are saved with it.
    void Save();
    void Restore();
    void SetLineWidth(double width);
    void SetLineCap(int cap);   // 0 butt, 1 round, 2 square
    void SetLineJoin(int join); // 0 miter, 1 round, 2 bevel
    void SetMiterLimit(double limit);
    // Lengths in points; count 0 is solid.
    void SetDash(const double* lengths, size_t count, double phase);
    void SetStrokeColour(double r, double g, double b, double alpha);
    void SetFillColour(double r, double g, double b, double alpha);
    // Fills paint an 8 x 8 bit pattern (row 0 on top, bit 7 left) from now on: set bits in the colour,
    // the rest left as it is; each bit cell points square, the grid fixed to the page's top-left.
    void SetFillPattern8x8(const std::uint8_t rows[8], double r, double g, double b, double alpha,
                           double cell);

    // The current path; points that are not finite are dropped with the stretch they begin.
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void ClosePath();
    void Rect(double x, double y, double w, double h);
    // Paints and ends the path. Strokes of one style in a row go out as one path.
    void PaintPath(PaintKind kind);
    // The same under a transform (a b c d e f) for the path's points and the stroke's width and dashes:
    // for transforms that are not a uniform scale, so a line's width still bends with it.
    void PaintPathTransformed(PaintKind kind, const double matrix[6]);

    // An image of 32-bit pixels (red, green, blue, alpha in memory order, premultiplied or not as said),
    // first row on top, painted into the parallelogram the matrix maps the unit square onto.
    void DrawImageRGBA(const std::uint8_t* pixels, int width, int height, size_t bytesPerRow,
                       bool premultiplied, const double matrix[6]);
    // A JPEG file's bytes, kept as they are (components 1 grey, 3 RGB, 4 CMYK).
    void DrawImageJPEG(const void* bytes, size_t length, int width, int height, int components,
                       const double matrix[6]);

    // A TrueType font by its tables; the id to show glyphs with, -1 when it has no outlines to embed.
    int AddFont(const std::string& name, FontTables tables);
    // The text a glyph stands for (UTF-32) and its advance in thousandths of the size.
    void MapGlyph(int font, std::uint16_t glyph, double advance, const char32_t* text, size_t length);
    // Glyphs at x offsets (text space, in size units) along the baseline of the text matrix.
    void ShowGlyphs(int font, double size, const double textMatrix[6], const std::uint16_t* glyphs,
                    const double* x, size_t count);

    // Bytes of content drawn so far on the open page, before compression (for tests and benches).
    std::uint64_t ContentBytes() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Appends v with at most `decimals` decimals and no trailing zeros ("-0" never, 0 for what is not finite).
void AppendPdfNumber(std::string& out, double v, int decimals);
