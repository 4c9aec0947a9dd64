// The PDF writer: objects with a cross-reference table, page content deflated in pieces while it is
// drawn (a page's content may be an array of streams, so no page is ever whole in memory), lazy
// graphics state so a run of lines of one pen is one path, fonts subset by HarfBuzz at the end.
#include "Platform/PdfWriter.h"

#include <hb-subset.h>
#include <libdeflate.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

constexpr double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
// A thousandth of a point is a third of the 0.001 mm a drawing keeps.
constexpr int kPageDecimals = 3;
// libdeflate compresses whole buffers only: the content goes out in streams of this much each, which
// costs a few bytes a piece and is twice as fast as zlib streaming at its fastest level.
constexpr size_t kContentChunk = 1 << 18;
constexpr int kMaxMergedElements = 1 << 16;

std::string Ref(int id) {
    return std::to_string(id) + " 0 R";
}

// Decimals a user unit needs so that a point on the page keeps kPageDecimals under this transform.
int DecimalsFor(const double m[6]) {
    // The largest linear coefficient says how much one user unit grows on the page, and each
    // tenfold growth costs one more decimal. For example, scale 25 gives ceil(1.40) = 2, so 5
    // decimals; scale 0.5 gives ceil(-0.30) = 0, so 3; scale 0.01 gives 1. The 1e-9 keeps an exact
    // power of ten from rising a step, so scale 10 gives 4 and not 5.
    double scale = std::max({std::fabs(m[0]), std::fabs(m[1]), std::fabs(m[2]), std::fabs(m[3])});
    // A zero, NaN or infinite scale has no usable logarithm, so the page's own precision is used.
    if (!(scale > 0) || !std::isfinite(scale)) return kPageDecimals;
    // The clamp to 0..9 keeps the count inside kPow10, which AppendPdfNumber indexes with it.
    return std::clamp(kPageDecimals + int(std::ceil(std::log10(scale) - 1e-9)), 0, 9);
}

// True only when all six matrix entries are finite; callers drop the drawing or image otherwise,
// so no NaN reaches the content.
bool Finite6(const double m[6]) {
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(m[i])) return false;
    return true;
}

// Keeps only ASCII letters, digits and '-', so the name can follow the subset tag as a PDF name
// with no escapes; when nothing is left it becomes "Font".
std::string SanitisedName(const std::string& name) {
    std::string out;
    for (char c : name)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') out += c;
    return out.empty() ? std::string("Font") : out;
}

// Packs four characters big-endian into an OpenType table tag, the form both FontTables and
// HarfBuzz's hb_tag_t take; it always reads exactly four bytes.
std::uint32_t Tag(const char* t) {
    return std::uint32_t(std::uint8_t(t[0])) << 24 | std::uint32_t(std::uint8_t(t[1])) << 16 |
           std::uint32_t(std::uint8_t(t[2])) << 8 | std::uint8_t(t[3]);
}

// Reads a signed big-endian 16-bit value at byte `at`; a table too short for it gives 0, so a
// missing head or hhea field turns into 0 instead of a read past the end.
int Be16(const std::string& s, size_t at) {
    if (at + 2 > s.size()) return 0;
    return std::int16_t(std::uint16_t(std::uint8_t(s[at]) << 8 | std::uint8_t(s[at + 1])));
}

} // namespace

// Writes v with at most `decimals` digits after the point, rounded half away from zero, with
// trailing zeros and a bare point dropped, and never in exponent form, which PDF numbers do not
// allow. Non-finite values become 0 and magnitudes are held to 1e9, so the scaled integer fits in
// 64 bits.
void AppendPdfNumber(std::string& out, double v, int decimals) {
    if (!std::isfinite(v)) v = 0;
    decimals = std::clamp(decimals, 0, 9);
    v = std::clamp(v, -1e9, 1e9);
    // Written back to front into a buffer, appended once: this runs for every coordinate.
    const auto n = std::uint64_t(std::fabs(v) * kPow10[decimals] + 0.5);
    // A value that rounds to zero prints as "0" with no sign: -0.0004 at 3 decimals gives "0", not
    // "-0".
    if (n == 0) {
        out.push_back('0');
        return;
    }
    char buffer[32];
    char* end = buffer + sizeof buffer;
    char* p = end;
    const auto unit = std::uint64_t(kPow10[decimals]);
    // Example: v = -2.5004, decimals 3 gives n = 2500, whole 2 and frac 500, which the loop below
    // trims to ".5", so "-2.5" is written.
    std::uint64_t whole = n / unit, frac = n % unit;
    if (frac != 0) {
        int width = decimals;
        // Stripping trailing zeros also shrinks the width, so leading fraction zeros survive: 0.05
        // at 3 decimals has frac 50, width 3, which becomes 5 with width 2 and prints ".05".
        while (frac % 10 == 0)
            frac /= 10, --width;
        for (int i = 0; i < width; ++i, frac /= 10)
            *--p = char('0' + frac % 10);
        *--p = '.';
    }
    // A do-while so that a whole part of 0 still writes its "0", as in "0.25".
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    if (v < 0) *--p = '-';
    out.append(p, size_t(end - p));
}

// All the writer's state. Objects go to the sink as soon as they are made, and each one's byte
// offset is kept for the cross-reference table that Finish writes.
struct PdfWriter::Impl {
    Sink sink;
    int level;
    bool failed = false;
    // Bytes handed to the sink so far, so the next object's offset.
    std::uint64_t offset = 0;
    // Ids 1 and 2 are reserved here for the catalog and page tree, which Finish writes last; index
    // 0 is the table's free head, and an offset still 0 at the end is listed as free.
    std::vector<std::uint64_t> offsets{0, 0, 0}; // by object id; 1 catalog, 2 page tree
    // Page object ids in page order; Finish turns them into the page tree's Kids.
    std::vector<int> pages;

