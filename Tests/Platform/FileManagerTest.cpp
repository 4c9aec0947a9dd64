// The file layer: fork round trips and positions, end of file, error codes, what is not a file, the
// private temporary folder with the leftovers of ended runs, and 1904-based dates.
#include "Platform/AppleDouble.h"
#include "Platform/FileManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Makes a fresh test folder through MakeTestFolder and returns the path of `name` inside it; the
// file itself is not created, so each caller decides whether it exists.
std::string FolderFile(const std::string& folder, const char* name) {
    return MakeTestFolder(folder) + "/" + name;
}

} // namespace

TEST(FileManager, ForkRoundTripPositionsAndEndOfFile) {
    std::string path = FolderFile("forks", "data.bin");
    FSIORefNum fork = 0;
    // Without fsCreateMissing a missing file is not made: the plain open reports fnfErr, and only
    // the open with the flag creates it.
    ASSERT_EQ(FSOpenForkPath(path.c_str(), fsRdWrPerm, &fork), fnfErr);
    ASSERT_EQ(FSOpenForkPath(path.c_str(), fsRdWrPerm | fsCreateMissing, &fork), noErr);
    ASSERT_GT(fork, 0);
    EXPECT_STREQ(FSRefLeafName(FSGetForkRef(fork)), "data.bin");

    ByteCount actual = 0;
    ASSERT_EQ(FSWriteFork(fork, fsAtMark, 0, 11, "hello world", &actual), noErr);
    EXPECT_EQ(actual, 11u);
    SInt64 pos = -1, size = -1;
    EXPECT_EQ(FSGetForkPosition(fork, &pos), noErr);
    EXPECT_EQ(pos, 11);

    char buf[32] = {};
    // Each base gives its own offset: fsFromStart 6 lands on the "w" of "hello world", fsFromLEOF
    // -11 on byte 0 of the 11-byte fork, and after "hello" the mark is 5, so fsFromMark 1 reads
    // from 6 and leaves the mark at 9.
    EXPECT_EQ(FSReadFork(fork, fsFromStart, 6, 5, buf, &actual), noErr);
    EXPECT_EQ(std::string(buf, actual), "world");
    EXPECT_EQ(FSReadFork(fork, fsFromLEOF, -11, 5, buf, &actual), noErr);
    EXPECT_EQ(std::string(buf, actual), "hello");
    EXPECT_EQ(FSReadFork(fork, fsFromMark, 1, 3, buf, &actual), noErr);
    EXPECT_EQ(std::string(buf, actual), "wor");
    // Asking for more than is left delivers the rest and reports the end.
    EXPECT_EQ(FSReadFork(fork, fsAtMark, 0, 10, buf, &actual), eofErr);
    EXPECT_EQ(std::string(buf, actual), "ld");
    // With the mark at 11, the end, nothing is delivered, actual becomes 0, and eofErr is still
    // reported.
    EXPECT_EQ(FSReadFork(fork, fsAtMark, 0, 1, buf, &actual), eofErr);
    EXPECT_EQ(actual, 0u);

    // A negative position is posErr and one past the end is eofErr; neither moves the mark, which
    // stays at 11 from the last read.
    EXPECT_EQ(FSSetForkPosition(fork, fsFromStart, -1), posErr);
    EXPECT_EQ(FSSetForkPosition(fork, fsFromStart, 50), eofErr);
    EXPECT_EQ(FSGetForkPosition(fork, &pos), noErr);
    EXPECT_EQ(pos, 11);

    // Shrinking pulls the mark back to the new end; growing leaves it.
    EXPECT_EQ(FSSetForkSize(fork, fsFromStart, 5), noErr);
    EXPECT_EQ(FSGetForkSize(fork, &size), noErr);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(FSGetForkPosition(fork, &pos), noErr);
    EXPECT_EQ(pos, 5);
    // fsFromLEOF makes the size relative to the current end, 5 + 3 = 8; the three added bytes read
    // back as zeros after reopening.
    EXPECT_EQ(FSSetForkSize(fork, fsFromLEOF, 3), noErr);
    EXPECT_EQ(FSGetForkSize(fork, &size), noErr);
    EXPECT_EQ(size, 8);
    EXPECT_EQ(FSFlushFork(fork), noErr);
    EXPECT_EQ(FSCloseFork(fork), noErr);
    // A closed reference number is no longer valid: a second close and any read on it fail with
    // rfNumErr.
    EXPECT_EQ(FSCloseFork(fork), rfNumErr);
    EXPECT_EQ(FSReadFork(fork, fsAtMark, 0, 1, buf, &actual), rfNumErr);

    ASSERT_EQ(FSOpenForkPath(path.c_str(), fsRdPerm, &fork), noErr);
    EXPECT_EQ(FSReadFork(fork, fsAtMark, 0, 8, buf, &actual), noErr);
    EXPECT_EQ(std::string(buf, 8), std::string("hello\0\0\0", 8));
    // A fork opened with fsRdPerm refuses both writing and resizing with wrPermErr.
    EXPECT_EQ(FSWriteFork(fork, fsAtMark, 0, 1, "x", &actual), wrPermErr);
    EXPECT_EQ(FSSetForkSize(fork, fsFromStart, 0), wrPermErr);
    EXPECT_EQ(FSCloseFork(fork), noErr);
}

