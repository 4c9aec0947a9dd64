// The update check: download under a notice, the verdict read at fixed character places, the offer.
#include "Shell/UpdateCheck.h"

#include "Files/Preferences.h"
#include "Interface/ModalDialogs.h"
#include "Other/Alerts.h"
#include "Platform/AppResources.h"
#include "Platform/DesktopServices.h"
#include "Platform/DialogManager.h"
#include "Platform/FileManager.h"
#include "Platform/Windows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr char kDefaultAddress[] = "https://draftwerk.quarnwell.com/updates/draftwerk_ub.txt";
constexpr UInt32 kDownloadTimeoutMs = 15000;
// A version file is a few lines; anything larger is not one.
constexpr size_t kMaxVersionFile = 64 * 1024;
// Seven days of 86400 seconds make 604800, and the one extra second means WeeklyUpdateCheck checks
// only when at least 604801 seconds separate the two times. A check exactly one week after the
// last still waits.
constexpr UInt32 kWeekAndASecond = 604801;

// This flag is set by the first WeeklyUpdateCheck call that finds the check switched on. Every
// later call in the run then returns at once, whether or not a download happened, until
// ResetWeeklyUpdateCheck clears it.
bool gWeeklyDecided = false;
// This is the limit handed to DownloadURL. SetUpdateCheckTimeoutForTesting is the only place it
// changes.
UInt32 gTimeoutMs = kDownloadTimeoutMs;

} // namespace

std::string UpdateCheckAddress() {
    // A variable that is set but empty counts as unset, so the built-in address is used.
    const char* other = std::getenv("DRAFTWERK_UPDATE_URL");
    return other != nullptr && *other != 0 ? other : kDefaultAddress;
}

void OfferUpdateDownload(const std::string& address) {
    Str255 shown;
    // A Str255 holds at most 255 characters after its length byte, so a longer address is cut only
    // for the dialog's text. LaunchURL still gets the whole string.
    const size_t n = std::min<size_t>(address.size(), 255);
    shown[0] = UInt8(n);
    std::memcpy(shown + 1, address.data(), n);
    ParamText(shown, nullptr, nullptr, nullptr);
    DialogRef dialog = OpenModalDialog(kOfferUpdateDialog, Point{0, 0});
    if (dialog == nullptr) return;
    SInt16 item = 0;
    // Items other than 1 and 2 keep the dialog open.
    do {
        RunModalDialogStd(dialog, &item);
    } while (item != 1 && item != 2);
    CloseModalDialog(dialog, nullptr);
    // A failed launch is not worth a second message: the user can open the address by hand.
    if (item == 1) (void)LaunchURL(address.c_str());
}

SInt16 CheckForUpdate(SInt16 dialogId, const char* url, ConstStr255Param version) {
    // Passing -1 as the window to go behind puts the notice in front of all windows.
    DialogRef notice = GetNewDialog(dialogId, nullptr, reinterpret_cast<WindowRef>(-1));
    if (notice != nullptr) {
        ShowWindow(GetDialogWindow(notice));
        DrawDialog(notice);
    }
    std::vector<UInt8> bytes;
    const OSErr err = DownloadURL(url, gTimeoutMs, kMaxVersionFile, &bytes);
    // The notice is gone before any offer dialog or error alert appears.
    if (notice != nullptr) DisposeDialog(notice);
    // Download errors are always returned negative, so callers can tell them apart from the
    // verdict's 0 or 1. For example, a code of 5 becomes -5.
    if (err != noErr) return err < 0 ? err : SInt16(-err);
    Str255 key;
    const bool haveKey = GetStringResource(kUpdateKeyString, key);
    const VersionFileVerdict verdict =
        ReadVersionFile(bytes.data(), bytes.size(), version, haveKey ? key : nullptr);
    // An address is offered only if it passes the scheme and host test against the address the
    // file itself came from.
    if (verdict.offer && IsOfferableUpdateAddress(verdict.address, url)) OfferUpdateDownload(verdict.address);
    return verdict.result;
}

void RunUpdateCheck(Boolean userInitiated) {
    const std::string address = UpdateCheckAddress();
    const SInt16 result = CheckForUpdate(kCheckingDialog, address.c_str(), kProgramVersion);
    if (!userInitiated) return;
    // A negative result shows message 66 with the code, and 1 shows message 67. A result of 0,
    // which means no key, shows nothing.
    if (result < 0)
        ShowErrorAlert(kCheckFailedMessage, reinterpret_cast<const UInt8*>("\x00"), result);
    else if (result == 1)
        ShowErrorAlert(kNewestVersionMessage, reinterpret_cast<const UInt8*>("\x00"));
}

void WeeklyUpdateCheck() {
    if (gWeeklyDecided || GeneralPrefs.autoUpdateCheck == 0) return;
    gWeeklyDecided = true;
    UInt32 now = 0;
    GetDateTime(&now);
    const UInt32 last = GeneralPrefs.lastUpdateCheck;
    // Taking the distance either way means a last check recorded after now still counts. For
    // example, last 1000 and now 500 give 500.
    const UInt32 since = now > last ? now - last : last - now;
    if (since < kWeekAndASecond) return;
    // The time is stored before the check runs, so a failed check also waits another week.
    GeneralPrefs.lastUpdateCheck = now;
    RunUpdateCheck(false);
}

void ResetWeeklyUpdateCheck() {
    gWeeklyDecided = false;
}

void SetUpdateCheckTimeoutForTesting(UInt32 milliseconds) {
    // Zero puts back the 15000 ms default.
    gTimeoutMs = milliseconds != 0 ? milliseconds : kDownloadTimeoutMs;
}