    // The open page.
    bool pageOpen = false;
    double pageWidth = 0, pageHeight = 0;
    // Reserved by BeginPage but written by EndPage, because both must list the streams and
    // resources the page ends up using.
    int resourcesId = 0, pageId = 0;
    std::vector<int> contentIds; // the page's content streams
    // Two compressors, because one may be busy on the content thread while this thread compresses
    // images, fonts or the ToUnicode map with the other.
    libdeflate_compressor* compressor = nullptr;
    libdeflate_compressor* pieceCompressor = nullptr; // the content thread's own
    std::future<std::string> piece;                   // the content piece being deflated
    std::string content;                              // not yet deflated
    // Uncompressed bytes given to pieces and compressed bytes written, both reset for each page.
    std::uint64_t contentRaw = 0, contentPacked = 0;
    // Objects made while drawing (transparency states, images, patterns), held in memory and
    // written by EndPage after the last content piece.
    std::vector<std::pair<int, std::string>> deferred; // objects written after the content
    // Per page: a (stroke alpha, fill alpha) pair in thousandths maps to its ExtGState resource
    // name; cleared at EndPage, as the names live in that page's resources.
    std::map<std::pair<int, int>, std::string> alphaStates;
    std::map<std::string, std::string> patterns; // pattern stream to name
    std::vector<std::pair<std::string, int>> xobjects, patternRefs, alphaRefs;
    std::set<int> pageFonts;

    // `wanted` holds what the setters asked for, `current` what the content last set; Sync* writes
    // only the differences, and only when a paint needs them, so a setter by itself writes
    // nothing.
    struct State {
        double lineWidth = 1, miterLimit = 10;
        int cap = 0, join = 0;
        std::string dash = "[] 0";
        std::string stroke = "0 0 0 RG", fill = "0 0 0 rg";
        // Thousandths from 0 to 1000, so equal alphas compare exactly.
        int strokeAlpha = 1000, fillAlpha = 1000;
        bool operator==(const State&) const = default;
    };
    State wanted, current;
    // The last values given for what is kept formatted, so a setter called again with them is free.
    std::vector<double> lastDash;
    double lastDashPhase = 0;
    double lastStroke[3] = {0, 0, 0};
    // The `current` state at each open Save, so Restore knows what its Q brings back; EndPage
    // writes a Q for each one left open.
    std::vector<State> saved;

    // One path step: 'm', 'l', 'c', 'h', or 'r' for a rectangle (x, y, width, height); v holds its
    // operands.
    struct Element {
        char op;
        double v[6];
    };
    std::vector<Element> path;
    // True when the next point must start a new subpath: at the start, after a rectangle, after a
    // dropped non-finite point, and after each paint.
    bool needMove = true;
    bool strokeOpen = false; // a stroked path awaiting its S
    // Elements in the open stroke run, checked against kMaxMergedElements before another path
    // joins it.
    int strokeElements = 0;

    // A font as added: `type0` is the Type0 object id, reserved the first time the font is shown
    // and 0 until then; `text` maps glyphs to Unicode for the ToUnicode map; `advance` holds
    // widths in thousandths of an em.
    struct Font {
        std::string name;
        FontTables tables;
        int type0 = 0;
        std::map<std::uint16_t, std::u32string> text;
        std::map<std::uint16_t, double> advance;
    };
    std::vector<Font> fonts;

    // The level is held to libdeflate's 1..12; if either compressor cannot be made the writer is
    // marked failed, so no bytes reach the sink.
    Impl(Sink s, int l) : sink(std::move(s)), level(std::clamp(l, 1, 12)) {
        compressor = libdeflate_alloc_compressor(level);
        pieceCompressor = libdeflate_alloc_compressor(level);
        if (!compressor || !pieceCompressor) failed = true;
    }
    ~Impl() {
        // A pending piece uses pieceCompressor and `this`, so it must finish before the
        // compressors are freed.
        if (piece.valid()) piece.wait();
        libdeflate_free_compressor(compressor);
        libdeflate_free_compressor(pieceCompressor);
    }

    // After the first sink failure nothing more is handed on; Finish and Failed report the flag.
    void Write(const void* bytes, size_t length) {
        if (failed || length == 0) return;
        if (!sink(bytes, length)) failed = true;
        offset += length;
    }
    void Write(const std::string& s) { Write(s.data(), s.size()); }

    // Ids are handed out in order with offset 0 until BeginObject records them.
    int NewId() {
        offsets.push_back(0);
        return int(offsets.size() - 1);
    }
    // The offset is taken before the "N 0 obj" header, since the cross-reference entry must point
    // at that header.
    void BeginObject(int id) {
        offsets[size_t(id)] = offset;
        Write(std::to_string(id) + " 0 obj\n");
    }
    void WriteObject(int id, const std::string& body) {
        BeginObject(id);
        Write(body);
        Write("\nendobj\n");
    }
    // Zlib-wrapped deflate, as /FlateDecode wants it.
    std::string Compressed(const void* bytes, size_t length) const {
        // With no compressor the output is empty; the writer was already marked failed in that
        // case.
        if (!compressor) return {};
        // Sized to libdeflate's worst-case bound, then cut down to the bytes actually produced.
        std::string out(libdeflate_zlib_compress_bound(compressor, length), '\0');
        out.resize(libdeflate_zlib_compress(compressor, bytes, length, out.data(), out.size()));
        return out;
    }
    // /Length is the byte count of `data` as given, so the compressed size when a filter is named.
    static std::string Stream(const std::string& dict, const std::string& data) {
        return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
               "\nendstream";
    }

