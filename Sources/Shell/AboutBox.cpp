// The splash, the About box and the credits: user items over resource dialogs.
#include "Shell/AboutBox.h"

#include "Files/Preferences.h"
#include "Interface/DialogItems.h"
#include "Interface/ModalDialogs.h"
#include "Other/Alerts.h"
#include "Other/BundleFiles.h"
#include "Other/CursorsAndMouse.h"
#include "Platform/AppResources.h"
#include "Platform/Events.h"
#include "Platform/Fonts.h"
#include "Platform/PointerBlocks.h"
#include "Platform/QuickDraw.h"
#include "Shell/HelpMenu.h"
#include "Shell/UpdateCheck.h"
#include "Tools/ToolTables.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr SInt16 kTextPoints = 9;
constexpr SInt16 kNoticeLineCount = 4;
constexpr SInt16 kNoticeSpacing = 12, kNoticeFirst = 9;
// The time-out that ends the splash is kSplashTicks, compared in StartupSplash; this mask only
// names the events that end it sooner.
constexpr EventMask kSplashEndMask = 42; // mouse-down, key-down, auto-key
constexpr SInt16 kFirstCreditsPicture = 126;

// An empty string (length byte 0) means no override, so ShownVersion falls back to
// kProgramVersion; only SetShownVersionForTesting fills it.
Str255 gShownVersion = {0};

ConstStr255Param ShownVersion() {
    return gShownVersion[0] != 0 ? gShownVersion : kProgramVersion;
}

CGrafPtr PortOf(DialogRef dialog) {
    return GetWindowPort(GetDialogWindow(dialog));
}

// The draw procs call this before measuring, so GetFontInfo, StringWidth and TextWidth measure the
// same font the text is then drawn in.
void UseTextFont() {
    TextFont(applFont);
    TextSize(kTextPoints);
    ForeColor(blackColor);
}

// Left-aligned lines broken at blanks to fit the width, clipped to the box.
void DrawTextInBox(const std::string& text, const Rect& box) {
    FontInfo fi{};
    GetFontInfo(&fi);
    // With ascent 9, descent 2 and leading 1, lines are 12 apart and the first baseline is box.top
    // + 9, the next box.top + 21.
    const SInt16 lineHeight = SInt16(fi.ascent + fi.descent + fi.leading);
    SInt16 baseline = SInt16(box.top + fi.ascent);
    const SInt16 width = SInt16(box.right - box.left);
    // Clipping cuts off a word wider than the box and the lower part of a last line that only
    // partly fits; the wide rectangle at the end resets the clip afterwards.
    ClipRect(&box);
    auto emit = [&](const std::string& line) {
        Str255 p;
        // A Pascal string holds at most 255 bytes, so a longer line is cut there.
        const size_t n = std::min<size_t>(line.size(), 255);
        p[0] = UInt8(n);
        std::memcpy(p + 1, line.data(), n);
        MoveTo(box.left, baseline);
        DrawString(p);
        baseline = SInt16(baseline + lineHeight);
    };
    size_t start = 0;
    // Using <= lets a text that ends in a line break, or an empty text, still emit one empty line.
    // The loop stops once the next line's top would reach box.bottom, but lines wrapped within one
    // paragraph are only cut by the clip.
    while (start <= text.size() && baseline - fi.ascent < box.bottom) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string paragraph = text.substr(start, end - start), line;
        size_t pos = 0;
        while (pos < paragraph.size()) {
            size_t blank = paragraph.find(' ', pos);
            if (blank == std::string::npos) blank = paragraph.size();
            const std::string word = paragraph.substr(pos, blank - pos);
            const std::string tried = line.empty() ? word : line + " " + word;
            // A word is moved to the next line only when the line already holds something, so a
            // single word wider than the box still gets a line to itself.
            if (!line.empty() &&
                TextWidth(tried.data(), 0, SInt16(std::min<size_t>(tried.size(), 32767))) > width) {
                emit(line);
                line = word;
            } else {
                line = tried;
            }
            // Only one blank is skipped, so two blanks in a row give an empty word and the extra
            // space is kept in the line.
            pos = blank + 1;
        }
        emit(line);
        // CR followed by LF counts as one break; a lone CR or LF each ends a paragraph.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    Rect everything{-32767, -32767, 32767, 32767};
    ClipRect(&everything);
}

void InstallProcs(DialogRef dialog, std::initializer_list<std::pair<SInt16, UserItemProcPtr>> procs) {
    for (const auto& [item, proc] : procs)
        SetDialogItemProc(dialog, item, proc);
}

// The boxes only inform: Escape and Command-period close them as their first button does.
Boolean InformingBoxFilter(DialogRef dialog, EventRecord* event, SInt16* itemHit) {
    // Only key events are checked here; every other event, and any other key, goes to
    // StandardDialogFilter.
    if ((event->what == keyDown || event->what == autoKey) && IsEscapeOrCmdPeriod(event)) {
        *itemHit = 1;
        FlashItem(dialog, 1);
        return true;
    }
    return StandardDialogFilter(dialog, event, itemHit);
}

} // namespace

void SetShownVersionForTesting(ConstStr255Param version) {
    // Clearing first means a null argument brings back kProgramVersion; otherwise the length byte
    // and that many characters are copied.
    gShownVersion[0] = 0;
    if (version != nullptr) std::memcpy(gShownVersion, version, size_t(version[0]) + 1);
}

void DrawSplashPicture(DialogRef dialog, DialogItemIndex item) {
    Rect r;
    GetDItemRect(dialog, item, &r);
    DrawBundlePicture(kProductPicture, PortOf(dialog), &r);
}