TEST(FileManager, TheNextDataPassesOverAHoleAndLeavesTheMark) {
    // 4 KB of data, a hole of 16 MB, 4 KB of data.
    std::string path = FolderFile("sparse", "holes.bin");
    // 16 << 20 is 16777216, the offset where the second 4 KB block begins.
    const SInt64 second = SInt64(16) << 20;
    {
        std::ofstream out(path, std::ios::binary);
        out << std::string(4096, 'a');
        // Seeking past the end before writing leaves the gap between 4096 and 16 MB unwritten.
        out.seekp(second);
        out << std::string(4096, 'b');
    }
    FSIORefNum fork = 0;
    ASSERT_EQ(FSOpenForkPath(path.c_str(), fsRdPerm, &fork), noErr);
    char c = 0;
    // Reading one byte at 10 leaves the mark at 11, the value checked after all the FSNextForkData
    // calls to show that none of them moves it.
    ASSERT_EQ(FSReadFork(fork, fsFromStart, 10, 1, &c, nullptr), noErr);
    // An offset that lies inside data comes back unchanged.
    EXPECT_EQ(FSNextForkData(fork, 100), 100);
    // A file system that keeps no holes answers with the offset itself.
    SInt64 next = FSNextForkData(fork, 8192);
    // 8192 lies in the gap, since data ends at 4096, so a file system that keeps holes answers
    // with the start of the second block.
    EXPECT_TRUE(next == 8192 || next == second) << next;
    EXPECT_EQ(FSNextForkData(fork, second + 10), second + 10);
    EXPECT_EQ(FSNextForkData(fork, second + 4096), second + 4096); // the end
    SInt64 mark = 0;
    EXPECT_EQ(FSGetForkPosition(fork, &mark), noErr);
    EXPECT_EQ(mark, 11);
    EXPECT_EQ(FSCloseFork(fork), noErr);
}

TEST(FileManager, ReferenceNumbersAreReusedAndIndependent) {
    std::string folder = MakeTestFolder("refnums");
    FSIORefNum a = 0, b = 0, c = 0;
    ASSERT_EQ(FSOpenForkPath((folder + "/a").c_str(), fsWrPerm | fsCreateMissing, &a), noErr);
    ASSERT_EQ(FSOpenForkPath((folder + "/b").c_str(), fsWrPerm | fsCreateMissing, &b), noErr);
    EXPECT_NE(a, b);
    EXPECT_EQ(FSWriteFork(b, fsAtMark, 0, 2, "bb", nullptr), noErr);
    EXPECT_EQ(FSCloseFork(a), noErr);
    ASSERT_EQ(FSOpenForkPath((folder + "/c").c_str(), fsWrPerm | fsCreateMissing, &c), noErr);
    // Once a is closed its number is free, and the next open is handed that same number.
    EXPECT_EQ(c, a);
    SInt64 pos = 0;
    // Closing a and reusing its number did not disturb b: its mark is still 2 after writing "bb".
    EXPECT_EQ(FSGetForkPosition(b, &pos), noErr);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(FSCloseFork(b), noErr);
    EXPECT_EQ(FSCloseFork(c), noErr);
}

