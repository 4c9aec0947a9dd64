// What others on the machine can get at while and after a user's private files are written: a watcher
// who opens every new name in the folder the moment it appears (native saves, Save As, every export, a
// new symbol library), owners, groups, access lists and extended attributes of both forks after the
// owner's and root's saves, other users' files at the backup's names in a shared folder, and a symbol
// library swapped for a link while it is open.
#include "WriterFixture.h"

#include "Files/SymbolLibrary.h"
#include "Other/Alerts.h"
#include "Model/ElementRecords.h"
#include "Model/Symbols.h"
#include "Platform/AppleDouble.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/xattr.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <tuple>

namespace {

// A third person: in the group the drawing's access list shuts out.
const unsigned kShutOut = OtherUserId(2);

class PrivateFilesTest : public SharedFolderTest {
  public:
    void SetUp() override {
        SharedFolderTest::SetUp();
        if (IsSkipped()) return;
        InitSymbolLibraryList();
    }
    void TearDown() override {
        CloseSymbolLibrary();
        SharedFolderTest::TearDown();
    }
    // A folder of the area that `owner` owns, with that mode.
    std::string Folder(const std::string& name, unsigned owner, mode_t mode) {
        const std::string folder = area + "/" + name;
        EXPECT_EQ(mkdir(folder.c_str(), 0700), 0);
        EXPECT_EQ(chown(folder.c_str(), owner, owner), 0);
        EXPECT_EQ(chmod(folder.c_str(), mode), 0);
        return folder;
    }
};

// Whether someone of that user and group (and no other group) can open the file for reading: asked
// of a child that becomes them.
bool CanRead(unsigned uid, unsigned gid, const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(2);
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        _exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Ownership {
    uid_t uid = 0;
    gid_t gid = 0;
};
Ownership OwnerOf(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return {st.st_uid, st.st_gid};
}

std::vector<UInt8> Attribute(const std::string& path, const char* name) {
    std::vector<UInt8> value(4096);
    const ssize_t n = lgetxattr(path.c_str(), name, value.data(), value.size());
    value.resize(n > 0 ? size_t(n) : 0);
    return value;
}

// What another user sees who watches a folder and opens every name that appears in it (made there or
// renamed into it) at once, keeping what it opened: a child of that user, from Start to Stop.
class Watcher {
  public:
    Watcher(const std::string& folder, unsigned uid) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(stop_) != 0 || pipe(report_) != 0) return;
        const pid_t parent = getpid();
        child_ = fork();
        if (child_ == 0) {
            close(ready[0]), close(stop_[1]), close(report_[0]);
            Watch(folder, uid, parent, ready[1]);
        }
        close(ready[1]), close(stop_[0]), close(report_[1]);
        char byte = 0;
        started_ = child_ > 0 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
    }
    ~Watcher() {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
    }
    bool started() const { return started_; }

