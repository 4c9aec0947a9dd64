// Hole list export and import.
#include "Exchange/HoleList.h"

#include "Exchange/CoordinateLists.h"
#include "Exchange/ImportedDrawing.h"
#include "Exchange/ListImport.h"
#include "Exchange/PointLists.h"
#include "Files/FileNames.h"
#include "Files/OpenSaveDispatch.h"
#include "Files/Preferences.h"
#include "Files/SafeWrite.h"
#include "Interface/DialogHooks.h"
#include "Model/AreaOutlines.h"
#include "Model/ElementLists.h"
#include "Model/ElementRecords.h"
#include "Model/SharedUtilities.h"
#include "Other/Alerts.h"
#include "Other/CursorsAndMouse.h"
#include "Other/NumberFormat.h"
#include "Other/ZEZUdivari.h"
#include "Platform/MacRoman.h"
#include "View/TextElements.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr SInt32 kHoleListTestBytes = 30;
constexpr SInt16 kNameLayer = 2;
constexpr SInt16 kCentredBelow = 7;       // bottom row, centred
constexpr size_t kLineLimit = 255;        // the longest line the reader takes
constexpr SInt16 kMsgNotAllWritten = 190; // The hole list "#" was written, but not all ... : #.
// Beyond this many millimetres from the origin a double no longer holds the list's thousandths: a
// hole list holds no value beyond it, and a line of five such values stays well within kLineLimit.
constexpr Float64 kLargestValue = 1e12;
// What the alert's sentence leaves for the list of what was not written, beside a file name of 40 characters.
constexpr size_t kReportRoom = 147;
// Circles left out are each named in the log, up to this many.
constexpr SInt32 kLoggedLeftOut = 100;

bool Holds(Float64 value) {
    return std::fabs(value) <= kLargestValue;
}

// A hole in millimetres of the part (the drawing's lengths divided by the scale the circle was drawn
// at, k), and where the circle lies in the drawing, which names and flags are matched by.
struct Hole {
    Float64 x, y, radius;
    Float64 drawnX, drawnY, k;
    UInt8 flag = 0;
    bool named = false;
    std::string name; // Mac Roman
    Float64 labelX = 0, labelY = 0;
    // Order among holes of the same key: the list's insertion rule, made a sort.
    SInt32 band = 0, arrival = 0;
};

struct PointKey {
    size_t operator()(const std::pair<Float64, Float64>& p) const {
        return std::hash<Float64>()(p.first + 0.0) * 31 + std::hash<Float64>()(p.second + 0.0);
    }
};
using CentreIndex = std::unordered_multimap<std::pair<Float64, Float64>, size_t, PointKey>;

