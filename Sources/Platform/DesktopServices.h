// What the desktop does for the program: opening a web address, a document or a folder with the
// user's chosen application (the desktop's opener, xdg-open), and downloading a small text from a web
// address.
#pragma once

#include "Platform/MacTypes.h"

#include <string>
#include <vector>

// A launch that the desktop refused.
constexpr OSErr kLaunchFailedErr = -5000 - 24; // as a "not launched" result
// No opener is installed (xdg-open is not on the PATH), and the desktop's opener knows no program
// for the item; the numbers are ours.
constexpr OSErr kNoDesktopOpenerErr = -5030;
constexpr OSErr kNoDesktopApplicationErr = -5031;
// Download errors, all negative.
constexpr OSErr kDownloadFailedErr = -3253;
constexpr OSErr kDownloadTimedOutErr = -3259;
constexpr OSErr kDownloadTooLargeErr = -3251;

// Opens a web or mail address ("https:", "mailto:") with the desktop's handler. A failure the opener
// reports within a moment comes back: kNoDesktopOpenerErr, kNoDesktopApplicationErr, fnfErr for an
// item that does not exist, kLaunchFailedErr for any other; one it reports later goes unsaid.
OSErr LaunchURL(const char* url);
// Opens a file or folder (a POSIX path) with the desktop's handler: a PDF in the viewer, a folder in
// the file manager. Failures as for LaunchURL.
OSErr OpenPathWithDesktop(const char* path);

// Tests put a recorder in the desktop's place: it gets every address or "file://" URL the program
// asks to open and answers with the result. Null puts the desktop back.
using DesktopLauncher = OSErr (*)(const std::string& url);
void SetDesktopLauncherForTesting(DesktopLauncher launcher);
// How long a launch waits for the opener's verdict (a loaded test machine needs longer); 0 puts the
// program's own back.
void SetOpenerVerdictWaitForTesting(int milliseconds);

// Downloads the address into bytes: noErr, or a negative error when the transfer fails, the server
// answers with an error status, it takes longer than timeoutMs, or it sends more than maxBytes.
OSErr DownloadURL(const char* url, UInt32 timeoutMs, size_t maxBytes, std::vector<UInt8>* bytes);