// A save writes its file on a thread of its own while the main thread opens and closes others: many
// threads at once, each with forks of its own, each gets its own bytes.
TEST(FileManager, ThreadsOpenWriteAndCloseForksAtOnce) {
    const std::string folder = MakeTestFolder("fork-threads");
    constexpr int kThreads = 8, kFiles = 40;
    std::vector<std::thread> threads;
    // Failures are counted in one atomic shared by all workers and checked once, after every
    // thread has been joined.
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int n = 0; n < kFiles; ++n) {
                // Each name holds both the thread and the file index, so no two workers ever use
                // the same path.
                const std::string path = folder + "/f" + std::to_string(t) + "-" + std::to_string(n);
                // Each file's text contains its own path, so bytes that landed in another thread's
                // file would fail the read-back comparison.
                const std::string text = path + " holds this";
                FSIORefNum fork = 0;
                if (FSOpenForkPath(path.c_str(), fsWrPerm | fsCreateMissing, &fork) != noErr ||
                    FSWriteFork(fork, fsAtMark, 0, ByteCount(text.size()), text.data(), nullptr) != noErr ||
                    FSCloseFork(fork) != noErr)
                    ++failures;
                // The bytes are read back with the standard library rather than the file layer,
                // after the fork is closed.
                std::ifstream in(path);
                std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                if (back != text) ++failures;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
}

// A large file deleted without waiting for its space: the name (and its sidecar) go at once.
TEST(FileManager, AFileDeletedFreeingLaterIsGoneAtOnce) {
    const std::string path = FolderFile("delete-later", "big.bin");
    {
        std::ofstream out(path, std::ios::binary);
        std::string block(1 << 20, 'x');
        // Eight 1 MB blocks make an 8 MB file.
        for (int i = 0; i < 8; ++i)
            out << block;
    }
    // A sidecar is created beside the file so the delete can be seen to remove it as well.
    std::ofstream(SidecarPath(path.c_str())) << "sidecar";
    FSRef ref;
    ASSERT_EQ(FSMakeRef(path.c_str(), &ref), noErr);
    EXPECT_EQ(FSDeleteObjectFreeingLater(&ref), noErr);
    EXPECT_FALSE(FSRefExists(&ref));
    EXPECT_NE(access(SidecarPath(path.c_str()).c_str(), F_OK), 0);
    // Once the file is gone, a second delete reports fnfErr.
    EXPECT_EQ(FSDeleteObjectFreeingLater(&ref), fnfErr);
}

TEST(FileManager, ErrnoMapsOntoMacResultCodes) {
    struct Case {
        int err;
        OSErr code;
    } cases[] = {{0, noErr},           {ENOSPC, dskFulErr},       {EDQUOT, dskFulErr},
                 {ENOENT, fnfErr},     {EACCES, afpAccessDenied}, {EPERM, permErr},
                 {ENOMEM, memFullErr}, {EROFS, wPrErr},           {EEXIST, dupFNErr},
                 {EIO, ioErr},         {ENOTEMPTY, fBsyErr},      {EMFILE, tmfoErr},
                 {EBADF, rfNumErr},    {ENAMETOOLONG, bdNamErr},  {EISDIR, notAFileErr},
                 {ENOTDIR, dirNFErr},  {ELOOP, linkLoopErr}};
    // Each errno is mapped on its own; several may share one code, such as ENOSPC and EDQUOT both
    // giving dskFulErr, and 0 gives noErr.
    for (const Case& c : cases)
        EXPECT_EQ(OSErrFromErrno(c.err), c.code) << "errno " << c.err;
}

