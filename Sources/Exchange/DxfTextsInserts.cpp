// DXF texts (TEXT, MTEXT, ATTRIB, ATTDEF) into text elements, INSERT into symbol instances with the
// inserts nested in blocks, and DIMENSION into the program's own dimensions or an insert of the
// dimension's block.
#include "Exchange/DxfReaderContext.h"

#include "Files/Preferences.h"
#include "Model/Dimensions.h"
#include "Model/ElementLists.h"
#include "Model/GeometryKernel.h"
#include "Model/Transform.h"
#include "Other/MathPrimitives.h"
#include "Model/Symbols.h"
#include "Model/SharedUtilities.h"
#include "Platform/MacRoman.h"
#include "View/DimensionGeometry.h"
#include "View/TextElements.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr SInt32 kInsertDepthLimit = 49;
// Symbol instances one INSERT may place with all its nested inserts: a block that inserts itself
// twice would otherwise double them at every level.
constexpr SInt32 kInsertBudget = 20000;
constexpr size_t kAffixLength = 10;

Float64 X(const DXFReaderContext& ctx, SInt16 code) {
    return DxfReal(ctx, code);
}

// A DXF text decoded from the file's code page into UTF-8.
std::string DecodeText(DXFReaderContext& ctx, const std::string& raw) {
    return DecodeDXFText(ctx.pages, raw);
}

void TrimTrailingBlanks(std::string& s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
}

// The paragraphs of an MTEXT, its formatting codes interpreted.
std::vector<std::string> MTextParagraphs(DXFReaderContext& ctx, const std::string& raw) {
    std::vector<std::string> out;
    std::string text = DecodeDXFMText(ctx.pages, raw);
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        std::string para = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        TrimTrailingBlanks(para);
        out.push_back(para);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// The longest text of the drawing, in bytes of UTF-8.
constexpr size_t kTextLimit = 255;

// A line cut into pieces of at most 255 bytes: between words where it has blanks, else between
// characters. The blank a cut falls on goes, the line breaks in its place.
void CutBetweenWords(std::string_view line, std::vector<std::string>& pieces) {
    while (line.size() > kTextLimit) {
        size_t cut = line.rfind(' ', kTextLimit);
        size_t resume = cut + 1;
        if (cut == std::string_view::npos || cut == 0) {
            cut = kTextLimit;
            while (cut > 0 && (UInt8(line[cut]) & 0xC0) == 0x80)
                --cut;
            if (cut == 0) cut = kTextLimit; // no character starts there: not UTF-8
            resume = cut;
        }
        std::string piece(line.substr(0, cut));
        TrimTrailingBlanks(piece);
        pieces.push_back(piece);
        line.remove_prefix(resume);
    }
    pieces.emplace_back(line);
}

// The paragraphs as texts of at most 255 bytes: each paragraph a line of its own, a longer one cut
// between words. Where the drawing has a line-break character, lines that fit share a text.
std::vector<std::string> PackLines(const std::vector<std::string>& paragraphs, char lineBreak) {
    std::vector<std::string> lines, texts;
    for (const std::string& p : paragraphs)
        CutBetweenWords(p, lines);
    for (const std::string& line : lines) {
        if (lineBreak != 0 && !texts.empty() && texts.back().size() + 1 + line.size() <= kTextLimit)
            texts.back() += lineBreak + line;
        else
            texts.push_back(line);
    }
    return texts;
}

bool Same(Float64 x1, Float64 y1, Float64 x2, Float64 y2) {
    return x1 == x2 && y1 == y2;
}

struct SavedTextSettings {
    Float64 height, angle, slant, lineSpacing;
    SInt16 justification;
};

TextRecord* MakeText(DXFReaderContext& ctx, const std::string& text, Float64 x, Float64 y) {
    Str255 p;
    CopyUtf8(text, p, 255);
    return AddTextElement(ctx.doc, x, y, p, x, y, 0, false);
}

// The descenders of the fonts DXF texts are drawn in, as a part of their height: their bottom (73 =
// 1) and the middle of 72 = 4 (of capitals and descenders together) stand this far from the baseline
// the drawing aligns by.
constexpr Float64 kDescenderPerHeight = 1.0 / 3.0;

// Alignment 0..8 (rows top, middle, bottom) and anchor of a TEXT, ATTRIB or ATTDEF, whose vertical
// alignment is in vCode (73 of a TEXT; 74 of an attribute, whose 73 is its field length). The
// drawing's bottom row is the baseline: a text aligned by its descenders' bottom or by the middle of
// 72 = 4 has its anchor moved onto the baseline, so that it stays where the file draws it.
SInt16 TextAlignment(const DXFReaderContext& ctx, SInt16 vCode, Float64 height, Float64* x, Float64* y) {
    SInt32 h = DxfInt(ctx, 72), v = DxfInt(ctx, vCode);
    *x = X(ctx, 10), *y = X(ctx, 20);
    // The alignment point (code 11) places the text whenever an alignment is given.
    if (!((h > 0 || v >= 1) && DxfSeen(ctx, 11) && DxfSeen(ctx, 21))) return 6;
    Float64 up = 0;
    if (h >= 0 && h <= 2 && v == 1)
        up = kDescenderPerHeight * height;
    else if (h == 4)
        up = -(1 - kDescenderPerHeight) * height / 2;
    SInt16 a = h == 0 ? 6 : h == 1 ? 7 : h == 2 ? 8 : (h >= 3 && h <= 5) ? 7 : 6;
    if (h >= 0 && h <= 2) {
        if (v == 2)
            a = SInt16(a - 3);
        else if (v == 3)
            a = SInt16(a - 6);
        else if (v != 0 && v != 1)
            a = 6;
    }
    if (h == 3 || h == 5)
        *x = (X(ctx, 10) + X(ctx, 11)) / 2, *y = (X(ctx, 20) + X(ctx, 21)) / 2;
    else
        *x = X(ctx, 11), *y = X(ctx, 21);
    if (up != 0) {
        Float64 angle = X(ctx, 50) * kDegreesToRadians;
        *x -= up * std::sin(angle), *y += up * std::cos(angle);
    }
    return a;
}

// An attribute on layer 0 shows on its insert's layer, as the block's own elements of layer 0 do; a
// colour of its own stays; one by block takes its insert's.
void TakeInsertLayer(DXFReaderContext& ctx) {
    DocSettings* s = ctx.doc->settings;
    if (DxfSeen(ctx, 62) && DxfInt(ctx, 62) == 0 && !DxfSeen(ctx, 420))
        s->currentColor = ctx.attributeLook.colour, s->currentPen = ctx.attributeLook.pen;
    if (PStrBytes(ctx.strings[7]) != "0") return;
    RGBColor colour = s->currentColor;
    SInt16 pen = s->currentPen;
    bool ownColour =
        DxfSeen(ctx, 420) || (DxfSeen(ctx, 62) && DxfInt(ctx, 62) >= 0 && DxfInt(ctx, 62) <= 255);
    Str255 layer;
    CopyUtf8(ctx.attributeLayer, layer, 255);
    ApplyDXFLayer(ctx, layer);
    if (ownColour) s->currentColor = colour, s->currentPen = pen;
}

// The texts of the ATTRIBs after an INSERT, up to its SEQEND; an object of another kind ends them (a
// file that lost its SEQEND) and is handed back to the section loop. The attributes of an insert that
// is not placed are passed over with it.
SInt32 ReadDXFAttributes(DXFReaderContext& ctx, bool placed) {
    SInt32 made = 0;
    Str255 name;
    while (!ctx.atEOF && ReadDxfLine(ctx, name)) {
        if (UpperEquals(name, "SEQEND")) {
            SkipDxfObject(ctx);
            break;
        }
        if (!UpperEquals(name, "ATTRIB")) {
            std::memcpy(ctx.pendingName, name, size_t(name[0]) + 1);
            ctx.hasPending = true;
            break;
        }
        if (!placed) {
            SkipDxfObject(ctx);
            continue;
        }
        TextRecord* last = nullptr;
        LastText(ctx.doc, &last);
        ReadDXFText(ctx, name);
        for (TextRecord* t = last ? last->next : nullptr; t; t = t->next)
            ++made;
    }
    return made;
}

} // namespace

