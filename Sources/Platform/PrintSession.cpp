// The print session over Qt's print dialogs. Every job is drawn by our own PDF writer: a job into a PDF
// file writes into the fork its caller opened (the file's safe write owns the file); a printer job
// writes into the private temporary folder and sends that file to CUPS, so a printed sheet and a PDF
// file are the same picture.

#include "Platform/PrintSession.h"

#include "Platform/Events.h"
#include "Platform/FileManager.h"
#include "Platform/PlatformApp.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>
#include <cups/pwg.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

struct PrintSession {
    std::unique_ptr<QPrinter> printer; // the dialogs' printer and its defaults
    CGContextRef context = nullptr;
    OSStatus error = noErr;
    Boolean inPage = false;
    SInt32 pages = 0;
    std::string jobName;
    // The job's PDF: into the caller's `fork` for a file; for a printer into `temp`, a file of ours
    // (`fork` open on it), sent to the CUPS printer `destination` with the options of `job` and `page`
    // and the printer's own.
    std::string temp;
    FSIORefNum fork = 0;
    CGRect sheet{};
    PrintJobSetup job{};
    PrintPageSetup page{};
    std::string destination;
    std::vector<std::pair<std::string, std::string>> destinationOptions;
    std::string errorText;
};

namespace {

PrintDialogResponder gResponder;

QPageLayout LayoutOf(const PrintPageSetup& page) {
    QPageSize size(QSizeF(page.paperWidth, page.paperHeight), QPageSize::Point, QString(),
                   QPageSize::ExactMatch);
    QPageLayout::Orientation turn =
        (page.orientation == 2 || page.orientation == 4) ? QPageLayout::Landscape : QPageLayout::Portrait;
    // Margins beyond the sheet are cut to it: they leave no printable area.
    return QPageLayout(size, turn,
                       QMarginsF(page.marginLeft, page.marginTop, page.marginRight, page.marginBottom),
                       QPageLayout::Point);
}

void StoreLayout(const QPageLayout& layout, PrintPageSetup* page) {
    QSizeF size = layout.pageSize().size(QPageSize::Point);
    page->paperWidth = size.width();
    page->paperHeight = size.height();
    page->orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    QMarginsF m = layout.margins(QPageLayout::Point);
    page->marginTop = m.top();
    page->marginLeft = m.left();
    page->marginBottom = m.bottom();
    page->marginRight = m.right();
}

void ApplyJob(QPrinter& printer, const PrintJobSetup& job) {
    if (!job.outputFile.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(job.outputFile));
    } else if (!job.printerName.empty()) {
        printer.setPrinterName(QString::fromStdString(job.printerName));
    }
    printer.setCopyCount(job.copies > 0 ? job.copies : 1);
    printer.setCollateCopies(job.collate);
    // Without a choice of the job the dialog shows the printer's own.
    static const QPrinter::DuplexMode duplex[3] = {QPrinter::DuplexNone, QPrinter::DuplexLongSide,
                                                   QPrinter::DuplexShortSide};
    if (job.sides > 0 && job.sides < 4) printer.setDuplex(duplex[job.sides - 1]);
}

Rect Rounded(const QRectF& r) {
    return Rect{SInt16(std::lround(r.top())), SInt16(std::lround(r.left())), SInt16(std::lround(r.bottom())),
                SInt16(std::lround(r.right()))};
}

Boolean DialogsCanRun() {
    return PlatformHasApplication() && !PlatformIsOffscreen();
}

// The print service, or null when it does not answer. A password it asks for is asked of the user by
// Qt's print support, which the session's printer loaded.
http_t* ConnectToPrintService() {
    return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 10000, nullptr);
}

// The print service's address as the user would give it: "host:port", or a socket's path.
std::string ServiceAddress() {
    const std::string server = cupsServer();
    return server.empty() || server[0] == '/' ? server : server + ":" + std::to_string(ippPort());
}

// The failure of a request, as the session tells it.
OSStatus RequestFailure(PrintSession* session) {
    const ipp_status_t status = cupsLastError();
    if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) {
        session->errorText = ServiceAddress();
        return kPrintServiceUnavailable;
    }
    if (status == IPP_STATUS_ERROR_NOT_FOUND) {
        session->errorText = session->destination;
        return kPrinterNotFound;
    }
    session->errorText = cupsLastErrorString();
    return kPrintJobRefused;
}

