// Creating files and copying their metadata: every file written anew is its owner's alone from the call
// that makes it, takes the owner, group, access control list and extended attributes of the file it
// replaces at once, and its access mode only once complete.
#include "Platform/FileManagerInternal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr UInt32 kAclVersion = 2;
constexpr size_t kAclHeaderBytes = 4, kAclEntryBytes = 8;

UInt32 Le32(const UInt8* p) {
    return UInt32(p[0]) | UInt32(p[1]) << 8 | UInt32(p[2]) << 16 | UInt32(p[3]) << 24;
}
void PutLe16(std::vector<UInt8>* v, UInt16 x) {
    v->push_back(UInt8(x)), v->push_back(UInt8(x >> 8));
}
void PutLe32(std::vector<UInt8>* v, UInt32 x) {
    PutLe16(v, UInt16(x)), PutLe16(v, UInt16(x >> 16));
}

std::vector<UInt8> BuildAcl(const std::vector<AclEntry>& entries) {
    std::vector<UInt8> bytes;
    PutLe32(&bytes, kAclVersion);
    for (const AclEntry& e : entries) {
        PutLe16(&bytes, e.tag), PutLe16(&bytes, e.perm), PutLe32(&bytes, e.id);
    }
    return bytes;
}

bool HasTag(const std::vector<AclEntry>& entries, UInt16 tag) {
    for (const AclEntry& e : entries)
        if (e.tag == tag) return true;
    return false;
}

// The entry the group bits of a mode stand for: the mask where the list has one, else the owning group's.
UInt16 GroupClassTag(const std::vector<AclEntry>& entries) {
    return HasTag(entries, kAclMask) ? kAclMask : kAclGroupObj;
}

// A value of the descriptor's extended attribute, or false when it has none (or it cannot be read).
bool ReadAttribute(int fd, const char* name, std::vector<UInt8>* value) {
    for (int tries = 0; tries < 4; ++tries) {
        const ssize_t size = fgetxattr(fd, name, nullptr, 0);
        if (size < 0) return false;
        value->resize(size_t(size));
        const ssize_t got = fgetxattr(fd, name, value->data(), value->size());
        if (got >= 0) {
            value->resize(size_t(got));
            return true;
        }
        if (errno != ERANGE) return false; // grown meanwhile: asked again
    }
    return false;
}

// The attributes a copy carries: all but those the system keeps for itself (access lists among them).
void ReadAttributes(int fd, std::vector<std::pair<std::string, std::vector<UInt8>>>* attributes) {
    attributes->clear();
    std::vector<char> names;
    for (int tries = 0; tries < 4; ++tries) {
        const ssize_t size = flistxattr(fd, nullptr, 0);
        if (size <= 0) return;
        names.resize(size_t(size));
        const ssize_t got = flistxattr(fd, names.data(), names.size());
        if (got >= 0) {
            names.resize(size_t(got));
            break;
        }
        if (errno != ERANGE) return;
        names.clear();
    }
    for (size_t at = 0; at < names.size();) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        if (name.empty() || name.compare(0, 7, "system.") == 0) continue;
        std::vector<UInt8> value;
        if (ReadAttribute(fd, name.c_str(), &value)) attributes->emplace_back(name, std::move(value));
    }
}

// The umask in force: the process cannot read it without changing it, which another thread making a
// file at that moment would suffer, so the system's report of it is read; where that is hidden, the one
// the program started with.
mode_t CurrentUmask() {
    static const mode_t atStart = [] {
        const mode_t mask = umask(077);
        umask(mask);
        return mask;
    }();
    FILE* status = std::fopen("/proc/self/status", "re");
    if (status == nullptr) return atStart;
    char line[256];
    mode_t mask = atStart;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, "Umask:", 6) == 0) {
            mask = mode_t(std::strtoul(line + 6, nullptr, 8)) & 0777;
            break;
        }
    std::fclose(status);
    return mask;
}