TextRecord* ReadDXFText(DXFReaderContext& ctx, ConstStr255Param kind) {
    bool mtext = UpperEquals(kind, "MTEXT");
    ctx.keepChunks = mtext;
    bool whole = ReadDXFObject(ctx);
    ctx.keepChunks = false;
    if (!whole || ctx.nonFinite || DxfPaperSpaceEntity(ctx)) return nullptr;
    DocWindowRecord* doc = ctx.doc;
    DocSettings* s = doc->settings;

    // An attribute's value (code 1) is shown unless it is invisible; in a block, only a constant one
    // shows its value in every instance: the others are given by each instance's ATTRIBs.
    bool attribute = !UpperEquals(kind, "TEXT") && !mtext;
    SInt32 flags = attribute ? DxfInt(ctx, 70) : 0;
    if (flags & 1) {
        if (UpperEquals(kind, "ATTRIB")) ++ctx.invisibleAttributes;
        return nullptr;
    }
    if (UpperEquals(kind, "ATTDEF") && !ctx.readingEntities && !(flags & 2)) return nullptr;
    std::string raw = DxfText1(ctx);
    if (UpperEquals(kind, "ATTRIB") && !ctx.attributeLayer.empty()) TakeInsertLayer(ctx);

    Float64 x = 0, y = 0, angle = X(ctx, 50), spanX = 0, spanY = 0;
    SInt16 alignment = 6;
    std::vector<std::string> texts;
    if (mtext) {
        // The code-3 chunks come before the last piece in code 1; code 41 is the box's width, the
        // angle is in radians unless the direction (code 11) gives it.
        raw = ctx.chunks + raw;
        angle = DxfSeen(ctx, 11) ? DirectionDegrees(0, 0, X(ctx, 11), X(ctx, 21)) : angle / kDegreesToRadians;
        SInt32 attach = DxfInt(ctx, 71);
        alignment = attach >= 1 && attach <= 9 ? SInt16(attach - 1) : 0;
        x = X(ctx, 10), y = X(ctx, 20);
        texts = PackLines(MTextParagraphs(ctx, raw), char(s->lineBreakChar));
    } else {
        std::string text = DecodeText(ctx, raw);
        TrimTrailingBlanks(text);
        if (!text.empty()) texts.push_back(text);
        alignment =
            TextAlignment(ctx, attribute ? 74 : 73, X(ctx, 40) > 0 ? X(ctx, 40) : s->textHeight, &x, &y);
        SInt32 h = DxfInt(ctx, 72);
        if ((h == 3 || h == 5) && DxfSeen(ctx, 11) && DxfSeen(ctx, 21) &&
            !Same(X(ctx, 10), X(ctx, 20), X(ctx, 11), X(ctx, 21))) {
            // Aligned or fit: the text runs from the first point to the second along their line.
            spanX = X(ctx, 11) - X(ctx, 10), spanY = X(ctx, 21) - X(ctx, 20);
            x = X(ctx, 10), y = X(ctx, 20), alignment = 6;
            angle = DirectionDegrees(0, 0, spanX, spanY);
        }
        // Its points and direction lie in its plane (an MTEXT's are the drawing's own).
        const DxfPlane plane = DxfObjectPlane(ctx);
        plane.Map(&x, &y, X(ctx, 30));
        plane.Map(&spanX, &spanY);
        angle = plane.Angle(angle);
        if (plane.Mirrored()) {
            // Seen from below it reads backwards; the drawing's text, which cannot, covers the same
            // place read the other way: from the far end, or anchored by its other end.
            if (spanX != 0 || spanY != 0) {
                x += spanX, y += spanY, spanX = -spanX, spanY = -spanY;
                angle = DirectionDegrees(0, 0, spanX, spanY);
            } else {
                angle += 180;
                if (alignment % 3 != 1) alignment = SInt16(alignment - alignment % 3 + 2 - alignment % 3);
            }
        }
    }
    while (!texts.empty() && texts.back().empty())
        texts.pop_back();
    if (texts.empty()) return nullptr;

    SavedTextSettings saved{s->textHeight, TextAngleSetting(s), TextSlantSetting(s),
                            TextLineSpacingSetting(s), s->textJustification};
    if (X(ctx, 40) > 0) s->textHeight = X(ctx, 40);
    TextAngleSetting(s) = NormalizeAngle(angle);
    TextSlantSetting(s) = mtext ? 0.0 : X(ctx, 51);
    s->textJustification = alignment;
    if (mtext) {
        // An MTEXT's baselines stand 5/3 of its height apart, times its spacing factor.
        Float64 factor = DxfSeen(ctx, 44) ? std::clamp(X(ctx, 44), 0.25, 4.0) : 1.0;
        TextLineSpacingSetting(s) = std::max(0.0, s->textHeight * (5.0 / 3.0 * factor - 1.0));
    }
    TextRecord* first = nullptr;
    // The pieces of a long text stand one below the other as the lines of one block, placed by the
    // block's attachment: its top, middle or bottom at the insertion point.
    Float64 a = TextAngleSetting(s) * kDegreesToRadians;
    Float64 upX = -std::sin(a), upY = std::cos(a);
    Float64 height = s->textHeight, gap = TextLineSpacingSetting(s), pitch = height + gap;
    auto linesOf = [&](const std::string& t) {
        return 1 +
               (s->lineBreakChar != 0 ? size_t(std::count(t.begin(), t.end(), char(s->lineBreakChar))) : 0);
    };
    auto rowDepth = [&](size_t lines) {
        Float64 h = Float64(lines) * height + Float64(lines - 1) * gap;
        SInt16 row = alignment / 3;
        return row == 0 ? 0.0 : row == 1 ? h / 2 : h;
    };
    size_t allLines = 0, linesBefore = 0;
    for (const std::string& t : texts)
        allLines += linesOf(t);
    Float64 top = rowDepth(allLines);
    for (const std::string& t : texts) {
        size_t lines = linesOf(t);
        Float64 up = top - Float64(linesBefore) * pitch - rowDepth(lines);
        linesBefore += lines;
        if (t.empty()) continue; // an empty line keeps its place
        TextRecord* made = MakeText(ctx, t, x + upX * up, y + upY * up);
        if (!made) break;
        if (!first) first = made;
        Float64 width = std::hypot(made->corners[2] - made->corners[0], made->corners[3] - made->corners[1]);
        if ((spanX != 0 || spanY != 0) && width > 0) {
            // Filling the span: the drawing's texts have no width factor of their own, so a fit text
            // takes the height that gives its width, as an aligned one does.
            made->textHeight *= std::hypot(spanX, spanY) / width;
            LayoutTextElement(made, doc, made->text);
        }
    }
    s->textHeight = saved.height;
    TextAngleSetting(s) = saved.angle;
    TextSlantSetting(s) = saved.slant;
    TextLineSpacingSetting(s) = saved.lineSpacing;
    s->textJustification = saved.justification;
    return first;
}

