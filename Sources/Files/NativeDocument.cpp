// Safe saving and opening of native drawings with their resource forks.
#include "Files/NativeDocument.h"
#include "View/FieldTexts.h"

#include "Other/Alerts.h"
#include "Platform/AppResources.h"
#include "Platform/AppleDouble.h"
#include "Other/CursorsAndMouse.h"
#include "Interface/DialogHooks.h"
#include "Interface/DialogItems.h"
#include "Model/DocumentHooks.h"
#include "Platform/Events.h"
#include "Files/FileNames.h"
#include "Platform/Fonts.h"
#include "Platform/MacRoman.h"
#include "Platform/MemoryManager.h"
#include "Platform/Menus.h"
#include "Interface/ModalDialogs.h"
#include "Files/NativeFile.h"
#include "Files/OpenSaveDispatch.h"
#include "Files/PdfOutput.h"
#include "Model/NewDocument.h"
#include "Other/NumberFormat.h"
#include "Files/Preferences.h"
#include "Files/PrintRecords.h"
#include "Interface/ProgressWindow.h"
#include "Platform/ResourceFiles.h"
#include "Files/SaveRecovery.h"
#include "Model/SpatialIndex.h"
#include "Model/SharedUtilities.h"
#include "Interface/WindowTitle.h"
#include "View/ShellHooks.h"
#include "Model/Streams.h"
#include "Model/UndoJournal.h"
#include "Platform/Windows.h"
#include "View/ZoomExtents.h"
#include "Other/ZEZUdivari.h"

#include "Files/WriteBehind.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr ResType kHeaderFooterType = 0x4B6F7066;  // 'Kopf'
constexpr ResType kCriteriaTableType = 0x53505A46; // 'SPZF'
constexpr ResType kPictureType = 0x50494354;       // 'PICT'
constexpr ResType kTextType = 0x54455854;          // 'TEXT'
constexpr ResType kVersionType = 0x76657273;       // 'vers'
constexpr SInt16 kFirstResId = 128;
constexpr SInt16 kPreviewResId = 29876;
constexpr SInt16 kLogResId = 1000;
constexpr SInt16 kVersResId = 2;
constexpr size_t kTableHeadBytes = 264;
constexpr size_t kTableRowBytes = 260;
constexpr SInt16 kAutoSaveText = 47, kSaveText = 48, kOpenText = 49;
// The drawing's own file is not as the drawing left it: replaced or moved (item 1 Save As…, item 2
// Cancel), or written by another program (the same, and item 3 replaces it all the same).
constexpr SInt16 kFileReplacedAlert = 1310, kFileChangedAlert = 1311;
constexpr SInt16 kSaveElsewhereItem = 1, kReplaceAnywayItem = 3;
// The status line's word when an auto-save left such a file alone (list 128).
constexpr SInt16 kNotAutoSavedOverChangedFile = 253;

SaveStepHook gSaveStepHook = nullptr;

bool StopAt(SaveStep step) {
    return gSaveStepHook != nullptr && gSaveStepHook(step);
}

std::string Folder(const char* path) {
    std::string p = path;
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : p.substr(0, slash);
}

std::string Leaf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void PutLE32(UInt8* p, SInt32 v) {
    for (int i = 0; i < 4; ++i)
        p[i] = UInt8(UInt32(v) >> (8 * i));
}
SInt32 GetLE32(const UInt8* p) {
    return SInt32(UInt32(p[0]) | UInt32(p[1]) << 8 | UInt32(p[2]) << 16 | UInt32(p[3]) << 24);
}

bool AccessDenied(OSErr err) {
    return err == afpAccessDenied || err == permErr || err == wrPermErr || err == fLckdErr || err == wPrErr;
}

// The sidecar a save gives the file it makes: the drawing's Finder information (and the stationery
// flag when asked) and a resource fork that records for which file the save makes it, so that a save
// killed from here on leaves nothing that cannot be told from the user's files.
OSErr NewDrawingSidecar(Boolean stationery, const std::string& savedAs, AppleDoubleContents* contents) {
    FInfo info{};
    info.fdType = kNativeFileType;
    info.fdCreator = kNativeCreator;
    info.fdFlags = stationery ? kIsStationery : 0;
    EncodeFInfo(info, contents->finderInfo);
    SaveRecord record;
    record.savedAs = savedAs;
    std::vector<ResourceEntry> resources(1);
    resources[0].type = kSaveRecordType;
    resources[0].id = kSaveRecordId;
    resources[0].data = EncodeSaveRecord(record);
    return BuildResourceFork(resources, &contents->resourceFork);
}

// A new drawing file with that sidecar (without one when the target's name leaves no room for it),
// open for the data fork; private until the data fork is finished.
OSErr CreateDrawingFile(const FSRef* file, Boolean stationery, const std::string& savedAs, bool sidecar,
                        FSIORefNum* fork) {
    OSErr err = FSCreateFork(file, fork);
    if (err != noErr || !sidecar) return err;
    AppleDoubleContents contents;
    err = NewDrawingSidecar(stationery, savedAs, &contents);
    if (err == noErr) err = WriteSidecar(file, contents);
    if (err != noErr) {
        FSCloseFork(*fork);
        *fork = 0;
        FSDeleteObject(file);
    }
    return err;
}

// Holds a folder's lock for a save while its temporary file lies there.
struct FolderSaveLock {
    SInt32 lock = -1;
    explicit FolderSaveLock(const FSRef* folder) { FSLockFolder(folder, false, &lock); }
    ~FolderSaveLock() { FSUnlockFolder(lock); }
    FolderSaveLock(const FolderSaveLock&) = delete;
    FolderSaveLock& operator=(const FolderSaveLock&) = delete;
};

void ProgressTitle(SInt16 item, ConstStr255Param name, const char* tail, Str255 text) {
    GetIndString(text, kGeneralTextList, item);
    AppendPStr(text, 256, name);
    AppendCStr(text, 256, tail);
}

void NameFromPath(const char* path, Str255 name) {
    UTF8ToPStr(Leaf(path), name, 255);
}

// The document follows its file to the ".cadx" name; an existing file of that name is left alone. The
// rename happens in the file's folder held anew (a link in the file's place is renamed, not what it
// names), so that nothing swapped on the path meanwhile can send it elsewhere.
void RenameToCadx(DocWindowRecord* doc) {
    DrawingRecord* d = doc->drawing;
    std::string leaf = Leaf(d->file.path);
    std::string wanted = CadxFileName(leaf);
    if (wanted == leaf) return;
    FSHeldFolder held;
    FSRef from, to, target;
    if (FSMakeRef((Folder(d->file.path) + "/" + wanted).c_str(), &target) != noErr ||
        FSHoldFileFolder(&d->file, &held, false) != noErr ||
        FSHeldChildRef(&held, held.leaf, &from) != noErr || FSHeldChildRef(&held, wanted, &to) != noErr)
        return;
    if (FSRenameNoReplace(&from, &to) != noErr) return;
    if (std::strcmp(d->stampedFile.path, d->file.path) == 0) d->stampedFile = target;
    d->file = target;
    AdoptFileName(doc, &target);
}

// Every text of the document, those inside symbol definitions too.
template <class Visit> void ForEachText(DocWindowRecord* doc, Visit visit) {
    for (TextRecord* t = doc->textHead ? doc->textHead->next : nullptr; t != nullptr; t = t->next)
        visit(t);
    for (SymbolDefRecord* def = doc->symbolDefHead ? doc->symbolDefHead->next : nullptr; def != nullptr;
         def = def->next)
        for (TextRecord* t = def->textHead ? def->textHead->next : nullptr; t != nullptr; t = t->next)
            visit(t);
}

