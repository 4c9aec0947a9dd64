// The dialog manager: dialogs from their resources with a control for every item, DialogSelect and
// ModalDialog over the event queue, parameter texts, and alerts (real ones, or answered without a
// window).
#include "Platform/DialogManager.h"

#include "Platform/AppResources.h"
#include "Platform/ControlsInternal.h"
#include "Platform/Events.h"
#include "Platform/MacRoman.h"
#include "Platform/TextFallbacks.h"
#include "Platform/PascalBytes.h"
#include "Platform/PlatformApp.h"
#include "Platform/PlatformWindowInternal.h"
#include "Platform/SimulatedInput.h"

#include <QApplication>
#include <QGuiApplication>
#include <QAbstractButton>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// One entry per item of the item list, in list order, so item number n is items[n - 1]. The low
// seven bits of type give the kind and the kItemDisable bit marks it disabled. rect is in
// window-local coordinates, with any AppendDITL offset already added. AddItem gives every kind a
// control, even user items (a user pane). proc is only called for user items. hidden keeps an item
// out of hit tests, the Tab order, edit focus and user drawing.
struct DialogItem {
    SInt16 type = 0;
    Rect rect{};
    ControlRef control = nullptr;
    UserItemProcPtr proc = nullptr;
    bool hidden = false;
};

} // namespace

// Owned through gDialogs, which maps its window to it, and deleted only in ForgetDialog. Every
// item field is a 1-based item number, with 0 meaning none. focusItem is the edit text that takes
// typing, and keyItem is a control that Tab gave the keys to. SetFocusItem with a nonzero item
// clears keyItem. MoveKeyFocus can set keyItem while focusItem stays, so the program still knows
// its text field.
struct OpaqueDialogPtr {
    SInt16 id = 0;
    WindowRef window = nullptr;
    std::vector<DialogItem> items;
    SInt16 defaultItem = 0;
    SInt16 cancelItem = 0;
    SInt16 focusItem = 0;
    SInt16 keyItem = 0; // a button, check box, radio button or pop-up that Tab moved the keys to
    SInt32 refCon = 0;
};

