// Controls: a record per control with its Mac state (value, limits, hilite, title, reference) and a
// Qt widget that shows it. Widgets take no mouse input of their own: clicks reach the window as
// events, and TrackControl follows the mouse through the polling calls, as the Mac did.
#include "Platform/Controls.h"

#include "Platform/AppResources.h"
#include "Platform/ControlsInternal.h"
#include "Platform/Events.h"
#include "Platform/MacRoman.h"
#include "Platform/PascalBytes.h"
#include "Platform/PlatformWindowInternal.h"
#include "Platform/WindowFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

// The state of one control, made by Create and freed only by DisposeControl. SyncControlWidget
// copies it onto the widget, which only displays it; the exception is an edit text, whose text and
// selection are read back from the widget.
struct OpaqueControlRef {
    WindowRef window = nullptr;
    // Set only by NewItemControl, for controls that are dialog items; GetControlDialog hands it
    // back.
    OpaqueDialogPtr* dialog = nullptr;
    SInt16 procId = 0;
    Rect bounds{};
    // Clamp keeps value within [minimum, max(minimum, maximum)]. A pop-up holds a 1-based item
    // number, with minimum 1 and maximum its item count. viewSize becomes a scroll bar's page
    // step.
    SInt32 value = 0, minimum = 0, maximum = 0, viewSize = 0;
    // 0 is normal, kControlInactivePart disables the widget, and any other part code shows the
    // control pressed.
    UInt16 hilite = 0;
    bool visible = true;
    bool indeterminate = false;
    bool defaultButton = false;
    std::string title;    // Mac Roman; the text of static and edit texts
    std::string utf8Text; // static and edit texts
    SInt32 refCon = 0;
    ControlActionProcPtr action = nullptr;
    MenuRef menu = nullptr;
    // True only when GetMenu loaded the menu for this control, so DisposeControl or a replacement
    // menu disposes it; a menu found by GetMenuHandle is left alone.
    bool ownsMenu = false;
    SInt16 titleWidth = 0;
    bool imageIsPicture = false;
    SInt16 imageId = 0;
    ControlFontStyleRec font{};
    // Null until MakeWidget builds a widget, and it stays null for kinds that get none. QPointer
    // also clears itself if Qt deletes the widget with its parent.
    QPointer<QWidget> widget;
    bool focusLost = false;         // the widget had the window's focus when it was disabled
    QPointer<QWidget> focusTakenBy; // and where Qt put the focus then
    int selStart = 0, selEnd = 0;   // an edit text's selection, as the program or the user left it
};

namespace {

// Each window's controls in creation order. FindControl scans from the back, so a later control
// wins where bounds overlap. A window's entry is erased once its list empties.
std::map<WindowRef, std::vector<ControlRef>> gControls;

QString FromMac(const std::string& s) {
    return QString::fromStdString(MacRomanToUTF8(s));
}

// Mac rects hold edges and QRect holds origin and size. For example, {top 10, left 20, bottom 30,
// right 70} becomes QRect(20, 10, 50, 20).
QRect QtRect(const Rect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The kinds that TrackControl follows with its press-and-hold loop and that PressControlByKey can
// press.
bool IsButtonLike(const OpaqueControlRef* c) {
    return c->procId == pushButProc || c->procId == checkBoxProc || c->procId == radioButProc;
}

// Taking max(minimum, maximum) as the upper bound keeps std::clamp's low <= high rule even when
// the limits cross. With minimum 5, maximum 2 and v 9, the result is 5.
SInt32 Clamp(const OpaqueControlRef* c, SInt32 v) {
    return std::clamp(v, c->minimum, std::max(c->minimum, c->maximum));
}

} // namespace

// Defined with the edit text helpers further down; ControlBytes needs it first.
void ReadEditTextFromWidget(ControlRef c);

// --- Widgets ------------------------------------------------------------------------------------------

namespace {

// An edit text's selection belongs to the control: Qt may drop the widget's while its window is
// inactive (a window manager passing the activation back and forth as a dialog comes up), and the
// first keys typed must still replace what the program selected.
void RememberSelection(ControlRef c, const QLineEdit* e) {
    // With no selection the caret is kept as an empty range, so a caret at 3 is stored as 3..3.
    if (e->hasSelectedText()) {
        c->selStart = e->selectionStart();
        c->selEnd = e->selectionEnd();
    } else {
        c->selStart = c->selEnd = e->cursorPosition();
    }
}

// Clamps the stored range to the current text, so 2..10 on a 5-character text becomes 2..5. When
// the widget already shows that range or caret it is left untouched.
void RestoreSelection(const OpaqueControlRef* c, QLineEdit* e) {
    int length = e->text().size();
    int s = std::clamp(c->selStart, 0, length), f = std::clamp(c->selEnd, 0, length);
    bool same = s == f ? !e->hasSelectedText() && e->cursorPosition() == s
                       : e->selectionStart() == s && e->selectionEnd() == f;
    if (same) return;
    if (s == f)
        e->setCursorPosition(s);
    else
        e->setSelection(s, f - s);
}

// Keeps a read-only link to its control so that, on regaining focus, it puts back the control's
// selection over whatever QLineEdit's own focus handling chose.
class EditTextWidget : public QLineEdit {
  public:
    EditTextWidget(const OpaqueControlRef* control, QWidget* parent) : QLineEdit(parent), control_(control) {}

  protected:
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        RestoreSelection(control_, this);
    }

  private:
    // Not owned. DisposeControl deletes the widget before the record, so this never outlives its
    // control.
    const OpaqueControlRef* control_;
};

// Qt hands the focus of a widget it disables to the next one in the window and never gives it back. A
// control deactivated for a moment, as while its text is set, takes the focus back on its activation
// unless the focus has moved on since.
void SetWidgetEnabled(ControlRef c, bool enabled) {
    QWidget* w = c->widget;
    QWidget* window = w->window();
    // Read before setEnabled, because disabling a focused widget moves the focus away.
    bool focused = window->focusWidget() == w;
    w->setEnabled(enabled);
    if (!enabled) {
        if (focused) {
            c->focusLost = true;
            c->focusTakenBy = window->focusWidget();
        }
        return;
    }
    // The focus comes back only if it still sits where Qt put it. If the user or the program has
    // moved it elsewhere since, it stays there.
    if (c->focusLost && window->focusWidget() == c->focusTakenBy.data()) w->setFocus(Qt::OtherFocusReason);
    c->focusLost = false;
    c->focusTakenBy = nullptr;
}

} // namespace

