// Opening files as a user does, through File > Open and from the command line, with the readers the
// program starts with: every failure names the file and what is wrong with it, files of a known kind
// are found by their usual extensions and first instruction, and what a read left out is told.
#include "../Exchange/IgesTestFile.h"
#include "ShellTestSupport.h"

#include "Files/FileCommands.h"
#include "Files/OpenSaveDispatch.h"
#include "Files/Preferences.h"
#include "Interface/MenuItemsById.h"
#include "Platform/DialogManager.h"
#include "Platform/FileChoosers.h"
#include "Platform/FileManager.h"
#include "Shell/AppleEvents.h"
#include "Shell/DocumentWindow.h"
#include "Shell/MenuBar.h"
#include "TestSupport.h"

#include <fstream>

#include <sys/stat.h>

namespace {

constexpr SInt16 kOpenItem = 2;

class OpeningFilesTest : public ShellTest {
  protected:
    std::string folder;
    void SetUp() override {
        ShellTest::SetUp();
        folder = MakeTestFolder("opening_files");
        GeneralPrefs.openFormat = kOpenAutomatic;
    }
    void TearDown() override {
        SetFilePanelResponders(nullptr, nullptr);
        GeneralPrefs.openFormat = kOpenAutomatic;
        ShellTest::TearDown();
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
        return folder + "/" + name;
    }
    // File > Open, the file chosen in the panel with the format given; the alerts' texts.
    std::vector<std::string> OpenFromPanel(const std::string& path, SInt16 format) {
        SetFilePanelResponders(
            [path, format](OpenPanelRequest& request, std::string* chosen) {
                request.format = format;
                *chosen = path;
                return true;
            },
            nullptr);
        ClearRecordedAlerts();
        EXPECT_TRUE(ChooseMenuItem(kFileMenu, kOpenItem));
        RunLoop();
        std::vector<std::string> texts;
        for (const AlertRecord& a : RecordedAlerts())
            texts.push_back(a.params[0]);
        return texts;
    }
};

const std::string kPng = "\x89PNG\r\n\x1a\n" + std::string(64, 'x');

} // namespace

TEST_F(OpeningFilesTest, EachFailureNamesTheFileAndWhatIsWrongWithIt) {
    const struct {
        const char* name;
        std::string bytes;
        SInt16 format;
        const char* alert;
    } cases[] = {
        {"Empty.dxf", "", kOpenAutomatic, "The file \"Empty.dxf\" cannot be opened: it is empty."},
        {"Empty.cadx", "", kOpenAutomatic, "The file \"Empty.cadx\" cannot be opened: it is empty."},
        {"Picture.dxf", kPng, kOpenAutomatic,
         "The file \"Picture.dxf\" cannot be opened: it does not hold DXF as its name says, nor any other "
         "format this program reads."},
        {"Picture.png", kPng, kOpenAutomatic,
         "The file \"Picture.png\" cannot be opened: it is not a drawing, nor a file of a format this "
         "program reads."},
        {"Picture.bin", kPng, kOpenDXF, "The file \"Picture.bin\" cannot be opened: it holds no DXF data."},
        {"Picture.igs", kPng, kOpenIGES, "The file \"Picture.igs\" cannot be opened: it holds no IGES data."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OpenFromPanel(Write(c.name, c.bytes), c.format), std::vector<std::string>{c.alert});
        EXPECT_EQ(OpenDocumentList, nullptr);
    }
    // Not readable for this user, and gone.
    const std::string secret = Write("Secret.dxf", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
    ASSERT_EQ(chmod(secret.c_str(), 0), 0);
    {
        WithoutPermissionOverride noOverride;
        EXPECT_EQ(OpenFromPanel(secret, kOpenAutomatic),
                  std::vector<std::string>{
                      "The file \"Secret.dxf\" cannot be opened: you are not allowed to read it."});
    }
    chmod(secret.c_str(), 0644);
    FSRef gone;
    ASSERT_EQ(FSMakeRef((folder + "/Gone.cadx").c_str(), &gone), noErr);
    DocWindowRecord* doc = nullptr;
    ClearRecordedAlerts();
    EXPECT_FALSE(OpenDocumentFile(&doc, &gone));
    ASSERT_EQ(RecordedAlerts().size(), 1u);
    EXPECT_EQ(RecordedAlerts()[0].params[0], "The file \"Gone.cadx\" could not be found.");
}

TEST_F(OpeningFilesTest, KnownKindsOpenByTheirUsualExtensionsAndFirstInstruction) {
    const std::string plot = "IN;SP1;PU0,0;PD400,0;PU;";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"Part.iges", BuildIges({{110, "0.,0.,0.,10.,5.,0."}})},
        {"Plot.hp", plot},
        {"Plot.hgl", plot},
        {"Query.plt", "OP;" + plot},
        {"Noted.hpgl", "CO\"made elsewhere\";" + plot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(OpenFromPanel(Write(c.name, c.bytes), kOpenAutomatic).empty());
        ASSERT_NE(OpenDocumentList, nullptr);
        EXPECT_NE(OpenDocumentList->lineHead->next, nullptr);
        CloseDocumentWindow(OpenDocumentList, false, false, false);
    }
}

// Files from the command line or the desktop: what a read left out is told as the Open panel tells
// it, naming the file, once the drawing is open.
TEST_F(OpeningFilesTest, FilesFromTheCommandLineTellWhatTheReadLeftOut) {
    AppleEvent event, reply;
    event.eventClass = kCoreEventClass;
    event.eventID = kAEOpenDocuments;
    event.files = {Write("Skipped.plt", "IN;SP1;PD400,0;BZ1,2,3,4,5,6;")};
    ClearRecordedAlerts();
    EXPECT_EQ(HandleOpenDocuments(&event, &reply, 0), errOpenIncomplete);
    ASSERT_NE(OpenDocumentList, nullptr);
    ASSERT_EQ(RecordedAlerts().size(), 1u);
    EXPECT_EQ(RecordedAlerts()[0].params[0],
              "Some parts of the file \"Skipped.plt\" could not be imported: commands not read: BZ 1.");
}