    // What it saw: how many names it tried, and the ones it could open with what each held by then.
    struct Seen {
        int tries = 0;
        std::vector<std::pair<std::string, long>> opened; // name, bytes it read
    };
    Seen Stop() {
        Seen seen;
        if (write(stop_[1], "s", 1) != 1) return seen;
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(report_[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, size_t(n));
        waitpid(child_, nullptr, 0);
        child_ = -1;
        std::istringstream lines(text);
        std::string line;
        if (std::getline(lines, line)) seen.tries = std::atoi(line.c_str());
        while (std::getline(lines, line)) {
            const size_t tab = line.rfind('\t');
            if (tab != std::string::npos)
                seen.opened.emplace_back(line.substr(0, tab), std::atol(line.c_str() + tab + 1));
        }
        return seen;
    }

  private:
    // In the child: only system calls and fixed buffers, the parent being threaded.
    [[noreturn]] void Watch(const std::string& folder, unsigned uid, pid_t parent, int ready) {
        static int fds[4096];
        static char names[4096][256];
        int opened = 0, tries = 0;
        const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0) _exit(2);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(0);
        const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (dir < 0 || watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0)
            _exit(3);
        if (write(ready, "r", 1) != 1) _exit(4);
        alignas(struct inotify_event) char events[16384];
        for (bool stopping = false;;) {
            struct pollfd wait[2] = {{watch, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            poll(wait, 2, stopping ? 0 : -1);
            const ssize_t n = read(watch, events, sizeof events);
            for (ssize_t at = 0; n > 0 && at < n;) {
                const auto* e = reinterpret_cast<const struct inotify_event*>(events + at);
                at += ssize_t(sizeof *e + e->len);
                if (e->len == 0 || (e->mask & IN_ISDIR)) continue;
                ++tries;
                const int fd = openat(dir, e->name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
                if (fd < 0 || opened == 4096) continue;
                fds[opened] = fd;
                std::strncpy(names[opened], e->name, 255);
                ++opened;
            }
            if (stopping && n <= 0) break;
            if (wait[1].revents != 0) stopping = true;
        }
        char line[400];
        int length = std::snprintf(line, sizeof line, "%d\n", tries);
        if (write(report_[1], line, size_t(length)) != length) _exit(5);
        static char buffer[1 << 16];
        for (int i = 0; i < opened; ++i) {
            long total = 0;
            for (ssize_t got; (got = pread(fds[i], buffer, sizeof buffer, total)) > 0;)
                total += got;
            length = std::snprintf(line, sizeof line, "%s\t%ld\n", names[i], total);
            if (write(report_[1], line, size_t(length)) != length) _exit(5);
        }
        _exit(0);
    }

    pid_t child_ = -1;
    int stop_[2] = {-1, -1}, report_[2] = {-1, -1};
    bool started_ = false;
};

SymbolDefRecord* LineSymbol(const char* name, Float64 length) {
    SymbolDefRecord* def = nullptr;
    NewSymbolDefElement(&def);
    def->name[0] = UInt8(std::strlen(name));
    std::memcpy(def->name + 1, name, def->name[0]);
    LineRecord* l = NewLineRecord();
    l->x2 = length, l->pen = 1, l->penBlock.penWidth100 = 25;
    def->lineHead->next = l;
    return def;
}

} // namespace

// Another user watches the folder of a private drawing (0600, umask 022) and opens every new name the
// moment it appears: during saves in place with a backup, Save As over the drawing and to a new name
// (umask 077 then), every export over a private file and a new symbol library over a private one.
// Nothing they open ever holds a byte: whatever the program makes on its way is made private and
// shared as the target is only once complete.
TEST_F(PrivateFilesTest, AWatcherOpeningEveryNewNameGetsNothingOfAPrivateDrawing) {
    const std::string folder = Folder("watched", 0, 0755);
    constexpr int kTimes = 5;
    struct Run {
        const char* name;
        std::function<void(PrivateFilesTest&, const std::string& folder, int i)> write;
    };
    // Made private in the call that makes it, as the watcher would catch it otherwise.
    auto privateFile = [](const std::string& path) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) close(fd);
    };
    std::vector<Run> runs = {
        {"native save in place with backup",
         [](PrivateFilesTest& t, const std::string& folder, int i) {
             static DocWindowRecord* doc = nullptr;
             if (i == 0) {
                 doc = t.Drawing(2000);
                 doc->settings->keepBackup = true;
                 doc->drawing->file = RefFor(folder + "/Plan.cadx");
                 umask(077);
                 SaveDocument(doc, true, false, false, false, false);
                 umask(022);
             }
             SeekLastLine(doc);
             AppendLineAtCursor(doc, i, 2, 3, 4, false);
             SaveDocument(doc, false, false, false, false, false);
         }},
        {"native Save As over a private file",
         [&](PrivateFilesTest& t, const std::string& folder, int) {
             privateFile(folder + "/Copy.cadx");
             t.SaveAs(t.Drawing(2000), kWriters[0], folder + "/Copy.cadx");
         }},
        {"native Save As to a new name, umask 077",
         [](PrivateFilesTest& t, const std::string& folder, int i) {
             umask(077);
             t.SaveAs(t.Drawing(2000), kWriters[0], folder + "/New" + std::to_string(i) + ".cadx");
             umask(022);
         }},
        {"a new symbol library over a private one",
         [&](PrivateFilesTest&, const std::string& folder, int) {
             privateFile(folder + "/Parts.lib");
             FSRef ref = RefFor(folder + "/Parts.lib");
             CreateSymbolLibrary(&ref);
         }},
    };
    for (const Writer& w : kWriters)
        if (w.format != kSaveNative)
            runs.push_back({w.name, [&w, &privateFile](PrivateFilesTest& t, const std::string& folder, int) {
                                privateFile(folder + "/" + w.leaf);
                                t.SaveAs(t.Drawing(2000), w, folder + "/" + w.leaf);
                            }});
    int tries = 0, withData = 0;
    std::ostringstream figures;
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        Watcher watcher(folder, kPlanter);
        ASSERT_TRUE(watcher.started());
        for (int i = 0; i < kTimes; ++i)
            r.write(*this, folder, i);
        const Watcher::Seen seen = watcher.Stop();
        int held = 0;
        for (const auto& [name, bytes] : seen.opened) {
            EXPECT_EQ(bytes, 0) << name << " held data when another user opened it";
            held += bytes > 0 ? 1 : 0;
        }
        EXPECT_GT(seen.tries, 0) << "the watcher saw nothing";
        figures << r.name << ": " << held << " of " << seen.tries << " opens held data ("
                << seen.opened.size() << " opened)\n";
        tries += seen.tries;
        withData += held;
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
    }
    // The figure for the record.
    std::printf("%sin all: %d of %d opens held data\n", figures.str().c_str(), withData, tries);
    EXPECT_EQ(withData, 0);
}