// Rewrites every shown property from the record. Each setter in this file calls it after changing
// the record, so the widget reflects the record and nothing else. It does nothing for a control
// without a widget. Geometry, visibility and enabling come first, then the per-kind details.
void SyncControlWidget(ControlRef c) {
    QWidget* w = c->widget;
    if (!w) return;
    w->setGeometry(QtRect(c->bounds));
    w->setVisible(c->visible);
    SetWidgetEnabled(c, c->hilite != kControlInactivePart);
    QString title = FromMac(c->title);
    switch (c->procId) {
    case pushButProc: {
        auto* b = static_cast<QPushButton*>(w);
        // Qt reads a single '&' as a mnemonic marker, so each one is doubled to show literally;
        // "A&B" becomes "A&&B". The check box and radio button below do the same.
        b->setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // Pressed for any hilite except 0 and the inactive part.
        b->setDown(c->hilite != 0 && c->hilite != kControlInactivePart);
        b->setDefault(c->defaultButton);
        break;
    }
    case checkBoxProc: {
        auto* b = static_cast<QCheckBox*>(w);
        b->setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // A value of 0 is unchecked and 1 is checked; any other value, such as 2, shows the mixed
        // state.
        b->setCheckState(c->value == 0 ? Qt::Unchecked : c->value == 1 ? Qt::Checked : Qt::PartiallyChecked);
        b->setDown(c->hilite != 0 && c->hilite != kControlInactivePart);
        break;
    }
    case radioButProc: {
        auto* b = static_cast<QRadioButton*>(w);
        b->setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
        b->setChecked(c->value != 0);
        b->setDown(c->hilite != 0 && c->hilite != kControlInactivePart);
        break;
    }
    case popupMenuProc: {
        auto* combo = w->findChild<QComboBox*>();
        auto* label = w->findChild<QLabel*>();
        // A negative title width counts as none: no label, and the combo takes the whole width.
        int titleWidth = c->titleWidth > 0 ? c->titleWidth : 0;
        if (label) {
            label->setText(title);
            label->setGeometry(0, 0, titleWidth, c->bounds.bottom - c->bounds.top);
            label->setVisible(titleWidth > 0 && !title.isEmpty());
        }
        if (combo) {
            // The combo fills what the label leaves. With a width of 200 and a titleWidth of 60,
            // the label covers 0..60 and the combo covers 60..200.
            combo->setGeometry(titleWidth, 0, c->bounds.right - c->bounds.left - titleWidth,
                               c->bounds.bottom - c->bounds.top);
            // The item list is rebuilt from the menu on every sync, so changes to the menu show at
            // the next sync.
            combo->clear();
            if (c->menu) {
                for (SInt16 i = 1; i <= CountMenuItems(c->menu); ++i) {
                    Str255 text;
                    GetMenuItemText(c->menu, i, text);
                    combo->addItem(FromMac(PStrBytes(text)));
                }
            }
            // Turns the 1-based value into a 0-based index. A value of 0 gives -1, which in Qt
            // means no current item.
            combo->setCurrentIndex(c->value - 1);
        }
        break;
    }
    case scrollBarProc: {
        auto* s = static_cast<QScrollBar*>(w);
        s->setRange(c->minimum, std::max(c->minimum, c->maximum));
        // Uses a page step of 10 when viewSize is zero or negative.
        s->setPageStep(c->viewSize > 0 ? c->viewSize : 10);
        s->setValue(c->value);
        break;
    }
    case kControlProgressBarProc: {
        auto* p = static_cast<QProgressBar*>(w);
        // A 0..0 range makes QProgressBar show its busy animation instead of a value.
        if (c->indeterminate)
            p->setRange(0, 0);
        else
            p->setRange(c->minimum, std::max(c->minimum, c->maximum));
        if (!c->indeterminate) p->setValue(c->value);
        break;
    }
    case kControlStaticTextProc:
        static_cast<QLabel*>(w)->setText(QString::fromStdString(DisplayedStaticText(c)));
        break;
    case kControlEditTextProc: {
        auto* e = static_cast<QLineEdit*>(w);
        QString text = QString::fromStdString(c->utf8Text);
        // Set only when the text differs. A sync caused by another setter, such as a hilite
        // change, then keeps the user's caret, and the caret after a real change is stored as the
        // control's selection.
        if (e->text() != text) {
            e->setText(text);
            RememberSelection(c, e);
        }
        break;
    }
    default:
        break;
    }
    // A zero flags field leaves the widget's font as is. Flag bit 2 applies a positive size. Flag
    // bit 4 applies style bit 1 as bold and style bit 2 as italic.
    if (c->font.flags) {
        QFont f = w->font();
        if ((c->font.flags & 2) && c->font.size > 0) f.setPointSize(c->font.size);
        if (c->font.flags & 4) {
            f.setBold(c->font.style & 1);
            f.setItalic(c->font.style & 2);
        }
        w->setFont(f);
    }
}