// Texts in fonts this machine does not have: the user chooses one font that they all get.
void ReplaceMissingFonts(DocWindowRecord* doc) {
    std::vector<SInt16> missing;
    ForEachText(doc, [&](const TextRecord* t) {
        Str255 name;
        GetFontName(t->font, name);
        if (name[0] == 0 && std::find(missing.begin(), missing.end(), t->font) == missing.end())
            missing.push_back(t->font);
    });
    SInt16 chosen = 0;
    if (missing.empty() || !gDialogHooks.chooseReplacementFont(doc, &chosen)) return;
    ForEachText(doc, [&](TextRecord* t) {
        if (std::find(missing.begin(), missing.end(), t->font) != missing.end()) t->font = chosen;
    });
    MarkDocumentChanged(doc);
    RequestRedraw(doc);
}

// A sidecar that is there but cannot be read leaves the drawing without its resources; the log says
// which file to look at.
void LogUnreadResources(DocWindowRecord* doc, const FSRef* file, OSErr err) {
    std::string sidecar = Leaf(SidecarPath(file->path).c_str());
    std::string line = "Native file: " + sidecar;
    if (err == notAFileErr)
        line += " is not a file";
    else if (err == mapReadErr)
        line += " is damaged";
    else if (err == othersFileErr)
        line += " belongs to another user and is not the drawing's";
    else
        line += " could not be read (error " + std::to_string(err) + ")";
    line += ", so page settings, header and footer texts and selection tables are missing";
    Str255 text;
    UTF8ToPStr(line, text, 255);
    AppendLogLine(doc, text);
}

// Where a drawing's damaged sidecar is kept when a save replaces it, so that what it held is never
// lost without the user having a copy.
std::string DamagedSidecarPath(const char* path) {
    return FSPathWithSuffix(path, ".damaged-sidecar");
}

bool SidecarDamaged(const FSRef* file) {
    SInt16 res = FSOpenResFile(file, fsRdPerm);
    OSErr err = res < 0 ? ResError() : OSErr(noErr);
    if (res >= 0) CloseResFile(res);
    return err == mapReadErr;
}

// After the exchange the temporary file carries the old, damaged sidecar: it is put aside under a
// name that says what it is (numbered when that name is taken), not deleted with the old drawing.
void KeepDamagedSidecar(const FSRef* carrier, const FSRef* drawing) {
    FSRef from, to;
    if (FSMakeRef(SidecarPath(carrier->path).c_str(), &from) != noErr) return;
    std::string kept = DamagedSidecarPath(drawing->path);
    for (int n = 1; n < 100; ++n) {
        std::string name = n == 1 ? kept : FSPathWithSuffix(kept, "-" + std::to_string(n));
        if (FSMakeRef(name.c_str(), &to) != noErr) return;
        if (FSRenameNoReplace(&from, &to) != dupFNErr) return;
    }
}

// The file's own log replaces the document's; what this open reported (dropped data) follows it.
void TakeFileLog(DocWindowRecord* doc, std::vector<UInt8> fileLog) {
    DrawingRecord* d = doc->drawing;
    std::vector<UInt8> reported;
    if (d->logText != nullptr && *d->logText != nullptr)
        reported.assign(*d->logText, *d->logText + GetHandleSize(d->logText));
    const size_t room = size_t(kDocumentLogLimit) - 1;
    if (reported.size() > room) reported.resize(room);
    // Room for the carriage return that may have to end the file's last line.
    size_t fileRoom = room - reported.size();
    if (!reported.empty() && fileRoom > 0) --fileRoom;
    if (fileLog.size() > fileRoom) fileLog.resize(fileRoom);
    if (!reported.empty() && !fileLog.empty() && fileLog.back() != '\r') fileLog.push_back('\r');
    fileLog.insert(fileLog.end(), reported.begin(), reported.end());
    DisposeHandle(d->logText);
    d->logText = nullptr;
    PtrToHand(fileLog.data(), &d->logText, Size(fileLog.size()));
}

} // namespace

void AdoptFileName(DocWindowRecord* doc, const FSRef* file) {
    DrawingRecord* d = doc->drawing;
    std::string leaf = Leaf(file->path);
    NameFromPath(file->path, d->documentName);
    std::string cut = CutUtf8(leaf, sizeof d->unicodeName - 1);
    std::memcpy(d->unicodeName, cut.data(), cut.size());
    d->unicodeName[cut.size()] = 0;
    d->unicodeNameFlag = PStrToUTF8(d->documentName) != leaf;
    if (doc->window != nullptr) RefreshWindowTitle(doc);
}

void SetSaveStepHook(SaveStepHook hook) {
    gSaveStepHook = hook;
}

OSErr MakeBackupFile(const FSRef* file, const std::string& name) {
    FSHeldFolder held;
    OSErr err = FSHoldFileFolder(file, &held);
    if (err != noErr) return err;
    const std::string wanted = BackupFileName(name);
    auto numbered = [&wanted](int n) {
        const size_t dot = wanted.size() - 4; // before ".BAK" or ".bak"
        return n == 1 ? wanted : wanted.substr(0, dot) + " " + std::to_string(n) + wanted.substr(dot);
    };
    // What another user put at the backup's name (or its sidecar's) in a shared folder may be beyond
    // this user's reach, and root leaves it alone too: the backup then goes to the next free name,
    // never over theirs.
    err = othersFileErr;
    for (int n = 1; n <= 20 && err != noErr; ++n) {
        const std::string leaf = numbered(n);
        FSRef backup;
        if (FSCheckWriteOver(&held, leaf, true) != noErr ||
            FSCheckWriteOver(&held, "._" + leaf, true) != noErr ||
            FSCheckBackupName(&held, leaf, file) != noErr ||
            FSCheckBackupName(&held, "._" + leaf, file) != noErr ||
            FSHeldChildRef(&held, leaf, &backup) != noErr)
            continue;
        err = n == 1 ? FSRenameReplacing(file, &backup) : FSRenameNoReplace(file, &backup);
        if (err != noErr && err != dupFNErr) break;
    }
    return err;
}

