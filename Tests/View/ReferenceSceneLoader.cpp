// The scene files under Fixtures/View, read into a document: the view tests draw them on screen, the
// PDF tests print them, and both compare with the same reference pictures.
#include "ReferenceSceneLoader.h"
#include "View/ElementDrawing.h"
#include "Platform/MemoryManager.h"
#include "View/PolylineDrawing.h"
#include "Platform/PortImages.h"
#include "View/TextDrawing.h"
#include "Model/AreaOutlines.h"
#include "Platform/QuickDraw.h"
#include "Platform/Windows.h"
#include "SymbolSceneSupport.h"
#include "Model/Dimensions.h"
#include "View/DimensionDrawing.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Reads the text as a hexadecimal RRGGBB number and widens each 8-bit channel to 16 bits by
// multiplying by 257, so 0xFF becomes 0xFFFF. For example, "FF8000" gives red 65535, green 32896
// and blue 0. Text that strtoul cannot read yields 0, which is black.
RGBColor Hex(const std::string& s) {
    unsigned long v = std::strtoul(s.c_str(), nullptr, 16);
    return RGBColor{UInt16(((v >> 16) & 0xFF) * 257), UInt16(((v >> 8) & 0xFF) * 257),
                    UInt16((v & 0xFF) * 257)};
}

// Reads "x,y" into two doubles, for example "3.5,-2" gives 3.5 and -2. A field sscanf cannot read
// keeps its old value, which is why LoadPolyline sets its point to 0 first.
void Pair(const std::string& s, Float64* a, Float64* b) {
    std::sscanf(s.c_str(), "%lf,%lf", a, b);
}