namespace {

// Builds the widget that suits procId as a child of the window's content widget, then syncs it. If
// the window has no content widget, or the kind has no widget here, the record still exists with a
// null widget.
void MakeWidget(ControlRef c) {
    QWidget* parent = PlatformWindowContentWidget(c->window);
    if (!parent) return;
    QWidget* w = nullptr;
    switch (c->procId) {
    case pushButProc:
        w = new QPushButton(parent);
        break;
    case checkBoxProc:
        w = new QCheckBox(parent);
        break;
    case radioButProc: {
        auto* r = new QRadioButton(parent);
        // Without this, Qt would uncheck sibling radio buttons under the same parent by itself.
        // Here a radio button changes only through its control value.
        r->setAutoExclusive(false);
        w = r;
        break;
    }
    case popupMenuProc: {
        // A pop-up is a container holding a right-aligned label for the title and a combo for the
        // menu. SyncControlWidget finds both with findChild and lays them out.
        w = new QWidget(parent);
        auto* label = new QLabel(w);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* combo = new QComboBox(w);
        // The combo is a separate child, so the focus policy set below for the container does not
        // reach it.
        combo->setFocusPolicy(Qt::NoFocus);
        break;
    }
    case scrollBarProc: {
        // Orientation is fixed at creation from the shape: wider than tall is horizontal, and a
        // square is vertical.
        bool horizontal = c->bounds.right - c->bounds.left > c->bounds.bottom - c->bounds.top;
        w = new QScrollBar(horizontal ? Qt::Horizontal : Qt::Vertical, parent);
        break;
    }
    case kControlProgressBarProc: {
        auto* p = new QProgressBar(parent);
        p->setTextVisible(false);
        w = p;
        break;
    }
    case kControlSeparatorLineProc: {
        auto* f = new QFrame(parent);
        // Width at least equal to height gives a horizontal line, so a square draws as a
        // horizontal line.
        f->setFrameShape(c->bounds.right - c->bounds.left >= c->bounds.bottom - c->bounds.top
                             ? QFrame::HLine
                             : QFrame::VLine);
        f->setFrameShadow(QFrame::Sunken);
        w = f;
        break;
    }
    case kControlStaticTextProc: {
        auto* l = new QLabel(parent);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Plain text, so a title containing '<' is never read as rich text.
        l->setTextFormat(Qt::PlainText);
        w = l;
        break;
    }
    case kControlEditTextProc: {
        auto* e = new EditTextWidget(c, parent);
        e->setFrame(true);
        w = e;
        break;
    }
    case kControlImageProc: {
        auto* l = new QLabel(parent);
        l->setAlignment(Qt::AlignCenter);
        w = l;
        break;
    }
    default:
        return; // user panes draw into the port
    }
    // Clicks and keys reach the window as events; only an edit text takes the keyboard focus, for its
    // caret.
    w->setFocusPolicy(c->procId == kControlEditTextProc ? Qt::ClickFocus : Qt::NoFocus);
    c->widget = w;
    SyncControlWidget(c);
}

// Controls go with their window, however it is disposed.
void WindowChanged(WindowRef window, WindowChange change) {
    if (change == WindowChange::disposing) KillControls(window);
}

// Allocates and registers a record without a widget, storing value unclamped. Callers adjust
// fields such as a pop-up's menu or a scroll bar's viewSize first, then call MakeWidget, so the
// first sync sees the final values. A null window or bounds returns null.
ControlRef Create(WindowRef window, const Rect* bounds, ConstStr255Param title, Boolean visible, SInt32 value,
                  SInt32 minimum, SInt32 maximum, SInt16 procId, SInt32 refCon) {
    if (!window || !bounds) return nullptr;
    // The window observer is added once per process, on the first control made.
    static bool observing = false;
    if (!observing) {
        PlatformAddWindowObserver(WindowChanged);
        observing = true;
    }
    auto* c = new OpaqueControlRef;
    c->window = window;
    c->procId = procId;
    c->bounds = *bounds;
    c->title = PStrBytes(title);
    c->visible = visible;
    c->minimum = minimum;
    c->maximum = maximum;
    c->value = value;
    c->refCon = refCon;
    gControls[window].push_back(c);
    return c;
}

// A whole control answers with a single part that depends only on its kind. Static texts, images
// and other kinds get the label part.
ControlPartCode ButtonPart(const OpaqueControlRef* c) {
    switch (c->procId) {
    case pushButProc:
        return kControlButtonPart;
    case checkBoxProc:
    case radioButProc:
        return kControlCheckBoxPart;
    case popupMenuProc:
        return kControlMenuPart;
    case kControlEditTextProc:
        return kControlEditTextPart;
    default:
        return kControlLabelPart;
    }
}

bool Inside(const Rect& r, Point p) {
    return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
}

// Asks the widget's style which sub-control lies under the point, using an option built from the
// bar's current state, so the answer matches what is drawn. The point is made widget-local by
// subtracting the bounds' top-left. Returns no part when the widget is missing or not a scroll
// bar.
ControlPartCode ScrollBarPart(ControlRef c, Point p) {
    auto* s = qobject_cast<QScrollBar*>(c->widget.data());
    if (!s) return kControlNoPart;
    QStyleOptionSlider option;
    option.initFrom(s);
    option.orientation = s->orientation();
    option.minimum = s->minimum();
    option.maximum = s->maximum();
    option.sliderPosition = s->sliderPosition();
    option.sliderValue = s->value();
    option.singleStep = s->singleStep();
    option.pageStep = s->pageStep();
    option.upsideDown = false;
    option.subControls = QStyle::SC_All;
    QPoint local(p.h - c->bounds.left, p.v - c->bounds.top);
    switch (s->style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, local, s)) {
    case QStyle::SC_ScrollBarSubLine:
        return kControlUpButtonPart;
    case QStyle::SC_ScrollBarAddLine:
        return kControlDownButtonPart;
    case QStyle::SC_ScrollBarSubPage:
        return kControlPageUpPart;
    case QStyle::SC_ScrollBarAddPage:
        return kControlPageDownPart;
    case QStyle::SC_ScrollBarSlider:
        return kControlIndicatorPart;
    default:
        return kControlNoPart;
    }
}

// The thumb follows the mouse: the value from the mouse's place along the bar.
void TrackThumb(ControlRef c, Point start, ControlActionProcPtr action) {
    auto* s = qobject_cast<QScrollBar*>(c->widget.data());
    if (!s) return;
    bool horizontal = s->orientation() == Qt::Horizontal;
    SInt32 startValue = c->value;
    int length = horizontal ? c->bounds.right - c->bounds.left : c->bounds.bottom - c->bounds.top;
    int thickness = horizontal ? c->bounds.bottom - c->bounds.top : c->bounds.right - c->bounds.left;
    int travel = std::max(1, length - 3 * thickness);
    while (WaitMouseUp()) {
        Point p{};
        GetMouse(&p);
        int delta = horizontal ? p.h - start.h : p.v - start.v;
        SInt32 range = std::max(c->minimum, c->maximum) - c->minimum;
        SInt32 v = Clamp(c, startValue + static_cast<SInt32>(static_cast<double>(delta) * range / travel));
        if (v != c->value) {
            c->value = v;
            SyncControlWidget(c);
            if (action) action(c, kControlIndicatorPart);
        }
    }
}

