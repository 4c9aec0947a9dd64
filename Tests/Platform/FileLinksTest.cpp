// Names and links: the rule for links in shared folders as our own resolution and opening keep it, and
// who else may change a file (by its mode, an access control list or a group).
#include "Platform/FileManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

// The system's rule for links in shared folders, which our own resolution keeps: the rule alone, then
// (as root, where another user can own a link) through resolving and opening, at every link of a path.
TEST(FileLinks, LinksOfOtherUsersInSharedFoldersAreNotFollowed) {
    constexpr UInt32 me = 500, other = 1001, owner = 0;
    struct Rule {
        UInt32 linkOwner, folderMode, folderOwner;
        bool followed;
    } rules[] = {
        {other, 041777, owner, false}, // another user's link in a folder like /tmp
        {me, 041777, owner, true},     {owner, 041777, owner, true},
        {other, 041777, other, true}, // the folder's owner made it
        {other, 040777, owner, true}, // not sticky: nobody's entries are protected there anyway
        {other, 041775, owner, true}, // sticky but only the group may write, as the system sees it
        {other, 040755, owner, true},
    };
    for (const Rule& r : rules)
        EXPECT_EQ(bool(FSMayFollowLink(r.linkOwner, r.folderMode, r.folderOwner, me)), r.followed)
            << r.linkOwner << " in " << std::oct << r.folderMode;

    std::string shared = MakeTestFolder("shared"), mine = MakeTestFolder("mine");
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    std::ofstream(mine + "/secret") << "mine";
    ASSERT_EQ(symlink((mine + "/secret").c_str(), (shared + "/own").c_str()), 0);
    if (!MakeLinkAsOtherUser(shared, "planted", mine + "/secret") ||
        !MakeLinkAsOtherUser(shared, "folder", mine) || !MakeLinkAsOtherUser(shared, "via-own", "own"))
        GTEST_SKIP() << "not root: no other user can own a link here, so only the rule is tested";
    // A link of the user's own leading on to one of the other user's, for the chain.
    ASSERT_EQ(symlink((shared + "/planted").c_str(), (mine + "/to-planted").c_str()), 0);
    struct Case {
        std::string path;
        OSErr expected;
    } cases[] = {
        {shared + "/own", noErr},
        {shared + "/planted", linkRefusedErr},
        {shared + "/folder/secret", linkRefusedErr},
        {shared + "/./folder/../folder/secret", linkRefusedErr},
        {mine + "/to-planted", linkRefusedErr},
        {shared + "/via-own", linkRefusedErr},
        {shared + "/new-file", noErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FSRef ref, resolved;
        ASSERT_EQ(FSMakeRef(c.path.c_str(), &ref), noErr);
        EXPECT_EQ(FSResolveLinks(&ref, &resolved), c.expected);
        FSIORefNum fork = 0;
        if (c.expected == noErr) continue;
        for (SInt8 permission : {SInt8(fsRdPerm), SInt8(fsWrPerm), SInt8(fsWrPerm | fsCreateMissing)}) {
            EXPECT_EQ(FSOpenFork(&ref, permission, &fork), c.expected) << int(permission);
            EXPECT_EQ(fork, 0);
        }
    }
    std::ifstream back(mine + "/secret");
    std::string text((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "mine");
}

namespace {

// An access control list as the system stores it: the owner's, the group's and others' entries from
// the mode, the named ones given, and a mask.
void SetAcl(const std::string& path, const std::vector<std::array<UInt32, 3>>& named, UInt16 mask) {
    std::vector<UInt8> bytes = {2, 0, 0, 0};
    auto entry = [&bytes](UInt16 tag, UInt16 perm, UInt32 id) {
        for (UInt32 v : {UInt32(tag), UInt32(perm)})
            bytes.insert(bytes.end(), {UInt8(v), UInt8(v >> 8)});
        bytes.insert(bytes.end(), {UInt8(id), UInt8(id >> 8), UInt8(id >> 16), UInt8(id >> 24)});
    };
    entry(0x01, 7, UINT32_MAX);
    for (const auto& n : named)
        if (n[0] == 0x02) entry(0x02, UInt16(n[2]), n[1]);
    entry(0x04, 5, UINT32_MAX);
    for (const auto& n : named)
        if (n[0] == 0x08) entry(0x08, UInt16(n[2]), n[1]);
    entry(0x10, mask, UINT32_MAX);
    entry(0x20, 5, UINT32_MAX);
    ASSERT_EQ(setxattr(path.c_str(), "system.posix_acl_access", bytes.data(), bytes.size(), 0), 0)
        << std::strerror(errno);
}

} // namespace

// Whoever else may write a file or a folder above it, by the mode, by an access control list or as a
// member of its group (one whose primary group it is too), is named; root and the user are nobody else.
TEST(FileLinks, WhoElseMayChangeReadsAccessListsAndPrimaryGroups) {
    if (geteuid() != 0) GTEST_SKIP() << "not root: no other user's rights can be given here";
    constexpr UInt32 kUser = 0x02, kGroup = 0x08;
    const UInt32 other = OtherUserId();
    // A group is named as the machine names it (a number where it has no name).
    const struct group* known = getgrgid(gid_t(other));
    const std::string otherGroup = known != nullptr ? known->gr_name : std::to_string(other);
    struct Case {
        const char* name;
        std::vector<std::array<UInt32, 3>> fileAcl, folderAcl;
        UInt16 mask;
        std::string expected; // empty: nobody else
    } cases[] = {
        {"no list", {}, {}, 7, ""},
        {"another user may write the file",
         {{kUser, other, 7}},
         {},
         7,
         "script may be written by another user (" + std::to_string(other) + ")"},
        {"... but the mask takes it away", {{kUser, other, 7}}, {}, 5, ""},
        {"another user may only read it", {{kUser, other, 5}}, {}, 7, ""},
        {"root may write it", {{kUser, 0, 7}}, {}, 7, ""},
        {"another group may write it", {{kGroup, other, 6}}, {}, 7, "group " + otherGroup + " through"},
        {"another user may write the folder", {}, {{kUser, other, 7}}, 7, "folder may be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = MakeTestFolder("who-else") + "/folder", script = folder + "/script";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        std::ofstream(script) << "#!/bin/sh\n";
        chmod(script.c_str(), 0755);
        if (!c.fileAcl.empty()) SetAcl(script, c.fileAcl, c.mask);
        if (!c.folderAcl.empty()) SetAcl(folder, c.folderAcl, c.mask);
        const std::string why = FSWhoElseMayChange(script.c_str());
        if (c.expected.empty())
            EXPECT_EQ(why, "");
        else
            EXPECT_NE(why.find(c.expected), std::string::npos) << why;
    }

    // Root's group, writable by the group, with an account whose primary group it is that the group
    // file does not list: seen in a mount namespace of a child, with password and group files of its own.
    const std::string folder = MakeTestFolder("primary-group"), script = folder + "/script";
    std::ofstream(script) << "#!/bin/sh\n";
    chmod(script.c_str(), 0775);
    ASSERT_EQ(FSWhoElseMayChange(script.c_str()), "");
    std::ofstream(folder + "/passwd") << "root:x:0:0:root:/root:/bin/sh\nother:x:1001:0::/:/bin/sh\n";
    std::ofstream(folder + "/group") << "root:x:0:\n";
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        std::string answer = "SKIP";
        if (unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            mount((folder + "/passwd").c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) == 0 &&
            mount((folder + "/group").c_str(), "/etc/group", nullptr, MS_BIND, nullptr) == 0)
            answer = FSWhoElseMayChange(script.c_str());
        ssize_t ignored = write(ends[1], answer.data(), answer.size());
        (void)ignored;
        _exit(0);
    }
    close(ends[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, size_t(n));
    close(ends[0]);
    waitpid(child, nullptr, 0);
    if (answer == "SKIP") GTEST_SKIP() << "no mount namespace here";
    EXPECT_NE(answer.find("script may be written by the group root"), std::string::npos) << answer;
}
