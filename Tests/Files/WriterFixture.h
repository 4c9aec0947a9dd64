// The writers of files as a user reaches them (Save As in each format, Print to File), a drawing to
// write, and other people on the machine who share a folder with the user: what the writer tests share.
#pragma once

#include "FilesFixture.h"
#include "TestSupport.h"

#include "Exchange/DxfWriter.h"
#include "Exchange/HpglWriter.h"
#include "Exchange/HoleList.h"
#include "Exchange/IgesWriter.h"
#include "Files/FileCommands.h"
#include "Files/FileNames.h"
#include "Files/NativeDocument.h"
#include "Files/OpenSaveDispatch.h"
#include "Files/PdfOutput.h"
#include "Files/Printing.h"
#include "Files/SafeWrite.h"
#include "Model/ElementLists.h"
#include "Model/NewDocument.h"
#include "Platform/Events.h"
#include "Platform/FileChoosers.h"
#include "Platform/FileManager.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct Writer {
    const char* name;
    SInt16 format;
    const char* leaf;
};
// Not a save format: the whole drawing printed into a PDF file.
constexpr SInt16 kPrintToFile = -1;
inline const Writer kWriters[] = {
    {"native", kSaveNative, "Plan.cadx"},
    {"DXF", kSaveDXF, "Plan.dxf"},
    {"PDF", kSavePDF, "Plan.pdf"},
    {"HPGL", kSaveHPGL, "Plan.hpgl"},
    {"hole list", kSaveHoleList, "Plan.fix"},
    {"IGES", kSaveIGES, "Plan.igs"},
    {"Print to File", kPrintToFile, "Printed.pdf"},
};

