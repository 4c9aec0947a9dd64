// The real Open and Save panels, driven offscreen: the folder they start in, the one format choice,
// the detail view's columns, and the Open panel's preview of drawings.
#include "FilesFixture.h"

#include "Platform/AppResources.h"
#include "Platform/AppleDouble.h"
#include "Other/BundleFiles.h"
#include "Platform/FileChoosers.h"
#include "Files/NativeDocument.h"
#include "Files/NativeFile.h"
#include "Platform/NumberText.h"
#include "Files/OpenSaveDispatch.h"
#include "Files/Preferences.h"
#include "Platform/PreferencesStore.h"
#include "Platform/QuickDraw.h"
#include "Platform/ResourceFiles.h"
#include "TestSupport.h"
#include "Other/ZEZUdivari.h"

#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// A version 2 picture of one red pixel map, unpacked.
std::vector<UInt8> RedPicture(int side) {
    std::vector<UInt8> b;
    auto u16 = [&](int v) { b.push_back(UInt8(v >> 8)), b.push_back(UInt8(v)); };
    auto rect = [&] { u16(0), u16(0), u16(side), u16(side); };
    u16(0), rect(), u16(0x0011), u16(0x02FF), u16(0x0C00);
    b.resize(b.size() + 24);
    u16(0x009A), u16(0), u16(0xFF), u16(0x8000 | 4 * side), rect();
    for (int v : {0, 1, 0, 0, 0, 0x48, 0, 0x48, 16, 32, 3, 8, 0, 0, 0, 0, 0, 0})
        u16(v); // version, pack type 1, resolutions, RGB direct, 32 bits, 3 components of 8
    rect(), rect(), u16(0);
    for (int i = 0; i < side * side; ++i)
        b.insert(b.end(), {0, 255, 0, 0});
    u16(0x00FF);
    return b;
}

// Runs the Open panel with its options and preview under a script.
bool OpenPanel(const FilePanelScript& script) {
    SetFilePanelScript(script);
    const OSType any[4] = {kAnyFileType, 0, 0, 0};
    FSRef file;
    OSType type = 0;
    bool chosen = OpenPanelWithOptions(PStr("Open"), any, &file, &type, true);
    SetFilePanelScript(nullptr);
    return chosen;
}

std::string StartFolderOfOpenPanel() {
    std::string folder;
    OpenPanel([&](FilePanelDriver& panel) {
        folder = panel.Folder();
        panel.Cancel();
    });
    return folder;
}

} // namespace

class FilePanelsTest : public FilesTest {
  protected:
    std::string folder, documents;
    void SetUp() override {
        FilesTest::SetUp();
        EnsureTestApplication();
        LoadAppResources();
        SetDefaultGeneralPrefs();
        folder = MakeTestFolder("Panels");
        documents = MakeTestFolder("PanelDocuments");
        std::ofstream(std::string(std::getenv("XDG_CONFIG_HOME")) + "/user-dirs.dirs")
            << "XDG_DOCUMENTS_DIR=\"" << documents << "\"\n";
        PrefRemove(PStr("last folder"), kApplicationId);
    }
    void TearDown() override {
        SetFilePanelScript(nullptr);
        PrefRemove(PStr("last folder"), kApplicationId);
        FilesTest::TearDown();
    }
    // A file the preview takes for a drawing: its type and creator, its data of the given size.
    std::string Drawing(const std::string& name, size_t bytes) {
        std::string path = folder + "/" + name;
        WriteFileBytes(path, std::vector<UInt8>(bytes, 'x'));
        FSRef ref = RefFor(path);
        FInfo info{};
        info.fdType = kNativeFileType;
        info.fdCreator = kNativeCreator;
        FSSetFinderInfo(&ref, info);
        return path;
    }
};