TEST(FileManager, CallsReportWhatWentWrong) {
    std::string folder = MakeTestFolder("errors");
    FSRef dir, file, missing;
    ASSERT_EQ(FSMakeRef(folder.c_str(), &dir), noErr);
    ASSERT_EQ(FSMakeChildRef(&dir, "one", &file), noErr);
    // A child name with a slash, an empty name and a 2000-character path are all refused with
    // bdNamErr.
    EXPECT_EQ(FSMakeChildRef(&dir, "a/b", &missing), bdNamErr);
    EXPECT_EQ(FSMakeChildRef(&dir, "", &missing), bdNamErr);
    EXPECT_EQ(FSMakeRef(std::string(2000, 'x').c_str(), &missing), bdNamErr);

    EXPECT_EQ(FSCreateFile(&file), noErr);
    // Creating a name that already exists reports dupFNErr.
    EXPECT_EQ(FSCreateFile(&file), dupFNErr);
    FSIORefNum fork = 0;
    // Opening a folder as a fork fails with notAFileErr and leaves fork at 0.
    EXPECT_EQ(FSOpenFork(&dir, fsRdPerm, &fork), notAFileErr);
    EXPECT_EQ(fork, 0);
    // fsCreateMissing combined with read-only permission is rejected as paramErr.
    EXPECT_EQ(FSOpenFork(&file, fsRdPerm | fsCreateMissing, &fork), paramErr);

    Boolean isDir = false;
    EXPECT_EQ(FSPathMakeRef((folder + "/nothing").c_str(), &missing, &isDir), fnfErr);
    // A path through an ordinary file ("one" is a file) is dirNFErr, unlike a missing last name,
    // which is fnfErr.
    EXPECT_EQ(FSPathMakeRef((folder + "/one/deeper").c_str(), &missing, &isDir), dirNFErr);
    EXPECT_EQ(FSPathMakeRef(folder.c_str(), &missing, &isDir), noErr);
    EXPECT_TRUE(isDir);

    // The folder still holds "one", so deleting it fails with fBsyErr, the code ENOTEMPTY maps to.
    EXPECT_EQ(FSDeleteObject(&dir), fBsyErr);
    EXPECT_EQ(FSDeleteObject(&file), noErr);
    EXPECT_EQ(FSDeleteObject(&file), fnfErr);

    // Root is not held back by mode bits, so the refused write on a 0444 file is only checked for
    // other users; the mode is put back afterwards.
    if (geteuid() != 0) {
        ASSERT_EQ(FSCreateFile(&file), noErr);
        chmod(file.path, 0444);
        EXPECT_EQ(FSOpenFork(&file, fsWrPerm, &fork), afpAccessDenied);
        chmod(file.path, 0644);
    }
}

TEST(FileManager, WhatIsNotAFileIsRefusedWithoutWaiting) {
    std::string folder = MakeTestFolder("notfiles");
    std::string pipe = folder + "/pipe.cadx", loop = folder + "/loop.cadx";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(mkdir((folder + "/folder.cadx").c_str(), 0700), 0);
    // A link to /dev/null stands for a device: per the table, reading it is refused while writing
    // is allowed.
    ASSERT_EQ(symlink("/dev/null", (folder + "/device.cadx").c_str()), 0);
    // loop.cadx and loop2 point at each other, a cycle of two links.
    ASSERT_EQ(symlink("loop2", loop.c_str()), 0);
    ASSERT_EQ(symlink("loop.cadx", (folder + "/loop2").c_str()), 0);
    std::ofstream(folder + "/plain.cadx") << "data";
    struct Case {
        const char* name;
        SInt8 permission;
        OSErr expected;
    } cases[] = {
        {"pipe.cadx", fsRdPerm, notAFileErr},   {"pipe.cadx", fsWrPerm, notAFileErr},
        {"pipe.cadx", fsRdWrPerm, notAFileErr}, {"folder.cadx", fsRdPerm, notAFileErr},
        {"device.cadx", fsRdPerm, notAFileErr}, {"device.cadx", fsWrPerm, noErr},
        {"loop.cadx", fsRdPerm, linkLoopErr},   {"plain.cadx", fsRdPerm, noErr},
    };
    // timedOut() is checked after the loop, so a case that hung on the pipe instead of being
    // refused fails the test.
    PipeWatchdog watchdog({pipe});
    for (const Case& c : cases) {
        FSIORefNum fork = 0;
        EXPECT_EQ(FSOpenForkPath((folder + "/" + c.name).c_str(), c.permission, &fork), c.expected)
            << c.name << " permission " << int(c.permission);
        if (fork > 0) {
            // What did open reads as an ordinary file: waiting for data, not failing without it.
            char buf[4] = {};
            if (c.permission == fsRdPerm) {
                EXPECT_EQ(FSReadFork(fork, fsFromStart, 0, 4, buf, nullptr), noErr);
            }
            FSCloseFork(fork);
        } else {
            // An open that is refused must leave fork at 0.
            EXPECT_EQ(fork, 0);
        }
    }
    EXPECT_FALSE(watchdog.timedOut());

    // A link loop is named as such by every call that meets it, creating a file of its name too.
    FSRef ref, resolved;
    ASSERT_EQ(FSMakeRef(loop.c_str(), &ref), noErr);
    EXPECT_EQ(FSCreateFile(&ref), linkLoopErr);
    EXPECT_EQ(FSResolveLinks(&ref, &resolved), linkLoopErr);
    FInfo info;
    EXPECT_EQ(FSGetFinderInfo(&ref, &info), linkLoopErr);
    Boolean isDir = false;
    EXPECT_EQ(FSPathMakeRef(loop.c_str(), &ref, &isDir), linkLoopErr);
}

