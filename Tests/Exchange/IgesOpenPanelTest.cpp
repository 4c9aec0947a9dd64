// Opening IGES files through File > Open and the Open panel, with a drawing already open: a file found
// by its contents and extension or by the chosen format becomes a drawing of its own, what could not
// be read is reported, and garbage leaves the open drawing as it was. Files larger than the IGES and HPGL
// readers take are refused with the limit.
#include "IgesTestFile.h"

#include "Files/OpenSaveDispatch.h"
#include "Interface/MenuItemsById.h"
#include "Model/ElementLists.h"
#include "Model/GeneralPrefs.h"
#include "Platform/DialogManager.h"
#include "Platform/FileChoosers.h"
#include "Platform/Menus.h"
#include "Shell/MenuBar.h"
#include "ShellTestSupport.h"

#include <fstream>

#include <unistd.h>

namespace {

constexpr SInt16 kOpenItem = 2;
constexpr SInt16 kLogEditorItem = 12; // Edit > Text Editor…

template <class T> size_t Count(T* head) {
    size_t n = 0;
    for (T* e = head ? head->next : nullptr; e != nullptr; e = e->next)
        ++n;
    return n;
}

class IgesOpenPanelTest : public ShellTest {
  protected:
    std::string folder;
    DocWindowRecord* drawing = nullptr;
    void SetUp() override {
        ShellTest::SetUp();
        folder = MakeTestFolder("IgesOpenPanel");
        drawing = NewFromMenu();
        ASSERT_NE(drawing, nullptr);
        AddUndoableLine(drawing, 3);
    }
    void TearDown() override {
        SetFilePanelResponders(nullptr, nullptr);
        ShellTest::TearDown();
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    void OpenFromPanel(const std::string& path, SInt16 format) {
        SetFilePanelResponders(
            [path, format](OpenPanelRequest& request, std::string* chosen) {
                request.format = format;
                *chosen = path;
                return true;
            },
            nullptr);
        ASSERT_TRUE(ChooseMenuItem(kFileMenu, kOpenItem));
        RunLoop();
    }
    std::vector<std::string> Alerts() const {
        std::vector<std::string> texts;
        for (const AlertRecord& a : RecordedAlerts())
            texts.push_back(a.params[0]);
        return texts;
    }
};

const std::vector<IgesTestEntity> kPlan = {{110, "0.,0.,0.,40.,30.,0."}, {100, "0.,5.,5.,7.,5.,7.,5."}};

} // namespace

TEST_F(IgesOpenPanelTest, AnIgesFileBecomesADrawingInItsWindow) {
    const struct {
        const char* name;
        SInt16 format;
    } cases[] = {{"Plan.igs", kOpenAutomatic}, {"Plan.iges.txt", kOpenIGES}};
    int documents = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRecordedAlerts();
        OpenFromPanel(Write(c.name, BuildIges(kPlan, IgesDefaultGlobal(), "\r\n")), c.format);
        EXPECT_EQ(CountOpenDocuments(), ++documents);
        DocWindowRecord* opened = OpenDocumentList;
        while (opened->next != nullptr)
            opened = opened->next;
        ASSERT_NE(opened, drawing);
        EXPECT_NE(opened->window, nullptr);
        EXPECT_EQ(Count(opened->lineHead), 1u);
        EXPECT_EQ(Count(opened->arcHead), 1u);
        EXPECT_TRUE(opened->drawing->changed);
        EXPECT_TRUE(Alerts().empty());
        EXPECT_EQ(Count(drawing->lineHead), 1u);
    }
}