// Arrows and pages repeat while the button is held in the part: at once, then after 16 ticks every 4.
void TrackRepeating(ControlRef c, ControlPartCode part, ControlActionProcPtr action) {
    UInt32 next = TickCount();
    bool first = true;
    do {
        Point p{};
        GetMouse(&p);
        bool inPart = ScrollBarPart(c, p) == part;
        if (inPart && TickCount() >= next) {
            HiliteControl(c, part);
            if (action) action(c, part);
            next = TickCount() + (first ? 16 : 4);
            first = false;
        } else if (!inPart && c->hilite == part) {
            HiliteControl(c, 0);
        }
    } while (WaitMouseUp());
    // If the pointer was never inside the part while the button was held, the action still runs
    // once, so every click steps at least once.
    if (action && first) action(c, part);
    HiliteControl(c, 0);
}

} // namespace

// --- Creation ---------------------------------------------------------------------------------------

ControlRef NewControl(WindowRef window, const Rect* bounds, ConstStr255Param title, Boolean visible,
                      SInt16 value, SInt16 minimum, SInt16 maximum, SInt16 procId, SInt32 refCon) {
    ControlRef c = Create(window, bounds, title, visible, value, minimum, maximum, procId, refCon);
    if (!c) return nullptr;
    if (procId == popupMenuProc) {
        // As in the resources: the menu id in the minimum, the title width in the maximum.
        c->menu = GetMenuHandle(minimum);
        if (!c->menu) {
            c->menu = GetMenu(minimum);
            c->ownsMenu = c->menu != nullptr;
        }
        c->titleWidth = maximum;
        c->minimum = 1;
        c->maximum = c->menu ? CountMenuItems(c->menu) : 0;
        c->value = std::max<SInt32>(1, value);
    }
    MakeWidget(c);
    return c;
}

// A visible push button with value 0 and range 0..1.
OSStatus CreatePushButtonControl(WindowRef window, const Rect* bounds, ConstStr255Param title,
                                 ControlRef* out) {
    *out = NewControl(window, bounds, title, true, 0, 0, 1, pushButProc, 0);
    return *out ? noErr : paramErr;
}

// The unnamed parameters are accepted and ignored.
OSStatus CreatePopupButtonControl(WindowRef window, const Rect* bounds, ConstStr255Param title, SInt16 menuId,
                                  Boolean, SInt16 titleWidth, SInt16, SInt16, ControlRef* out) {
    *out = NewControl(window, bounds, title, true, 1, menuId, titleWidth, popupMenuProc, 0);
    return *out ? noErr : paramErr;
}

// viewSize and action are stored before MakeWidget, so the first sync already has the page step.
OSStatus CreateScrollBarControl(WindowRef window, const Rect* bounds, SInt32 value, SInt32 minimum,
                                SInt32 maximum, SInt32 viewSize, Boolean, ControlActionProcPtr action,
                                ControlRef* out) {
    *out = Create(window, bounds, nullptr, true, value, minimum, maximum, scrollBarProc, 0);
    if (!*out) return paramErr;
    (*out)->viewSize = viewSize;
    (*out)->action = action;
    MakeWidget(*out);
    return noErr;
}

// Builds a dialog item. title is already Mac Roman bytes, and static and edit texts also keep a
// UTF-8 copy. A pop-up's value is clamped to 1..item count, at least 1; a value of 9 with 4 items
// becomes 4.
ControlRef NewItemControl(WindowRef window, const Rect* bounds, SInt16 procId, const std::string& title,
                          SInt32 value, SInt32 minimum, SInt32 maximum, SInt16 menuId, SInt16 titleWidth,
                          OpaqueDialogPtr* dialog) {
    ControlRef c = Create(window, bounds, nullptr, true, value, minimum, maximum, procId, 0);
    if (!c) return nullptr;
    c->title = title;
    c->dialog = dialog;
    if (procId == kControlStaticTextProc || procId == kControlEditTextProc)
        c->utf8Text = MacRomanToUTF8(title);
    if (procId == popupMenuProc) {
        c->menu = GetMenuHandle(menuId);
        if (!c->menu) {
            c->menu = GetMenu(menuId);
            c->ownsMenu = c->menu != nullptr;
        }
        c->titleWidth = titleWidth;
        c->minimum = 1;
        c->maximum = c->menu ? CountMenuItems(c->menu) : 0;
        c->value = std::clamp<SInt32>(value, 1, std::max<SInt32>(1, c->maximum));
    }
    MakeWidget(c);
    return c;
}

// Unregisters the control, deletes its widget, disposes a menu it owns and frees the record. The
// ControlRef must not be used afterwards. A null control is ignored.
void DisposeControl(ControlRef control) {
    if (!control) return;
    auto& list = gControls[control->window];
    list.erase(std::remove(list.begin(), list.end(), control), list.end());
    if (list.empty()) gControls.erase(control->window);
    if (control->widget) delete control->widget.data();
    if (control->ownsMenu) DisposeMenu(control->menu);
    delete control;
}

void KillControls(WindowRef window) {
    auto it = gControls.find(window);
    if (it == gControls.end()) return;
    // Works on a copy, because DisposeControl erases entries from this list and may erase the list
    // itself.
    std::vector<ControlRef> list = it->second;
    for (ControlRef c : list)
        DisposeControl(c);
}

WindowRef GetControlOwner(ControlRef control) {
    return control ? control->window : nullptr;
}

// --- Values -----------------------------------------------------------------------------------------

SInt32 GetControl32BitValue(ControlRef c) {
    return c ? c->value : 0;
}

// Clamped to the limits: with 0..10, setting 15 stores 10.
void SetControl32BitValue(ControlRef c, SInt32 value) {
    if (!c) return;
    c->value = Clamp(c, value);
    SyncControlWidget(c);
}

SInt32 GetControl32BitMinimum(ControlRef c) {
    return c ? c->minimum : 0;
}

// Changing a limit reclamps the current value. With 0..10 and value 8, setting the maximum to 5
// makes the value 5.
void SetControl32BitMinimum(ControlRef c, SInt32 value) {
    if (!c) return;
    c->minimum = value;
    c->value = Clamp(c, c->value);
    SyncControlWidget(c);
}

SInt32 GetControl32BitMaximum(ControlRef c) {
    return c ? c->maximum : 0;
}