TEST_F(FilePanelsTest, PanelsStartInTheLastUsedFolderElseTheDocumentsFolder) {
    EXPECT_EQ(StartFolderOfOpenPanel(), documents);

    // Saving chooses the folder the next panel starts in, also after a restart.
    DocWindowRecord* doc = NewDoc();
    std::string saveStart;
    SetFilePanelScript([&](FilePanelDriver& panel) {
        saveStart = panel.Folder();
        panel.Choose(folder + "/Plan.cadx");
    });
    FSRef chosen;
    EXPECT_TRUE(SavePanel(doc, PStr("Save"), &chosen, true));
    SetFilePanelScript(nullptr);
    EXPECT_EQ(saveStart, documents);
    EXPECT_STREQ(chosen.path, (folder + "/Plan.cadx").c_str());
    EXPECT_EQ(StartFolderOfOpenPanel(), folder);
    PrefForgetStores();
    EXPECT_EQ(StartFolderOfOpenPanel(), folder);

    // A folder that is gone is not asked for; without a documents folder the home folder is used,
    // and no folder is made.
    std::filesystem::remove_all(folder);
    EXPECT_EQ(StartFolderOfOpenPanel(), documents);
    std::filesystem::remove_all(documents);
    std::string start = StartFolderOfOpenPanel();
    EXPECT_EQ(start, std::filesystem::path(std::getenv("HOME")).lexically_normal().string());
    EXPECT_NE(start, std::filesystem::current_path().string());
    EXPECT_FALSE(std::filesystem::exists(documents));
}

TEST_F(FilePanelsTest, OneFormatChoiceAndWholeNamesAndDates) {
    Drawing("Bracket for the left side, revision 12.cadx", 10);
    RememberPanelFolder(folder + "/x");
    auto check = [](FilePanelDriver& panel) {
        EXPECT_EQ(panel.NameFilters().size(), 1u);
        EXPECT_FALSE(panel.TypeChoiceShown());
        EXPECT_TRUE(panel.ColumnsShowWholeEntries());
        panel.Cancel();
    };
    OpenPanel(check);
    SetFilePanelScript(check);
    FSRef chosen;
    EXPECT_FALSE(SavePanel(NewDoc(), PStr("Save"), &chosen, true));
    EXPECT_FALSE(ChooseSaveFile(&chosen, PStr("Save"), PStr("List.txt")));
}

