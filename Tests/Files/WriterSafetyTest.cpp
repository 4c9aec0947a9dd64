// Every writer of files (the native save, DXF, PDF, HPGL and IGES, chosen in the Save As panel as a user
// does, and Print to File through the print dialog) under the same faults: a full disk at any byte (injected,
// and a real one on a small tmpfs), a failed flush or close, a read-only folder, a folder in the file's
// place, links planted where temporary files go, modes, a link as the target, and what killed writers left
// behind; and what other users of the machine do in a shared folder (a folder swapped mid-write, planted
// sidecars and links at backup names, their own files where the user writes). Whatever fails, the old file
// stays byte for byte and the user is told; nothing else is left in the folder.
#include "FilesFixture.h"
#include "TestSupport.h"
#include "WriterFixture.h"

#include "Exchange/DxfWriter.h"
#include "Exchange/HpglWriter.h"
#include "Exchange/HoleList.h"
#include "Exchange/IgesWriter.h"
#include "Files/FileNames.h"
#include "Files/NativeDocument.h"
#include "Files/OpenSaveDispatch.h"
#include "Files/PdfOutput.h"
#include "Files/SafeWrite.h"
#include "Files/SaveRecovery.h"
#include "Files/FileCommands.h"
#include "Files/Printing.h"
#include "Model/ElementLists.h"
#include "Model/NewDocument.h"
#include "Platform/AppleDouble.h"
#include "Platform/Events.h"
#include "Platform/FileChoosers.h"
#include "Platform/FileManager.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* name;
    std::function<void(WriterSafetyTest&, const Writer&, const std::string& folder)> run;
};

} // namespace

// The table: each case for every writer, each in a folder of its own.
class WriterSafetyTable : public WriterSafetyTest {
  public:
    void Old(const Writer& w, const std::string& path) {
        old = Drawing(40);
        SaveAs(old, w, path);
        ASSERT_TRUE(Whole(w, path));
        oldData = ReadFileBytes(path);
        oldSidecar = ReadFileBytes(SidecarPath(path.c_str()));
        ClearRecordedAlerts();
    }
    // The failure left the old file and its sidecar as they were, said why, and left nothing.
    void ExpectOldKept(const std::string& path, const char* told, const std::vector<std::string>& entries) {
        EXPECT_EQ(ReadFileBytes(path), oldData);
        EXPECT_EQ(ReadFileBytes(SidecarPath(path.c_str())), oldSidecar);
        std::vector<std::string> texts = ErrorTexts();
        ASSERT_FALSE(texts.empty()) << "nothing was said";
        EXPECT_NE(texts.back().find(told), std::string::npos) << texts.back();
        std::string folder = path.substr(0, path.rfind('/'));
        EXPECT_EQ(FolderEntries(folder), entries);
    }
    DocWindowRecord* old = nullptr;
    std::vector<UInt8> oldData, oldSidecar;
};