    // Content.
    // The content so far becomes one stream of the page's (pieces end between operators), deflated on
    // a thread of its own while the next piece is drawn; the one before it is written now.
    void FlushPiece() {
        // The previous piece is written first, so at most one piece is compressing at a time and
        // content streams get ids and file positions in drawing order.
        WritePiece();
        if (!pieceCompressor) return;
        std::string raw;
        // The swap hands the text to the task without copying it and leaves `content` empty; the
        // reserve leaves room for the chunk plus an operator running past it.
        raw.swap(content);
        content.reserve(kContentChunk + 4096);
        // The task owns its raw text and uses only pieceCompressor, which nothing on this thread
        // touches.
        piece = std::async(std::launch::async, [this, raw = std::move(raw)] {
            std::string out(libdeflate_zlib_compress_bound(pieceCompressor, raw.size()), '\0');
            out.resize(
                libdeflate_zlib_compress(pieceCompressor, raw.data(), raw.size(), out.data(), out.size()));
            return out;
        });
    }
    void WritePiece() {
        if (!piece.valid()) return;
        // get() waits for the task and leaves `piece` invalid, so a second WritePiece does
        // nothing.
        const std::string packed = piece.get();
        // The id is taken only now, so content stream ids rise in drawing order, which is the
        // order the page's /Contents lists them.
        const int id = NewId();
        BeginObject(id);
        Write("<< /Filter /FlateDecode /Length " + std::to_string(packed.size()) + " >>\nstream\n");
        Write(packed);
        Write("\nendstream\nendobj\n");
        contentIds.push_back(id);
        contentPacked += packed.size();
    }
    // Appends a finished operator and then lets the content spill, so a piece only ever ends
    // between operators.
    void Emit(const char* s) {
        content += s;
        Spill();
    }
    void Spill() {
        // Below 256 KiB nothing happens; at or above it, the text counts toward contentRaw and
        // becomes a piece.
        if (content.size() < kContentChunk) return;
        contentRaw += content.size();
        FlushPiece();
    }
    // A number and its separating space, with no spill, because it sits in the middle of an
    // operator.
    void Num(double v, int decimals = kPageDecimals) {
        AppendPdfNumber(content, v, decimals);
        content.push_back(' ');
    }

    // Ends an open merged stroke run with S. It runs before anything that changes state or paints
    // otherwise, so the run is stroked with the state it was opened under.
    void CloseStroke() {
        if (!strokeOpen) return;
        strokeOpen = false;
        strokeElements = 0;
        Emit("S\n");
    }

    // Writes only the stroke parameters that differ from `current`, then records them as current.
    void SyncStroke() {
        if (wanted.lineWidth != current.lineWidth) Num(wanted.lineWidth), Emit("w\n");
        if (wanted.cap != current.cap) content += std::to_string(wanted.cap) + " J\n";
        if (wanted.join != current.join) content += std::to_string(wanted.join) + " j\n";
        if (wanted.miterLimit != current.miterLimit) Num(wanted.miterLimit), Emit("M\n");
        if (wanted.dash != current.dash) {
            content.append(wanted.dash).append(" d\n");
            current.dash = wanted.dash;
        }
        if (wanted.stroke != current.stroke) {
            content.append(wanted.stroke).push_back('\n');
            current.stroke = wanted.stroke;
        }
        current.lineWidth = wanted.lineWidth, current.cap = wanted.cap, current.join = wanted.join;
        current.miterLimit = wanted.miterLimit;
        // One ExtGState sets both alphas, so the current fill alpha is carried along and fill
        // painting is left unchanged.
        SyncAlpha(wanted.strokeAlpha, current.fillAlpha);
    }
    void SyncFill() {
        if (wanted.fill != current.fill) {
            content.append(wanted.fill).push_back('\n');
            current.fill = wanted.fill;
        }
        // The current stroke alpha is carried along, just as SyncStroke carries the fill alpha.
        SyncAlpha(current.strokeAlpha, wanted.fillAlpha);
    }
    // One ExtGState per distinct pair on a page, named G0, G1 and on in order of first use, with
    // the object deferred to EndPage. For example, the first pair (500, 1000) becomes G0 with /CA
    // 0.5 /ca 1.
    void SyncAlpha(int strokeAlpha, int fillAlpha) {
        if (strokeAlpha == current.strokeAlpha && fillAlpha == current.fillAlpha) return;
        auto key = std::make_pair(strokeAlpha, fillAlpha);
        auto found = alphaStates.find(key);
        if (found == alphaStates.end()) {
            std::string name = "G" + std::to_string(alphaStates.size());
            std::string dict = "<< /Type /ExtGState /CA ";
            AppendPdfNumber(dict, strokeAlpha / 1000.0, 3);
            dict += " /ca ";
            AppendPdfNumber(dict, fillAlpha / 1000.0, 3);
            dict += " >>";
            int id = NewId();
            deferred.emplace_back(id, dict);
            alphaRefs.emplace_back(name, id);
            found = alphaStates.emplace(key, name).first;
        }
        content += "/" + found->second + " gs\n";
        current.strokeAlpha = strokeAlpha, current.fillAlpha = fillAlpha;
    }
    // True when SyncStroke would write nothing, the condition for adding a path to the open stroke
    // run without an S.
    bool StrokeStyleSettled() const {
        return wanted.lineWidth == current.lineWidth && wanted.cap == current.cap &&
               wanted.join == current.join && wanted.miterLimit == current.miterLimit &&
               wanted.dash == current.dash && wanted.stroke == current.stroke &&
               wanted.strokeAlpha == current.strokeAlpha;
    }

    // Operand counts are 6 for c, 0 for h, 4 for re and 2 for m and l. A spill after each element
    // lets a long path span streams, which works because a page's content streams are read as one
    // sequence.
    void AppendPath(int decimals) {
        for (const Element& e : path) {
            int n = e.op == 'c' ? 6 : e.op == 'h' ? 0 : e.op == 'r' ? 4 : 2;
            for (int i = 0; i < n; ++i)
                Num(e.v[i], decimals);
            content += e.op == 'r' ? "re" : std::string(1, e.op);
            content.push_back('\n');
            Spill();
        }
    }
    // A non-finite operand drops the whole point and forces a move next, so no NaN or infinity
    // reaches the content.
    void AddPoint(char op, const double* v, int n) {
        for (int i = 0; i < n; ++i)
            if (!std::isfinite(v[i])) {
                needMove = true;
                return;
            }
        // For example, l to (NaN, 0) then l to (5, 5) gives "5 5 m"; for a curve only its end
        // point (v[4], v[5]) is kept as the move.
        if (op != 'm' && needMove) {
            // The stretch before a dropped point is gone: go on from the last good point.
            op = 'm';
            v += n - 2, n = 2;
        }
        Element e{op, {}};
        std::copy(v, v + n, e.v);
        path.push_back(e);
        needMove = false;
    }

    // A path made only of moves would paint nothing, so Paint drops it; lines, curves, closes and
    // rectangles count.
    bool HasDrawing() const {
        for (const Element& e : path)
            if (e.op != 'm') return true;
        return false;
    }