std::vector<ResourceEntry> DocumentResources(const DocWindowRecord* doc, Handle preview) {
    const DrawingRecord* d = doc->drawing;
    std::vector<ResourceEntry> entries;
    auto add = [&entries](ResType type, SInt16 id, const void* bytes, size_t length, ConstStr255Param name) {
        ResourceEntry e;
        e.type = type;
        e.id = id;
        e.hasName = name != nullptr && name[0] > 0;
        if (e.hasName) e.name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
        const UInt8* p = static_cast<const UInt8*>(bytes);
        e.data.assign(p, p + length);
        entries.push_back(std::move(e));
    };
    static const UInt8 kHeaderFooterName[] = "\x0E"
                                             "Kopf-/Fu\xA7zeile";
    add(kHeaderFooterType, kFirstResId, &d->headerFooter, sizeof d->headerFooter, kHeaderFooterName);
    SInt16 id = kFirstResId;
    for (const NamedTableRecord* t = d->criteriaTables; t != nullptr; t = t->next, ++id) {
        SInt16 rows = t->rowCount < 0                    ? 0
                      : t->rowCount > kNamedTableMaxRows ? kNamedTableMaxRows
                                                         : t->rowCount;
        std::vector<UInt8> bytes(kTableHeadBytes + size_t(rows) * kTableRowBytes, 0);
        std::memcpy(bytes.data(), t->name, 256);
        PutLE32(&bytes[256], t->kind);
        PutLE32(&bytes[260], rows);
        for (SInt16 r = 0; r < rows; ++r) {
            UInt8* row = &bytes[kTableHeadBytes + size_t(r) * kTableRowBytes];
            PutLE32(row, t->rows[r].criterion);
            std::memcpy(row + 4, t->rows[r].condition, 256);
        }
        add(kCriteriaTableType, id, bytes.data(), bytes.size(), t->name);
    }
    if (preview != nullptr)
        add(kPictureType, kPreviewResId, *preview, size_t(GetHandleSize(preview)), nullptr);
    id = kDocumentPrintResId + 1;
    for (const FrameRecord* f = d->frames; f != nullptr; f = f->next, ++id) {
        std::vector<UInt8> print = FlattenPrintSettings(PrintSettingsOf(f->printSettings));
        std::vector<UInt8> page = FlattenPageFormat(PageFormatOf(f->pageFormat));
        add(kPrintSettingsResType, id, print.data(), print.size(), nullptr);
        add(kPageFormatResType, id, page.data(), page.size(), nullptr);
    }
    std::vector<UInt8> print = FlattenPrintSettings(PrintSettingsOf(d->printSettings));
    std::vector<UInt8> page = FlattenPageFormat(PageFormatOf(d->pageFormat));
    add(kPrintSettingsResType, kDocumentPrintResId, print.data(), print.size(), nullptr);
    add(kPageFormatResType, kDocumentPrintResId, page.data(), page.size(), nullptr);
    return entries;
}

void ReadDocumentResources(DocWindowRecord* doc, SInt16 resFile) {
    if (resFile < 0) return;
    DrawingRecord* d = doc->drawing;
    std::vector<UInt8> bytes;
    if (GetResourceBlock(resFile, kHeaderFooterType, kFirstResId, &bytes)) {
        // Only whole texts: a short resource leaves the texts it lacks as they were.
        size_t texts = bytes.size() / 256;
        for (size_t i = 0; i < texts && i < 6; ++i)
            std::memcpy(d->headerFooter.texts[i], &bytes[i * 256], 256);
    }
    NamedTableRecord** tail = &d->criteriaTables;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    for (SInt16 id = kFirstResId; GetResourceBlock(resFile, kCriteriaTableType, id, &bytes); ++id) {
        if (bytes.size() < kTableHeadBytes) break;
        NamedTableRecord* t = NewNamedTableRecord();
        if (t == nullptr) break;
        std::memcpy(t->name, bytes.data(), 256);
        t->kind = SInt16(GetLE32(&bytes[256]));
        SInt32 rows = GetLE32(&bytes[260]);
        SInt32 room = SInt32((bytes.size() - kTableHeadBytes) / kTableRowBytes);
        if (rows < 0) rows = 0;
        if (rows > kNamedTableMaxRows) rows = kNamedTableMaxRows;
        if (rows > room) rows = room;
        t->rowCount = SInt16(rows);
        for (SInt32 r = 0; r < rows; ++r) {
            const UInt8* row = &bytes[kTableHeadBytes + size_t(r) * kTableRowBytes];
            t->rows[r].criterion = GetLE32(row);
            std::memcpy(t->rows[r].condition, row + 4, 256);
        }
        *tail = t;
        tail = &t->next;
    }
}

UInt16 ReadVersResource(SInt16 resFile) {
    std::vector<UInt8> bytes;
    if (resFile < 0 || !GetResourceBlock(resFile, kVersionType, kVersResId, &bytes) || bytes.size() < 2)
        return kDefaultVersResource;
    return UInt16(bytes[0] << 8 | bytes[1]);
}

namespace {

// What the document records of the save before it is written: window state, save date, editing time,
// and (unless asked otherwise) that it is saved. The writer numbers the symbol definitions.
void NoteSaveInDocument(DocWindowRecord* doc, Boolean markClean, Boolean stationery) {
    DrawingRecord* d = doc->drawing;
    StoreDocumentWindowState(doc);
    GetDateTime(&doc->settings->saveDate);
    if (doc->settings->creationDate == 0) doc->settings->creationDate = doc->settings->saveDate;
    UInt32 now = TickCount();
    doc->settings->editingSeconds += (now - d->editStartTicks) / 60;
    d->editStartTicks = now;
    if (!stationery) {
        d->hasFile = true;
        if (markClean) MarkDocumentClean(doc);
    }
}

// The disk side of a save: what it writes to, given here, and what the writing thread finds, which
// this thread reads only once that thread is idle.
struct DiskSide {
    // The target's folder, held from the plan on: every file of the save is made, renamed and
    // exchanged in it, through target and folder, which name it by its descriptor.
    FSHeldFolder held;
    FSRef target{}, folder{};
    bool safe = false, sidecar = false, keepBackup = false;
    Boolean stationery = false;
    std::string savedAs;

    SInt32 folderLock = -1;
    FSRef written{};
    bool created = false, exchanged = false;
    FSIORefNum fork = 0;
    SInt64 bytes = 0;
    OSErr createErr = noErr; // creating the file, told with the system's reason
    OSErr err = noErr;       // the first error after that
    bool stopped = false;    // a test stopped the save as if the program were killed
    Boolean holdsOld = false;
    // Set here when the save is given up; the writing thread then removes what it wrote.
    std::atomic<bool> givenUp{false};

    bool backupLost = false; // a backup was wanted and none could be kept

    // The drawing's own file, known by its stamp: it must stand at the target as `expected` until the
    // exchange, and what the new pair takes over (owner, group, mode, access list, attributes) is read
    // from it alone, in the plan.
    bool ownFile = false;
    FSFileStamp expected{};
    FSAccess ownAccess;
    // Set when the own file was found not as expected (nothing was written there then).
    FSFileMatch found = FSFileMatch::same;
    // The new data fork as it was left on disk: the drawing's file once the save holds.
    FSFileStamp made{};
    bool madeKnown = false;