namespace {

// The four texts that replace ^0 to ^3, as Pascal bytes in the system encoding. Each alert record
// copies them.
Str255 gParams[4];
// The same texts as shown: in UTF-8, whole also where the system encoding lacks a character.
std::string gParamsUTF8[4];
// Every alert that passed its resource check, in the order shown, until ClearRecordedAlerts.
std::vector<AlertRecord> gRecordedAlerts;
// When set, it answers every alert in place of a window, given the alert's record.
AlertResponder gResponder;
// Window to dialog, used to route events and to find the front dialog.
std::map<WindowRef, DialogRef> gDialogs;
// Null means other windows' updates are only cleared, not drawn (see HandleOtherWindowUpdate).
OtherWindowUpdateHandler gOtherUpdate = nullptr;

constexpr Handle kNoHandle = nullptr;

// True only when the application object is a widget QApplication. Without one, no dialog window is
// made and alerts take item 1.
bool HaveGui() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Range check for 1-based numbers: null dialog, 0, negatives and numbers past the count give null.
// The pointer lasts only until items grows or shrinks.
DialogItem* ItemOf(DialogRef d, SInt16 item) {
    if (!d || item < 1 || item > static_cast<SInt16>(d->items.size())) return nullptr;
    return &d->items[item - 1];
}

// Item handles stand for (dialog, item) in Get/SetDialogItemText.
struct ItemHandleRecord {
    DialogRef dialog;
    SInt16 item;
};
// One record per (dialog, item), made on first request, so repeated GetDialogItem calls hand out
// the same handle. ForgetHandles or ShortenDITL frees it.
std::map<std::pair<DialogRef, SInt16>, ItemHandleRecord*> gItemHandles;

// operator[] inserts an empty slot on first use, which is then filled. The handle is simply the
// record's address.
Handle HandleFor(DialogRef d, SInt16 item) {
    auto& slot = gItemHandles[{d, item}];
    if (!slot) slot = new ItemHandleRecord{d, item};
    return reinterpret_cast<Handle>(slot);
}

// erase returns the following iterator, so the loop continues without touching a freed entry.
void ForgetHandles(DialogRef d) {
    for (auto it = gItemHandles.begin(); it != gItemHandles.end();) {
        if (it->first.first == d) {
            delete it->second;
            it = gItemHandles.erase(it);
        } else {
            ++it;
        }
    }
}

// A linear search over all records. A handle that is not one of them gives null, so
// SetDialogItemText ignores it. This covers a user item's proc, or a handle of a disposed dialog.
ItemHandleRecord* RecordOf(Handle h) {
    for (auto& entry : gItemHandles)
        if (reinterpret_cast<Handle>(entry.second) == h) return entry.second;
    return nullptr;
}

// Maps a control resource's kind to the proc id NewItemControl takes. A value outside the enum
// falls through to a push button.
SInt16 ProcIdFor(ControlKind kind) {
    switch (kind) {
    case ControlKind::button:
        return pushButProc;
    case ControlKind::checkBox:
        return checkBoxProc;
    case ControlKind::radioButton:
        return radioButProc;
    case ControlKind::popup:
        return popupMenuProc;
    case ControlKind::scrollBar:
        return scrollBarProc;
    case ControlKind::progressBar:
        return kControlProgressBarProc;
    case ControlKind::separator:
        return kControlSeparatorLineProc;
    }
    return pushButProc;
}

// dh and dv shift the resource rectangle. For example, top 10 with dv 120 becomes 130. The switch
// masks off the disable bit so disabled items get the same control. A check box is created with
// maximum 2, buttons and radio buttons with 1. A resource control uses its inline description
// unless resId names a control resource that is found. Icons and pictures share the image control,
// told apart by the picture flag. Every other kind, user items included, gets a user pane.
void AddItem(DialogRef d, const DialogItemDesc& desc, SInt16 dh, SInt16 dv) {
    DialogItem item;
    item.type = desc.type;
    item.rect = Rect{static_cast<SInt16>(desc.rect.top + dv), static_cast<SInt16>(desc.rect.left + dh),
                     static_cast<SInt16>(desc.rect.bottom + dv), static_cast<SInt16>(desc.rect.right + dh)};
    const Rect* r = &item.rect;
    switch (desc.type & 127) {
    case kButtonItem:
        item.control = NewItemControl(d->window, r, pushButProc, desc.text, 0, 0, 1, 0, 0, d);
        break;
    case kCheckBoxItem:
        item.control = NewItemControl(d->window, r, checkBoxProc, desc.text, 0, 0, 2, 0, 0, d);
        break;
    case kRadioButtonItem:
        item.control = NewItemControl(d->window, r, radioButProc, desc.text, 0, 0, 1, 0, 0, d);
        break;
    case kResourceControlItem: {
        ControlDesc c = desc.control;
        if (desc.resId != 0)
            if (const ControlDesc* res = FindControlResource(desc.resId)) c = *res;
        item.control = NewItemControl(d->window, r, ProcIdFor(c.kind), c.title, c.value, c.minimum, c.maximum,
                                      c.menuId, c.titleWidth, d);
        break;
    }
    case kStaticTextItem:
        item.control = NewItemControl(d->window, r, kControlStaticTextProc, desc.text, 0, 0, 0, 0, 0, d);
        break;
    case kEditTextItem:
        item.control = NewItemControl(d->window, r, kControlEditTextProc, desc.text, 0, 0, 0, 0, 0, d);
        break;
    case kIconItem:
    case kPictureItem:
        item.control = NewItemControl(d->window, r, kControlImageProc, "", 0, 0, 0, 0, 0, d);
        SetControlImage(item.control, (desc.type & 127) == kPictureItem, desc.resId);
        break;
    default:
        item.control = NewItemControl(d->window, r, kControlUserPaneProc, "", 0, 0, 0, 0, 0, d);
        break;
    }
    d->items.push_back(item);
}

// Cyclic search for a visible edit text, starting just after `after`. With five items and after 3,
// it tries 4, 5, 1, 2, then 3. after 0 starts at item 1. An empty list never enters the loop, so
// the modulo never divides by zero. The result is 0 when none is found.
SInt16 FirstEditText(DialogRef d, SInt16 after) {
    SInt16 count = static_cast<SInt16>(d->items.size());
    for (SInt16 k = 1; k <= count; ++k) {
        SInt16 i = static_cast<SInt16>((after + k - 1) % count + 1);
        const DialogItem& item = d->items[i - 1];
        if ((item.type & 127) == kEditTextItem && !item.hidden) return i;
    }
    return 0;
}

// Takes the key outline off the old control and puts it on the new one. Item 0 only clears it.
void SetKeyItem(DialogRef d, SInt16 item) {
    if (d->keyItem == item) return;
    if (DialogItem* old = ItemOf(d, d->keyItem)) FocusControlByKey(old->control, false);
    d->keyItem = item;
    if (DialogItem* now = ItemOf(d, item)) FocusControlByKey(now->control, true);
}

// A nonzero item first clears keyItem, so an edit text and a Tab-focused control never both hold
// the keys. Item 0 removes edit focus and leaves keyItem alone.
void SetFocusItem(DialogRef d, SInt16 item) {
    if (item) SetKeyItem(d, 0);
    if (d->focusItem == item) return;
    if (DialogItem* old = ItemOf(d, d->focusItem)) FocusEditText(old->control, false);
    d->focusItem = item;
    if (DialogItem* now = ItemOf(d, item)) FocusEditText(now->control, true);
}

// The dialog's window is the frontmost of the front window's kind: events without a window (keys,
// null events) belong to it.
DialogRef FrontDialog() {
    // Null when the front window is not a dialog, including when there is no window.
    WindowRef front = FrontWindow();
    auto it = gDialogs.find(front);
    return it == gDialogs.end() ? nullptr : it->second;
}

// Global to window-local by subtracting the window's top-left. Global (v 120, h 300) in a window
// at top 100, left 250 gives (20, 50).
Point LocalPoint(DialogRef d, Point global) {
    return Point{static_cast<SInt16>(global.v - d->window->bounds.top),
                 static_cast<SInt16>(global.h - d->window->bounds.left)};
}

// Movable modal kinds get the movable modal class and both document kinds the document class.
// Every other kind, plain and shadowed included, gets a plain modal window. The result is null
// when the window cannot be created.
WindowRef NewDialogWindow(const Rect& bounds, const std::string& title, SInt16 kind) {
    WindowClass windowClass = kind == kMovableModalKind ? kMovableModalWindowClass
                              : kind == kDocumentWindowKind || kind == kNoGrowDocumentKind
                                  ? kDocumentWindowClass
                                  : kModalWindowClass;
    // Plain and shadowed dialogs (the splash, a passing message) carry no title bar or frame.
    const WindowAttributes attributes = kind == kPlainDialogKind || kind == kShadowDialogKind
                                            ? kWindowNoTitleBarAttribute
                                            : kWindowNoAttributes;
    WindowRef window = nullptr;
    if (CreateNewWindow(windowClass, attributes, &bounds, &window) != noErr) return nullptr;
    Str255 t;
    BytesToPStr(title, t);
    SetWTitle(window, t);
    return window;
}

// Half-open: a point on the bottom or right edge is outside.
bool InRect(const Rect& r, Point p) {
    return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
}

// Edit texts are reached even when disabled. Buttons, boxes, radios and resource controls are
// reached only when enabled. Static texts, icons, pictures and user items never are. Hidden items
// and controls that refuse keyboard focus are skipped.
bool ReachedByTab(const DialogItem& item) {
    if (item.hidden || !TakesKeyboardFocus(item.control)) return false;
    const SInt16 kind = item.type & 127;
    if (kind == kEditTextItem) return true;
    return !(item.type & kItemDisable) && (kind == kButtonItem || kind == kCheckBoxItem ||
                                           kind == kRadioButtonItem || kind == kResourceControlItem);
}

// The items Tab reaches, in the order they stand: row by row from the top, each row from the left; items
// whose heights overlap the row's first item stand in its row.
std::vector<SInt16> TabOrder(DialogRef d) {
    std::vector<SInt16> items;
    for (SInt16 i = 1; i <= static_cast<SInt16>(d->items.size()); ++i)
        if (ReachedByTab(d->items[i - 1])) items.push_back(i);
    auto rect = [d](SInt16 i) -> const Rect& { return d->items[i - 1].rect; };
    // Stable, so items with equal tops keep their item-number order.
    std::stable_sort(items.begin(), items.end(),
                     [&](SInt16 a, SInt16 b) { return rect(a).top < rect(b).top; });
    // A row begins at items[row] and takes each following item whose top lies more than 2 pixels
    // above that first item's bottom. With a first item spanning top 10 to bottom 30, an item at
    // top 27 joins the row and one at top 28 starts the next. Each row is then sorted by left
    // edge.
    for (size_t row = 0; row < items.size();) {
        size_t end = row + 1;
        while (end < items.size() && rect(items[end]).top < rect(items[row]).bottom - 2)
            ++end;
        std::stable_sort(items.begin() + ptrdiff_t(row), items.begin() + ptrdiff_t(end),
                         [&](SInt16 a, SInt16 b) { return rect(a).left < rect(b).left; });
        row = end;
    }
    return items;
}

// Tab and Shift+Tab: the next or previous item that takes the keys, round the end; an edit text gets
// its whole text selected.
void MoveKeyFocus(DialogRef d, bool backwards) {
    // Tab starts from the keyed control, else from the focused edit text. If neither is in the
    // order (none, or hidden), it begins at the first or, backwards, the last item. With four
    // items, forward from position 3 wraps to (3 + 1) % 4 = 0, and backwards from 0 gives (0 + 3)
    // % 4 = 3.
    const std::vector<SInt16> order = TabOrder(d);
    if (order.empty()) return;
    const SInt16 from = d->keyItem ? d->keyItem : d->focusItem;
    const auto at = std::find(order.begin(), order.end(), from);
    const ptrdiff_t n = ptrdiff_t(order.size());
    ptrdiff_t next = 0;
    if (at == order.end())
        next = backwards ? n - 1 : 0;
    else
        next = ((at - order.begin()) + (backwards ? n - 1 : 1)) % n;
    const SInt16 item = order[size_t(next)];
    if ((d->items[item - 1].type & 127) == kEditTextItem) {
        // SelectDialogItemText goes through SetFocusItem, which also clears keyItem.
        SelectDialogItemText(d, item, 0, 32767);
        return;
    }
    // The edit text stays the dialog's text field for the program; only the keys leave it.
    if (DialogItem* edit = ItemOf(d, d->focusItem)) FocusEditText(edit->control, false);
    SetKeyItem(d, item);
}

// The desktop tests read what an alert says, which X does not tell: with DRAFTWERK_ALERT_LOG naming
// a file, each alert adds a line there as it is shown, its id, a tab and its first text (UTF-8).
void LogShownAlert(const AlertRecord& record) {
    // Read once, on the first alert. Later changes to the variable have no effect. The file is
    // opened for appending and closed for each alert.
    static const char* path = std::getenv("DRAFTWERK_ALERT_LOG");
    if (path == nullptr || *path == 0) return;
    if (FILE* f = std::fopen(path, "ab")) {
        std::fprintf(f, "%d\t%s\n", int(record.alertId), record.paramsUTF8[0].c_str());
        std::fclose(f);
    }
}

// Takes a snapshot of the parameter texts as they stand when the alert is raised, then logs it and
// stores it.
void RecordAlert(SInt16 alertId, SInt16 icon) {
    AlertRecord record;
    record.alertId = alertId;
    record.icon = icon;
    for (int i = 0; i < 4; ++i) {
        record.params[i] = PStrBytes(gParams[i]);
        record.paramsUTF8[i] = gParamsUTF8[i];
    }
    LogShownAlert(record);
    gRecordedAlerts.push_back(record);
}

// Frees the item handles, drops the map entry and deletes the dialog. The window itself is left to
// the caller.
void ForgetDialog(DialogRef d) {
    ForgetHandles(d);
    gDialogs.erase(d->window);
    delete d;
}

// A dialog whose window is disposed some other way goes with it.
void WindowChanged(WindowRef window, WindowChange change) {
    // DisposeDialog removes the dialog from gDialogs before disposing its window. When that
    // disposal reaches this observer, the lookup then fails and the dialog is not deleted twice.
    if (change != WindowChange::disposing) return;
    auto it = gDialogs.find(window);
    if (it != gDialogs.end()) ForgetDialog(it->second);
}

// A missing item list is reported even without a GUI. Without a GUI the result is null with no
// report. The window observer is registered once, on the first dialog. The dialog is entered in
// gDialogs before its items are made, so each control is created knowing its dialog. The first
// visible edit text gets the focus with all its text selected (32767 reaches any end). The dialog
// is drawn but not shown; callers show it.
DialogRef NewDialogFrom(SInt16 id, const Rect& bounds, const std::string& title, SInt16 kind,
                        SInt16 itemListId) {
    const ItemListDesc* list = FindItemListResource(itemListId);
    if (!list) {
        ReportMissingResource(FOUR_CHAR("DITL"), itemListId);
        return nullptr;
    }
    if (!HaveGui()) return nullptr;
    static bool observing = false;
    if (!observing) {
        PlatformAddWindowObserver(WindowChanged);
        observing = true;
    }
    WindowRef window = NewDialogWindow(bounds, title, kind);
    if (!window) return nullptr;
    auto* d = new OpaqueDialogPtr;
    d->id = id;
    d->window = window;
    gDialogs[window] = d;
    for (const DialogItemDesc& desc : list->items)
        AddItem(d, desc, 0, 0);
    SetFocusItem(d, FirstEditText(d, 0));
    if (d->focusItem) SelectDialogItemText(d, d->focusItem, 0, 32767);
    DrawDialog(d);
    return d;
}

// Placed a third of the way down rather than half. On a screen at 0, 0 of 1920 by 1080, a 400 by
// 150 alert gets left (1920 - 400) / 2 = 760 and top (1080 - 150) / 3 = 310. The result is -1 when
// no window can be made.
SInt16 RunAlertWindow(SInt16 alertId, ModalFilterProcPtr filter) {
    const AlertDesc* desc = FindAlertResource(alertId);
    if (!desc) return kAlertMissing;
    // Alerts stand centred on the main screen, a little above the middle.
    Rect bounds = desc->bounds;
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    SInt16 width = static_cast<SInt16>(bounds.right - bounds.left),
           height = static_cast<SInt16>(bounds.bottom - bounds.top);
    SInt16 left = static_cast<SInt16>(screen.x() + (screen.width() - width) / 2);
    SInt16 top = static_cast<SInt16>(screen.y() + (screen.height() - height) / 3);
    bounds = Rect{top, left, static_cast<SInt16>(top + height), static_cast<SInt16>(left + width)};
    DialogRef d = NewDialogFrom(alertId, bounds, desc->title.empty() ? "Draftwerk" : desc->title,
                                kMovableModalKind, desc->itemListId);
    if (!d) return -1;
    SetDialogDefaultItem(d, 1);
    ShowWindow(d->window);
    // ModalDialog runs on the front dialog, so the alert must be selected first.
    SelectWindow(d->window);
    SInt16 item = 0;
    ModalDialog(filter, &item);
    DisposeDialog(d);
    return item;
}

// On the test platform an alert with no input waiting for it could never be answered: it takes its
// default item, as without a window system.
bool NobodyCanAnswer() {
    // Only the offscreen platform answers by itself, and only when no scripted step is pending and
    // no click or key waits in the queue. EventAvail looks without removing anything.
    if (!PlatformIsOffscreen() || SimulatedStepsPending() > 0) return false;
    EventRecord e{};
    return !EventAvail(mDownMask | keyDownMask | autoKeyMask, &e);
}

// The order matters. A missing resource returns kAlertMissing without a record. Otherwise the
// alert is recorded first, so tests and the log see it whoever answers. Then a responder answers,
// or item 1 stands in when no window can be shown or answered. Only after that is a real window
// run.
SInt16 RunAlert(SInt16 alertId, SInt16 icon, ModalFilterProcPtr filter) {
    // Checked before anything answers for the user: an alert without its resource could never be
    // shown on the desktop, so it must not seem to work in the tests either.
    if (!FindAlertResource(alertId)) {
        ReportMissingResource(FOUR_CHAR("ALRT"), alertId);
        return kAlertMissing;
    }
    RecordAlert(alertId, icon);
    if (gResponder) return gResponder(gRecordedAlerts.back());
    if (!HaveGui() || NobodyCanAnswer()) return 1;
    return RunAlertWindow(alertId, filter);
}

} // namespace

