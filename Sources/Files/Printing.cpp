// Printing frames through the print session: tiles, fit to page, header and footer, corner marks.

#include "Files/Printing.h"

#include "Files/PrintRecords.h"
#include "Files/SafeWrite.h"
#include "Model/DocSettings.h"
#include "Model/DocumentHooks.h"
#include "Other/Alerts.h"
#include "Other/CursorsAndMouse.h"
#include "Interface/ProgressWindow.h"
#include "Model/SharedUtilities.h"
#include "Platform/AppResources.h"
#include "Platform/Events.h"
#include "Platform/MacRoman.h"
#include "Platform/MemoryManager.h"
#include "Platform/PascalBytes.h"
#include "Model/ToolStateRecord.h"
#include "Other/ZEZUdivari.h"
#include "Model/LayersFrames.h"
#include "View/ContentPasses.h"
#include "View/FramesOverlay.h"
#include "View/WorldPrimitives.h"
#include "View/ZoomExtents.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

PMPrintSession gPrintSession = nullptr;

namespace {

enum PrintMessage : SInt16 {
    kNoPrintableArea = 1,
    kFrameWithoutSize = 2,
    kTooManyPages = 3,
    kNoPrintService = 4,
    kUnknownPrinter = 5,
    kNoPrinter = 6,
    kJobRefused = 7,
    kSendingToPrinter = 8
};

void ShowPrintMessage(SInt16 n) {
    Str255 text;
    GetIndString(text, kPrintMessageList, n);
    ShowErrorText(text);
}

Boolean Positive(Float64 v) {
    return std::isfinite(v) && v > 0;
}

Float64 FrameWidth(const FrameRecord* f) {
    return std::fabs(f->rect[2] - f->rect[0]);
}
Float64 FrameHeight(const FrameRecord* f) {
    return std::fabs(f->rect[3] - f->rect[1]);
}

// Tiles needed from `start` to cover up to `end` (less the point of slack the pages allow).
SInt64 TileCount(Float64 start, Float64 end, Float64 tile) {
    Float64 n = std::ceil((end - 1 - start) / tile);
    if (!(n > 0)) return 0;
    return n > Float64(kMaxPrintPages) + 1 ? SInt64(kMaxPrintPages) + 1 : SInt64(n);
}

} // namespace

void ReportPrintFailure(OSStatus err) {
    // A stop by the user is no failure to report.
    if (err == noErr || err == kPMCancel) return;
    const std::string detail = PrintSessionErrorText(gPrintSession);
    SInt16 n = 0;
    if (err == kPrintServiceUnavailable)
        n = kNoPrintService;
    else if (err == kPrinterNotFound)
        n = detail.empty() ? kNoPrinter : kUnknownPrinter;
    else if (err == kPrintJobRefused)
        n = kJobRefused;
    if (n == 0) {
        ShowOSErrorAlert(OSErr(err));
        return;
    }
    Str255 text, word;
    GetIndString(text, kPrintMessageList, n);
    UTF8ToPStr(detail, word, 255);
    ReplaceHash(text, word, 1);
    ShowErrorText(text);
}

OSStatus RunPrintJob(const PrintPageSetup& page, const PrintJobSetup& job,
                     const std::function<void()>& drawPages) {
    auto run = [&](FSIORefNum fork) -> OSErr {
        OSStatus err = BeginPrintDocument(gPrintSession, page, job, fork);
        if (err != noErr) return OSErr(err);
        drawPages();
        return OSErr(EndPrintDocument(gPrintSession));
    };
    if (job.outputFile.empty()) return run(0);
    // A PDF file is written as every writer writes one: whole or not at all.
    FSRef file;
    OSErr err = FSMakeRef(job.outputFile.c_str(), &file);
    return err != noErr ? err : WriteFileSafely(&file, run);
}

SInt16& PrintSelectedFrame(DocSettings* settings) {
    return settings->words1996[0];
}
SInt16& PrintFitToPage(DocSettings* settings) {
    return settings->words1996[1];
}
SInt16& PrintCornerMarks(DocSettings* settings) {
    return settings->words1996[2];
}
SInt16& PrintPageOutput(DocSettings* settings) {
    return settings->words1996[3];
}
SInt16& PrintCurrentFrame(DocSettings* settings) {
    return settings->words1996[4];
}