TEST_F(FilePanelsTest, PreviewShowsThePictureSizeAndDateOfDrawings) {
    std::string plain = Drawing("Plain.cadx", 2048);
    std::string pictured = Drawing("Pictured.cadx", 100);
    {
        FSRef ref = RefFor(pictured);
        SInt16 res = FSOpenResFile(&ref, fsRdWrPerm);
        ASSERT_NE(res, -1);
        std::vector<UInt8> red = RedPicture(8);
        ASSERT_EQ(AddResourceBlock(res, 0x50494354, 29876, red.data(), Size(red.size()), PStr("")), noErr);
        CloseResFile(res);
    }
    std::string text = folder + "/notes.txt";
    WriteFileBytes(text, {'a'});
    // 5 March 2024, 14:07 local time.
    std::tm when{};
    when.tm_year = 124, when.tm_mon = 2, when.tm_mday = 5, when.tm_hour = 14, when.tm_min = 7,
    when.tm_isdst = -1;
    std::time_t t = std::mktime(&when);
    utimbuf times{t, t};
    utime(plain.c_str(), &times);

    Str255 size, changed, time, date;
    FSRef plainRef = RefFor(plain);
    ASSERT_TRUE(OpenPreviewLines(&plainRef, size, changed));
    EXPECT_EQ(ToStd(size), "2.0KB");
    TimeString(MacSecondsFromUnixTime(t), time);
    DateString(MacSecondsFromUnixTime(t), date);
    EXPECT_EQ(ToStd(changed), ToStd(time) + ", " + ToStd(date));
    EXPECT_NE(ToStd(date).find("24"), std::string::npos) << ToStd(date);

    // What the preview area shows, as pixels: the picture square's centre and whether the band
    // below it has text.
    struct Seen {
        RGBColor centre{};
        bool blank = true, bandHasText = false;
        Rect square{};
    };
    auto look = [](CGrafPtr port) {
        Seen s;
        Rect area;
        GetPortBounds(port, &area);
        SInt16 band = SInt16(area.bottom - 24), side = std::min<SInt16>(area.right, band);
        s.square = Rect{SInt16((band - side) / 2), SInt16((area.right - side) / 2), 0, 0};
        s.square.bottom = SInt16(s.square.top + side), s.square.right = SInt16(s.square.left + side);
        s.centre = GetPortPixel(port, SInt16(area.right / 2), SInt16(band / 2));
        for (SInt16 v = 0; v < area.bottom; ++v)
            for (SInt16 h = 0; h < area.right; ++h) {
                RGBColor c = GetPortPixel(port, h, v);
                bool white = c.red == 0xFFFF && c.green == 0xFFFF && c.blue == 0xFFFF;
                s.blank = s.blank && white;
                if (v >= band && c.red < 0x8000 && c.green < 0x8000) s.bandHasText = true;
            }
        return s;
    };
    RememberPanelFolder(plain);
    std::vector<Seen> seen;
    GWorldPtr placeholder = nullptr;
    int darkInSquare = 0;
    OpenPanel([&](FilePanelDriver& panel) {
        ASSERT_NE(panel.PreviewPort(), nullptr);
        for (const std::string& path : {plain, pictured, text, folder}) {
            panel.Select(path);
            seen.push_back(look(panel.PreviewPort()));
        }
        // Without the placeholder picture the text "No preview" stands in the square.
        std::string bare = MakeTestFolder("ResourcesWithoutPictures");
        std::filesystem::copy_file(AppResourceFolder() + "/strings.rdesc", bare + "/strings.rdesc");
        LoadAppResourcesFrom(bare);
        panel.Select(plain);
        seen.push_back(look(panel.PreviewPort()));
        Rect square = seen[0].square;
        SInt16 middle = SInt16((square.top + square.bottom) / 2);
        for (SInt16 v = SInt16(middle - 8); v <= middle + 3; ++v)
            for (SInt16 h = square.left; h < square.right; ++h)
                darkInSquare += GetPortPixel(panel.PreviewPort(), h, v).red < 0x8000;
        ResetAppResources();
        LoadAppResources();
        // The placeholder as the program's picture 16000 draws it into the same square.
        Rect bounds{0, 0, square.bottom, square.right};
        NewGWorld(&placeholder, 32, &bounds);
        SetGWorld(placeholder);
        EraseRect(&bounds);
        DrawBundlePicture(16000, placeholder, &square);
        panel.Cancel();
    });
    ASSERT_EQ(seen.size(), 5u);
    ASSERT_NE(placeholder, nullptr);
    RGBColor expected = GetPortPixel(placeholder, SInt16((seen[0].square.left + seen[0].square.right) / 2),
                                     SInt16((seen[0].square.top + seen[0].square.bottom) / 2));
    DisposeGWorld(placeholder);
    EXPECT_FALSE(seen[0].blank);
    EXPECT_TRUE(seen[0].bandHasText);
    EXPECT_EQ(seen[0].centre.red, expected.red);
    EXPECT_EQ(seen[0].centre.blue, expected.blue);
    EXPECT_NE(expected.red, 0xFFFF); // the placeholder is no white square
    EXPECT_EQ(seen[1].centre.red, 0xFFFF);
    EXPECT_EQ(seen[1].centre.green, 0);
    EXPECT_TRUE(seen[1].bandHasText);
    EXPECT_TRUE(seen[2].blank); // neither other files nor folders are previewed
    EXPECT_TRUE(seen[3].blank);
    EXPECT_GT(darkInSquare, 10);
    EXPECT_NE(seen[4].centre.blue, expected.blue);
    EXPECT_TRUE(seen[4].bandHasText);
}