// --- Dialogs ----------------------------------------------------------------------------------------

DialogRef GetNewDialog(SInt16 id, void*, WindowRef) {
    // The storage and behind arguments are ignored. A dialog is shown and brought to the front
    // only when its resource says visible.
    const DialogDesc* desc = FindDialogResource(id);
    if (!desc) {
        ReportMissingResource(FOUR_CHAR("DLOG"), id);
        return nullptr;
    }
    DialogRef d = NewDialogFrom(id, desc->bounds, desc->title, desc->windowKind, desc->itemListId);
    if (d && desc->visible) {
        ShowWindow(d->window);
        SelectWindow(d->window);
    }
    return d;
}

void DisposeDialog(DialogRef d) {
    if (!d) return;
    // Kept before ForgetDialog deletes the dialog, and disposed after it (see WindowChanged).
    WindowRef window = d->window;
    ForgetDialog(d);
    DisposeWindow(window);
}

WindowRef GetDialogWindow(DialogRef d) {
    return d ? d->window : nullptr;
}

DialogRef GetDialogFromWindow(WindowRef window) {
    auto it = gDialogs.find(window);
    return it == gDialogs.end() ? nullptr : it->second;
}

Boolean IsDialogWindow(WindowRef window) {
    return GetDialogFromWindow(window) != nullptr;
}