TEST_F(WriterSafetyTable, EveryWriterUnderEveryFault) {
    const std::vector<Case> cases = {
        {"a full disk at any byte",
         [](WriterSafetyTest& t, const Writer& w, const std::string& folder) {
             auto& self = static_cast<WriterSafetyTable&>(t);
             std::string path = folder + "/" + w.leaf;
             self.Old(w, path);
             DocWindowRecord* doc = t.Drawing(400);
             // The disk fills before the first byte, after one, half-way and one byte short.
             std::string whole = t.root + "/whole-" + w.name + std::strrchr(w.leaf, '.');
             t.SaveAs(doc, w, whole);
             SInt64 size = SInt64(ReadFileBytes(whole).size());
             ASSERT_GT(size, 1000);
             std::vector<std::string> entries = FolderEntries(folder);
             for (SInt64 budget : {SInt64(0), SInt64(1), size / 2, size - 1}) {
                 SCOPED_TRACE(budget);
                 ClearRecordedAlerts();
                 FSFaultInjection faults;
                 faults.writeBudget = budget;
                 FSSetFaultInjection(faults);
                 t.SaveAs(doc, w, path);
                 FSClearFaultInjection();
                 self.ExpectOldKept(path, "disk is full", entries);
             }
         }},
        {"a flush or close that fails",
         [](WriterSafetyTest& t, const Writer& w, const std::string& folder) {
             auto& self = static_cast<WriterSafetyTable&>(t);
             std::string path = folder + "/" + w.leaf;
             self.Old(w, path);
             std::vector<std::string> entries = FolderEntries(folder);
             DocWindowRecord* doc = t.Drawing(60);
             for (int which = 0; which < 2; ++which) {
                 ClearRecordedAlerts();
                 FSFaultInjection faults;
                 (which == 0 ? faults.failFlushAt : faults.failCloseAt) = 1;
                 FSSetFaultInjection(faults);
                 t.SaveAs(doc, w, path);
                 FSClearFaultInjection();
                 self.ExpectOldKept(path, "", entries);
             }
         }},
        {"a read-only folder",
         [](WriterSafetyTest& t, const Writer& w, const std::string& folder) {
             auto& self = static_cast<WriterSafetyTable&>(t);
             std::string path = folder + "/" + w.leaf;
             self.Old(w, path);
             std::vector<std::string> entries = FolderEntries(folder);
             WithoutPermissionOverride noOverride;
             chmod(folder.c_str(), 0555);
             t.SaveAs(t.Drawing(60), w, path);
             chmod(folder.c_str(), 0755);
             self.ExpectOldKept(path, "denied", entries);
         }},
        {"a folder or a pipe in the file's place",
         [](WriterSafetyTest& t, const Writer& w, const std::string& folder) {
             std::string path = folder + "/" + w.leaf, pipe = folder + "/pipe-" + w.leaf;
             ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
             WriteFileBytes(path + "/inside", {'k', 'e', 'p', 't'});
             ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
             for (const std::string& target : {path, pipe}) {
                 ClearRecordedAlerts();
                 t.SaveAs(t.Drawing(10), w, target);
                 std::vector<std::string> texts = ErrorTexts();
                 ASSERT_FALSE(texts.empty()) << target;
                 EXPECT_NE(texts.back().find("not an ordinary file"), std::string::npos) << texts.back();
             }
             EXPECT_EQ(FolderEntries(folder),
                       (std::vector<std::string>{w.leaf, "pipe-" + std::string(w.leaf)}));
             EXPECT_EQ(FolderEntries(path), std::vector<std::string>{"inside"});
             struct stat st {};
             EXPECT_TRUE(lstat(pipe.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
         }},
        {"links planted at every name a temporary file ever had",
         [](WriterSafetyTest& t, const Writer& w, const std::string& folder) {
             std::string path = folder + "/" + w.leaf;
             std::string victim = t.root + "/victim-" + w.name;
             WriteFileBytes(victim, {'m', 'i', 'n', 'e'});
             std::vector<std::string> planted = {std::string(w.leaf) + ".pdf-part",
                                                 std::string(w.leaf) + ".dxf-part",
                                                 std::string("._") + w.leaf + ".tmp1-1"};
             UInt32 now = TickCount();
             for (UInt32 tick = now; tick < now + 600; ++tick)
                 planted.push_back(TempSaveFileName(tick));
             for (size_t i = 0; i < planted.size(); ++i) {
                 // Links to the victim, and some that lead nowhere (a name taken all the same).
                 std::string to = i % 3 == 2 ? t.root + "/nowhere" : victim;
                 ASSERT_EQ(symlink(to.c_str(), (folder + "/" + planted[i]).c_str()), 0);
             }
             t.SaveAs(t.Drawing(30), w, path);
             EXPECT_TRUE(ErrorTexts().empty()) << ErrorTexts().front();
             EXPECT_TRUE(t.Whole(w, path));
             EXPECT_EQ(ReadFileBytes(victim), (std::vector<UInt8>{'m', 'i', 'n', 'e'}));
             EXPECT_EQ(FolderEntries(folder).size(), planted.size() + (w.format == kSaveNative ? 2 : 1));
         }},
        {"modes: kept when written over, the umask's when new, the sidecar's from its file",
         [](WriterSafetyTest& t, const Writer& w, const std::string& folder) {
             std::string path = folder + "/" + w.leaf;
             t.SaveAs(t.Drawing(10), w, path);
             EXPECT_EQ(ModeOf(path), 0644u);
             chmod(path.c_str(), 0600);
             t.SaveAs(t.Drawing(20), w, path);
             EXPECT_TRUE(t.Whole(w, path));
             EXPECT_EQ(ModeOf(path), 0600u);
             if (w.format == kSaveNative) {
                 EXPECT_EQ(ModeOf(SidecarPath(path.c_str())), 0600u);
             }
         }},
        {"a link as the target stays a link to the file written",
         [](WriterSafetyTest& t, const Writer& w, const std::string& folder) {
             std::string real = folder + "/real";
             ASSERT_EQ(mkdir(real.c_str(), 0755), 0);
             std::string target = real + "/" + w.leaf, link = folder + "/" + w.leaf;
             t.SaveAs(t.Drawing(10), w, target);
             chmod(target.c_str(), 0640);
             ASSERT_EQ(symlink(("real/" + std::string(w.leaf)).c_str(), link.c_str()), 0);
             std::vector<UInt8> before = ReadFileBytes(target);
             t.SaveAs(t.Drawing(25), w, link);
             EXPECT_TRUE(IsLink(link));
             EXPECT_NE(ReadFileBytes(target), before);
             EXPECT_TRUE(t.Whole(w, target));
             EXPECT_EQ(ModeOf(target), 0640u);
         }},
        {"another user's link in a shared folder is refused, in the leaf or above it; the user's own is "
         "followed",
         [](WriterSafetyTest& t, const Writer& w, const std::string& folder) {
             // The victim: a private file of the user's, reached through links another user made in a
             // folder everyone may write, as the system's temporary folder.
             std::string victims = t.root + "/victims-" + w.name, victim = victims + "/" + w.leaf;
             ASSERT_EQ(mkdir(victims.c_str(), 0700), 0);
             WriteFileBytes(victim, {'m', 'i', 'n', 'e'});
             chmod(victim.c_str(), 0600);
             ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
             if (!MakeLinkAsOtherUser(folder, w.leaf, victim) ||
                 !MakeLinkAsOtherUser(folder, "sub", victims)) {
                 static bool told = false;
                 if (!told)
                     std::printf(
                         "note: not root, so no other user can own a link; the rule is tested alone\n");
                 told = true;
                 return;
             }
             for (const std::string& path : {folder + "/" + w.leaf, folder + "/sub/" + w.leaf}) {
                 SCOPED_TRACE(path);
                 ClearRecordedAlerts();
                 t.SaveAs(t.Drawing(10), w, path);
                 std::vector<std::string> texts = ErrorTexts();
                 ASSERT_EQ(texts.size(), 1u);
                 EXPECT_NE(texts[0].find("link that another user put in a shared folder"), std::string::npos)
                     << texts[0];
                 EXPECT_EQ(ReadFileBytes(victim), (std::vector<UInt8>{'m', 'i', 'n', 'e'}));
                 EXPECT_EQ(ModeOf(victim), 0600u);
                 EXPECT_EQ(FolderEntries(victims), std::vector<std::string>{w.leaf});
                 EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{w.leaf, "sub"}));
             }
             ClearRecordedAlerts();
             std::string own = folder + "/own" + std::strrchr(w.leaf, '.');
             ASSERT_EQ(symlink(victim.c_str(), own.c_str()), 0);
             t.SaveAs(t.Drawing(10), w, own);
             EXPECT_TRUE(ErrorTexts().empty());
             EXPECT_TRUE(t.Whole(w, victim));
         }},
        {"leftovers of killed writers go, look-alikes stay",
         [](WriterSafetyTest& t, const Writer& w, const std::string& folder) {
             std::string path = folder + "/" + w.leaf;
             t.SaveAs(t.Drawing(10), w, path);
             std::string leaf = w.leaf, mine = std::to_string(getpid());
             std::vector<std::string> leftovers = {leaf + ".tmp99999999-0123456789ab",
                                                   "._" + leaf + ".tmp99999999-0123456789ab",
                                                   "._" + leaf + ".tmp99999999-7", leaf + ".old99999999-0"};
             // An exchange's second name goes only beside the file it was made from.
             std::vector<std::string> stay = {leaf + ".tmp" + mine + "-0123456789ab",
                                              leaf + ".tmp99999999-xyz", leaf + ".old99999999-",
                                              "other.old99999999-0"};
             (w.format == kSaveNative ? leftovers : stay).push_back("._" + leaf + ".old99999999-0");
             for (const std::string& name : leftovers)
                 WriteFileBytes(folder + "/" + name, {'x'});
             for (const std::string& name : stay)
                 WriteFileBytes(folder + "/" + name, {'u'});
             // Not a file of ours whatever its name.
             ASSERT_EQ(symlink(path.c_str(), (folder + "/" + leaf + ".tmp99999999-aaaaaaaaaaaa").c_str()), 0);
             stay.push_back(leaf + ".tmp99999999-aaaaaaaaaaaa");
             t.SaveAs(t.Drawing(20), w, path);
             EXPECT_TRUE(t.Whole(w, path));
             for (const std::string& name : leftovers)
                 EXPECT_FALSE(FileExists(folder + "/" + name)) << name;
             for (const std::string& name : stay)
                 EXPECT_TRUE(IsLink(folder + "/" + name) || FileExists(folder + "/" + name)) << name;
         }},
    };
    for (const Case& c : cases)
        for (const Writer& w : kWriters) {
            SCOPED_TRACE(std::string(c.name) + ", " + w.name);
            std::string folder = root + "/" + std::to_string(&c - cases.data()) + "-" + w.name;
            ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
            ClearRecordedAlerts();
            c.run(*this, w, folder);
            while (OpenDocumentList != nullptr)
                DisposeDocumentRecords(OpenDocumentList);
        }
}