// An INSERT and the ATTRIBs that follow it (code 66): each attribute's value becomes a text where the
// file places it, and the instances and texts share a key of their own, so that the transform tools
// take them as one group and a DXF export writes the texts as the instance's attributes again. The
// drawing's symbol records have no room for values of their own.
void ReadDXFInsert(DXFReaderContext& ctx) {
    bool whole = ReadDXFObject(ctx);
    bool attributes = whole && DxfInt(ctx, 66) != 0;
    bool placed = whole && !ctx.nonFinite && !DxfPaperSpaceEntity(ctx);
    if (!placed) {
        if (attributes) ReadDXFAttributes(ctx, false);
        return;
    }
    Float64 x = 0, y = 0, angle = 0, sx = 1, sy = 1;
    DxfInsertPlacement(ctx, &x, &y, &angle, &sx, &sy);
    DocSettings* s = ctx.doc->settings;
    SInt16 key = attributes && ctx.nextKey <= kHighestKey ? ctx.nextKey : 0;
    SeekLastInstance(ctx.doc);
    SymbolInstanceRecord* before = ctx.doc->drawing->cursors.instanceCursor;
    TextRecord* textsBefore = nullptr;
    LastText(ctx.doc, &textsBefore);
    s->currentGroup = key;
    if (attributes) ctx.attributeLayer = PStrBytes(ctx.strings[7]), ctx.attributeLook = DxfCurrentLook(ctx);
    ctx.insertBudget = kInsertBudget;
    InsertDXFBlock(ctx, PStrBytes(ctx.strings[1]), x, y, angle, sx, sy, 0, DxfCurrentLook(ctx));
    bool instances = before->next != nullptr;
    SInt32 texts = attributes ? ReadDXFAttributes(ctx, true) : 0;
    ctx.attributeLayer.clear();
    s->currentGroup = 0;
    if (key == 0) {
        if (attributes && texts > 0 && instances && !ctx.keysUsedUp) {
            ctx.keysUsedUp = true;
            LogDxf(ctx,
                   "DXF-in: every key is taken; the attributes of later inserts are not grouped with them");
        }
        return;
    }
    // A key groups the instance with its values: alone, either keeps none.
    if (instances && texts > 0) {
        ++ctx.nextKey;
        return;
    }
    for (SymbolInstanceRecord* i = before->next; i; i = i->next)
        i->group = 0;
    for (TextRecord* t = textsBefore ? textsBefore->next : nullptr; t; t = t->next)
        t->group = 0;
}

