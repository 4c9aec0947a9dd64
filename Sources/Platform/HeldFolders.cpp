// Folders held by descriptors while files are written in them: the walk to a file's folder, names
// through the held descriptor, what may be written over there, and temporary files beside a file.
#include "Platform/FileManagerInternal.h"

#include "Platform/AppleDouble.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary name's random part has this many digits both when it is made here and when
// IsTempBesideName recognizes it, so changing it also changes which existing temporary names are
// recognized.
constexpr size_t kTempRandomDigits = 12;

// The descriptors of the folders held now: only paths through one of them are resolved by hand.
std::mutex gHeldLock;
// FSHoldFileFolder inserts into this set and FSReleaseFolder erases from it, and PathAt reads it,
// always under gHeldLock. A "/proc/self/fd/N" path whose N is not in the set is passed to the
// system unchanged.
std::set<int> gHeldFds;

// A new temporary file beside `leaf` in the folder dir holds (AT_FDCWD: folder is a path), opened
// for writing and private until finished for the access given; refFolder is how its reference names
// the folder.
OSErr CreateTempAt(int dir, const std::string& refFolder, const std::string& leaf, const FSAccess& access,
                   FSRef* temp, FSIORefNum* refNum) {
    *refNum = 0;
    // The free slot is checked before any file is made, so a full table costs no file; AddFork can
    // still fail below, which the cleanup after it handles.
    if (!ForkSlotFree()) return tmfoErr;
    // Only a name collision (EEXIST) is retried, each time with fresh random digits; after 16
    // collisions in a row the result is dupFNErr.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // The suffix is ".tmp", the process id, "-" and 12 hex digits, the shape that
        // IsTempBesideName takes apart again with SplitWriterName.
        const std::string name =
            FSPathWithSuffix(leaf, ".tmp" + std::to_string(getpid()) + "-" + RandomHex(kTempRandomDigits));
        FSRef made;
        // The reference is built before anything is created, so a name CopyPath refuses leaves
        // nothing behind.
        if (OSErr err = CopyPath(refFolder + "/" + name, &made); err != noErr) return err;
        // With AT_FDCWD the whole new path goes through PathAt, which still finds a held folder
        // inside it; with a held descriptor the bare name is used relative to that descriptor.
        const AtPath at = dir == AT_FDCWD ? PathAt(made.path) : AtPath{dir, name};
        int finalMode = -1;
        const int fd = CreatePrivateAt(at.dir, at.name, access, &finalMode);
        // CreatePrivateAt creates exclusively, so EEXIST means only that the random name is taken.
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return OSErrFromErrno(errno);
        *refNum = AddFork(fd, fsWrPerm, made, finalMode);
        // When the fork table filled up meanwhile, the file just made is closed and unlinked, so a
        // failed call leaves no temporary file.
        if (*refNum == 0) {
            close(fd);
            unlinkat(at.dir, at.name.c_str(), 0);
            return tmfoErr;
        }
        *temp = made;
        return noErr;
    }
    return dupFNErr;
}

} // namespace

// Example: "/proc/self/fd/7/a.txt" gives 15, the slash after the 14-character prefix and the "7";
// "/proc/self/fd/7" gives its size, also 15. Digits are not checked here; PathAt checks them.
size_t HeldFolderEnd(const std::string& path) {
    const size_t prefix = sizeof kHeldFolderPrefix - 1;
    if (path.compare(0, prefix, kHeldFolderPrefix) != 0) return 0;
    return std::min(path.find('/', prefix), path.size());
}

OSErr FSCreateTempBeside(const FSRef* target, const FSRef* modeFrom, FSRef* temp, FSIORefNum* refNum) {
    *refNum = 0;
    // An empty path names no file and no folder.
    if (!target->path[0]) return bdNamErr;
    const std::string path = target->path;
    // With no slash the folder is "." and slash + 1 wraps from npos to 0, so the leaf is the whole
    // path; for "/a" the folder is "" and the reference becomes "/" plus the temporary name.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    FSRef from;
    FSAccess access;
    // The owner, group, access list and attributes come from the file the links lead to (or from
    // modeFrom), not from the link itself.
    OSErr err = FSResolveLinks(modeFrom ? modeFrom : target, &from);
    if (err == noErr) err = FSGetAccess(&from, &access);
    if (err != noErr) return err;
    return CreateTempAt(AT_FDCWD, folder, path.substr(slash + 1), access, temp, refNum);
}

