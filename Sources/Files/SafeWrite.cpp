// One way to write a file anew: beside it, checked to the last byte and on disk, then renamed over it,
// all inside the one folder found when the write began.
#include "Files/SafeWrite.h"

#include "Files/SaveRecovery.h"

namespace {

SafeWriteHook gSafeWriteHook = nullptr;

void At(SafeWriteStep step, const FSRef* file) {
    if (gSafeWriteHook != nullptr) gSafeWriteHook(step, file);
}

} // namespace

void SetSafeWriteHook(SafeWriteHook hook) {
    gSafeWriteHook = hook;
}

OSErr WriteFileSafely(const FSRef* file, const std::function<OSErr(FSIORefNum fork)>& body) {
    FSHeldFolder held;
    OSErr err = FSHoldFileFolder(file, &held);
    if (err != noErr) return err;
    FSRef target;
    err = FSHeldChildRef(&held, held.leaf, &target);
    if (err != noErr) return err;
    FSFileInfo info{};
    if (FSGetFileInfo(&target, &info) == noErr && !info.isOrdinary) return notAFileErr;
    err = FSCheckWriteOver(&held, held.leaf, false);
    if (err != noErr) return err;
    // What killed writers left here goes first, as at an open or a save.
    RecoverInterruptedSaves(&held.folder);
    At(SafeWriteStep::folderHeld, file);

    FSRef temp;
    FSIORefNum fork = 0;
    err = FSCreateTempIn(&held, held.leaf, &temp, &fork);
    if (err != noErr) return err;
    err = body(fork);
    // The temporary file is the writer's alone until it is whole: only then may whoever reads the file
    // read it.
    OSErr flushErr = err == noErr ? FSFinishFork(fork) : FSFlushFork(fork);
    OSErr closeErr = FSCloseFork(fork);
    if (err == noErr) err = flushErr != noErr ? flushErr : closeErr;
    At(SafeWriteStep::written, file);
    if (err == noErr) err = FSRenameInFolder(&held, &temp, held.leaf);
    if (err != noErr) {
        FSDeleteObject(&temp);
        return err;
    }
    FSSyncHeldFolder(&held);
    return noErr;
}