void DxfInsertPlacement(const DXFReaderContext& ctx, Float64* x, Float64* y, Float64* angle, Float64* xScale,
                        Float64* yScale) {
    *xScale = X(ctx, 41) == 0 ? 1.0 : X(ctx, 41);
    *yScale = X(ctx, 42) == 0 ? *xScale : X(ctx, 42);
    *x = X(ctx, 10), *y = X(ctx, 20);
    // Its point and direction lie in its plane; seen from below the block is mirrored across its own
    // x axis.
    const DxfPlane plane = DxfObjectPlane(ctx);
    plane.Map(x, y, X(ctx, 30));
    *angle = plane.Angle(X(ctx, 50));
    if (plane.Mirrored()) *yScale = -*yScale;
}

DxfLook DxfCurrentLook(const DXFReaderContext& ctx) {
    const DocSettings* s = ctx.doc->settings;
    return DxfLook{s->currentPen, s->currentColor, s->currentLineType};
}

namespace {

// The elements of one list that stand at the positions of the marked ones in the other, which has the
// same order (a copy of it).
template <class T>
void LookAt(T* from, T* to, const std::vector<DxfByBlockElement>& marked, ElementKind kind,
            const DxfLook& look) {
    std::unordered_map<const void*, UInt8> what;
    for (const DxfByBlockElement& e : marked)
        if (e.kind == kind) what[e.element] = e.what;
    if (what.empty()) return;
    for (; from && to; from = from->next, to = to->next) {
        const auto found = what.find(from);
        if (found == what.end()) continue;
        if (found->second & kDxfByBlockColour) to->pen = look.pen, to->penBlock.color = look.colour;
        if constexpr (requires { to->lineType; })
            if (found->second & kDxfByBlockLineType) to->lineType = look.lineType;
    }
}

void TakeLook(const DxfBlock& block, SymbolDefRecord* def, const DxfLook& look) {
    const SymbolDefRecord* own = block.definition;
    LookAt(own->lineHead->next, def->lineHead->next, block.byBlock, kLineElement, look);
    LookAt(own->arcHead->next, def->arcHead->next, block.byBlock, kArcElement, look);
    LookAt(own->textHead->next, def->textHead->next, block.byBlock, kTextElement, look);
    LookAt(own->dimensionHead->next, def->dimensionHead->next, block.byBlock, kDimensionElement, look);
    LookAt(own->polylineHead->next, def->polylineHead->next, block.byBlock, kPolylineElement, look);
    LookAt(own->areaHead->next, def->areaHead->next, block.byBlock, kAreaElement, look);
}

// A copy of the list, in its order, after the head given; false when memory runs out.
template <class T> bool CopyList(const T* from, T* head) {
    T* tail = head;
    for (; from; from = from->next) {
        T* copy = CloneRecord(from);
        if (copy == nullptr) return false;
        copy->next = nullptr;
        tail = tail->next = copy;
    }
    return true;
}

// The definition an insert of the block draws with its look. A block's elements drawn by their
// insert's colour or line type take the look of its first insert; an insert of another look gets a
// copy of the definition of its own, named as the block is with a number. The drawing's symbols keep
// the colours of their elements, so this is how each insert shows as the file draws it.
SymbolDefRecord* DefinitionForLook(DXFReaderContext& ctx, DxfBlock& block, const DxfLook& look) {
    SymbolDefRecord* own = block.definition;
    if (block.byBlock.empty() || own == nullptr) return own;
    for (const auto& [taken, def] : block.looks)
        if (taken.Same(look)) return def;
    if (block.looks.empty()) {
        TakeLook(block, own, look);
        block.looks.push_back({look, own});
        return own;
    }
    SymbolDefRecord* copy = nullptr;
    if (!NewSymbolDefElement(&copy)) return own;
    copy->minX = own->minX, copy->minY = own->minY, copy->maxX = own->maxX, copy->maxY = own->maxY;
    copy->scale = own->scale;
    if (!CopyList(own->lineHead->next, copy->lineHead) || !CopyList(own->arcHead->next, copy->arcHead) ||
        !CopyList(own->textHead->next, copy->textHead) ||
        !CopyList(own->dimensionHead->next, copy->dimensionHead) ||
        !CopyList(own->polylineHead->next, copy->polylineHead) ||
        !CopyList(own->areaHead->next, copy->areaHead)) {
        DisposeSymbolDefinition(nullptr, copy);
        return own;
    }
    // Named as the block with a number after it, as layers kept apart are: "TITLE 2".
    const std::string stem = PStrBytes(own->name);
    for (int n = 2;; ++n) {
        const std::string number = " " + std::to_string(n);
        const std::string name = stem.substr(0, 19 - std::min<size_t>(19, number.size())) + number;
        Str255 candidate;
        CopyUtf8(name, candidate, 19);
        if (FindSymbolDefinition(ctx.doc, candidate) != nullptr) continue;
        std::memcpy(copy->name, candidate, size_t(candidate[0]) + 1);
        break;
    }
    TakeLook(block, copy, look);
    SymbolDefRecord* last = ctx.doc->symbolDefHead;
    while (last->next)
        last = last->next;
    last->next = copy;
    ctx.madeLooks = true;
    block.looks.push_back({look, copy});
    return copy;
}

} // namespace