// Save a Copy As proposes a free name in place of the drawing's own, keeps the format's own name for
// exports, and refuses the own name typed all the same, showing a free one: the panel stays open.
TEST_F(FilePanelsTest, ACopyIsNeverProposedOrSavedOverTheDrawingsOwnFile) {
    DocWindowRecord* doc = NewDoc();
    doc->settings->appendExtension = 1;
    doc->settings->saveFormat = kSaveNative;
    const std::string road = folder + "/Road.cadx";
    doc->drawing->file = RefFor(road);
    ASSERT_TRUE(SaveDocument(doc, true, false, false, false, false));
    WriteFileBytes(folder + "/Road copy.cadx", {'x'}); // taken: the next number is free
    const std::vector<UInt8> before = ReadFileBytes(road);
    std::vector<std::string> shown;
    std::string asked;
    SetFilePanelScript([&](FilePanelDriver& panel) {
        shown.push_back(panel.NameField());
        panel.ChooseFormat(kSaveDXF);
        shown.push_back(panel.NameField());
        panel.ChooseFormat(kSaveStationery);
        shown.push_back(panel.NameField());
        ClearRecordedAlerts();
        panel.Select(road);
        asked = panel.Confirm(); // refused before the question whether to replace it
        shown.push_back(panel.NameField());
        asked += panel.Confirm();
    });
    FSRef chosen{};
    EXPECT_TRUE(SavePanel(doc, PStr("Save"), &chosen, true, true));
    SetFilePanelScript(nullptr);
    EXPECT_EQ(shown, (std::vector<std::string>{"Road copy 2.cadx", "Road.DXF", "Road copy 2.cadx",
                                               "Road copy 2.cadx"}));
    EXPECT_EQ(ErrorMessagesShown(), std::vector<SInt16>{kMsgCopyOverOwnFile});
    EXPECT_EQ(asked, ""); // the drawing's own file was never offered for replacing
    EXPECT_STREQ(chosen.path, (folder + "/Road copy 2.cadx").c_str());
    EXPECT_EQ(doc->settings->saveFormat, kSaveStationery);
    EXPECT_TRUE(ReadFileBytes(road) == before);
}

TEST_F(FilePanelsTest, TheNameFieldNamesTheFileAfterAFormatChange) {
    // The drawing has its file, which the panel proposes and selects in its list.
    DocWindowRecord* doc = NewDoc();
    doc->settings->appendExtension = 1;
    const std::string road = folder + "/Road.cadx", other = folder + "/Other.cadx";
    for (const std::string& path : {other, road}) {
        doc->drawing->file = RefFor(path);
        ASSERT_TRUE(SaveDocument(doc, true, false, false, false, false));
    }
    WriteFileBytes(folder + "/Other.DXF", {'0', '\n'});
    struct Case {
        const char* selected; // a file clicked in the list first, or none
        SInt16 format;
        const char* name;
    };
    const Case kCases[] = {
        {nullptr, kSaveDXF, "Road.DXF"},
        {nullptr, kSavePDF, "Road.PDF"},
        {"Other.cadx", kSaveDXF, "Other.DXF"}, // there already: the name must not join the old one
    };
    for (const Case& c : kCases) {
        doc->settings->saveFormat = kSaveNative;
        const std::string target = folder + "/" + c.name;
        const bool there = std::filesystem::exists(target);
        std::string shown, asked;
        SetFilePanelScript([&](FilePanelDriver& panel) {
            if (c.selected != nullptr) panel.Select(folder + "/" + c.selected);
            panel.ChooseFormat(c.format);
            shown = panel.NameField();
            asked = panel.Confirm();
            if (!asked.empty()) panel.Cancel();
        });
        FSRef chosen{};
        EXPECT_EQ(SavePanel(doc, PStr("Save"), &chosen, true), !there) << c.name;
        EXPECT_EQ(shown, c.name);
        // The question whether to replace a file names the file in the field, and only that one.
        EXPECT_EQ(asked.empty(), !there) << asked;
        if (there) {
            EXPECT_NE(asked.find(c.name), std::string::npos) << asked;
        } else {
            EXPECT_STREQ(chosen.path, target.c_str());
        }
    }
    SetFilePanelScript(nullptr);

    // The Open panel opens the file its field names, with the format chosen after it.
    GeneralPrefs.openFormat = kOpenAutomatic;
    std::string opened;
    EXPECT_TRUE(OpenPanel([&](FilePanelDriver& panel) {
        panel.Select(road);
        panel.ChooseFormat(kOpenNative);
        opened = panel.NameField();
        EXPECT_EQ(panel.Confirm(), "");
    }));
    EXPECT_EQ(opened, "Road.cadx");
    EXPECT_EQ(UInt32(GeneralPrefs.openFormat), UInt32(kOpenNative));
}