void SetControl32BitMaximum(ControlRef c, SInt32 value) {
    if (!c) return;
    c->maximum = value;
    c->value = Clamp(c, c->value);
    SyncControlWidget(c);
}

// The 16-bit calls wrap the 32-bit ones, so the same clamping and syncing apply.
SInt16 GetControlValue(ControlRef c) {
    return static_cast<SInt16>(GetControl32BitValue(c));
}
void SetControlValue(ControlRef c, SInt16 value) {
    SetControl32BitValue(c, value);
}
SInt16 GetControlMinimum(ControlRef c) {
    return static_cast<SInt16>(GetControl32BitMinimum(c));
}
void SetControlMinimum(ControlRef c, SInt16 value) {
    SetControl32BitMinimum(c, value);
}
SInt16 GetControlMaximum(ControlRef c) {
    return static_cast<SInt16>(GetControl32BitMaximum(c));
}
void SetControlMaximum(ControlRef c, SInt16 value) {
    SetControl32BitMaximum(c, value);
}

void SetControlViewSize(ControlRef c, SInt32 viewSize) {
    if (!c) return;
    c->viewSize = viewSize;
    SyncControlWidget(c);
}

void SetControlIndeterminate(ControlRef c, Boolean indeterminate) {
    if (!c) return;
    c->indeterminate = indeterminate;
    SyncControlWidget(c);
}

// --- Hilite and activation ----------------------------------------------------------------------------

void HiliteControl(ControlRef c, ControlPartCode hilite) {
    if (!c) return;
    // Only the low byte of the part is stored, so -1 is kept as 255. repaint paints at once
    // instead of waiting for the next update.
    c->hilite = static_cast<UInt16>(static_cast<UInt8>(hilite));
    SyncControlWidget(c);
    if (QWidget* w = c->widget) w->repaint();
}

UInt16 GetControlHilite(ControlRef c) {
    return c ? c->hilite : 0;
}
Boolean IsControlActive(ControlRef c) {
    return c && c->hilite != kControlInactivePart;
}
// Activating sets the hilite to 0, which also clears any pressed part.
void ActivateControl(ControlRef c) {
    HiliteControl(c, 0);
}
void DeactivateControl(ControlRef c) {
    HiliteControl(c, kControlInactivePart);
}

// --- Title, visibility, place ---------------------------------------------------------------------------

void SetControlTitle(ControlRef c, ConstStr255Param title) {
    if (!c) return;
    c->title = PStrBytes(title);
    SyncControlWidget(c);
}

// A null control yields an empty Pascal string.
void GetControlTitle(ControlRef c, Str255 title) {
    BytesToPStr(c ? c->title : "", title);
}

void ShowControl(ControlRef c) {
    SetControlVisibility(c, true, true);
}
void HideControl(ControlRef c) {
    SetControlVisibility(c, false, true);
}

// The unnamed redraw flag is ignored; the sync updates the widget either way.
void SetControlVisibility(ControlRef c, Boolean visible, Boolean) {
    if (!c) return;
    c->visible = visible;
    SyncControlWidget(c);
}

// Keeps the size while moving the top-left. {10, 20, 30, 70} moved to h 100, v 50 becomes {50,
// 100, 70, 150}.
void MoveControl(ControlRef c, SInt16 h, SInt16 v) {
    if (!c) return;
    Rect& r = c->bounds;
    r = Rect{v, h, static_cast<SInt16>(v + r.bottom - r.top), static_cast<SInt16>(h + r.right - r.left)};
    SyncControlWidget(c);
}

// The new size is measured from the current top-left corner.
void SizeControl(ControlRef c, SInt16 width, SInt16 height) {
    if (!c) return;
    c->bounds.right = static_cast<SInt16>(c->bounds.left + width);
    c->bounds.bottom = static_cast<SInt16>(c->bounds.top + height);
    SyncControlWidget(c);
}

void GetControlBounds(ControlRef c, Rect* bounds) {
    *bounds = c ? c->bounds : Rect{};
}

void SetControlBounds(ControlRef c, const Rect* bounds) {
    if (!c || !bounds) return;
    c->bounds = *bounds;
    SyncControlWidget(c);
}

SInt32 GetControlReference(ControlRef c) {
    return c ? c->refCon : 0;
}

void SetControlReference(ControlRef c, SInt32 refCon) {
    if (c) c->refCon = refCon;
}

// TrackControl uses this action when it is passed -1 as its action.
void SetControlAction(ControlRef c, ControlActionProcPtr action) {
    if (c) c->action = action;
}

// update schedules a repaint, and a control without a widget does nothing.
void Draw1Control(ControlRef c) {
    if (c && c->widget) c->widget->update();
}

void DrawControls(WindowRef window) {
    auto it = gControls.find(window);
    if (it == gControls.end()) return;
    for (ControlRef c : it->second)
        Draw1Control(c);
}

OSErr SetControlFontStyle(ControlRef c, const ControlFontStyleRec* style) {
    if (!c || !style) return paramErr;
    c->font = *style;
    SyncControlWidget(c);
    return noErr;
}

MenuRef GetControlPopupMenuHandle(ControlRef c) {
    return c && c->procId == popupMenuProc ? c->menu : nullptr;
}

// The new menu is never owned here. A menu the control did own is disposed first, unless it is the
// same menu. maximum becomes the new item count.
void SetControlPopupMenuHandle(ControlRef c, MenuRef menu) {
    if (!c || c->procId != popupMenuProc) return;
    if (c->ownsMenu && c->menu != menu) DisposeMenu(c->menu);
    c->menu = menu;
    c->ownsMenu = false;
    c->maximum = menu ? CountMenuItems(menu) : 0;
    SyncControlWidget(c);
}

// --- Data ---------------------------------------------------------------------------------------------