void DrawDialog(DialogRef d) {
    if (!d) return;
    GrafPtr old = nullptr;
    GetPort(&old);
    SetPortWindowPort(d->window);
    Rect bounds{};
    GetWindowPortBounds(d->window, &bounds);
    // The palette's window colour as the background. Each 8-bit channel times 257 spreads 0 to 255
    // onto 0 to 65535, since 255 × 257 = 65535.
    QColor background = QApplication::palette().color(QPalette::Window);
    RGBColor rgb{static_cast<UInt16>(background.red() * 257), static_cast<UInt16>(background.green() * 257),
                 static_cast<UInt16>(background.blue() * 257)};
    RGBBackColor(&rgb);
    EraseRect(&bounds);
    for (size_t i = 0; i < d->items.size(); ++i) {
        DialogItem& item = d->items[i];
        // Every control is brought up to date, hidden ones included. Only visible user items with
        // a proc are drawn, each given its 1-based number. The caller's port is restored
        // afterwards.
        if (item.control) SyncControlWidget(item.control);
        if ((item.type & 127) == kUserItem && item.proc && !item.hidden)
            item.proc(d, static_cast<DialogItemIndex>(i + 1));
    }
    SetPort(old);
}

void UpdateDialog(DialogRef d) {
    DrawDialog(d);
}

