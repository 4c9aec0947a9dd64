// Files, forks and folders for the program: file references that hold a path, forks numbered by
// 16-bit reference numbers over POSIX descriptors, the private temporary folder and 1904-based dates.
// Failures come back as Mac result codes.
#pragma once

#include "Platform/MacTypes.h"

#include <string>
#include <utility>
#include <vector>

using ByteCount = UInt32;
using FSIORefNum = SInt16;

// Result codes that only the file layer produces.
constexpr OSErr notAFileErr = -1302;
constexpr OSErr diffVolErr = -1303;
// A chain of symbolic links that never reaches a file; no Mac code names this, so the number is ours.
constexpr OSErr linkLoopErr = -1320;
// A link that another user put in a shared folder, which is not followed (our number too).
constexpr OSErr linkRefusedErr = -1321;
// A file or link of another user in a shared folder stands where this user would write (our number).
constexpr OSErr othersFileErr = -1322;
// The file at a name is no longer the one seen there before: another file, a link or nothing stands
// in its place (our number).
constexpr OSErr fileReplacedErr = -1323;

// A file or folder by its UTF-8 path. Plain bytes, so records may embed and memcpy it; the path is
// NUL-terminated and an empty path refers to nothing.
constexpr size_t kFSRefPathCapacity = 1024;
struct FSRef {
    char path[kFSRefPathCapacity];
};

// Fork permissions; fsCreateMissing may be or-ed in to create a missing file (write access only),
// fsNoFollow to refuse a symbolic link in the file's place (linkLoopErr).
enum : SInt8 {
    fsRdPerm = 1,
    fsWrPerm = 2,
    fsRdWrPerm = 3,
    fsNoFollow = 0x20,
    fsCreateMissing = 0x40,
};

// Position modes of the fork calls.
enum : UInt16 {
    fsAtMark = 0,
    fsFromStart = 1,
    fsFromLEOF = 2,
    fsFromMark = 3,
};

// Linux errno onto the Mac result code the program tests and reports.
OSErr OSErrFromErrno(int err);

// References. FSMakeRef accepts paths of files that do not exist yet; FSPathMakeRef requires the
// object to exist (fnfErr otherwise). Paths that do not fit give bdNamErr.
OSErr FSMakeRef(const char* path, FSRef* ref);
OSErr FSPathMakeRef(const char* path, FSRef* ref, Boolean* isDirectory);
OSErr FSMakeChildRef(const FSRef* parent, const char* name, FSRef* child);
OSErr FSGetParentRef(const FSRef* ref, FSRef* parent);
// The path with suffix added to its leaf name, the leaf first shortened between characters so that
// it stays within the 255 bytes a Linux name may have (names of temporary files beside a file).
std::string FSPathWithSuffix(const std::string& path, const std::string& suffix);
const char* FSRefLeafName(const FSRef* ref);
Boolean FSRefExists(const FSRef* ref);
// Whether two paths name one file: one object once links are followed (a symbolic or hard link,
// another spelling of the path), or, while either names nothing, the same path.
Boolean FSSameFile(const char* a, const char* b);

struct FSFileInfo {
    SInt64 dataSize;
    UInt32 modificationDate; // seconds since 1904, local time
    Boolean isDirectory;
    Boolean isOrdinary; // a regular file, not a folder, pipe, socket or device
    Boolean isOwn;      // it belongs to the user running the program
};
OSErr FSGetFileInfo(const FSRef* ref, FSFileInfo* info);

// Which file a fork has open, whatever its name is now: a file put in its place under the same name
// has another identity.
struct FSFileID {
    UInt64 device = 0, inode = 0;
    bool operator==(const FSFileID&) const = default;
};
// What tells a file from every other and from itself written since: which file it is and whose, and
// its size and time of last change of contents.
struct FSFileStamp {
    FSFileID id;
    UInt32 owner = 0;
    SInt64 size = 0;
    SInt64 modified = 0; // nanoseconds since 1970
    bool operator==(const FSFileStamp&) const = default;
};
// Whether the path (links followed) still leads to the file of that identity: noErr when it does,
// fileReplacedErr when it leads to another file or nowhere, or to where this user may not look through a
// link now at its name; else the error that keeps it from being looked at.
OSErr FSCheckFileID(const FSRef* ref, const FSFileID& id);