TEST(FileManager, ParentChildAndRenameOver) {
    std::string folder = MakeTestFolder("rename");
    FSRef dir, target, temp, parent;
    // A folder path with a trailing slash is accepted, and the parent of a child made from it
    // compares equal by path.
    ASSERT_EQ(FSMakeRef((folder + "/").c_str(), &dir), noErr);
    ASSERT_EQ(FSMakeChildRef(&dir, "drawing", &target), noErr);
    ASSERT_EQ(FSMakeChildRef(&dir, "temp save file", &temp), noErr);
    ASSERT_EQ(FSGetParentRef(&target, &parent), noErr);
    EXPECT_STREQ(parent.path, dir.path);

    FSIORefNum fork = 0;
    ASSERT_EQ(FSOpenFork(&target, fsWrPerm | fsCreateMissing, &fork), noErr);
    FSWriteFork(fork, fsAtMark, 0, 3, "old", nullptr);
    FSCloseFork(fork);
    ASSERT_EQ(FSOpenFork(&temp, fsWrPerm | fsCreateMissing, &fork), noErr);
    FSWriteFork(fork, fsAtMark, 0, 4, "new!", nullptr);
    FSCloseFork(fork);

    // The 4-byte temp file takes the target's name, replacing the 3-byte one, and temp's own name
    // is gone.
    EXPECT_EQ(FSRenameReplacing(&temp, &target), noErr);
    EXPECT_FALSE(FSRefExists(&temp));
    FSFileInfo info;
    ASSERT_EQ(FSGetFileInfo(&target, &info), noErr);
    EXPECT_EQ(info.dataSize, 4);
    EXPECT_FALSE(info.isDirectory);
    UInt32 now = 0;
    GetDateTime(&now);
    // The modification date must fall within the last minute, with one second of slack.
    EXPECT_LE(info.modificationDate, now + 1);
    EXPECT_GE(info.modificationDate + 60, now);
}