std::string Real(Float64 value) {
    Str255 text;
    FormatRealComma(value, 3, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The value as the reader takes it back from what the writer writes.
Float64 AsWritten(Float64 value) {
    Str255 text;
    FormatRealComma(value, 3, text);
    Float64 back = 0;
    ListReal(text, &back);
    return back;
}

// Whether the reader takes the value back, as the writer writes it, within what the list holds (and, for
// a radius, above 0). Only near the edges do the thousandths decide, and the text written is asked.
bool WrittenWithin(Float64 value) {
    return std::fabs(value) <= kLargestValue / 2 || Holds(AsWritten(value));
}
bool WrittenAboveZero(Float64 radius) {
    return radius >= 0.001 || AsWritten(radius) > 0;
}

// A value for the log: as the list writes it where it can, else as it is.
std::string Shown(Float64 value) {
    if (std::isfinite(value) && Holds(value)) return Real(value);
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

void Log(DocWindowRecord* doc, const std::string& utf8) {
    AppendLogCString(doc, DXFUtf8ToLogBytes("Hole list: " + utf8).c_str());
}

// What the list leaves out or changes, counted by kind (words for one and for many) in the order
// first met, for the alert; each circle left out is named in the log.
struct Omissions {
    DocWindowRecord* doc;
    std::vector<std::pair<std::pair<const char*, const char*>, SInt32>> kinds;
    SInt32 logged = 0;

    void Count(const char* one, const char* many) {
        for (auto& [words, count] : kinds)
            if (std::strcmp(words.first, one) == 0) {
                ++count;
                return;
            }
        kinds.push_back({{one, many}, 1});
    }
    void LeaveOut(const ArcRecord* a, const char* one, const char* many, const char* why) {
        Count(one, many);
        if (logged++ < kLoggedLeftOut)
            Log(doc, "the circle at " + Shown(a->cx) + ";" + Shown(a->cy) + " of radius " + Shown(a->radius) +
                         " left out: " + why);
    }
    std::vector<std::string> Parts() const {
        std::vector<std::string> parts;
        for (const auto& [words, count] : kinds)
            parts.push_back(Counted(count, words.first, words.second));
        return parts;
    }
};

// The drawing's scale an element was drawn at, from its scale factor: a drill wants the part's own
// millimetres, not the sheet's.
Float64 ScaleOfFactor(const DocWindowRecord* doc, Float64 factor) {
    const Float64 k = factor / UnitDivisor(doc);
    return std::isfinite(k) && k > 0 && std::isfinite(1 / k) ? k : 1.0;
}

// The holes in the order the file lists them. Each new hole goes before the first hole that it does
// not sort after, except that one equal to the first stays behind it; the bands and arrival order
// give that order in one sort.
std::vector<Hole> SortedHoles(DocWindowRecord* doc, Omissions& omitted) {
    bool limited = false;
    Float64 left = 0, bottom = 0, right = 0, top = 0;
    for (const FrameRecord* f = doc->drawing->frames; f != nullptr; f = f->next) {
        if (f->name[0] == 7 && std::memcmp(f->name + 1, "rigplan", 7) == 0) {
            limited = true;
            left = std::min(f->rect[0], f->rect[2]), right = std::max(f->rect[0], f->rect[2]);
            bottom = std::min(f->rect[1], f->rect[3]), top = std::max(f->rect[1], f->rect[3]);
        }
    }
    const bool byY = GeneralPrefs.holeListSortAxis == 1;
    const bool descending = GeneralPrefs.holeListSortDirection != 0;
    auto key = [byY](const Hole& h) { return byY ? h.y : h.x; };
    auto before = [descending](Float64 a, Float64 b) { return descending ? a > b : a < b; };
    std::vector<Hole> holes;
    bool haveFirst = false;
    Float64 firstKey = 0;
    for (const ArcRecord* a = doc->arcHead->next; a != nullptr; a = a->next) {
        if (doc->layerVisible && !IsLayerVisible(doc->layerVisible, a->layer)) continue;
        if (limited && !(left <= a->cx && a->cx <= right && bottom <= a->cy && a->cy <= top)) continue;
        // What the reader would refuse is not written: no machine drills it.
        if (!std::isfinite(a->cx) || !std::isfinite(a->cy) || !std::isfinite(a->radius)) {
            omitted.LeaveOut(a, "circle whose values are no numbers", "circles whose values are no numbers",
                             "values that are no numbers");
            continue;
        }
        // The list holds the part's millimetres: the limits are asked of what is written.
        const Float64 scale = ScaleOfFactor(doc, a->scaleFactor);
        if (!WrittenWithin(a->cx / scale) || !WrittenWithin(a->cy / scale) ||
            !WrittenWithin(a->radius / scale)) {
            omitted.LeaveOut(a, "circle beyond \u00B110^12 mm", "circles beyond \u00B110^12 mm",
                             "beyond the \u00B110^12 mm a hole list holds to the thousandth");
            continue;
        }
        if (!WrittenAboveZero(a->radius / scale)) {
            omitted.LeaveOut(a, "circle of radius 0 or less", "circles of radius 0 or less",
                             "its radius is 0 or less as written");
            continue;
        }
        Hole h{a->cx / scale, a->cy / scale, a->radius / scale, a->cx, a->cy, scale};
        h.arrival = SInt32(holes.size());
        Float64 k = key(h);
        if (!haveFirst || before(k, firstKey)) {
            h.band = 1;
            haveFirst = true, firstKey = k;
        } else {
            h.band = k == firstKey ? 2 : 0;
        }
        holes.push_back(std::move(h));
    }
    std::sort(holes.begin(), holes.end(), [&](const Hole& a, const Hole& b) {
        Float64 ka = key(a), kb = key(b);
        if (ka != kb) return before(ka, kb);
        if (a.band != b.band) return a.band < b.band;
        return a.arrival > b.arrival;
    });
    return holes;
}

// A centred text names the holes whose centre is its reference point (where the import puts a name's
// hole), or else its anchor; its anchor is the name's place.
void NameAndFlagHoles(DocWindowRecord* doc, std::vector<Hole>& holes, Omissions& omitted) {
    CentreIndex centres;
    centres.reserve(holes.size());
    for (size_t i = 0; i < holes.size(); ++i)
        centres.emplace(std::make_pair(holes[i].drawnX, holes[i].drawnY), i);
    SInt32 cleaned = 0;
    for (const TextRecord* t = doc->textHead->next; t != nullptr; t = t->next) {
        if (t->justification % 3 != 1) continue;
        auto range = centres.equal_range({t->x2, t->y2});
        if (range.first == range.second && (t->x != t->x2 || t->y != t->y2))
            range = centres.equal_range({t->x, t->y});
        for (auto it = range.first; it != range.second; ++it) {
            Hole& h = holes[it->second];
            if (h.named) continue;
            h.named = true;
            const std::string_view utf8(reinterpret_cast<const char*>(t->text + 1), t->text[0]);
            std::string name = UTF8ToMacRoman(utf8);
            const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return UInt8(c) < 0x80; });
            if (!ascii && MacRomanToUTF8(name) != utf8)
                omitted.Count("hole name with characters the list cannot hold, written as ?",
                              "hole names with characters the list cannot hold, written as ?");
            // A separator or line end in a name would shift the fields of its line.
            for (char& c : name)
                if (c == ';' || c == '\r' || c == '\n') c = ' ', ++cleaned;
            h.name = name.substr(0, 255);
            // The point the import places the name at, so that the list reads back to the same holes; a
            // place the list cannot hold becomes the hole's centre.
            h.labelX = t->x / h.k, h.labelY = t->y / h.k;
            if (!WrittenWithin(h.labelX) || !WrittenWithin(h.labelY)) {
                omitted.Count("hole name placed at its hole, its place beyond \u00B110^12 mm",
                              "hole names placed at their holes, their places beyond \u00B110^12 mm");
                h.labelX = h.x, h.labelY = h.y;
            }
        }
    }
    if (cleaned > 0)
        Log(doc, std::to_string(cleaned) + " separators or line ends in hole names written as blanks");
    for (const AreaRecord* a = doc->areaHead->next; a != nullptr; a = a->next) {
        if (a->outline == nullptr || OutlineLastIndex(a->outline) != -1) continue;
        const Float64* p = OutlinePoints(a->outline);
        auto range = centres.equal_range({p[0], p[1]});
        for (auto it = range.first; it != range.second; ++it)
            holes[it->second].flag = 1;
    }
}

} // namespace

