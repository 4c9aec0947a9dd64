// PDF pages and previews through the output pass: the area's corners become page corners at 72 points
// per inch, elements keep their pen widths on paper and texts stay text.
#include "Files/PdfOutput.h"

#include "Files/OpenSaveDispatch.h"
#include "Files/Printing.h"
#include "Files/SafeWrite.h"
#include "Other/Alerts.h"
#include "Other/CursorsAndMouse.h"
#include "Other/NumberFormat.h"
#include "Interface/ProgressWindow.h"
#include "Platform/CGContext.h"
#include "Platform/Clipboard.h"
#include "Platform/FileManager.h"
#include "Platform/MemoryManager.h"
#include "Platform/Pictures.h"
#include "Platform/QuickDraw.h"
#include "View/ContentPasses.h"
#include "View/ElementDrawing.h"
#include "View/ViewStrokes.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

// Index of the application string used as the progress window's title while the page is written.
constexpr SInt16 kWritingPDFItem = 286;
// Message shown by DrawingToPDF when the area gives no page; it is shown before any progress
// window opens.
constexpr SInt16 kFlatAreaMessage = 67;

// Only ever incremented, starting from 1 at the first name, so each temporary name within one run
// differs.
UInt32 gTempFileCounter = 0;

// True only when no value is infinite or NaN; an empty list gives true.
bool Finite(std::initializer_list<Float64> values) {
    return std::all_of(values.begin(), values.end(), [](Float64 v) { return std::isfinite(v); });
}

// Pen width in millimetres times points per millimetre, rounded and clamped to 1..32767. The test
// is written as !(w >= 1) so a NaN also gives 1. Example at 72/25.4 ≈ 2.835: 0.35 mm gives 0.99,
// which rounds to 1; 1.0 mm gives 2.83, which rounds to 3.
SInt16 DeviceWidth(Float64 millimetres, Float64 factor) {
    Float64 w = std::round(millimetres * factor);
    if (!(w >= 1)) return 1;
    return w > 32767 ? 32767 : SInt16(w);
}

// Callers pass sides already checked finite; the clamp keeps a page at least one whole point and
// within SInt16.
SInt16 PageSide(Float64 points) {
    Float64 side = std::round(points);
    return side < 1 ? 1 : side > 32767 ? 32767 : SInt16(side);
}

// Registered writer for format 5, taking the area stored in settings as left, bottom, right, top.
// paramErr and a cancel get no alert: the flat-area refusal has already shown its own message, and
// a cancel comes from the progress window.
OSErr ExportPDFArea(DocWindowRecord* doc, const FSRef* file, Boolean interactive) {
    const Float64* a = doc->settings->pdfArea;
    OSErr err = DrawingToPDF(doc, false, a[0], a[1], a[2], a[3], file);
    if (interactive && err != noErr && err != paramErr && err != userCanceledErr) ShowOSErrorAlert(err);
    return err;
}

// The page of the area, when it makes one.
bool ScalingOfArea(Float64 left, Float64 bottom, Float64 right, Float64 top, PDFScaling* scaling) {
    // Corners may come in either order; widths use fabs and the corners are sorted below. Example:
    // 5000 x 1000 mm gives w ≈ 14173 points, over 10000, so w becomes 4000 and h becomes 4000 *
    // 2835 / 14173 ≈ 800. Both scales then come to 0.8 points per millimetre, keeping the aspect.
    Float64 areaWidth = std::fabs(right - left), areaHeight = std::fabs(top - bottom);
    if (!Finite({left, bottom, right, top, areaWidth, areaHeight}) || !(areaWidth > 0) || !(areaHeight > 0))
        return false;
    PDFScaling s;
    s.scaleX = s.scaleY = kPointsPerMillimetre;
    Float64 w = areaWidth * s.scaleX, h = areaHeight * s.scaleY;
    if (w > 10000 || w < 10 || h > 10000) {
        if (w >= h)
            h = 4000 * h / w, w = 4000;
        else
            w = 4000 * w / h, h = 4000;
        s.scaleX = w / areaWidth;
        s.scaleY = h / areaHeight;
    }
    s.left = std::min(left, right) * s.scaleX;
    s.right = std::max(left, right) * s.scaleX;
    s.bottom = std::min(bottom, top) * s.scaleY;
    s.top = std::max(bottom, top) * s.scaleY;
    // Checked again after scaling: a finite corner near the double limit can still overflow once
    // multiplied, and a tiny area can make the division blow up.
    if (!Finite({s.scaleX, s.scaleY, s.left, s.right, s.bottom, s.top}) || !(s.scaleX > 0) || !(s.scaleY > 0))
        return false;
    s.pageWidth = PageSide(s.right - s.left);
    s.pageHeight = PageSide(s.top - s.bottom);
    *scaling = s;
    return true;
}

} // namespace