    void Paint(PaintKind kind, const double* matrix) {
        if (!pageOpen || !HasDrawing()) {
            path.clear();
            needMove = true;
            return;
        }
        const bool stroke =
            kind == PaintKind::stroke || kind == PaintKind::fillStroke || kind == PaintKind::eoFillStroke;
        const bool fill = kind != PaintKind::stroke && kind != PaintKind::clip && kind != PaintKind::eoClip;
        // A plain untransformed stroke with the same stroke style joins the open run: its elements
        // are appended and the S is put off, so a run of lines drawn with one pen becomes one
        // path.
        if (kind == PaintKind::stroke && !matrix && strokeOpen && StrokeStyleSettled() &&
            strokeElements < kMaxMergedElements) {
            AppendPath(kPageDecimals);
            strokeElements += int(path.size());
        } else {
            CloseStroke();
            // q...Q puts back the state that was current before it, so `current` is kept here and
            // reinstated after Q; anything synced inside counts as undone.
            State kept;
            if (matrix) {
                kept = current;
                content += "q ";
                for (int i = 0; i < 6; ++i)
                    Num(matrix[i], i < 4 ? 6 : kPageDecimals);
                content += "cm\n";
            }
            if (stroke) SyncStroke();
            if (fill) SyncFill();
            // Inside a transform, coordinates are in user units, so their decimals depend on the
            // scale.
            AppendPath(matrix ? DecimalsFor(matrix) : kPageDecimals);
            switch (kind) {
            case PaintKind::stroke:
                // A transformed stroke is painted at once because Q follows at once; an
                // untransformed one leaves the run open for the next stroke to join.
                if (matrix) {
                    content += "S\n";
                } else {
                    // No S yet; CloseStroke writes it when the run ends.
                    strokeOpen = true;
                    strokeElements = int(path.size());
                }
                break;
            case PaintKind::fill:
                content += "f\n";
                break;
            case PaintKind::eoFill:
                content += "f*\n";
                break;
            case PaintKind::fillStroke:
                content += "B\n";
                break;
            case PaintKind::eoFillStroke:
                content += "B*\n";
                break;
            // "W n" sets the clip from the path without painting it; fill is false for clips, so
            // no fill state is synced.
            case PaintKind::clip:
                content += "W n\n";
                break;
            case PaintKind::eoClip:
                content += "W* n\n";
                break;
            }
            if (matrix) {
                content += "Q\n";
                current = kept;
            }
        }
        // The path is cleared in every case, painted or not.
        path.clear();
        needMove = true;
        Spill();
    }

    // Pages.
    void BeginPage(double width, double height) {
        // Beginning a page while one is open ends that one first.
        if (pageOpen) EndPage();
        pageOpen = true;
        // Non-finite or non-positive sizes fall back to 612 by 792 points.
        pageWidth = std::isfinite(width) && width > 0 ? width : 612;
        pageHeight = std::isfinite(height) && height > 0 ? height : 792;
        // Reserved now, written by EndPage once the page's streams and resources are known.
        pageId = NewId(), resourcesId = NewId();
        contentIds.clear();
        // Each page's content starts from the default graphics state, so both states reset;
        // settings made before BeginPage do not carry into the page.
        current = wanted = State{};
        lastDash.clear(), lastDashPhase = 0;
        lastStroke[0] = lastStroke[1] = lastStroke[2] = 0;
        saved.clear();
        contentRaw = contentPacked = 0;
        strokeOpen = false;
        path.clear();
        needMove = true;
    }

    // Order matters: close the stroke run, balance open q's with Q, flush and write the last
    // piece, write the deferred objects, then the resources and the page that refer to them.
    void EndPage() {
        if (!pageOpen) return;
        CloseStroke();
        while (!saved.empty()) {
            content += "Q\n";
            saved.pop_back();
        }
        contentRaw += content.size();
        // Flushes whatever text is left, or an empty piece when the page has no stream at all, so
        // a blank page still gets one content stream.
        if (!content.empty() || (contentIds.empty() && !piece.valid())) FlushPiece();
        // Waits for the last piece and writes it.
        WritePiece();
        for (auto& [id, body] : deferred)
            WriteObject(id, body);
        deferred.clear();
        std::string res = "<< /ProcSet [/PDF /Text /ImageB /ImageC]";
        // Adds a resource subdictionary only when the page used that kind of resource.
        auto names = [&](const char* key, const std::vector<std::pair<std::string, int>>& list) {
            if (list.empty()) return;
            res += std::string(" /") + key + " <<";
            for (auto& [name, id] : list)
                res += " /" + name + " " + Ref(id);
            res += " >>";
        };
        names("ExtGState", alphaRefs);
        names("XObject", xobjects);
        names("Pattern", patternRefs);
        std::vector<std::pair<std::string, int>> fontRefs;
        // Fonts are named F plus their index in `fonts`; each Type0 id was reserved by ShowGlyphs,
        // and its object is written by Finish.
        for (int f : pageFonts)
            fontRefs.emplace_back("F" + std::to_string(f), fonts[size_t(f)].type0);
        names("Font", fontRefs);
        res += " >>";
        WriteObject(resourcesId, res);
        std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
        AppendPdfNumber(page, pageWidth, kPageDecimals);
        page += ' ';
        AppendPdfNumber(page, pageHeight, kPageDecimals);
        page += "] /Resources " + Ref(resourcesId) + " /Contents [";
        for (int id : contentIds)
            page += Ref(id) + " ";
        page += "] >>";
        WriteObject(pageId, page);
        pages.push_back(pageId);
        // Per-page names reset, so the next page's G0, Im0 and P0 start again in its own
        // resources.
        alphaStates.clear(), patterns.clear(), xobjects.clear(), patternRefs.clear(), alphaRefs.clear();
        pageFonts.clear();
        pageOpen = false;
    }

    std::string ImageObject(const std::string& dict, const std::string& data) {
        return Stream("/Type /XObject /Subtype /Image " + dict, data);
    }
    // The image object waits in `deferred` until EndPage, named Im0, Im1 and on per page. Only
    // fill alpha applies when painting an image, hence the wanted fill alpha; the matrix maps the
    // image's unit square onto the page.
    void DoImage(const std::string& body, const double m[6]) {
        CloseStroke();
        int id = NewId();
        deferred.emplace_back(id, body);
        std::string name = "Im" + std::to_string(xobjects.size());
        xobjects.emplace_back(name, id);
        SyncAlpha(current.strokeAlpha, wanted.fillAlpha);
        content += "q ";
        for (int i = 0; i < 6; ++i)
            Num(m[i], i < 4 ? kPageDecimals + 2 : kPageDecimals);
        content += "cm /" + name + " Do Q\n";
        Spill();
    }

