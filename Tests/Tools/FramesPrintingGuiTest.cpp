// Frames end to end: the frame menus follow the frames, a frame is renamed, deleted after the
// question, moved and placed with the mouse; File > Print Page chooses the frame in its list and
// prints it through the print dialog into a PDF file; cancels and missed page ranges print nothing;
// the PDF of a dragged rectangle and the preview picture; the print options and page setup.
#include "Dialogs/FrameDialogs.h"
#include "Files/FileCommands.h"
#include "Files/NativeDocument.h"
#include "Files/PrintRecords.h"
#include "Files/Printing.h"
#include "Model/LayersFrames.h"
#include "Model/UndoJournal.h"
#include "Interface/ModalDialogs.h"
#include "Other/ZEZUdivari.h"
#include "Platform/AppResources.h"
#include "Platform/DialogManager.h"
#include "Platform/FileChoosers.h"
#include "Platform/FileManager.h"
#include "Platform/MemoryManager.h"
#include "Platform/PrintSession.h"
#include "Platform/SimulatedInput.h"
#include "Shell/MenuCommands.h"
#include "ToolGuiFixture.h"
#include "View/TextElements.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Asks the shell to locate pdfinfo, pdftotext and qpdf; each test that reads the written PDF skips
// when the shell prints nothing.
bool HavePdfTools() {
    return !CommandOutput("command -v pdfinfo pdftotext qpdf").empty();
}

// A path counts as present only when it opens for reading. The handle is closed at once, so the
// function leaves no file open.
bool Exists(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f != nullptr) std::fclose(f);
    return f != nullptr;
}

// Where the frame dialogs open without a remembered place: the list (1531), the name (1532) and
// the print options (153).
constexpr Point kListOrigin{120, 200};
constexpr Point kOptionsOrigin{100, 180};

// Each test gets a document whose print dialog is answered by a responder, never by a person. That
// responder counts the dialogs, records the page range it was offered, and either cancels or sends
// the job to a PDF file in a test folder with the range held in first and last.
class FramesGui : public ToolGuiTest {
  protected:
    void SetUp() override {
        ToolGuiTest::SetUp();
        SnapMode(0);
        ClearRecordedAlerts();
        output = MakeTestFolder("frames-gui") + "/out.pdf";
        // Deleted up front so Exists(output) reports only what this test printed, not a file left
        // from an earlier run.
        std::remove(output.c_str());
        SetPrintDialogResponder([this](PrintJobSetup* job, PrintPageSetup*) {
            ++printDialogs;
            // Recorded before first and last overwrite the job, so offered holds the range the
            // print code proposed for the frame.
            offered = {job->firstPage, job->lastPage};
            // Cancelling returns before outputFile is set, so a cancelled print cannot leave a PDF
            // behind.
            if (cancelPrint) return kPMCancel;
            job->outputFile = output;
            job->firstPage = first, job->lastPage = last;
            return OSStatus(noErr);
        });
    }
    void TearDown() override {
        // Every responder is cleared before the base teardown. A later test then never reaches a
        // lambda that captured this fixture.
        SetPrintDialogResponder(nullptr);
        SetFilePanelResponders(nullptr, nullptr);
        SetAlertResponder(nullptr);
        ToolGuiTest::TearDown();
    }
    void Post(SInt16 menu, SInt16 item) {
        // The assertion returns only from Post. RunLoop then lets the command run, together with
        // any dialog input queued before it.
        ASSERT_TRUE(ChooseMenuItem(menu, item)) << menu << "/" << item;
        RunLoop();
    }
    // A menu command as a function key or a script posts it, also for items the bar does not show.
    void Command(SInt16 menu, SInt16 item) {
        // DoMenuCommand reads the command from these globals, so both must be set before the call.
        MenuCommandGlobals.code = menu, MenuCommandGlobals.param = item;
        DoMenuCommand(doc);
        RunLoop();
    }
    void Frame(double x1, double y1, double x2, double y2, const char* name = "") {
        // Frames are made directly in the model with the given corners. The empty default name
        // makes the menus show the frame by its number, as in "Page 1".
        ASSERT_TRUE(NewFrameFromRect(doc, 0, x1, y1, x2, y2, PStr(name)));
    }
    std::vector<std::string> Items(SInt16 menuId) {
        // Collects item texts from 1 to the item count, in menu order. A menu that does not exist
        // yields an empty list.
        std::vector<std::string> items;
        MenuRef menu = GetMenuHandle(menuId);
        for (SInt16 i = 1; menu != nullptr && i <= CountMenuItems(menu); ++i) {
            Str255 text;
            GetMenuItemText(menu, i, text);
            items.push_back(ToStd(text));
        }
        return items;
    }
    // File > Pages > Place Page, two pages placed by dragging in one run of the command.
    void PlaceTwoPages() {
        // Starts Place Page, which stays pending while each drag places a frame where the mouse
        // lets go. Escape ends the command once both pages are placed.
        Post(kPagesMenu, 2);
        for (double x : {10.0, 150.0}) {
            QueueDrag(doc->window, {WindowPoint(x - 10, 0), WindowPoint(x - 5, 5), WindowPoint(x, 10)});
            RunLoop();
        }
        Key(kKeyCodeEscape, 0x1B);
    }
    // File > Print Page with the page chosen in the dialog's list, into the output file.
    void PrintPage(SInt16 page) {
        std::remove(output.c_str());
        // Queued before Post because the list dialog runs inside the command. The click opens the
        // list's pop-up, the queued choice picks the page, and Return confirms.
        QueuePopUpMenuChoice(page);
        QueueGlobalClick(kListOrigin, 180, 46); // the list of pages
        QueueKey(kKeyCodeReturn, '\r');
        Post(kFileMenu, 19);
    }
    // Standard error is merged into the result, so a tool's own complaint appears in the failure
    // message.
    std::string Pdf(const char* tool) { return CommandOutput(std::string(tool) + " '" + output + "' 2>&1"); }
    // With -layout, text keeps its place on the line; the dash sends the text to standard output
    // instead of a file.
    std::string Text() { return CommandOutput("pdftotext -layout '" + output + "' - 2>&1"); }
    std::string Message(SInt16 list, SInt16 n) {
        Str255 s;
        GetIndString(s, list, n);
        return ToStd(s);
    }
    std::string LastAlert() const {
        // Gives the first parameter of the newest recorded alert, or an empty string when no alert
        // was shown.
        return RecordedAlerts().empty() ? "" : RecordedAlerts().back().params[0];
    }