SInt16 CountDITL(DialogRef d) {
    return d ? static_cast<SInt16>(d->items.size()) : 0;
}

void AppendDITL(DialogRef d, SInt16 ditlId, SInt16 method) {
    const ItemListDesc* list = FindItemListResource(ditlId);
    if (!d || !list) return;
    // The extent is the largest bottom and right among the present items. It starts at 0, so an
    // empty dialog appends at the origin.
    SInt16 dh = 0, dv = 0;
    Rect extent{0, 0, 0, 0};
    for (const DialogItem& item : d->items) {
        extent.bottom = std::max(extent.bottom, item.rect.bottom);
        extent.right = std::max(extent.right, item.rect.right);
    }
    // Bottom puts the new items below everything and Right puts them to the right. A negative
    // method names an item by -method, whose top-left becomes the new items' origin. An unknown
    // anchor or any other method leaves no offset.
    if (method == appendDITLBottom)
        dv = extent.bottom;
    else if (method == appendDITLRight)
        dh = extent.right;
    else if (method < 0)
        if (DialogItem* anchor = ItemOf(d, static_cast<SInt16>(-method))) {
            dh = anchor->rect.left;
            dv = anchor->rect.top;
        }
    for (const DialogItemDesc& desc : list->items)
        AddItem(d, desc, dh, dv);
    // Only bottom and right appends grow the window, to each item's edge plus an 8-pixel margin.
    // It never shrinks: the current bounds are the starting point. With bounds right 300 and an
    // item ending at 320, the width becomes 328.
    if (method == appendDITLBottom || method == appendDITLRight) {
        Rect bounds{};
        GetWindowPortBounds(d->window, &bounds);
        SInt16 needRight = bounds.right, needBottom = bounds.bottom;
        for (const DialogItem& item : d->items) {
            needRight = std::max<SInt16>(needRight, static_cast<SInt16>(item.rect.right + 8));
            needBottom = std::max<SInt16>(needBottom, static_cast<SInt16>(item.rect.bottom + 8));
        }
        SizeWindow(d->window, needRight, needBottom, true);
    }
    // Appended edit texts get the focus only when no item had it.
    if (!d->focusItem) SetFocusItem(d, FirstEditText(d, 0));
}

void ShortenDITL(DialogRef d, SInt16 count) {
    if (!d || count <= 0) return;
    // Removes items from the end. If a removed item held the edit focus or the keys, these become
    // 0; focus does not move to another edit text. Its control and any item handle are freed with
    // it.
    while (count-- > 0 && !d->items.empty()) {
        SInt16 last = static_cast<SInt16>(d->items.size());
        if (d->focusItem == last) SetFocusItem(d, 0);
        if (d->keyItem == last) SetKeyItem(d, 0);
        DisposeControl(d->items.back().control);
        auto handle = gItemHandles.find({d, last});
        if (handle != gItemHandles.end()) {
            delete handle->second;
            gItemHandles.erase(handle);
        }
        d->items.pop_back();
    }
    // A default or cancel item beyond the new count is dropped, so Return or Escape cannot pick a
    // missing item.
    if (d->defaultItem > CountDITL(d)) d->defaultItem = 0;
    if (d->cancelItem > CountDITL(d)) d->cancelItem = 0;
}

void GetDialogItem(DialogRef d, SInt16 item, SInt16* type, Handle* handle, Rect* box) {
    DialogItem* i = ItemOf(d, item);
    if (type) *type = i ? i->type : 0;
    // A user item hands out its drawing proc as the handle, as SetDialogItem takes it back. Other
    // items get their (dialog, item) record. A missing item gives type 0, a null handle and an
    // empty box.
    if (handle)
        *handle = !i                             ? kNoHandle
                  : (i->type & 127) == kUserItem ? reinterpret_cast<Handle>(i->proc)
                                                 : HandleFor(d, item);
    if (box) *box = i ? i->rect : Rect{};
}

void SetDialogItem(DialogRef d, SInt16 item, SInt16 type, Handle handle, const Rect* box) {
    DialogItem* i = ItemOf(d, item);
    if (!i) return;
    // Only the disable bit is taken from type; an item's kind never changes.
    i->type = static_cast<SInt16>((i->type & ~kItemDisable) | (type & kItemDisable));
    // The handle counts only as a new proc, and only when the item is a user item and type names
    // one.
    if ((i->type & 127) == kUserItem && (type & 127) == kUserItem)
        i->proc = reinterpret_cast<UserItemProcPtr>(handle);
    if (box) {
        i->rect = *box;
        SetControlBounds(i->control, box);
    }
}