// A real full disk: an 8 MB tmpfs left with 0, 2 and 20 pages free, in a child process of its own
// mount namespace. Each writer either reports success with a whole file or fails with the disk-full
// message and the old file byte for byte; a cut file never stands.
// The child is this test run again in a fresh process: a child forked from a process whose Qt has
// thread pools waits for ever on threads it does not have, the first time it paints a progress bar.
constexpr char kFullDiskChildVar[] = "DW_FULL_DISK_CHILD";

TEST_F(WriterSafetyTest, ARealFullDiskNeverLeavesACutFile) {
    if (const char* child = std::getenv(kFullDiskChildVar)) {
        const std::string arguments = child;
        const size_t comma = arguments.find(',');
        const int reportFd = std::atoi(arguments.substr(0, comma).c_str());
        const std::string mountPoint = arguments.substr(comma + 1);
        std::string report;
        auto say = [&](const std::string& line) { report += line + "\n"; };
        bool mounted = (unshare(CLONE_NEWNS) == 0 || unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) &&
                       mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                       mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=8m,mode=0755") == 0;
        if (!mounted) {
            say("SKIP cannot mount a tmpfs here: " + std::string(std::strerror(errno)));
        } else {
            for (const Writer& w : kWriters)
                for (int pages : {0, 2, 20}) {
                    std::string folder = mountPoint + "/" + w.name + std::to_string(pages);
                    mkdir(folder.c_str(), 0755);
                    std::string path = folder + "/" + w.leaf, filler = mountPoint + "/filler";
                    SaveAs(Drawing(3000), w, path);
                    std::vector<UInt8> oldData = ReadFileBytes(path);
                    std::vector<std::string> entries = FolderEntries(folder);
                    // Fill the disk, then free the pages asked for.
                    int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                    std::vector<char> block(4096, 'f');
                    off_t size = 0;
                    while (write(fd, block.data(), block.size()) == ssize_t(block.size()))
                        size += off_t(block.size());
                    ftruncate(fd, size - off_t(pages) * 4096);
                    close(fd);
                    ClearRecordedAlerts();
                    SaveAs(Drawing(40000), w, path);
                    std::vector<std::string> texts = ErrorTexts();
                    std::string where =
                        std::string(w.name) + " with " + std::to_string(pages) + " pages free: ";
                    if (texts.empty()) {
                        if (!Whole(w, path)) say(where + "reported success but the file is not whole");
                        if (pages == 0) say(where + "wrote a file on a full disk");
                    } else {
                        if (texts.back().find("disk is full") == std::string::npos)
                            say(where + "said " + texts.back());
                        if (ReadFileBytes(path) != oldData) say(where + "the old file changed");
                        if (w.format == kSavePDF && RunQuietly("qpdf --check '" + path + "'") != 0)
                            say(where + "qpdf finds the PDF damaged");
                        if (FolderEntries(folder) != entries) say(where + "left files behind");
                    }
                    unlink(filler.c_str());
                }
        }
        ssize_t ignored = write(reportFd, report.data(), report.size());
        (void)ignored;
        _exit(0);
    }

    // Outside the fixture's folder, which the child's own set-up makes anew.
    std::string mountPoint = MakeTestFolder("full-disk-tmpfs");
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // Everything the child needs is made before the fork: between fork and exec only system calls.
    char self[4096];
    ssize_t selfLength = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(selfLength, 0);
    self[selfLength] = 0;
    std::string filter = "--gtest_filter=WriterSafetyTest.ARealFullDiskNeverLeavesACutFile";
    std::vector<char*> argv = {self, filter.data(), nullptr};
    std::string childVar =
        std::string(kFullDiskChildVar) + "=" + std::to_string(pipeEnds[1]) + "," + mountPoint;
    std::vector<char*> envp;
    for (char** e = environ; *e != nullptr; ++e)
        envp.push_back(*e);
    envp.push_back(childVar.data());
    envp.push_back(nullptr);
    int quiet = open("/dev/null", O_WRONLY);
    ASSERT_GE(quiet, 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        dup2(quiet, 1);
        execve(self, argv.data(), envp.data());
        _exit(127);
    }
    close(quiet);
    close(pipeEnds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not finish";
    if (report.rfind("SKIP", 0) == 0) GTEST_SKIP() << report;
    EXPECT_EQ(report, "");
}

// The auto-save, which runs a part at a time with its disk work beside it, under the native writer's
// faults: a full disk at any byte, a failed flush, a read-only folder, links planted at the names
// of its temporary files. It says why it failed, the old pair stays byte for byte and nothing else
// is left; with the links it saves and the links' targets stay untouched.
TEST_F(WriterSafetyTest, AnAutoSaveUnderTheWritersFaults) {
    auto autoSave = [](DocWindowRecord* doc) {
        AutoSaveState state = BeginAutoSave(doc);
        for (int parts = 0; state == AutoSaveState::running && parts < 100000; ++parts) {
            if (AutoSaveWaitsForDisk()) usleep(1000);
            state = ContinueAutoSave();
        }
        return state;
    };
    std::string path = root + "/Auto.cadx";
    DocWindowRecord* doc = Drawing(3000);
    doc->drawing->file = RefFor(path);
    ASSERT_TRUE(SaveDocument(doc, true, false, false, false, false));
    const std::vector<UInt8> oldData = ReadFileBytes(path),
                             oldSidecar = ReadFileBytes(SidecarPath(path.c_str()));
    const std::vector<std::string> entries = FolderEntries(root);
    SeekLastLine(doc);
    AppendLineAtCursor(doc, 1, 2, 3, 4, false);
    auto expectOldKept = [&](AutoSaveState state, const char* told) {
        EXPECT_EQ(state, AutoSaveState::failed);
        EXPECT_EQ(ReadFileBytes(path), oldData);
        EXPECT_EQ(ReadFileBytes(SidecarPath(path.c_str())), oldSidecar);
        std::vector<std::string> texts = ErrorTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts.back().find(told), std::string::npos) << texts.back();
        EXPECT_EQ(FolderEntries(root), entries);
        EXPECT_TRUE(doc->drawing->changed);
    };
    const SInt64 size = SInt64(oldData.size());
    for (SInt64 budget : {SInt64(0), SInt64(1), size / 2, size - 1}) {
        SCOPED_TRACE(budget);
        ClearRecordedAlerts();
        FSFaultInjection faults;
        faults.writeBudget = budget;
        FSSetFaultInjection(faults);
        AutoSaveState state = autoSave(doc);
        FSClearFaultInjection();
        expectOldKept(state, budget < 300 ? "" : "disk is full");
    }
    for (int flush = 1; flush <= 2; ++flush) {
        ClearRecordedAlerts();
        FSFaultInjection faults;
        faults.failFlushAt = flush;
        FSSetFaultInjection(faults);
        AutoSaveState state = autoSave(doc);
        FSClearFaultInjection();
        expectOldKept(state, "");
    }
    {
        ClearRecordedAlerts();
        WithoutPermissionOverride noOverride;
        chmod(root.c_str(), 0555);
        AutoSaveState state = autoSave(doc);
        chmod(root.c_str(), 0755);
        expectOldKept(state, "denied");
    }
    // Links where its temporary files would go.
    std::string victim = MakeTestFolder("auto-save-victim") + "/victim";
    WriteFileBytes(victim, {'m', 'i', 'n', 'e'});
    std::vector<std::string> planted = {"._Auto.cadx.tmp1-1"};
    UInt32 now = TickCount();
    for (UInt32 tick = now; tick < now + 300; ++tick)
        planted.push_back(TempSaveFileName(tick));
    for (const std::string& name : planted)
        ASSERT_EQ(symlink(victim.c_str(), (root + "/" + name).c_str()), 0);
    ClearRecordedAlerts();
    EXPECT_EQ(autoSave(doc), AutoSaveState::saved);
    EXPECT_TRUE(ErrorTexts().empty());
    EXPECT_TRUE(Whole(kWriters[0], path));
    EXPECT_NE(ReadFileBytes(path), oldData);
    EXPECT_EQ(ReadFileBytes(victim), (std::vector<UInt8>{'m', 'i', 'n', 'e'}));
    EXPECT_EQ(FolderEntries(root).size(), entries.size() + planted.size());
    EXPECT_FALSE(doc->drawing->changed);
}