// The words of a scene line: a quoted text is one word; key=value options follow the plain values.
std::vector<std::string> Words(const std::string& line) {
    // Only spaces separate words, so a tab stays inside a word. For example, `text "A B" 1 2`
    // splits into text, A B, 1 and 2.
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        // A quoted word is taken without its quotes and keeps its inner spaces; scanning resumes
        // just past the closing quote.
        if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        // A plain word runs to the next space, or to the end of the line when no space follows.
        size_t end = line.find(' ', i);
        if (end == std::string::npos) end = line.size();
        words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

template <typename Element>
void PenOptions(DocWindowRecord* doc, Element* e, const std::string& key, const std::string& value) {
    // Keys this helper does not know are ignored, so callers pass every option here and then test
    // their own keys as well. A width is stored in hundredths, rounded: 0.35 becomes 35.
    if (key == "width") e->penBlock.penWidth100 = SInt16(std::lround(std::stod(value) * 100));
    if (key == "color") e->penBlock.color = Hex(value);
    if (key == "layer") e->layer = SInt16(std::stoi(value));
    // For selected, marked and dimmed, the key's presence alone sets the flag; any value is
    // ignored.
    if (key == "selected") e->selected = 1;
    if (key == "marked") e->marked = 1;
    if (key == "dimmed") e->penBlock.penFlags = SInt16(kPenFlagDimmed);
}

// Pictures a polyline of kind 10 can hold: "shapes" (a framed rectangle, a painted oval and a
// diagonal line in blue on a 40 x 20 frame) and "damaged" (a header and nothing the decoder reads).
Handle TestPicture(const std::string& name) {
    // Builds the picture bytes big-endian: u16 pushes the high byte first, and rect writes top,
    // left, bottom and right as four 16-bit values.
    std::vector<UInt8> b;
    auto u8 = [&](int v) { b.push_back(UInt8(v)); };
    auto u16 = [&](int v) { u8(v >> 8), u8(v); };
    auto rect = [&](int t, int l, int bo, int r) { u16(t), u16(l), u16(bo), u16(r); };
    u16(0), rect(0, 0, 20, 40);
    if (name == "shapes") {
        u8(0x11), u8(0x01);
        u8(0x30), rect(0, 0, 20, 40);
        u8(0x0E), u16(0), u16(409); // blue
        u8(0x51), rect(4, 4, 16, 20);
        u8(0x20), u16(2), u16(22), u16(18), u16(38);
        u8(0xFF);
    } else {
        u8(0x11), u8(0x01), u8(0x12), u8(0xFF);
    }
    // The bytes are copied into a new handle, which is stored in the polyline's picture field.
    Handle h = nullptr;
    PtrToHand(b.data(), &h, Size(b.size()));
    return h;
}

// polyline KIND x,y x,y ... [radius=R] [angles=A,B] [picture=NAME] and the pen options.
void LoadPolyline(DocWindowRecord* doc, const std::vector<std::string>& w) {
    // Installs the polyline drawer before the element exists, so drawing the scene reaches
    // polylines.
    gViewHooks.drawPolyline = DrawPolylineElement;
    PolylineRecord* last = nullptr;
    // The new element is linked after the current last polyline, so polylines keep the order the
    // scene file gives them.
    LastPolyline(doc, &last);
    PolylineRecord* e = NewPolylineElement(doc, &last->next);
    e->kind = SInt16(std::stoi(w[1]));
    e->pen = 1;
    std::vector<Float64> xy;
    for (size_t i = 2; i < w.size(); ++i) {
        size_t eq = w[i].find('=');
        std::string key = w[i].substr(0, eq), value = eq == std::string::npos ? "" : w[i].substr(eq + 1);
        // A word with a comma but no '=' is a point. An option such as angles=10,20 contains '=',
        // so it is handled as an option instead.
        if (eq == std::string::npos && w[i].find(',') != std::string::npos) {
            Float64 x = 0, y = 0;
            Pair(w[i], &x, &y);
            xy.push_back(x), xy.push_back(y);
            continue;
        }
        // radius and angles both write params[0]; when both are given, the later word wins.
        PenOptions(doc, e, key, value);
        if (key == "style") e->lineType = SInt16(std::stoi(value));
        if (key == "radius") e->params[0] = std::stod(value);
        if (key == "angles") Pair(value, &e->params[0], &e->params[1]);
        if (key == "picture") e->picture = TestPicture(value);
    }
    // Points are always pushed as x,y pairs, so the count is exact. For example, 0,0 10,0 10,5
    // gives 3 points and copies 6 doubles.
    e->pointCount = SInt16(xy.size() / 2);
    PtrToHand(xy.data(), &e->points, Size(xy.size() * sizeof(Float64)));
}

// Dimensions made by their creators: dimh and dimv (x1 y1 x2 y2 px py), dima (x1 y1 x2 y2 dx dy px
// py), dimd and dimr (circle cx cy r, px py), dimang (two lines, px py), dimpl (line, x y).
void LoadDimension(DocWindowRecord* doc, const std::string& what, const std::vector<Float64>& n,
                   const std::vector<std::pair<std::string, std::string>>& options) {
    InstallDimensionDrawing();
    DocSettings* s = doc->settings;
    // Each text is a Pascal string: a length byte, capped at 255, followed by the characters.
    Str255 upper = {0}, lower = {0}, text = {0};
    auto set = [](StringPtr dest, const std::string& v) {
        dest[0] = UInt8(std::min<size_t>(v.size(), 255));
        std::memcpy(dest + 1, v.data(), dest[0]);
    };
    // Settings belong to the document, so the flags are cleared for each dimension line and a
    // previous line's flags do not carry over. The height set through SetDimTextHeight is not
    // reset and stays for later dimensions.
    s->dimFlags = 0;
    for (auto& [k, v] : options) {
        if (k == "upper") set(upper, v);
        if (k == "lower") set(lower, v);
        if (k == "text") set(text, v);
        if (k == "flags") s->dimFlags = UInt16(std::stoul(v, nullptr, 0));
        if (k == "height") SetDimTextHeight(s, std::stod(v));
    }
    // The circle and the two lines are locals that only feed the creator call.
    ArcRecord circle{};
    LineRecord a{}, b{};
    DimensionRecord* d = nullptr;
    if (what == "dimh")
        d = CreateHorizontalDimension(doc, n[0], n[1], n[2], n[3], n[4], n[5], text, upper, lower);
    if (what == "dimv")
        d = CreateVerticalDimension(doc, n[0], n[1], n[2], n[3], n[4], n[5], text, upper, lower);
    if (what == "dima")
        d = CreateAlignedDimension(doc, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], text, upper, lower);
    if (what == "dimd" || what == "dimr") {
        circle.cx = n[0], circle.cy = n[1], circle.radius = n[2];
        d = what == "dimd" ? CreateDiameterDimension(doc, &circle, n[3], n[4], text, upper, lower)
                           : CreateRadiusDimension(doc, &circle, n[3], n[4], text, upper, lower);
    }
    if (what == "dimang") {
        a.x1 = n[0], a.y1 = n[1], a.x2 = n[2], a.y2 = n[3];
        b.x1 = n[4], b.y1 = n[5], b.x2 = n[6], b.y2 = n[7];
        d = CreateLineAngleDimension(doc, &a, &b, nullptr, n[8], n[9], text, upper, lower);
    }
    if (what == "dimpl") {
        a.x1 = n[0], a.y1 = n[1], a.x2 = n[2], a.y2 = n[3];
        d = CreatePointLineDimension(doc, &a, n[4], n[5], text, upper, lower);
    }
    // In this void helper a failed ASSERT_NE returns at once. A kind such as "dimx" matches no
    // branch, leaves d null and is reported by its name.
    ASSERT_NE(d, nullptr) << what;
    // Pen options are applied after creation, so they change the element the creator made; upper,
    // lower, text, flags and height fall through PenOptions unused.
    for (auto& [k, v] : options)
        PenOptions(doc, d, k, v);
}

} // namespace