// What a new file made with mode 0666 gets in the folder dir holds: the folder's default access list
// narrows it in place of the umask, as the system does.
UInt32 NewFileMode(int dir) {
    std::vector<UInt8> bytes;
    const int folder = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool listed = folder >= 0 && ReadAttribute(folder, "system.posix_acl_default", &bytes);
    if (folder >= 0) close(folder);
    const std::vector<AclEntry> entries =
        listed ? ParseAcl(bytes.data(), bytes.size()) : std::vector<AclEntry>{};
    if (entries.empty()) return 0666 & ~CurrentUmask();
    const UInt16 groupClass = GroupClassTag(entries);
    UInt32 mode = 0;
    for (const AclEntry& e : entries) {
        if (e.tag == kAclUserObj) mode |= UInt32(e.perm & 6) << 6;
        if (e.tag == groupClass) mode |= UInt32(e.perm & 6) << 3;
        if (e.tag == kAclOther) mode |= UInt32(e.perm & 6);
    }
    return mode;
}

// The access of a new file at the path: what its folder gives any new file.
FSAccess NewFileAccess(const std::string& path) {
    FSAccess access;
    const size_t slash = path.rfind('/');
    const int dir = OpenAt(slash == std::string::npos ? "."
                           : slash == 0               ? "/"
                                                      : path.substr(0, slash),
                           O_PATH | O_DIRECTORY | O_CLOEXEC);
    access.mode = NewFileMode(dir);
    if (dir >= 0) close(dir);
    return access;
}

} // namespace

std::vector<AclEntry> ParseAcl(const UInt8* bytes, size_t size) {
    std::vector<AclEntry> entries;
    if (size < kAclHeaderBytes || Le32(bytes) != kAclVersion ||
        (size - kAclHeaderBytes) % kAclEntryBytes != 0)
        return entries;
    for (size_t at = kAclHeaderBytes; at < size; at += kAclEntryBytes)
        entries.push_back({UInt16(bytes[at] | bytes[at + 1] << 8), UInt16(bytes[at + 2] | bytes[at + 3] << 8),
                           Le32(bytes + at + 4)});
    return entries;
}

namespace {

// What a copy takes over from a file: its owner, group and mode as st has them, its access list and
// attributes as the descriptor reads them (-1: none could be opened).
void TakeAccess(const struct stat& st, int fd, FSAccess* access) {
    access->replacing = true;
    access->owner = st.st_uid;
    access->group = st.st_gid;
    access->mode = st.st_mode & 07777;
    if (fd < 0) {
        // Its list cannot be looked at: the group bits may stand for more than its group, so they give
        // nothing.
        access->mode &= ~UInt32(070);
        return;
    }
    ReadAttribute(fd, kAccessListAttribute, &access->accessList);
    if (ParseAcl(access->accessList.data(), access->accessList.size()).empty()) access->accessList.clear();
    ReadAttributes(fd, &access->attributes);
}

} // namespace