namespace {

// Why this machine cannot show what the tests of access lists need in a folder, or empty: setfacl there,
// a list naming another user, and an extended attribute of the user's.
std::string NoAccessListsIn(const std::string& folder) {
    if (RunQuietly("command -v setfacl") != 0) return "setfacl is not installed (the acl package)";
    const std::string probe = folder + "/probe";
    WriteFileBytes(probe, {'p'});
    const bool acl = RunQuietly("setfacl -m u:" + std::to_string(kPlanter) + ":r '" + probe + "'") == 0;
    const bool attribute = setxattr(probe.c_str(), "user.draftwerk.probe", "1", 1, 0) == 0;
    unlink(probe.c_str());
    if (!acl) return "the file system of " + folder + " takes no access control lists";
    if (!attribute) return "the file system of " + folder + " takes no user attributes";
    return {};
}

} // namespace

// The owner's drawing (uid of the victim) carries an access list that lets another user read it and
// shuts its own group out, and an attribute on each fork. After the owner's save and after root's,
// both forks keep their owner and group, the list and their own attributes: the named user still reads
// them, someone in the shut-out group still cannot, and the owner reads her header texts again.
TEST_F(PrivateFilesTest, OwnersListsAndAttributesOfBothForksOutliveTheOwnersAndRootsSaves) {
    for (unsigned saver : {kVictim, 0u}) {
        SCOPED_TRACE(saver == 0 ? "root saves" : "the owner saves");
        const std::string folder = Folder("listed" + std::to_string(saver), kVictim, 0755);
        if (const std::string why = NoAccessListsIn(folder); !why.empty()) GTEST_SKIP() << why;
        const std::string path = folder + "/e.cadx", sidecar = SidecarPath(path.c_str());
        DocWindowRecord* doc = Drawing(20);
        PStrBuf header = PStr("MINE");
        std::memcpy(doc->drawing->headerFooter.texts[0], header.bytes, header.bytes[0] + 1);
        doc->drawing->file = RefFor(path);
        {
            AsUser owner(kVictim);
            ASSERT_TRUE(owner.ok());
            umask(077);
            ASSERT_TRUE(SaveDocument(doc, true, false, false, false, false));
            umask(022);
        }
        const std::string list = "u::rw,u:" + std::to_string(kPlanter) + ":r,g::-,m::r,o::-";
        for (const std::string& fork : {path, sidecar})
            ASSERT_EQ(RunQuietly("setfacl -m " + list + " '" + fork + "'"), 0);
        ASSERT_EQ(setxattr(path.c_str(), "user.draftwerk.note", "data", 4, 0), 0);
        ASSERT_EQ(setxattr(sidecar.c_str(), "user.draftwerk.note", "sidecar", 7, 0), 0);
        const std::vector<UInt8> dataList = Attribute(path, "system.posix_acl_access"),
                                 sidecarList = Attribute(sidecar, "system.posix_acl_access");
        ASSERT_FALSE(dataList.empty());
        ASSERT_TRUE(CanRead(kPlanter, kPlanter, path));
        ASSERT_FALSE(CanRead(kShutOut, kVictim, path));

        SeekLastLine(doc);
        AppendLineAtCursor(doc, 1, 2, 3, 4, false);
        {
            std::unique_ptr<AsUser> as(saver != 0 ? new AsUser(saver) : nullptr);
            ClearRecordedAlerts();
            ASSERT_TRUE(SaveDocument(doc, false, false, false, false, false));
            EXPECT_TRUE(ErrorTexts().empty()) << ErrorTexts().front();
        }
        for (const auto& [fork, list, note] : {std::tuple{path, dataList, std::string("data")},
                                               std::tuple{sidecar, sidecarList, std::string("sidecar")}}) {
            SCOPED_TRACE(fork);
            EXPECT_EQ(OwnerOf(fork).uid, kVictim);
            EXPECT_EQ(OwnerOf(fork).gid, kVictim);
            EXPECT_EQ(ModeOf(fork), 0640u);
            EXPECT_EQ(Attribute(fork, "system.posix_acl_access"), list);
            EXPECT_EQ(Attribute(fork, "user.draftwerk.note"), std::vector<UInt8>(note.begin(), note.end()));
            EXPECT_TRUE(CanRead(kPlanter, kPlanter, fork));
            EXPECT_FALSE(CanRead(kShutOut, kVictim, fork));
        }
        {
            AsUser owner(kVictim);
            FSRef ref = RefFor(path);
            DocWindowRecord* back = nullptr;
            ASSERT_TRUE(OpenDocument(&back, &ref, false, -1, 0, 0));
            EXPECT_EQ(ToStd(back->drawing->headerFooter.texts[0]), "MINE");
            EXPECT_EQ(CountAfter(back->lineHead), 21);
        }
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
    }
}