// The job's printer as the print service knows it, with the options saved for it.
OSStatus FindDestination(PrintSession* session, const std::string& name) {
    http_t* http = ConnectToPrintService();
    if (!http) {
        session->errorText = ServiceAddress();
        return kPrintServiceUnavailable;
    }
    cups_dest_t* dest = cupsGetNamedDest(http, name.empty() ? nullptr : name.c_str(), nullptr);
    OSStatus result = noErr;
    if (!dest) {
        result = cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ? kPrintServiceUnavailable
                                                                         : kPrinterNotFound;
        session->errorText = result == kPrinterNotFound ? name : ServiceAddress();
    } else {
        session->destination = dest->name;
        session->destinationOptions.clear();
        for (int i = 0; i < dest->num_options; ++i)
            session->destinationOptions.emplace_back(dest->options[i].name, dest->options[i].value);
        cupsFreeDests(1, dest);
    }
    httpClose(http);
    return result;
}

// The job's options the way CUPS names them; the page range is not among them, as only the range's
// pages were drawn.
int JobOptions(const PrintSession* session, cups_option_t** options) {
    int n = 0;
    for (const auto& [name, value] : session->destinationOptions)
        n = cupsAddOption(name.c_str(), value.c_str(), n, options);
    const PrintJobSetup& job = session->job;
    const int copies = job.copies > 0 ? job.copies : 1;
    n = cupsAddOption("copies", std::to_string(copies).c_str(), n, options);
    if (copies > 1)
        n = cupsAddOption("multiple-document-handling",
                          job.collate ? "separate-documents-collated-copies"
                                      : "separate-documents-uncollated-copies",
                          n, options);
    static const char* const sides[4] = {nullptr, "one-sided", "two-sided-long-edge", "two-sided-short-edge"};
    if (job.sides > 0 && job.sides < 4) n = cupsAddOption("sides", sides[job.sides], n, options);
    // The upright sheet, in hundredths of a millimetre; the pages lie on it as drawn.
    const pwg_media_t* media = pwgMediaForSize(int(std::lround(session->page.paperWidth * 2540 / 72)),
                                               int(std::lround(session->page.paperHeight * 2540 / 72)));
    if (media && media->pwg) n = cupsAddOption("media", media->pwg, n, options);
    return n;
}