void InsertDXFBlock(DXFReaderContext& ctx, const std::string& name, Float64 x, Float64 y, Float64 angle,
                    Float64 xScale, Float64 yScale, SInt32 depth, const DxfLook& look) {
    if (depth > kInsertDepthLimit || ctx.insertBudget < 0) return;
    auto found = ctx.blockIndex.find(name);
    if (found == ctx.blockIndex.end()) return;
    DxfBlock& block = ctx.blocks[found->second];
    SymbolDefRecord* def = block.definition;
    if (def && (def->lineHead->next || def->arcHead->next || def->textHead->next ||
                def->dimensionHead->next || def->polylineHead->next || def->areaHead->next)) {
        if (ctx.insertBudget == 0) {
            LogDxf(ctx, "DXF-in: INSERT of " + name + " stopped after " + std::to_string(kInsertBudget) +
                            " symbols");
            ctx.insertBudget = -1;
            return;
        }
        if (CreateSymbolInstance(ctx.doc, x, y, angle, xScale, yScale, DefinitionForLook(ctx, block, look)))
            --ctx.insertBudget;
    }
    Float64 a = angle * kDegreesToRadians, c = std::cos(a), s = std::sin(a);
    for (const DxfNestedInsert& n : block.inserts) {
        if (ctx.insertBudget < 0) break;
        Float64 ox = n.x * xScale, oy = n.y * yScale;
        // Inside a mirrored block a turn runs the other way.
        const Float64 turn = xScale * yScale < 0 ? -n.angle : n.angle;
        // A nested insert by block takes the look of the insert that places it.
        DxfLook nested = n.look;
        if (n.byBlock & kDxfByBlockColour) nested.pen = look.pen, nested.colour = look.colour;
        if (n.byBlock & kDxfByBlockLineType) nested.lineType = look.lineType;
        InsertDXFBlock(ctx, n.name, x + ox * c - oy * s, y + ox * s + oy * c, turn + angle, n.xScale * xScale,
                       n.yScale * yScale, depth + 1, nested);
    }
}