// How a file written anew is shared: what a copy that keeps everything takes over from the file it
// replaces (its owner and group, as far as this user may give them, its access mode, access control
// list and extended attributes), or for a new file what any new file gets in its folder (the folder's
// default access control list, else the umask). Nothing wider than that is ever given.
struct FSAccess {
    Boolean replacing = false; // taken from a file
    UInt32 owner = 0, group = 0;
    UInt32 mode = 0600;            // once the file is complete
    std::vector<UInt8> accessList; // as the system stores it; empty for none
    std::vector<std::pair<std::string, std::vector<UInt8>>> attributes;
};
// The access of what stands at the path (a link there is not followed); for a name that is free, a
// new file's of its folder. Something other than a file there gives a new file of its owner's alone.
OSErr FSGetAccess(const FSRef* file, FSAccess* access);
// The extended attributes of a file (a link is not followed), those the system keeps for itself left out.
OSErr FSGetAttributes(const FSRef* file, std::vector<std::pair<std::string, std::vector<UInt8>>>* attributes);

// Whole objects. FSCreateFile fails with dupFNErr when the name exists; FSRenameReplacing renames
// atomically over an existing target. A file's sidecar (its resource fork and Finder information)
// goes with it whenever a file is deleted, renamed or exchanged; deleting leaves a sidecar that
// belongs to neither the file's owner nor root, which is not the file's.
OSErr FSCreateFile(const FSRef* ref);
// A new file made exclusively, never through a link (dupFNErr for anything at its name), and opened
// for writing. Nobody but its owner can open it until FSFinishFork gives it its access mode: in the
// call that makes it, it takes the owner, group, access list and attributes of access (null: what a
// new file gets in its folder), its list letting nobody else in before then.
OSErr FSCreateFork(const FSRef* ref, FSIORefNum* refNum, const FSAccess* access = nullptr);
OSErr FSDeleteObject(const FSRef* ref);
// The same for a large file: its name goes at once, the space it held is given back on a thread of
// its own, so that the caller does not wait for the file system to free it.
OSErr FSDeleteObjectFreeingLater(const FSRef* ref);
OSErr FSRenameReplacing(const FSRef* from, const FSRef* to);
// Renames unless the new name is taken (dupFNErr then); a name equal to the old one is success.
OSErr FSRenameNoReplace(const FSRef* from, const FSRef* to);
// Exchanges the contents of two files in one folder, both forks: atomically where the file system
// can, else by a hard link and renames (a copy where links are refused), so that `b` always holds
// one complete version. The data forks are exchanged first, then the sidecars; when the sidecars
// cannot be, the data forks are exchanged back, so a failure changes nothing. dataExchanged (when
// given) tells whether the data forks stand exchanged on return: after success, or when even the
// way back failed (then each file holds the other's sidecar). A link at either name is exchanged as
// the link it is, never followed.
OSErr FSExchangeObjects(const FSRef* a, const FSRef* b, Boolean* dataExchanged = nullptr);
// Exchanges only the sidecars of two files in one folder (one of them may have none).
OSErr FSExchangeSidecars(const FSRef* a, const FSRef* b);
// The names in a folder, without "." and "..".
OSErr FSListFolder(const FSRef* folder, std::vector<std::string>* names);
// Advisory lock on a folder. Saves hold it shared while their temporary files lie there; clearing
// up what killed saves left takes it exclusively and never waits (fBsyErr while a save runs).
OSErr FSLockFolder(const FSRef* folder, Boolean exclusive, SInt32* lock);
void FSUnlockFolder(SInt32 lock);
// Makes a folder's entries (new names, renames) durable.
OSErr FSSyncFolder(const FSRef* folder);
// The file a path names after following symbolic links (the path itself when it names nothing yet).
// Every link on the way, in the leaf and in the folders above it, must be one that may be followed
// (FSMayFollowLink), else linkRefusedErr; opening a fork keeps to the same rule.
OSErr FSResolveLinks(const FSRef* ref, FSRef* resolved);
// The system's rule for protected links, kept whether or not the system has it switched on: in a
// sticky folder that everyone may write, a link is followed only when it belongs to the one who
// follows it or to the folder's owner. Anywhere else every link may be followed.
Boolean FSMayFollowLink(UInt32 linkOwner, UInt32 folderMode, UInt32 folderOwner, UInt32 follower);
// Why someone other than this user and root could change the file at path, or put another in its
// place, in a sentence for the log; empty when nobody else can. The file and its folder count when
// they belong to another user or when everyone, a group or (by an access control list) another
// user may write them; the user's own group counts only while nobody else is in it, by the group
// file or as their primary group. The folders above count the same way, except that one with the
// sticky bit may be written by others, who cannot replace what is not theirs in it. Links are
// followed first.
std::string FSWhoElseMayChange(const char* path);
// Writing a file anew beside the old one. A new file in target's folder, named "<leaf>.tmp<pid>-"
// and twelve random hex digits (the leaf shortened to fit), created exclusively and never through
// a symbolic link, and opened for writing: nobody can plant a link or a file there first. As one
// FSCreateFork makes, it is its owner's alone until FSFinishFork gives it the access of modeFrom
// (target when null; links followed) or, when that does not exist, of a new file there.
OSErr FSCreateTempBeside(const FSRef* target, const FSRef* modeFrom, FSRef* temp, FSIORefNum* refNum);
// A file's folder held by a descriptor. Walked once from the root, folder by folder, each opened
// without following a link; each link met, in a folder or in the leaf (followed to the file it
// names, unless followLeaf is off), is checked by the link rule on the folder actually holding it.
// Work done through the held folder stays in it, whatever is swapped on the path meanwhile: `folder`
// names it through the descriptor (/proc/self/fd/N) for the calls that take paths, which the file
// layer resolves through the descriptor itself, so that they work where /proc is hidden too.
// The descriptor goes with it, or earlier by FSReleaseFolder.
struct FSHeldFolder;
void FSReleaseFolder(FSHeldFolder* held);
struct FSHeldFolder {
    SInt32 fd = -1;
    std::string leaf; // the file's name in the folder
    FSRef folder{};
    FSHeldFolder() = default;
    FSHeldFolder(const FSHeldFolder&) = delete;
    FSHeldFolder& operator=(const FSHeldFolder&) = delete;
    ~FSHeldFolder() { FSReleaseFolder(this); }
};
OSErr FSHoldFileFolder(const FSRef* file, FSHeldFolder* held, Boolean followLeaf = true);
// A name in the held folder, by a path through its descriptor.
OSErr FSHeldChildRef(const FSHeldFolder* held, const std::string& name, FSRef* ref);
// othersFileErr when writing at that name of the held folder would write over, or through, what
// another user put in a shared folder (sticky, others may write): a file of someone who is neither
// this user nor the folder's owner, as the system's protected files rule has it (root too), or a
// link the link rule would not follow. With onlyRemoved what stands there is only to be replaced
// (a stray sidecar, an old backup): othersFileErr only when the sticky bit keeps this user from it.
OSErr FSCheckWriteOver(const FSHeldFolder* held, const std::string& name, Boolean onlyRemoved);
// othersFileErr when, in a folder of the held ones with the sticky bit, what stands at that name (a
// file or a link) belongs to someone other than this user and the owner of `incoming`, the file that
// would take its place: a backup goes over nobody else's entry there, root's neither, though root could.
OSErr FSCheckBackupName(const FSHeldFolder* held, const std::string& name, const FSRef* incoming);
// FSCreateTempBeside in the held folder, beside the name given, for the access given (null: that of
// the held file, or of a new file where there is none).
OSErr FSCreateTempIn(const FSHeldFolder* held, const std::string& beside, FSRef* temp, FSIORefNum* refNum,
                     const FSAccess* access = nullptr);