// Uniqueness rests on the counter alone; MakeTempFileSpec clears a leftover of an earlier run with
// the same number.
void MakeTempFileName(std::string* name, const char* extension) {
    *name = "cad_" + std::to_string(++gTempFileCounter) + "_tmp." + extension;
}

OSErr MakeTempFileSpec(FSRef* file, const char* extension) {
    FSRef folder;
    OSErr err = GetPrivateTempFolder(&folder);
    if (err != noErr) return err;
    std::string name;
    MakeTempFileName(&name, extension);
    err = FSMakeChildRef(&folder, name.c_str(), file);
    // A file from an earlier run that reached the same number is removed, so the name handed back
    // points at nothing yet.
    if (err == noErr && FSRefExists(file)) err = FSDeleteObject(file);
    return err;
}

// Scales into a throwaway record, so unlike SetupPDFScaling the pens' device widths stay
// untouched.
Boolean PDFAreaUsable(const Float64 area[4]) {
    PDFScaling s;
    return ScalingOfArea(area[0], area[1], area[2], area[3], &s);
}

Boolean SetupPDFScaling(DocWindowRecord* doc, Float64* resolutionX, Float64* resolutionY, Float64 left,
                        Float64 bottom, Float64 right, Float64 top, PDFScaling* scaling) {
    *resolutionX = *resolutionY = 72;
    PDFScaling s;
    if (!ScalingOfArea(left, bottom, right, top, &s)) return false;
    DocSettings* settings = doc->settings;
    // Eight pens, with the second table taken from scaleY. Shrinking keeps the aspect, so the two
    // scales agree up to rounding.
    for (int i = 0; i < 8; ++i) {
        settings->penPrintWidths[i] = DeviceWidth(settings->penWidths[i], s.scaleX);
        settings->penPrintWidths2[i] = DeviceWidth(settings->penWidths[i], s.scaleY);
    }
    *scaling = s;
    return true;
}

namespace {

// One page of the area into a fork open for writing; the first write error comes back, so a full
// disk never passes for a written file.
OSErr DrawPDFPage(DocWindowRecord* doc, const PDFScaling& s, FSIORefNum fork) {
    // The page box sits at the origin with the page's whole-point size; the output transform maps
    // the area's corners onto it.
    CGRect box = CGRectMake(0, 0, s.pageWidth, s.pageHeight);
    CGContextRef ctx = CGPDFContextCreateWithFork(fork, &box);
    if (ctx == nullptr) return ioErr;
    CGContextBeginPage(ctx, &box);
    SetOutputTransform(doc, ctx, s.left, s.bottom, s.right, s.top, s.scaleX, s.scaleY, s.scaleX);
    // A drawing stopped in the progress window counts as userCanceledErr. The transform is still
    // cleared and the page ended, so the context is released on every path.
    OSErr err = DrawDrawingWithProgress(doc, 0, 100) ? OSErr(noErr) : OSErr(userCanceledErr);
    ClearOutputTransform(doc);
    CGContextEndPage(ctx);
    OSErr endErr = OSErr(CGContextRelease(ctx));
    // The release's result reports late write errors, but a drawing error or cancel takes
    // precedence.
    return err != noErr ? err : endErr;
}

// The page as bytes for the clipboard, through a file of the private temporary folder (private to
// this user, so its plain name is safe).
OSErr PDFPageBytes(DocWindowRecord* doc, const PDFScaling& s, std::string* bytes) {
    FSRef temp;
    FSIORefNum fork = 0;
    // An empty path marks that no temporary file was named yet, so the delete at the end runs only
    // once a name exists.
    temp.path[0] = 0;
    OSErr err = MakeTempFileSpec(&temp, "PDF");
    if (err == noErr) err = FSOpenFork(&temp, fsWrPerm | fsCreateMissing, &fork);
    if (err == noErr) {
        err = DrawPDFPage(doc, s, fork);
        OSErr closeErr = FSCloseFork(fork);
        // The close error counts only when drawing succeeded, so the first failure is what is
        // returned.
        if (err == noErr) err = closeErr;
    }
    if (err == noErr) {
        std::ifstream in(temp.path, std::ios::binary);
        bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that reads back empty is an error, so an empty PDF never reaches the clipboard.
        if (bytes->empty()) err = ioErr;
    }
    // The temporary file goes away on success and failure alike, once it was named.
    if (temp.path[0]) FSDeleteObject(&temp);
    return err;
}

} // namespace