OSErr SetControlData(ControlRef c, ControlPartCode, ResType tag, Size size, const void* data) {
    if (!c || (size > 0 && !data)) return paramErr;
    bool text = c->procId == kControlStaticTextProc || c->procId == kControlEditTextProc;
    // A negative size is treated as zero bytes.
    std::string bytes(static_cast<const char*>(data), static_cast<size_t>(std::max<Size>(size, 0)));
    if (tag == kControlStaticTextTextTag && text) {
        c->title = bytes;
        c->utf8Text = MacRomanToUTF8(bytes);
    } else if (tag == kControlUTF8TextTag && text) {
        c->utf8Text = bytes;
        c->title = UTF8ToMacRoman(bytes);
    } else if (tag == kControlEditTextSelectionTag && c->procId == kControlEditTextProc && size >= 4) {
        SInt16 sel[2];
        std::memcpy(sel, data, sizeof sel);
        // SetEditTextSelection clamps, orders and shows the range itself, so the call returns
        // without the sync below.
        SetEditTextSelection(c, sel[0], sel[1]);
        return noErr;
    } else if (tag == kControlPopupButtonMenuHandleTag && size == sizeof(MenuRef)) {
        MenuRef menu = nullptr;
        std::memcpy(&menu, data, sizeof menu);
        SetControlPopupMenuHandle(c, menu);
        return noErr;
    } else {
        return errDataNotSupported;
    }
    SyncControlWidget(c);
    return noErr;
}

namespace {
// Mirrors SetControlData for reading. For text controls it first pulls the edit field's current
// text, so what the user typed is included. *ok is false for any unsupported pair.
std::string ControlBytes(ControlRef c, ResType tag, bool* ok) {
    *ok = true;
    bool text = c->procId == kControlStaticTextProc || c->procId == kControlEditTextProc;
    if (text) ReadEditTextFromWidget(c);
    if (tag == kControlStaticTextTextTag && text) return c->title;
    if (tag == kControlUTF8TextTag && text) return c->utf8Text;
    if (tag == kControlEditTextSelectionTag && c->procId == kControlEditTextProc) {
        SInt16 sel[2] = {0, 0};
        GetEditTextSelection(c, &sel[0], &sel[1]);
        return std::string(reinterpret_cast<const char*>(sel), sizeof sel);
    }
    if (tag == kControlPopupButtonMenuHandleTag && c->procId == popupMenuProc)
        return std::string(reinterpret_cast<const char*>(&c->menu), sizeof c->menu);
    *ok = false;
    return {};
}
} // namespace

// actualSize always gets the full length, but at most bufferSize bytes are copied and no
// terminator is added. A 10-byte text read into a 4-byte buffer copies 4 bytes and reports 10.
OSErr GetControlData(ControlRef c, ControlPartCode, ResType tag, Size bufferSize, void* buffer,
                     Size* actualSize) {
    if (!c) return paramErr;
    bool ok = false;
    std::string bytes = ControlBytes(c, tag, &ok);
    if (!ok) return errDataNotSupported;
    if (actualSize) *actualSize = static_cast<Size>(bytes.size());
    if (buffer && bufferSize > 0)
        std::memcpy(buffer, bytes.data(), std::min<size_t>(bytes.size(), static_cast<size_t>(bufferSize)));
    return noErr;
}

// Passing a null buffer makes GetControlData report the size alone.
OSErr GetControlDataSize(ControlRef c, ControlPartCode part, ResType tag, Size* size) {
    return GetControlData(c, part, tag, 0, nullptr, size);
}

// --- Hit testing and tracking ---------------------------------------------------------------------------

ControlPartCode TestControl(ControlRef c, Point p) {
    if (!c || !c->visible || c->hilite == kControlInactivePart || !Inside(c->bounds, p))
        return kControlNoPart;
    if (c->procId == scrollBarProc) return ScrollBarPart(c, p);
    if (c->procId == kControlUserPaneProc) return kControlNoPart;
    return ButtonPart(c);
}

// The last-created visible control containing the point is chosen. *control is set even when
// TestControl then answers no part, as for an inactive control.
ControlPartCode FindControl(Point p, WindowRef window, ControlRef* control) {
    if (control) *control = nullptr;
    auto it = gControls.find(window);
    if (it == gControls.end()) return kControlNoPart;
    for (auto c = it->second.rbegin(); c != it->second.rend(); ++c) {
        if (!(*c)->visible || !Inside((*c)->bounds, p)) continue;
        if (control) *control = *c;
        return TestControl(*c, p);
    }
    return kControlNoPart;
}

namespace {
// The mouse is read in the control's window, whatever port is current.
class PortOfControl {
  public:
    explicit PortOfControl(ControlRef c) {
        GetPort(&saved_);
        SetPortWindowPort(c->window);
    }
    ~PortOfControl() { SetPort(saved_); }

  private:
    GrafPtr saved_ = nullptr;
};
} // namespace

// The pop-up's menu over the control, its current item under the pointer; the chosen item becomes the
// value.
ControlPartCode PopUpControlMenu(ControlRef c, ControlPartCode part) {
    if (!c->menu) return kControlNoPart;
    Point topLeft{static_cast<SInt16>(c->bounds.top + 1),
                  static_cast<SInt16>(c->bounds.left + 1 + c->titleWidth)};
    topLeft.h = static_cast<SInt16>(topLeft.h + c->window->bounds.left);
    topLeft.v = static_cast<SInt16>(topLeft.v + c->window->bounds.top);
    HiliteControl(c, part);
    SInt32 chosen = PopUpMenuSelect(c->menu, topLeft.v, topLeft.h, static_cast<SInt16>(c->value));
    HiliteControl(c, 0);
    // The chosen item sits in the low 16 bits. Zero means the menu was dismissed.
    if ((chosen & 0xFFFF) == 0) return kControlNoPart;
    SetControlValue(c, static_cast<SInt16>(chosen & 0xFFFF));
    return part;
}

// Passing -1 as the action means the control's stored action. For button kinds, the hilite follows
// whether the pointer is inside, and the part counts only if the button is released inside.
ControlPartCode TrackControl(ControlRef c, Point start, ControlActionProcPtr action) {
    ControlPartCode part = TestControl(c, start);
    if (part == kControlNoPart) return kControlNoPart;
    PortOfControl port(c);
    if (action == reinterpret_cast<ControlActionProcPtr>(-1)) action = c->action;
    if (IsButtonLike(c)) {
        bool inside = true;
        HiliteControl(c, part);
        while (WaitMouseUp()) {
            Point p{};
            GetMouse(&p);
            bool now = Inside(c->bounds, p);
            if (now != inside) HiliteControl(c, now ? part : 0);
            inside = now;
            // For buttons, the action runs on every poll while the pointer is inside.
            if (inside && action) action(c, part);
        }
        Point p{};
        GetMouse(&p);
        inside = Inside(c->bounds, p);
        HiliteControl(c, 0);
        return inside ? part : ControlPartCode(kControlNoPart);
    }
    // Pop-ups, scroll bars and edit texts each do their own tracking. Any other kind just waits
    // for the release and reports its part.
    if (c->procId == popupMenuProc) return PopUpControlMenu(c, part);
    if (c->procId == scrollBarProc) {
        if (part == kControlIndicatorPart)
            TrackThumb(c, start, action);
        else
            TrackRepeating(c, part, action);
        return part;
    }
    if (c->procId == kControlEditTextProc) {
        ClickEditText(c, start);
        return part;
    }
    while (WaitMouseUp()) {
    }
    return part;
}

