// The Help menu: the help documents and the samples folder of the localised resources folder, the
// web pages and the support mail, the update check; and the Scripts menu's folder and scripts. All of
// them open through the desktop.
#pragma once

#include "Platform/FileManager.h"

#include <string>

constexpr SInt16 kLaunchFailedMessage = 12; // "#": the error number
constexpr SInt16 kNoWebAddressMessage = 65;
// "#" (a file, folder or address) could not be opened: no opener, no program for it, the opener
// failed, it does not exist; a script could not be started.
constexpr SInt16 kNoOpenerMessage = 170;
constexpr SInt16 kNoOpeningProgramMessage = 171;
constexpr SInt16 kOpenerFailedMessage = 172;
constexpr SInt16 kOpenedItemMissingMessage = 173;
constexpr SInt16 kScriptNotStartedMessage = 174;
constexpr SInt16 kLocalisedFolderList = 9000;
constexpr SInt16 kWebAddressList = 139;

// The item in the localised folder of STR# 9000 item 1, else in "English.lproj": noErr with its
// reference, or the lookup's error.
OSErr FindHelpItem(const char* name, FSRef* item);
// Opens the document or folder through the desktop; message 12 with the error number when it is
// missing, a sentence naming it and why when the desktop cannot open it.
void OpenHelpDocument(const char* name);
void OpenHelpFolder(const char* name);
// The desktop opens the file or folder; the first error.
OSErr OpenInFinder(const FSRef* item);
// Bringing the file manager forward is the desktop's business on Linux: nothing to do.
void BringFinderToFront();
// The maker's web page (STR# 139 item 1); a sentence when it cannot be opened.
void OpenWebPage();
// Tells that the desktop could not open the file, folder or address (a UTF-8 path or an address),
// and why: one of the messages 170 to 173, or message 12 with the number for another error.
void ReportOpenFailure(const std::string& item, OSErr err);

// Help menu items (1 to 10).
void HelpCommand(SInt16 item);