    void Note(OSErr e) {
        if (e != noErr && err == noErr) err = e;
    }
};

// Beside an existing drawing, the save's temporary pair in the held folder: "temp save file (N)" and
// its sidecar, each made exclusively and never through a link, the sidecar at once after the file, so
// that whoever watches the folder learns the number too late to take the other name. The number is
// random, not the clock's, so that nobody can take the names first; a pair whose name is taken by
// anything (another user's file or link, a link that leads nowhere) is passed over for another number.
// Both are private until complete, then shared as the drawing and its sidecar are (owner and group,
// access list and attributes taken over at once). The file stays open for the data fork.
OSErr CreateTemporaryPair(DiskSide& d) {
    AppleDoubleContents contents;
    FSAccess access, sidecarAccess;
    OSErr err = d.sidecar ? NewDrawingSidecar(d.stationery, d.savedAs, &contents) : OSErr(noErr);
    if (err == noErr && d.ownFile)
        access = d.ownAccess;
    else if (err == noErr)
        err = FSGetAccess(&d.target, &access);
    if (err == noErr && d.sidecar)
        err = FSGetSidecarAccess(&d.target, &sidecarAccess, d.ownFile ? &d.ownAccess : nullptr);
    if (err != noErr) return err;
    bool othersInTheWay = false;
    for (int tries = 0; tries < 100; ++tries) {
        const std::string name = TempSaveFileName(FSUnguessableNumber());
        FSRef sidecar;
        FSIORefNum sidecarFork = 0;
        err = FSHeldChildRef(&d.held, name, &d.written);
        if (err == noErr) err = FSHeldChildRef(&d.held, "._" + name, &sidecar);
        if (err == noErr) err = FSCreateFork(&d.written, &d.fork, &access);
        if (err == noErr && StopAt(SaveStep::temporaryFileMade)) {
            // As a killed program's, the file is closed and nothing more is written.
            FSCloseFork(d.fork);
            d.fork = 0;
            d.stopped = true;
            return noErr;
        }
        if (err == noErr && d.sidecar) {
            err = FSCreateFork(&sidecar, &sidecarFork, &sidecarAccess);
            if (err == noErr) err = WriteSidecarFork(sidecarFork, contents);
            if (err != noErr) {
                FSCloseFork(d.fork);
                d.fork = 0;
                FSDeleteObject(&d.written);
            }
        }
        if (err == noErr) break;
        if (err == dupFNErr && (FSCheckWriteOver(&d.held, name, false) == othersFileErr ||
                                FSCheckWriteOver(&d.held, "._" + name, false) == othersFileErr))
            err = othersFileErr;
        othersInTheWay = othersInTheWay || err == othersFileErr;
        if (err != dupFNErr && err != linkLoopErr && err != othersFileErr) break;
    }
    if (othersInTheWay && (err == dupFNErr || err == linkLoopErr)) err = othersFileErr;
    return err;
}

// The tasks of the writing thread, in the order a save posts them.
void CreateOnDisk(DiskSide& d) {
    RecoverInterruptedSaves(&d.folder);
    // The folder's lock is held while the temporary file lies there.
    FSLockFolder(&d.folder, false, &d.folderLock);
    // Beside an existing drawing a new temporary file (the drawing itself is never deleted or written
    // over), else the drawing's own new file.
    d.written = d.target;
    d.createErr = d.safe ? CreateTemporaryPair(d)
                         : CreateDrawingFile(&d.written, d.stationery, d.savedAs, d.sidecar, &d.fork);
    if (d.createErr != noErr || d.stopped) return;
    d.created = true;
}

void WritePiece(DiskSide& d, const std::vector<UInt8>& bytes) {
    if (d.fork == 0 || d.err != noErr || d.givenUp) return;
    d.Note(FSWriteFork(d.fork, fsAtMark, 0, ByteCount(bytes.size()), bytes.data(), nullptr));
    // The disk starts on each piece at once, so the flush at the end waits for little.
    if (d.err == noErr) FSStartFlushFork(d.fork, d.bytes, SInt64(bytes.size()));
    d.bytes += SInt64(bytes.size());
}

// Errors that show only when the data reaches the disk count as write errors.
void EndDataOnDisk(DiskSide& d) {
    if (d.fork == 0) return;
    // Shared as the drawing is only once whole.
    if (!d.givenUp) d.Note(d.err == noErr ? FSFinishFork(d.fork) : FSFlushFork(d.fork));
    // Nothing writes the data fork after this: what it is now is what the drawing's file will be.
    d.madeKnown = d.err == noErr && FSGetForkStamp(d.fork, &d.made) == noErr;
    d.Note(FSCloseFork(d.fork));
    d.fork = 0;
    if (!d.givenUp && StopAt(SaveStep::dataWritten)) d.stopped = true;
}

// The resources with the save record, then (beside an existing drawing) the exchange, which the old
// pair survives whole until the new one is complete and on disk.
void FinishOnDisk(DiskSide& d, WriteBehind& work, std::vector<ResourceEntry>& resources, OSErr madeErr,
                  bool damagedSidecar) {
    if (d.stopped || d.createErr != noErr) return;
    d.Note(madeErr);
    if (d.err == noErr && d.sidecar && !d.givenUp) {
        // The checksum of the bytes as they were written: what reading them back gives.
        SaveRecord record;
        record.savedAs = d.savedAs;
        record.complete = true;
        work.Sum(&record.dataSize, &record.dataChecksum);
        ResourceEntry save;
        save.type = kSaveRecordType;
        save.id = kSaveRecordId;
        save.data = EncodeSaveRecord(record);
        resources.push_back(std::move(save));
        d.Note(FSAddResources(&d.written, resources));
    }
    if (StopAt(SaveStep::resourcesWritten)) {
        d.stopped = true;
        return;
    }
    bool saved = d.err == noErr && !d.givenUp;
    // The drawing's own file once more, right before the exchange: a file put in its place since the
    // plan, or written into by another program, is left as it is.
    if (saved && d.ownFile) d.found = FSMatchHeldFile(&d.held, d.held.leaf, d.expected);
    if (d.found != FSFileMatch::same) {
        d.Note(fileReplacedErr);
        saved = false;
    }
    if (saved && d.safe) {
        OSErr err = FSExchangeObjects(&d.written, &d.target, &d.holdsOld);
        if (StopAt(SaveStep::exchanged)) {
            d.stopped = true;
            return;
        }
        // Put in its place in the moment between that look and the exchange: exchanged back, so that
        // what was put there stays as it was and the new drawing goes.
        const FSFileMatch out = err == noErr && d.ownFile
                                    ? FSMatchHeldFile(&d.held, FSRefLeafName(&d.written), d.expected)
                                    : FSFileMatch::same;
        if (out != FSFileMatch::same) {
            d.found = out;
            err = FSExchangeObjects(&d.written, &d.target);
            // Exchanged back, the temporary file holds the new drawing again, which goes below; where
            // that failed, both are left where they are.
            if (err == noErr) d.holdsOld = false;
            err = fileReplacedErr;
        }
        if (err != noErr) {
            d.Note(err);
            saved = false;
        } else {
            d.exchanged = true;
            if (damagedSidecar) KeepDamagedSidecar(&d.written, &d.target);
            FSSyncFolder(&d.folder);
            // The temporary file now holds the old contents.
            if (d.keepBackup && MakeBackupFile(&d.written, Leaf(d.target.path)) != noErr) d.backupLost = true;
            if (!d.keepBackup || d.backupLost) FSDeleteObjectFreeingLater(&d.written);
            if (StopAt(SaveStep::backupMade)) d.stopped = true;
        }
    }
    // The exchange could be neither completed nor undone: the old drawing is only in the temporary
    // file now, which the next open of the folder puts right.
    if (!saved && !d.holdsOld) FSDeleteObject(&d.written);
}

// A save given up before its exchange leaves nothing behind.
void GiveUpOnDisk(DiskSide& d) {
    if (d.fork != 0) FSCloseFork(d.fork);
    d.fork = 0;
    if (d.created && !d.exchanged && !d.holdsOld) FSDeleteObject(&d.written);
}

void UnlockOnDisk(DiskSide& d) {
    FSUnlockFolder(d.folderLock);
    d.folderLock = -1;
}

// Whether the document's file is the one it was opened from or last saved to, by its path then (or
// another path to the same file).
bool SavesOverStampedFile(const DrawingRecord* d) {
    if (d->stampedFile.path[0] == 0 || d->file.path[0] == 0) return false;
    return std::strcmp(d->file.path, d->stampedFile.path) == 0 ||
           FSSameFile(d->file.path, d->stampedFile.path);
}

enum class Plan { go, refused, notAsKept };

// Where a save goes, found before anything is written: refused (and the user told) when it cannot;
// notAsKept (nobody told yet) when the drawing's own file was replaced, moved or, unless
// overwriteChanged, written by another program since the drawing was opened or last saved.
Plan PlanSave(DocWindowRecord* doc, Boolean replace, Boolean stationery, DiskSide* d, bool overwriteChanged) {
    // The drawing's own file is reached as the open or the last save reached it, through a link too,
    // and then must be that very file (FSMatchHeldFile): nothing put in its place is written, followed
    // or taken from. At any other name (a Save As) a symbolic link stays a link: the file it names is
    // the one written, unless another user put the link in a shared folder. The folder is walked
    // once and held: nothing swapped on its path later can send the save elsewhere. In a shared folder
    // another user's file is not taken over, and their file or link at the sidecar's name is replaced
    // only where this user may. Whatever keeps the folder from being held (a link refused, a folder
    // missing or swapped for a link while it was walked, no way to reach it) refuses the save before
    // anything is written: a save by the path could land wherever the path leads by then.
    DrawingRecord* drawing = doc->drawing;
    d->ownFile = SavesOverStampedFile(drawing);
    if (StopAt(SaveStep::holdingFolder)) return Plan::refused;
    OSErr heldErr = FSHoldFileFolder(&drawing->file, &d->held);
    if (StopAt(SaveStep::folderHeld)) return Plan::refused;
    if (heldErr == noErr) heldErr = FSHeldChildRef(&d->held, d->held.leaf, &d->target);
    // Its folder gone or moved is the file moved.
    if (d->ownFile && (heldErr == fnfErr || heldErr == dirNFErr)) {
        d->found = FSFileMatch::replaced;
        return Plan::notAsKept;
    }
    if (heldErr == noErr && d->ownFile) {
        d->found = FSMatchHeldFile(&d->held, d->held.leaf, drawing->fileStamp, &d->expected);
        if (d->found == FSFileMatch::changed && overwriteChanged) d->found = FSFileMatch::same;
        if (d->found == FSFileMatch::same &&
            FSGetHeldFileAccess(&d->held, d->held.leaf, d->expected, &d->ownAccess) == fileReplacedErr)
            d->found = FSFileMatch::replaced;
        if (d->found != FSFileMatch::same) return Plan::notAsKept;
    }
    if (heldErr == noErr) heldErr = FSCheckWriteOver(&d->held, d->held.leaf, false);
    if (heldErr == noErr && SidecarNameFits(d->held.leaf.c_str()))
        heldErr = FSCheckWriteOver(&d->held, "._" + d->held.leaf, true);
    if (heldErr != noErr) {
        ShowOSErrorAlert(heldErr);
        RequestRedraw(doc);
        return Plan::refused;
    }
    const FSEntryKind there = FSHeldEntryKind(&d->held, d->held.leaf);
    bool exists = there != FSEntryKind::none;
    // A folder, pipe or device of that name is no drawing to put aside or write over.
    if (there == FSEntryKind::other || there == FSEntryKind::link) {
        ShowOSErrorAlert(notAFileErr);
        RequestRedraw(doc);
        return Plan::refused;
    }
    if (exists && !replace) {
        FSIORefNum probe = 0;
        OSErr err = FSOpenFork(&d->target, fsWrPerm | fsNoFollow, &probe);
        if (err == noErr) {
            FSCloseFork(probe);
        } else if (AccessDenied(err)) {
            ShowErrorAlert(kMsgSaveAccessDenied, drawing->documentName);
            return Plan::refused;
        } else if (!d->ownFile) {
            exists = false;
        }
    }
    // A file that exists is exchanged with the new contents only once they are complete and on disk.
    d->safe = exists;
    d->folder = d->held.folder;
    // A name of 254 or 255 bytes leaves no room for "._" before it: such a drawing has no sidecar.
    d->sidecar = SidecarNameFits(d->target.path);
    d->savedAs = Leaf(d->target.path);
    d->stationery = stationery;
    d->keepBackup = doc->settings->keepBackup;
    return Plan::go;
}

// The file a save wrote is the drawing's own from now on, as the save left it; a stationery file
// never is.
void TakeWrittenFileAsOwn(DrawingRecord* d, const DiskSide& disk) {
    if (disk.stationery || !disk.madeKnown) return;
    d->stampedFile = d->file;
    d->fileStamp = disk.made;
}

constexpr SInt64 kAllOfIt = SInt64(1) << 62;
constexpr size_t kQueueLimit = size_t(64) << 20;

// One save of a document, from the file made to the outcome: the data fork and the preview are made
// here, a part at a time or all at once, the disk work on the writing thread.
class SaveRun {
  public:
    // A run that may wait holds at most kQueueLimit bytes not yet written and summed.
    SaveRun(DocWindowRecord* doc, std::shared_ptr<DiskSide> disk, Boolean selectionOnly, bool mayWait)
        : doc_(doc), disk_(std::move(disk)), selectionOnly_(selectionOnly) {
        DiskSide* d = disk_.get();
        work_ = std::make_unique<WriteBehind>([d](const std::vector<UInt8>& bytes) { WritePiece(*d, bytes); },
                                              mayWait ? kQueueLimit : 0);
        work_->Post([d] { CreateOnDisk(*d); });
    }
    ~SaveRun() {
        if (stream_ != 0) CloseMemoryStream(stream_);
        EndPreviewPicture(preview_);
        DisposeHandle(picture_);
    }
    SaveRun(const SaveRun&) = delete;
    SaveRun& operator=(const SaveRun&) = delete;