// Renames a file of the held folder (a reference from FSHeldChildRef or FSCreateTempIn) over the
// name `to` in it; the sidecar of what stood there goes (unless `to` is a sidecar itself).
OSErr FSRenameInFolder(const FSHeldFolder* held, const FSRef* from, const std::string& to);
OSErr FSSyncHeldFolder(const FSHeldFolder* held);
// What stands at a name of the held folder, a link not followed.
enum class FSEntryKind { none, file, link, other };
FSEntryKind FSHeldEntryKind(const FSHeldFolder* held, const std::string& name);
// How what stands at a name of the held folder (a link not followed) compares with a file seen there
// before: that file as it was, that file written since (another size or time of change), or anything
// else (another file, a link, a pipe, nothing). now (when given) gets the stamp of the file found.
enum class FSFileMatch { same, changed, replaced };
FSFileMatch FSMatchHeldFile(const FSHeldFolder* held, const std::string& name, const FSFileStamp& seen,
                            FSFileStamp* now = nullptr);
// FSGetAccess of the file seen before at that name, read through a descriptor known to be that file (the
// same file and owner): fileReplacedErr for anything else there, from which nothing is taken.
OSErr FSGetHeldFileAccess(const FSHeldFolder* held, const std::string& name, const FSFileStamp& seen,
                          FSAccess* access);