Boolean ComputePageTiles(const FrameRecord* frame, PageTiles* out) {
    *out = PageTiles{};
    const Rect& r = frame->printableRect;
    Float64 pw = r.right - r.left, ph = r.bottom - r.top;
    Float64 sx = frame->scaleX, sy = frame->scaleY;
    if (pw <= 0 || ph <= 0 || !Positive(sx) || !Positive(sy)) return false;
    Float64 x0 = std::min(frame->rect[0], frame->rect[2]), x1 = std::max(frame->rect[0], frame->rect[2]);
    Float64 y0 = std::min(frame->rect[1], frame->rect[3]), y1 = std::max(frame->rect[1], frame->rect[3]);
    if (!std::isfinite(x0 * sx) || !std::isfinite(x1 * sx) || !std::isfinite(y0 * sy) ||
        !std::isfinite(y1 * sy))
        return false;
    if (x1 == x0 && y1 == y0) return false; // nothing to print
    const Float64 fw = (x1 - x0) * sx, fh = (y1 - y0) * sy;
    Float64 left = x0 * sx, bottom = y0 * sy;
    if (pw > fw) left -= (pw - fw) / 2; // centred on the sheet
    if (ph > fh) bottom -= (ph - fh) / 2;
    SInt64 columns = TileCount(left, x1 * sx, pw), rows = TileCount(bottom, y1 * sy, ph);
    // A frame larger than the printable area but not than the paper (a frame of the sheet's own
    // size) lies on one sheet as it would on the paper; the margins clip what falls into them.
    const Rect& paper = frame->paperRect;
    const Float64 paperWidth = paper.right - paper.left, paperHeight = paper.bottom - paper.top;
    if (fw > pw && paperWidth >= pw && fw <= paperWidth + 1) {
        left = x0 * sx - ((paperWidth - fw) / 2 - (r.left - paper.left));
        columns = 1;
    }
    if (fh > ph && paperHeight >= ph && fh <= paperHeight + 1) {
        bottom = y0 * sy - ((paperHeight - fh) / 2 - (paper.bottom - r.bottom));
        rows = 1;
    }
    if (columns == 0 || rows == 0) return false;
    SInt64 pages = columns * rows;
    if (pages > kMaxPrintPages) pages = kMaxPrintPages + 1;
    *out = PageTiles{SInt32(std::min<SInt64>(columns, kMaxPrintPages + 1)),
                     SInt32(std::min<SInt64>(rows, kMaxPrintPages + 1)),
                     left,
                     bottom,
                     pw,
                     ph};
    return true;
}

SInt32 CountTiledPages(const FrameRecord* frame) {
    PageTiles t;
    if (!ComputePageTiles(frame, &t)) return 0;
    SInt64 pages = SInt64(t.columns) * t.rows;
    return SInt32(std::min<SInt64>(pages, kMaxPrintPages + 1));
}

void TileCorner(const PageTiles& tiles, SInt32 page, Float64* left, Float64* bottom) {
    SInt32 index = page - 1;
    *left = tiles.left + Float64(index / tiles.rows) * tiles.width;
    *bottom = tiles.bottom + Float64(index % tiles.rows) * tiles.height;
}

namespace {

// The factor by which the frame's scales make it fill one printable area exactly; 0 when the frame
// has no width and no height or the area is empty.
Float64 FitRatio(const FrameRecord* frame) {
    const Rect& r = frame->printableRect;
    Float64 pw = r.right - r.left, ph = r.bottom - r.top;
    if (pw <= 0 || ph <= 0) return 0;
    Float64 q = std::max(FrameWidth(frame) * frame->scaleX / pw, FrameHeight(frame) * frame->scaleY / ph);
    return Positive(q) && Positive(1 / q) ? 1 / q : 0;
}

} // namespace

Boolean FitFrameToPage(FrameRecord* frame) {
    Float64 ratio = FitRatio(frame);
    if (!(ratio > 0)) return false;
    Float64 sx = frame->scaleX * ratio, sy = frame->scaleY * ratio;
    if (!Positive(sx) || !Positive(sy)) return false;
    frame->scaleX = sx;
    frame->scaleY = sy;
    return true;
}

void ComputePrintPenWidths(DocWindowRecord* doc, Float64 scale, Float64* scaleX, Float64* scaleY) {
    DocSettings* settings = doc->settings;
    for (int i = 0; i < 8; ++i) {
        Float64 w = std::round(settings->penWidths[i] * kPointsPerMillimetre);
        SInt16 points = !(w >= 1) ? 1 : w > 32767 ? 32767 : SInt16(w);
        settings->penPrintWidths[i] = settings->penPrintWidths2[i] = points;
    }
    Float64 s = scale > 0 ? scale : settings->printScale;
    *scaleX = *scaleY = s / 25.4 * 72.0;
}