std::string HoleListText(DocWindowRecord* doc, std::string* notWritten) {
    Omissions omitted{doc};
    std::vector<Hole> holes = SortedHoles(doc, omitted);
    NameAndFlagHoles(doc, holes, omitted);
    std::string out = "HOLES\r";
    out.reserve(holes.size() * 40 + 8);
    for (const Hole& h : holes) {
        std::string line = Real(h.x) + ';' + Real(h.y) + ';' + Real(h.radius) + ';' + (h.flag ? '1' : '0');
        if (h.named) {
            const std::string label = ';' + Real(h.labelX) + ';' + Real(h.labelY);
            // A line reads back only within the reader's 255 characters: a long name gives way.
            size_t room =
                kLineLimit > line.size() + 1 + label.size() ? kLineLimit - line.size() - 1 - label.size() : 0;
            if (h.name.size() > room)
                omitted.Count("hole name shortened to fit its line",
                              "hole names shortened to fit their lines");
            line += ';' + h.name.substr(0, room) + label;
        }
        out += line + '\r';
    }
    std::vector<std::string> parts = omitted.Parts();
    for (const std::string& part : parts)
        Log(doc, "not written whole: " + part);
    if (notWritten != nullptr)
        *notWritten = FittedReport(parts, kReportRoom, std::string("more in ") + kDrawingLogPlace);
    return out;
}