    std::string output;
    int printDialogs = 0;
    bool cancelPrint = false;
    // The range the responder writes into each job. It defaults to the first page through the
    // largest SInt32, so every page of the frame prints unless a test narrows it.
    SInt32 first = 1, last = 0x7FFFFFFF;
    std::pair<SInt32, SInt32> offered;
};

TEST_F(FramesGui, FrameMenusNameEveryFrameAndFollowRenameAndDelete) {
    Frame(0, 0, 100, 100);
    Frame(200, 0, 300, 100, "North");
    Post(kPagesMenu, 1); // any menu selection brings the menus in step
    Key(kKeyCodeEscape, 0x1B);
    const std::vector<std::string> both{"Page 1", "North"};
    EXPECT_EQ(Items(kDeleteFrameMenu), both);
    EXPECT_EQ(Items(kMoveFrameMenu), both);
    EXPECT_EQ(Items(kFramesMenu), both);
    EXPECT_EQ(Items(kPageSetupMenu), (std::vector<std::string>{"Drawing\xC9", "Page 1", "North"}));

    // Renamed: the name typed over the old one; Cancel keeps it.
    doc->drawing->changed = false;
    QueueTypedText("South\r");
    Post(kFramesMenu, 1);
    EXPECT_EQ(ToStd(doc->drawing->frames->name), "South");
    EXPECT_TRUE(doc->drawing->changed);
    // Text typed and then cancelled with Escape must leave the name "South" and the menus as they
    // were.
    QueueTypedText("West");
    QueueKey(kKeyCodeEscape, 0x1B);
    Post(kFramesMenu, 1);
    EXPECT_EQ(ToStd(doc->drawing->frames->name), "South");
    EXPECT_EQ(Items(kFramesMenu), (std::vector<std::string>{"South", "North"}));

    // Deleted only when the question is answered yes; the question names the page.
    SetAlertResponder([](const AlertRecord&) { return SInt16(1); });
    Post(kDeleteFrameMenu, 2);
    EXPECT_EQ(CountFrames(doc), 2);
    std::string question = Message(201, 8);
    question.replace(question.find('#'), 1, "North");
    EXPECT_EQ(LastAlert(), question);
    SetAlertResponder([](const AlertRecord&) { return SInt16(2); });
    Post(kDeleteFrameMenu, 2);
    ASSERT_EQ(CountFrames(doc), 1);
    EXPECT_EQ(Items(kDeleteFrameMenu), (std::vector<std::string>{"South"}));
    EXPECT_EQ(Items(kPageSetupMenu), (std::vector<std::string>{"Drawing\xC9", "South"}));
    // Only one frame remains, numbered 1, so numbers 2 and 0 name no frame and the call returns
    // false.
    EXPECT_FALSE(DeleteFrameAndDispose(doc, 2));
    EXPECT_FALSE(DeleteFrameAndDispose(doc, 0));
}