namespace {

// The text of a dimension moved so that its middle, as drawn, stands on the point the file gives
// for it. The text point of the kinds that turn their text is not a plain offset of the middle: a
// few steps close in.
void PlaceTextMiddle(DocWindowRecord* doc, DimensionRecord* d, Float64 x, Float64 y) {
    for (int step = 0; step < 8; ++step) {
        DimGeometry g;
        if (!DimensionGeometry(d, doc->settings, &g)) return;
        Float64 mx = (d->textX + d->frame[0] + d->frame[2] + d->frame[4]) / 4 + g.textX - d->textX;
        Float64 my = (d->textY + d->frame[1] + d->frame[3] + d->frame[5]) / 4 + g.textY - d->textY;
        Float64 dx = x - mx, dy = y - my;
        if (!(std::hypot(dx, dy) > 1e-9)) return;
        if (d->kind == kDimPointLine) {
            // Placed by its foot whatever point it is given: its text is moved as a stretch moves it.
            d->textX += dx, d->textY += dy;
            for (int i = 0; i < 3; ++i)
                d->frame[2 * i] += dx, d->frame[2 * i + 1] += dy;
            return;
        }
        Float64 tx = 0, ty = 0;
        DimensionTextPoint(doc->settings, d, &tx, &ty);
        PlaceDimensionText(doc, d, tx + dx, ty + dy);
    }
}

// The text a dimension's block draws: its texts in order, a blank between them (and for a line
// break); empty when the block is not known (yet) or draws none.
std::string BlockText(const DXFReaderContext& ctx, const std::string& name) {
    auto found = ctx.blockIndex.find(name);
    if (found == ctx.blockIndex.end()) return std::string();
    const SymbolDefRecord* def = ctx.blocks[found->second].definition;
    std::string drawn;
    for (const TextRecord* t = def ? def->textHead->next : nullptr; t; t = t->next) {
        std::string piece = PStrBytes(t->text);
        if (ctx.doc->settings->lineBreakChar != 0)
            std::replace(piece.begin(), piece.end(), char(ctx.doc->settings->lineBreakChar), ' ');
        TrimTrailingBlanks(piece);
        if (piece.empty()) continue;
        if (!drawn.empty()) drawn += ' ';
        drawn += piece;
    }
    return drawn;
}

// The text the file shows for a dimension: its own (code 1) where that stands alone, else what its
// block draws, else its own round the value measured here; where that is not the text the dimension
// was given here, it keeps the file's, as a typed text that rebuilds leave alone.
void KeepFileDimensionText(DXFReaderContext& ctx, DimensionRecord* d, const std::string& own) {
    DocWindowRecord* doc = ctx.doc;
    size_t measured = own.find("<>");
    std::string shown = own;
    if (own.empty() || measured != std::string::npos) shown = BlockText(ctx, PStrBytes(ctx.strings[1]));
    if (shown.empty() && measured != std::string::npos) {
        Str255 number;
        FormatDimensionNumber(doc, MeasureDimension(doc, d), d->kind, d->flags, d->decimals, number);
        shown = own.substr(0, measured) + PStrBytes(number) + own.substr(measured + 2);
    }
    Str255 kept;
    CopyUtf8(shown, kept, 255);
    if (kept[0] == 0 || std::memcmp(kept, d->text, size_t(kept[0]) + 1) == 0) return;
    Float64 tx = 0, ty = 0;
    DimensionTextPoint(doc->settings, d, &tx, &ty);
    std::memcpy(d->text, kept, size_t(kept[0]) + 1);
    d->flags |= kDimTextOverride;
    PlaceDimensionText(doc, d, tx, ty);
}

LineRecord LineOf(Float64 x1, Float64 y1, Float64 x2, Float64 y2) {
    LineRecord l{};
    l.x1 = x1, l.y1 = y1, l.x2 = x2, l.y2 = y2;
    return l;
}

ArcRecord CircleOf(Float64 cx, Float64 cy, Float64 r, Float64 start, Float64 end) {
    ArcRecord a{};
    a.cx = cx, a.cy = cy, a.radius = r, a.startAngle = start, a.endAngle = end;
    return a;
}

} // namespace

// A DIMENSION that is no dimension of the drawing keeps what its block draws (lines, arrows, text),
// and is counted: placed at once in the entities, left to the block reader inside a block.
void KeepDimensionBlock(DXFReaderContext& ctx) {
    std::string name = PStrBytes(ctx.strings[1]);
    auto found = ctx.blockIndex.find(name);
    bool drawn = false;
    if (found != ctx.blockIndex.end()) {
        const DxfBlock& block = ctx.blocks[found->second];
        const SymbolDefRecord* def = block.definition;
        drawn = !block.inserts.empty() ||
                (def && (def->lineHead->next || def->arcHead->next || def->textHead->next ||
                         def->dimensionHead->next || def->polylineHead->next || def->areaHead->next));
    }
    // Inside a block, the dimension's block may still follow.
    if (name.empty() || (ctx.readingEntities && !drawn)) {
        ++ctx.dimensionsLost;
        return;
    }
    ++ctx.dimensionsAsBlocks;
    if (!ctx.readingEntities) {
        ctx.unbuiltDimension = name;
        return;
    }
    ctx.insertBudget = kInsertBudget;
    InsertDXFBlock(ctx, name, 0, 0, 0, 1, 1, 0, DxfCurrentLook(ctx));
}

namespace {

// The sizes a DIMENSION is drawn with: its overrides, else its style's, else the header's; the text
// height and arrow length at its dimension scale. The settings take them while the dimension is made,
// and give them back after.
class DimensionSizes {
  public:
    explicit DimensionSizes(DXFReaderContext& ctx) : s_(ctx.doc->settings) {
        savedText_ = s_->textSizes[6], savedArrow_ = s_->dimTerminatorSize;
        std::string name = PStrBytes(ctx.strings[2]);
        for (char& c : name)
            c = char(std::toupper(UInt8(c)));
        const auto found = ctx.dimStyles.find(name);
        DxfDimStyle style = found != ctx.dimStyles.end() ? found->second : DxfDimStyle{};
        for (const auto& [code, value] : ctx.dimOverrides) {
            const Float64 size = std::isfinite(value) && value > 0 ? value : 0;
            if (code == 140 && size > 0) style.textHeight = size;
            if (code == 41 && size > 0) style.arrow = size;
            if (code == 40 && size > 0) style.scale = size;
        }
        if (style.textHeight == 0 && style.arrow == 0 && style.scale == 0) return;
        const Float64 scale = style.scale > 0 ? style.scale : ctx.dimScale;
        const Float64 text = style.textHeight > 0    ? style.textHeight
                             : ctx.headerDimText > 0 ? ctx.headerDimText
                                                     : DimTextHeight(s_) / ctx.dimScale;
        SetDimTextHeight(s_, text * scale);
        if (style.arrow > 0) {
            s_->dimTerminatorSize = style.arrow * scale;
            ++ctx.dimArrows[s_->dimTerminatorSize];
        }
    }
    ~DimensionSizes() { s_->textSizes[6] = savedText_, s_->dimTerminatorSize = savedArrow_; }