OSErr ExportHoleList(DocWindowRecord* doc, const FSRef* file, Boolean interactive) {
    if (doc == nullptr || file == nullptr) return paramErr;
    ShowWatchCursor();
    std::string notWritten;
    const std::string text = HoleListText(doc, &notWritten);
    OSErr err = WriteFileSafely(file, [&](FSIORefNum fork) {
        ByteCount written = 0;
        OSErr e = FSWriteFork(fork, fsAtMark, 0, text.size(), text.data(), &written);
        if (e == noErr && written != text.size()) e = dskFulErr;
        return e;
    });
    SetCursorById(0);
    if (err != noErr && interactive) ShowOSErrorAlert(err);
    if (err == noErr && interactive && !notWritten.empty()) {
        Str255 name, what;
        LeafNameOf(file, name);
        UTF8ToPStr(notWritten, what, 255);
        ShowErrorAlertTexts(kMsgNotAllWritten, {name, what});
    }
    return err;
}

Boolean IsHoleListFile(const UInt8* bytes, SInt32 count) {
    if (count < kHoleListTestBytes) return false;
    return std::memcmp(bytes, "HOLES", 5) == 0 || std::memcmp(bytes, "RIGPLAN", 7) == 0;
}

Boolean IsNamedHoleListFile(const UInt8* bytes, SInt32 count) {
    if (count >= 5 && std::memcmp(bytes, "HOLES", 5) == 0) return true;
    return IsHoleListFile(bytes, count);
}

void SplitAtSemicolon(Str255 line, Str255 field) {
    int p = 1;
    while (p <= line[0] && line[p] != ';')
        ++p;
    field[0] = UInt8(p - 1);
    std::memcpy(field + 1, line + 1, field[0]);
    int rest = p <= line[0] ? line[0] - p : 0;
    std::memmove(line + 1, line + p + 1, size_t(rest));
    line[0] = UInt8(rest);
}