// A sidecar that cannot be read is named to the user when the drawing opens, and the save that
// replaces it keeps it beside the drawing under a name that says what it is.
TEST_F(WriterSafetyTest, ADamagedSidecarIsToldAndKeptThroughTheNextSave) {
    std::string path = root + "/Damaged.cadx";
    DocWindowRecord* doc = Drawing(5);
    doc->drawing->file = RefFor(path);
    ASSERT_TRUE(SaveDocument(doc, true, false, false, false, false));
    std::vector<UInt8> sidecar = ReadFileBytes(SidecarPath(path.c_str()));
    // The resource fork's map points past its end.
    ASSERT_GT(sidecar.size(), 100u);
    std::vector<UInt8> damaged = sidecar;
    for (size_t i = 82; i < 90; ++i)
        damaged[i] = 0xFF;
    WriteFileBytes(SidecarPath(path.c_str()), damaged);
    ClearRecordedAlerts();

    FSRef ref = RefFor(path);
    DocWindowRecord* back = nullptr;
    ASSERT_TRUE(OpenDocument(&back, &ref, false, -1, 0, 0));
    std::vector<std::string> texts = ErrorTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("damaged"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("Damaged.cadx.damaged-sidecar"), std::string::npos) << texts[0];
    EXPECT_NE(DocumentLog(back).find("._Damaged.cadx is damaged"), std::string::npos);
    // Opening changed nothing on disk.
    EXPECT_EQ(ReadFileBytes(SidecarPath(path.c_str())), damaged);

    MarkDocumentChanged(back);
    ASSERT_TRUE(SaveDocument(back, false, false, false, false, false));
    EXPECT_EQ(ReadFileBytes(path + ".damaged-sidecar"), damaged);
    EXPECT_EQ(FolderEntries(root),
              (std::vector<std::string>{"._Damaged.cadx", "Damaged.cadx", "Damaged.cadx.damaged-sidecar"}));
    // A whole sidecar again: the next open says nothing.
    DisposeDocumentRecords(back);
    ClearRecordedAlerts();
    back = nullptr;
    ASSERT_TRUE(OpenDocument(&back, &ref, false, -1, 0, 0));
    EXPECT_TRUE(ErrorTexts().empty());
}

// The leak checker of the sanitizer builds needs /proc, which the run inside the namespace lacks: there
// it is off (its options come from /proc too), and the outer run checks for leaks.
extern "C" int __lsan_is_turned_off() {
    return std::getenv("DW_WITHOUT_PROC") != nullptr;
}

// Where /proc is hidden (a mount namespace with nothing there, as some sandboxes have), every writer
// works as anywhere else: the native save as Save As and in place with its backup and sidecar, and
// the exports. The test runs itself again inside such a namespace.
TEST_F(WriterSafetyTest, EveryWriterWorksWhereProcIsHidden) {
    if (std::getenv("DW_WITHOUT_PROC") == nullptr) {
        if (geteuid() != 0) GTEST_SKIP() << "not root: no mount namespace can hide /proc here";
        if (RunQuietly("unshare --mount --propagation private -- sh -c 'mount -t tmpfs none /proc'") != 0)
            GTEST_SKIP() << "this machine allows no mount namespace in which to hide /proc";
        char self[4096] = {};
        ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
        const std::string filter =
            std::string(testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) + "." +
            testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::string command = "DW_WITHOUT_PROC=1 unshare --mount --propagation private -- sh -c "
                                    "'mount -t tmpfs none /proc && exec \"$0\" --gtest_filter=\"$1\"' '" +
                                    std::string(self) + "' '" + filter + "' 2>&1";
        FILE* run = popen(command.c_str(), "r");
        ASSERT_NE(run, nullptr);
        std::string output;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, run)) > 0;)
            output.append(buffer, n);
        const int status = pclose(run);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        return;
    }
    ASSERT_NE(access("/proc/self", F_OK), 0) << "/proc is still there";
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        const std::string folder = root + "/without-proc-" + std::to_string(&w - kWriters);
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        const std::string path = folder + "/" + w.leaf;
        DocWindowRecord* doc = Drawing(10);
        ClearRecordedAlerts();
        SaveAs(doc, w, path);
        std::vector<std::string> texts = ErrorTexts();
        EXPECT_TRUE(texts.empty()) << texts.front();
        EXPECT_TRUE(Whole(w, path));
        if (w.format == kSaveNative) {
            doc->settings->keepBackup = true;
            const std::vector<UInt8> old = ReadFileBytes(path);
            SeekLastLine(doc);
            AppendLineAtCursor(doc, 1, 2, 3, 4, false);
            EXPECT_TRUE(SaveDocument(doc, false, false, false, false, false));
            EXPECT_TRUE(Whole(w, path));
            EXPECT_EQ(ReadFileBytes(path + ".BAK"), old);
            EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"._Plan.cadx", "._Plan.cadx.BAK",
                                                                       "Plan.cadx", "Plan.cadx.BAK"}));
        }
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
    }
}

namespace {

// A child that runs for as long as the test does goes with it, should the test end early (a failed
// assertion, a crash); set once it has become the planter, which clears it.
void EndWithParent(pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(0);
}

// What the hooks swap: the planter's folder in the shared one, for a link to the user's private one.
struct Swap {
    std::string folder, moved, to;
    int done = 0;
} gSwap;

// The two halves of the swap: the folder goes (its name is missing for a moment), a link takes its name.
void MoveFolderAway() {
    AsUser planter(kPlanter);
    if (planter.ok() && rename(gSwap.folder.c_str(), gSwap.moved.c_str()) == 0) ++gSwap.done;
}
void PutLinkInItsPlace() {
    AsUser planter(kPlanter);
    if (planter.ok() && symlink(gSwap.to.c_str(), gSwap.folder.c_str()) == 0) ++gSwap.done;
}
void SwapFolderForLink() {
    MoveFolderAway();
    PutLinkInItsPlace();
}

} // namespace