OSErr FSHoldFileFolder(const FSRef* file, FSHeldFolder* held, Boolean followLeaf) {
    // Any earlier hold is dropped first, so held must start out either released (fd -1) or validly
    // held.
    FSReleaseFolder(held);
    if (!file->path[0]) return bdNamErr;
    int fd = -1;
    std::string leaf;
    OSErr err = WalkToFolder(file->path, followLeaf, &fd, &leaf);
    // The folder reference is the descriptor's "/proc/self/fd/N" name, which PathAt later maps
    // back to the descriptor without going through /proc.
    if (err == noErr) err = CopyPath(kHeldFolderPrefix + std::to_string(fd), &held->folder);
    if (err != noErr) {
        if (fd >= 0) close(fd);
        return err;
    }
    {
        // The descriptor becomes resolvable by PathAt only once the whole hold has succeeded.
        std::lock_guard<std::mutex> hold(gHeldLock);
        gHeldFds.insert(fd);
    }
    held->fd = fd;
    held->leaf = leaf;
    return noErr;
}

void FSReleaseFolder(FSHeldFolder* held) {
    // The number is erased under the lock before close, so PathAt never resolves a number that a
    // later open could reuse for another file.
    if (held->fd >= 0) {
        std::lock_guard<std::mutex> hold(gHeldLock);
        gHeldFds.erase(held->fd);
        close(held->fd);
    }
    // The fields are reset even when nothing was held, so releasing twice does nothing the second
    // time.
    held->fd = -1;
    held->leaf.clear();
    held->folder = FSRef{};
}

OSErr FSHeldChildRef(const FSHeldFolder* held, const std::string& name, FSRef* ref) {
    if (held->fd < 0) return rfNumErr;
    return FSMakeChildRef(&held->folder, name.c_str(), ref);
}