Boolean ImportHoleList(DocWindowRecord** slot, const FSRef* file) {
    ListImport imp;
    imp.macRoman = true;
    if (!BeginListImport(imp, slot, file, true, false)) return false;
    DocWindowRecord* doc = imp.doc;
    DocSettings* s = doc->settings;
    const Float64 scale = ScaleOfFactor(doc, DefaultScaleFactor(doc));
    {
        ScopedRecordBlocks bulk;
        ScopedListAppends appends(doc);
        Str255 line;
        bool first = true;
        while (NextListLine(imp, line)) {
            if (first) {
                first = false;
                continue;
            }
            if (line[0] == 0) continue;
            Str255 f[7];
            for (auto& field : f)
                SplitAtSemicolon(line, field);
            // A hole is taken only as the machine would drill it; what cannot be is named.
            Float64 x = 0, y = 0, r = 0, lx = 0, ly = 0;
            if (!ListReal(f[0], &x) || !ListReal(f[1], &y) || !ListReal(f[2], &r)) {
                ListSkip(imp, "line whose values are no numbers", "lines whose values are no numbers");
                continue;
            }
            if (!Holds(x) || !Holds(y) || !Holds(r)) {
                ListSkip(imp, "hole beyond \u00B110^12 mm", "holes beyond \u00B110^12 mm");
                continue;
            }
            if (!(r > 0)) {
                ListSkip(imp, "hole of radius 0 or less", "holes of radius 0 or less");
                continue;
            }
            Float64 flag = 0;
            if (!ListReal(f[3], &flag) || flag != std::trunc(flag)) {
                ListSkip(imp, "flag that is no number, read as 0", "flags that are no numbers, read as 0");
                flag = 0;
            }
            bool labelGiven = f[4][0] > 0 && f[5][0] > 0 && f[6][0] > 0;
            if (labelGiven && (!ListReal(f[5], &lx) || !ListReal(f[6], &ly) || !Holds(lx) || !Holds(ly))) {
                ListSkip(imp, "unreadable name place, the name set by its hole",
                         "unreadable name places, the names set by their holes");
                labelGiven = false;
            }
            if (!labelGiven) lx = x + 2 * r, ly = y + 2 * r;
            ++imp.records;
            // The part's millimetres onto the sheet at the new drawing's scale.
            x *= scale, y *= scale, r *= scale, lx *= scale, ly *= scale;
            // Drawn with the rest once the list is read.
            if (flag != 0) CreateCircularArea(doc, x, y, r, false);
            SeekLastArc(doc);
            AppendArcAtCursor(doc, x, y, r, 0.0, 360.0, false);
            if (f[4][0] > 0) {
                Str255 text;
                Utf8ToElementText(
                    ListTextUtf8(imp, std::string_view(reinterpret_cast<const char*>(f[4] + 1), f[4][0])),
                    text);
                SInt16 layer = s->currentLayer, justification = s->textJustification;
                s->currentLayer = kNameLayer;
                s->textJustification = kCentredBelow;
                // The name at its place, referring to its hole, where the export looks for it.
                AddTextElement(doc, lx, ly, text, x, y, 0, false);
                s->currentLayer = layer;
                s->textJustification = justification;
            }
        }
    }
    return EndListImport(imp, file);
}

namespace {

Boolean ImportProfileByContent(DocWindowRecord** slot, const FSRef* file) {
    return ImportProfilePointList(slot, file);
}

} // namespace

void RegisterListFormats() {
    RegisterImporter(kOpenSTL, FormatImporter{nullptr, ImportBinarySTL});
    RegisterImporter(kOpenProfileList, FormatImporter{nullptr, [](DocWindowRecord** slot, const FSRef* file) {
                                                          gProfileListStart = false;
                                                          return ImportProfilePointList(slot, file);
                                                      }});
    RegisterImporter(kOpenCountedProfileList,
                     FormatImporter{nullptr, [](DocWindowRecord** slot, const FSRef* file) {
                                        gProfileListStart = true;
                                        return ImportProfilePointList(slot, file);
                                    }});
    RegisterImporter(kOpenSeparatedList, FormatImporter{nullptr, ImportSeparatedPointList});
    RegisterImporter(kOpenCNO, FormatImporter{nullptr, ImportCNOCoordinateList});
    // The dispatch asks the hole list's test only of files named ".FIX".
    RegisterImporter(kOpenHoleList, FormatImporter{IsNamedHoleListFile, ImportHoleList});
    RegisterImporter(kOpenCNOSurvey, FormatImporter{LooksLikeCNOList, ImportCNOSurveyList});
    RegisterImporter(kOpenProfileByContent, FormatImporter{LooksLikeProfileList, ImportProfileByContent});
    RegisterExporter(kSaveHoleList, ExportHoleList);
    RegisterExportOptions(kSaveHoleList,
                          [](DocWindowRecord* doc) { gDialogHooks.holeListExportOptions(doc); });
}