TEST(FileManager, PrivateTempFolderIsMadeOnceAndRemoved) {
    FSRef first, again, file1, file2;
    ASSERT_EQ(GetPrivateTempFolder(&first), noErr);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_NE(runtime, nullptr);
    // rfind(prefix, 0) == 0 is a starts-with test: the folder must lie under XDG_RUNTIME_DIR.
    EXPECT_EQ(std::string(first.path).rfind(std::string(runtime) + "/", 0), 0u) << first.path;
    struct stat st;
    ASSERT_EQ(stat(first.path, &st), 0);
    // Only the owner may read, write or enter the folder: its mode is 0700.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A second call returns the same folder rather than making another.
    ASSERT_EQ(GetPrivateTempFolder(&again), noErr);
    EXPECT_STREQ(first.path, again.path);
    ASSERT_EQ(FSCreateTempFile("journal", &file1), noErr);
    ASSERT_EQ(FSCreateTempFile("journal", &file2), noErr);
    // Two temp files with the same prefix get different names, each beginning with that prefix.
    EXPECT_STRNE(file1.path, file2.path);
    EXPECT_EQ(std::string(FSRefLeafName(&file1)).rfind("journal", 0), 0u);
    EXPECT_EQ(FSCreateTempFile("a/b", &file1), bdNamErr);

    // Disposing removes the folder together with the files in it; the next call makes a new one at
    // a different path.
    DisposePrivateTempFolder();
    EXPECT_FALSE(FSRefExists(&first));
    EXPECT_FALSE(FSRefExists(&file2));
    ASSERT_EQ(GetPrivateTempFolder(&again), noErr);
    EXPECT_STRNE(first.path, again.path);
    DisposePrivateTempFolder();

    // Without a runtime folder the fallback is /tmp.
    std::string saved = runtime;
    // With the variable unset, the folder is made under /tmp with the run's prefix.
    unsetenv("XDG_RUNTIME_DIR");
    ASSERT_EQ(GetPrivateTempFolder(&again), noErr);
    EXPECT_EQ(std::string(again.path).rfind("/tmp/draftwerk-", 0), 0u) << again.path;
    DisposePrivateTempFolder();
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

namespace {

// A child process that makes its own private temporary folder and reports its path; it ends at
// once without removing it (as a crash would), or when `release` is closed.
pid_t RunChildWithTempFolder(std::string* path, int* release) {
    // report carries the path from child to parent; through hold the parent keeps the child alive,
    // because the child blocks reading it until the parent closes the write end.
    int report[2], hold[2];
    if (pipe(report) != 0 || pipe(hold) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        close(hold[1]);
        FSRef folder;
        // _exit runs no exit handlers and no destructors, so nothing in the child removes its
        // folder on the way out.
        if (GetPrivateTempFolder(&folder) != noErr) _exit(1);
        // A journal file gives the parent something to look for inside the folder.
        std::ofstream(std::string(folder.path) + "/journal") << "undo";
        if (write(report[1], folder.path, std::strlen(folder.path)) < 0) _exit(1);
        close(report[1]);
        char c;
        // (void)! discards read's result; the read returns once the parent closes hold[1].
        if (release != nullptr) (void)!read(hold[0], &c, 1);
        _exit(0);
    }
    close(report[1]);
    close(hold[0]);
    char buf[kFSRefPathCapacity] = {};
    // One read is taken as the whole path, since the child writes it in a single write and then
    // closes; n of 0 or less leaves the path empty.
    ssize_t n = read(report[0], buf, sizeof buf - 1);
    close(report[0]);
    *path = n > 0 ? std::string(buf, size_t(n)) : std::string();
    // The write end goes to the caller to keep the child running; without release it is closed at
    // once.
    if (release != nullptr)
        *release = hold[1];
    else
        close(hold[1]);
    return pid;
}

bool Exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a link counts as existing even when its target does not.
    return lstat(path.c_str(), &st) == 0;
}

// Points XDG_RUNTIME_DIR elsewhere for as long as it lives.
struct RuntimeFolder {
    // Member initializers run before the constructor body, so the old value is read before setenv
    // replaces it.
    std::string saved = std::getenv("XDG_RUNTIME_DIR");
    explicit RuntimeFolder(const std::string& folder) { setenv("XDG_RUNTIME_DIR", folder.c_str(), 1); }
    ~RuntimeFolder() {
        // The private folder is disposed while the variable still points at the test folder; only
        // then is the old value restored.
        DisposePrivateTempFolder();
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    }
};

} // namespace