// The planter swaps their folder in the shared folder for a link to the user's private folder at the
// worst moments of a write: once its folder is found, and once the new contents are on disk, before
// they replace the file (for the native save: after the data fork, after the resources). Every
// writer stays in the folder it found; the user's private file and folder are untouched.
TEST_F(SharedFolderTest, AFolderSwappedForALinkMidWriteCannotSendTheFileElsewhere) {
    for (const Writer& w : kWriters)
        for (int moment = 0; moment < 2; ++moment) {
            SCOPED_TRACE(std::string(w.name) + ", moment " + std::to_string(moment));
            const std::string tag = std::string(w.name) + std::to_string(moment);
            const std::string priv = Private("private-" + tag, w.leaf);
            gSwap = Swap{shared + "/theirs-" + tag, shared + "/moved-" + tag, priv};
            {
                AsUser planter(kPlanter);
                ASSERT_TRUE(planter.ok());
                ASSERT_EQ(mkdir(gSwap.folder.c_str(), 0777), 0);
                chmod(gSwap.folder.c_str(), 0777);
            }
            if (w.format == kSaveNative) {
                static int at;
                at = moment;
                SetSaveStepHook([](SaveStep step) {
                    if (step == (at == 0 ? SaveStep::dataWritten : SaveStep::resourcesWritten))
                        SwapFolderForLink();
                    return Boolean(false);
                });
            } else {
                static SafeWriteStep at;
                at = moment == 0 ? SafeWriteStep::folderHeld : SafeWriteStep::written;
                SetSafeWriteHook([](SafeWriteStep step, const FSRef*) {
                    if (step == at) SwapFolderForLink();
                });
            }
            ClearRecordedAlerts();
            SaveAs(Drawing(20), w, gSwap.folder + "/" + w.leaf);
            SetSafeWriteHook(nullptr);
            SetSaveStepHook(nullptr);
            EXPECT_EQ(gSwap.done, 2);
            EXPECT_TRUE(ErrorTexts().empty()) << ErrorTexts().front();
            ExpectUntouched(priv, w.leaf);
            EXPECT_TRUE(Whole(w, gSwap.moved + "/" + w.leaf));
            while (OpenDocumentList != nullptr)
                DisposeDocumentRecords(OpenDocumentList);
        }
}

// The native save under the same swap, as Save As of a new drawing and as the save in place that keeps a
// backup and writes the sidecar anew: at each moment of its work, and while its folder is being held (the
// folder's name missing then, a link in its place right after). It stays in the folder it held; when it
// could not hold one, it refuses with a sentence and writes nothing anywhere.
TEST_F(SharedFolderTest, ANativeSaveStaysInTheFolderItHeldOrWritesNothing) {
    struct Moment {
        const char* name;
        SaveStep away, link; // the folder goes at the first, the link comes at the second
    } moments[] = {
        {"while the folder is held", SaveStep::holdingFolder, SaveStep::folderHeld},
        {"after the data fork", SaveStep::dataWritten, SaveStep::dataWritten},
        {"after the resources", SaveStep::resourcesWritten, SaveStep::resourcesWritten},
        {"after the exchange", SaveStep::exchanged, SaveStep::exchanged},
    };
    static const Moment* at = nullptr;
    for (bool inPlace : {false, true})
        for (const Moment& m : moments) {
            if (!inPlace && m.away == SaveStep::exchanged) continue; // a new file is written directly
            SCOPED_TRACE(std::string(inPlace ? "save in place, " : "Save As, ") + m.name);
            const std::string tag = std::to_string(inPlace) + std::to_string(&m - moments);
            const std::string leaf = "Plan.cadx", priv = Private("private-native" + tag, leaf);
            gSwap = Swap{shared + "/theirs-native" + tag, shared + "/moved-native" + tag, priv};
            {
                AsUser planter(kPlanter);
                ASSERT_TRUE(planter.ok());
                ASSERT_EQ(mkdir(gSwap.folder.c_str(), 0777), 0);
                chmod(gSwap.folder.c_str(), 0777);
            }
            const std::string path = gSwap.folder + "/" + leaf;
            DocWindowRecord* doc = Drawing(20);
            std::vector<UInt8> oldData;
            if (inPlace) {
                doc->settings->keepBackup = true;
                doc->drawing->file = RefFor(path);
                ASSERT_TRUE(SaveDocument(doc, true, false, false, false, false));
                oldData = ReadFileBytes(path);
                SeekLastLine(doc);
                AppendLineAtCursor(doc, 1, 2, 3, 4, false);
            }
            at = &m;
            SetSaveStepHook([](SaveStep step) {
                if (step == at->away) MoveFolderAway();
                if (step == at->link) PutLinkInItsPlace();
                return Boolean(false);
            });
            ClearRecordedAlerts();
            if (inPlace)
                SaveDocument(doc, false, false, false, false, false);
            else
                SaveAs(doc, kWriters[0], path);
            SetSaveStepHook(nullptr);
            EXPECT_EQ(gSwap.done, 2);
            ExpectUntouched(priv, leaf);
            std::vector<std::string> entries = {"._" + leaf, leaf};
            if (inPlace && m.away != SaveStep::holdingFolder)
                entries = {"._" + leaf, "._" + leaf + ".BAK", leaf, leaf + ".BAK"};
            if (!inPlace && m.away == SaveStep::holdingFolder) entries.clear();
            EXPECT_EQ(FolderEntries(gSwap.moved), entries);
            std::vector<std::string> texts = ErrorTexts();
            // The drawing's own file, its folder gone: the question whether to save it elsewhere.
            for (const AlertRecord& alert : RecordedAlerts())
                if (alert.alertId == 1310) texts.push_back(alert.paramsUTF8[0]);
            if (m.away == SaveStep::holdingFolder) {
                EXPECT_FALSE(texts.empty()) << "a save that could not hold its folder said nothing";
                if (inPlace) {
                    EXPECT_EQ(ReadFileBytes(gSwap.moved + "/" + leaf), oldData);
                }
            } else {
                EXPECT_TRUE(texts.empty()) << texts.front();
                EXPECT_TRUE(Whole(kWriters[0], gSwap.moved + "/" + leaf));
                if (inPlace) {
                    EXPECT_EQ(ReadFileBytes(gSwap.moved + "/" + leaf + ".BAK"), oldData);
                }
            }
            while (OpenDocumentList != nullptr)
                DisposeDocumentRecords(OpenDocumentList);
        }
}