    DiskSide& Disk() { return *disk_; }
    void WaitIdle() { work_->WaitIdle(); }
    Boolean Idle() const { return work_->Idle(); }
    bool Made() const { return phase_ == Phase::disk; }

    // The next part: up to the given work, in a phase of its own; true once all but the disk work is
    // done (the disk work then posted).
    bool Step(SInt64 counted, SInt64 written, SInt64 bytes, long drawn, AutoSavePart* part) {
        *part = AutoSavePart{};
        if (phase_ == Phase::start) {
            stream_ = OpenMemoryStream();
            if (stream_ == 0) StreamNoteError(memFullErr);
            encoder_ = std::make_unique<NativeForkEncoder>(doc_, selectionOnly_, stream_, work_.get());
            phase_ = Phase::data;
        }
        if (phase_ == Phase::data) {
            const bool counting = !encoder_->Counted();
            bool done = StreamError != noErr ||
                        encoder_->Step(counting ? counted : written, counting ? kAllOfIt : bytes);
            (counting ? part->counted : part->written) = encoder_->RecordsLastStep();
            part->bytes = encoder_->BytesLastStep();
            if (!done) return false;
            DiskSide* d = disk_.get();
            work_->Post([d] { EndDataOnDisk(*d); });
            madeErr_ = StreamError;
            // The resources and with them the preview are stored only with the data fork.
            phase_ = Phase::preview;
            Float64 box[4];
            if (madeErr_ == noErr && disk_->sidecar && encoder_->Extents(box) && box[2] != box[0] &&
                box[3] != box[1])
                preview_ = BeginPreviewPicture(doc_, box[0], box[1], box[2], box[3]);
            encoder_.reset();
            CloseMemoryStream(stream_);
            stream_ = 0;
            return false;
        }
        if (phase_ == Phase::preview && preview_ != nullptr) {
            long left = drawn;
            const bool done = DrawPreviewPart(preview_, &left);
            part->drawn = drawn - left;
            // The picture is packed in a part of its own.
            if (done) phase_ = Phase::picture;
            return false;
        }
        picture_ = EndPreviewPicture(preview_);
        preview_ = nullptr;
        PostFinish();
        phase_ = Phase::disk;
        return true;
    }

