// The replies of calls from a script that waits for them: an open that read only part of its file
// says so, and how; a quit, a print or a close asks nobody and answers at once with its own code.
#include "ShellTestSupport.h"

#include "Dialogs/SymbolEditor.h"
#include "Files/FileCommands.h"
#include "Files/NativeDocument.h"
#include "Files/Preferences.h"
#include "Files/Printing.h"
#include "Model/LayersFrames.h"
#include "Model/NewDocument.h"
#include "Other/Alerts.h"
#include "Platform/DialogManager.h"
#include "Platform/Events.h"
#include "Platform/FileManager.h"
#include "Platform/PascalBytes.h"
#include "Platform/PrintSession.h"
#include "Shell/AppleEvents.h"
#include "Shell/DocumentWindow.h"
#include "Shell/Scripting.h"
#include "TestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Reply {
    OSErr err = noErr;
    AEDesc result;
};

// The event as the bridge hands it over: a call outside waits for the reply.
Reply FromScript(UInt32 eventClass, UInt32 eventID, const std::vector<std::string>& files = {},
                 const AEDesc& direct = AEDesc(), Boolean saveFlag = false) {
    AppleEvent event, reply;
    event.eventClass = eventClass;
    event.eventID = eventID;
    event.files = files;
    event.bridgeCall = 1;
    if (direct.descriptorType != typeNull) AEPutParamDesc(&event, keyDirectObject, direct);
    if (saveFlag) AEPutParamDesc(&event, FOUR_CHAR("svCp"), AEMakeBoolean(true));
    const Boolean awaited = ScriptAwaitsReply;
    ScriptAwaitsReply = true;
    Reply r;
    r.err = AEDispatchEvent(&event, &reply);
    ScriptAwaitsReply = awaited;
    if (const AEDesc* result = AEFindKeyDesc(reply.parameters, keyDirectObject)) r.result = *result;
    return r;
}

// The texts of a list result, joined by line breaks.
std::string Texts(const AEDesc& result) {
    std::string joined;
    for (const AEDesc& item : result.items)
        joined += (joined.empty() ? "" : "\n") + AEDescText(item);
    return joined;
}

AEDesc WindowNamed(const std::string& name) {
    AEDesc spec = AEMakeRecord(typeObjectSpecifier);
    AEPutKeyDesc(&spec, FOUR_CHAR("want"), AEMakeType(typeType, cWindow));
    AEPutKeyDesc(&spec, FOUR_CHAR("from"), AEDesc());
    AEPutKeyDesc(&spec, FOUR_CHAR("form"), AEMakeType(typeEnumerated, FOUR_CHAR("name")));
    AEPutKeyDesc(&spec, FOUR_CHAR("seld"), AEMakeText(name, typeUnicodeText));
    return spec;
}

std::string DxfOfLines(int count) {
    std::string dxf = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < count; ++i)
        dxf += "0\nLINE\n8\n0\n10\n" + std::to_string(i) + "\n20\n0\n11\n" + std::to_string(i) + "\n21\n50\n";
    return dxf + "0\nENDSEC\n0\nEOF\n";
}

// A record of a surveyor's list: its fields in their columns, quotes in 1 and 80.
std::string SurveyRecord(const std::string& number, const std::string& east, const std::string& north,
                         const std::string& height) {
    std::string line(80, ' ');
    line[0] = line[79] = '"';
    for (const auto& [column, text] : std::vector<std::pair<size_t, std::string>>{
             {10, number}, {38, "Y"}, {40, east}, {53, "X"}, {55, north}, {71, height}})
        line.replace(column - 1, text.size(), text);
    return line + "\r\n";
}