    // Fonts, at the end: the glyphs used, each font once. The subsetter reads a table after letting go
    // of it, as it may with a face made from a whole file, so each table is kept until it is done.
    struct TableCache {
        // Keeps one blob per table tag, with its own reference, until the subset is done; the
        // destructor releases them.
        Font* font;
        std::map<hb_tag_t, hb_blob_t*> blobs;
        ~TableCache() {
            for (auto& [tag, blob] : blobs)
                hb_blob_destroy(blob);
        }
    };
    // HarfBuzz may ask for a table more than once and read it after letting go of it, so each call
    // returns a new reference to the cached blob. DUPLICATE copies the bytes, since `bytes` is a
    // local string; a missing table gives the empty blob.
    static hb_blob_t* Table(hb_face_t*, hb_tag_t tag, void* user) {
        auto* cache = static_cast<TableCache*>(user);
        auto found = cache->blobs.find(tag);
        if (found == cache->blobs.end()) {
            const std::string bytes = cache->font->tables(tag);
            hb_blob_t* blob = bytes.empty() ? hb_blob_get_empty()
                                            : hb_blob_create(bytes.data(), unsigned(bytes.size()),
                                                             HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
            found = cache->blobs.emplace(tag, blob).first;
        }
        return hb_blob_reference(found->second);
    }

    // Glyph 0 is always kept, and RETAIN_GIDS keeps glyph ids unchanged, so the codes in content
    // and the /W array (under /CIDToGIDMap /Identity) still name the right glyphs. A failed subset
    // gives an empty string.
    std::string Subset(Font& font) {
        TableCache cache{&font, {}};
        // `cache` is declared before `face`, so it outlives the face that reads through it.
        hb_face_t* face = hb_face_create_for_tables(Table, &cache, nullptr);
        hb_subset_input_t* input = hb_subset_input_create_or_fail();
        std::string out;
        if (input) {
            hb_set_t* glyphs = hb_subset_input_glyph_set(input);
            hb_set_add(glyphs, 0);
            for (auto& [glyph, text] : font.text)
                hb_set_add(glyphs, glyph);
            hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
            if (hb_face_t* subset = hb_subset_or_fail(face, input)) {
                hb_blob_t* blob = hb_face_reference_blob(subset);
                unsigned length = 0;
                const char* data = hb_blob_get_data(blob, &length);
                out.assign(data, length);
                hb_blob_destroy(blob);
                hb_face_destroy(subset);
            }
            hb_subset_input_destroy(input);
        }
        hb_face_destroy(face);
        return out;
    }

    // Writes one code point as UTF-16 hex. For example, U+1F600 minus 0x10000 is 0xF600, giving
    // D800+0x3D and DC00+0x200, so "D83DDE00". Values above 0x10FFFF become FFFD.
    static void AppendUtf16Hex(std::string& out, char32_t c) {
        char hex[12];
        if (c >= 0x10000 && c <= 0x10FFFF) {
            c -= 0x10000;
            std::snprintf(hex, sizeof hex, "%04X%04X", unsigned(0xD800 + (c >> 10)),
                          unsigned(0xDC00 + (c & 0x3FF)));
        } else {
            std::snprintf(hex, sizeof hex, "%04X", unsigned(c > 0xFFFF ? 0xFFFD : c));
        }
        out += hex;
    }

    void WriteFont(size_t index) {
        Font& font = fonts[index];
        const std::string head = font.tables(Tag("head")), hhea = font.tables(Tag("hhea"));
        // unitsPerEm sits at byte 18 of head, and a zero or missing value falls back to 1000. em()
        // turns font units into thousandths of an em: with 2048 units, 1024 becomes 500.
        double unitsPerEm = std::uint16_t(Be16(head, 18));
        if (!(unitsPerEm > 0)) unitsPerEm = 1000;
        auto em = [&](int v) { return std::to_string(int(std::lround(v * 1000.0 / unitsPerEm))); };
        // A subset tag of six capitals from the font's number, as readers expect of subsets.
        std::string tag;
        // Base-26 digits of index+1, least significant first: index 0 gives "BAAAAA" and index 25
        // gives "ABAAAA", so each font's tag differs.
        for (size_t n = index + 1, i = 0; i < 6; ++i, n /= 26)
            tag += char('A' + n % 26);
        const std::string baseName = tag + "+" + SanitisedName(font.name);
        const int cid = NewId(), descriptor = NewId(), file = NewId(), toUnicode = NewId();

        std::string glyf = Subset(font);
        std::string packed = Compressed(glyf.data(), glyf.size());
        // /Length1 is the uncompressed size of the font program, as FontFile2 requires.
        WriteObject(file,
                    Stream("/Length1 " + std::to_string(glyf.size()) + " /Filter /FlateDecode", packed));
        // head bytes 36 to 42 hold xMin, yMin, xMax and yMax; hhea bytes 4 and 6 hold the ascender
        // and descender.
        const std::string bbox = "[" + em(Be16(head, 36)) + " " + em(Be16(head, 38)) + " " +
                                 em(Be16(head, 40)) + " " + em(Be16(head, 42)) + "]";
        WriteObject(descriptor, "<< /Type /FontDescriptor /FontName /" + baseName + " /Flags 4 /FontBBox " +
                                    bbox + " /ItalicAngle 0 /Ascent " + em(Be16(hhea, 4)) + " /Descent " +
                                    em(Be16(hhea, 6)) + " /CapHeight " + em(Be16(hhea, 4)) +
                                    " /StemV 80 /FontFile2 " + Ref(file) + " >>");
        // Each shown glyph gets its own "glyph [width]" entry, with one decimal; glyphs with no
        // entry take /DW 1000.
        std::string widths = "[";
        for (auto& [glyph, advance] : font.advance) {
            widths += std::to_string(glyph) + " [";
            AppendPdfNumber(widths, advance, 1);
            widths += "] ";
        }
        widths += "]";
        // CID equals glyph id under /Identity, matching the two-byte glyph codes ShowGlyphs writes
        // under Identity-H.
        WriteObject(cid, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + baseName +
                             " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                             " /FontDescriptor " +
                             Ref(descriptor) + " /CIDToGIDMap /Identity /DW 1000 /W " + widths + " >>");
        std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                           "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        // Glyphs with no text are left out, and entries go in blocks of at most 100, the most one
        // bfchar block may hold.
        std::vector<std::pair<std::uint16_t, const std::u32string*>> entries;
        for (auto& [glyph, text] : font.text)
            if (!text.empty()) entries.emplace_back(glyph, &text);
        for (size_t at = 0; at < entries.size(); at += 100) {
            size_t n = std::min<size_t>(100, entries.size() - at);
            cmap += std::to_string(n) + " beginbfchar\n";
            for (size_t i = at; i < at + n; ++i) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "<%04X>", unsigned(entries[i].first));
                cmap += hex;
                cmap += " <";
                for (char32_t c : *entries[i].second)
                    AppendUtf16Hex(cmap, c);
                cmap += ">\n";
            }
            cmap += "endbfchar\n";
        }
        cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        WriteObject(toUnicode, Stream("/Filter /FlateDecode", Compressed(cmap.data(), cmap.size())));
        // Written at the id reserved when the font was first shown, which the pages' resources
        // already refer to.
        WriteObject(font.type0, "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseName +
                                    " /Encoding /Identity-H /DescendantFonts [" + Ref(cid) + "] /ToUnicode " +
                                    Ref(toUnicode) + " >>");
    }
};