void CenterFrameOnPaper(DocWindowRecord* doc, FrameRecord* frame) {
    if (frame->kind == 1 && Positive(frame->scaleX) && Positive(frame->scaleY)) {
        const Rect& r = frame->printableRect;
        Float64 cx = (frame->rect[0] + frame->rect[2]) / 2, cy = (frame->rect[1] + frame->rect[3]) / 2;
        Float64 hw = (r.right - r.left) / frame->scaleX / 2, hh = (r.bottom - r.top) / frame->scaleY / 2;
        frame->rect[0] = cx - hw;
        frame->rect[1] = cy - hh;
        frame->rect[2] = cx + hw;
        frame->rect[3] = cy + hh;
    }
    MarkDocumentChanged(doc);
}

PrintPageSetup PageSetupOfHandle(Handle pageFormat) {
    PageFormatData d = PageFormatOf(pageFormat);
    PrintPageSetup p{};
    p.orientation = d.orientation;
    Boolean turned = d.orientation == 2 || d.orientation == 4;
    // The stored sheet is as it lies; the setup keeps the upright sheet.
    p.paperWidth = turned ? d.paperHeight : d.paperWidth;
    p.paperHeight = turned ? d.paperWidth : d.paperHeight;
    p.marginTop = -d.paperRect.top;
    p.marginLeft = -d.paperRect.left;
    p.marginBottom = d.paperRect.bottom - d.pageRect.bottom;
    p.marginRight = d.paperRect.right - d.pageRect.right;
    return p;
}

void StorePageSetup(const PrintPageSetup& page, Handle* pageFormat) {
    PageFormatData d = PageFormatOf(*pageFormat);
    Rect sheet, area;
    GetPaperSize(nullptr, page, &sheet);
    GetPaperRect(nullptr, page, &area);
    d.paperWidth = sheet.right;
    d.paperHeight = sheet.bottom;
    d.orientation = page.orientation;
    d.paperRect = Rect{SInt16(-area.top), SInt16(-area.left), SInt16(sheet.bottom - area.top),
                       SInt16(sheet.right - area.left)};
    d.pageRect = Rect{0, 0, SInt16(area.bottom - area.top), SInt16(area.right - area.left)};
    Handle h = NewPageFormatHandle(d);
    if (!h) return;
    if (*pageFormat) DisposeHandle(*pageFormat);
    *pageFormat = h;
}

PrintJobSetup JobSetupOfHandle(Handle printSettings) {
    PrintSettingsData d = PrintSettingsOf(printSettings);
    PrintJobSetup j{};
    j.copies = d.copies;
    j.firstPage = d.firstPage;
    j.lastPage = d.lastPage;
    j.collate = d.collate;
    j.printerName = PStrToUTF8(d.printerName);
    return j;
}

void UpdateFramePaper(FrameRecord* frame) {
    PrintPageSetup page = PageSetupOfHandle(frame->pageFormat);
    GetPaperRect(gPrintSession, page, &frame->printableRect);
    GetPaperSize(gPrintSession, page, &frame->paperRect);
}

std::string LayerRangeText(DocWindowRecord* doc) {
    std::string out;
    for (int layer = 0; layer < kLayerCount;) {
        if (!IsLayerVisible(doc->layerVisible, SInt16(layer))) {
            ++layer;
            continue;
        }
        int last = layer;
        while (last + 1 < kLayerCount && IsLayerVisible(doc->layerVisible, SInt16(last + 1)))
            ++last;
        if (!out.empty()) out += ", ";
        out += std::to_string(layer);
        if (last > layer) out += "-" + std::to_string(last);
        layer = last + 1;
    }
    return out;
}