// A number nobody can guess beforehand, for names others must not be able to take first.
UInt32 FSUnguessableNumber();

// Whether a name is one FSCreateTempBeside gives, or one the exchange's copy fallback gives the
// second name of a file ("<leaf>.old<pid>-<n>"); the writer's process id comes back in pid.
Boolean IsTempBesideName(const std::string& name, SInt32* pid);
Boolean IsExchangeKeepName(const std::string& name, SInt32* pid);
// Whether a process of that id runs on this machine (or cannot be told apart from one that does).
Boolean ProcessMayRun(SInt32 pid);

// Failures that real disks produce rarely, for the tests: writes through the fork layer fail with
// writeError once writeBudget more bytes have been written (negative: never); one flush or close
// of a fork open for writing can fail after doing its work; the atomic exchange is refused as by
// a file system without it, and hard links too, so the fallbacks run; an exchange can stop half-way
// (ioErr) as a killed program would leave it.
struct FSFaultInjection {
    SInt64 writeBudget = -1;
    OSErr writeError = dskFulErr;
    SInt32 failFlushAt = 0; // the n-th flush (1-based) of a fork open for writing fails with ioErr
    SInt32 failCloseAt = 0; // the same for closes
    Boolean refuseAtomicExchange = false;
    Boolean refuseHardLinks = false;
    Boolean stopAfterDataExchange = false; // as if killed between exchanging the data and the sidecars
    Boolean failExchange = false;          // the exchange fails before it changes anything
    Boolean failSidecarExchange = false;   // the sidecars cannot be exchanged after the data forks were
    Boolean failExchangeBack = false;      // ... and the data forks cannot be exchanged back either
    SInt32 pauseAfterDataExchangeMs = 0;   // widens that gap for a kill from outside to land in it
};
// The faults the fork layer obeys. The program links the empty set (Platform/FileFaults.cpp); the
// test support library links one the tests set (FSSetFaultInjection), in place of it.
FSFaultInjection& FSFaults();

