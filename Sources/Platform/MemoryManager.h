// Relocatable blocks (handles) as the program's records use them: a handle points at a master
// pointer that points at the data, so records can hold variable-length data behind a fixed field.
#pragma once

#include "Platform/MacTypes.h"

#include <cstddef>

// A null result means the memory could not be had; MemError then tells memFullErr.
Handle NewHandle(Size byteCount);
Handle NewHandleClear(Size byteCount);
// Handles whose master pointer and data are one piece of the program's own storage, as element data
// read in bulk is: allocate gives the bytes (null when there are none), release takes back what
// allocate gave. Installed once and kept: its handles outlive any read.
struct HandleStorage {
    void* (*allocate)(size_t bytes);
    void (*release)(void* memory);
};
void SetHandleStorage(const HandleStorage& storage);
// A handle in one piece of that storage (on the heap when none is installed); it grows out of the piece.
Handle NewHandleIn(Size byteCount);
void DisposeHandle(Handle h);
Size GetHandleSize(Handle h);
// Grows or shrinks the block; the data may move, so dereferenced pointers must be taken again.
void SetHandleSize(Handle h, Size newSize);
// A new handle holding a copy of *h's bytes, stored back into *h.
OSErr HandToHand(Handle* h);
OSErr PtrToHand(const void* source, Handle* dest, Size size);
// Blocks never move while the program holds a dereferenced pointer, so these only keep the calls.
inline void HLock(Handle) {}
inline void HUnlock(Handle) {}
OSErr MemError();

// Bytes the program may still take before memory runs short: what the system can still give
// (MemAvailable), no more than the room left under the process's address-space limit and its control
// group's limit. Negative when none of them can be read.
SInt64 MemoryStillAvailable();
// Tests answer in place of the system; null gives the system's answer again.
void SetMemoryProbeForTesting(SInt64 (*probe)());