// A path typed into a Save panel's name field is honoured as the Open panel honours it: absolute,
// relative to the folder shown or from the home folder, an extension appended in that folder; a
// folder that does not exist is refused with a sentence naming it and the panel stays open; the
// question whether to replace a file names that file and its folder. Save As, Save a Copy As and the
// plain put-file panel alike.
TEST_F(FilePanelsTest, ASavePanelHonoursTheFolderOfATypedPath) {
    DocWindowRecord* doc = NewDoc();
    doc->settings->appendExtension = 1;
    doc->settings->saveFormat = kSaveNative;
    const std::string other = MakeTestFolder("PanelsElsewhere");
    const std::string home = std::filesystem::path(std::getenv("HOME")).lexically_normal().string();
    std::filesystem::create_directories(folder + "/sub");
    WriteFileBytes(folder + "/forms.cadx", {'a'});
    WriteFileBytes(other + "/forms.cadx", {'b'});
    enum Panel { saveAs, copy, plain };
    struct Case {
        Panel panel;
        std::string typed;
        std::string chosen; // empty: nothing chosen, the panel stayed open
        std::string shown;  // the name field afterwards, when the panel stayed open
        std::string said;   // what the refusal or the question says, in part
    };
    const Case kCases[] = {
        {saveAs, other + "/pathtest", other + "/pathtest.cadx"},
        {copy, other + "/pathtest", other + "/pathtest.cadx"},
        {plain, other + "/list.txt", other + "/list.txt"},
        {saveAs, "sub/pathtest", folder + "/sub/pathtest.cadx"},
        {saveAs, "../PanelsElsewhere/pathtest", other + "/pathtest.cadx"},
        {saveAs, "~/pathtest", home + "/pathtest.cadx"},
        {saveAs, "pathtest", folder + "/pathtest.cadx"},
        {saveAs, "/nonexistent/dir/ghost", "", "/nonexistent/dir/ghost", "\"/nonexistent/dir\""},
        {plain, "/nonexistent/dir/ghost.txt", "", "/nonexistent/dir/ghost.txt", "\"/nonexistent/dir\""},
        {saveAs, other + "/forms", "", other + "/forms.cadx",
         "\"forms.cadx\" already exists in the folder \"" + other},
        {saveAs, "forms", "", "forms.cadx", "\"forms.cadx\" already exists in the folder \"" + folder},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        RememberPanelFolder(folder + "/x");
        ClearRecordedAlerts();
        std::string asked, shown;
        SetFilePanelScript([&](FilePanelDriver& panel) {
            panel.TypeName(c.typed);
            asked = panel.Confirm(); // a panel left open is cancelled after the script
            shown = panel.NameField();
        });
        FSRef chosen{};
        const bool saved = c.panel == plain ? ChooseSaveFile(&chosen, PStr("Save"), PStr("List.txt"))
                                            : SavePanel(doc, PStr("Save"), &chosen, true, c.panel == copy);
        SetFilePanelScript(nullptr);
        EXPECT_EQ(saved, !c.chosen.empty());
        if (saved) {
            EXPECT_STREQ(chosen.path, c.chosen.c_str());
            EXPECT_TRUE(asked.empty() && RecordedAlerts().empty()) << asked;
            continue;
        }
        EXPECT_EQ(shown, c.shown);
        const std::string told = RecordedAlerts().empty() ? asked : RecordedAlerts()[0].params[0];
        EXPECT_NE(told.find(c.said), std::string::npos) << told;
    }
}

