// Names and links: walking a path as the system does under the rule for links in shared folders,
// holding to it by descriptors, and who else may change a file.
#include "Platform/FileManagerInternal.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// The parts of a path in reverse, the first one last, to be popped as a walk goes.
void PushParts(const std::string& p, std::vector<std::string>* rest) {
    std::vector<std::string> parts;
    for (size_t from = 0; from <= p.size();) {
        size_t slash = p.find('/', from);
        if (slash == std::string::npos) slash = p.size();
        if (slash > from) parts.push_back(p.substr(from, slash - from));
        from = slash + 1;
    }
    rest->insert(rest->end(), parts.rbegin(), parts.rend());
}

} // namespace

// Walks a path as the system does, following every link on the way (in the folders above the leaf
// too), and refuses one that may not be followed: resolving links ourselves must not skip the rule
// the system keeps for its own walks, which a machine may also have switched off. A part that does
// not exist ends the walk: nothing beyond it is followed.
OSErr CheckLinkChain(const std::string& path) {
    std::vector<std::string> rest; // the parts still to walk, the next one last
    auto push = [&rest](const std::string& p) { PushParts(p, &rest); };
    std::string walked; // free of links; empty for the root
    if (const size_t end = HeldFolderEnd(path); end > 0) {
        // A held folder (FSHoldFileFolder): the system goes through the descriptor, which was walked
        // under the rule when it was opened; its path now is no way the system takes.
        walked = path.substr(0, end);
        push(path.substr(end));
    } else {
        if (path.empty() || path[0] != '/') {
            char here[4096];
            if (getcwd(here, sizeof here) == nullptr) return OSErrFromErrno(errno);
            push(here);
        }
        push(path);
    }
    int links = 0;
    while (!rest.empty()) {
        const std::string part = std::move(rest.back());
        rest.pop_back();
        if (part == ".") continue;
        if (part == "..") {
            walked.resize(walked.rfind('/') == std::string::npos ? 0 : walked.rfind('/'));
            continue;
        }
        const std::string next = walked + "/" + part;
        struct stat st;
        if (StatAt(next, &st, false) != 0) return noErr;
        if (!S_ISLNK(st.st_mode)) {
            walked = next;
            continue;
        }
        if (++links > 40) return linkLoopErr;
        struct stat folder;
        if (StatAt(walked.empty() ? "/" : walked, &folder, true) != 0) return OSErrFromErrno(errno);
        if (!FSMayFollowLink(st.st_uid, folder.st_mode, folder.st_uid, geteuid())) return linkRefusedErr;
        std::vector<char> target(size_t(st.st_size > 0 ? st.st_size : 1024) + 1);
        const ssize_t n = ReadLinkAt(next, target.data(), target.size() - 1);
        if (n <= 0) return noErr; // gone meanwhile, or empty: the system finds nothing there either
        if (target[0] == '/') walked.clear();
        push(std::string(target.data(), size_t(n)));
    }
    return noErr;
}

namespace {

// A link met in the folder held by dir, when the rule lets it be followed: its target's parts go on
// the walk, which starts again at the root for an absolute one.
OSErr FollowLinkAt(int* dir, const std::string& name, const struct stat& link, int* links,
                   std::vector<std::string>* rest) {
    if (++*links > 40) return linkLoopErr;
    struct stat folder;
    if (fstat(*dir, &folder) != 0) return OSErrFromErrno(errno);
    if (!FSMayFollowLink(link.st_uid, folder.st_mode, folder.st_uid, geteuid())) return linkRefusedErr;
    std::vector<char> target(size_t(link.st_size > 0 ? link.st_size : 1024) + 1);
    const ssize_t n = readlinkat(*dir, name.c_str(), target.data(), target.size() - 1);
    if (n < 0) return OSErrFromErrno(errno);
    if (n == 0) return bdNamErr;
    if (target[0] == '/') {
        int root = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (root < 0) return OSErrFromErrno(errno);
        close(*dir);
        *dir = root;
    }
    PushParts(std::string(target.data(), size_t(n)), rest);
    return noErr;
}

} // namespace