std::string ExpandHeaderText(DocWindowRecord* doc, const FrameRecord* frame, ConstStr255Param text,
                             SInt32 page, SInt32 count) {
    std::string in = PStrBytes(text), out;
    DrawingRecord* d = doc->drawing;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '&' || i + 1 == in.size()) {
            out += in[i];
            continue;
        }
        Str255 date, time;
        switch (in[++i]) {
        case 'd':
            DateTimeStrings(date, time);
            out += PStrBytes(date);
            break;
        case 't':
            DateTimeStrings(date, time);
            out += PStrBytes(time);
            break;
        case 'f':
            if (d->hasFile) out += PStrBytes(d->documentName);
            break;
        case 'g':
            if (d->hasFile) out += UTF8ToMacRoman(d->file.path);
            break;
        case 'p':
            out += PStrBytes(frame->name);
            break;
        case 'l':
            out += LayerRangeText(doc);
            break;
        case '#':
            out += std::to_string(page);
            break;
        case '+':
            out += std::to_string(count);
            break;
        case '&':
            out += '&';
            break;
        default:
            break;
        }
    }
    if (out.size() > 255) out.resize(255);
    return out;
}

Boolean OpenPrintSession() {
    if (gPrintSession) return true;
    return PrintSessionCreate(&gPrintSession) == noErr;
}

void ClosePrintSession() {
    PrintSessionRelease(&gPrintSession);
}

namespace {

// Header (line 0) and footer (line 1) in the printable area's own coordinates (origin bottom-left).
void PrintFooter(DocWindowRecord* doc, const FrameRecord* frame, CGContextRef ctx, SInt32 page,
                 SInt32 count) {
    const Rect& r = frame->printableRect;
    Float64 pw = r.right - r.left, ph = r.bottom - r.top;
    SInt16 size = doc->settings->headerSize > 0 ? doc->settings->headerSize : 10;
    CGContextSelectFontNumber(ctx, doc->settings->headerFont, 0, size, kCGEncodingMacRoman);
    CGContextSetGrayFillColor(ctx, 0, 1);
    for (int line = 0; line < 2; ++line) {
        Float64 y = line == 0 ? ph - size / 2 : 3 * size / 2;
        for (int slot = 0; slot < 3; ++slot) {
            std::string s =
                ExpandHeaderText(doc, frame, doc->drawing->headerFooter.texts[line * 3 + slot], page, count);
            if (s.empty()) continue;
            Float64 w = CGContextMeasureText(ctx, s.data(), s.size());
            Float64 x = slot == 0 ? 0 : slot == 1 ? (pw - w) / 2 : pw - w;
            CGContextShowTextAtPoint(ctx, x, y, s.data(), s.size());
        }
    }
}

// Eight grey strokes of 36 points along the edges from the printable area's corners.
void DrawCornerMarks(CGContextRef ctx, Float64 pw, Float64 ph) {
    const Float64 m = 36;
    const CGPoint p[16] = {{0, 0},   {m, 0},       {0, 0},   {0, m},      {pw, 0}, {pw - m, 0},
                           {pw, 0},  {pw, m},      {0, ph},  {m, ph},     {0, ph}, {0, ph - m},
                           {pw, ph}, {pw - m, ph}, {pw, ph}, {pw, ph - m}};
    CGContextSetGrayStrokeColor(ctx, 128.0 / 255.0, 1);
    CGContextSetLineWidth(ctx, 0.2);
    CGContextStrokeLineSegments(ctx, p, 16);
}

std::string StringItem(SInt16 list, SInt16 index) {
    Str255 s;
    GetIndString(s, list, index);
    return PStrBytes(s);
}

} // namespace