class ScriptRepliesTest : public ShellTest {
  protected:
    std::string folder;
    void SetUp() override {
        ShellTest::SetUp();
        folder = MakeTestFolder("script_replies");
        ClearRecordedAlerts();
    }
    void TearDown() override {
        SetPrintServer("");
        QuitFlag = false;
        ShellTest::TearDown();
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
        return folder + "/" + name;
    }
    std::string SavedDrawing(const std::string& name, bool withFrame) {
        DocWindowRecord* doc = NewFromMenu();
        if (doc == nullptr) return {};
        AddUndoableLine(doc);
        Str255 frame;
        CStrToPStr(frame, 256, "Elevation");
        if (withFrame) {
            EXPECT_TRUE(NewFrameFromRect(doc, 0, -20, -20, 120, 80, frame));
        }
        const std::string path = folder + "/" + name;
        EXPECT_EQ(FSMakeRef(path.c_str(), &doc->drawing->file), noErr);
        EXPECT_TRUE(SaveDocument(doc, true, false, false, false, false));
        CloseDocumentWindow(doc, false, false, false);
        return path;
    }
};

// A port bound but not listening: a print service that refuses every connection.
class DeadPort {
  public:
    DeadPort() : socket_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        bind(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        getsockname(socket_, reinterpret_cast<sockaddr*>(&a), &length);
        address_ = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    }
    ~DeadPort() { close(socket_); }
    const std::string& address() const { return address_; }

  private:
    int socket_;
    std::string address_;
};

} // namespace