inline int RunQuietly(const std::string& command) {
    int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

inline bool IsLink(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The error alerts shown so far, by their texts.
inline std::vector<std::string> ErrorTexts() {
    std::vector<std::string> texts;
    for (const AlertRecord& alert : RecordedAlerts())
        if (alert.alertId == 128) texts.push_back(alert.params[0]);
    return texts;
}

class WriterSafetyTest : public FilesTest {
  public:
    void SetUp() override {
        EnsureTestApplication();
        FilesTest::SetUp();
        RegisterDXFExport();
        RegisterPDFExport();
        RegisterHPGLExport();
        RegisterListFormats();
        RegisterIGESExport();
        root = MakeTestFolder("writer-safety");
        umask(022);
    }
    void TearDown() override {
        SetFilePanelResponders(nullptr, nullptr);
        RegisterExporter(kSaveDXF, nullptr);
        RegisterExporter(kSavePDF, nullptr);
        RegisterExporter(kSaveHPGL, nullptr);
        RegisterExporter(kSaveHoleList, nullptr);
        RegisterExportOptions(kSaveHoleList, nullptr);
        RegisterExporter(kSaveIGES, nullptr);
        RegisterExportOptions(kSaveIGES, nullptr);
        for (SInt16 f = kOpenSTL; f <= kOpenProfileByContent; ++f)
            RegisterImporter(f, FormatImporter{nullptr, nullptr});
        FilesTest::TearDown();
    }

    // A drawing of `lines` lines and as many circles, backups off, its PDF area round them.
    DocWindowRecord* Drawing(int lines) {
        DocWindowRecord* doc = NewDoc();
        doc->settings->keepBackup = false;
        SeekLastLine(doc);
        for (int i = 0; i < lines; ++i)
            AppendLineAtCursor(doc, i * 0.5, i % 97, i * 0.5 + 20, (i * 7) % 89, false);
        SeekLastArc(doc);
        for (int i = 0; i < lines; ++i)
            AppendArcAtCursor(doc, i * 0.5, i % 89, 1 + i % 5, 0, 360, false);
        const Float64 area[4] = {0, 0, lines * 0.5 + 20, 100};
        std::copy(area, area + 4, doc->settings->pdfArea);
        std::copy(area, area + 4, doc->settings->hpglArea);
        return doc;
    }

    // Save As in the writer's format, the panel answered as a user would; for Print to File the
    // whole drawing on one sheet, the print dialog answered so.
    void SaveAs(DocWindowRecord* doc, const Writer& w, const std::string& path) {
        if (w.format == kPrintToFile) {
            SetPrintDialogResponder([&](PrintJobSetup* job, PrintPageSetup*) {
                job->outputFile = path;
                return OSStatus(noErr);
            });
            PrintFitToPage(doc->settings) = 1;
            PrintAllPages(doc);
            SetPrintDialogResponder(nullptr);
            return;
        }
        SetFilePanelResponders(nullptr, [&](SavePanelRequest& request, std::string* chosen) {
            request.format = w.format;
            *chosen = path;
            return true;
        });
        Boolean saved = false;
        SaveDocumentAs(doc, true, false, false, false, &saved, false);
        SetFilePanelResponders(nullptr, nullptr);
    }

    // Whether the file is a whole one of the writer's kind.
    bool Whole(const Writer& w, const std::string& path) {
        if (w.format == kSavePDF || w.format == kPrintToFile)
            return RunQuietly("qpdf --check '" + path + "'") == 0;
        std::vector<UInt8> bytes = ReadFileBytes(path);
        if (w.format == kSaveDXF) {
            const std::string end = "EOF\r\n";
            return bytes.size() > end.size() && std::equal(end.begin(), end.end(), bytes.end() - 5);
        }
        if (w.format == kSaveHPGL) {
            const std::string end = "PU;SP0;";
            return bytes.size() > end.size() && std::equal(end.begin(), end.end(), bytes.end() - 7);
        }
        if (w.format == kSaveIGES) {
            // Records of 80 columns and CR LF, the Terminate line last.
            const std::string text(bytes.begin(), bytes.end());
            return text.size() % 82 == 0 && text.size() >= 82 &&
                   text.compare(text.size() - 10, 8, "T      1") == 0;
        }
        if (w.format == kSaveHoleList) {
            const std::string text(bytes.begin(), bytes.end());
            return text.rfind("HOLES\r", 0) == 0 && text.back() == '\r';
        }
        FSRef ref = RefFor(path);
        DocWindowRecord* back = nullptr;
        bool opened = OpenDocument(&back, &ref, false, -1, 0, 0);
        if (back != nullptr) DisposeDocumentRecords(back);
        return opened;
    }

    std::string root;
};

// A second and a third person on the machine: the one who plants, and a user whose files root could
// reach past the sticky bit.
inline const unsigned kPlanter = OtherUserId(0), kVictim = OtherUserId(1);

// For as long as it lives the whole process acts as that user (effective user and group, no other
// groups but `member` when given), as the system checks them; root takes its rights back at the end.
// Only root can.
class AsUser {
  public:
    explicit AsUser(unsigned uid, unsigned member = ~0u) {
        const gid_t group = member;
        ok_ = geteuid() == 0 && (member == ~0u ? setgroups(0, nullptr) : setgroups(1, &group)) == 0 &&
              setegid(uid) == 0 && seteuid(uid) == 0;
    }
    ~AsUser() {
        const gid_t rootGroup = 0;
        if (seteuid(0) != 0 || setegid(0) != 0 || setgroups(1, &rootGroup) != 0) std::abort();
    }
    AsUser(const AsUser&) = delete;
    AsUser& operator=(const AsUser&) = delete;
    bool ok() const { return ok_; }

  private:
    bool ok_ = false;
};

// A folder like /tmp for these users: sticky, everyone may write, root's; inside a folder they can
// all reach (the test run's own folder is private).
class SharedFolderTest : public WriterSafetyTest {
  public:
    void SetUp() override {
        WriterSafetyTest::SetUp();
        if (geteuid() != 0) GTEST_SKIP() << "not root: no other user can act here";
        char pattern[] = "/tmp/draftwerk-shared-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        area = pattern;
        chmod(area.c_str(), 0755);
        shared = area + "/shared";
        ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
        ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    }
    void TearDown() override {
        SetSafeWriteHook(nullptr);
        SetSaveStepHook(nullptr);
        std::error_code ec;
        if (!area.empty()) std::filesystem::remove_all(area, ec);
        WriterSafetyTest::TearDown();
    }
    // A private folder of the user's (root) holding its 0600 file.
    std::string Private(const std::string& name, const std::string& leaf) {
        const std::string folder = area + "/" + name;
        mkdir(folder.c_str(), 0700);
        WriteFileBytes(folder + "/" + leaf, {'m', 'i', 'n', 'e'});
        chmod((folder + "/" + leaf).c_str(), 0600);
        struct stat st {};
        stat(folder.c_str(), &st);
        made[folder] = st.st_mtim;
        return folder;
    }
    // Nothing was even made and removed again in the folder: its time of change stays.
    void ExpectUntouched(const std::string& folder, const std::string& leaf) {
        struct stat st {};
        stat(folder.c_str(), &st);
        EXPECT_TRUE(st.st_mtim.tv_sec == made[folder].tv_sec && st.st_mtim.tv_nsec == made[folder].tv_nsec)
            << "an entry was made or removed in " << folder;
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{leaf});
        EXPECT_EQ(ReadFileBytes(folder + "/" + leaf), (std::vector<UInt8>{'m', 'i', 'n', 'e'}));
        EXPECT_EQ(ModeOf(folder + "/" + leaf), 0600u);
    }
    std::string area, shared;
    std::map<std::string, struct timespec> made;
};
