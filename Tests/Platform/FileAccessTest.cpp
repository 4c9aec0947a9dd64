// Creating files and copying their metadata: a file written anew beside another is its owner's alone
// until finished, then has the old file's mode, access control list and attributes; a new one what any
// new file gets in its folder (the umask, or the folder's default list).
#include "Platform/FileManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::vector<UInt8> Attribute(const std::string& path, const char* name) {
    std::vector<UInt8> value(4096);
    const ssize_t n = lgetxattr(path.c_str(), name, value.data(), value.size());
    value.resize(n > 0 ? size_t(n) : 0);
    return value;
}

bool Succeeds(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A file made beside `target` in its held folder, written, and (when finish) finished; its mode and
// access list while it was being written come back.
struct Made {
    std::string path;
    mode_t modeWhileWritten = 0;
    std::vector<UInt8> listWhileWritten;
};
Made WriteBeside(const std::string& target, bool finish = true) {
    Made made;
    FSRef ref, temp;
    FSHeldFolder held;
    FSIORefNum fork = 0;
    EXPECT_EQ(FSMakeRef(target.c_str(), &ref), noErr);
    EXPECT_EQ(FSHoldFileFolder(&ref, &held), noErr);
    EXPECT_EQ(FSCreateTempIn(&held, held.leaf, &temp, &fork), noErr);
    EXPECT_EQ(FSWriteFork(fork, fsAtMark, 0, 4, "data", nullptr), noErr);
    made.path = target.substr(0, target.rfind('/') + 1) + FSRefLeafName(&temp);
    made.modeWhileWritten = ModeOf(made.path);
    made.listWhileWritten = Attribute(made.path, "system.posix_acl_access");
    if (finish) {
        EXPECT_EQ(FSFinishFork(fork), noErr);
    }
    EXPECT_EQ(FSCloseFork(fork), noErr);
    return made;
}

} // namespace

// Beside a file of 0640, 0604 or 0600, or a new name under umask 027: the temporary file is 0600 while
// written, its mode only once finished; one never finished stays its owner's.
TEST(FileAccess, AFileWrittenAnewIsPrivateUntilFinishedThenSharedAsTheOld) {
    const std::string folder = MakeTestFolder("access-modes");
    const mode_t saved = umask(027);
    for (mode_t mode : {mode_t(0640), mode_t(0604), mode_t(0600), mode_t(0)}) {
        SCOPED_TRACE(mode);
        const std::string target = folder + "/plan" + std::to_string(mode);
        if (mode != 0) {
            const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            ASSERT_GE(fd, 0);
            close(fd);
            ASSERT_EQ(chmod(target.c_str(), mode), 0);
        }
        const Made made = WriteBeside(target);
        EXPECT_EQ(made.modeWhileWritten, 0600u);
        EXPECT_EQ(ModeOf(made.path), mode != 0 ? mode : 0640u);
        const Made unfinished = WriteBeside(target, false);
        EXPECT_EQ(ModeOf(unfinished.path), 0600u);
    }
    umask(saved);
}

// A file's access control list (a user let in, its own group shut out) and its extended attributes go
// to the file written anew: the list at once but with its mask and others' entry shut until finished,
// whole after; in a folder whose default list would let others in, a new file gets what a file made
// there plainly gets, and one written beside a file without a list gets none.
TEST(FileAccess, AccessListsAndAttributesGoToTheNewFileShutUntilFinished) {
    const std::string folder = MakeTestFolder("access-lists");
    const std::string target = folder + "/listed", plain = folder + "/plain";
    for (const std::string& path : {target, plain}) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    const std::string other = std::to_string(OtherUserId());
    if (!Succeeds("setfacl -m u::rw,u:" + other + ":r,g::-,m::r,o::r '" + target + "'") ||
        setxattr(target.c_str(), "user.draftwerk.note", "kept", 4, 0) != 0)
        GTEST_SKIP() << "setfacl or user attributes are not available in " << folder;
    const std::vector<UInt8> list = Attribute(target, "system.posix_acl_access");
    ASSERT_FALSE(list.empty());

    const Made made = WriteBeside(target);
    EXPECT_EQ(made.modeWhileWritten, 0600u); // the mask (the group bits) and others shut
    EXPECT_FALSE(made.listWhileWritten.empty());
    EXPECT_EQ(ModeOf(made.path), 0644u);
    EXPECT_EQ(Attribute(made.path, "system.posix_acl_access"), list);
    EXPECT_EQ(Attribute(made.path, "user.draftwerk.note"), (std::vector<UInt8>{'k', 'e', 'p', 't'}));

    // The folder's default list: a new file, and one beside a file that has no list.
    ASSERT_TRUE(Succeeds("setfacl -d -m u::rw,u:" + other + ":rw,g::r,m::rw,o::- '" + folder + "'"));
    const std::string reference = folder + "/reference";
    const int fd = open(reference.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(fd, 0);
    close(fd);
    const Made fresh = WriteBeside(folder + "/new");
    EXPECT_EQ(fresh.modeWhileWritten, 0600u);
    EXPECT_EQ(ModeOf(fresh.path), ModeOf(reference));
    EXPECT_EQ(Attribute(fresh.path, "system.posix_acl_access"),
              Attribute(reference, "system.posix_acl_access"));
    const Made besidePlain = WriteBeside(plain);
    EXPECT_EQ(ModeOf(besidePlain.path), 0600u);
    EXPECT_TRUE(Attribute(besidePlain.path, "system.posix_acl_access").empty());
}
