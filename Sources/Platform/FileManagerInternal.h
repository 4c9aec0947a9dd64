// Between the parts of the file layer (platform only): the fork table, paths and the folders held by
// descriptors, the walk that keeps the link rule, access control lists, and how a file written anew
// is made its owner's alone and shared only once complete.
#pragma once

#include "Platform/FileManager.h"
#include "Platform/HeldPaths.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// How a held folder (FSHoldFileFolder) is named: through its descriptor.
constexpr char kHeldFolderPrefix[] = "/proc/self/fd/";

// The fork table (FileManager.cpp). A new fork on a descriptor, 0 when every slot is taken; finalMode
// (when not -1) is the access mode FSFinishFork gives the file.
bool ForkSlotFree();
FSIORefNum AddFork(int fd, SInt8 permission, const FSRef& ref, int finalMode = -1);

OSErr CopyPath(const std::string& path, FSRef* ref);
std::string RandomHex(size_t digits);
// Whether s[from, to) is not empty and made only of characters of set.
bool AllOf(const std::string& s, size_t from, size_t to, const char* set);
// "<leaf><marker><pid>-<tail>" with a leaf of at least one byte and a pid of 1 to 10 digits; the
// tail is the caller's to check.
bool SplitWriterName(const std::string& name, const char* marker, SInt32* pid, std::string* tail);

// Where the name of a held folder ends in a path through it; 0 for any other path.
size_t HeldFolderEnd(const std::string& path);
// The system's calls for paths that may lead through a held folder (HeldPaths.h).
int OpenAt(const std::string& path, int flags, mode_t mode = 0);
ssize_t ReadLinkAt(const std::string& path, char* buffer, size_t size);

// A file's stamp from what the system says of it.
FSFileStamp StampOf(const struct stat& st);

// Names and links (FileLinks.cpp). CheckLinkChain walks a path as the system would and refuses a link
// the link rule does not let this user follow; WalkToFolder opens the folder of a file by descriptors
// under the same rule (FSHoldFileFolder).
OSErr CheckLinkChain(const std::string& path);
OSErr WalkToFolder(const std::string& path, bool followLeaf, int* folderFd, std::string* leaf);
// Whether a file in a shared folder (sticky, and others may write) belongs to someone who is neither
// this user nor the folder's owner: the system's rule for protected files.
bool OthersFileInSharedFolder(const struct stat& folder, const struct stat& file);

// Access control lists as the system stores them in "system.posix_acl_access" (FileAccess.cpp).
struct AclEntry {
    UInt16 tag;
    UInt16 perm; // read 4, write 2, execute 1
    UInt32 id;
};
constexpr UInt16 kAclUserObj = 0x01, kAclUser = 0x02, kAclGroupObj = 0x04, kAclGroup = 0x08, kAclMask = 0x10,
                 kAclOther = 0x20;
constexpr char kAccessListAttribute[] = "system.posix_acl_access";
// The entries, or none when the bytes are no list.
std::vector<AclEntry> ParseAcl(const UInt8* bytes, size_t size);

// A new file at name in the folder dir holds (AT_FDCWD: a path), made exclusively and never through a
// link, open for writing, and its owner's alone from the call that makes it: it takes the owner, group,
// access list and extended attributes of access at once, the list with nobody else let in yet. The mode
// it is to have once complete comes back in finalMode. The descriptor, or -1 with errno set.
int CreatePrivateAt(int dir, const std::string& name, const FSAccess& access, int* finalMode);