// Walks to the folder of a file by descriptors: each folder opened at the one before without
// following a link, each link met checked on the folder that holds it and followed by hand, the
// leaf too when it is a link (unless followLeaf is off). The folder's descriptor (O_PATH) and the
// file's name in it.
OSErr WalkToFolder(const std::string& path, bool followLeaf, int* folderFd, std::string* leaf) {
    *folderFd = -1;
    std::vector<std::string> rest;
    std::string start = "/";
    if (const size_t end = HeldFolderEnd(path); end > 0) {
        // Inside a folder already held: from its descriptor on, never by its path.
        start = path.substr(0, end);
        PushParts(path.substr(end), &rest);
    } else {
        if (path.empty() || path[0] != '/') {
            char here[4096];
            if (getcwd(here, sizeof here) == nullptr) return OSErrFromErrno(errno);
            PushParts(here, &rest);
        }
        PushParts(path, &rest);
    }
    int dir = OpenAt(start, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return OSErrFromErrno(errno);
    int links = 0;
    OSErr err = noErr;
    while (err == noErr) {
        if (rest.empty()) {
            err = bdNamErr; // the path names a folder, not a file in one
            break;
        }
        const std::string part = std::move(rest.back());
        rest.pop_back();
        if (part == ".") continue;
        struct stat st;
        const bool exists = fstatat(dir, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (exists && S_ISLNK(st.st_mode) && (followLeaf || !rest.empty())) {
            err = FollowLinkAt(&dir, part, st, &links, &rest);
            continue;
        }
        if (rest.empty()) {
            if (part == "..") {
                err = bdNamErr;
                break;
            }
            *folderFd = dir;
            *leaf = part;
            return noErr;
        }
        const int next = openat(dir, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            // Swapped for a link since it was looked at: looked at again.
            if (errno == ELOOP || errno == ENOTDIR) {
                if (fstatat(dir, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
                    err = FollowLinkAt(&dir, part, st, &links, &rest);
                    continue;
                }
            }
            err = OSErrFromErrno(errno);
            break;
        }
        close(dir);
        dir = next;
    }
    close(dir);
    return err;
}

// Whether a file in a shared folder (sticky, and others may write it) belongs to someone who is
// neither this user nor the folder's owner: the system's rule for protected files, which keeps even
// root from writing over it there.
bool OthersFileInSharedFolder(const struct stat& folder, const struct stat& file) {
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & (S_IWOTH | S_IWGRP)) != 0;
    return shared && file.st_uid != geteuid() && file.st_uid != folder.st_uid;
}

namespace {

// Whether a group holds nobody but this user (and root): the user's own primary group with no other
// member listed, and no other account that has it as its primary group (members the group file does
// not list). Where that cannot be told the group counts as others.
bool OwnGroupAlone(gid_t gid) {
    if (gid != getegid()) return false;
    std::vector<char> buffer(16384);
    struct passwd pw, *user = nullptr;
    struct group gr, *found = nullptr;
    if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size() / 2, &user) != 0 || user == nullptr)
        return false;
    if (getgrgid_r(gid, &gr, buffer.data() + buffer.size() / 2, buffer.size() / 2, &found) != 0 ||
        found == nullptr)
        return false;
    for (char** member = found->gr_mem; member != nullptr && *member != nullptr; ++member)
        if (std::strcmp(*member, user->pw_name) != 0 && std::strcmp(*member, "root") != 0) return false;
    std::vector<char> entryBuffer(16384);
    struct passwd entry, *next = nullptr;
    bool alone = true;
    setpwent();
    while (getpwent_r(&entry, entryBuffer.data(), entryBuffer.size(), &next) == 0 && next != nullptr)
        if (next->pw_gid == gid && next->pw_uid != geteuid() && next->pw_uid != 0) {
            alone = false;
            break;
        }
    endpwent();
    return alone;
}

// The named users and groups that a file's access control list lets write it (the mask applied),
// and whether its owning group may write (the group bits of the mode show the mask then). False when
// the file has no such list.
struct AclWriters {
    std::vector<uid_t> users;
    std::vector<gid_t> groups;
    bool owningGroup = false;
};
bool ReadAclWriters(const std::string& path, AclWriters* out) {
    constexpr UInt16 kWrite = 0x02;
    UInt8 bytes[4 + 8 * 512];
    const ssize_t n = lgetxattr(path.c_str(), kAccessListAttribute, bytes, sizeof bytes);
    const std::vector<AclEntry> entries = ParseAcl(bytes, n > 0 ? size_t(n) : 0);
    if (entries.empty()) return false;
    bool maskWrites = true;
    for (const AclEntry& e : entries)
        if (e.tag == kAclMask) maskWrites = (e.perm & kWrite) != 0;
    for (const AclEntry& e : entries) {
        if ((e.perm & kWrite) == 0 || !maskWrites) continue;
        if (e.tag == kAclUser) out->users.push_back(uid_t(e.id));
        if (e.tag == kAclGroup) out->groups.push_back(gid_t(e.id));
        if (e.tag == kAclGroupObj) out->owningGroup = true;
    }
    return true;
}

std::string GroupName(gid_t gid) {
    std::vector<char> buffer(8192);
    struct group gr, *found = nullptr;
    if (getgrgid_r(gid, &gr, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return found->gr_name;
    return std::to_string(gid);
}

} // namespace

Boolean FSMayFollowLink(UInt32 linkOwner, UInt32 folderMode, UInt32 folderOwner, UInt32 follower) {
    const bool shared = (folderMode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || linkOwner == follower || linkOwner == folderOwner;
}

OSErr FSResolveLinks(const FSRef* ref, FSRef* resolved) {
    std::string p = ref->path;
    if (p.empty()) return bdNamErr;
    if (OSErr err = CheckLinkChain(p); err != noErr) return err;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (StatAt(p, &st, false) != 0 || !S_ISLNK(st.st_mode)) return CopyPath(p, resolved);
        std::vector<char> target(size_t(st.st_size > 0 ? st.st_size : 1024) + 1);
        ssize_t n = ReadLinkAt(p, target.data(), target.size() - 1);
        if (n < 0) return OSErrFromErrno(errno);
        std::string t(target.data(), size_t(n));
        if (t.empty()) return bdNamErr;
        if (t[0] != '/')
            p = p.substr(0, p.rfind('/') + 1) + t;
        else
            p = t;
    }
    return linkLoopErr;
}

std::string FSWhoElseMayChange(const char* path) {
    char real[PATH_MAX];
    if (path == nullptr || realpath(path, real) == nullptr)
        return std::string(path != nullptr ? path : "") + " cannot be looked at: " + std::strerror(errno);
    std::string p = real;
    for (int level = 0;; ++level) {
        struct stat st;
        if (lstat(p.c_str(), &st) != 0) return p + " cannot be looked at: " + std::strerror(errno);
        if (st.st_uid != geteuid() && st.st_uid != 0)
            return p + " belongs to another user (" + std::to_string(st.st_uid) + ")";
        // Above the file's own folder a sticky folder keeps others to their own entries.
        const bool sticky = level >= 2 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0;
        if ((st.st_mode & S_IWOTH) != 0 && !sticky) return p + " may be written by everyone";
        AclWriters acl;
        const bool hasAcl = !S_ISLNK(st.st_mode) && ReadAclWriters(p, &acl);
        const bool groupWrites = hasAcl ? acl.owningGroup : (st.st_mode & S_IWGRP) != 0;
        if (groupWrites && !sticky && !OwnGroupAlone(st.st_gid))
            return p + " may be written by the group " + GroupName(st.st_gid);
        for (uid_t uid : sticky ? std::vector<uid_t>{} : acl.users)
            if (uid != geteuid() && uid != 0)
                return p + " may be written by another user (" + std::to_string(uid) +
                       ") through its access control list";
        for (gid_t gid : sticky ? std::vector<gid_t>{} : acl.groups)
            if (!OwnGroupAlone(gid))
                return p + " may be written by the group " + GroupName(gid) +
                       " through its access control list";
        if (p == "/") return {};
        const size_t slash = p.rfind('/');
        p = slash == 0 ? "/" : p.substr(0, slash);
    }
}