TEST_F(FramesGui, MovePageMovesTheChosenFrameWithTheMouse) {
    Frame(0, 0, 40, 40);
    Frame(100, 100, 140, 140, "B");
    Post(kPagesMenu, 1);
    Key(kKeyCodeEscape, 0x1B);
    Post(kMoveFrameMenu, 2);
    // Move Page waits with pending command 180 and the chosen frame's number until the mouse
    // drags.
    EXPECT_EQ(doc->drawing->toolInput.pendingCommand, 180);
    EXPECT_EQ(doc->drawing->toolInput.frameNumber, 2);
    // The drag runs from (110,110) to (130,120), a shift of (20,10). Frame B's corner therefore
    // goes from (100,100) to (120,110), and frame 1 stays at 0.
    QueueDrag(doc->window, {WindowPoint(110, 110), WindowPoint(120, 115), WindowPoint(130, 120)});
    RunLoop();
    const FrameRecord* b = FrameAt(doc, 2);
    EXPECT_DOUBLE_EQ(b->rect[0], 120);
    EXPECT_DOUBLE_EQ(b->rect[1], 110);
    EXPECT_DOUBLE_EQ(FrameAt(doc, 1)->rect[0], 0);
}

TEST_F(FramesGui, PlacePageMakesOnePageFramesWhereTheMouseLetsGoOrClicks) {
    // At a print scale of 0.5, each placed page covers twice the paper's size in drawing units.
    doc->settings->printScale = 0.5;
    Post(kPagesMenu, 2);
    EXPECT_EQ(doc->drawing->toolInput.pendingCommand, 173);
    for (double x : {20.0, 400.0}) {
        QueueDrag(doc->window, {WindowPoint(x - 10, 10), WindowPoint(x - 5, 15), WindowPoint(x, 20)});
        RunLoop();
    }
    // A plain click places a page where it clicked.
    QueueClick(doc->window, WindowPoint(200, 40));
    RunLoop();
    EXPECT_EQ(doc->drawing->toolInput.pendingCommand, 173) << "stays pending";
    ASSERT_EQ(CountFrames(doc), 3);
    EXPECT_DOUBLE_EQ(FrameAt(doc, 3)->rect[0], 200);
    EXPECT_DOUBLE_EQ(FrameAt(doc, 3)->rect[1], 40);
    // The printable area of the default paper (A4, quarter-inch margins) at 1:2.
    const FrameRecord* f = FrameAt(doc, 1);
    EXPECT_EQ(f->kind, 1);
    EXPECT_EQ(f->name[0], 0);
    EXPECT_DOUBLE_EQ(f->rect[0], 20);
    EXPECT_DOUBLE_EQ(f->rect[1], 20);
    // 559 by 806 points of printable area, at 25.4/72 mm per point and scale 0.5, give about 394.4
    // by 568.7 mm.
    EXPECT_NEAR(f->rect[2] - f->rect[0], 559 * 25.4 / 72 / 0.5, 1e-9);
    EXPECT_NEAR(f->rect[3] - f->rect[1], 806 * 25.4 / 72 / 0.5, 1e-9);
    EXPECT_EQ(CountTiledPages(f), 1) << "the page placed prints on one sheet";
    EXPECT_DOUBLE_EQ(FrameAt(doc, 2)->rect[0], 400);
    Key(kKeyCodeEscape, 0x1B);
    EXPECT_EQ(doc->drawing->toolInput.pendingCommand, 0);
}