// The header goes out at once, so the first object's offset follows it.
PdfWriter::PdfWriter(Sink sink, int level) : impl_(std::make_unique<Impl>(std::move(sink), level)) {
    // Four bytes above 127 on the second line mark the file as binary for transfer programs.
    impl_->Write("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
}

PdfWriter::~PdfWriter() = default;

void PdfWriter::BeginPage(double width, double height) {
    impl_->BeginPage(width, height);
}

void PdfWriter::EndPage() {
    impl_->EndPage();
}

// Ends any open page, then writes the fonts, page tree, catalog, info, cross-reference table and
// trailer. Fonts added but never shown have no Type0 id and are not written. Returns false if any
// write to the sink failed.
bool PdfWriter::Finish() {
    Impl& w = *impl_;
    w.EndPage();
    if (w.pages.empty()) {
        // A file needs a page: an empty one of the default size.
        w.BeginPage(612, 792);
        w.EndPage();
    }
    for (size_t i = 0; i < w.fonts.size(); ++i)
        if (w.fonts[i].type0) w.WriteFont(i);
    std::string kids;
    for (int id : w.pages)
        kids += Ref(id) + " ";
    // Object 2 is written after all pages; the pages already point at it as their parent.
    w.WriteObject(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(w.pages.size()) + " >>");
    w.WriteObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    const int info = w.NewId();
    w.WriteObject(info, "<< /Producer (Draftwerk) /Creator (Draftwerk) >>");
    // startxref must give the table's own offset, taken before it is written.
    const std::uint64_t xref = w.offset;
    // Entry 0 heads the free list; each entry is exactly 20 bytes, as the format requires.
    std::string table = "xref\n0 " + std::to_string(w.offsets.size()) + "\n0000000000 65535 f \n";
    char entry[24];
    for (size_t id = 1; id < w.offsets.size(); ++id) {
        // Any id whose object was never written is listed as free.
        if (w.offsets[id] == 0)
            std::snprintf(entry, sizeof entry, "0000000000 65535 f \n");
        else
            std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                          static_cast<unsigned long long>(w.offsets[id]));
        table += entry;
    }
    table += "trailer\n<< /Size " + std::to_string(w.offsets.size()) + " /Root 1 0 R /Info " + Ref(info) +
             " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    w.Write(table);
    return !w.failed;
}

bool PdfWriter::Failed() const {
    return impl_->failed;
}

// Does nothing outside a page. The stroke run closes first so its S comes before the q, and
// `current` is pushed for Restore to bring back.
void PdfWriter::Save() {
    Impl& w = *impl_;
    if (!w.pageOpen) return;
    w.CloseStroke();
    w.saved.push_back(w.current);
    w.Emit("q\n");
}

// A Restore with no matching Save is ignored. Q reinstates the saved state, so `current` follows
// it, while `wanted` stays and its differences are written again at the next paint.
void PdfWriter::Restore() {
    Impl& w = *impl_;
    if (!w.pageOpen || w.saved.empty()) return;
    w.CloseStroke();
    w.current = w.saved.back();
    w.saved.pop_back();
    w.Emit("Q\n");
}

void PdfWriter::SetLineWidth(double width) {
    // Zero asks for the thinnest line a device can draw; negative or non-finite widths become 0.
    impl_->wanted.lineWidth = std::isfinite(width) && width > 0 ? width : 0;
}

void PdfWriter::SetLineCap(int cap) {
    // Held to the three cap styles PDF defines, 0 to 2.
    impl_->wanted.cap = std::clamp(cap, 0, 2);
}

void PdfWriter::SetLineJoin(int join) {
    // Held to the three join styles PDF defines, 0 to 2.
    impl_->wanted.join = std::clamp(join, 0, 2);
}

void PdfWriter::SetMiterLimit(double limit) {
    // A miter limit below 1 is invalid in PDF, so it falls back to the default of 10.
    impl_->wanted.miterLimit = std::isfinite(limit) && limit >= 1 ? limit : 10;
}