    // Ends a save whose file could not be made.
    void EndUnwritten() {
        DiskSide* d = disk_.get();
        work_->Post([d] { UnlockOnDisk(*d); });
        work_->WaitIdle();
    }

    // The preview made by this save (null when none), now the caller's.
    Handle TakePicture() {
        Handle p = picture_;
        picture_ = nullptr;
        return p;
    }

    // Stops the save and lets its disk work remove what it wrote, without waiting for it; what
    // still runs is kept until it has ended.
    void GiveUp();

  private:
    enum class Phase { start, data, preview, picture, disk };

    void PostFinish() {
        DiskSide* d = disk_.get();
        WriteBehind* work = work_.get();
        auto resources = std::make_shared<std::vector<ResourceEntry>>();
        bool damagedSidecar = false;
        if (madeErr_ == noErr && d->sidecar) {
            *resources =
                DocumentResources(doc_, picture_ != nullptr ? picture_ : doc_->drawing->previewPicture);
            damagedSidecar = d->safe && SidecarDamaged(&d->target);
        }
        OSErr madeErr = madeErr_;
        work_->Post([d, work, resources, madeErr, damagedSidecar] {
            FinishOnDisk(*d, *work, *resources, madeErr, damagedSidecar);
        });
        work_->Post([d] { UnlockOnDisk(*d); });
    }

    DocWindowRecord* doc_;
    std::shared_ptr<DiskSide> disk_;
    std::unique_ptr<WriteBehind> work_;
    Boolean selectionOnly_;
    Phase phase_ = Phase::start;
    SInt16 stream_ = 0;
    std::unique_ptr<NativeForkEncoder> encoder_;
    PreviewInProgress* preview_ = nullptr;
    Handle picture_ = nullptr;
    OSErr madeErr_ = noErr;
};

// Saves given up whose disk work still runs; they go once it has ended.
std::vector<std::unique_ptr<WriteBehind>> gGivenUp;

void ReapGivenUp() {
    gGivenUp.erase(std::remove_if(gGivenUp.begin(), gGivenUp.end(),
                                  [](const std::unique_ptr<WriteBehind>& w) { return w->Idle(); }),
                   gGivenUp.end());
}

void SaveRun::GiveUp() {
    if (phase_ == Phase::disk) {
        // The exchange may be under way: what it leaves must be settled before anything else saves.
        disk_->givenUp = true;
        work_->WaitIdle();
        if (disk_->exchanged) TakeWrittenFileAsOwn(doc_->drawing, *disk_);
        return;
    }
    DiskSide* d = disk_.get();
    d->givenUp = true;
    work_->Post([d] { GiveUpOnDisk(*d); });
    work_->Post([d] { UnlockOnDisk(*d); });
    // The tasks hold the disk side; the writing threads outlive this run until they are idle.
    auto keep = disk_;
    work_->Post([keep] {});
    ReapGivenUp();
    gGivenUp.push_back(std::move(work_));
}

// What follows a save's disk work here, as SaveDocument has always done it: false (the user told) when
// it failed. A failed save left the file as it was, so the drawing is as changed as it was before:
// marked only when it was. The new preview becomes the document's. A save in the background does not
// redraw the window it leaves as it was: a large drawing's redraw would hold input up as its save no
// longer does.
bool ConcludeSave(DocWindowRecord* doc, SaveRun& run, bool inBackground, bool wasChanged,
                  FSFileMatch* notAsKept) {
    DrawingRecord* d = doc->drawing;
    DiskSide& disk = run.Disk();
    // Found at the last moment: the caller tells, as when the plan finds it.
    *notAsKept = disk.found;
    if (disk.found != FSFileMatch::same) {
        if (wasChanged) MarkDocumentDirty(doc);
        RequestRedraw(doc);
        return false;
    }
    if (disk.createErr != noErr) {
        ShowOSErrorAlert(disk.createErr);
        RequestRedraw(doc);
        return false;
    }
    StreamNoteError(disk.err);
    if (StreamError != noErr) {
        ShowErrorAlert(StreamError == dskFulErr ? kMsgSaveDiskFull : kMsgSaveFailed, d->documentName);
        if (wasChanged) MarkDocumentDirty(doc);
        RequestRedraw(doc);
        return false;
    }
    if (!disk.sidecar) ShowErrorAlert(kMsgResourcesNotSaved, d->documentName);
    if (disk.backupLost) ShowErrorAlert(kMsgNoBackupKept, d->documentName);
    if (Handle picture = run.TakePicture()) {
        DisposeHandle(d->previewPicture);
        d->previewPicture = picture;
    }
    TakeWrittenFileAsOwn(d, disk);
    if (d->hasLongName) RenameToCadx(doc);
    AddRecentFile(&d->file);
    RebuildWindowMenu();
    gDocumentHooks.rebuildViewsMenu(doc);
    gDocumentHooks.rebuildFrameMenus(doc);
    if (!inBackground) RequestRedraw(doc);
    return true;
}

// The running auto-save, and what tells that its drawing changed under it.
struct AutoSave {
    DocWindowRecord* doc = nullptr;
    std::unique_ptr<SaveRun> run;
    UInt32 edits = 0, disposals = 0;
    SInt32 steps = 0, redos = 0;
    OSErr madeErr = noErr;
    AutoSavePart lastPart;
};
AutoSave gAutoSave;

UInt32 AllDisposals() {
    UInt32 n = 0;
    for (UInt32 count : gElementDisposals)
        n += count;
    return n;
}

bool ChangedSinceAutoSaveBegan() {
    const DrawingRecord* d = gAutoSave.doc->drawing;
    return d->editCount != gAutoSave.edits || d->undo.undoStepCount != gAutoSave.steps ||
           d->undo.redoCount != gAutoSave.redos || AllDisposals() != gAutoSave.disposals;
}

// An auto-save never writes over a file that is not as the drawing left it, nor asks in the middle of
// work: the status line says why, and the next save asks.
void TellNotAutoSaved(DocWindowRecord* doc) {
    gDocumentHooks.showStatusMessage(doc, kNotAutoSavedOverChangedFile, true);
}

void EndAutoSave() {
    gAutoSave.run.reset();
    gAutoSave.doc = nullptr;
}

} // namespace

