// Help documents, the samples, web pages and the support mail, opened through the desktop.
#include "Shell/HelpMenu.h"

#include "Other/Alerts.h"
#include "Other/BundleFiles.h"
#include "Other/ZEZUdivari.h"
#include "Platform/AppResources.h"
#include "Platform/DesktopServices.h"
#include "Platform/MacRoman.h"
#include "Platform/NumberText.h"
#include "Platform/PascalBytes.h"
#include "Shell/MenuBar.h"
#include "Shell/UpdateCheck.h"

#include <string>

namespace {

// Used when STR# 9000 item 1 is empty, and as the second place every help lookup tries.
constexpr char kDefaultLocalisedFolder[] = "English.lproj";
constexpr char kSupportMail[] = "mailto:support@draftwerk.quarnwell.com?subject=Draftwerk%207.5.4";

// Shows message 12 with the error number as its text, for failed lookups and for errors that
// ReportOpenFailure has no sentence for.
void ShowLaunchError(OSErr err) {
    Str255 number;
    NumToString(err, number);
    ShowErrorAlert(kLaunchFailedMessage, number, err);
}

// Looks for name inside the named subfolder of the resources folder. A missing subfolder returns
// that lookup's error, and a missing item returns fnfErr, because existence is checked only after
// the reference is built.
OSErr FindIn(const char* folderName, const char* name, FSRef* item) {
    Str255 folderP;
    CStrToPStr(folderP, sizeof folderP, folderName);
    FSRef folder;
    OSErr err = ResourcesSubfolderSpec(&folder, folderP);
    if (err != noErr) return err;
    err = FSMakeChildRef(&folder, name, item);
    if (err != noErr) return err;
    return FSRefExists(item) ? noErr : fnfErr;
}

// Copies item index of STR# 139 using its length byte; an empty item gives an empty string, which
// HelpCommand tests for item 6.
std::string WebAddress(SInt16 index) {
    Str255 text;
    GetIndString(text, kWebAddressList, index);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Any LaunchURL error is reported with the address itself as the item named.
void Launch(const std::string& address) {
    if (const OSErr err = LaunchURL(address.c_str()); err != noErr) ReportOpenFailure(address, err);
}

} // namespace

void ReportOpenFailure(const std::string& item, OSErr err) {
    SInt16 message = 0;
    switch (err) {
    case kNoDesktopOpenerErr:
        message = kNoOpenerMessage;
        break;
    case kNoDesktopApplicationErr:
        message = kNoOpeningProgramMessage;
        break;
    case kLaunchFailedErr:
        message = kOpenerFailedMessage;
        break;
    case fnfErr:
        message = kOpenedItemMissingMessage;
        break;
    default:
        ShowLaunchError(err);
        return;
    }
    // A path longer than a message holds keeps its start and its end (the name).
    std::string text = UTF8ToMacRoman(item);
    // A 300-character path keeps its first 100 characters, one marker character and its last 154,
    // which makes 255 in all, the most a Str255 holds.
    if (text.size() > 255) text = text.substr(0, 100) + '\xC9' + text.substr(text.size() - 154);
    Str255 shown;
    CStrToPStr(shown, sizeof shown, text.c_str());
    ShowErrorAlert(message, shown, err);
}

OSErr FindHelpItem(const char* name, FSRef* item) {
    Str255 localised;
    GetIndString(localised, kLocalisedFolderList, 1);
    // An empty localised folder name falls back to the default folder, so the second lookup below
    // then only repeats the first.
    const std::string folder = localised[0] != 0
                                   ? std::string(reinterpret_cast<const char*>(localised + 1), localised[0])
                                   : std::string(kDefaultLocalisedFolder);
    if (FindIn(folder.c_str(), name, item) == noErr) return noErr;
    // The error returned is the default folder's, not the localised folder's.
    return FindIn(kDefaultLocalisedFolder, name, item);
}

OSErr OpenInFinder(const FSRef* item) {
    return OpenPathWithDesktop(item->path);
}

void BringFinderToFront() {}

void OpenHelpDocument(const char* name) {
    FSRef item;
    OSErr err = FindHelpItem(name, &item);
    // A lookup error gets only the number (message 12); an open error gets the sentence with the
    // item's path.
    if (err != noErr)
        ShowLaunchError(err);
    else if ((err = OpenInFinder(&item)) != noErr)
        ReportOpenFailure(item.path, err);
}

void OpenHelpFolder(const char* name) {
    FSRef item;
    OSErr err = FindHelpItem(name, &item);
    if (err == noErr) {
        FSFileInfo info{};
        // An item that exists but is not a folder, or whose info cannot be read, is treated as a
        // missing folder (dirNFErr).
        if (FSGetFileInfo(&item, &info) != noErr || !info.isDirectory) err = dirNFErr;
    }
    if (err != noErr) {
        ShowLaunchError(err);
        return;
    }
    if ((err = OpenInFinder(&item)) != noErr) {
        ReportOpenFailure(item.path, err);
        return;
    }
    BringFinderToFront();
}

void OpenWebPage() {
    Launch(WebAddress(1));
}

void HelpCommand(SInt16 item) {
    // Items 4, 7 and 9, and any other number, fall to default and do nothing.
    switch (item) {
    case 1:
        OpenHelpDocument("Users Guide.pdf");
        break;
    case 2:
        OpenHelpDocument("Introduction.pdf");
        break;
    case 3:
        OpenHelpFolder("Samples");
        break;
    case 5:
        Launch(kSupportMail);
        break;
    case 6: {
        std::string address = WebAddress(7);
        // An empty item 7 of STR# 139 is reported, then item 3 is opened in its place.
        if (address.empty()) {
            ShowErrorAlert(kNoWebAddressMessage, reinterpret_cast<const UInt8*>("\x00"));
            address = WebAddress(3);
        }
        Launch(address);
        break;
    }
    case 8:
        Launch(WebAddress(2));
        break;
    case 10:
        RunUpdateCheck(true);
        break;
    default:
        break;
    }
}
