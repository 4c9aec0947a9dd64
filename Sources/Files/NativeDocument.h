// Saving a drawing to its native file with a safe save, opening one into a new document or into an
// open drawing, the document's resources (header and footer texts, selection tables, print
// settings, preview, log, version) and the backup a save keeps.
#pragma once

#include "Model/DocumentRecords.h"
#include "Platform/ResourceFiles.h"

#include <string>
#include <vector>

// What a scripted save answers when the drawing's own file was replaced, moved or written by another
// program since the drawing was opened or last saved: nothing was written.
constexpr OSErr kFileNotAsKeptErr = -10116;

// Writes the document to its file (the DrawingRecord's file). replace: the file was just chosen (Save
// As), so no locked-file test; selectionOnly: only the selected elements and instances; autoSave:
// the progress text; keepChangedMark: the document stays marked changed; stationery: the file is
// stationery and the document does not take it as its own. True when the document counts as saved.
// A save is whole or nothing: data fork and sidecar of one save, or the old file as it was; a
// drawing whose name leaves no room for a sidecar is saved without one and the user is told.
// The drawing's own file (the one it was opened from or last saved to, by that path, Save As onto it
// too) is written only while it is that very file, as the drawing left it: when a link, another
// file or nothing stands in its place, nothing is written or taken from there, and the user is asked
// whether to save under another name; when another program wrote it, whether to replace it all the
// same. A script is asked nothing: the save answers kFileNotAsKeptErr. Any other name is replaced as
// it stands, a link there too, which is not followed.
Boolean SaveDocument(DocWindowRecord* doc, Boolean replace, Boolean selectionOnly, Boolean autoSave,
                     Boolean keepChangedMark, Boolean stationery);

// Reads a native file into a new document (left in *slot), or with insert into the document in *slot,
// every element on `layer` when it is 0 or more, moved by dx, dy when inserting. True when read.
// Texts in fonts this machine does not have get the one font the user then chooses for them.
Boolean OpenDocument(DocWindowRecord** slot, const FSRef* file, Boolean insert, SInt16 layer, Float64 dx,
                     Float64 dy);

// The resources a save stores beside the data fork (all but its save record): header and footer
// texts, selection tables, the preview picture given (none when null), print settings and page
// formats.
std::vector<ResourceEntry> DocumentResources(const DocWindowRecord* doc, Handle preview);
// 'Kopf' 128 and the 'SPZF' tables from an open resource file.
void ReadDocumentResources(DocWindowRecord* doc, SInt16 resFile);
// The file's 'vers' 2 as its first two bytes, or 0x0350 when the file has none.
UInt16 ReadVersResource(SInt16 resFile);

// The document's names from its file: the short name, and the Unicode name that the title uses when
// the short one cannot show it; the window's title follows.
void AdoptFileName(DocWindowRecord* doc, const FSRef* file);

// Renames the file (the old contents after a save) to the backup name of `name` beside it,
// replacing an older backup; where another user's file or link in a shared folder holds that name
// (beyond this user's reach, or root's, who leaves others' entries alone there even though it could
// remove them), to the next free one numbered before the extension ("Plan.cadx 2.BAK").
// An error when none could be had: the caller says that no backup was kept.
OSErr MakeBackupFile(const FSRef* file, const std::string& name);

// The auto-save of a drawing that has a file, spread over the passes of the event loop so that input
// is never held up for long. Each part does bounded work on this thread (counting, writing or
// drawing the preview of at most so many records); the disk work runs on threads of its own. What is
// stored, the safe exchange and the messages are those of SaveDocument; no progress window opens and
// the window is not redrawn at the end. The drawing must not change under it: a part that finds it
// changed (an edit, an undo, an element freed) gives the save up and removes what it wrote, and so
// does a SaveDocument of the drawing or its closing. One runs at a time.
enum class AutoSaveState {
    running,
    saved,       // the file holds the drawing, which is marked unchanged
    savedBefore, // the file holds the drawing as it was before a change made while the disk work ran
    failed,      // the user was told, the old file is as it was, the drawing stays marked changed
    givenUp,     // the drawing changed: nothing was written
};
// Starts it: running; failed when the drawing cannot be saved there (the user was told, as by
// SaveDocument); givenUp when the document has no file or another auto-save runs.
AutoSaveState BeginAutoSave(DocWindowRecord* doc);
// One part of the running auto-save; the document's state when it has ended.
AutoSaveState ContinueAutoSave();
// Gives up the auto-save of the document (of any document for null); once its disk work has begun
// the exchange, waits for that to end.
void GiveUpAutoSave(DocWindowRecord* doc);
// The document of the running auto-save, null when none runs.
DocWindowRecord* AutoSavingDocument();
// Whether only disk work is left, which the event loop can wait for without spinning.
Boolean AutoSaveWaitsForDisk();
// What the last part did on this thread: records counted, records written, bytes written, elements
// of the preview drawn.
struct AutoSavePart {
    SInt64 counted = 0, written = 0, bytes = 0, drawn = 0;
};
AutoSavePart LastAutoSavePart();
// The most a part does (a few milliseconds each here). Writing stops within a few records of the
// bytes; a single larger record is written whole.
constexpr AutoSavePart kAutoSavePartLimit{150000, 40000, SInt64(2) << 20, 10000};
// Waits until the disk work of saves that were given up has ended (their files removed).
void FinishSavesGivenUp();

// Test hook: the save stops at a step as if the program were killed there, without clean-up. The first
// two come before and after the target's folder is held, when nothing is written yet; the third once
// the temporary file is made beside an existing drawing, before its sidecar.
enum class SaveStep {
    holdingFolder,
    folderHeld,
    temporaryFileMade,
    dataWritten,
    resourcesWritten,
    exchanged,
    backupMade
};
using SaveStepHook = Boolean (*)(SaveStep step);
void SetSaveStepHook(SaveStepHook hook);