// Two pages placed in one run of the command print what each covers.
TEST_F(FramesGui, PlacedPagesPrintWhatTheyCover) {
    if (!HavePdfTools()) GTEST_SKIP() << "pdfinfo, pdftotext and qpdf are needed";
    Draw(30, 30, 110, 70);
    DrawCircle(200, 50, 20);
    BeginUndoStep(doc);
    ASSERT_NE(AddTextElement(doc, 170, 100, PStr("Valve"), 170, 100, 0, true), nullptr);
    EndUndoStep(doc);
    PlaceTwoPages();
    ASSERT_EQ(CountFrames(doc), 2);
    for (SInt16 page : {1, 2}) {
        SCOPED_TRACE(page);
        PrintPage(page);
        ASSERT_TRUE(Exists(output));
        // pdftoppm writes a grey PGM at 36 dpi. The pixel bytes follow the header's maximum value
        // "255\n", and any pixel darker than 160 shows that something was drawn.
        const std::string gray = CommandOutput("pdftoppm -r 36 -gray '" + output + "' 2>/dev/null");
        const size_t start = gray.find("255\n");
        ASSERT_NE(start, std::string::npos);
        int darkest = 255;
        for (size_t i = start + 4; i < gray.size(); ++i)
            darkest = std::min(darkest, int(static_cast<unsigned char>(gray[i])));
        EXPECT_LT(darkest, 160) << "the page shows nothing";
        EXPECT_NE(Text().find("Valve"), std::string::npos) << Text();
    }
}