void PdfWriter::SetDash(const double* lengths, size_t count, double phase) {
    // The same dashes as last time (every line of a run sets them) are not formatted again.
    Impl& w = *impl_;
    if (count == w.lastDash.size() && phase == w.lastDashPhase &&
        (count == 0 || (lengths && std::equal(lengths, lengths + count, w.lastDash.begin()))))
        return;
    // Null lengths leave lastDash empty.
    w.lastDash.assign(lengths, lengths ? lengths + count : lengths);
    w.lastDashPhase = phase;
    std::string dash = "[";
    double total = 0;
    for (size_t i = 0; lengths && i < count; ++i) {
        // Negative or non-finite lengths become 0. For example, {3, 2} with phase 1 gives "[3 2]
        // 1".
        double v = std::isfinite(lengths[i]) && lengths[i] > 0 ? lengths[i] : 0;
        total += v;
        if (i) dash += ' ';
        AppendPdfNumber(dash, v, kPageDecimals);
    }
    // A pattern whose lengths total 0 cannot be drawn, so it becomes a solid line.
    if (!(total > 0) || !std::isfinite(total)) {
        impl_->wanted.dash = "[] 0";
        return;
    }
    dash += "] ";
    AppendPdfNumber(dash, std::isfinite(phase) ? phase : 0, kPageDecimals);
    impl_->wanted.dash = std::move(dash);
}

namespace {
// Components are held to 0..1 with three decimals and followed by the operator: (1, 0.5, 2) with
// "rg" gives "1 0.5 1 rg".
std::string Colour(double r, double g, double b, const char* op) {
    std::string s;
    for (double v : {r, g, b}) {
        AppendPdfNumber(s, std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0), 3);
        s += ' ';
    }
    return s + op;
}
// Alpha in thousandths, with non-finite values counted as opaque: 0.4567 becomes 457.
int Alpha(double a) {
    return int(std::lround(std::clamp(std::isfinite(a) ? a : 1.0, 0.0, 1.0) * 1000));
}
} // namespace

void PdfWriter::SetStrokeColour(double r, double g, double b, double alpha) {
    Impl& w = *impl_;
    // Compares the raw arguments, so repeating a colour skips formatting; the alpha is set on
    // every call.
    if (r != w.lastStroke[0] || g != w.lastStroke[1] || b != w.lastStroke[2]) {
        w.wanted.stroke = Colour(r, g, b, "RG");
        w.lastStroke[0] = r, w.lastStroke[1] = g, w.lastStroke[2] = b;
    }
    impl_->wanted.strokeAlpha = Alpha(alpha);
}

void PdfWriter::SetFillColour(double r, double g, double b, double alpha) {
    impl_->wanted.fill = Colour(r, g, b, "rg");
    impl_->wanted.fillAlpha = Alpha(alpha);
}

// Each set bit, most significant first, becomes a 1 by 1 square at (x, y) of an 8 by 8 tile,
// painted in the given colour. Within a page a pattern is made once for each body and cell size.
void PdfWriter::SetFillPattern8x8(const std::uint8_t rows[8], double r, double g, double b, double alpha,
                                  double cell) {
    Impl& w = *impl_;
    if (!w.pageOpen || !rows) return;
    if (!(cell > 0) || !std::isfinite(cell)) cell = 1;
    std::string body = Colour(r, g, b, "rg") + "\n";
    const int a = Alpha(alpha);
    // /A names an ExtGState defined in the pattern's own resources below.
    if (a < 1000) body += "/A gs\n";
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if ((rows[y] >> (7 - x)) & 1) body += std::to_string(x) + " " + std::to_string(y) + " 1 1 re\n";
    body += "f\n";
    std::string key = body;
    AppendPdfNumber(key, cell, 6);
    auto found = w.patterns.find(key);
    if (found == w.patterns.end()) {
        std::string dict =
            "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 8 8] /XStep 8 "
            "/YStep 8 /Matrix [";
        // Pattern space runs down from the page's top-left, as the screen's grid does.
        for (double v : {cell, 0.0, 0.0, -cell, 0.0, w.pageHeight}) {
            AppendPdfNumber(dict, v, 6);
            dict += ' ';
        }
        dict += "] /Resources <<";
        if (a < 1000) {
            dict += " /ExtGState << /A << /ca ";
            AppendPdfNumber(dict, a / 1000.0, 3);
            dict += " >> >>";
        }
        dict += " >>";
        int id = w.NewId();
        w.deferred.emplace_back(id, Impl::Stream(dict, body));
        std::string name = "P" + std::to_string(w.patternRefs.size());
        w.patternRefs.emplace_back(name, id);
        found = w.patterns.emplace(key, name).first;
    }
    // The fill becomes the pattern; its alpha is painted inside the tile, so the fill alpha goes
    // back to opaque and is not applied a second time.
    w.wanted.fill = "/Pattern cs /" + found->second + " scn";
    w.wanted.fillAlpha = 1000;
}

void PdfWriter::MoveTo(double x, double y) {
    const double v[2] = {x, y};
    impl_->AddPoint('m', v, 2);
}

void PdfWriter::LineTo(double x, double y) {
    const double v[2] = {x, y};
    impl_->AddPoint('l', v, 2);
}

void PdfWriter::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    const double v[6] = {x1, y1, x2, y2, x3, y3};
    impl_->AddPoint('c', v, 6);
}

// Ignored when no point of the current subpath is kept. needMove is left as it is, so a following
// point continues from the closed subpath's start, as after h in PDF.
void PdfWriter::ClosePath() {
    Impl& w = *impl_;
    if (!w.needMove && !w.path.empty()) w.path.push_back(Impl::Element{'h', {}});
}

// A rectangle with any non-finite value is dropped whole; it forms a subpath of its own, so the
// next point must move.
void PdfWriter::Rect(double x, double y, double width, double height) {
    for (double v : {x, y, width, height})
        if (!std::isfinite(v)) return;
    impl_->path.push_back(Impl::Element{'r', {x, y, width, height}});
    impl_->needMove = true;
}

void PdfWriter::PaintPath(PaintKind kind) {
    impl_->Paint(kind, nullptr);
}

void PdfWriter::PaintPathTransformed(PaintKind kind, const double matrix[6]) {
    // A missing or non-finite matrix throws the path away unpainted.
    if (!matrix || !Finite6(matrix)) {
        impl_->path.clear();
        impl_->needMove = true;
        return;
    }
    impl_->Paint(kind, matrix);
}

