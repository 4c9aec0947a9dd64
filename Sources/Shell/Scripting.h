// The scripting object model: the core events on document windows and a few application and window
// properties, object specifiers resolved to tokens, coercions of file and format parameters, and the
// scripted close and save. Scripted commands show no alert: the error a message would have shown is
// the command's result.
#pragma once

#include "Shell/AppleEvents.h"

struct DocWindowRecord;
struct FSRef;

constexpr UInt32 kAECoreSuite = FOUR_CHAR("core");
constexpr UInt32 kAEMiscSuite = FOUR_CHAR("misc");
constexpr DescType cWindow = FOUR_CHAR("cwin");
constexpr DescType cApplication = FOUR_CHAR("capp");
constexpr DescType cProperty = FOUR_CHAR("prop");
constexpr DescType typeSaveFormat = FOUR_CHAR("sfor");
constexpr DescType typeInsertionPosition = FOUR_CHAR("hove");
constexpr UInt32 kNativeSaveFormat = FOUR_CHAR("veve");

constexpr OSErr errScriptNoWindow = -10000;      // a window property asked of no window
constexpr OSErr errScriptCannotSet = -10003;     // a property that cannot be set
constexpr OSErr errScriptIndexTooLarge = -10007; // an index beyond the windows
constexpr OSErr errScriptNoPDFArea = -10110;     // a PDF save of a drawing without a PDF area
constexpr OSErr errScriptOwnFile = -10111;       // a copy or an export over the drawing's own file
constexpr OSErr errScriptNoHPGLArea = -10112;    // an HPGL save of a drawing without an HPGL area
constexpr OSErr errScriptBeyondReach = -10113;   // an HPGL file written without what the plotter cannot reach
constexpr OSErr errScriptNoOwnFile = -10114;     // a close with save of a drawing that has no file of its own
constexpr OSErr errScriptSymbolOpen = -10115; // a close of a drawing whose symbol is open in a symbol window
constexpr OSErr errScriptUnsavedChanges = -10130; // a quit while drawings hold changes: they stay open
constexpr OSErr errScriptPersonAsked = -10150;    // a dialog, panel, alert or pop-up menu waits for a person

// Installs the handlers, the object accessors and the coercions (from the loop's start-up).
OSErr InstallAppleEventHandlers();

// Turns an object specifier into a token: a "cwin" descriptor of a window, or a descriptor of the
// property's type holding its window (none for the application's). Others are copied as they are.
OSErr AEResolve(const AEDesc& specifier, AEDesc* token);
// The descriptor in the wanted type: "****" and its own type as it is, numbers, Booleans and texts
// among themselves, then the installed coercions; errAECoercionFail when none applies.
OSErr AECoerceDesc(const AEDesc& desc, DescType toType, AEDesc* result);
// The file and format coercions: text to a format code or a file, an enumeration to the wanted type.
OSErr CoerceToFileDesc(const AEDesc& desc, DescType toType, AEDesc* result);

// The documents that have a window, in the order of the document list.
SInt32 CountDocumentWindows();
DocWindowRecord* NthDocumentWindow(SInt32 n);   // 1-based, null when there is none
DocWindowRecord* WindowByScriptIndex(SInt32 n); // negative n counts from the end
DocWindowRecord* DocumentWindowByName(const std::string& nameUTF8);
SInt32 DocumentWindowPosition(DocWindowRecord* doc); // 1-based, 0 when not found
void BringWindowDocumentToFront(DocWindowRecord* doc);
// The document's file, brought to front first; -1 without a file.
OSErr WindowDocumentFSSpec(DocWindowRecord* doc, FSRef* file);
// The title a script sees and names the window by (UTF-8).
std::string ScriptWindowName(DocWindowRecord* doc);

// Closes the document asking nobody: with save it is saved first (a symbol window written back into
// its drawing), else its changes are dropped. 0 when it closed; it stays open with errScriptNoOwnFile
// for a save of a drawing that has no file of its own, errScriptSymbolOpen while one of its symbols is
// open in a symbol window, else the error a message recorded (kUncodedScriptError without one).
SInt16 CloseFrontDocumentFromScript(DocWindowRecord* doc, Boolean save);
// Writes the document in the format ("veve", ".dxf", ".hpg", ".igs", "PDF ") to the file, asking
// nobody anything (a DXF export repairs invalid coordinates as it would after the user's yes). Only
// a native save without keepOld makes the file the document's own; exports are always copies, and
// no copy goes over the drawing's own file. 0 when the file is written whole, errScriptBeyondReach
// for an HPGL file written without elements beyond the plotter's reach, else why nothing was: -1 for
// another format code, errScriptOwnFile, errScriptNoPDFArea, errScriptNoHPGLArea, the writer's error
// (userCanceledErr after Command-period), or for a native save the error its message recorded, else
// -35.
SInt16 SaveFrontDocumentAsType(DocWindowRecord* doc, const FSRef* file, UInt32 format, Boolean keepOld);

// A window specifier by index or by name, as a reply carries it.
AEDesc WindowSpecifierByIndex(SInt32 index);
AEDesc WindowSpecifierByName(DocWindowRecord* doc);