OSErr GetDialogItemAsControl(DialogRef d, SInt16 item, ControlRef* control) {
    DialogItem* i = ItemOf(d, item);
    *control = i ? i->control : nullptr;
    return *control ? OSErr(noErr) : errControlDoesntSupportFocus;
}

void SetDialogItemProc(DialogRef d, SInt16 item, UserItemProcPtr proc) {
    if (DialogItem* i = ItemOf(d, item)) i->proc = proc;
}

void GetDialogItemTextByNumber(DialogRef d, SInt16 item, Str255 text) {
    text[0] = 0;
    DialogItem* i = ItemOf(d, item);
    if (!i || !i->control) return;
    Size size = 0;
    unsigned char buffer[256];
    // The text comes through the static text tag, at most 255 bytes. On failure the result stays
    // empty.
    if (GetControlData(i->control, 0, kControlStaticTextTextTag, 255, buffer, &size) != noErr) return;
    text[0] = static_cast<unsigned char>(std::min<Size>(size, 255));
    std::memcpy(text + 1, buffer, text[0]);
}

void SetDialogItemTextByNumber(DialogRef d, SInt16 item, ConstStr255Param text) {
    DialogItem* i = ItemOf(d, item);
    if (!i || !i->control || !text) return;
    // The length byte gives the size, so the text need not end in a zero.
    SetControlData(i->control, 0, kControlStaticTextTextTag, text[0], text + 1);
}

void SetDialogItemText(Handle itemHandle, ConstStr255Param text) {
    if (ItemHandleRecord* r = RecordOf(itemHandle)) SetDialogItemTextByNumber(r->dialog, r->item, text);
}

// The size is asked first so the string holds the whole UTF-8 text. Any failure gives an empty
// string.
std::string GetDialogItemUTF8Text(DialogRef d, SInt16 item) {
    DialogItem* i = ItemOf(d, item);
    if (!i || !i->control) return {};
    Size size = 0;
    if (GetControlDataSize(i->control, 0, kControlUTF8TextTag, &size) != noErr) return {};
    std::string s(static_cast<size_t>(size), '\0');
    GetControlData(i->control, 0, kControlUTF8TextTag, size, s.data(), &size);
    return s;
}

void SetDialogItemUTF8Text(DialogRef d, SInt16 item, const std::string& text) {
    DialogItem* i = ItemOf(d, item);
    if (i && i->control)
        SetControlData(i->control, 0, kControlUTF8TextTag, static_cast<Size>(text.size()), text.data());
}

void SelectDialogItemText(DialogRef d, SInt16 item, SInt16 start, SInt16 end) {
    DialogItem* i = ItemOf(d, item);
    // Anything other than an edit text is ignored.
    if (!i || (i->type & 127) != kEditTextItem) return;
    // The widget takes the focus back even when the item kept it (a text object may have had it).
    if (d->focusItem == item) FocusEditText(i->control, true);
    SetFocusItem(d, item);
    SetEditTextSelection(i->control, start, end);
}

SInt16 GetDialogKeyboardFocusItem(DialogRef d) {
    return d ? d->focusItem : 0;
}

void ShowDialogItem(DialogRef d, SInt16 item) {
    if (DialogItem* i = ItemOf(d, item)) {
        i->hidden = false;
        ShowControl(i->control);
    }
}

// Hiding the focused edit text moves focus to the next visible edit text after it, round the end,
// or to none. Hiding the keyed control clears the keys.
void HideDialogItem(DialogRef d, SInt16 item) {
    if (DialogItem* i = ItemOf(d, item)) {
        i->hidden = true;
        HideControl(i->control);
        if (d->focusItem == item) SetFocusItem(d, FirstEditText(d, item));
        if (d->keyItem == item) SetKeyItem(d, 0);
    }
}

// Returns a 0-based index, not an item number, and -1 for no item. Where items overlap, the first
// in the list wins. DialogSelect adds 1.
SInt16 FindDialogItem(DialogRef d, Point p) {
    if (!d) return -1;
    for (size_t i = 0; i < d->items.size(); ++i)
        if (!d->items[i].hidden && InRect(d->items[i].rect, p)) return static_cast<SInt16>(i);
    return -1;
}

OSErr SetDialogDefaultItem(DialogRef d, SInt16 item) {
    if (!d) return paramErr;
    // The outline is drawn only on buttons, but the number is kept for any item, so Return in
    // ModalDialog still chooses it.
    if (DialogItem* old = ItemOf(d, d->defaultItem)) SetControlDefaultButton(old->control, false);
    d->defaultItem = item;
    if (DialogItem* now = ItemOf(d, item))
        if ((now->type & 127) == kButtonItem) SetControlDefaultButton(now->control, true);
    return noErr;
}

OSErr SetDialogCancelItem(DialogRef d, SInt16 item) {
    if (!d) return paramErr;
    // ModalDialog chooses it for Escape or Command-period; 0 leaves those keys to the dialog.
    d->cancelItem = item;
    return noErr;
}

SInt16 GetDialogDefaultItem(DialogRef d) {
    return d ? d->defaultItem : 0;
}

void SetDialogReference(DialogRef d, SInt32 refCon) {
    if (d) d->refCon = refCon;
}

SInt32 GetDialogReference(DialogRef d) {
    return d ? d->refCon : 0;
}

// --- Parameter texts --------------------------------------------------------------------------------

void ParamText(ConstStr255Param p0, ConstStr255Param p1, ConstStr255Param p2, ConstStr255Param p3) {
    ConstStr255Param in[4] = {p0, p1, p2, p3};
    // A null text becomes empty. Each copy is its length byte plus that many bytes, and the UTF-8
    // form is derived from it.
    for (int i = 0; i < 4; ++i) {
        if (in[i])
            std::memcpy(gParams[i], in[i], in[i][0] + 1u);
        else
            gParams[i][0] = 0;
        gParamsUTF8[i] = MacRomanToUTF8(PStrBytes(gParams[i]));
    }
}