// The same swap as a race, as another user would run it: a child of the planter trades their folder and a
// link to the user's private folder as fast as it can, now in one step, now in four (the folder's name
// missing for a moment, then a link), while the user exports, saves a new drawing with Save As, and
// saves a drawing in place with its backup, again and again, for a bounded number of writes. Every
// write lands in the planter's folder or is refused; nothing reaches the private folder.
TEST_F(SharedFolderTest, AFolderSwappedInARaceCannotSendTheFileElsewhere) {
    struct Run {
        const char* name;
        const Writer& w;
        bool inPlace;
        int writes;
    } runs[] = {
        {"DXF export", kWriters[1], false, 150},
        {"native Save As", kWriters[0], false, 60},
        {"native save in place with backup", kWriters[0], true, 60},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        const std::string tag = std::to_string(&r - runs);
        const std::string priv = Private("private-race" + tag, r.w.leaf);
        const std::string theirs = shared + "/theirs" + tag, link = shared + "/link" + tag,
                          away = shared + "/away" + tag;
        {
            AsUser planter(kPlanter);
            ASSERT_TRUE(planter.ok());
            ASSERT_EQ(mkdir(theirs.c_str(), 0777), 0);
            chmod(theirs.c_str(), 0777);
            ASSERT_EQ(symlink(priv.c_str(), link.c_str()), 0);
        }
        DocWindowRecord* doc = Drawing(5);
        doc->settings->keepBackup = r.inPlace;
        doc->drawing->file = RefFor(theirs + "/" + r.w.leaf);
        if (r.inPlace) {
            ASSERT_TRUE(SaveDocument(doc, true, false, false, false, false));
        }
        const pid_t parent = getpid(), child = fork();
        if (child == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(kPlanter) != 0 || setuid(kPlanter) != 0) _exit(2);
            EndWithParent(parent);
            for (;;) {
                renameat2(AT_FDCWD, theirs.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
                renameat2(AT_FDCWD, theirs.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
                rename(theirs.c_str(), away.c_str());
                rename(link.c_str(), theirs.c_str());
                rename(theirs.c_str(), link.c_str());
                rename(away.c_str(), theirs.c_str());
            }
        }
        ASSERT_GT(child, 0);
        for (int i = 0; i < r.writes; ++i)
            if (r.inPlace)
                SaveDocument(doc, false, false, false, false, false);
            else
                SaveAs(doc, r.w, theirs + "/" + r.w.leaf);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        ExpectUntouched(priv, r.w.leaf);
        // Wherever the planter's folder was left, it holds the drawing and nothing of a save half done.
        for (const std::string& name : {theirs, link, away}) {
            struct stat st {};
            if (lstat(name.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
            for (const std::string& entry : FolderEntries(name))
                EXPECT_EQ(entry.find("temp save file"), std::string::npos) << entry;
        }
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
    }
}

// A sidecar beside the user's drawing that belongs to neither the drawing's owner nor root is not the
// drawing's: opening ignores it with one line in the log, and the save replaces it; where the sticky
// bit keeps the user from it, the save says why and leaves the drawing as it was.
TEST_F(SharedFolderTest, APlantedSidecarIsNotTheDrawings) {
    // The planted sidecar: that of another drawing, with a footer text of its own.
    DocWindowRecord* other = Drawing(3);
    PStrBuf planted = PStr("PLANTED");
    std::memcpy(other->drawing->headerFooter.texts[0], planted.bytes, planted.bytes[0] + 1);
    other->drawing->file = RefFor(area + "/other.cadx");
    ASSERT_TRUE(SaveDocument(other, true, false, false, false, false));
    const std::vector<UInt8> plantedBytes = ReadFileBytes(area + "/._other.cadx");

    for (unsigned user : {0u, kVictim}) {
        SCOPED_TRACE(user);
        const std::string path = shared + "/plan" + std::to_string(user) + ".cadx";
        const std::string sidecar = SidecarPath(path.c_str());
        std::vector<UInt8> oldData;
        {
            std::unique_ptr<AsUser> as(user != 0 ? new AsUser(user) : nullptr);
            DocWindowRecord* doc = Drawing(10);
            doc->drawing->file = RefFor(path);
            ASSERT_TRUE(SaveDocument(doc, true, false, false, false, false));
            ASSERT_EQ(unlink(sidecar.c_str()), 0); // copied without it, say
            oldData = ReadFileBytes(path);
        }
        {
            AsUser planter(kPlanter);
            WriteFileBytes(sidecar, plantedBytes);
        }
        std::unique_ptr<AsUser> as(user != 0 ? new AsUser(user) : nullptr);
        FSRef ref = RefFor(path);
        DocWindowRecord* doc = nullptr;
        ClearRecordedAlerts();
        ASSERT_TRUE(OpenDocument(&doc, &ref, false, -1, 0, 0));
        EXPECT_EQ(ToStd(doc->drawing->headerFooter.texts[0]), "");
        const std::string log = DocumentLog(doc);
        EXPECT_EQ(log.find("belongs to another user"), log.rfind("belongs to another user")) << log;
        EXPECT_NE(log.find("._plan" + std::to_string(user) + ".cadx belongs to another user"),
                  std::string::npos)
            << log;
        MarkDocumentChanged(doc);
        const bool saved = SaveDocument(doc, false, false, false, false, false);
        struct stat st {};
        lstat(sidecar.c_str(), &st);
        if (user == 0) {
            EXPECT_TRUE(saved);
            EXPECT_EQ(st.st_uid, 0u);
            DocWindowRecord* back = nullptr;
            ASSERT_TRUE(OpenDocument(&back, &ref, false, -1, 0, 0));
            EXPECT_EQ(DocumentLog(back).find("another user"), std::string::npos);
        } else {
            EXPECT_FALSE(saved);
            std::vector<std::string> texts = ErrorTexts();
            ASSERT_FALSE(texts.empty());
            EXPECT_NE(texts.back().find("another user put in a shared folder"), std::string::npos)
                << texts.back();
            EXPECT_EQ(st.st_uid, kPlanter);
            EXPECT_EQ(ReadFileBytes(path), oldData);
        }
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
    }
}

// Nobody can stop a save or drop its backup unseen: thousands of links at the names a clock would
// give its temporary file, links at the backup's names (the backup goes to a free name, or the user
// is told that none could be kept), a link at the sidecar's name (named as another user's).
TEST_F(SharedFolderTest, OtherUsersCannotStopASaveOrDropItsBackup) {
    // Where the planted links lead: a file of root's, which the user cannot reach, but root could.
    const std::string victim = Private("private-backup", "victim") + "/victim";
    const std::vector<UInt8> mine = {'m', 'i', 'n', 'e'};
    struct Case {
        const char* name;
        std::function<std::vector<std::string>(const std::string& leaf)> planted;
        const char* kept; // where the previous version is found, or null for none
        const char* told; // what the user is told, or null for nothing
    } cases[] = {
        {"links at 3001 clock-numbered names",
         [](const std::string&) {
             std::vector<std::string> names;
             for (UInt32 tick = TickCount(); names.size() < 3001; ++tick)
                 names.push_back(TempSaveFileName(tick));
             return names;
         },
         ".BAK", nullptr},
        {"links at the backup and its sidecar",
         [](const std::string& leaf) {
             return std::vector<std::string>{leaf + ".BAK", "._" + leaf + ".BAK"};
         },
         " 2.BAK", nullptr},
        {"links at every backup name",
         [](const std::string& leaf) {
             std::vector<std::string> names = {leaf + ".BAK"};
             for (int n = 2; n <= 20; ++n)
                 names.push_back(leaf + " " + std::to_string(n) + ".BAK");
             return names;
         },
         nullptr, "no backup of its previous version could be kept"},
        {"a link at the sidecar",
         [](const std::string& leaf) { return std::vector<std::string>{"._" + leaf}; }, nullptr,
         "another user put in a shared folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string leaf = "Plan" + std::to_string(&c - cases) + ".cadx", path = shared + "/" + leaf;
        AsUser user(kVictim);
        ASSERT_TRUE(user.ok());
        DocWindowRecord* doc = Drawing(10);
        doc->settings->keepBackup = true;
        doc->drawing->file = RefFor(path);
        ASSERT_TRUE(SaveDocument(doc, true, false, false, false, false));
        const std::vector<UInt8> oldData = ReadFileBytes(path);
        const std::vector<std::string> planted = c.planted(leaf);
        for (const std::string& name : planted)
            unlink((shared + "/" + name).c_str()); // the user's own sidecar too: theirs takes its place
        const pid_t child = fork();
        if (child == 0) {
            // The child of the user (who is root underneath) becomes the planter.
            if (seteuid(0) != 0 || setgroups(0, nullptr) != 0 || setgid(kPlanter) != 0 ||
                setuid(kPlanter) != 0)
                _exit(2);
            for (const std::string& name : planted)
                if (symlink(victim.c_str(), (shared + "/" + name).c_str()) != 0) _exit(1);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ClearRecordedAlerts();
        SeekLastLine(doc);
        AppendLineAtCursor(doc, 1, 2, 3, 4, false);
        const bool saved = SaveDocument(doc, false, false, false, false, false);
        std::vector<std::string> texts = ErrorTexts();
        if (c.told == nullptr) {
            EXPECT_TRUE(saved);
            EXPECT_TRUE(texts.empty()) << texts.front();
        } else {
            ASSERT_FALSE(texts.empty());
            EXPECT_NE(texts.back().find(c.told), std::string::npos) << texts.back();
        }
        if (c.kept != nullptr) {
            const std::string backup = shared + "/" + leaf + c.kept;
            EXPECT_EQ(ReadFileBytes(backup), oldData);
            EXPECT_FALSE(IsLink(backup));
        }
        if (!saved) {
            EXPECT_EQ(ReadFileBytes(path), oldData);
        }
        for (const std::string& name : planted)
            EXPECT_TRUE(IsLink(shared + "/" + name)) << name;
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
    }
    EXPECT_EQ(ReadFileBytes(victim), mine);
}

// Another user who watches the shared folder puts a link at the other name of the save's temporary pair
// the moment one of them appears ("._temp save file (N)" for "temp save file (N)", and the other way
// round). A name that is taken is passed over for another random one, so saves go through, as the user
// and as root. On a machine so busy that the watcher is scheduled between the pair's two names at every
// try, a save is refused, saying that another user's file is in the way, and the drawing on disk stays
// as the last save left it.
TEST_F(SharedFolderTest, AWatcherCannotBlockASaveAtItsSidecarsName) {
    const std::string victim = Private("private-watched", "victim") + "/victim";
    for (unsigned user : {kVictim, 0u}) {
        SCOPED_TRACE(user);
        const std::string leaf = "Watched" + std::to_string(user) + ".cadx", path = shared + "/" + leaf;
        std::unique_ptr<AsUser> as(user != 0 ? new AsUser(user) : nullptr);
        DocWindowRecord* doc = Drawing(10);
        doc->settings->keepBackup = true;
        doc->drawing->file = RefFor(path);
        ASSERT_TRUE(SaveDocument(doc, true, false, false, false, false));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t parent = getpid(), child = fork();
        if (child == 0) {
            if ((geteuid() != 0 && seteuid(0) != 0) || setgroups(0, nullptr) != 0 || setgid(kPlanter) != 0 ||
                setuid(kPlanter) != 0)
                _exit(2);
            EndWithParent(parent);
            const int watch = inotify_init1(IN_CLOEXEC);
            const int dir = open(shared.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (watch < 0 || dir < 0 || inotify_add_watch(watch, shared.c_str(), IN_CREATE) < 0) _exit(3);
            if (write(ready[1], "r", 1) != 1) _exit(4);
            alignas(struct inotify_event) char events[8192];
            const std::string pair = "temp save file (";
            for (;;) {
                const ssize_t n = read(watch, events, sizeof events);
                for (ssize_t at = 0; n > 0 && at < n;) {
                    const auto* e = reinterpret_cast<const struct inotify_event*>(events + at);
                    at += ssize_t(sizeof *e + e->len);
                    const std::string name = e->len > 0 ? e->name : "";
                    if (name.compare(0, pair.size(), pair) == 0 && name.back() == ')')
                        symlinkat(victim.c_str(), dir, ("._" + name).c_str());
                    else if (name.compare(0, 2 + pair.size(), "._" + pair) == 0 && name.back() == ')')
                        symlinkat(victim.c_str(), dir, name.substr(2).c_str());
                }
            }
        }
        ASSERT_GT(child, 0);
        char byte = 0;
        close(ready[1]);
        const bool started = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        ClearRecordedAlerts();
        int saved = 0, lastSaved = 10;
        for (int i = 0; i < 5; ++i) {
            SeekLastLine(doc);
            AppendLineAtCursor(doc, i, 2, 3, 4, false);
            if (SaveDocument(doc, false, false, false, false, false)) {
                ++saved;
                lastSaved = 11 + i;
            }
        }
        as.reset(); // only root may end the planter's process
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        ASSERT_TRUE(started) << "the watcher did not start";
        EXPECT_GE(saved, 1);
        const std::vector<std::string> texts = ErrorTexts();
        EXPECT_EQ(texts.size(), size_t(5 - saved));
        for (const std::string& text : texts)
            EXPECT_NE(text.find("another user put in a shared folder"), std::string::npos) << text;
        EXPECT_EQ(CountAfter(doc->lineHead), 15);
        DocWindowRecord* back = nullptr;
        FSRef ref = RefFor(path);
        ASSERT_TRUE(OpenDocument(&back, &ref, false, -1, 0, 0));
        EXPECT_EQ(CountAfter(back->lineHead), lastSaved);
        // Only the watcher's links are left of the temporary pairs.
        for (const std::string& name : FolderEntries(shared))
            if (name.find("temp save file") != std::string::npos) {
                EXPECT_TRUE(IsLink(shared + "/" + name)) << name;
            }
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
    }
    EXPECT_EQ(ReadFileBytes(victim), (std::vector<UInt8>{'m', 'i', 'n', 'e'}));
}

// At the worst moment of a save in place, once its temporary file is made and before its sidecar is,
// another user puts a link at the sidecar's name. The save passes over that pair for another number;
// when such a link stands there at every try, it refuses, saying that another user's file is in the
// way. Either way the drawing is whole and nothing of the user's pairs is left.
TEST_F(SharedFolderTest, ALinkAtTheSidecarsNameSendsTheSaveToAnotherNumber) {
    static int plantings = 0;
    static std::string folder, victim;
    folder = shared;
    victim = Private("private-pair", "victim") + "/victim";
    SetSaveStepHook([](SaveStep step) {
        if (step != SaveStep::temporaryFileMade || plantings == 0) return Boolean(false);
        --plantings;
        const std::vector<std::string> names = FolderEntries(folder);
        for (const std::string& name : names)
            if (IsTempSaveFileName(name) &&
                std::find(names.begin(), names.end(), "._" + name) == names.end()) {
                const pid_t child = fork();
                if (child == 0) {
                    if ((geteuid() != 0 && seteuid(0) != 0) || setgroups(0, nullptr) != 0 ||
                        setgid(kPlanter) != 0 || setuid(kPlanter) != 0)
                        _exit(2);
                    _exit(symlink(victim.c_str(), (folder + "/._" + name).c_str()) == 0 ? 0 : 1);
                }
                waitpid(child, nullptr, 0);
            }
        return Boolean(false);
    });
    for (unsigned user : {kVictim, 0u})
        for (int times : {3, 1000}) {
            SCOPED_TRACE(std::to_string(user) + ", links at " + std::to_string(times) + " tries");
            const std::string leaf = "Pair" + std::to_string(user) + "-" + std::to_string(times) + ".cadx";
            std::unique_ptr<AsUser> as(user != 0 ? new AsUser(user) : nullptr);
            DocWindowRecord* doc = Drawing(10);
            doc->settings->keepBackup = true;
            doc->drawing->file = RefFor(shared + "/" + leaf);
            ASSERT_TRUE(SaveDocument(doc, true, false, false, false, false));
            const std::vector<UInt8> old = ReadFileBytes(shared + "/" + leaf);
            SeekLastLine(doc);
            AppendLineAtCursor(doc, 1, 2, 3, 4, false);
            plantings = times;
            ClearRecordedAlerts();
            const bool saved = SaveDocument(doc, false, false, false, false, false);
            plantings = 0;
            const std::vector<std::string> texts = ErrorTexts();
            if (times < 100) {
                EXPECT_TRUE(saved);
                EXPECT_TRUE(texts.empty()) << texts.front();
                EXPECT_EQ(ReadFileBytes(shared + "/" + leaf + ".BAK"), old);
                EXPECT_TRUE(Whole(kWriters[0], shared + "/" + leaf));
            } else {
                EXPECT_FALSE(saved);
                ASSERT_EQ(texts.size(), 1u);
                EXPECT_NE(texts[0].find("another user put in a shared folder"), std::string::npos)
                    << texts[0];
                EXPECT_EQ(ReadFileBytes(shared + "/" + leaf), old);
            }
            for (const std::string& name : FolderEntries(shared))
                if (name.find("temp save file") != std::string::npos) {
                    EXPECT_TRUE(IsLink(shared + "/" + name)) << name;
                }
            while (OpenDocumentList != nullptr)
                DisposeDocumentRecords(OpenDocumentList);
        }
    SetSaveStepHook(nullptr);
    EXPECT_EQ(ReadFileBytes(victim), (std::vector<UInt8>{'m', 'i', 'n', 'e'}));
}

// What a save clears up in its folder (leftovers of killed saves and writers, named as ours, whose
// process has ended) is only ever the user's own: root's save beside another user's look-alikes leaves
// them all, and still removes root's own.
TEST_F(SharedFolderTest, TheCleanUpRemovesOnlyTheUsersOwnFiles) {
    const std::vector<std::string> kinds = {
        "notes.tmp99999999-0123456789ab", "._plan.cadx.tmp99999999-0123456789ab",
        "x.pdf.tmp99999999-0123456789ab", "._x.pdf.tmp99999999-7",
        "report.old99999999-0",           "temp save file (77)",
        "._temp save file (78)",
    };
    // Each person's of every kind, told apart by a digit in the name; "notes" and "report" are no leftovers
    // (the report is what the exchange's second name was made from). The temporary pair's files are empty.
    auto plant = [this, &kinds](char who) {
        std::vector<std::string> made = {std::string(1, who) + "notes", std::string(1, who) + "report"};
        for (const std::string& name : kinds) {
            const size_t at = name.compare(0, 2, "._") == 0 ? 2 : 0;
            made.push_back(name.back() == ')' ? name.substr(0, name.size() - 1) + who + ")"
                                              : name.substr(0, at) + who + name.substr(at));
        }
        for (const std::string& name : made)
            WriteFileBytes(shared + "/" + name, name.back() == ')' ? std::vector<UInt8>{}
                                                                   : std::vector<UInt8>{'k', 'e', 'e', 'p'});
        return made;
    };
    std::vector<std::string> theirs;
    {
        AsUser planter(kPlanter);
        ASSERT_TRUE(planter.ok());
        theirs = plant('1');
    }
    std::vector<std::string> mine = plant('2');
    DocWindowRecord* doc = Drawing(10);
    doc->drawing->file = RefFor(shared + "/plan.cadx");
    ASSERT_TRUE(SaveDocument(doc, true, false, false, false, false));
    for (const std::string& name : theirs)
        EXPECT_TRUE(FileExists(shared + "/" + name)) << name;
    // Root's own leftovers went; its notes and report, which are no leftovers, stayed.
    std::vector<std::string> expected = {"._plan.cadx", "plan.cadx", mine[0], mine[1]};
    expected.insert(expected.end(), theirs.begin(), theirs.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(shared), expected);
}

// Root writing over another user's file in a shared folder would hand the drawing to them (owner and
// mode copied) or leave it open to everyone: it is refused, as the system's protected files rule does.
TEST_F(SharedFolderTest, RootDoesNotTakeOverAnotherUsersFileInASharedFolder) {
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        const std::string path = shared + "/" + w.leaf;
        {
            AsUser planter(kPlanter);
            ASSERT_TRUE(planter.ok());
            WriteFileBytes(path, {'t', 'h', 'e', 'i', 'r', 's'});
            chmod(path.c_str(), 0666);
        }
        ClearRecordedAlerts();
        SaveAs(Drawing(10), w, path);
        std::vector<std::string> texts = ErrorTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find("another user put in a shared folder"), std::string::npos) << texts[0];
        EXPECT_EQ(ReadFileBytes(path), (std::vector<UInt8>{'t', 'h', 'e', 'i', 'r', 's'}));
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kPlanter);
        EXPECT_EQ(FolderEntries(shared), std::vector<std::string>{w.leaf});
        unlink(path.c_str());
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
    }
}