namespace {

OSErr ExportStub(DocWindowRecord*, const FSRef* file, Boolean) {
    std::ofstream(file->path) << "0\nSECTION\n";
    return noErr;
}

} // namespace

// Save As starts with the drawing's own format whatever was exported last (a copy with that export's
// format); a typed name whose extension names another format takes that format where it can be
// written and is refused where it cannot; with "Append the extension" on, a name typed without one
// gets the format's, in Save As and in Save a Copy As alike.
TEST_F(FilePanelsTest, TheTypeStartsNativeFollowsTheNamesExtensionAndGetsItsExtension) {
    RegisterExporter(kSaveDXF, ExportStub);
    DocWindowRecord* doc = NewDoc();
    struct Case {
        Boolean copy;
        SInt16 format; // chosen in the pop-up; 0 keeps the one it starts with
        bool append;
        const char* typed;
        const char* start;   // the extension the proposed name starts with, when appended
        const char* written; // null: refused, nothing chosen
        SInt16 formatAfter;
    } cases[] = {
        {false, 0, true, "Plan", ".cadx", "Plan.cadx", kSaveNative},
        {false, kSaveDXF, true, "Plan.cadx", ".cadx", "Plan.cadx", kSaveNative},
        {false, 0, true, "Plan.dxf", ".cadx", "Plan.dxf", kSaveDXF},
        {false, kSaveDXF, true, "Plan.hpgl", ".cadx", nullptr, kSaveDXF}, // no HPGL area
        {true, 0, true, "road", ".DXF", "road.DXF", kSaveDXF},
        {true, kSaveNative, true, "roadx", ".DXF", "roadx.cadx", kSaveNative},
        {true, 0, false, "road", ".DXF", "road", kSaveDXF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        doc->settings->saveFormat = kSaveDXF; // the last export's
        doc->settings->appendExtension = c.append ? 1 : 0;
        std::string shown;
        SetFilePanelScript([&](FilePanelDriver& panel) {
            shown = panel.NameField();
            if (c.format != 0) panel.ChooseFormat(c.format);
            panel.Choose(folder + "/" + c.typed);
        });
        ClearRecordedAlerts();
        FSRef chosen{};
        const bool saved = SavePanel(doc, PStr("Save"), &chosen, true, c.copy);
        SetFilePanelScript(nullptr);
        if (c.append) {
            EXPECT_EQ(shown.substr(std::min(shown.rfind('.'), shown.size())), c.start) << shown;
        }
        EXPECT_EQ(doc->settings->saveFormat, c.formatAfter);
        if (c.written == nullptr) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(ErrorMessagesShown(), std::vector<SInt16>{kMsgExtensionOfOtherFormat});
            continue;
        }
        ASSERT_TRUE(saved);
        EXPECT_STREQ(chosen.path, (folder + "/" + c.written).c_str());
        EXPECT_TRUE(ErrorMessagesShown().empty());
    }

    // Through Save As, a drawing's extension typed with DXF chosen writes a drawing that opens.
    doc->settings->appendExtension = 1;
    doc->settings->saveFormat = kSaveDXF;
    SetFilePanelScript([&](FilePanelDriver& panel) {
        panel.ChooseFormat(kSaveDXF);
        panel.Choose(folder + "/Kept.cadx");
    });
    Boolean saved = false;
    SaveDocumentAs(doc, 1, 0, 0, 0, &saved, 0);
    SetFilePanelScript(nullptr);
    EXPECT_TRUE(saved);
    FSRef kept;
    ASSERT_EQ(FSMakeRef((folder + "/Kept.cadx").c_str(), &kept), noErr);
    DocWindowRecord* back = nullptr;
    EXPECT_TRUE(OpenDocument(&back, &kept, false, -1, 0, 0));
    RegisterExporter(kSaveDXF, nullptr);
}