namespace {

constexpr SInt16 kReducePageQuestion = 22;
constexpr SInt16 kMarginCutAlert = 154;
enum : SInt16 { kMarginReduce = 1, kMarginCancel = 2, kMarginPrintAsIs = 3 };
// Set while a print runs that nobody watches: where a person would be asked, it prints nothing and
// says why instead.
Boolean gNobodyAsked = false;

// Whether the tiles of the laid frame leave out some of what it shows: a frame of its sheet's size
// lies on one sheet, and what falls into the printer's margins is not printed.
Boolean MarginsCutInk(DocWindowRecord* doc, const FrameRecord* laid) {
    PageTiles t;
    if (!ComputePageTiles(laid, &t)) return false;
    const Float64 sx = laid->scaleX, sy = laid->scaleY;
    const Float64 x0 = std::min(laid->rect[0], laid->rect[2]), x1 = std::max(laid->rect[0], laid->rect[2]);
    const Float64 y0 = std::min(laid->rect[1], laid->rect[3]), y1 = std::max(laid->rect[1], laid->rect[3]);
    // What the tiles print, in drawing millimetres, with the point of slack the tiling allows: ink
    // within it counts as printed.
    const Float64 px0 = (t.left - 1) / sx, px1 = (t.left + t.columns * t.width + 1) / sx;
    const Float64 py0 = (t.bottom - 1) / sy, py1 = (t.bottom + t.rows * t.height + 1) / sy;
    return (x0 < px0 && ElementsShownIn(doc, x0, y0, px0, y1)) ||
           (x1 > px1 && ElementsShownIn(doc, px1, y0, x1, y1)) ||
           (y0 < py0 && ElementsShownIn(doc, x0, y0, x1, py0)) ||
           (y1 > py1 && ElementsShownIn(doc, x0, py1, x1, y1));
}

// The frame printed by PrintAllPages: its job is named after the drawing alone.
const FrameRecord* gWholeDrawingFrame = nullptr;

// The frame's number in the drawing's list (from 1); 1 for a frame not in it.
SInt16 FramePosition(DocWindowRecord* doc, const FrameRecord* frame) {
    SInt16 n = 1;
    for (const FrameRecord* f = doc->drawing->frames; f != nullptr && n < SHRT_MAX; f = f->next, ++n)
        if (f == frame) return n;
    return 1;
}

// The sheet turned a quarter under the frame: its printable area and paper as the frame sees them
// when it is printed across the sheet.
void TurnSheet(FrameRecord* laid) {
    const Rect a = laid->printableRect, p = laid->paperRect;
    laid->printableRect = Rect{a.left, SInt16(p.bottom - a.bottom), a.right, SInt16(p.bottom - a.top)};
    laid->paperRect = Rect{0, 0, p.right, p.bottom};
}

// Lays the frame on the sheet of the job: `laid` is the frame with that sheet's printable area and
// paper and the scales it prints at. A frame goes across the sheet (turned) when only so it fits on
// one sheet at its scale. A frame that fits one sheet of its own paper but not one of this sheet is
// reduced to fit, after asking (kPMCancel when the user declines); with fit to page every frame fills
// one sheet, turned where it fills more of it. paramErr, with the message shown, when nothing prints.
OSStatus LayFrameOnSheet(DocWindowRecord* doc, const FrameRecord* frame, const PrintPageSetup& page,
                         FrameRecord* laid, Boolean* turned) {
    *laid = *frame;
    laid->next = nullptr;
    *turned = false;
    GetPaperRect(gPrintSession, page, &laid->printableRect);
    GetPaperSize(gPrintSession, page, &laid->paperRect);
    const Rect& area = laid->printableRect;
    if (area.right - area.left <= 0 || area.bottom - area.top <= 0 || laid->paperRect.right <= 0 ||
        laid->paperRect.bottom <= 0) {
        ShowPrintMessage(kNoPrintableArea);
        return paramErr;
    }
    FrameRecord across = *laid;
    TurnSheet(&across);
    Boolean fit = PrintFitToPage(doc->settings) != 0;
    Str255 name, percent;
    // The whole drawing's page is named after the drawing, as its job is.
    if (frame == gWholeDrawingFrame)
        CopyPStr(name, sizeof name, doc->drawing->documentName);
    else
        FrameDisplayName(frame, FramePosition(doc, frame), name);
    BytesToPStr(std::to_string(int(std::floor(std::max(FitRatio(laid), FitRatio(&across)) * 100))), percent);
    if (!fit && CountTiledPages(laid) > 1) {
        FrameRecord own = *frame;
        UpdateFramePaper(&own);
        if (CountTiledPages(&across) == 1) {
            *laid = across;
            *turned = true;
        } else if (CountTiledPages(&own) == 1) {
            if (gNobodyAsked) return errPrintPageDoesNotFit;
            if (!AskConfirm(kReducePageQuestion, name, percent)) return kPMCancel;
            fit = true;
        }
    }
    // Nothing drawn is left out without a word: the user chooses the page reduced, cut by the
    // margins, or not printed.
    if (!fit && MarginsCutInk(doc, laid)) {
        if (gNobodyAsked) return errPrintPageDoesNotFit;
        const Str255 none = {0};
        ParamText(name, percent, none, none);
        const SInt16 answer = ShowAlert(kMarginCutAlert);
        if (answer == kMarginCancel) return kPMCancel;
        fit = answer == kMarginReduce;
    }
    if (fit) {
        if (FitRatio(&across) > FitRatio(laid)) {
            *laid = across;
            *turned = true;
        }
        if (!FitFrameToPage(laid)) {
            ShowPrintMessage(kFrameWithoutSize);
            return paramErr;
        }
    }
    return noErr;
}

// The job's name: the drawing's, and the page's as menus show it.
std::string PrintJobName(DocWindowRecord* doc, const FrameRecord* frame) {
    std::string name = PStrBytes(doc->drawing->documentName);
    if (frame != gWholeDrawingFrame) {
        Str255 page;
        FrameDisplayName(frame, FramePosition(doc, frame), page);
        name += " (" + PStrBytes(page) + ")";
    }
    return MacRomanToUTF8(name);
}

} // namespace