OSErr FSCheckWriteOver(const FSHeldFolder* held, const std::string& name, Boolean onlyRemoved) {
    struct stat folder, file;
    if (held->fd < 0) return rfNumErr;
    // A name that does not exist has nothing that could be written over.
    if (fstatat(held->fd, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0) return noErr;
    if (fstat(held->fd, &folder) != 0) return OSErrFromErrno(errno);
    if (onlyRemoved) {
        // Only the sticky bit stands in the way of removing it, which root is not held to.
        const bool sticky = (folder.st_mode & S_ISVTX) != 0;
        // Removal is allowed when the folder is not sticky, or when this user owns the file or the
        // folder, or is root.
        const bool stuck = sticky && geteuid() != 0 && file.st_uid != geteuid() && folder.st_uid != geteuid();
        return stuck ? othersFileErr : OSErr(noErr);
    }
    // An entry that is a link is judged by whether this user may follow it there; any other entry
    // by the rule for protected files in shared folders.
    if (S_ISLNK(file.st_mode) ? !FSMayFollowLink(file.st_uid, folder.st_mode, folder.st_uid, geteuid())
                              : OthersFileInSharedFolder(folder, file))
        return othersFileErr;
    return noErr;
}

OSErr FSCheckBackupName(const FSHeldFolder* held, const std::string& name, const FSRef* incoming) {
    struct stat folder, there, file;
    if (held->fd < 0) return rfNumErr;
    if (fstatat(held->fd, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) return noErr;
    if (fstat(held->fd, &folder) != 0) return OSErrFromErrno(errno);
    // Only a sticky folder with an entry someone else owns can refuse; that entry is then accepted
    // only if its owner is also the owner of the incoming file.
    if ((folder.st_mode & S_ISVTX) == 0 || there.st_uid == geteuid()) return noErr;
    // The incoming file is looked at without following a link, so a link is judged by its own
    // owner.
    if (StatAt(incoming->path, &file, false) != 0) return OSErrFromErrno(errno);
    return there.st_uid == file.st_uid ? OSErr(noErr) : OSErr(othersFileErr);
}

OSErr FSCreateTempIn(const FSHeldFolder* held, const std::string& beside, FSRef* temp, FSIORefNum* refNum,
                     const FSAccess* access) {
    *refNum = 0;
    if (held->fd < 0) return rfNumErr;
    FSAccess own;
    // With no access given, the temporary file copies the access of the held file itself
    // (held->leaf).
    if (access == nullptr) {
        FSRef file;
        OSErr err = FSHeldChildRef(held, held->leaf, &file);
        if (err == noErr) err = FSGetAccess(&file, &own);
        if (err != noErr) return err;
        access = &own;
    }
    // The folder reference is the held "/proc/self/fd/N" name, while creation goes through the
    // descriptor.
    return CreateTempAt(held->fd, held->folder.path, beside, *access, temp, refNum);
}

OSErr FSRenameInFolder(const FSHeldFolder* held, const FSRef* from, const std::string& to) {
    if (held->fd < 0) return rfNumErr;
    const std::string name = FSRefLeafName(from);
    // Both names are taken relative to the same held descriptor, and only the leaf of from is
    // used, so the rename never leaves the held folder.
    if (renameat(held->fd, name.c_str(), held->fd, to.c_str()) != 0) return OSErrFromErrno(errno);
    // What stood at the new name had its sidecar: it goes with it, as FSRenameReplacing has it.
    if (to.compare(0, 2, "._") != 0) unlinkat(held->fd, SidecarPath(to.c_str()).c_str(), 0);
    return noErr;
}

OSErr FSSyncHeldFolder(const FSHeldFolder* held) {
    if (held->fd < 0) return rfNumErr;
    // The held descriptor only finds names; syncing needs one opened for reading, of the same folder.
    int fd = openat(held->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return OSErrFromErrno(errno);
    OSErr err = fsync(fd) == 0 ? OSErr(noErr) : OSErrFromErrno(errno);
    close(fd);
    return err;
}

FSEntryKind FSHeldEntryKind(const FSHeldFolder* held, const std::string& name) {
    struct stat st;
    // A released hold and a name that cannot be looked at both report none.
    if (held->fd < 0 || fstatat(held->fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return FSEntryKind::none;
    return S_ISREG(st.st_mode)   ? FSEntryKind::file
           : S_ISLNK(st.st_mode) ? FSEntryKind::link
                                 : FSEntryKind::other;
}

FSFileMatch FSMatchHeldFile(const FSHeldFolder* held, const std::string& name, const FSFileStamp& seen,
                            FSFileStamp* now) {
    struct stat st;
    // No hold, a missing name and anything other than a regular file all count as replaced; now is
    // filled in only when a regular file is found.
    if (held->fd < 0 || fstatat(held->fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode))
        return FSFileMatch::replaced;
    const FSFileStamp found = StampOf(st);
    if (now != nullptr) *now = found;
    // A different file id or owner means another file stands there; the same file with any other
    // stamp difference is changed.
    if (!(found.id == seen.id) || found.owner != seen.owner) return FSFileMatch::replaced;
    return found == seen ? FSFileMatch::same : FSFileMatch::changed;
}

AtPath PathAt(const std::string& path) {
    if (const size_t end = HeldFolderEnd(path); end > 0) {
        const size_t prefix = sizeof kHeldFolderPrefix - 1;
        const std::string number = path.substr(prefix, end - prefix);
        // At most 9 digits keeps atoi within int range (999999999 at most); AllOf also refuses an
        // empty number, as in "/proc/self/fd//x".
        if (AllOf(number, 0, number.size(), "0123456789") && number.size() <= 9) {
            const int fd = std::atoi(number.c_str());
            std::lock_guard<std::mutex> hold(gHeldLock);
            if (gHeldFds.count(fd) != 0) {
                size_t rest = end;
                // Repeated slashes are skipped, so "/proc/self/fd/7" and "/proc/self/fd/7//" both
                // give ".", the folder itself.
                while (rest < path.size() && path[rest] == '/')
                    ++rest;
                return AtPath{fd, rest < path.size() ? path.substr(rest) : std::string(".")};
            }
        }
    }
    return AtPath{AT_FDCWD, path};
}

int StatAt(const std::string& path, struct stat* st, bool followLinks) {
    const AtPath at = PathAt(path);
    return fstatat(at.dir, at.name.c_str(), st, followLinks ? 0 : AT_SYMLINK_NOFOLLOW);
}

int UnlinkAt(const std::string& path) {
    const AtPath at = PathAt(path);
    return unlinkat(at.dir, at.name.c_str(), 0);
}

Boolean IsTempBesideName(const std::string& name, SInt32* pid) {
    std::string tail;
    // The tail must be exactly kTempRandomDigits lowercase hex digits, the form that CreateTempAt
    // writes.
    return SplitWriterName(name, ".tmp", pid, &tail) && tail.size() == kTempRandomDigits &&
           AllOf(tail, 0, tail.size(), "0123456789abcdef");
}