namespace {

// One save as SaveDocument describes it; overwriteChanged: the user chose to replace the drawing's own
// file though another program wrote it. notAsKept tells when nothing was written because the drawing's
// own file was not as the drawing left it (nobody told yet).
bool SaveOnce(DocWindowRecord* doc, Boolean replace, Boolean selectionOnly, Boolean autoSave,
              Boolean keepChangedMark, Boolean stationery, bool overwriteChanged, FSFileMatch* notAsKept) {
    *notAsKept = FSFileMatch::same;
    // This save takes the place of an auto-save of the drawing that runs.
    GiveUpAutoSave(doc);
    StreamClearError();
    ShowWatchCursor();
    auto disk = std::make_shared<DiskSide>();
    switch (PlanSave(doc, replace, stationery, disk.get(), overwriteChanged)) {
    case Plan::refused:
        return false;
    case Plan::notAsKept:
        *notAsKept = disk->found;
        return false;
    case Plan::go:
        break;
    }
    SaveRun run(doc, disk, selectionOnly, true);
    // The records are counted while the writing thread makes the file.
    AutoSavePart part;
    run.Step(kAllOfIt, 0, 0, 0, &part);
    run.WaitIdle();
    const bool wasChanged = doc->drawing->changed != 0;
    if (disk->createErr == noErr) {
        NoteSaveInDocument(doc, !selectionOnly && !keepChangedMark, stationery);
        Str255 title;
        ProgressTitle(autoSave ? kAutoSaveText : kSaveText, doc->drawing->documentName, " \xC9", title);
        OpenProgress(title, false);
        while (!run.Step(kAllOfIt, kAllOfIt, kAllOfIt, std::numeric_limits<long>::max(), &part)) {
        }
        CloseProgress();
        run.WaitIdle();
        // As if the program were killed: nothing more is done.
        if (disk->stopped) return false;
    } else {
        run.EndUnwritten();
    }
    return ConcludeSave(doc, run, false, wasChanged, notAsKept);
}

// Save As from the question below: the name the panel gives is chosen anew, the drawing's old one too
// (the drawing no longer claims the file there); without a save the drawing keeps its claim.
bool SaveUnderAnotherName(DocWindowRecord* doc, Boolean selectionOnly, Boolean keepChangedMark) {
    DrawingRecord* d = doc->drawing;
    const FSRef keptFile = d->stampedFile;
    const FSFileStamp keptStamp = d->fileStamp;
    d->stampedFile = FSRef{};
    Boolean saved = false;
    SaveDocumentAs(doc, 0, selectionOnly, 0, keepChangedMark, &saved, 0);
    if (!saved) {
        d->stampedFile = keptFile;
        d->fileStamp = keptStamp;
    }
    return saved;
}

} // namespace

Boolean SaveDocument(DocWindowRecord* doc, Boolean replace, Boolean selectionOnly, Boolean autoSave,
                     Boolean keepChangedMark, Boolean stationery) {
    FSFileMatch found = FSFileMatch::same;
    if (SaveOnce(doc, replace, selectionOnly, autoSave, keepChangedMark, stationery, false, &found))
        return true;
    if (found == FSFileMatch::same) return false;
    // The drawing's own file was replaced or moved, or another program wrote it, since the drawing was
    // opened or last saved: nothing was written there. A script hears so; a person chooses another
    // name, or (for a file only written by another program) to replace it all the same.
    const bool changed = found == FSFileMatch::changed;
    const std::string name = Leaf(doc->drawing->file.path);
    if (AppleEventInProgress) {
        ShowErrorAlertUTF8(changed ? kMsgFileChanged : kMsgFileReplaced, {name}, kFileNotAsKeptErr);
        return false;
    }
    ParamTextUTF8(name.c_str(), "", "", "");
    const SInt16 answer = ShowAlert(changed ? kFileChangedAlert : kFileReplacedAlert);
    if (changed && answer == kReplaceAnywayItem) {
        // Asked once: whatever is found next is told as a failure, not asked about again.
        if (SaveOnce(doc, replace, selectionOnly, autoSave, keepChangedMark, stationery, true, &found))
            return true;
        if (found != FSFileMatch::same)
            ShowErrorAlertUTF8(found == FSFileMatch::changed ? kMsgFileChanged : kMsgFileReplaced, {name},
                               kFileNotAsKeptErr);
        return false;
    }
    return answer == kSaveElsewhereItem && SaveUnderAnotherName(doc, selectionOnly, keepChangedMark);
}

AutoSaveState BeginAutoSave(DocWindowRecord* doc) {
    if (gAutoSave.run != nullptr || !doc->drawing->hasFile) return AutoSaveState::givenUp;
    ReapGivenUp();
    auto disk = std::make_shared<DiskSide>();
    switch (PlanSave(doc, false, false, disk.get(), false)) {
    case Plan::refused:
        return AutoSaveState::failed;
    case Plan::notAsKept:
        TellNotAutoSaved(doc);
        return AutoSaveState::failed;
    case Plan::go:
        break;
    }
    NoteSaveInDocument(doc, false, false);
    gAutoSave.doc = doc;
    gAutoSave.run = std::make_unique<SaveRun>(doc, disk, false, false);
    const DrawingRecord* d = doc->drawing;
    gAutoSave.edits = d->editCount;
    gAutoSave.steps = d->undo.undoStepCount;
    gAutoSave.redos = d->undo.redoCount;
    gAutoSave.disposals = AllDisposals();
    gAutoSave.madeErr = noErr;
    gAutoSave.lastPart = AutoSavePart{};
    return AutoSaveState::running;
}

AutoSaveState ContinueAutoSave() {
    SaveRun* run = gAutoSave.run.get();
    if (run == nullptr) return AutoSaveState::givenUp;
    DocWindowRecord* doc = gAutoSave.doc;
    gAutoSave.lastPart = AutoSavePart{};
    if (!run->Made()) {
        if (ChangedSinceAutoSaveBegan()) {
            GiveUpAutoSave(doc);
            return AutoSaveState::givenUp;
        }
        // Stream errors belong to the sequence that makes them: the save's own are kept apart.
        OSErr kept = StreamError;
        StreamError = gAutoSave.madeErr;
        const AutoSavePart& most = kAutoSavePartLimit;
        run->Step(most.counted, most.written, most.bytes, long(most.drawn), &gAutoSave.lastPart);
        gAutoSave.madeErr = StreamError;
        StreamError = kept;
        return AutoSaveState::running;
    }
    if (!run->Idle()) return AutoSaveState::running;
    const bool changed = ChangedSinceAutoSaveBegan();
    OSErr kept = StreamError;
    StreamError = gAutoSave.madeErr;
    FSFileMatch found = FSFileMatch::same;
    const bool saved = ConcludeSave(doc, *run, true, doc->drawing->changed != 0, &found);
    StreamError = kept;
    if (found != FSFileMatch::same) TellNotAutoSaved(doc);
    EndAutoSave();
    if (!saved) return AutoSaveState::failed;
    if (changed) return AutoSaveState::savedBefore;
    MarkDocumentClean(doc);
    return AutoSaveState::saved;
}

void GiveUpAutoSave(DocWindowRecord* doc) {
    if (gAutoSave.run == nullptr || (doc != nullptr && gAutoSave.doc != doc)) return;
    gAutoSave.run->GiveUp();
    EndAutoSave();
}

DocWindowRecord* AutoSavingDocument() {
    return gAutoSave.doc;
}

Boolean AutoSaveWaitsForDisk() {
    return gAutoSave.run != nullptr && gAutoSave.run->Made();
}

AutoSavePart LastAutoSavePart() {
    return gAutoSave.lastPart;
}

void FinishSavesGivenUp() {
    for (const std::unique_ptr<WriteBehind>& w : gGivenUp)
        w->WaitIdle();
    gGivenUp.clear();
}