OSErr DrawingToPDF(DocWindowRecord* doc, Boolean toClipboard, Float64 left, Float64 bottom, Float64 right,
                   Float64 top, const FSRef* file) {
    // The file may be null only for the clipboard.
    if (doc == nullptr || (!toClipboard && file == nullptr)) return paramErr;
    Float64 resX, resY;
    PDFScaling s;
    // Scaling comes before the progress window, so a refused area shows only its message.
    if (!SetupPDFScaling(doc, &resX, &resY, left, bottom, right, top, &s)) {
        ShowErrorStr128(kFlatAreaMessage);
        return paramErr;
    }
    Str255 title;
    GetAppString(kWritingPDFItem, title);
    ShowWatchCursor();
    OpenProgress(title);
    OSErr err = noErr;
    if (toClipboard) {
        std::string bytes;
        err = PDFPageBytes(doc, s, &bytes);
        if (err == noErr) {
            // The clipboard is cleared only once the bytes are in hand, so a failed page leaves it
            // untouched.
            ClearCurrentScrap();
            PutScrapData(Size(bytes.size()), kScrapFlavorPDF, bytes.data());
        }
    } else {
        err = WriteFileSafely(file, [&](FSIORefNum fork) { return DrawPDFPage(doc, s, fork); });
    }
    // Progress closes and the cursor resets on every outcome once the progress window is open.
    CloseProgress();
    SetCursorById(0);
    return err;
}

// State carried between parts: the image, its context, the pixel transform, and the cursor where
// the content pass stopped. drawn becomes true once the pass reaches the end.
struct PreviewInProgress {
    DocWindowRecord* doc = nullptr;
    GWorldPtr world = nullptr;
    CGContextRef ctx = nullptr;
    // The output transform of the square in the image's pixels.
    Float64 left = 0, bottom = 0, right = 0, top = 0, scaleX = 0, scaleY = 0;
    ContentPassCursor cursor;
    bool drawn = false;
};

PreviewInProgress* BeginPreviewPicture(DocWindowRecord* doc, Float64 left, Float64 bottom, Float64 right,
                                       Float64 top) {
    // Example: an area 200 wide by 100 high grows by 50 below and above, giving a 200 x 200 square
    // about the same centre. Left and right stay unsorted here because ScalingOfArea sorts them.
    Float64 width = std::fabs(right - left), height = std::fabs(top - bottom);
    // A flat area shows nothing, even made square.
    if (!(width > 0) || !(height > 0)) return nullptr;
    if (width > height) {
        Float64 grow = (width - height) / 2;
        bottom = std::min(bottom, top) - grow, top = bottom + width;
    } else {
        Float64 grow = (height - width) / 2;
        left = std::min(left, right) - grow, right = left + height;
    }
    // The preview's scaling leaves the document's pen tables as the last saved data say.
    DocSettings* settings = doc->settings;
    SInt16 keptWidths[2][8];
    std::copy(settings->penPrintWidths, settings->penPrintWidths + 8, keptWidths[0]);
    std::copy(settings->penPrintWidths2, settings->penPrintWidths2 + 8, keptWidths[1]);
    Float64 resX, resY;
    PDFScaling s;
    bool scaled = SetupPDFScaling(doc, &resX, &resY, left, bottom, right, top, &s);
    std::copy(keptWidths[0], keptWidths[0] + 8, settings->penPrintWidths);
    std::copy(keptWidths[1], keptWidths[1] + 8, settings->penPrintWidths2);
    // The pen tables are already restored before this return, whether or not scaling succeeded.
    if (!scaled) return nullptr;

    auto* preview = new PreviewInProgress;
    preview->doc = doc;
    // A 32-bit offscreen image of kPreviewSide pixels square. If it cannot be made, only the
    // record is freed, since nothing else is held yet.
    if (NewOffscreenGWorld(&preview->world, kPreviewSide, kPreviewSide, 32, 0) != noErr) {
        delete preview;
        return nullptr;
    }
    QDBeginCGContext(preview->world, &preview->ctx);
    // White background, so pixels no element covers show as paper.
    CGContextSetRGBFillColor(preview->ctx, 1, 1, 1, 1);
    CGContextFillRect(preview->ctx, CGRectMake(0, 0, kPreviewSide, kPreviewSide));
    // Fit takes the page's points to pixels. Example: a 200 mm square is about 567 points, so fit
    // ≈ 0.903 and the scale becomes about 2.56 pixels per millimetre. Since the area is square,
    // both sides span the image.
    Float64 fit = kPreviewSide / std::max(s.right - s.left, s.top - s.bottom);
    preview->left = s.left * fit, preview->bottom = s.bottom * fit;
    preview->right = s.right * fit, preview->top = s.top * fit;
    preview->scaleX = s.scaleX * fit, preview->scaleY = s.scaleY * fit;
    return preview;
}