  private:
    DocSettings* s_;
    Float64 savedText_ = 0, savedArrow_ = 0;
};

} // namespace

DimensionRecord* ReadDXFDimension(DXFReaderContext& ctx) {
    ctx.unbuiltDimension.clear();
    DxfObjectOptions options;
    options.dimOverrides = true;
    bool whole = ReadDXFObject(ctx, options);
    if (!whole || ctx.nonFinite || DxfPaperSpaceEntity(ctx)) return nullptr;
    if (GeneralPrefs.importDimensions == 0) {
        ctx.insertBudget = kInsertBudget;
        InsertDXFBlock(ctx, PStrBytes(ctx.strings[1]), 0, 0, 0, 1, 1, 0, DxfCurrentLook(ctx));
        return nullptr;
    }
    DocWindowRecord* doc = ctx.doc;
    DocSettings* s = doc->settings;
    const DimensionSizes sizes(ctx);
    SInt32 type = DxfInt(ctx, 70) & 31;
    Float64 x10 = X(ctx, 10), y10 = X(ctx, 20), x11 = X(ctx, 11), y11 = X(ctx, 21);
    Float64 x13 = X(ctx, 13), y13 = X(ctx, 23), x14 = X(ctx, 14), y14 = X(ctx, 24);
    Float64 x15 = X(ctx, 15), y15 = X(ctx, 25), angle = NormalizeAngle(X(ctx, 50));
    // A text point at 0,0 is none: writers that leave the text where the dimension puts it write it
    // so. The text then stands where the drawing's own dimension puts it.
    const bool textGiven = DxfSeen(ctx, 11) && DxfSeen(ctx, 21) && !(x11 == 0 && y11 == 0);
    if (!textGiven) x11 = (x13 + x14) / 2, y11 = (y13 + y14) / 2;

    Str11 savedPrefix, savedSuffix;
    std::memcpy(savedPrefix, s->dimPrefix, sizeof savedPrefix);
    std::memcpy(savedSuffix, s->dimSuffix, sizeof savedSuffix);
    s->dimPrefix[0] = s->dimSuffix[0] = 0;
    std::string text = DecodeText(ctx, PStrBytes(ctx.strings[0]));
    size_t measured = text.find("<>");
    if (measured != std::string::npos) {
        // "<>" stands for the measured value: what is around it becomes prefix and suffix.
        Str255 p;
        CopyUtf8(text.substr(0, measured), p, kAffixLength);
        std::memcpy(s->dimPrefix, p, size_t(p[0]) + 1);
        CopyUtf8(text.substr(measured + 2), p, kAffixLength);
        std::memcpy(s->dimSuffix, p, size_t(p[0]) + 1);
    }
    // Each dimension is measured here; where the file shows another text, it keeps that one.
    const Str255 given = {0};

    DimensionRecord* made = nullptr;
    Float64 arcX = x11, arcY = y11; // where an angle's arc runs
    auto horizontal = [&] {
        return CreateHorizontalDimension(doc, x13, y13, x14, y14, x11, y10, given, nullptr, nullptr);
    };
    auto vertical = [&] {
        return CreateVerticalDimension(doc, x13, y13, x14, y14, x10, y11, given, nullptr, nullptr);
    };
    // Without a text point, the dimension line of an aligned or turned dimension is the one through
    // its definition point (10), its text in the middle between the measured points.
    auto onDimensionLine = [&](Float64 ux, Float64 uy, Float64* x, Float64* y) {
        const Float64 n = std::hypot(ux, uy);
        if (textGiven || !(n > 0)) return;
        ux /= n, uy /= n;
        const Float64 along = (*x - x10) * ux + (*y - y10) * uy;
        *x = x10 + along * ux, *y = y10 + along * uy;
    };
    // Each creator is called only where it makes a dimension: what it would refuse (a length of 0,
    // a position on the centre) it would tell in a tool's alert, which an import never shows.
    auto betweenLines = [&](const LineRecord& a, const LineRecord& b) -> DimensionRecord* {
        double ix = 0, iy = 0;
        if (Same(a.x1, a.y1, a.x2, a.y2) || Same(b.x1, b.y1, b.x2, b.y2)) return nullptr;
        if (!IntersectLines(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2, ix, iy)) return nullptr;
        if (!std::isfinite(ix) || !std::isfinite(iy)) return nullptr;
        Float64 between = NormalizeAngle(DirectionDegrees(a.x1, a.y1, a.x2, a.y2) -
                                         DirectionDegrees(b.x1, b.y1, b.x2, b.y2));
        if (between == 0 || between == 180) return nullptr;
        return CreateLineAngleDimension(doc, &a, &b, nullptr, arcX, arcY, given, nullptr, nullptr);
    };
    switch (type) {
    case 0:
        if (angle == 0 || angle == 180) {
            if (x13 != x14)
                made = horizontal();
            else if (y13 != y14)
                made = vertical();
        } else if (angle == 90 || angle == 270) {
            if (y13 != y14)
                made = vertical();
            else if (x13 != x14)
                made = horizontal();
        } else if (!Same(x13, y13, x14, y14)) {
            // Measured along the angle: points across it measure nothing (but rounding).
            Float64 a = angle * kDegreesToRadians, ux = std::cos(a), uy = std::sin(a), n = std::hypot(ux, uy);
            Float64 along = std::fabs((x14 - x13) * (ux / n) + (y14 - y13) * (uy / n));
            if (along > 1e-9 * PointDistance(x13, y13, x14, y14)) {
                onDimensionLine(ux, uy, &x11, &y11);
                made = CreateAlignedDimension(doc, x13, y13, x14, y14, ux, uy, x11, y11, given, nullptr,
                                              nullptr);
            }
        }
        break;
    case 1:
        OrderSegmentEnds(&x13, &y13, &x14, &y14);
        if (!Same(x13, y13, x14, y14)) {
            onDimensionLine(x14 - x13, y14 - y13, &x11, &y11);
            made = CreateAlignedDimension(doc, x13, y13, x14, y14, x14 - x13, y14 - y13, x11, y11, given,
                                          nullptr, nullptr);
        }
        break;
    case 2:
        // The arc runs through the point the file gives it (16), whatever the text point says.
        if (DxfSeen(ctx, 16) && DxfSeen(ctx, 26)) arcX = X(ctx, 16), arcY = X(ctx, 26);
        if (Same(x14, y14, x15, y15))
            made = betweenLines(LineOf(x14, y14, x10, y10), LineOf(x13, y13, x14, y14));
        else
            made = betweenLines(LineOf(x13, y13, x14, y14), LineOf(x10, y10, x15, y15));
        break;
    case 3: {
        // The line runs through the two points the file gives: the text's middle, which stands off
        // the line, would turn it. Its foot on the line says which side the text is on.
        Float64 cx = (x10 + x15) / 2, cy = (y10 + y15) / 2, r = PointDistance(cx, cy, x10, y10);
        ArcRecord circle = CircleOf(cx, cy, r, 0, 360);
        if (r > 0 && std::isfinite(r) && (!textGiven || !Same(x11, y11, cx, cy))) {
            Float64 ux = (x15 - x10) / (2 * r), uy = (y15 - y10) / (2 * r);
            Float64 along = textGiven ? (x11 - cx) * ux + (y11 - cy) * uy : r;
            if (Same(cx + along * ux, cy + along * uy, cx, cy)) along = r;
            made = CreateDiameterDimension(doc, &circle, cx + along * ux, cy + along * uy, given, nullptr,
                                           nullptr);
        }
        break;
    }
    case 4: {
        Float64 r = PointDistance(x10, y10, x15, y15), dir = DirectionDegrees(x10, y10, x15, y15);
        ArcRecord circle = CircleOf(x10, y10, r, NormalizeAngle(dir - 5), NormalizeAngle(dir + 5));
        Float64 px = (x10 + x15) / 2, py = (y10 + y15) / 2;
        if (r > 0 && std::isfinite(r) && !Same(px, py, x10, y10))
            made = CreateRadiusDimension(doc, &circle, px, py, given, nullptr, nullptr);
        break;
    }
    case 5:
        // The arc of three points runs through the definition point.
        arcX = x10, arcY = y10;
        made = betweenLines(LineOf(x15, y15, x14, y14), LineOf(x15, y15, x13, y13));
        break;
    case 6: {
        // The leader runs from the feature (13) to where the text stands (14): straight up or down for
        // a distance across x, sideways for one across y; a leader with a jog says which by its flag.
        bool acrossX = x13 == x14 || (y13 != y14 && (DxfInt(ctx, 70) & 64) != 0);
        LineRecord line = acrossX ? LineOf(x10, y10, x10, y14) : LineOf(x10, y10, x14, y10);
        if (!textGiven) x11 = x14, y11 = y14;
        // An ordinate of 0 (the point on the datum) is no distance the drawing can dimension.
        Float64 lx = line.x2 - line.x1, ly = line.y2 - line.y1, n = std::hypot(lx, ly);
        Float64 distance = n > 0 ? std::fabs((x13 - line.x1) * ly - (y13 - line.y1) * lx) / n : 0;
        if (distance > 0 && std::isfinite(distance))
            made = CreatePointLineDimension(doc, &line, x13, y13, given, nullptr, nullptr);
        break;
    }
    default:
        break;
    }
    std::memcpy(s->dimPrefix, savedPrefix, sizeof savedPrefix);
    std::memcpy(s->dimSuffix, savedSuffix, sizeof savedSuffix);
    if (made == nullptr) KeepDimensionBlock(ctx);
    if (made != nullptr) KeepFileDimensionText(ctx, made, text);
    // Where the file says its text stands: a horizontal or vertical text stays centred on its line,
    // which its height would otherwise move.
    if (made != nullptr && made->kind != kDimHorizontal && made->kind != kDimVertical &&
        (textGiven || made->kind == kDimPointLine))
        PlaceTextMiddle(doc, made, x11, y11);
    return made;
}