OSStatus PrintPages(DocWindowRecord* doc, FrameRecord* frame, const PrintJobSetup& job) {
    return PrintPages(doc, frame, job, PageSetupOfHandle(frame->pageFormat));
}

OSStatus PrintPages(DocWindowRecord* doc, FrameRecord* frame, const PrintJobSetup& job,
                    const PrintPageSetup& sheet) {
    Boolean ownSession = !gPrintSession;
    if (ownSession && !OpenPrintSession()) return memFullErr;
    PrintPageSetup page = sheet;
    PrintJobSetup jobSetup = job;
    ValidatePrintObjects(gPrintSession, &page, &jobSetup);
    FrameRecord laid;
    Boolean turned = false;
    OSStatus result = LayFrameOnSheet(doc, frame, page, &laid, &turned);
    PageTiles tiles;
    if (result == noErr && !ComputePageTiles(&laid, &tiles)) {
        ShowPrintMessage(kFrameWithoutSize);
        result = paramErr;
    } else if (result == noErr && CountTiledPages(&laid) > kMaxPrintPages) {
        ShowPrintMessage(kTooManyPages);
        result = paramErr;
    }
    SInt32 n = result == noErr ? CountTiledPages(&laid) : 0;
    if (result != noErr || jobSetup.firstPage > n || jobSetup.lastPage < 1) {
        if (ownSession) ClosePrintSession();
        return result;
    }
    ShowWatchCursor();
    DeselectAll(doc, false);
    Str255 text;
    GetIndString(text, 5000, 109);
    OpenProgress(text);
    SetPrintJobName(gPrintSession, PrintJobName(doc, frame));
    const Rect area = laid.printableRect;
    const Float64 pw = tiles.width, ph = tiles.height;
    const Float64 sheetHeight = laid.paperRect.bottom;
    const Float64 sx = laid.scaleX, sy = laid.scaleY;
    // The frame on the device: no tile prints anything outside it.
    const Float64 fx0 = std::min(laid.rect[0], laid.rect[2]) * sx,
                  fx1 = std::max(laid.rect[0], laid.rect[2]) * sx;
    const Float64 fy0 = std::min(laid.rect[1], laid.rect[3]) * sy,
                  fy1 = std::max(laid.rect[1], laid.rect[3]) * sy;
    // What of the frame a tile holds, on the device.
    auto tilePart = [&](SInt32 p, Float64 part[4], Float64* left, Float64* bottom) {
        TileCorner(tiles, p, left, bottom);
        part[0] = std::max(*left, fx0), part[1] = std::max(*bottom, fy0);
        part[2] = std::min(*left + pw, fx1), part[3] = std::min(*bottom + ph, fy1);
    };
    // A sheet on which nothing would be drawn is not sent; a frame with nothing in it at all still
    // prints its first sheet, as asked.
    std::vector<SInt32> sent;
    const SInt32 first = std::max<SInt32>(1, jobSetup.firstPage), last = std::min(n, jobSetup.lastPage);
    for (SInt32 p = first; p <= last; ++p) {
        Float64 part[4], left, bottom;
        tilePart(p, part, &left, &bottom);
        if (part[2] >= part[0] && part[3] >= part[1] &&
            ElementsShownIn(doc, part[0] / sx, part[1] / sy, part[2] / sx, part[3] / sy))
            sent.push_back(p);
    }
    if (sent.empty()) sent.push_back(first);
    result = RunPrintJob(page, jobSetup, [&] {
        for (const SInt32 p : sent) {
            BytesToPStr(StringItem(5000, 110) + std::to_string(p) + StringItem(5000, 111) +
                            std::to_string(n) + StringItem(5000, 112),
                        text);
            SetProgressText4(text);
            if (BeginPrintPage(gPrintSession) == noErr) {
                CGContextRef ctx = GetPrintContext(gPrintSession);
                CGContextSaveGState(ctx);
                if (turned) {
                    // The sheet's own coordinates from those of the sheet turned under the frame.
                    CGContextTranslateCTM(ctx, sheetHeight, 0);
                    CGContextRotateCTM(ctx, std::numbers::pi / 2);
                }
                CGContextTranslateCTM(ctx, area.left, sheetHeight - area.bottom);
                // The output starts at the corner of what of the frame this tile holds.
                Float64 part[4], left, bottom;
                tilePart(p, part, &left, &bottom);
                const Float64 l = part[0], b = part[1], r = part[2], t = part[3];
                CGContextSaveGState(ctx);
                CGContextTranslateCTM(ctx, l - left, b - bottom);
                CGContextClipToRect(ctx, CGRectMake(0, 0, std::max(0.0, r - l), std::max(0.0, t - b)));
                SetOutputTransform(doc, ctx, l, b, r, t, sx, sy, kPointsPerMillimetre);
                Boolean done = DrawDrawingWithProgress(doc, SInt16((p - 1) * 100 / n), SInt16(p * 100 / n));
                ClearOutputTransform(doc);
                CGContextRestoreGState(ctx);
                if (done)
                    PrintFooter(doc, &laid, ctx, p, n);
                else
                    SetPrintSessionError(gPrintSession, kPMPageCancelled);
                if (PrintCornerMarks(doc->settings) && n >= 2) DrawCornerMarks(ctx, pw, ph);
                CGContextRestoreGState(ctx);
            }
            GetIndString(text, 5000, 113);
            SetProgressText4(text);
            EndPrintPage(gPrintSession);
        }
        if (jobSetup.outputFile.empty()) {
            GetIndString(text, kPrintMessageList, kSendingToPrinter);
            SetProgressText4(text);
        }
    });
    CloseProgress();
    SetCursorById(kArrowCursorId);
    ReportPrintFailure(result);
    if (ownSession) ClosePrintSession();
    return result;
}