void DrawVersionItem(DialogRef dialog, DialogItemIndex item) {
    Rect r;
    GetDItemRect(dialog, item, &r);
    UseTextFont();
    ConstStr255Param version = ShownVersion();
    // A pre-release stands out.
    bool beta = false;
    // Any 'b' anywhere in the string marks a pre-release, so "2.1b3" is drawn in red.
    for (int i = 1; i <= version[0]; ++i)
        beta = beta || version[i] == 'b';
    if (beta) ForeColor(redColor);
    FontInfo fi{};
    GetFontInfo(&fi);
    // The text is right-aligned to the item, and its baseline sits one ascent below the item's
    // top.
    MoveTo(SInt16(r.right - StringWidth(version)), SInt16(r.top + fi.ascent));
    DrawString(version);
    ForeColor(blackColor);
}

void DrawNoticeLines(DialogRef dialog, DialogItemIndex item) {
    Rect r;
    GetDItemRect(dialog, item, &r);
    UseTextFont();
    for (SInt16 i = 1; i <= kNoticeLineCount; ++i) {
        Str255 line;
        GetIndString(line, kNoticeLinesList, i);
        const SInt16 centre = SInt16((r.left + r.right) / 2);
        MoveTo(SInt16(centre - StringWidth(line) / 2),
               SInt16(r.top + kNoticeFirst + (i - 1) * kNoticeSpacing));
        DrawString(line);
    }
}

void DrawAboutText(DialogRef dialog, DialogItemIndex item) {
    Rect r;
    GetDItemRect(dialog, item, &r);
    Ptr text = nullptr;
    Size length = 0;
    // When the text cannot be read the item stays blank. The bytes are copied into a std::string
    // before DisposePtr frees the buffer.
    if (!ReadBundleText(kAboutBundleText, &text, &length) || text == nullptr) return;
    const std::string about(text, size_t(length));
    DisposePtr(text);
    UseTextFont();
    DrawTextInBox(about, r);
}

void DrawCreditsText(DialogRef dialog, DialogItemIndex item) {
    Rect r;
    GetDItemRect(dialog, item, &r);
    Str255 line;
    // Text items 6 to 9 show strings 1 to 4 of the credits list.
    GetIndString(line, kCreditLinesList, SInt16(item - 5));
    UseTextFont();
    DrawTextInBox(std::string(reinterpret_cast<const char*>(line + 1), line[0]), r);
}

void DrawCreditsPicture(DialogRef dialog, DialogItemIndex item) {
    Rect r;
    GetDItemRect(dialog, item, &r);
    // Picture items 2 to 5 show pictures 128 to 131.
    DrawBundlePicture(SInt16(kFirstCreditsPicture + item), PortOf(dialog), &r);
}

void StartupSplash() {
    DialogRef splash = nullptr;
    UInt32 shownAt = 0;
    if (GeneralPrefs.showSplash != 0) {
        splash = OpenStackedDialog(kSplashDialog);
        if (splash != nullptr) {
            InstallProcs(splash, {{1, DrawSplashPicture}, {2, DrawVersionItem}, {5, DrawNoticeLines}});
            ShowWindow(GetDialogWindow(splash));
            DrawDialog(splash);
            shownAt = TickCount();
        }
    }
    // The tool table is set up whether or not the splash is shown, under the watch cursor.
    SetCursorById(kWatchCursorId);
    InitToolTable();
    SetCursorById(kArrowCursorId);
    if (splash == nullptr) return;
    EventRecord event;
    for (;;) {
        // EventAvail leaves the event queued. Only a mouse-down outside the menu bar is flushed,
        // so a menu-bar click still reaches the program.
        if (EventAvail(kSplashEndMask, &event)) {
            // The click only dismisses the splash; a key stays for the program.
            WindowRef ignored = nullptr;
            if (event.what == mouseDown && FindWindow(event.where, &ignored) != inMenuBar)
                FlushEvents(mDownMask, 0);
            break;
        }
        // The unsigned subtraction still gives the elapsed ticks if TickCount wraps. Between polls
        // the loop waits one tick.
        if (TickCount() - shownAt > kSplashTicks) break;
        UInt32 ignored;
        Delay(1, &ignored);
    }
    CloseStackedDialog(splash);
}

void CreditsDialog() {
    DialogRef dialog = OpenModalDialog(kCreditsDialog, DialogPositionTable[kCreditsSlot]);
    if (dialog == nullptr) return;
    for (SInt16 item = 2; item <= 5; ++item)
        SetDialogItemProc(dialog, item, DrawCreditsPicture);
    for (SInt16 item = 6; item <= 9; ++item)
        SetDialogItemProc(dialog, item, DrawCreditsText);
    SInt16 item = 0;
    // Clicks on the picture and text items do not close the dialog; only item 1, or Escape through
    // InformingBoxFilter, ends the loop.
    do {
        RunModalDialog(dialog, &item, InformingBoxFilter);
    } while (item != 1);
    CloseModalDialog(dialog, &DialogPositionTable[kCreditsSlot]);
    // Any mouse-down still queued after the dialog closes is dropped, so it does not reach the
    // windows underneath.
    FlushEvents(mDownMask, 0);
}

void AboutBox() {
    DialogRef dialog = OpenModalDialog(kAboutDialog, DialogPositionTable[kAboutSlot]);
    if (dialog == nullptr) return;
    InstallProcs(dialog, {{4, DrawSplashPicture}, {5, DrawVersionItem}, {8, DrawAboutText}});
    SInt16 item = 0;
    do {
        RunModalDialog(dialog, &item, InformingBoxFilter);
    } while (item < 1 || item > 3);
    CloseModalDialog(dialog, &DialogPositionTable[kAboutSlot]);
    if (item == 2) OpenWebPage();
    if (item == 3) CreditsDialog();
}