// The owner's drawing belongs to a group she is not in (root gave it that group), which its list lets
// read, as it does another user. Her save cannot give the new files that group: they get hers, and
// with it nothing (her group did not read the drawing before); the user the list names still reads.
TEST_F(PrivateFilesTest, AGroupTheSaverCannotGiveLetsNoOtherGroupIn) {
    const std::string folder = Folder("foreign-group", kVictim, 0755);
    if (const std::string why = NoAccessListsIn(folder); !why.empty()) GTEST_SKIP() << why;
    const std::string path = folder + "/g.cadx", sidecar = SidecarPath(path.c_str());
    DocWindowRecord* doc = Drawing(5);
    doc->drawing->file = RefFor(path);
    {
        AsUser owner(kVictim);
        umask(077);
        ASSERT_TRUE(SaveDocument(doc, true, false, false, false, false));
        umask(022);
    }
    for (const std::string& fork : {path, sidecar}) {
        ASSERT_EQ(chown(fork.c_str(), kVictim, kShutOut), 0);
        ASSERT_EQ(
            RunQuietly("setfacl -m u::rw,u:" + std::to_string(kPlanter) + ":r,g::r,m::r,o::- '" + fork + "'"),
            0);
    }
    {
        AsUser owner(kVictim);
        MarkDocumentChanged(doc);
        ASSERT_TRUE(SaveDocument(doc, false, false, false, false, false));
    }
    for (const std::string& fork : {path, sidecar}) {
        SCOPED_TRACE(fork);
        EXPECT_EQ(OwnerOf(fork).gid, kVictim);
        EXPECT_TRUE(CanRead(kPlanter, kPlanter, fork));
        EXPECT_FALSE(CanRead(kShutOut, kVictim, fork));
        EXPECT_FALSE(CanRead(kShutOut, kShutOut, fork));
    }
}