// Modifiers are ignored; this is TrackControl.
ControlPartCode HandleControlClick(ControlRef c, Point p, UInt16, ControlActionProcPtr action) {
    return TrackControl(c, p, action);
}

// For a label without a pixmap, compares the word-wrapped height needed at the control's width
// with its height. Buttons compare their preferred width with the bounds. Everything else,
// including a control without a widget, counts as fitting.
Boolean ControlTextFits(ControlRef c) {
    if (!c || !c->widget) return true;
    QWidget* w = c->widget.data();
    const int width = c->bounds.right - c->bounds.left, height = c->bounds.bottom - c->bounds.top;
    if (auto* label = qobject_cast<QLabel*>(w); label && label->pixmap().isNull()) {
        if (label->text().isEmpty()) return true;
        return label->heightForWidth(width) <= height;
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QPushButton*>(w))
        return w->sizeHint().width() <= width;
    return true;
}

// --- Dialog items: images, default buttons, edit texts ---------------------------------------------------

void SetControlImage(ControlRef c, bool picture, SInt16 id) {
    if (!c) return;
    c->imageIsPicture = picture;
    c->imageId = id;
    auto* label = qobject_cast<QLabel*>(c->widget.data());
    if (!label) return;
    QSize size(c->bounds.right - c->bounds.left, c->bounds.bottom - c->bounds.top);
    QPixmap pixmap;
    if (picture) {
        pixmap.load(QString::fromStdString(AppResourceFolder() + "/pict_" + std::to_string(id) + ".png"));
    } else if (id >= 0 && id <= 2) {
        static const QStyle::StandardPixmap kIcons[] = {
            QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning};
        pixmap = label->style()->standardIcon(kIcons[id]).pixmap(size);
    } else if (const ColorImageDesc* icon = FindColorIconResource(id)) {
        pixmap.load(QString::fromStdString(icon->path));
    }
    if (!pixmap.isNull())
        label->setPixmap(pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void SetControlDefaultButton(ControlRef c, bool isDefault) {
    if (!c) return;
    c->defaultButton = isDefault;
    SyncControlWidget(c);
}

OpaqueDialogPtr* GetControlDialog(ControlRef c) {
    return c ? c->dialog : nullptr;
}
QWidget* GetControlWidget(ControlRef c) {
    return c ? c->widget.data() : nullptr;
}

namespace {

// Null for any control that is not an edit text with its widget, so every edit helper below stops
// early for those.
QLineEdit* EditOf(ControlRef c) {
    return c && c->procId == kControlEditTextProc ? qobject_cast<QLineEdit*>(c->widget.data()) : nullptr;
}

// A queued event applied to the widget itself, straight to its handler: no filter turns it into an event
// again and an unused key does not travel on to the window.
void Replay(QWidget* target, QEvent* event) {
    static_cast<QObject*>(target)->event(event);
}

// Presses on one widget close in time and place make a double and then a triple click, as they would
// reach it from Qt: the second comes as a double click (a word selected), the third as a press while
// the field still waits for it (the whole text selected).
struct ClickRun {
    QPointer<QWidget> widget;
    UInt32 when = 0;
    Point where{0, 0};
    int count = 0;
};
ClickRun gClickRun;
constexpr int kClickSlop = 4;

// Clicks on the same widget within the double-click time and 4 pixels of the last one count 1, 2,
// 3 and then start again at 1. Only the second click is sent as a double click, so three quick
// clicks give press, double click, press.
QEvent::Type PressOfRun(QWidget* widget, Point local) {
    const UInt32 now = TickCount();
    const bool again = gClickRun.widget == widget && now - gClickRun.when <= GetDblTime() &&
                       std::abs(local.h - gClickRun.where.h) <= kClickSlop &&
                       std::abs(local.v - gClickRun.where.v) <= kClickSlop;
    gClickRun.count = again ? gClickRun.count % 3 + 1 : 1;
    gClickRun.widget = widget;
    gClickRun.when = now;
    gClickRun.where = local;
    return gClickRun.count == 2 ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress;
}

// Command maps to Qt's Control, option to Alt and control to Meta.
Qt::KeyboardModifiers QtModifiers(UInt16 modifiers) {
    Qt::KeyboardModifiers m;
    if (modifiers & cmdKey) m |= Qt::ControlModifier;
    if (modifiers & shiftKey) m |= Qt::ShiftModifier;
    if (modifiers & optionKey) m |= Qt::AltModifier;
    if (modifiers & controlKey) m |= Qt::MetaModifier;
    return m;
}

// The listed control characters become named keys with no text. Any other byte is converted from
// Mac Roman and placed in text, and its key is the uppercased character when ASCII, otherwise
// Key_unknown. For 'a' this gives Key_A with the text "a".
int QtKey(unsigned char ch, QString* text) {
    switch (ch) {
    case 8:
        return Qt::Key_Backspace;
    case 127:
        return Qt::Key_Delete;
    case 28:
        return Qt::Key_Left;
    case 29:
        return Qt::Key_Right;
    case 30:
        return Qt::Key_Up;
    case 31:
        return Qt::Key_Down;
    case 1:
        return Qt::Key_Home;
    case 4:
        return Qt::Key_End;
    case 11:
        return Qt::Key_PageUp;
    case 12:
        return Qt::Key_PageDown;
    case 13:
        return Qt::Key_Return;
    case 3:
        return Qt::Key_Enter;
    case 9:
        return Qt::Key_Tab;
    case 27:
        return Qt::Key_Escape;
    default:
        break;
    }
    QChar c(MacRomanToUnicode(ch));
    *text = QString(c);
    QChar upper = c.toUpper();
    return upper.unicode() < 0x80 ? int(upper.unicode()) : int(Qt::Key_unknown);
}

} // namespace

// For an edit text the widget holds the live text. This copies it into utf8Text and the Mac Roman
// title.
void ReadEditTextFromWidget(ControlRef c) {
    if (QLineEdit* e = EditOf(c)) {
        c->utf8Text = e->text().toStdString();
        c->title = UTF8ToMacRoman(c->utf8Text);
    }
}

// Removing focus gives it to the window's content widget, so keys reach the window again.
void FocusEditText(ControlRef c, bool focus) {
    QLineEdit* e = EditOf(c);
    if (!e) return;
    if (focus)
        e->setFocus(Qt::OtherFocusReason);
    else if (QWidget* content = PlatformWindowContentWidget(c->window))
        content->setFocus(Qt::OtherFocusReason);
}

// The controls the keyboard can move to: visible, active buttons, pop-ups that have a menu, and
// edit texts.
bool TakesKeyboardFocus(ControlRef c) {
    if (!c || !c->visible || c->hilite == kControlInactivePart) return false;
    return IsButtonLike(c) || (c->procId == popupMenuProc && c->menu) || c->procId == kControlEditTextProc;
}

void FocusControlByKey(ControlRef c, bool focus) {
    QWidget* w = c ? c->widget.data() : nullptr;
    if (!w) return;
    // A pop-up shows its focus on the menu button inside it.
    if (c->procId == popupMenuProc)
        if (auto* combo = w->findChild<QComboBox*>()) w = combo;
    if (focus) {
        // The style draws the focus ring only after the keyboard moved the focus, which Qt notes for
        // its own Tab handling alone.
        w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        w->setFocus(Qt::TabFocusReason);
        w->update();
    } else if (w->hasFocus())
        if (QWidget* content = PlatformWindowContentWidget(c->window))
            content->setFocus(Qt::OtherFocusReason);
}

// A pop-up opens its menu. A button kind is shown pressed for 6 ticks and returns its part, as a
// click would. Anything else gives no part.
ControlPartCode PressControlByKey(ControlRef c) {
    if (!TakesKeyboardFocus(c)) return kControlNoPart;
    if (c->procId == popupMenuProc) return PopUpControlMenu(c, kControlMenuPart);
    if (!IsButtonLike(c)) return kControlNoPart;
    PortOfControl port(c);
    // Shown pressed for a moment, as a click would.
    const ControlPartCode part = ButtonPart(c);
    HiliteControl(c, part);
    UInt32 ticks = 0;
    Delay(6, &ticks);
    HiliteControl(c, 0);
    return part;
}

// Clamps both ends to the text and swaps them when reversed. On a 5-character text, (4, 1) stores
// 1..4 and (-2, 99) stores 0..5.
void SetEditTextSelection(ControlRef c, SInt16 start, SInt16 end) {
    QLineEdit* e = EditOf(c);
    if (!e) return;
    int length = e->text().size();
    int s = std::clamp<int>(start, 0, length), f = std::clamp<int>(end, 0, length);
    if (f < s) std::swap(s, f);
    c->selStart = s;
    c->selEnd = f;
    RestoreSelection(c, e);
}

// Reports 0..0 for anything but an edit text. Otherwise it gives the stored selection, clamped to
// the current length.
void GetEditTextSelection(ControlRef c, SInt16* start, SInt16* end) {
    *start = *end = 0;
    QLineEdit* e = EditOf(c);
    if (!e) return;
    int length = e->text().size();
    *start = static_cast<SInt16>(std::clamp(c->selStart, 0, length));
    *end = static_cast<SInt16>(std::clamp(c->selEnd, 0, length));
}

// Makes the window's port current for GetMouse. It sends a press or double click at the
// widget-local point, moves while the button is held, and a release at the last point, then
// restores the port. Window-local points become widget-local by subtracting the bounds' top-left.
void ReplayClick(QWidget* widget, WindowRef window, const Rect& bounds, Point local) {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    auto at = [&](Point p) { return QPointF(p.h - bounds.left, p.v - bounds.top); };
    QMouseEvent press(PressOfRun(widget, local), at(local), widget->mapToGlobal(at(local)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    Replay(widget, &press);
    Point p = local;
    while (WaitMouseUp()) {
        Point now{};
        GetMouse(&now);
        // Polls with an unchanged position send no move.
        if (now.h == p.h && now.v == p.v) continue;
        p = now;
        QMouseEvent move(QEvent::MouseMove, at(p), widget->mapToGlobal(at(p)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        Replay(widget, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, at(p), widget->mapToGlobal(at(p)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    Replay(widget, &release);
    SetPort(saved);
}

// Builds one key press from a Mac key event. An auto-key event is marked as an auto-repeat.
void ReplayKey(QWidget* widget, const EventRecord* event) {
    QString text;
    int key = QtKey(static_cast<unsigned char>(event->message & charCodeMask), &text);
    // The character typed, also where the char code could not hold it.
    if (!text.isEmpty()) {
        const char32_t typed = KeyEventCharacter(event);
        // Characters below 32 keep the text QtKey gave.
        if (typed >= 32) text = QString::fromUcs4(&typed, 1);
    }
    Qt::KeyboardModifiers modifiers = QtModifiers(event->modifiers);
    // With Command or control held, the text is dropped, so QLineEdit handles the key as a
    // shortcut and inserts nothing.
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) text.clear();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text, event->what == autoKey);
    Replay(widget, &press);
}

// The field takes the focus before the replay. Afterwards the resulting selection and text are
// copied into the control.
void ClickEditText(ControlRef c, Point local) {
    QLineEdit* e = EditOf(c);
    if (!e) return;
    FocusEditText(c, true);
    ReplayClick(e, c->window, c->bounds, local);
    RememberSelection(c, e);
    ReadEditTextFromWidget(c);
}

// The control's selection is restored first, so a key replaces what the program selected even if
// Qt dropped the widget's selection. The results are then recorded back into the control.
void KeyToEditText(ControlRef c, const EventRecord* event) {
    QLineEdit* e = EditOf(c);
    if (!e) return;
    RestoreSelection(c, e);
    ReplayKey(e, event);
    RememberSelection(c, e);
    ReadEditTextFromWidget(c);
}