TEST(FileManager, LeftoverTempFoldersOfEndedRunsGoAndNothingElse) {
    std::string base = MakeTestFolder("leftovers");
    RuntimeFolder runtime(base);
    DisposePrivateTempFolder(); // the children make folders of their own

    std::string crashed, running;
    int release = -1;
    // The first child ends at once, as after a crash; the second blocks until release is closed.
    pid_t crashedPid = RunChildWithTempFolder(&crashed, nullptr);
    pid_t runningPid = RunChildWithTempFolder(&running, &release);
    ASSERT_GT(crashedPid, 0);
    ASSERT_GT(runningPid, 0);
    waitpid(crashedPid, nullptr, 0);
    ASSERT_EQ(crashed.rfind(base + "/draftwerk-", 0), 0u) << crashed;
    ASSERT_TRUE(Exists(crashed + "/journal"));
    FSRef own;
    // This run makes its own folder as well, and it must survive the cleanup.
    ASSERT_EQ(GetPrivateTempFolder(&own), noErr);

    // Look-alikes that hold an unlocked lock file where one would be: none is certainly ours.
    namespace fs = std::filesystem;
    // Each look-alike holds a .owner file that no process has locked, so only its name or shape
    // keeps it from being removed.
    auto folderWithLock = [&](const std::string& name) {
        fs::create_directory(base + "/" + name);
        std::ofstream(base + "/" + name + "/.owner") << "1\n";
        return base + "/" + name;
    };
    // An extra name part, a split or longer suffix and a different case each differ from the form
    // of a run's folder, so these are expected to stay.
    std::vector<std::string> kept = {folderWithLock("draftwerk-test-a1B2c3"),
                                     folderWithLock("draftwerk-a1B2-3"), folderWithLock("draftwerk-a1B2c3d"),
                                     folderWithLock("Draftwerk-a1B2c3")};
    fs::create_directory(base + "/draftwerk-a1B2c4"); // no lock file: older, or being made right now
    kept.push_back(base + "/draftwerk-a1B2c4");
    std::string elsewhere = folderWithLock("elsewhere");
    fs::create_directory(base + "/draftwerk-a1B2c5"); // the lock file is a link
    fs::create_symlink(elsewhere + "/.owner", base + "/draftwerk-a1B2c5/.owner");
    kept.push_back(base + "/draftwerk-a1B2c5/.owner");
    fs::create_directory_symlink(elsewhere, base + "/draftwerk-a1B2c6"); // the folder is a link
    kept.push_back(base + "/draftwerk-a1B2c6");
    // The linked-to folder's lock file must stay too, so the cleanup must not reach it through the
    // link.
    kept.push_back(elsewhere + "/.owner");
    std::ofstream(base + "/draftwerk-a1B2c7") << "a file";
    kept.push_back(base + "/draftwerk-a1B2c7");
    fs::create_directories(base + "/draftwerk-a1B2c8/.owner"); // the lock file is a folder
    kept.push_back(base + "/draftwerk-a1B2c8/.owner");
    // Only root can hand a folder to another user id; a folder that someone else owns is expected
    // to stay.
    if (geteuid() == 0) {
        std::string other = folderWithLock("draftwerk-a1B2c9");
        ASSERT_EQ(chown((other + "/.owner").c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown(other.c_str(), 65534, 65534), 0);
        kept.push_back(other + "/.owner");
    }

    // Only the crashed child's folder is expected to go: the running child's, this run's own and
    // every look-alike stay.
    RemoveLeftoverTempFolders();
    EXPECT_FALSE(Exists(crashed));
    EXPECT_TRUE(Exists(running + "/journal"));
    EXPECT_TRUE(Exists(std::string(own.path) + "/.owner"));
    for (const std::string& path : kept)
        EXPECT_TRUE(Exists(path)) << path;

    // Once the other run has ended, its folder goes too; this run's stays until it quits.
    close(release);
    waitpid(runningPid, nullptr, 0);
    RemoveLeftoverTempFolders();
    EXPECT_FALSE(Exists(running));
    EXPECT_TRUE(Exists(own.path));
    DisposePrivateTempFolder();
    EXPECT_FALSE(Exists(own.path));
}

TEST(FileManager, DatesCountSecondsSince1904) {
    UInt32 secs = MacSecondsFromUnixTime(0);
    struct tm local;
    time_t zero = 0;
    localtime_r(&zero, &local);
    // Subtracting the local offset of the epoch shows that the count follows local time;
    // 2082844800 is the gap from 1904 to 1970 that the test name describes.
    EXPECT_EQ(SInt64(secs) - local.tm_gmtoff, 2082844800);
    // The round trip holds up to 2000000000, and 2000000000 + 2082844800 = 4082844800 still fits
    // an unsigned 32-bit count.
    for (SInt64 t : {SInt64(0), SInt64(1700000000), SInt64(2000000000)})
        EXPECT_EQ(UnixTimeFromMacSeconds(MacSecondsFromUnixTime(t)), t);
    UInt32 now = 0;
    GetDateTime(&now);
    // The current time, read as a 1904-based count, must be later than the count for a fixed
    // earlier time.
    EXPECT_GT(now, MacSecondsFromUnixTime(1700000000));
}
