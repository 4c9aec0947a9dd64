// The print session: Qt's page setup and print dialogs, one job at a time drawn by our PDF writer and
// sent to a CUPS printer or kept as a PDF file, and the paper of a page setup as the drawing code sees
// it (points, y down, already turned by the orientation). Without a window system the dialogs count
// as cancelled unless a test's responder answers them.
#pragma once

#include "Platform/CGContext.h"
#include "Platform/FileManager.h"
#include "Platform/MacTypes.h"

#include <functional>
#include <string>

// The result of a dialog the user cancelled.
constexpr OSStatus kPMCancel = 2;
// The session error of a page whose drawing the user stopped.
constexpr OSStatus kPMPageCancelled = 128;
// A printer job that was not printed: the print service (CUPS) does not answer, the printer is not
// known to it (or no printer was named and it has no default), or it refused the job.
// PrintSessionErrorText says more.
constexpr OSStatus kPrintServiceUnavailable = -9780;
constexpr OSStatus kPrinterNotFound = -9781;
constexpr OSStatus kPrintJobRefused = -9782;

// Paper and margins (points); width and height are those of the upright sheet.
struct PrintPageSetup {
    Float64 paperWidth, paperHeight;
    SInt16 orientation; // 1 portrait, 2 landscape, 3 reverse portrait, 4 reverse landscape
    Float64 marginTop, marginLeft, marginBottom, marginRight;
};

struct PrintJobSetup {
    SInt16 copies;
    SInt32 firstPage, lastPage;
    Boolean collate;
    // 0 the printer's own setting, 1 one-sided, 2 two-sided turned on the long edge, 3 on the short one.
    SInt16 sides;
    std::string printerName; // empty: the default printer
    std::string outputFile;  // non-empty: a PDF file instead of a printer
};

struct PrintSession;
using PMPrintSession = PrintSession*;

OSStatus PrintSessionCreate(PMPrintSession* session);
void PrintSessionRelease(PMPrintSession* session);
// Fits the setups to the session's printer: a page of no paper takes the printer's default paper, a
// printer that does not exist the default one (or a PDF file when none is installed).
OSStatus ValidatePrintObjects(PMPrintSession session, PrintPageSetup* page, PrintJobSetup* job);
// True when at least one printer is installed.
Boolean PrintersAvailable();

// The job's pages go into a PDF: for a file job (an output file named) into fileFork, a fork open for
// writing that the caller made and closes, so that the file is written as safely as any other; for a
// printer into a file in the private temporary folder. A printer must be known to the print service
// first (else kPrintServiceUnavailable or kPrinterNotFound, and no page is drawn).
OSStatus BeginPrintDocument(PMPrintSession session, const PrintPageSetup& page, const PrintJobSetup& job,
                            FSIORefNum fileFork = 0);
// Ends the PDF: a file job's is complete in its fork; a printer job's is sent with the job's copies,
// collation, sides and paper (the job's page range has been drawn already) and removed. A job whose
// drawing the user stopped (session error set) sends nothing and gives kPMCancel.
OSStatus EndPrintDocument(PMPrintSession session);
OSStatus BeginPrintPage(PMPrintSession session);
OSStatus EndPrintPage(PMPrintSession session);
// The page's context: the whole sheet, origin at its bottom-left, one unit a point. Null outside a
// page.
CGContextRef GetPrintContext(PMPrintSession session);
OSStatus GetPrintSessionError(PMPrintSession session);
void SetPrintSessionError(PMPrintSession session, OSStatus error);
void SetPrintJobName(PMPrintSession session, const std::string& name);
// About the last failure of a printer job (UTF-8): the print service's address for
// kPrintServiceUnavailable, the printer's name for kPrinterNotFound (empty when none was named), the
// service's own reason for kPrintJobRefused.
std::string PrintSessionErrorText(PMPrintSession session);
// The print service printer jobs go to: "host:port" or a socket's path; empty for the system's own.
void SetPrintServer(const std::string& address);

// kPMCancel when the user cancels; the setups keep their values then.
OSStatus RunPageSetupDialog(PMPrintSession session, PrintPageSetup* page);
OSStatus RunPrintDialog(PMPrintSession session, PrintJobSetup* job, PrintPageSetup* page);
void SetPrintPageRange(PrintJobSetup* job, SInt32 first, SInt32 last);

// The printable area (top, left, bottom, right) and the sheet (0, 0, height, width), rounded, both
// as the page lies on the paper after its orientation.
OSStatus GetPaperRect(PMPrintSession session, const PrintPageSetup& page, Rect* out);
OSStatus GetPaperSize(PMPrintSession session, const PrintPageSetup& page, Rect* out);

// The paper's name as the print dialogs give it ("A4"), or its size in millimetres ("200 x 300 mm").
std::string PaperName(const PrintPageSetup& page);

// Tests answer the dialogs: the responder may change the setups and returns noErr or kPMCancel.
using PrintDialogResponder = std::function<OSStatus(PrintJobSetup* job, PrintPageSetup* page)>;
void SetPrintDialogResponder(PrintDialogResponder responder);