namespace {

void StoreJobSetup(const PrintJobSetup& job, Handle* printSettings) {
    PrintSettingsData d = PrintSettingsOf(*printSettings);
    d.copies = job.copies;
    d.firstPage = job.firstPage;
    d.lastPage = job.lastPage;
    d.collate = job.collate;
    UTF8ToPStr(job.printerName, d.printerName, 63);
    Handle h = NewPrintSettingsHandle(d);
    if (!h) return;
    if (*printSettings) DisposeHandle(*printSettings);
    *printSettings = h;
}

} // namespace

OSStatus PrintFrame(DocWindowRecord* doc, FrameRecord* frame, Boolean withDialog) {
    if (!OpenPrintSession()) return memFullErr;
    SetPrintJobName(gPrintSession, "Draftwerk");
    PrintPageSetup page = PageSetupOfHandle(frame->pageFormat);
    PrintJobSetup job = JobSetupOfHandle(frame->printSettings);
    ValidatePrintObjects(gPrintSession, &page, &job);
    ComputePrintPenWidths(doc, frame->scale, &frame->scaleX, &frame->scaleY);
    UpdateFramePaper(frame);
    SetPrintPageRange(&job, 1, std::max<SInt32>(1, CountTiledPages(frame)));
    OSStatus result = noErr;
    if (withDialog) {
        result = RunPrintDialog(gPrintSession, &job, &page);
        // The sheet chosen is this print's; the frame keeps the one of its page setup.
        if (result == noErr) StoreJobSetup(job, &frame->printSettings);
    }
    if (result == noErr) {
        const Boolean asked = gNobodyAsked;
        gNobodyAsked = !withDialog;
        result = PrintPages(doc, frame, job, page);
        gNobodyAsked = asked;
    }
    ClosePrintSession();
    return result;
}

OSStatus PrintFrameWithDialog(DocWindowRecord* doc, FrameRecord* frame) {
    return PrintFrame(doc, frame, true);
}

namespace {

PrintFrameChooser gFrameChooser = nullptr;
constexpr SInt16 kNoPagesMessage = 57;

} // namespace

void SetPrintFrameChooser(PrintFrameChooser chooser) {
    gFrameChooser = chooser;
}