// The UTF-8 text is kept whole. Its system-encoding form is cut to 255 bytes, so a 300-byte
// conversion keeps 255.
void ParamTextUTF8(const char* p0, const char* p1, const char* p2, const char* p3) {
    const char* in[4] = {p0, p1, p2, p3};
    for (int i = 0; i < 4; ++i) {
        gParamsUTF8[i] = in[i] != nullptr ? in[i] : "";
        const std::string mac = UTF8ToMacRomanWithStandIns(gParamsUTF8[i]);
        gParams[i][0] = UInt8(std::min<size_t>(mac.size(), 255));
        std::memcpy(gParams[i] + 1, mac.data(), gParams[i][0]);
    }
}

void GetParamText(SInt16 index, Str255 text) {
    text[0] = 0;
    // An index outside 0 to 3 gives an empty text.
    if (index >= 0 && index < 4) std::memcpy(text, gParams[index], gParams[index][0] + 1u);
}

// The text as it appears on screen. A control outside any dialog is only converted to UTF-8. In a
// dialog, ^0 to ^3 are replaced at display time by the UTF-8 parameter texts. A ^ before any other
// character, or at the end, stays. With ^0 set to Plan, "Save ^0?" reads "Save Plan?". Other bytes
// are converted one by one.
std::string DisplayedStaticText(ControlRef control) {
    Str255 raw;
    Size size = 0;
    GetControlData(control, 0, kControlStaticTextTextTag, 255, raw + 1, &size);
    std::string text(reinterpret_cast<const char*>(raw + 1), static_cast<size_t>(std::min<Size>(size, 255)));
    if (!GetControlDialog(control)) return MacRomanToUTF8(text);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '^' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3') {
            out += gParamsUTF8[text[i + 1] - '0'];
            ++i;
        } else {
            out += MacRomanToUTF8(text.substr(i, 1));
        }
    }
    return out;
}

// --- Events -----------------------------------------------------------------------------------------

Boolean IsDialogEvent(const EventRecord* event) {
    // Clicks go by the window under the point, updates and activates by the window in the message.
    // Keys and null events belong to the front dialog.
    switch (event->what) {
    case mouseDown:
    case mouseUp: {
        WindowRef window = nullptr;
        FindWindow(event->where, &window);
        return IsDialogWindow(window);
    }
    case updateEvt:
    case activateEvt:
        return IsDialogWindow(reinterpret_cast<WindowRef>(event->message));
    case keyDown:
    case autoKey:
    case nullEvent:
        return FrontDialog() != nullptr;
    default:
        return false;
    }
}

Boolean DialogSelect(const EventRecord* event, DialogRef* dialogOut, SInt16* itemHit) {
    *itemHit = 0;
    DialogRef d = nullptr;
    switch (event->what) {
    case mouseDown: {
        WindowRef window = nullptr;
        FindWindow(event->where, &window);
        d = GetDialogFromWindow(window);
        if (dialogOut) *dialogOut = d;
        if (!d) return false;
        Point p = LocalPoint(d, event->where);
        SInt16 index = FindDialogItem(d, p);
        if (index < 0) return false;
        SInt16 item = static_cast<SInt16>(index + 1);
        DialogItem& it = d->items[index];
        SInt16 kind = it.type & 127;
        bool enabled = !(it.type & kItemDisable);
        // A click in an edit text moves the focus there and places the caret. A button, box, radio
        // or resource control is tracked, and letting go outside it reports nothing. A disabled
        // item still takes its click but reports no hit. Static texts, icons and user items report
        // a hit when enabled.
        if (kind == kEditTextItem) {
            SetFocusItem(d, item);
            ClickEditText(it.control, p);
        } else if (kind == kButtonItem || kind == kCheckBoxItem || kind == kRadioButtonItem ||
                   kind == kResourceControlItem) {
            if (TrackControl(it.control, p, reinterpret_cast<ControlActionProcPtr>(-1)) == kControlNoPart)
                return false;
        }
        if (!enabled) return false;
        *itemHit = item;
        return true;
    }
    case keyDown:
    case autoKey: {
        d = FrontDialog();
        if (dialogOut) *dialogOut = d;
        if (!d) return false;
        const unsigned char ch = static_cast<unsigned char>(event->message & charCodeMask);
        // Tab moves the keys, with Shift going backwards, and is never reported as an item. With
        // Command or Control it falls through as an ordinary key.
        if (ch == '\t' && !(event->modifiers & (cmdKey | controlKey))) {
            MoveKeyFocus(d, event->modifiers & shiftKey);
            return false;
        }
        if (DialogItem* key = ItemOf(d, d->keyItem)) {
            // Space presses the button, sets the box or opens the pop-up that has the keys; other keys
            // go nowhere, as on any desktop.
            if (ch != ' ' || (event->modifiers & (cmdKey | controlKey | optionKey)) || !ReachedByTab(*key))
                return false;
            if (PressControlByKey(key->control) == kControlNoPart) return false;
            *itemHit = d->keyItem;
            return true;
        }
        // With no edit text focused, other keys do nothing. A focused edit text takes the key and
        // reports itself unless it is disabled.
        if (!d->focusItem) return false;
        DialogItem* it = ItemOf(d, d->focusItem);
        KeyToEditText(it->control, event);
        if (it->type & kItemDisable) return false;
        *itemHit = d->focusItem;
        return true;
    }
    case updateEvt: {
        WindowRef window = reinterpret_cast<WindowRef>(event->message);
        d = GetDialogFromWindow(window);
        if (dialogOut) *dialogOut = d;
        if (!d) return false;
        // The dialog is redrawn between BeginUpdate and EndUpdate, and the event is never reported
        // as a hit.
        BeginUpdate(window);
        DrawDialog(d);
        EndUpdate(window);
        return false;
    }
    default:
        // Other events are not handled, but the front dialog is still returned to the caller.
        if (dialogOut) *dialogOut = FrontDialog();
        return false;
    }
}

