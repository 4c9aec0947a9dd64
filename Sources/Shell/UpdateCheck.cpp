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

#include <cstdlib>
#include <cstring>
#include <vector>

const unsigned char kProgramVersion[] = "\x05"
                                        "7.5.4";

namespace {

constexpr char kDefaultAddress[] = "https://draftwerk.quarnwell.com/updates/draftwerk_ub.txt";
constexpr UInt32 kDownloadTimeoutMs = 15000;
// A version file is a few lines; anything larger is not one.
constexpr size_t kMaxVersionFile = 64 * 1024;
constexpr size_t kKeyLimit = 10;
constexpr UInt32 kWeekAndASecond = 604801;
constexpr size_t kFirstKeyLine = 5;

bool gWeeklyDecided = false;
UInt32 gTimeoutMs = kDownloadTimeoutMs;

bool Newer(const UInt8* f, ConstStr255Param v) {
    if (f[0] != v[1]) return f[0] > v[1];
    if (f[2] != v[3]) return f[2] > v[3];
    return f[4] > v[5];
}

} // namespace

std::string UpdateCheckAddress() {
    const char* other = std::getenv("DRAFTWERK_UPDATE_URL");
    return other != nullptr && *other != 0 ? other : kDefaultAddress;
}

VersionFileVerdict ReadVersionFile(const UInt8* bytes, size_t length, ConstStr255Param version, ConstStr255Param key) {
    VersionFileVerdict verdict;
    if (bytes == nullptr || length == 0) return verdict;
    verdict.result = 1;
    // Too short to hold "d.d.d", or our own version unreadable: nothing to offer.
    if (length < kFirstKeyLine || version == nullptr || version[0] < 5) return verdict;
    if (!Newer(bytes, version)) return verdict;
    if (key == nullptr) {
        verdict.result = 0;
        return verdict;
    }
    std::string needle(reinterpret_cast<const char*>(key + 1), std::min<size_t>(key[0], kKeyLimit));
    needle += ':';
    const std::string text(reinterpret_cast<const char*>(bytes + kFirstKeyLine), length - kFirstKeyLine);
    const size_t at = text.find(needle);
    if (at == std::string::npos) return verdict;
    size_t end = at + needle.size();
    while (end < text.size() && UInt8(text[end]) >= 32)
        ++end;
    verdict.address = text.substr(at + needle.size(), end - at - needle.size());
    verdict.offer = true;
    return verdict;
}

void OfferUpdateDownload(const std::string& address) {
    Str255 shown;
    const size_t n = std::min<size_t>(address.size(), 255);
    shown[0] = UInt8(n);
    std::memcpy(shown + 1, address.data(), n);
    ParamText(shown, nullptr, nullptr, nullptr);
    DialogRef dialog = OpenModalDialog(kOfferUpdateDialog, Point{0, 0});
    if (dialog == nullptr) return;
    SInt16 item = 0;
    do {
        RunModalDialogStd(dialog, &item);
    } while (item != 1 && item != 2);
    CloseModalDialog(dialog, nullptr);
    // A failed launch is not worth a second message: the user can open the address by hand.
    if (item == 1) (void)LaunchURL(address.c_str());
}

SInt16 CheckForUpdate(SInt16 dialogId, const char* url, ConstStr255Param version) {
    DialogRef notice = GetNewDialog(dialogId, nullptr, reinterpret_cast<WindowRef>(-1));
    if (notice != nullptr) {
        ShowWindow(GetDialogWindow(notice));
        DrawDialog(notice);
    }
    std::vector<UInt8> bytes;
    const OSErr err = DownloadURL(url, gTimeoutMs, kMaxVersionFile, &bytes);
    if (notice != nullptr) DisposeDialog(notice);
    if (err != noErr) return err < 0 ? err : SInt16(-err);
    Str255 key;
    const bool haveKey = GetStringResource(kUpdateKeyString, key);
    const VersionFileVerdict verdict = ReadVersionFile(bytes.data(), bytes.size(), version, haveKey ? key : nullptr);
    if (verdict.offer) OfferUpdateDownload(verdict.address);
    return verdict.result;
}

void RunUpdateCheck(Boolean userInitiated) {
    const std::string address = UpdateCheckAddress();
    const SInt16 result = CheckForUpdate(kCheckingDialog, address.c_str(), kProgramVersion);
    if (!userInitiated) return;
    if (result < 0) ShowErrorAlert(kCheckFailedMessage, reinterpret_cast<const UInt8*>("\x00"), result);
    else if (result == 1) ShowErrorAlert(kNewestVersionMessage, reinterpret_cast<const UInt8*>("\x00"));
}

void WeeklyUpdateCheck() {
    if (gWeeklyDecided || GeneralPrefs.autoUpdateCheck == 0) return;
    gWeeklyDecided = true;
    UInt32 now = 0;
    GetDateTime(&now);
    const UInt32 last = GeneralPrefs.lastUpdateCheck;
    const UInt32 since = now > last ? now - last : last - now;
    if (since < kWeekAndASecond) return;
    GeneralPrefs.lastUpdateCheck = now;
    RunUpdateCheck(false);
}

void ResetWeeklyUpdateCheck() {
    gWeeklyDecided = false;
}

void SetUpdateCheckTimeoutForTesting(UInt32 milliseconds) {
    gTimeoutMs = milliseconds != 0 ? milliseconds : kDownloadTimeoutMs;
}