namespace {

// What an open holds until it ends: released in one place, whichever way the open ends.
struct OpenHeld {
    SInt16 resFile = -1;
    SInt16 data = 0;
    void CloseData() {
        if (data != 0) CloseMemoryStream(data);
        data = 0;
    }
    void CloseResources() {
        if (resFile > 0) CloseResFile(resFile);
        resFile = -1;
    }
    ~OpenHeld() {
        CloseData();
        CloseResources();
    }
};

// The data fork as a stream that reads it in large pieces: one system call per field would
// dominate the time, and a copy of the whole file would double the memory a large drawing needs.
constexpr SInt32 kReadWindowBytes = 4 << 20;
OSErr OpenForkForReading(const FSRef* file, SInt16* data, SInt64* fileSize, FSFileStamp* stamp) {
    FSIORefNum fork = 0;
    OSErr err = FSOpenFork(file, fsRdPerm, &fork);
    if (err == noErr) err = FSGetForkStamp(fork, stamp);
    if (err != noErr) {
        if (fork != 0) FSCloseFork(fork);
        return err;
    }
    *fileSize = StreamFileSize(fork);
    *data = OpenForkReadStream(fork, kReadWindowBytes);
    if (*data == 0) {
        FSCloseFork(fork);
        return memFullErr;
    }
    return noErr;
}

// "Opening name (size)…" with the file's version as the fourth line.
void OpenReadProgress(ConstStr255Param name, SInt64 fileSize, UInt16 fileVersion) {
    Str255 size, title;
    FormatByteSize(SInt32(fileSize > 0x7FFFFFFF ? 0x7FFFFFFF : fileSize), size);
    ProgressTitle(kOpenText, name, " (", title);
    AppendPStr(title, 256, size);
    AppendCStr(title, 256, ")\xC9");
    OpenProgress(title, false);
    char version[16];
    if ((fileVersion & 0xF) != 0)
        std::snprintf(version, sizeof version, "%d.%d.%d", fileVersion >> 8, (fileVersion >> 4) & 0xF,
                      fileVersion & 0xF);
    else
        std::snprintf(version, sizeof version, "%d.%d", fileVersion >> 8, (fileVersion >> 4) & 0xF);
    Str255 versionText;
    CStrToPStr(versionText, 256, version);
    SetProgressText4(versionText);
}

// A new document made for the file takes it as its own, unless it is stationery or the user took
// another name because a drawing of this name was open: then it is an untitled copy, so two windows
// never share a name or save over one file. It keeps what the file read was, which its saves write to.
void TakeFileAsOwn(DocWindowRecord* doc, const FSRef* file, ConstStr255Param name, bool stationery,
                   const FSFileStamp& stamp) {
    const bool renamed = !stationery && !EqualPStr(doc->drawing->documentName, name);
    if (stationery || renamed) return;
    doc->drawing->file = *file;
    doc->drawing->stampedFile = *file;
    doc->drawing->fileStamp = stamp;
    doc->drawing->hasFile = true;
    doc->drawing->hasLongName = true;
    AdoptFileName(doc, file);
}

// What the file's resources add to a newly opened drawing: its preview picture and its log.
void TakeOpenedResources(DocWindowRecord* doc, SInt16 resFile) {
    std::vector<UInt8> bytes;
    if (GetResourceBlock(resFile, kPictureType, kPreviewResId, &bytes)) {
        DisposeHandle(doc->drawing->previewPicture);
        doc->drawing->previewPicture = nullptr;
        PtrToHand(bytes.data(), &doc->drawing->previewPicture, Size(bytes.size()));
    }
    if (GetResourceBlock(resFile, kTextType, kLogResId, &bytes)) TakeFileLog(doc, std::move(bytes));
}

// The extents of what was read; the view stays as stored (or as it was, when inserting), and is
// fitted to the drawing only when the file kept no view.
void SetUpViewAfterRead(DocWindowRecord* doc, Boolean insert) {
    DrawingRecord* d = doc->drawing;
    Float64 originX = d->view.originX, originY = d->view.originY, scale = d->view.unitsPerPixel;
    Float64 box[4];
    ComputeDrawingExtents(doc, 0, false, &box[0], &box[1], &box[2], &box[3], 0);
    if (insert || doc->settings->savedUnitsPerPixel != 0.0) {
        SetViewOrigin(d, originX, originY);
        SetViewScale(d, scale);
    }
    RequestRedraw(doc);
}

} // namespace

Boolean OpenDocument(DocWindowRecord** slot, const FSRef* file, Boolean insert, SInt16 layer, Float64 dx,
                     Float64 dy) {
    // A save of this drawing that was killed may have left it half exchanged.
    if (FSRef folder; FSMakeRef(Folder(file->path).c_str(), &folder) == noErr)
        RecoverInterruptedSaves(&folder);
    StreamClearError();
    Str255 name;
    NameFromPath(file->path, name);
    FInfo info;
    OpenHeld held;
    held.resFile = FSOpenResFileWithFinderInfo(file, fsRdPerm, &info);
    bool stationery = (info.fdFlags & kIsStationery) != 0;
    OSErr resErr = held.resFile < 0 ? ResError() : OSErr(noErr);
    UInt16 vers = ReadVersResource(held.resFile);

    SInt64 fileSize = 0;
    FSFileStamp stamp;
    if (OSErr err = OpenForkForReading(file, &held.data, &fileSize, &stamp); err != noErr) {
        ShowOSErrorAlert(err);
        return false;
    }

    DocWindowRecord* doc = insert ? *slot : nullptr;
    auto fail = [&](SInt16 message) {
        if (message != 0) ShowErrorAlert(message, name);
        CloseProgress();
        held.CloseData();
        held.CloseResources();
        if (!insert && doc != nullptr) {
            gShellHooks.closeDocumentWindow(doc, false, false, false);
            *slot = nullptr;
        }
        return Boolean(false);
    };
    if (!insert) {
        const Str255 untitled = {0};
        if (!NewDocument(slot, stationery ? untitled : name, 0)) return fail(0);
        doc = *slot;
        TakeFileAsOwn(doc, file, name, stationery, stamp);
    }

    NativeFileHeader header;
    SInt16 message = ReadNativeHeader(held.data, &header);
    if (message != 0) return fail(message);
    OpenReadProgress(name, fileSize, header.version);

    if (!insert) ResetUndoJournal(doc);
    NativeReadOptions options;
    options.insert = insert;
    options.layer = layer;
    options.dx = dx;
    options.dy = dy;
    options.versResource = vers;
    options.resFile = held.resFile;
    message = ReadNativeBody(doc, held.data, header, options);
    SpatialIndexStale(doc);
    if (message != 0) return fail(message);
    CloseProgress();
    held.CloseData();
    ReadDocumentResources(doc, held.resFile);
    if (resErr != noErr && resErr != resFNotFound) LogUnreadResources(doc, file, resErr);
    // Told now, not after a save has replaced what could still be rescued.
    const bool damagedSidecar = resErr == mapReadErr;
    if (damagedSidecar && !insert && doc->drawing->hasFile &&
        std::strcmp(doc->drawing->file.path, file->path) == 0) {
        Str255 kept;
        NameFromPath(DamagedSidecarPath(file->path).c_str(), kept);
        ShowErrorAlert(kMsgDamagedResources, kept);
    }
    if (doc->window != nullptr) ShowWindow(doc->window);

    MarkDocumentClean(doc);
    if (insert) {
        MarkDocumentChanged(doc);
    } else {
        MoveWindowOnScreen(doc);
        if (doc->window != nullptr) gShellHooks.relayoutDocumentWindow(doc);
        if (!stationery) AddRecentFile(file);
        TakeOpenedResources(doc, held.resFile);
    }
    held.CloseResources();
    // A drawing that another program marked as its own is claimed, where it already has a sidecar.
    if (!insert && !damagedSidecar && info.fdType != 0 && info.fdCreator != kNativeCreator) {
        info.fdCreator = kNativeCreator;
        FSSetFinderInfo(file, info);
    }
    SetUpViewAfterRead(doc, insert);
    gDocumentHooks.refreshPalettes(doc);
    ReplaceMissingFonts(doc);
    // Placeholders show today's date and this drawing's fields: laid out anew before the first
    // paint, while there is no history yet to lose.
    if (!insert) RefreshAllFieldTexts(doc);
    return true;
}