void LoadReferenceScene(DocWindowRecord* doc, const std::string& path,
                        const std::function<void(SInt16, SInt16)>& useViewSize) {
    std::ifstream in(path);
    // A missing file fails the test and returns before any line is read.
    ASSERT_TRUE(in) << path;
    std::string line;
    DocSettings* s = doc->settings;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with # are skipped.
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> w = Words(line);
        std::vector<Float64> n;
        std::vector<std::pair<std::string, std::string>> options;
        for (size_t i = 1; i < w.size(); ++i) {
            size_t eq = w[i].find('=');
            if (eq != std::string::npos)
                options.emplace_back(w[i].substr(0, eq), w[i].substr(eq + 1));
            else if (w[0] == "text" && i == 1)
                continue;
            else if (std::isdigit(UInt8(w[i][0])) || w[i][0] == '-' || w[i][0] == '.')
                n.push_back(std::stod(w[i]));
            else
                options.emplace_back(w[i], "");
        }
        // The pixel size goes through the caller's callback, so each test decides how to apply it.
        if (w[0] == "size") {
            useViewSize(SInt16(n[0]), SInt16(n[1]));
        } else if (w[0] == "view") {
            // Scale and origin are set directly, without going through the zoom functions.
            doc->drawing->view.unitsPerPixel = n[0];
            doc->drawing->view.originX = n[1];
            doc->drawing->view.originY = n[2];
        } else if (w[0] == "settings") {
            for (auto& [k, v] : options) {
                if (k == "grid") s->gridVisible = Boolean(std::stoi(v));
                if (k == "gridX") s->gridX = std::stod(v);
                if (k == "gridY") s->gridY = std::stod(v);
                if (k == "angles") Pair(v, &s->gridAngleX, &s->gridAngleY);
                if (k == "gridColor") s->gridColor = Hex(v);
                if (k == "background") s->backgroundColor = Hex(v);
                if (k == "filledArrows") s->flag248 = Boolean(std::stoi(v));
                // A single value sets every entry in markSizes.
                if (k == "markSize")
                    for (Float64& m : s->markSizes)
                        m = std::stod(v);
                // Only the first character is kept. A text line later splits its string at this
                // character when measuring its width, so settings must come before such a text.
                if (k == "lineBreak") s->lineBreakChar = UInt8(v[0]);
                if (k == "images") s->imagesShown = SInt16(std::stoi(v));
            }
        } else if (w[0] == "line") {
            LineRecord* e = AppendTestLine(doc, n[0], n[1], n[2], n[3]);
            for (auto& [k, v] : options) {
                PenOptions(doc, e, k, v);
                if (k == "style") e->lineType = SInt16(std::stoi(v));
                if (k == "start") e->flags = SetLineStartMarkKind(e->flags, UInt16(std::stoi(v)));
                if (k == "end") e->flags = SetLineEndMarkKind(e->flags, UInt16(std::stoi(v)));
                // The open value is ORed into the flags as given, on top of any start and end
                // marks already set.
                if (k == "open") e->flags |= UInt16(std::stoi(v));
            }
        } else if (w[0] == "arc") {
            ArcRecord* e = AppendTestArc(doc, n[0], n[1], n[2], n[3], n[4]);
            for (auto& [k, v] : options) {
                PenOptions(doc, e, k, v);
                if (k == "style") e->lineType = SInt16(std::stoi(v));
            }
        } else if (w[0] == "image") {
            // x y dpi width height: a pattern of colour steps, transparent in the last column.
            ASSERT_LT(doc->imageCount, kMaxImages);
            // The bound is checked before imageCount is incremented, so the images array never
            // overflows.
            ImageRecord& image = doc->images[doc->imageCount++];
            image.x = n[0], image.y = n[1], image.resolution = n[2];
            image.width = SInt32(n[3]), image.height = SInt32(n[4]);
            // Each pixel takes four bytes, and rows are packed without padding.
            image.bytesPerRow = image.width * 4;
            image.pixels = NewHandleClear(Size(image.bytesPerRow) * image.height);
            UInt8* p = reinterpret_cast<UInt8*>(*image.pixels);
            for (SInt32 row = 0; row < image.height; ++row)
                for (SInt32 col = 0; col < image.width; ++col, p += 4) {
                    p[0] = col == image.width - 1 ? 0 : 255;
                    // The second byte ramps across the columns and the third down the rows. For a
                    // width of 5, column 2 gives 255*2/4 = 127. The max with 1 avoids dividing by
                    // zero for a single column or row.
                    p[1] = UInt8(255 * col / std::max(1, image.width - 1));
                    p[2] = UInt8(255 * row / std::max(1, image.height - 1));
                    // The fourth byte alternates between 200 and 40 in a checkerboard.
                    p[3] = UInt8((row + col) % 2 ? 200 : 40);
                }
        } else if (w[0] == "symbol") {
            // Every element so far becomes the definition w[1] about the base point.
            MakeSymbolOfAll(doc, w[1], n[0], n[1]);
        } else if (w[0] == "instance") {
            // The instance gets all numbers and options; the name is read from w[1].
            PlaceTestInstance(doc, w[1], n, options);
        } else if (w[0] == "contour" || w[0] == "ellipse") {
            // The contours of the next area: its boundary first, then its holes (x, y pairs, or an
            // ellipse's centre and radii).
            if (w[0] == "ellipse") {
                SetEllipseOutline(doc, n[0], n[1], n[2], n[3]);
            } else {
                // Points are read in pairs, and an odd trailing number is ignored. The first point
                // is appended again to close the contour, so 0 0 10 0 10 10 gives four points.
                for (size_t i = 0; i + 1 < n.size(); i += 2)
                    AppendOutlinePoint(doc, n[i], n[i + 1]);
                AppendOutlinePoint(doc, n[0], n[1]);
            }
            // The finished contour waits for the next area line, so contour and ellipse lines must
            // come before their area.
            PushOutlineContour(doc);
        } else if (w[0] == "area") {
            AreaRecord* e = CreateAreaElement(doc, 1, 0, -2, false);
            for (auto& [k, v] : options) {
                PenOptions(doc, e, k, v);
                if (k == "fill") e->fillKind = SInt16(std::stoi(v));
                // The value option sets the hatch spacing.
                if (k == "value") e->hatchSpacing = std::stod(v);
                if (k == "angle") e->hatchAngle = std::stod(v);
                if (k == "stroked") e->outlineStroked = 1;
            }
        } else if (w[0] == "polyline") {
            LoadPolyline(doc, w);
        } else if (w[0] == "text") {
            // A width of 0 is the text's natural width (of its widest line).
            Float64 width = n[3];
            // The loop condition start <= size lets a string ending in a line break still measure
            // its empty last part. For example, with '|' as the break, "AB|C" measures "AB" and
            // "C" and keeps the wider.
            if (width <= 0) {
                size_t start = 0;
                while (start <= w[1].size()) {
                    size_t end = w[1].find(char(s->lineBreakChar), start);
                    // With npos as the length, substr takes the rest of the string.
                    std::string part = w[1].substr(start, end == std::string::npos ? end : end - start);
                    width = std::max(width,
                                     TextStringWidth(3, 0, n[2], reinterpret_cast<const UInt8*>(part.data()),
                                                     SInt32(part.size())));
                    if (end == std::string::npos) break;
                    start = end + 1;
                }
            }
            TextRecord* e = AppendTestText(doc, w[1], n[0], n[1], n[2], width);
            // Options apply in the order written, so wide and boxheight change the box before
            // rotation only when they come before angle.
            for (auto& [k, v] : options) {
                // Scales the x values of the second and third corners about the first corner's x.
                // With wide=2 and a first x of 0, an x of 10 becomes 20.
                if (k == "wide") {
                    for (int i : {2, 4})
                        e->corners[i] = e->corners[0] + (e->corners[i] - e->corners[0]) * std::stod(v);
                }
                // Sets the y of the third and fourth corners to the first corner's y plus the
                // given height.
                if (k == "boxheight") e->corners[5] = e->corners[7] = e->corners[1] + std::stod(v);
                PenOptions(doc, e, k, v);
                if (k == "flags") e->textFlags = UInt16(std::stoul(v, nullptr, 0));
                if (k == "ref") Pair(v, &e->x2, &e->y2);
                if (k == "endsize") e->leaderEndSize = std::stod(v);
                if (k == "margin") e->frameDistance = std::stod(v);
                if (k == "gap") e->lineSpacing = std::stod(v);
                if (k == "angle") {
                    // Turns the laid-out box about its first corner.
                    e->angle = std::stod(v);
                    // Rotates corners 1 to 3 about corner 0 with the standard rotation. At 90
                    // degrees, c is 0 and sn is 1, so an offset of (10, 0) becomes (0, 10).
                    Float64 c = std::cos(e->angle * M_PI / 180), sn = std::sin(e->angle * M_PI / 180);
                    for (int i = 1; i < 4; ++i) {
                        Float64 dx = e->corners[2 * i] - e->corners[0],
                                dy = e->corners[2 * i + 1] - e->corners[1];
                        e->corners[2 * i] = e->corners[0] + dx * c - dy * sn;
                        e->corners[2 * i + 1] = e->corners[1] + dx * sn + dy * c;
                    }
                }
            }
        } else if (w[0].rfind("dim", 0) == 0) {
            LoadDimension(doc, w[0], n, options);
        }
    }
}