TEST_F(IgesOpenPanelTest, WhatWasNotReadIsReportedAndGarbageOpensNothing) {
    GeneralPrefs.importOption22 = 1;
    std::vector<IgesTestEntity> entities = kPlan;
    entities.push_back({502, "1,0."}); // a kind the reader does not convert
    ClearRecordedAlerts();
    OpenFromPanel(Write("Parts.igs", BuildIges(entities)), kOpenAutomatic);
    EXPECT_EQ(CountOpenDocuments(), 2);
    auto alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0],
              "Some parts of the file \"Parts.igs\" could not be imported: 1 entity this program does not "
              "read (1 vertex list (502)), listed in the drawing's log (Edit > Text Editor\xC9).");
    // The menu item the message names is the one that shows the log.
    Str255 item;
    GetMenuItemText(GetMenuHandle(kEditMenu), kLogEditorItem, item);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item + 1), item[0]), "Text Editor\xC9");

    ClearRecordedAlerts();
    OpenFromPanel(Write("Noise.igs", std::string(1000, '#')), kOpenIGES);
    alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("Noise.igs"), std::string::npos);
    EXPECT_EQ(CountOpenDocuments(), 2);
    EXPECT_EQ(Count(drawing->lineHead), 1u);
}

// A sparse file of 2 GB, chosen as IGES or HPGL: refused with the most the reader takes, not with
// "not enough memory", and no drawing is made.
TEST_F(IgesOpenPanelTest, AFileLargerThanTheReaderTakesIsRefusedWithTheLimit) {
    const struct {
        const char* name;
        SInt16 format;
        const char* limit;
    } cases[] = {{"Huge.igs", kOpenIGES, "512 MB"}, {"Huge.plt", kOpenHPGL, "256 MB"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Write(c.name, "IN;");
        ASSERT_EQ(truncate(path.c_str(), 2LL << 30), 0);
        ClearRecordedAlerts();
        OpenFromPanel(path, c.format);
        EXPECT_EQ(CountOpenDocuments(), 1);
        auto alerts = Alerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0], std::string("The file \"") + c.name + "\" cannot be opened: it is larger than " +
                                 c.limit + ", the most this program reads of this format.");
        unlink(path.c_str());
    }
}

// A file of nothing this program draws says so and why, whatever the report preference; the drawing
// stays open with its log.
TEST_F(IgesOpenPanelTest, AFileOfNothingDrawableSaysWhy) {
    GeneralPrefs.importOption22 = 0;
    const struct {
        const char* name;
        std::vector<IgesTestEntity> entities;
        const char* why;
    } empties[] = {
        {"Solids.igs",
         {{502, "1,0."}, {502, "1,0."}, {186, "1,0"}},
         "3 entities this program does not read (1 manifold solid (186), 2 vertex lists (502)), listed in "
         "the "
         "drawing's "
         "log (Edit > Text Editor\xC9)"},
        {"Unusable.igs",
         {{110, "nan,0.,0.,1.,0.,0."}},
         "1 entity with unusable parameters, listed in the drawing's log (Edit > Text Editor\xC9)"},
        {"Point.igs", {{110, "1.,1.,0.,1.,1.,0."}}, "its one entity gives no element"},
    };
    for (const auto& e : empties) {
        SCOPED_TRACE(e.name);
        ClearRecordedAlerts();
        int before = CountOpenDocuments();
        OpenFromPanel(Write(e.name, BuildIges(e.entities)), kOpenAutomatic);
        EXPECT_EQ(CountOpenDocuments(), before + 1);
        auto alerts = Alerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0], std::string("The file \"") + e.name +
                                 "\" holds nothing that could be drawn: " + e.why + ".");
    }
    // Cut off, and of many kinds not read: the alert still names the file and ends whole, the kinds
    // it has no room for being in the log.
    std::vector<IgesTestEntity> kinds;
    for (int type : {186, 502, 504, 508, 510, 514, 128, 122, 102})
        kinds.push_back({type, "1,0."});
    std::string cut = BuildIges(kinds);
    cut.resize(cut.rfind('\n', cut.size() - 2) + 1); // no terminate record
    const std::string name = "Assembly of the gearbox housing, second revision, cut.igs";
    ClearRecordedAlerts();
    OpenFromPanel(Write(name, cut), kOpenAutomatic);
    auto alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_LE(alerts[0].size(), 255u) << alerts[0];
    EXPECT_EQ(alerts[0].rfind(
                  "The file \"" + name + "\" holds nothing that could be drawn: the file is cut off", 0),
              0u)
        << alerts[0];
    const std::string rest = "; the rest is in the drawing's log (Edit > Text Editor\xC9).";
    EXPECT_EQ(alerts[0].compare(alerts[0].size() - rest.size(), rest.size(), rest), 0) << alerts[0];
}