void ModalDialog(ModalFilterProcPtr filter, SInt16* itemHit) {
    // Always runs on the front dialog. With none, it returns at once with item 0.
    DialogRef d = FrontDialog();
    *itemHit = 0;
    if (!d) return;
    PersonWait waiting;
    for (;;) {
        EventRecord event{};
        // Apple events wait in the queue for the main loop: a modal dialog must not swallow them.
        WaitNextEvent(EventMask(everyEvent & ~highLevelEventMask), &event, 6, nullptr);
        SInt16 item = 0;
        // A filter that returns true ends the dialog with whatever item it set, even 0.
        if (filter && filter(d, &event, &item)) {
            *itemHit = item;
            return;
        }
        // Only without a filter do Return (13) and Enter (3) choose the default item, and Escape
        // (27) or Command-period the cancel item. When that item is 0, the key goes on to the
        // dialog.
        if (!filter && (event.what == keyDown || event.what == autoKey)) {
            unsigned char ch = static_cast<unsigned char>(event.message & charCodeMask);
            SInt16 chosen = 0;
            if (ch == 13 || ch == 3)
                chosen = d->defaultItem;
            else if (ch == 27 || (ch == '.' && (event.modifiers & cmdKey)))
                chosen = d->cancelItem;
            if (chosen > 0) {
                *itemHit = chosen;
                return;
            }
        }
        if (event.what == mouseDown) {
            WindowRef window = nullptr;
            SInt16 part = FindWindow(event.where, &window);
            // Clicks in another window's content beep and are dropped. Clicks on its title bar or
            // other parts pass on.
            if (window != d->window && part == inContent) {
                SysBeep(1);
                continue;
            }
        }
        // Other windows still repaint behind the modal dialog.
        if (event.what == updateEvt && !IsDialogWindow(reinterpret_cast<WindowRef>(event.message))) {
            HandleOtherWindowUpdate(reinterpret_cast<WindowRef>(event.message));
            continue;
        }
        DialogRef hit = nullptr;
        // Only a hit inside this dialog ends the loop; hits in other dialogs are handled but do
        // not.
        if (IsDialogEvent(&event) && DialogSelect(&event, &hit, &item) && hit == d && item > 0) {
            *itemHit = item;
            return;
        }
    }
}

// Works only when the item's widget is a button. The button leaves the keyboard focus chain, and
// each click posts a key-down instead of an item hit. The key code goes in bits 8 to 15 and the
// character in the low byte, so key code 5 with character 65 gives message 0x0541.
void SetDialogItemClickKey(DialogRef d, SInt16 item, UInt8 charCode, UInt8 keyCode, UInt16 modifiers) {
    DialogItem* i = ItemOf(d, item);
    auto* button = i ? qobject_cast<QAbstractButton*>(GetControlWidget(i->control)) : nullptr;
    if (!button) return;
    PlatformSetNativeInput(button, true);
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QAbstractButton::clicked, button, [charCode, keyCode, modifiers] {
        EventRecord e{};
        e.what = keyDown;
        e.message = (static_cast<unsigned long>(keyCode) << 8) | charCode;
        e.modifiers = modifiers;
        PostEventRecord(e);
    });
}

// Grabs the content widget with all its child widgets. It fails for a window without one, for a
// null path, or when writing the file fails.
Boolean SaveWindowWithWidgetsPNG(WindowRef window, const char* path) {
    QWidget* content = PlatformWindowContentWidget(window);
    if (!content || !path) return false;
    return content->grab().save(QString::fromUtf8(path), "PNG");
}

void SetOtherWindowUpdateHandler(OtherWindowUpdateHandler handler) {
    gOtherUpdate = handler;
}

void HandleOtherWindowUpdate(WindowRef window) {
    if (gOtherUpdate) {
        gOtherUpdate(window);
        return;
    }
    // Without a handler, the update is only cleared, so it is not sent again.
    BeginUpdate(window);
    EndUpdate(window);
}

// --- Alerts -----------------------------------------------------------------------------------------

SInt16 Alert(SInt16 alertId, ModalFilterProcPtr filter) {
    // The icon numbers 0 to 3 go only into the alert record.
    return RunAlert(alertId, 0, filter);
}
SInt16 StopAlert(SInt16 alertId, ModalFilterProcPtr filter) {
    return RunAlert(alertId, 1, filter);
}
SInt16 NoteAlert(SInt16 alertId, ModalFilterProcPtr filter) {
    return RunAlert(alertId, 2, filter);
}
SInt16 CautionAlert(SInt16 alertId, ModalFilterProcPtr filter) {
    return RunAlert(alertId, 3, filter);
}

// Alerts have no stages here: every alert is shown every time.
void ResetAlertStage() {}

void SetAlertResponder(AlertResponder responder) {
    // An empty responder puts window alerts back.
    gResponder = std::move(responder);
}
const std::vector<AlertRecord>& RecordedAlerts() {
    // The reference stays valid until the next alert or ClearRecordedAlerts.
    return gRecordedAlerts;
}
void ClearRecordedAlerts() {
    gRecordedAlerts.clear();
}