// Forks. The data fork of a file is the file itself. Opening never waits on a pipe or a device:
// folders, pipes and sockets give notAFileErr, and so does anything but a file opened for reading.
// Threads may open, use and close forks at the same time, each fork used by one thread at a time.
OSErr FSOpenFork(const FSRef* ref, SInt8 permission, FSIORefNum* refNum);
OSErr FSOpenForkPath(const char* path, SInt8 permission, FSIORefNum* refNum);
// Reads up to requestCount bytes; eofErr when fewer were there. actualCount may be null.
OSErr FSReadFork(FSIORefNum refNum, UInt16 positionMode, SInt64 positionOffset, ByteCount requestCount,
                 void* buffer, ByteCount* actualCount);
OSErr FSWriteFork(FSIORefNum refNum, UInt16 positionMode, SInt64 positionOffset, ByteCount requestCount,
                  const void* buffer, ByteCount* actualCount);
OSErr FSGetForkPosition(FSIORefNum refNum, SInt64* position);
// A position before the start gives posErr; past the end, eofErr with the mark left at the end.
OSErr FSSetForkPosition(FSIORefNum refNum, UInt16 positionMode, SInt64 positionOffset);
OSErr FSGetForkSize(FSIORefNum refNum, SInt64* forkSize);
// Where the next bytes the file holds begin, at or after the offset: past a hole of a sparse file
// (which reads as zeros) without reading it; the fork size when only a hole is left; the offset itself
// when the file system cannot tell. The fork's mark stays where it was.
SInt64 FSNextForkData(FSIORefNum refNum, SInt64 offset);
OSErr FSSetForkSize(FSIORefNum refNum, UInt16 positionMode, SInt64 positionOffset);
OSErr FSFlushFork(FSIORefNum refNum);
// FSFlushFork for a fork written completely, which then gives a file made by FSCreateFork or a
// temporary one its access mode; until then only its owner could open it.
OSErr FSFinishFork(FSIORefNum refNum);
// Starts writing a range of a fork to disk without waiting for it, so that the flush which must
// follow finds less to do; it promises nothing by itself.
void FSStartFlushFork(FSIORefNum refNum, SInt64 offset, SInt64 length);
OSErr FSCloseFork(FSIORefNum refNum);
// Reads a whole ordinary file in pieces on a descriptor of its own, handing each piece to take: it
// touches no fork reference numbers, so another thread may run it while this one works on forks.
// noErr at the end of the file, else the first error (notAFileErr for anything but a file).
using FSFilePieceTaker = void (*)(void* context, const UInt8* bytes, size_t count);
OSErr FSReadFileInPieces(const FSRef* ref, FSFilePieceTaker take, void* context);
// The file a fork was opened on, or null for a reference number that is not open.
const FSRef* FSGetForkRef(FSIORefNum refNum);
// Which file a fork has open (FSFileID), and its stamp.
OSErr FSGetForkFileID(FSIORefNum refNum, FSFileID* id);
OSErr FSGetForkStamp(FSIORefNum refNum, FSFileStamp* stamp);

// The program's private temporary folder: made on first use (mkdtemp under XDG_RUNTIME_DIR, else
// /tmp), removed with everything in it by DisposePrivateTempFolder at quit. While the program runs it
// holds a lock on a file inside, which tells that the folder is still in use.
OSErr GetPrivateTempFolder(FSRef* folder);
void DisposePrivateTempFolder();
// Removes the private temporary folders that programs which ended without quitting (a crash, a kill)
// left behind; the folders of running programs and whatever is not certainly such a folder stay.
void RemoveLeftoverTempFolders();
// A new empty file with a unique name beginning with prefix in the private temporary folder.
OSErr FSCreateTempFile(const char* prefix, FSRef* file);

// Dates as seconds since 1 January 1904, local time.
void GetDateTime(UInt32* secs);
UInt32 MacSecondsFromUnixTime(SInt64 unixTime);
SInt64 UnixTimeFromMacSeconds(UInt32 secs);