// Root's save with a backup in a shared folder (sticky, everyone may write) leaves the entries of other
// users at the backup's names alone, though root could remove them: the backup goes to the next free
// name. Only the drawing's owner's own old backup (root saving their drawing in their own shared
// folder) is replaced by the new one, which is theirs too.
TEST_F(PrivateFilesTest, RootsBackupLeavesOtherUsersEntriesInASharedFolderAlone) {
    const std::string victim = Private("private-backups", "victim") + "/victim";
    const std::string theirs = Folder("their-shared", kVictim, 01777);
    struct Case {
        const char* name;
        unsigned drawingOwner;
        unsigned plantedBy;
        const char* planted; // the name, after the drawing's
        bool link;
        const char* kept; // where the old drawing goes
    } cases[] = {
        {"another user's own file at the backup's name", 0, kVictim, ".BAK", false, " 2.BAK"},
        {"another user's link at the backup's name", 0, kPlanter, ".BAK", true, " 2.BAK"},
        {"another user's file at the backup's sidecar name", 0, kPlanter, "._", false, " 2.BAK"},
        {"the drawing's owner's own old backup in their folder", kVictim, kVictim, ".BAK", false, ".BAK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = c.drawingOwner == 0 ? shared : theirs;
        const std::string leaf = "mine" + std::to_string(&c - cases) + ".cadx", path = folder + "/" + leaf;
        const std::string planted =
            folder + "/" + (std::strcmp(c.planted, "._") == 0 ? "._" + leaf + ".BAK" : leaf + c.planted);
        DocWindowRecord* doc = Drawing(10);
        doc->settings->keepBackup = true;
        doc->drawing->file = RefFor(path);
        {
            std::unique_ptr<AsUser> as(c.drawingOwner != 0 ? new AsUser(c.drawingOwner) : nullptr);
            ASSERT_TRUE(SaveDocument(doc, true, false, false, false, false));
        }
        const std::vector<UInt8> old = ReadFileBytes(path);
        {
            AsUser planter(c.plantedBy);
            ASSERT_TRUE(planter.ok());
            if (c.link) {
                ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
            } else {
                WriteFileBytes(planted, {'h', 'e', 'r', 's'});
                chmod(planted.c_str(), 0600);
            }
        }
        SeekLastLine(doc);
        AppendLineAtCursor(doc, 1, 2, 3, 4, false);
        ClearRecordedAlerts();
        ASSERT_TRUE(SaveDocument(doc, false, false, false, false, false));
        EXPECT_TRUE(ErrorTexts().empty()) << ErrorTexts().front();
        EXPECT_EQ(ReadFileBytes(path + c.kept), old);
        if (std::strcmp(c.kept, ".BAK") != 0) {
            EXPECT_EQ(OwnerOf(planted).uid, c.plantedBy);
            EXPECT_EQ(IsLink(planted), c.link);
            if (!c.link) {
                EXPECT_EQ(ReadFileBytes(planted), (std::vector<UInt8>{'h', 'e', 'r', 's'}));
            }
        } else {
            EXPECT_EQ(OwnerOf(planted).uid, c.drawingOwner);
        }
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
    }
    EXPECT_EQ(ReadFileBytes(victim), (std::vector<UInt8>{'m', 'i', 'n', 'e'}));
}

// The owner keeps a symbol library open in a folder everyone may write, without the sticky bit; another
// user moves it aside and puts a link (to their own library, to the owner's private one elsewhere, or
// to a file of theirs she may not read), a file of theirs, a hard link to it, a pipe or nothing in its
// place. The owner's next copy into the library and the next read from it are refused with the sentence
// that says so, whatever the system would answer for what stands there: nothing reaches the file now at
// the name, nor the one moved aside.
TEST_F(PrivateFilesTest, ASymbolLibrarySwappedWhileOpenIsNeitherWrittenNorRead) {
    const std::string folder = Folder("libraries", 0, 0777);
    const std::string elsewhere = Folder("owners-own", kVictim, 0700);
    auto library = [](unsigned user, const std::string& path, mode_t mode) {
        AsUser as(user);
        FSRef ref = RefFor(path);
        ASSERT_EQ(CreateSymbolLibrary(&ref), noErr);
        chmod(path.c_str(), mode);
    };
    library(kVictim, elsewhere + "/private.lib", 0600);
    const std::vector<UInt8> privateBytes = ReadFileBytes(elsewhere + "/private.lib");
    enum Put { linkToTheirs, linkToPrivate, theirFile, linkToUnreadable, hardLinkToTheirs, pipe, nothing };
    for (Put put :
         {linkToTheirs, linkToPrivate, theirFile, linkToUnreadable, hardLinkToTheirs, pipe, nothing}) {
        SCOPED_TRACE(put);
        const std::string tag = std::to_string(put), path = folder + "/parts" + tag + ".lib",
                          theirs = folder + "/theirs" + tag + ".lib",
                          moved = folder + "/moved" + tag + ".lib";
        library(kPlanter, theirs, put == linkToUnreadable ? 0600 : 0666);
        const std::vector<UInt8> theirBytes = ReadFileBytes(theirs);
        library(kVictim, path, 0600);
        std::vector<UInt8> ownBytes;
        DocWindowRecord* doc = Drawing(1);
        {
            AsUser owner(kVictim);
            FSRef ref = RefFor(path);
            ASSERT_EQ(OpenSymbolLibraryFile(&ref), noErr);
            SymbolDefRecord* bolt = LineSymbol("Bolt", 9);
            ASSERT_EQ(StoreLibrarySymbol(bolt, bolt->name, false), noErr);
            DisposeSymbolDefRecord(&bolt);
            ownBytes = ReadFileBytes(path);
        }
        {
            AsUser planter(kPlanter);
            ASSERT_EQ(rename(path.c_str(), moved.c_str()), 0);
            if (put == theirFile) {
                ASSERT_EQ(rename(theirs.c_str(), path.c_str()), 0);
            } else if (put == hardLinkToTheirs) {
                ASSERT_EQ(link(theirs.c_str(), path.c_str()), 0);
            } else if (put == pipe) {
                ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
            } else if (put != nothing) {
                ASSERT_EQ(symlink((put == linkToPrivate ? elsewhere + "/private.lib" : theirs).c_str(),
                                  path.c_str()),
                          0);
            }
        }
        PipeWatchdog watchdog({path});
        {
            AsUser owner(kVictim);
            ClearRecordedAlerts();
            SymbolDefRecord* nut = LineSymbol("Nut", 4);
            EXPECT_NE(StoreLibrarySymbol(nut, nut->name, false), noErr);
            DisposeSymbolDefRecord(&nut);
            const SInt16 first = 0;
            EXPECT_EQ(CopySymbolsToDrawing(doc, &first, 1, nullptr, nullptr), 0);
        }
        const std::vector<std::string> texts = ErrorTexts();
        ASSERT_EQ(texts.size(), 2u);
        for (const std::string& text : texts)
            EXPECT_NE(text.find("is no longer the file that was opened"), std::string::npos) << text;
        EXPECT_FALSE(watchdog.timedOut());
        EXPECT_EQ(ReadFileBytes(moved), ownBytes);
        EXPECT_EQ(ReadFileBytes(put == theirFile ? path : theirs), theirBytes);
        if (put == nothing) {
            EXPECT_FALSE(FileExists(path));
        }
        EXPECT_EQ(ReadFileBytes(elsewhere + "/private.lib"), privateBytes);
        CloseSymbolLibrary();
    }
}

namespace {

void (*gStatusMessageHook)(DocWindowRecord*, SInt16, Boolean) = nullptr;
std::vector<SInt16> gStatusMessages;

// What stands at a name, told apart as far as these tests need: its kind, owner, mode, contents and
// (for a link) where it leads.
struct Entry {
    bool there = false, link = false, pipe = false;
    uid_t owner = 0;
    mode_t mode = 0;
    std::string target;
    std::vector<UInt8> bytes;
    bool operator==(const Entry&) const = default;
};
Entry EntryAt(const std::string& path) {
    Entry e;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return e;
    e.there = true, e.link = S_ISLNK(st.st_mode), e.pipe = S_ISFIFO(st.st_mode);
    e.owner = st.st_uid, e.mode = st.st_mode & 07777;
    if (e.link) {
        char to[4096];
        const ssize_t n = readlink(path.c_str(), to, sizeof to);
        e.target.assign(to, n > 0 ? size_t(n) : 0);
    } else if (S_ISREG(st.st_mode)) {
        e.bytes = ReadFileBytes(path);
    }
    return e;
}

} // namespace

// The owner has her drawing open; before she saves it, someone else who may write its folder moves it
// aside and puts something in its place: a link to another drawing of hers (root's private file for
// root), a link into their own folder, a pipe, a file of theirs, a hard link to one, or nothing. In a
// folder everyone may write, in a group's project folder (another member swaps) and with root saving in
// a folder the other user owns, every save of the drawing (in place, Save As onto its name, an
// auto-save, a script's save) writes nothing anywhere and takes nothing from what stands there: the
// drawing moved aside, whatever stands at its name and wherever a link leads stay as they were, and
// the person is asked whether to save elsewhere (a script answers -10116, an auto-save says so on the
// status line). Left alone, every one of those saves writes the drawing and keeps its owner and mode.
TEST_F(PrivateFilesTest, ASaveWritesOnlyTheFileThatWasOpened) {
    const unsigned group = OtherUserId(3);
    const struct Setting {
        const char* name;
        unsigned owner, other, folderOwner, folderGroup;
        mode_t folderMode, drawingMode;
    } settings[] = {
        {"a folder everyone may write", kVictim, kPlanter, 0, 0, 0777, 0600},
        {"a group's project folder", kVictim, kShutOut, 0, group, 02770, 0660},
        {"root in a folder another user owns", 0, kPlanter, kPlanter, kPlanter, 0755, 0600},
    };
    enum Swap { leftAlone, linkToOwnFile, linkToTheirFolder, pipe, theirFile, hardLinkToTheirFile, nothing };
    enum Way { inPlace, saveAsOntoItsName, autoSave, script };
    gStatusMessageHook = [](DocWindowRecord*, SInt16 n, Boolean) { gStatusMessages.push_back(n); };
    gDocumentHooks.showStatusMessage = gStatusMessageHook;
    SetAlertResponder([](const AlertRecord& alert) { return SInt16(alert.alertId == 1310 ? 2 : 1); });
    int n = 0;
    for (const Setting& s : settings)
        for (Swap swap :
             {leftAlone, linkToOwnFile, linkToTheirFolder, pipe, theirFile, hardLinkToTheirFile, nothing})
            for (Way way : {inPlace, saveAsOntoItsName, autoSave, script}) {
                SCOPED_TRACE(testing::Message() << s.name << ", swap " << swap << ", way " << way);
                const std::string tag = std::to_string(++n);
                const unsigned member = s.folderGroup == group ? group : ~0u;
                const std::string folder = Folder("project" + tag, s.folderOwner, s.folderMode);
                ASSERT_EQ(chown(folder.c_str(), s.folderOwner, s.folderGroup), 0);
                ASSERT_EQ(chmod(folder.c_str(), s.folderMode), 0);
                const std::string theirs = Folder("theirs" + tag, s.other, 0777);
                const std::string own = Folder("own" + tag, s.owner, 0700);
                const std::string ownFile = own + "/other.cadx", path = folder + "/p.cadx",
                                  moved = folder + "/moved.cadx";
                {
                    AsUser owner(s.owner);
                    WriteFileBytes(ownFile, {'m', 'i', 'n', 'e'});
                    chmod(ownFile.c_str(), 0600);
                }
                DocWindowRecord* doc = Drawing(5);
                doc->drawing->file = RefFor(path);
                {
                    AsUser owner(s.owner, member);
                    ASSERT_TRUE(owner.ok());
                    ASSERT_TRUE(SaveDocument(doc, true, false, false, false, false));
                    ASSERT_EQ(chmod(path.c_str(), s.drawingMode), 0);
                }
                const Entry opened = EntryAt(path);
                {
                    AsUser other(s.other, member);
                    ASSERT_TRUE(other.ok());
                    if (swap != leftAlone) {
                        ASSERT_EQ(rename(path.c_str(), moved.c_str()), 0);
                    }
                    const std::string their = theirs + "/their.cadx";
                    WriteFileBytes(their, {'x'});
                    chmod(their.c_str(), 0666);
                    if (swap == linkToOwnFile) {
                        ASSERT_EQ(symlink(ownFile.c_str(), path.c_str()), 0);
                    } else if (swap == linkToTheirFolder) {
                        ASSERT_EQ(symlink(("../theirs" + tag + "/loot.cadx").c_str(), path.c_str()), 0);
                    } else if (swap == pipe) {
                        ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
                    } else if (swap == theirFile) {
                        ASSERT_EQ(rename(their.c_str(), path.c_str()), 0);
                    } else if (swap == hardLinkToTheirFile) {
                        ASSERT_EQ(link(their.c_str(), path.c_str()), 0);
                    }
                }
                const Entry there = EntryAt(path), aside = EntryAt(moved), ownBefore = EntryAt(ownFile);
                const std::vector<std::string> entries = FolderEntries(folder);
                std::unique_ptr<PipeWatchdog> watchdog(swap == pipe ? new PipeWatchdog({path}) : nullptr);
                SeekLastLine(doc);
                AppendLineAtCursor(doc, 1, 2, 3, 4, false);
                ClearRecordedAlerts();
                gStatusMessages.clear();
                bool saved = false;
                SInt16 answered = 0;
                {
                    AsUser owner(s.owner, member);
                    switch (way) {
                    case inPlace:
                        saved = SaveDocument(doc, false, false, false, false, false);
                        break;
                    case saveAsOntoItsName: {
                        SetFilePanelResponders(nullptr, [&](SavePanelRequest&, std::string* chosen) {
                            *chosen = path;
                            return true;
                        });
                        Boolean result = false;
                        SaveDocumentAs(doc, false, false, false, false, &result, false);
                        SetFilePanelResponders(nullptr, nullptr);
                        saved = result;
                        break;
                    }
                    case autoSave: {
                        AutoSaveState state = BeginAutoSave(doc);
                        while (state == AutoSaveState::running) {
                            if (AutoSaveWaitsForDisk()) usleep(1000);
                            state = ContinueAutoSave();
                        }
                        saved = state == AutoSaveState::saved;
                        break;
                    }
                    case script:
                        BeginAppleEventCommand();
                        saved = SaveDocument(doc, false, false, false, false, false);
                        answered = EndAppleEventCommand(noErr);
                        break;
                    }
                }
                if (watchdog) {
                    EXPECT_FALSE(watchdog->timedOut());
                }
                EXPECT_EQ(EntryAt(ownFile), ownBefore);
                EXPECT_FALSE(FileExists(theirs + "/loot.cadx"));
                if (swap == leftAlone) {
                    EXPECT_TRUE(saved);
                    const Entry now = EntryAt(path);
                    EXPECT_NE(now.bytes, opened.bytes);
                    EXPECT_EQ(now.owner, opened.owner);
                    EXPECT_EQ(now.mode, opened.mode);
                    EXPECT_TRUE(Whole(kWriters[0], path));
                    EXPECT_EQ(answered, 0);
                } else {
                    EXPECT_FALSE(saved);
                    EXPECT_EQ(EntryAt(path), there);
                    EXPECT_EQ(EntryAt(moved), aside);
                    EXPECT_EQ(aside.bytes, opened.bytes);
                    EXPECT_EQ(FolderEntries(folder), entries);
                    std::vector<std::string> asked;
                    for (const AlertRecord& alert : RecordedAlerts())
                        if (alert.alertId == 1310) asked.push_back(alert.paramsUTF8[0]);
                    EXPECT_EQ(asked,
                              (way == inPlace || way == saveAsOntoItsName ? std::vector<std::string>{"p.cadx"}
                                                                          : std::vector<std::string>{}));
                    EXPECT_EQ(answered, way == script ? -10116 : 0);
                    EXPECT_EQ(gStatusMessages,
                              (way == autoSave ? std::vector<SInt16>{253} : std::vector<SInt16>{}));
                }
                while (OpenDocumentList != nullptr)
                    DisposeDocumentRecords(OpenDocumentList);
            }
}