// Each file of a batch answers for itself: a drawing opened whole 0; one read in part stays open as
// the last window and answers -10122 (cut off, damaged) or -10123 (left out), its result what a
// person would have read; a name that is no file -1302. Nothing is shown meanwhile.
TEST_F(ScriptRepliesTest, AnOpenThatReadOnlyPartOfItsFileSaysSoAndWhat) {
    const std::string whole = DxfOfLines(3000);
    ASSERT_GT(whole.size(), 40000u);
    const std::string stl(84, '\0'); // a header and a count of no triangles
    std::filesystem::create_directory(folder + "/Folder.dxf");
    ASSERT_EQ(mkfifo((folder + "/Pipe.dxf").c_str(), 0600), 0);
    const struct {
        std::string path;
        OSErr code;
        const char* told; // in the result's text; null: no result
        int lines;        // the drawing's lines, -1 when none opened
    } cases[] = {
        {Write("Whole.dxf", whole), noErr, nullptr, 3000},
        {Write("Cut.dxf", whole.substr(0, 40000)), errOpenUnreadable, "ends before its end mark", -2},
        {Write("Site.txt", SurveyRecord("101", "3500000.500", "5800000.250", "") +
                               SurveyRecord("102", "3ABC388.114", "5800010.000", "") +
                               SurveyRecord("103", "3500020.000", "5800020.000", "abc") +
                               SurveyRecord("104", "3500030.000", "5800030.000", "")),
         errOpenIncomplete, "could not be imported", -2},
        {Write("Faces.dxf",
               "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n0\n31\n"
               "0\n12\n10\n22\n10\n32\n0\n13\n0\n23\n10\n33\n0\n0\nENDSEC\n0\nEOF\n"),
         errOpenIncomplete, "3DFACE", 0},
        {Write("Empty.stl", stl), errOpenIncomplete, "holds nothing that could be drawn", 0},
        // a stray line puts every code out of step: damaged, though it ends as it should
        {Write("Stray.dxf", "0\nSECTION\n2\nENTITIES\nWALLS\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n"
                            "0\n0\nLINE\n8\n0\n10\n0\n20\n5\n11\n10\n21\n5\n0\nENDSEC\n0\nEOF\n"),
         errOpenUnreadable, "the file is damaged", 0},
        {folder + "/Folder.dxf", notAFileErr, nullptr, -1},
        {folder + "/Pipe.dxf", notAFileErr, nullptr, -1},
        {folder + "/No such folder/Plan.dxf", fnfErr, nullptr, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const SInt32 before = CountDocumentWindows();
        const Reply r = FromScript(kCoreEventClass, kAEOpenDocuments, {c.path});
        EXPECT_EQ(r.err, c.code);
        EXPECT_TRUE(RecordedAlerts().empty()) << RecordedAlerts().front().params[0];
        if (c.lines == -1) {
            EXPECT_EQ(CountDocumentWindows(), before);
            EXPECT_EQ(r.result.descriptorType, typeNull);
            continue;
        }
        ASSERT_EQ(CountDocumentWindows(), before + 1);
        DocWindowRecord* doc = WindowByScriptIndex(-1);
        int lines = 0;
        for (const LineRecord* l = doc->lineHead->next; l != nullptr; l = l->next)
            ++lines;
        if (c.lines >= 0)
            EXPECT_EQ(lines, c.lines);
        else
            EXPECT_GT(lines, 0); // what was read is kept
        if (c.told == nullptr) {
            EXPECT_EQ(r.result.descriptorType, typeNull);
        } else {
            ASSERT_EQ(r.result.kind, AEDescKind::list);
            EXPECT_NE(Texts(r.result).find(c.told), std::string::npos) << Texts(r.result);
        }
    }
    // The files a desktop hands over tell a person the same, each sentence in its own alert.
    AppleEvent event, reply;
    event.eventClass = kCoreEventClass;
    event.eventID = kAEOpenDocuments;
    event.files = {folder + "/Cut.dxf"};
    EXPECT_EQ(HandleOpenDocuments(&event, &reply, 0), errOpenUnreadable);
    ASSERT_FALSE(RecordedAlerts().empty());
    EXPECT_NE(RecordedAlerts()[0].params[0].find("ends before its end mark"), std::string::npos);
}

// A scripted quit never asks: with changed drawings it names them and leaves everything open, so the
// script can save or close them; with none it quits. The menu's quit still asks.
TEST_F(ScriptRepliesTest, AScriptedQuitNamesTheChangedDrawingsAndLeavesThemOpen) {
    const std::string saved = SavedDrawing("Kept.cadx", false);
    const std::string dxf = Write("Imported.dxf", DxfOfLines(2));
    ASSERT_EQ(FromScript(kCoreEventClass, kAEOpenDocuments, {saved, dxf}).err, noErr);
    DocWindowRecord* edited = NewFromMenu();
    ASSERT_NE(edited, nullptr);
    AddUndoableLine(edited);
    ClearRecordedAlerts();

    Reply r = FromScript(kCoreEventClass, kAEQuitApplication);
    EXPECT_EQ(r.err, errScriptUnsavedChanges);
    EXPECT_EQ(Texts(r.result), "Imported.dxf\n" + ScriptWindowName(edited));
    EXPECT_TRUE(RecordedAlerts().empty());
    EXPECT_FALSE(QuitFlag);
    EXPECT_EQ(CountDocumentWindows(), 3);
    EXPECT_EQ(WindowByScriptIndex(2)->lineHead->next != nullptr, true); // the import is still there

    // The script closes them (without svCp: the changes go) and quits.
    for (const char* name : {"Imported.dxf", "Untitled"}) {
        const std::string title = name[0] == 'U' ? ScriptWindowName(edited) : name;
        EXPECT_EQ(FromScript(kAECoreSuite, FOUR_CHAR("clos"), {}, WindowNamed(title)).err, noErr) << title;
    }
    r = FromScript(kCoreEventClass, kAEQuitApplication);
    EXPECT_EQ(r.err, noErr);
    EXPECT_TRUE(QuitFlag);
    EXPECT_EQ(OpenDocumentList, nullptr);
    EXPECT_TRUE(RecordedAlerts().empty());
}

// A close from a script asks nobody: a save needs a file of the drawing's own, a drawing cannot go
// while one of its symbols is open in a symbol window, and a symbol window is written back with svCp
// and dropped without.
TEST_F(ScriptRepliesTest, AScriptedCloseAsksNobodyAndAnswersWhyADrawingStayedOpen) {
    DocWindowRecord* untitled = NewFromMenu();
    ASSERT_NE(untitled, nullptr);
    AddUndoableLine(untitled);
    ASSERT_EQ(FromScript(kCoreEventClass, kAEOpenDocuments, {Write("Imported.dxf", DxfOfLines(2))}).err,
              noErr);
    for (const std::string& name : {ScriptWindowName(untitled), std::string("Imported.dxf")}) {
        EXPECT_EQ(FromScript(kAECoreSuite, FOUR_CHAR("clos"), {}, WindowNamed(name), true).err,
                  errScriptNoOwnFile)
            << name;
        EXPECT_NE(DocumentWindowByName(name), nullptr) << name;
    }
    EXPECT_FALSE(AppleEventInProgress);

    SymbolDefRecord* def = AddLineSymbol(untitled, "Valve", 20);
    for (const Boolean save : {false, true}) {
        DocWindowRecord* window = OpenSymbolWindow(untitled, def);
        ASSERT_NE(window, nullptr);
        AddUndoableLine(window, 5.0);
        const std::string parentName = ScriptWindowName(untitled), windowName = ScriptWindowName(window);
        EXPECT_EQ(FromScript(kAECoreSuite, FOUR_CHAR("clos"), {}, WindowNamed(parentName)).err,
                  errScriptSymbolOpen);
        EXPECT_EQ(FromScript(kAECoreSuite, FOUR_CHAR("clos"), {}, WindowNamed(windowName), save).err, noErr)
            << save;
        EXPECT_EQ(DocumentWindowByName(windowName), nullptr);
        def = untitled->symbolDefHead->next;
        int lines = 0;
        for (const LineRecord* l = def->lineHead->next; l != nullptr; l = l->next)
            ++lines;
        EXPECT_EQ(lines, save ? 2 : 1) << save; // written back only when asked to save
    }
    EXPECT_TRUE(RecordedAlerts().empty());
}

// A scripted print shows neither the page list nor the print dialog: it answers why nothing was
// printed, and closes the drawing (the printing itself is the printing tests').
TEST_F(ScriptRepliesTest, AScriptedPrintOpensNoDialogAndAnswersWhyNothingPrinted) {
    const std::string framed = SavedDrawing("Framed.cadx", true);
    const std::string plain = SavedDrawing("Plain.cadx", false);
    int dialogs = 0;
    SetPrintDialogResponder([&](PrintJobSetup*, PrintPageSetup*) {
        ++dialogs;
        return kPMCancel;
    });
    SetPrintFrameChooser([](DocWindowRecord*) {
        ADD_FAILURE() << "the page list was shown";
        return Boolean(false);
    });
    DeadPort service;
    SetPrintServer(service.address());
    const struct {
        std::string path;
        OSErr code;
    } cases[] = {
        {plain, errPrintNoPages},
        {framed, kPrintServiceUnavailable},
        {folder + "/Missing.cadx", fnfErr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FromScript(kCoreEventClass, kAEPrintDocuments, {c.path}).err, c.code);
        EXPECT_EQ(OpenDocumentList, nullptr);
    }
    SetPrintFrameChooser(nullptr);
    SetPrintDialogResponder(nullptr);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(RecordedAlerts().empty()) << RecordedAlerts().front().params[0];
}

// Nor do the calls that would open a dialog wait for one: a new window is made without the title-block
// dialog, and the preferences come up for the person at the screen after the script has its answer.
TEST_F(ScriptRepliesTest, CallsThatWouldOpenADialogAreAnsweredAtOnce) {
    GeneralPrefs.titleBlockForNewDrawings = 1;
    QueueKey(kKeyCodeEscape, kEscapeCharCode); // what would close a dialog shown meanwhile
    AppleEvent event, reply;
    event.eventClass = kAECoreSuite;
    event.eventID = FOUR_CHAR("crel");
    event.bridgeCall = 1;
    AEPutParamDesc(&event, FOUR_CHAR("kocl"), AEMakeType(typeType, cWindow));
    ScriptAwaitsReply = true;
    EXPECT_EQ(AEDispatchEvent(&event, &reply), noErr);
    ScriptAwaitsReply = false;
    GeneralPrefs.titleBlockForNewDrawings = 0;
    EXPECT_EQ(CountDocumentWindows(), 1);
    EXPECT_EQ(FromScript(kCoreEventClass, kAEShowPreferences).err, noErr);
    EventRecord pending;
    EXPECT_TRUE(EventAvail(keyDownMask, &pending)) << "a dialog took the key";
    EXPECT_TRUE(EventAvail(highLevelEventMask, &pending)) << "the preferences were not sent on";
    // The loop shows the preferences; a second Escape closes them.
    QueueKey(kKeyCodeEscape, kEscapeCharCode);
    RunLoop();
    EXPECT_FALSE(EventAvail(keyDownMask | highLevelEventMask, &pending));
}
