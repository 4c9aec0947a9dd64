// The check for a newer version: a small version file downloaded from our server, read at fixed
// places, and the offer to download what it names. On request from the Help menu, or once a week.
#pragma once

#include "Shell/VersionFile.h"

#include <string>

constexpr SInt16 kCheckingDialog = 204;    // shown while the file downloads
constexpr SInt16 kOfferUpdateDialog = 466; // item 1 downloads
constexpr SInt16 kUpdateKeyString = 133;   // "STR ": this installation's key in the version file
constexpr SInt16 kCheckFailedMessage = 66;
constexpr SInt16 kNewestVersionMessage = 67;

// The version file's address; DRAFTWERK_UPDATE_URL names another (tests serve their own).
std::string UpdateCheckAddress();

// Downloads the file under dialog dialogId and reads it: a download error (negative), or the verdict's
// result after any offer.
SInt16 CheckForUpdate(SInt16 dialogId, const char* url, ConstStr255Param version);
// Dialog 466; item 1 opens the address.
void OfferUpdateDownload(const std::string& address);
// Only a check the user asked for tells how it ended: 66 when it failed, 67 otherwise.
void RunUpdateCheck(Boolean userInitiated);
// The loop's weekly check: once a run, when switched on and a week has passed since the last.
void WeeklyUpdateCheck();
void ResetWeeklyUpdateCheck();
// How long a download may take (tests shorten it); 0 puts the program's own back.
void SetUpdateCheckTimeoutForTesting(UInt32 milliseconds);