// Sends the finished PDF to the printer as one job of one document.
OSStatus SubmitJob(PrintSession* session) {
    FILE* in = std::fopen(session->temp.c_str(), "rb");
    if (!in) return OSErrFromErrno(errno);
    http_t* http = ConnectToPrintService();
    if (!http) {
        std::fclose(in);
        session->errorText = ServiceAddress();
        return kPrintServiceUnavailable;
    }
    const std::string title = session->jobName.empty() ? std::string("Draftwerk") : session->jobName;
    const char* printer = session->destination.c_str();
    cups_option_t* options = nullptr;
    const int count = JobOptions(session, &options);
    OSStatus result = noErr;
    const int jobId = cupsCreateJob(http, printer, title.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (jobId == 0) {
        result = RequestFailure(session);
    } else if (cupsStartDocument(http, printer, jobId, title.c_str(), CUPS_FORMAT_PDF, 1) !=
               HTTP_STATUS_CONTINUE) {
        result = RequestFailure(session);
    } else {
        std::vector<char> buffer(1 << 18);
        size_t n;
        while (result == noErr && (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
            if (cupsWriteRequestData(http, buffer.data(), n) != HTTP_STATUS_CONTINUE)
                result = RequestFailure(session);
        if (result == noErr && std::ferror(in)) result = ioErr;
        // The document is ended also after a failure: that reads the service's answer.
        if (cupsFinishDocument(http, printer) != IPP_STATUS_OK && result == noErr)
            result = RequestFailure(session);
    }
    // Nothing of a job that failed on its way is printed.
    if (jobId != 0 && result != noErr) cupsCancelJob2(http, printer, jobId, 0);
    httpClose(http);
    std::fclose(in);
    return result;
}

// Ends the job's PDF. A printer job's file is sent when all went well and removed in every case; a
// file job's fork stays open for its caller, who keeps the file or not.
OSStatus EndJobFile(PrintSession* session, bool keep) {
    OSStatus err = CGContextRelease(session->context);
    session->context = nullptr;
    if (session->temp.empty()) {
        session->fork = 0;
        return err;
    }
    OSErr closeErr = FSCloseFork(session->fork);
    session->fork = 0;
    if (err == noErr) err = closeErr;
    if (err == noErr && keep) err = SubmitJob(session);
    unlink(session->temp.c_str());
    session->temp.clear();
    return err;
}

// A new file for a printer job's PDF in the private temporary folder; the fork is open for writing.
OSStatus CreateJobFile(std::string* path, FSIORefNum* fork) {
    FSRef folder;
    OSErr err = GetPrivateTempFolder(&folder);
    if (err != noErr) return err;
    std::string temp = std::string(folder.path) + "/print-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return OSErrFromErrno(errno);
    close(fd);
    err = FSOpenForkPath(temp.c_str(), fsWrPerm, fork);
    if (err != noErr) {
        unlink(temp.c_str());
        return err;
    }
    *path = temp;
    return noErr;
}

} // namespace

OSStatus PrintSessionCreate(PMPrintSession* session) {
    if (!session) return paramErr;
    *session = nullptr;
    if (!PlatformHasApplication()) return paramErr; // a printer needs the application
    *session = new PrintSession;
    (*session)->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return noErr;
}

void PrintSessionRelease(PMPrintSession* session) {
    if (!session || !*session) return;
    if ((*session)->context) EndJobFile(*session, false);
    delete *session;
    *session = nullptr;
}

Boolean PrintersAvailable() {
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

OSStatus ValidatePrintObjects(PMPrintSession session, PrintPageSetup* page, PrintJobSetup* job) {
    if (!session || !page || !job) return paramErr;
    if (!(page->paperWidth > 0) || !(page->paperHeight > 0) || !std::isfinite(page->paperWidth) ||
        !std::isfinite(page->paperHeight))
        StoreLayout(session->printer->pageLayout(), page);
    if (job->outputFile.empty() && !job->printerName.empty() &&
        !QPrinterInfo::availablePrinterNames().contains(QString::fromStdString(job->printerName)))
        job->printerName.clear();
    if (job->copies < 1) job->copies = 1;
    return noErr;
}

OSStatus BeginPrintDocument(PMPrintSession session, const PrintPageSetup& page, const PrintJobSetup& job,
                            FSIORefNum fileFork) {
    if (!session) return paramErr;
    if (session->context) return paramErr;
    const bool toFile = !job.outputFile.empty();
    if (toFile && fileFork == 0) return paramErr;
    const QPageLayout layout = LayoutOf(page);
    if (!layout.isValid()) return paramErr;
    session->errorText.clear();
    FSIORefNum fork = fileFork;
    std::string temp;
    if (!toFile) {
        // The printer is asked for before anything is drawn, so a missing one costs no wait.
        OSStatus err = FindDestination(session, job.printerName);
        if (err == noErr) err = CreateJobFile(&temp, &fork);
        if (err != noErr) return err;
    }
    // Whole points, as GetPaperSize gives the sheet to the print loop.
    const QRect points = layout.fullRectPoints();
    session->sheet = CGRectMake(0, 0, points.width(), points.height());
    session->context = CGPDFContextCreateWithFork(fork, &session->sheet);
    if (!session->context) {
        if (!toFile) {
            FSCloseFork(fork);
            unlink(temp.c_str());
        }
        return ioErr;
    }
    session->temp = temp;
    session->fork = fork;
    session->job = job;
    session->page = page;
    session->pages = 0;
    session->error = noErr;
    return noErr;
}

OSStatus EndPrintDocument(PMPrintSession session) {
    if (!session || !session->context) return paramErr;
    if (session->inPage) EndPrintPage(session);
    // A job the user stopped sends nothing, and its caller keeps no file.
    if (session->error != noErr) {
        EndJobFile(session, false);
        return kPMCancel;
    }
    return EndJobFile(session, true);
}

OSStatus BeginPrintPage(PMPrintSession session) {
    if (!session || !session->context || session->inPage) return paramErr;
    ++session->pages;
    session->inPage = true;
    CGContextBeginPage(session->context, &session->sheet);
    CGContextSaveGState(session->context);
    return noErr;
}

OSStatus EndPrintPage(PMPrintSession session) {
    if (session && session->inPage) {
        CGContextRestoreGState(session->context);
        CGContextEndPage(session->context);
        session->inPage = false;
    }
    return noErr;
}

CGContextRef GetPrintContext(PMPrintSession session) {
    return session && session->inPage ? session->context : nullptr;
}

OSStatus GetPrintSessionError(PMPrintSession session) {
    return session ? session->error : paramErr;
}

void SetPrintSessionError(PMPrintSession session, OSStatus error) {
    if (session) session->error = error;
}

void SetPrintJobName(PMPrintSession session, const std::string& name) {
    if (session) session->jobName = name;
}

std::string PrintSessionErrorText(PMPrintSession session) {
    return session ? session->errorText : std::string();
}

void SetPrintServer(const std::string& address) {
    cupsSetServer(address.empty() ? nullptr : address.c_str());
}

OSStatus RunPageSetupDialog(PMPrintSession session, PrintPageSetup* page) {
    if (!session || !page) return paramErr;
    if (gResponder) {
        PrintJobSetup job{};
        return gResponder(&job, page);
    }
    if (!DialogsCanRun()) return kPMCancel;
    QPrinter& printer = *session->printer;
    printer.setPageLayout(LayoutOf(*page));
    QPageSetupDialog dialog(&printer);
    PersonWait waiting;
    if (dialog.exec() != QDialog::Accepted) return kPMCancel;
    StoreLayout(printer.pageLayout(), page);
    return noErr;
}

OSStatus RunPrintDialog(PMPrintSession session, PrintJobSetup* job, PrintPageSetup* page) {
    if (!session || !job || !page) return paramErr;
    if (gResponder) return gResponder(job, page);
    if (!DialogsCanRun()) return kPMCancel;
    QPrinter& printer = *session->printer;
    ApplyJob(printer, *job);
    printer.setPageLayout(LayoutOf(*page));
    // Without an installed printer Qt's dialog offers printing into a PDF file.
    QPrintDialog dialog(&printer);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    PersonWait waiting;
    if (dialog.exec() != QDialog::Accepted) return kPMCancel;
    if (printer.printRange() == QPrinter::PageRange) {
        job->firstPage = printer.fromPage();
        job->lastPage = printer.toPage();
    } else {
        job->firstPage = 1;
        job->lastPage = 0x7FFFFFFF;
    }
    job->copies = SInt16(printer.copyCount());
    job->collate = printer.collateCopies();
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        job->sides = 1;
        break;
    case QPrinter::DuplexLongSide:
        job->sides = 2;
        break;
    case QPrinter::DuplexShortSide:
        job->sides = 3;
        break;
    default:
        job->sides = 0;
        break;
    }
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        job->outputFile = printer.outputFileName().toStdString();
        job->printerName.clear();
    } else {
        job->outputFile.clear();
        job->printerName = printer.printerName().toStdString();
    }
    StoreLayout(printer.pageLayout(), page);
    return noErr;
}

void SetPrintPageRange(PrintJobSetup* job, SInt32 first, SInt32 last) {
    if (!job) return;
    job->firstPage = first;
    job->lastPage = last;
}

OSStatus GetPaperRect(PMPrintSession, const PrintPageSetup& page, Rect* out) {
    if (!out) return paramErr;
    *out = Rounded(LayoutOf(page).paintRect(QPageLayout::Point));
    return noErr;
}

OSStatus GetPaperSize(PMPrintSession, const PrintPageSetup& page, Rect* out) {
    if (!out) return paramErr;
    QRectF full = LayoutOf(page).fullRect(QPageLayout::Point);
    *out = Rect{0, 0, SInt16(std::lround(full.height())), SInt16(std::lround(full.width()))};
    return noErr;
}

std::string PaperName(const PrintPageSetup& page) {
    const QSizeF size(page.paperWidth, page.paperHeight);
    const QPageSize::PageSizeId id = QPageSize::id(size, QPageSize::Point, QPageSize::FuzzyMatch);
    if (id != QPageSize::Custom) return QPageSize::name(id).toStdString();
    const QSizeF mm = QPageSize(size, QPageSize::Point).size(QPageSize::Millimeter);
    return std::to_string(std::lround(mm.width())) + " x " + std::to_string(std::lround(mm.height())) + " mm";
}

void SetPrintDialogResponder(PrintDialogResponder responder) {
    gResponder = std::move(responder);
}