OSStatus PrintCurrentPage(DocWindowRecord* doc, Boolean withDialogs) {
    FrameRecord* first = doc->drawing->frames;
    if (first == nullptr) {
        const Str255 empty = {0};
        ShowErrorAlert(kNoPagesMessage, empty, errPrintNoPages);
        return paramErr;
    }
    if (withDialogs && gFrameChooser != nullptr && !gFrameChooser(doc)) return kPMCancel;
    SInt16& number = PrintCurrentFrame(doc->settings);
    FrameRecord* frame = first;
    for (SInt16 i = 1; frame != nullptr && i < number; ++i)
        frame = frame->next;
    if (number < 1 || frame == nullptr) {
        number = 1;
        frame = first;
    }
    return PrintFrame(doc, frame, withDialogs);
}

OSStatus PrintAllPages(DocWindowRecord* doc) {
    Float64 x1, y1, x2, y2;
    if (!ComputeDrawingExtents(doc, 0, true, &x1, &y1, &x2, &y2, 0)) return noErr;
    // The extents run along the strokes' middles: a drawing of one straight line has no height, and
    // its frame would clip the stroke away. Such a side is widened to the widest pen; the others stay
    // as they are, so that a drawing of its sheet's size still prints on one sheet.
    Float64 pen = 0.5;
    for (const Float64 w : doc->settings->penWidths)
        if (std::isfinite(w) && w > pen && w < 100) pen = w;
    if (x2 - x1 < pen) x1 -= pen / 2, x2 += pen / 2;
    if (y2 - y1 < pen) y1 -= pen / 2, y2 += pen / 2;
    Str255 name;
    CStrToPStr(name, 256, "==all==");
    if (!NewFrameFromRect(doc, 0, x1, y1, x2, y2, name)) return memFullErr;
    // The frame just made is the last one; a frame of the user's with that name is not it.
    FrameRecord** slot = &doc->drawing->frames;
    while ((*slot)->next != nullptr)
        slot = &(*slot)->next;
    FrameRecord* frame = *slot;
    SInt16& option = PrintPageOutput(doc->settings);
    const SInt16 keptOption = option;
    option = 1;
    gWholeDrawingFrame = frame;
    OSStatus result = PrintFrameWithDialog(doc, frame);
    gWholeDrawingFrame = nullptr;
    option = keptOption;
    *slot = nullptr;
    DisposeFrameRecord(&frame);
    if (doc->window) RedrawWindow(doc);
    return result;
}

Boolean PlacePageWithMouse(DocWindowRecord* doc) {
    if (doc == nullptr || doc->window == nullptr) return false;
    if (!OpenPrintSession()) return false;
    PrintPageSetup page = PageSetupOfHandle(doc->drawing->pageFormat);
    PrintJobSetup job = JobSetupOfHandle(doc->drawing->printSettings);
    ValidatePrintObjects(gPrintSession, &page, &job);
    Float64 scale = Positive(doc->settings->printScale) ? doc->settings->printScale : 1.0;
    Float64 sx, sy;
    ComputePrintPenWidths(doc, scale, &sx, &sy);
    Rect area;
    GetPaperRect(gPrintSession, page, &area);
    ClosePrintSession();
    Float64 width = (area.right - area.left) / sx, height = (area.bottom - area.top) / sy;
    if (!Positive(width) || !Positive(height)) {
        ShowPrintMessage(kNoPrintableArea);
        return false;
    }
    constexpr SInt16 kMoveCursorId = 139;
    SetCursorById(kMoveCursorId);
    // A click let go at once places the page where it clicked, as a press let go there does.
    Float64 r[4];
    FollowPageWithMouse(doc, width, height, r);
    ShowFramesOverlay(doc);
    const UInt8 noName[1] = {0};
    if (!NewFrameFromRect(doc, 1, r[0], r[1], r[2], r[3], noName)) return false;
    // The frame prints at the scale its outline was shown at, so it fills its one sheet.
    FrameRecord* made = FrameAt(doc, CountFrames(doc));
    made->scale = scale;
    made->scaleX = sx, made->scaleY = sy;
    // On the drawing's paper, whose printable area gave the outline.
    if (Handle paper = doc->drawing->pageFormat; paper != nullptr && HandToHand(&paper) == noErr) {
        DisposeHandle(made->pageFormat);
        made->pageFormat = paper;
    }
    UpdateFramePaper(made);
    MarkDocumentChanged(doc);
    gDocumentHooks.rebuildFrameMenus(doc);
    InvalidateDocWindow(doc);
    return true;
}
