// The open and save-as dispatch and the title-block dialog as the application shell calls them.
#pragma once

#include "Platform/MacTypes.h"

struct DocWindowRecord;
struct FSRef;

// Asks for a name and format and writes the document; *saved tells whether the native writer saved.
void SaveDocumentAs(DocWindowRecord* doc, SInt16 withFormats, SInt16 flag1, SInt16 flag2, SInt16 flag3,
                    Boolean* saved, SInt16 restoreIdentity);
// Opens the file (null asks the user); the new document goes to *doc.
Boolean OpenDocumentFile(DocWindowRecord** doc, const FSRef* file);
// Why a file did not open, as a script's reply says it where no error of the system does.
constexpr OSErr errOpenEmpty = -10120;         // the file is empty
constexpr OSErr errOpenNotRecognised = -10121; // no drawing, nor of a format read (or not the one chosen)
constexpr OSErr errOpenUnreadable = -10122;    // damaged, cut off, too large or of a newer version
// A drawing opened with less than its file holds: the read left out what it could not take (the
// person is told what), perhaps everything.
constexpr OSErr errOpenIncomplete = -10123;
// True once the Open and Save As panels exist; until then the commands that need them are dimmed.
Boolean FilePanelsAvailable();

void TitleBlockDialog(DocWindowRecord* doc);