// The same under what else a user may do around placing and printing: the print dialog's paper,
// a change of scale, a drawing saved and opened again, zoom and pan, a stale current page, undo.
TEST_F(FramesGui, PlacedPagesPrintWhatTheyCoverWhateverCameBetween) {
    if (!HavePdfTools()) GTEST_SKIP() << "pdfinfo, pdftotext and qpdf are needed";
    // Each case may change the document before or after the two pages are placed, and may edit the
    // page setup inside the print dialog. A hook left null is skipped.
    struct Case {
        const char* what;
        std::function<void()> beforePlacing, afterPlacing;
        std::function<void(PrintPageSetup*)> dialog;
    };
    // Sets the view's scale and horizontal origin together, then redraws, so placing and printing
    // see the zoomed or panned view.
    const auto zoom = [this](double unitsPerPixel, double originX) {
        doc->drawing->view.unitsPerPixel = unitsPerPixel;
        doc->drawing->view.originX = originX;
        RedrawWindow(doc);
    };
    const std::vector<Case> cases = {
        {"landscape chosen in the dialog", nullptr, nullptr, [](PrintPageSetup* p) { p->orientation = 2; }},
        {"A3 chosen in the dialog", nullptr, nullptr,
         [](PrintPageSetup* p) { p->paperWidth = 842, p->paperHeight = 1191; }},
        {"no margins chosen in the dialog", nullptr, nullptr,
         [](PrintPageSetup* p) { p->marginTop = p->marginLeft = p->marginBottom = p->marginRight = 0; }},
        {"drawing scale 1:50 before placing", [this] { doc->settings->drawingScale = 0.02; }, nullptr,
         nullptr},
        {"drawing scale 1:50 after placing", nullptr, [this] { doc->settings->drawingScale = 0.02; },
         nullptr},
        {"print scale 1:2", [this] { doc->settings->printScale = 0.5; }, nullptr, nullptr},
        {"print scale 0", [this] { doc->settings->printScale = 0; }, nullptr, nullptr},
        {"a frame deleted before placing",
         [this] {
             Frame(0, 0, 10, 10);
             ASSERT_TRUE(DeleteFrameAndDispose(doc, 1));
         },
         nullptr, nullptr},
        {"current page names no frame", nullptr, [this] { PrintCurrentFrame(doc->settings) = 7; }, nullptr},
        {"undo and redo after placing", nullptr,
         [this] {
             Undo();
             Redo();
         },
         nullptr},
        {"placed zoomed in", [&] { zoom(0.25, -3); }, [&] { zoom(0.5, 0); }, nullptr},
        {"zoomed and panned away after placing", nullptr, [&] { zoom(0.01, 5000); }, nullptr},
        {"saved and opened again", nullptr,
         [this] {
             const std::string path = MakeTestFolder("frames-reopen") + "/Pages.cadx";
             ASSERT_EQ(FSMakeRef(path.c_str(), &doc->drawing->file), noErr);
             ASSERT_TRUE(SaveDocument(doc, true, false, false, false, false));
             DisposeDocumentWindow(doc);
             // Nulled after disposal so nothing touches the closed document before
             // OpenDocumentFile puts the reopened one in doc.
             doc = nullptr;
             FSRef file;
             ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
             ASSERT_TRUE(OpenDocumentFile(&doc, &file));
             RunLoop();
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh document per case, whose responder replaces the fixture's: it neither counts
        // dialogs nor cancels, and only applies the case's page edits.
        FreshDocument();
        SetPrintDialogResponder([&](PrintJobSetup* job, PrintPageSetup* page) {
            job->outputFile = output;
            if (c.dialog) c.dialog(page);
            return OSStatus(noErr);
        });
        if (c.beforePlacing) c.beforePlacing();
        Draw(30, 30, 110, 70);
        DrawCircle(200, 50, 20);
        BeginUndoStep(doc);
        ASSERT_NE(AddTextElement(doc, 170, 100, PStr("Valve"), 170, 100, 0, true), nullptr);
        EndUndoStep(doc);
        // Two clicks give the measured points and the third places the dimension line. Escape
        // leaves the tool, and the check after it confirms that a dimension was made.
        ChooseGroupTool(4, 0); // a linear dimension
        ClickAt(40, 120);
        ClickAt(100, 120);
        ClickAt(70, 140);
        Key(kKeyCodeEscape, 0x1B);
        ASSERT_NE(doc->dimensionHead->next, nullptr);
        PlaceTwoPages();
        ASSERT_EQ(CountFrames(doc), 2);
        if (c.afterPlacing) c.afterPlacing();
        // An ASSERT inside a hook returns only from that hook, so a fatal failure there is caught
        // here before the printing.
        ASSERT_FALSE(HasFatalFailure());
        for (SInt16 page : {1, 2}) {
            SCOPED_TRACE(page);
            PrintPage(page);
            ASSERT_TRUE(Exists(output));
            // Both pages cover the text and the circle (four curves); the first the dimension's value too.
            const std::string text = Text();
            EXPECT_NE(text.find("Valve"), std::string::npos) << text;
            if (page == 1) {
                EXPECT_NE(text.find_first_of("0123456789"), std::string::npos) << text;
            }
            // qpdf's QDF mode, with object streams disabled, writes the content streams
            // uncompressed. grep can then count lines that end in the curve operator "c"; a circle
            // takes at least four of them.
            const std::string curves = CommandOutput("qpdf --qdf --object-streams=disable '" + output +
                                                     "' - 2>/dev/null | grep -a -c ' c$'");
            EXPECT_GE(std::atoi(curves.c_str()), 4) << "the page strokes no circle";
        }
    }
}

TEST_F(FramesGui, PrintPageWithoutFramesSaysSoAndOpensNothing) {
    Command(kFileMenu, 19);
    // Without frames, Print Page shows message 57 of list 200 and returns with no print dialog and
    // no dialog left open.
    EXPECT_EQ(LastAlert(), Message(200, 57));
    EXPECT_EQ(printDialogs, 0);
    EXPECT_EQ(DialogStackDepth(), 0);
    // Print Options without frames says the same.
    ClearRecordedAlerts();
    Command(kPagesMenu, 6);
    EXPECT_EQ(LastAlert(), Message(200, 57));
}

TEST_F(FramesGui, PrintPagePrintsTheFrameChosenInTheList) {
    if (!HavePdfTools()) GTEST_SKIP() << "pdfinfo, pdftotext and qpdf are needed";
    // From the checks below, &p becomes the frame's name, &# the sheet number and &+ the number of
    // sheets.
    CStrToPStr(doc->drawing->headerFooter.texts[0], 256, "Frame &p");
    CStrToPStr(doc->drawing->headerFooter.texts[5], 256, "Sheet &# of &+");
    Draw(10, 10, 90, 90);
    Draw(0, 50, 500, 50); // something on every sheet of the elevation
    Frame(0, 0, 100, 100, "Plan");
    Frame(0, 0, 500, 100, "Elevation"); // 500 mm at 1:1 take three sheets across
    // List entry 2 is Elevation. At 1:1 its 500 mm width needs three sheets, so the dialog is
    // offered pages 1 to 3.
    QueuePopUpMenuChoice(2);
    QueueGlobalClick(kListOrigin, 180, 46); // the list of pages
    QueueKey(kKeyCodeReturn, '\r');
    Post(kFileMenu, 19);
    EXPECT_EQ(printDialogs, 1);
    EXPECT_EQ(PrintCurrentFrame(doc->settings), 2);
    EXPECT_EQ(offered, (std::pair<SInt32, SInt32>{1, 3})) << "the range offered is the frame's pages";
    EXPECT_NE(Pdf("pdfinfo").find("Pages:           3"), std::string::npos) << Pdf("pdfinfo");
    std::string text = Text();
    for (const char* s : {"Frame Elevation", "Sheet 1 of 3", "Sheet 3 of 3"})
        EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
    EXPECT_NE(Pdf("qpdf --check").find("No syntax or stream encoding errors"), std::string::npos);

    // The list opens on the frame printed last; Return prints it again, on the pages asked for.
    std::remove(output.c_str());
    // Only Return is queued, since the list opens on Elevation. The responder asks for sheet 2
    // alone, so the PDF has one page reading "Sheet 2 of 3".
    first = last = 2;
    QueueKey(kKeyCodeReturn, '\r');
    Post(kFileMenu, 19);
    EXPECT_NE(Pdf("pdfinfo").find("Pages:           1"), std::string::npos) << Pdf("pdfinfo");
    EXPECT_NE(Text().find("Sheet 2 of 3"), std::string::npos);
    EXPECT_TRUE(RecordedAlerts().empty());
}

TEST_F(FramesGui, CancelsAndMissedPageRangesPrintNothing) {
    Draw(10, 10, 90, 90);
    Frame(0, 0, 100, 100, "Plan");
    struct Case {
        const char* what;
        bool cancelList, cancelPrint;
        SInt32 first, last;
        int dialogs;
    } cases[] = {
        {"the list cancelled", true, false, 1, 9, 0},
        {"the print dialog cancelled", false, true, 1, 9, 1},
        {"a range after the last page", false, false, 2, 9, 1},
        {"a range before the first page", false, false, -5, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printDialogs = 0;
        cancelPrint = c.cancelPrint;
        first = c.first, last = c.last;
        doc->drawing->changed = false;
        // Escape cancels the page list before the print dialog opens, and Return accepts the list
        // so the print dialog is reached.
        QueueKey(c.cancelList ? kKeyCodeEscape : kKeyCodeReturn, c.cancelList ? 0x1B : '\r');
        Post(kFileMenu, 19);
        EXPECT_EQ(printDialogs, c.dialogs);
        EXPECT_FALSE(Exists(output));
        EXPECT_TRUE(RecordedAlerts().empty());
    }
}

TEST_F(FramesGui, PrintWholeDrawingLeavesNoFrameBehind) {
    if (!HavePdfTools()) GTEST_SKIP() << "pdfinfo, pdftotext and qpdf are needed";
    Draw(10, 10, 150, 100);
    // Item 20 prints the whole drawing through the same dialog. Afterwards the drawing must hold
    // no frame, so none was left in it.
    Post(kFileMenu, 20);
    EXPECT_EQ(printDialogs, 1);
    EXPECT_NE(Pdf("pdfinfo").find("Pages:           1"), std::string::npos) << Pdf("pdfinfo");
    EXPECT_EQ(CountFrames(doc), 0);
}

TEST_F(FramesGui, PdfOfARectangleWritesTheDraggedRectangle) {
    if (!HavePdfTools()) GTEST_SKIP() << "pdfinfo, pdftotext and qpdf are needed";
    Draw(30, 30, 110, 70);
    std::string proposed = "unset";
    SetFilePanelResponders(nullptr, [&](SavePanelRequest& request, std::string* path) {
        // The save panel is answered at once: it records the proposed name and writes to the
        // test's output path.
        proposed = request.proposedName;
        *path = output;
        return true;
    });
    Post(kOutputAreasMenu, 5);
    EXPECT_EQ(doc->drawing->toolInput.pendingCommand, 184);
    DragFrom(20, 20, 120, 80);
    EXPECT_EQ(doc->drawing->toolInput.pendingCommand, 0);
    EXPECT_EQ(proposed, "");
    const DrawingViewState& v = doc->drawing->view;
    char size[64];
    // The dragged size in mm becomes PDF points at 72/25.4. The 100 by 60 mm drag gives "283 x 170
    // pts", which pdfinfo must report.
    std::snprintf(size, sizeof size, "%ld x %ld pts", std::lround(v.dragRectWidth * 72 / 25.4),
                  std::lround(v.dragRectHeight * 72 / 25.4));
    EXPECT_NE(Pdf("pdfinfo").find(size), std::string::npos) << size << "\n" << Pdf("pdfinfo");
    // The corner is checked to half a unit because the drag is made in window pixels.
    EXPECT_NEAR(v.dragRectX, 20, 0.5);
    EXPECT_NEAR(v.dragRectY, 20, 0.5);
    EXPECT_NE(Pdf("qpdf --check").find("No syntax or stream encoding errors"), std::string::npos);

    // A cancelled panel writes nothing.
    std::remove(output.c_str());
    // A responder returning false cancels the panel, so the command ends without writing.
    SetFilePanelResponders(nullptr, [](SavePanelRequest&, std::string*) { return false; });
    Post(kOutputAreasMenu, 5);
    DragFrom(20, 20, 120, 80);
    EXPECT_FALSE(Exists(output));
}

TEST_F(FramesGui, PreviewPictureFromADraggedRectangle) {
    Draw(30, 30, 110, 70);
    // The old handle is kept so the test can check that a new picture replaced it.
    Handle before = doc->drawing->previewPicture;
    doc->drawing->changed = false;
    Command(kFileMenu, 22);
    EXPECT_EQ(doc->drawing->toolInput.pendingCommand, 178);
    DragFrom(20, 20, 120, 80);
    EXPECT_EQ(doc->drawing->toolInput.pendingCommand, 0);
    ASSERT_NE(doc->drawing->previewPicture, nullptr);
    EXPECT_NE(doc->drawing->previewPicture, before);
    // More than 512 bytes, so the picture holds more than an empty frame.
    EXPECT_GT(GetHandleSize(doc->drawing->previewPicture), 512);
    EXPECT_TRUE(doc->drawing->changed);
}

TEST_F(FramesGui, PrintOptionsSetEachFramesScaleAndTheSwitches) {
    Frame(0, 0, 100, 100, "A");
    Frame(0, 0, 100, 100, "B");
    // Frame A becomes a one-page frame, and the dialog opens on it, so the typed 0.5 goes to A's
    // scale.
    FrameAt(doc, 1)->kind = 1;
    PrintSelectedFrame(doc->settings) = 1;
    // Frame A's scale typed, then frame B chosen and 1:50 taken from the presets; corner marks on.
    QueueTypedText("0.5");
    QueuePopUpMenuChoice(2);
    QueueGlobalClick(kOptionsOrigin, 200, 26); // the page pop-up
    QueuePopUpMenuChoice(8);                   // 1:50
    QueueGlobalClick(kOptionsOrigin, 340, 64); // the preset scales
    QueueGlobalClick(kOptionsOrigin, 30, 130); // corner marks
    QueueKey(kKeyCodeReturn, '\r');
    Post(kPagesMenu, 6);
    const FrameRecord* a = FrameAt(doc, 1);
    const FrameRecord* b = FrameAt(doc, 2);
    EXPECT_DOUBLE_EQ(a->scale, 0.5);
    EXPECT_DOUBLE_EQ(b->scale, 0.02);
    // scaleX is the scale in points per mm: 0.02 times 72/25.4, about 0.0567.
    EXPECT_DOUBLE_EQ(b->scaleX, 0.02 / 25.4 * 72);
    EXPECT_EQ(PrintSelectedFrame(doc->settings), 2);
    EXPECT_EQ(PrintCornerMarks(doc->settings), 1);
    EXPECT_EQ(PrintFitToPage(doc->settings), 0);
    // The one-page frame keeps its centre and takes its sheet's size at its new scale.
    EXPECT_NEAR((a->rect[0] + a->rect[2]) / 2, 50, 1e-9);
    // Frame A's sheet is 559 points wide, about 197.2 mm, which at scale 0.5 gives about 394.4 mm,
    // centred on the old centre 50.
    EXPECT_NEAR(a->rect[2] - a->rect[0], 559 / (0.5 / 25.4 * 72), 1e-9);
    EXPECT_DOUBLE_EQ(b->rect[2], 100) << "a frame of several sheets keeps its rectangle";

    // Cancel keeps everything; a typed value that is no positive number is not taken.
    QueueTypedText("0");
    QueueKey(kKeyCodeReturn, '\r');
    Post(kPagesMenu, 6);
    EXPECT_DOUBLE_EQ(FrameAt(doc, 2)->scale, 0.02);
    QueueTypedText("2");
    QueueKey(kKeyCodeEscape, 0x1B);
    Post(kPagesMenu, 6);
    EXPECT_DOUBLE_EQ(FrameAt(doc, 2)->scale, 0.02);
}

// What Print Options showed of each page's sheet, read while it waits for input.
std::vector<std::string> gSheetsShown;

// Runs when the dialog waits idle and reads item 9, the sheet text of the page shown. The first
// call switches the pop-up to page B. The second sets a hook that throws GuiLoopStarved if the
// loop keeps idling, then closes the dialog with Escape.
void ReadSheetThenGoOn() {
    Str255 text;
    GetDialogItemTextByNumber(DialogStackTop(), 9, text);
    gSheetsShown.push_back(ToStd(text));
    if (gSheetsShown.size() == 1) {
        QueuePopUpMenuChoice(2);
        QueueGlobalClick(kOptionsOrigin, 200, 26); // the page pop-up
        return;
    }
    PlatformSetIdleLimit(2000, [] { throw GuiLoopStarved(); });
    QueueKey(kKeyCodeEscape, 0x1B);
}

// Print Options shows the sheet each page keeps, turned across or not, with the page chosen.
TEST_F(FramesGui, PrintOptionsShowTheSheetOfEachPage) {
    Frame(0, 0, 100, 100, "A");
    Frame(0, 0, 100, 100, "B");
    // Only B's stored page setup is turned across, so the two readings must differ in orientation
    // alone.
    PrintPageSetup across = PageSetupOfHandle(FrameAt(doc, 2)->pageFormat);
    across.orientation = 2;
    StorePageSetup(across, &FrameAt(doc, 2)->pageFormat);
    PrintSelectedFrame(doc->settings) = 1;
    gSheetsShown.clear();
    PlatformSetIdleLimit(20, ReadSheetThenGoOn);
    Post(kPagesMenu, 6);
    EXPECT_EQ(gSheetsShown, (std::vector<std::string>{"Sheet of the page: A4, portrait",
                                                      "Sheet of the page: A4, landscape"}));
}

TEST_F(FramesGui, ScaleTextKeepsEveryPresetExact) {
    // The text has three decimals, with more digits when three would lose the value: 1/1250 gives
    // "0.0008". Each of the 33 presets must read back within 1 percent.
    EXPECT_EQ(FrameScaleText(0.02), "0.020");
    EXPECT_EQ(FrameScaleText(1.0 / 1250), "0.0008");
    EXPECT_EQ(FrameScaleText(2.5), "2.500");
    for (SInt16 i = 0; i < 33; ++i) {
        Float64 s = doc->drawing->layout.presetScales[i];
        std::string text = FrameScaleText(s);
        EXPECT_NEAR(std::strtod(text.c_str(), nullptr), s, s * 0.01) << text;
    }
}

TEST_F(FramesGui, PageSetupOfAFrameStoresItsPaperAndCentresIt) {
    Frame(0, 0, 100, 100, "A");
    FrameRecord* f = FrameAt(doc, 1);
    f->kind = 1;
    f->scale = 1;
    bool cancel = true;
    // The responder cancels until cancel is cleared, then turns the sheet across.
    SetPrintDialogResponder([&](PrintJobSetup*, PrintPageSetup* page) {
        if (cancel) return kPMCancel;
        page->orientation = 2;
        return OSStatus(noErr);
    });
    doc->drawing->changed = false;
    Post(kPageSetupMenu, 2);
    // A cancelled page setup leaves the frame's rectangle as it was and does not mark the drawing
    // changed.
    EXPECT_FALSE(doc->drawing->changed);
    EXPECT_DOUBLE_EQ(f->rect[2], 100);
    cancel = false;
    Post(kPageSetupMenu, 2);
    EXPECT_TRUE(doc->drawing->changed);
    EXPECT_EQ(PageFormatOf(f->pageFormat).orientation, 2);
    EXPECT_EQ(f->paperRect.right, 842) << "the sheet lies across";
    // Lying across, the sheet is 842 points wide; less 36 points of margin that gives 806, about
    // 284.3 mm, centred on 50.
    EXPECT_NEAR(f->rect[2] - f->rect[0], (842 - 36) * 25.4 / 72, 1e-9);
    EXPECT_NEAR((f->rect[0] + f->rect[2]) / 2, 50, 1e-9);
    // The drawing's own setup.
    Post(kPageSetupMenu, 1);
    EXPECT_EQ(PageFormatOf(doc->drawing->pageFormat).orientation, 2);
}

} // namespace