Boolean DrawPreviewPart(PreviewInProgress* preview, long* elements) {
    // Null or finished gives true, so a caller's loop over parts ends.
    if (preview == nullptr || preview->drawn) return true;
    DocWindowRecord* doc = preview->doc;
    CGrafPtr keptPort;
    // The current port, pen colouring and highlight mode are saved here and restored in reverse
    // order before returning.
    GetGWorld(&keptPort);
    SetGWorld(preview->world);
    // The output pass draws the square straight into the image, pens in pen colours. It batches its
    // strokes as the window does, with the level of detail: at this size most elements of a large
    // drawing are below a pixel. Each part leaves the document as the window's passes expect it.
    DocSettings* settings = doc->settings;
    Boolean keptColourMode = settings->colorByPen;
    settings->colorByPen = 1;
    SInt16 keptHighlight = doc->highlightMode;
    doc->highlightMode = kHighlightNone;
    SetOutputTransform(doc, preview->ctx, preview->left, preview->bottom, preview->right, preview->top,
                       preview->scaleX, preview->scaleY, preview->scaleX);
    BeginStrokeBatching(doc, preview->ctx, true);
    // The pass draws up to *elements elements from the cursor, advancing it and counting *elements
    // down.
    preview->drawn = DrawViewContentFrom(doc, &preview->cursor, elements);
    EndStrokeBatching();
    // The part is in the picture before the loop takes over: the band threads are free for the window.
    CGContextFlush(preview->ctx);
    ClearOutputTransform(doc);
    doc->highlightMode = keptHighlight;
    settings->colorByPen = keptColourMode;
    SetGWorld(keptPort);
    return preview->drawn;
}

// The context ends before the pixels are read. The image and record are freed in every case, so
// the pointer is invalid afterwards.
Handle EndPreviewPicture(PreviewInProgress* preview) {
    if (preview == nullptr) return nullptr;
    QDEndCGContext(preview->world, &preview->ctx);
    PicHandle picture = nullptr;
    // A picture that was only partly drawn gives null rather than a partial image.
    if (preview->drawn) {
        SInt32 rowBytes = 0;
        const UInt32* pixels = GetGWorldPixels(preview->world, &rowBytes);
        picture = NewBitmapPicture(pixels, rowBytes, kPreviewSide, kPreviewSide);
    }
    DisposeOffscreenGWorld(&preview->world);
    delete preview;
    return picture;
}

void MakePreviewPicture(DocWindowRecord* doc, Float64 left, Float64 bottom, Float64 right, Float64 top,
                        Boolean markChanged) {
    PreviewInProgress* preview = BeginPreviewPicture(doc, left, bottom, right, top);
    if (preview == nullptr) return;
    // An element budget of the largest long lets the single part draw the whole drawing.
    long all = std::numeric_limits<long>::max();
    DrawPreviewPart(preview, &all);
    Handle picture = EndPreviewPicture(preview);
    // The old preview is disposed only once a new picture exists; a failed one keeps it.
    if (picture == nullptr) return;
    DisposeHandle(doc->drawing->previewPicture);
    doc->drawing->previewPicture = picture;
    if (markChanged) MarkDocumentChanged(doc);
}

// Makes format 5 appear in Save As once SaveFormatAvailable also finds a PDF area laid.
void RegisterPDFExport() {
    RegisterExporter(kSavePDF, ExportPDFArea);
}