OSErr FSGetAccess(const FSRef* file, FSAccess* access) {
    *access = FSAccess{};
    if (!file->path[0]) return bdNamErr;
    const AtPath at = PathAt(file->path);
    struct stat st;
    if (fstatat(at.dir, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) return OSErrFromErrno(errno);
        *access = NewFileAccess(file->path);
        return noErr;
    }
    if (!S_ISREG(st.st_mode)) return noErr; // nothing to take over: its owner's alone
    const int fd = openat(at.dir, at.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    TakeAccess(st, fd, access);
    if (fd >= 0) close(fd);
    return noErr;
}

OSErr FSGetHeldFileAccess(const FSHeldFolder* held, const std::string& name, const FSFileStamp& seen,
                          FSAccess* access) {
    *access = FSAccess{};
    if (held->fd < 0) return rfNumErr;
    auto isSeen = [&seen](const struct stat& st) {
        const FSFileStamp found = StampOf(st);
        return S_ISREG(st.st_mode) && found.id == seen.id && found.owner == seen.owner;
    };
    // Looked at before it is opened, so that nothing else put there (a pipe, a device) is ever opened.
    struct stat st;
    if (fstatat(held->fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !isSeen(st)) return fileReplacedErr;
    const int fd = openat(held->fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // Swapped between the look and the open: what was opened is not taken from.
    if (fd >= 0 && (fstat(fd, &st) != 0 || !isSeen(st))) {
        close(fd);
        return fileReplacedErr;
    }
    TakeAccess(st, fd, access);
    if (fd >= 0) close(fd);
    return noErr;
}

OSErr FSGetAttributes(const FSRef* file,
                      std::vector<std::pair<std::string, std::vector<UInt8>>>* attributes) {
    attributes->clear();
    if (!file->path[0]) return bdNamErr;
    const int fd = OpenAt(file->path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return OSErrFromErrno(errno);
    ReadAttributes(fd, attributes);
    close(fd);
    return noErr;
}

int CreatePrivateAt(int dir, const std::string& name, const FSAccess& access, int* finalMode) {
    *finalMode = int(access.mode & 07777);
    const int fd = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || !access.replacing) return fd;
    // Root gives it to the old file's owner; others keep it and give it the group where they may.
    if (fchown(fd, access.owner, access.group) != 0 && fchown(fd, uid_t(-1), access.group) != 0) errno = 0;
    struct stat st;
    const bool groupKept = fstat(fd, &st) == 0 && st.st_gid == access.group;
    const bool ownerKept = groupKept && st.st_uid == access.owner;
    if (!groupKept) *finalMode &= ~S_ISGID;
    if (!ownerKept) *finalMode &= ~S_ISUID;
    for (const auto& [attribute, value] : access.attributes)
        if (fsetxattr(fd, attribute.c_str(), value.data(), value.size(), 0) != 0) errno = 0;
    std::vector<AclEntry> entries = ParseAcl(access.accessList.data(), access.accessList.size());
    if (entries.empty()) {
        // One the folder's default list gave it lets in whom the old file did not.
        if (fremovexattr(fd, kAccessListAttribute) != 0) errno = 0;
        // The group bits would let another group in than the old file's: nothing for it then.
        if (!groupKept) *finalMode &= ~070;
        return fd;
    }
    const UInt16 groupClass = GroupClassTag(entries);
    UInt16 groupClassPerm = 0, groupObjPerm = 0;
    for (AclEntry& e : entries) {
        if (e.tag == kAclGroupObj && !groupKept) e.perm = 0;
        if (e.tag == kAclGroupObj) groupObjPerm = e.perm;
        if (e.tag == groupClass) groupClassPerm = e.perm;
    }
    // Set now with the mask (the owning group's entry where there is none) and others' entry at nothing:
    // the named users and groups get in only when the mode, given once the file is complete, opens the mask.
    std::vector<AclEntry> closed = entries;
    for (AclEntry& e : closed)
        if (e.tag == groupClass || e.tag == kAclOther) e.perm = 0;
    const std::vector<UInt8> bytes = BuildAcl(closed);
    if (fsetxattr(fd, kAccessListAttribute, bytes.data(), bytes.size(), 0) != 0) {
        // Where no list is taken, the group gets only what the list gave the owning group.
        errno = 0;
        *finalMode = (*finalMode & ~070) | ((groupObjPerm & groupClassPerm & 7) << 3);
    } else if (groupClass == kAclGroupObj && !groupKept) {
        *finalMode &= ~070; // the group bits are the owning group's entry, which the other group must not get
    }
    return fd;
}

OSErr FSCreateFork(const FSRef* ref, FSIORefNum* refNum, const FSAccess* access) {
    *refNum = 0;
    if (!ref->path[0]) return bdNamErr;
    if (!ForkSlotFree()) return tmfoErr;
    // Never what stands at the name now: it may be gone the next moment, and anybody's.
    const FSAccess fresh = access == nullptr ? NewFileAccess(ref->path) : FSAccess{};
    const AtPath at = PathAt(ref->path);
    int finalMode = -1;
    const int fd = CreatePrivateAt(at.dir, at.name, access != nullptr ? *access : fresh, &finalMode);
    if (fd < 0) {
        int err = errno;
        // The name is taken by a link that leads nowhere but round: say so, not that a file exists.
        struct stat st;
        if (err == EEXIST && StatAt(ref->path, &st, false) == 0 && S_ISLNK(st.st_mode) &&
            StatAt(ref->path, &st, true) != 0 && errno == ELOOP)
            err = ELOOP;
        return OSErrFromErrno(err);
    }
    *refNum = AddFork(fd, fsWrPerm, *ref, finalMode);
    if (*refNum != 0) return noErr;
    close(fd);
    UnlinkAt(ref->path);
    return tmfoErr;
}