// Splits the pixels into an RGB plane and an alpha plane; the alpha becomes a soft mask only when
// some pixel is not fully opaque.
void PdfWriter::DrawImageRGBA(const std::uint8_t* pixels, int width, int height, size_t bytesPerRow,
                              bool premultiplied, const double matrix[6]) {
    Impl& w = *impl_;
    if (!w.pageOpen || !pixels || width <= 0 || height <= 0 || !matrix || !Finite6(matrix) ||
        bytesPerRow < size_t(width) * 4)
        return;
    std::string rgb(size_t(width) * size_t(height) * 3, '\0'), alpha(size_t(width) * size_t(height), '\0');
    bool opaque = true;
    size_t o = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* p = pixels + size_t(y) * bytesPerRow;
        for (int x = 0; x < width; ++x, p += 4, ++o) {
            const int a = p[3];
            opaque = opaque && a == 255;
            alpha[o] = char(a);
            for (int c = 0; c < 3; ++c) {
                int v = p[c];
                // Premultiplied colour is divided back by alpha, rounded and capped at 255: v = 64
                // with a = 128 gives 128. Alpha 0 and alpha 255 leave the value as it is.
                if (premultiplied && a > 0 && a < 255) v = std::min(255, (v * 255 + a / 2) / a);
                rgb[o * 3 + size_t(c)] = char(v);
            }
        }
    }
    const std::string size = "/Width " + std::to_string(width) + " /Height " + std::to_string(height);
    std::string dict = size + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode";
    if (!opaque) {
        int mask = w.NewId();
        w.deferred.emplace_back(mask, w.ImageObject(size + " /ColorSpace /DeviceGray /BitsPerComponent 8 "
                                                           "/Filter /FlateDecode",
                                                    w.Compressed(alpha.data(), alpha.size())));
        dict += " /SMask " + Ref(mask);
    }
    w.DoImage(w.ImageObject(dict, w.Compressed(rgb.data(), rgb.size())), matrix);
}

void PdfWriter::DrawImageJPEG(const void* bytes, size_t length, int width, int height, int components,
                              const double matrix[6]) {
    Impl& w = *impl_;
    if (!w.pageOpen || !bytes || length == 0 || width <= 0 || height <= 0 || !matrix || !Finite6(matrix))
        return;
    // The JPEG bytes go in unchanged under DCTDecode; 1 component means gray, 4 means CMYK, and
    // any other count means RGB.
    const char* space = components == 1 ? "/DeviceGray" : components == 4 ? "/DeviceCMYK" : "/DeviceRGB";
    std::string dict = "/Width " + std::to_string(width) + " /Height " + std::to_string(height) +
                       " /ColorSpace " + space + " /BitsPerComponent 8 /Filter /DCTDecode";
    w.DoImage(w.ImageObject(dict, std::string(static_cast<const char*>(bytes), length)), matrix);
}

// Returns the font's index, or -1 when there are no tables or any required TrueType table is
// empty.
int PdfWriter::AddFont(const std::string& name, FontTables tables) {
    if (!tables) return -1;
    // Only TrueType outlines go into FontFile2.
    for (const char* tag : {"glyf", "loca", "head", "hhea", "hmtx", "maxp"})
        if (tables(Tag(tag)).empty()) return -1;
    Impl::Font font;
    font.name = name;
    font.tables = std::move(tables);
    impl_->fonts.push_back(std::move(font));
    return int(impl_->fonts.size() - 1);
}

void PdfWriter::MapGlyph(int font, std::uint16_t glyph, double advance, const char32_t* text, size_t length) {
    Impl& w = *impl_;
    if (font < 0 || size_t(font) >= w.fonts.size()) return;
    Impl::Font& f = w.fonts[size_t(font)];
    // The advance is replaced on every call, while the text is set only by the first mapping that
    // brings some.
    f.advance[glyph] = std::isfinite(advance) ? advance : 0;
    // operator[] makes an entry even with no text, so the glyph is still kept in the subset.
    std::u32string& mapped = f.text[glyph];
    if (mapped.empty() && text) mapped.assign(text, length);
}

// Writes one text object: font F<index> at `size`, the text matrix, then a TJ array of glyph codes
// with adjustments that put each glyph at its x along the baseline.
void PdfWriter::ShowGlyphs(int font, double size, const double m[6], const std::uint16_t* glyphs,
                           const double* x, size_t count) {
    Impl& w = *impl_;
    if (!w.pageOpen || font < 0 || size_t(font) >= w.fonts.size() || !glyphs || !x || count == 0 || !m ||
        !Finite6(m) || !std::isfinite(size) || !(size > 0))
        return;
    Impl::Font& f = w.fonts[size_t(font)];
    // The Type0 id is reserved on first use; Finish writes only fonts that have one.
    if (f.type0 == 0) f.type0 = w.NewId();
    w.pageFonts.insert(font);
    w.CloseStroke();
    // Glyphs are filled with the fill colour, so fill state is synced first.
    w.SyncFill();
    std::string& c = w.content;
    c += "BT /F" + std::to_string(font) + " ";
    w.Num(size);
    c += "Tf ";
    for (int i = 0; i < 6; ++i)
        w.Num(m[i], i < 4 ? 6 : kPageDecimals);
    c += "Tm [";
    double pen = 0;
    char hex[8];
    for (size_t i = 0; i < count; ++i) {
        // A non-finite x leaves the glyph where the pen already is.
        const double at = std::isfinite(x[i]) ? x[i] : pen;
        // TJ numbers are thousandths of the font size, subtracted from the pen: with size 10, pen
        // 5 and x 7 the shift is 200, written as -200. Shifts under 0.05 are skipped.
        const double shift = (at - pen) * 1000 / size;
        if (std::fabs(shift) >= 0.05) {
            AppendPdfNumber(c, -shift, 1);
            c.push_back(' ');
        }
        std::snprintf(hex, sizeof hex, "<%04X>", unsigned(glyphs[i]));
        c += hex;
        auto found = f.advance.find(glyphs[i]);
        // A glyph with no mapped advance moves the pen a full em, the same as /DW 1000.
        pen = at + (found != f.advance.end() ? found->second : 1000) * size / 1000;
    }
    c += "] TJ ET\n";
    w.Spill();
}

// Uncompressed content bytes of the open page: those already handed to pieces plus those still
// waiting.
std::uint64_t PdfWriter::ContentBytes() const {
    return impl_->contentRaw + impl_->content.size();
}
