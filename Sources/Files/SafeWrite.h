// Writing a file anew so that it is either the old file, byte for byte, or the whole new one: every
// export and text writer goes through here.
#pragma once

#include "Platform/FileManager.h"

#include <functional>

// Writes `file` through `body`, which gets a fork open for writing on a new temporary file beside
// the file (made exclusively under an unguessable name, never through a link) and returns the first
// error it met. Only when the body, the flush to disk and the close all succeed does the temporary
// replace the file; else it is removed and the old file stays as it was. A symbolic link stays: the
// file it names is written, unless another user put the link (or one above it) in a shared folder
// (linkRefusedErr, nothing touched). A file written over keeps its owner and group (as far as this
// user may give them), access mode, access control list and extended attributes; a new one gets what
// any new file gets there. Until complete, the temporary file is the writer's alone. The folder is found
// once, by descriptors, and everything happens inside it: a folder on the path swapped for a link meanwhile
// cannot send the write elsewhere. In a shared folder another user's file is not written over
// (othersFileErr). A folder, pipe or device of that name is refused (notAFileErr). Returns the error for the
// user.
OSErr WriteFileSafely(const FSRef* file, const std::function<OSErr(FSIORefNum fork)>& body);

// For the tests: called with the file being written once its folder is held, and once the temporary
// file is written, before it replaces the file (the moments a swap of the folder would do harm).
enum class SafeWriteStep { folderHeld, written };
using SafeWriteHook = void (*)(SafeWriteStep step, const FSRef* file);
void SetSafeWriteHook(SafeWriteHook hook);
