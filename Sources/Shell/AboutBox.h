// The start-up splash shown while the tool table is built, the About box with its credits, and the
// link to the maker's web page. The dialogs come from resources; their pictures and texts are drawn
// by user items.
#pragma once

#include "Platform/DialogManager.h"

constexpr SInt16 kSplashDialog = 152;
constexpr SInt16 kAboutDialog = 128;
constexpr SInt16 kCreditsDialog = 176;
constexpr SInt16 kAboutSlot = 31, kCreditsSlot = 32;
constexpr SInt16 kProductPicture = 150;
constexpr SInt16 kAboutBundleText = 410;
constexpr SInt16 kNoticeLinesList = 152;
constexpr SInt16 kCreditLinesList = 176;
// Ticks the splash stays when nothing ends it sooner.
constexpr UInt32 kSplashTicks = 419;

// With the splash switch on, dialog 152 while the tool table is built, until 419 ticks have passed or
// a click or key ends it; the ending click is flushed, a key stays queued.
void StartupSplash();
// Application menu item 1.
void AboutBox();
void CreditsDialog();

// The user items, also for tests that draw them.
void DrawSplashPicture(DialogRef dialog, DialogItemIndex item);
void DrawVersionItem(DialogRef dialog, DialogItemIndex item);
void DrawNoticeLines(DialogRef dialog, DialogItemIndex item);
void DrawAboutText(DialogRef dialog, DialogItemIndex item);
void DrawCreditsText(DialogRef dialog, DialogItemIndex item);
void DrawCreditsPicture(DialogRef dialog, DialogItemIndex item);
// The version drawn: the program's own, or another for tests of a pre-release (null: the program's).
void SetShownVersionForTesting(ConstStr255Param version);
