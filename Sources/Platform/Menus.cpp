// Menus kept as plain records (they work without a Qt application) and mirrored into QMenus on the
// menu bars of the host windows, rebuilt from the records whenever a menu opens.
#include "Platform/Menus.h"

#include "Platform/AppResources.h"
#include "Platform/Events.h"
#include "Platform/Fonts.h"
#include "Platform/MacRoman.h"
#include "Platform/PascalBytes.h"
#include "Platform/MenuBarHost.h"
#include "Platform/PlatformWindowInternal.h"

#include <QAction>
#include <QFontMetrics>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// One item of a menu as the records keep it, filled either from a resource description (GetMenu)
// or from parsed metacharacters (ParseItem); Rebuild turns each record into exactly one QAction,
// separators included, so item n is always action n-1.
struct MenuItemRecord {
    std::string text; // Mac Roman
    // The command-key character; hMenuCmd here means the item has no key and its mark byte holds a
    // submenu id instead (see SubmenuOf), so KeyText and FindKey skip it.
    unsigned char key = 0;
    unsigned char mark = 0;
    bool enabled = true;
    // An explicit submenu id; when nonzero it wins over the hMenuCmd-and-mark form.
    MenuID submenuId = 0;
    MenuCommand command = 0;
    UInt8 style = 0;
    // kMenu*Modifier bits that FindKey compares for exact equality, so an item with
    // kMenuShiftModifier answers only when Shift is down and the other modifiers match too.
    UInt8 modifiers = 0;
    // Of these bits, only kMenuItemAttrHidden is read in this file.
    UInt32 attributes = 0;
    // Only a "-" read as a metacharacter makes a separator: a name set as text never does.
    bool separator = false;
};

} // namespace

// The record behind a MenuRef; it owns its items and its QMenu, which QtMenu creates on first use
// and DisposeMenu deletes.
struct OpaqueMenuRef {
    MenuID id = 0;
    std::string title;
    bool enabled = true;
    std::vector<MenuItemRecord> items;
    QPointer<QMenu> qmenu;
    // Set by every change to the records; starts true so the first QtMenu call builds the QMenu,
    // and Rebuild clears it.
    bool dirty = true;
};

namespace {

// Menus that InsertMenu has accepted. GetMenuHandle searches this list before gHierMenus, and
// InsertMenu refuses a second menu with an id already present in either list.
std::vector<MenuRef> gBarMenus;  // in bar order
std::vector<MenuRef> gHierMenus; // submenus and pop-ups
// Every attached bar shows the same QMenus; QPointer reads null once Qt deletes a bar, and such
// entries are skipped or dropped by DetachMenuBar.
std::vector<QPointer<QMenuBar>> gBars;
// The bar that showed the bar menu opened last: a choice made in that menu is made in its window.
QPointer<QMenuBar> gShowingBar;
// Only recorded, by HiliteMenu and the three choice calls, and read back by HilitedMenu.
MenuID gHilited = 0;
MenuOpenHook gOpenHook = nullptr;
// Menu id in the high word and item in the low word, written by ChoiceMade and read-and-cleared by
// TakeMenuBarChoice; a second choice before it is taken replaces the first.
SInt32 gPendingChoice = 0;
// Answers consumed front first by PopUpMenuSelect before any menu is shown.
std::deque<SInt16> gPopUpChoices;
std::deque<SInt32> gPopUpSubmenuChoices; // menu id in the high word, as a submenu's choice answers
// Keeps a hook that opens or chooses from a menu from running the hook again inside itself.
bool gInHook = false;
// While true, ChoiceMade stores choices in gPopUpSubmenuChoice instead of queueing them as bar
// choices.
bool gInPopUp = false;
SInt32 gPopUpSubmenuChoice = 0; // an item of a submenu chosen while a pop-up menu is shown

// A QCoreApplication alone is not enough: without a QApplication no QMenu is made and the menu
// records work on their own.
bool HaveGui() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Items are numbered from 1: with three items, 3 gives items[2], while 0, 4, negative numbers or a
// null menu give null.
MenuItemRecord* ItemOf(MenuRef menu, SInt32 item) {
    if (!menu || item < 1 || item > static_cast<SInt32>(menu->items.size())) return nullptr;
    return &menu->items[item - 1];
}

void Touch(MenuRef menu) {
    if (menu) menu->dirty = true;
}

// With key hMenuCmd and mark 130, the submenu id is 130; an explicit submenuId takes precedence.
MenuID SubmenuOf(const MenuItemRecord& item) {
    if (item.submenuId) return item.submenuId;
    return item.key == hMenuCmd ? item.mark : 0;
}

bool IsSeparator(const MenuItemRecord& item) {
    return item.separator;
}

// Compares pointers; InsertMenu checks ids separately through GetMenuHandle.
bool Inserted(MenuRef menu) {
    return std::find(gBarMenus.begin(), gBarMenus.end(), menu) != gBarMenus.end() ||
           std::find(gHierMenus.begin(), gHierMenus.end(), menu) != gHierMenus.end();
}

// Runs before a bar menu opens and before ChooseMenuItem checks an item, so the hook can set
// enabled state and marks that this opening or check then sees.
void RunOpenHook(WindowRef barWindow) {
    if (!gOpenHook || gInHook) return;
    gInHook = true;
    gOpenHook(barWindow);
    gInHook = false;
}

bool IsBarMenu(const MenuRef menu) {
    return std::find(gBarMenus.begin(), gBarMenus.end(), menu) != gBarMenus.end();
}

// Every bar holds the same menus: the bar whose title is open is the one that shows it.
QMenuBar* BarShowing(QMenu* menu) {
    // A bar's active action is the title currently open; hidden bars are skipped, and a menu not
    // opened from any visible bar gives null.
    for (auto& bar : gBars)
        if (bar && bar->isVisible() && bar->activeAction() == menu->menuAction()) return bar;
    return nullptr;
}

// --- The Qt side --------------------------------------------------------------------------------

QString DisplayText(const std::string& macRoman) {
    // An ampersand is a character of the name, never a keyboard-navigation marker.
    return QString::fromUtf8(MacRomanToUTF8(macRoman)).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The letter of a bar title that Alt opens it with: the first letter of the title that no title before
// it in the bar has taken, so that no two clash. -1 for a menu outside the bar or with no letter left.
qsizetype MnemonicIndex(const MenuRef menu) {
    // Lower-cased letters already claimed by earlier titles; a title's letter therefore depends on
    // every title before it in gBarMenus.
    std::vector<QChar> taken;
    for (MenuRef m : gBarMenus) {
        const QString title = QString::fromUtf8(MacRomanToUTF8(m->title));
        qsizetype chosen = -1;
        // Only ASCII letters qualify. For "File" then "Format": File takes 'f' at index 0; in
        // Format 'f' is taken, so 'o' at index 1 is chosen.
        for (qsizetype i = 0; i < title.size() && chosen < 0; ++i) {
            const QChar c = title[i].toLower();
            if (c.unicode() < 128 && c.isLetter() && std::find(taken.begin(), taken.end(), c) == taken.end())
                chosen = i;
        }
        if (chosen >= 0) taken.push_back(title[chosen].toLower());
        // Earlier menus claim their letters before the wanted menu is reached, so a menu's letter
        // depends on its position in the bar.
        if (m == menu) return chosen;
    }
    return -1;
}

// A menu's title as its bar shows it: the name, with its Alt letter underlined.
QString TitleText(const MenuRef menu) {
    // The index from MnemonicIndex refers to this same converted string, so "Format" with index 1
    // becomes "F&ormat", and a literal ampersand is doubled so Qt does not treat it as a marker.
    const QString title = QString::fromUtf8(MacRomanToUTF8(menu->title));
    const qsizetype mnemonic = MnemonicIndex(menu);
    QString shown;
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (i == mnemonic) shown += QLatin1Char('&');
        shown += title[i] == QLatin1Char('&') ? QStringLiteral("&&") : QString(title[i]);
    }
    return shown;
}

// A mark as the menu shows it: the diamond of a changed document's item is the first such sign the
// menu's font has (character 19 itself would show as an empty box); other marks are text.
QString MarkText(unsigned char mark, const QFont& font) {
    // Any other mark is one Mac Roman byte converted to Unicode; the candidate signs are tried in
    // order, with "*" as the fallback when the font has none of them.
    if (mark != diamondMark)
        return QString::fromUtf8(MacRomanToUTF8(std::string(1, static_cast<char>(mark))));
    const QFontMetrics metrics(font);
    for (char32_t sign : {U'\u25C6', U'\u2666', U'\u2022', U'\u00B7'})
        if (metrics.inFontUcs4(sign)) return QString::fromUcs4(&sign, 1);
    return QStringLiteral("*");
}

// Only text shown after a tab in the item; no shortcut is set on the action, and key presses reach
// items through MenuEvent and FindKey. With key 'S' and kMenuShiftModifier the text reads
// "Ctrl+Shift+S".
QString KeyText(const MenuItemRecord& item) {
    if (item.key == 0 || item.key == hMenuCmd) return {};
    QString text;
    if (!(item.modifiers & kMenuNoCommandModifier)) text += QStringLiteral("Ctrl+");
    if (item.modifiers & kMenuControlModifier) text += QStringLiteral("Meta+");
    if (item.modifiers & kMenuOptionModifier) text += QStringLiteral("Alt+");
    if (item.modifiers & kMenuShiftModifier) text += QStringLiteral("Shift+");
    text += QString::fromUtf8(MacRomanToUTF8(std::string(1, static_cast<char>(item.key))));
    return text;
}

// Declared ahead because Rebuild calls QtMenu for submenus, and QtMenu calls Rebuild.
void ChoiceMade(MenuID id, SInt16 item, WindowRef barWindow);
QMenu* QtMenu(MenuRef menu);

// A menu left with Escape keeps its bar in keyboard mode, where typing goes to the bar and Return
// opens the menu again: once no menu of a bar is open, the keys belong to its window's content.
void ReturnFocusFromBars() {
    // Another popup still open, such as the next bar menu the user moved to, means the bar is
    // still in use.
    if (QApplication::activePopupWidget() != nullptr) return;
    for (auto& bar : gBars) {
        if (!bar || !bar->hasFocus()) continue;
        // Clearing the active action ends the bar's keyboard mode before focus moves to the
        // window's content widget, or is simply dropped when the window has none.
        bar->setActiveAction(nullptr);
        if (QWidget* content = PlatformWindowContentWidget(PlatformWindowFromWidget(bar)))
            content->setFocus(Qt::OtherFocusReason);
        else
            bar->clearFocus();
    }
}

// Rebuild throws away every action and makes new ones from the records; actions that this QMenu
// parents are deleted, while submenu actions belong to their own QMenu and are only removed.
void Rebuild(MenuRef menu) {
    QMenu* q = menu->qmenu;
    if (!q) return;
    // Cleared before building, so a submenu that leads back to this menu finds it clean in QtMenu
    // and the mutual rebuilding stops there.
    menu->dirty = false;
    for (QAction* a : q->actions()) {
        q->removeAction(a);
        if (a->parent() == q) delete a;
    }
    q->setTitle(TitleText(menu));
    q->menuAction()->setEnabled(menu->enabled);
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItemRecord& item = menu->items[i];
        if (IsSeparator(item)) {
            q->addSeparator()->setVisible(!(item.attributes & kMenuItemAttrHidden));
            continue;
        }
        QString text = DisplayText(item.text);
        // A check mark is shown as a checked action instead of text, and an item with a submenu
        // may use its mark byte for the submenu id, so no mark text is added for it.
        if (item.mark && item.mark != checkMark && !SubmenuOf(item))
            text = MarkText(item.mark, q->font()) + QLatin1Char(' ') + text;
        QString keys = KeyText(item);
        if (!keys.isEmpty()) text += QLatin1Char('\t') + keys;
        QAction* action = nullptr;
        // Only inserted menus are found; a submenu id with no inserted menu, or a menu naming
        // itself, gives a plain item that reports its own choice.
        MenuRef sub = SubmenuOf(item) ? GetMenuHandle(SubmenuOf(item)) : nullptr;
        if (sub && sub != menu) {
            action = q->addMenu(QtMenu(sub));
            action->setText(text);
        } else {
            action = q->addAction(text);
            if (item.mark == checkMark) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            MenuID id = menu->id;
            SInt16 index = static_cast<SInt16>(i + 1);
            // Captures the id and index rather than a record pointer, because the item vector may
            // reallocate; changing the records sets dirty, and the next opening rebuilds these
            // connections. gShowingBar is read when the action fires and may be null.
            QObject::connect(action, &QAction::triggered, q,
                             [id, index] { ChoiceMade(id, index, PlatformWindowFromWidget(gShowingBar)); });
        }
        // A dimmed menu dims every item, whatever the item's own flag says.
        action->setEnabled(item.enabled && menu->enabled);
        action->setVisible(!(item.attributes & kMenuItemAttrHidden));
        action->setShortcutContext(Qt::WidgetShortcut);
        // Bold, italic and underline are applied; outline and shadow stay in the record but change
        // nothing on screen.
        if (item.style) {
            QFont f = action->font();
            f.setBold(item.style & bold);
            f.setItalic(item.style & italic);
            f.setUnderline(item.style & underline);
            action->setFont(f);
        }
    }
}

// The desktop tests walk menus with the arrow keys, which pass over dimmed and hidden items. With
// DRAFTWERK_MENU_LOG naming a file, each menu that opens writes its items there as they stand, so a
// test finds an item by its text instead of by a count that every newly enabled item shifts. A line
// per item: "1" or "0" for enabled, "h" for hidden, "-" for a separator, a tab, the text.
void LogOpenedMenu(const MenuRef menu) {
    // Read only once per process, so a change to the environment afterwards has no effect.
    static const char* path = std::getenv("DRAFTWERK_MENU_LOG");
    if (path == nullptr || *path == 0) return;
    QString text = QStringLiteral("menu\t") + DisplayText(menu->title) + QLatin1Char('\n');
    for (const MenuItemRecord& item : menu->items) {
        // Hidden is reported before separator, and "enabled" also requires the menu itself to be
        // enabled.
        const char* state = (item.attributes & kMenuItemAttrHidden) ? "h"
                            : IsSeparator(item)                     ? "-"
                            : item.enabled && menu->enabled         ? "1"
                                                                    : "0";
        text += QLatin1String(state) + QLatin1Char('\t') + DisplayText(item.text) + QLatin1Char('\n');
    }
    // Whole or not at all: the test reads it as soon as it is there.
    const std::string temporary = std::string(path) + ".part";
    // Writes to path.part and renames it over path only after a full write and a successful close;
    // a failed write leaves the previous log in place.
    if (FILE* f = std::fopen(temporary.c_str(), "wb")) {
        const QByteArray bytes = text.toUtf8();
        const bool written =
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f) == size_t(bytes.size());
        if (std::fclose(f) == 0 && written) std::rename(temporary.c_str(), path);
    }
}

// Returns null without a QApplication; RefreshBars and the other callers that dereference the
// result check HaveGui first.
QMenu* QtMenu(MenuRef menu) {
    if (!HaveGui()) return nullptr;
    if (!menu->qmenu) {
        menu->qmenu = new QMenu();
        menu->dirty = true;
        QMenu* q = menu->qmenu;
        // The hook runs before the rebuild, so enabling done by the hook shows in this opening.
        // Submenus are rebuilt one level down, because Qt shows them without going through QtMenu
        // again.
        QObject::connect(q, &QMenu::aboutToShow, q, [menu, q] {
            if (IsBarMenu(menu)) {
                gShowingBar = BarShowing(q);
                RunOpenHook(PlatformWindowFromWidget(gShowingBar));
            }
            if (menu->dirty) Rebuild(menu);
            for (MenuItemRecord& item : menu->items)
                if (MenuRef sub = SubmenuOf(item) ? GetMenuHandle(SubmenuOf(item)) : nullptr)
                    if (sub->dirty) Rebuild(sub);
            LogOpenedMenu(menu);
        });
        QObject::connect(q, &QMenu::aboutToHide, q, [menu] {
            // Deferred by a zero timer so that, when the user moves to a neighbouring bar menu,
            // that menu is already the active popup and ReturnFocusFromBars leaves the bar alone.
            if (IsBarMenu(menu)) QTimer::singleShot(0, [] { ReturnFocusFromBars(); });
        });
    }
    if (menu->dirty) Rebuild(menu);
    return menu->qmenu;
}

// Titles are reset first because each Alt letter depends on the bar order; each bar is then
// cleared and refilled in gBarMenus order.
void RefreshBars() {
    if (!HaveGui()) return;
    for (MenuRef m : gBarMenus)
        QtMenu(m)->setTitle(TitleText(m));
    for (auto& bar : gBars) {
        if (!bar) continue;
        bar->clear();
        for (MenuRef m : gBarMenus) {
            QMenu* q = QtMenu(m);
            q->menuAction()->setEnabled(m->enabled);
            bar->addMenu(q);
        }
    }
}

// Menu 129, item 3 gives 0x00810003. During a pop-up the choice goes to gPopUpSubmenuChoice;
// otherwise it is queued for the bar window, or for the front window when barWindow is null.
void ChoiceMade(MenuID id, SInt16 item, WindowRef barWindow) {
    if (gInPopUp) {
        gPopUpSubmenuChoice = (static_cast<SInt32>(id) << 16) | static_cast<UInt16>(item);
        return;
    }
    gPendingChoice = (static_cast<SInt32>(id) << 16) | static_cast<UInt16>(item);
    QueueMenuBarMouseDown(barWindow);
}

// ASCII letters are compared in upper case, bar menus are searched before submenus, and the first
// match wins: a dimmed first match returns 0 instead of looking further for another item with the
// same key.
SInt32 FindKey(SInt16 ch, UInt8 modifiers) {
    unsigned char want = static_cast<unsigned char>(ch);
    if (want >= 'a' && want <= 'z') want = static_cast<unsigned char>(want - 32);
    std::vector<MenuRef> order = gBarMenus;
    order.insert(order.end(), gHierMenus.begin(), gHierMenus.end());
    for (MenuRef m : order) {
        for (size_t i = 0; i < m->items.size(); ++i) {
            const MenuItemRecord& item = m->items[i];
            unsigned char key = item.key;
            if (key >= 'a' && key <= 'z') key = static_cast<unsigned char>(key - 32);
            if (key == 0 || key == hMenuCmd || key != want || (item.attributes & kMenuItemAttrHidden))
                continue;
            if (item.modifiers != modifiers) continue;
            if (!m->enabled || !item.enabled) return 0;
            return (static_cast<SInt32>(m->id) << 16) | static_cast<SInt32>(i + 1);
        }
    }
    return 0;
}

// Parses one AppendMenu item: metacharacters give the attributes, the rest is the text.
MenuItemRecord ParseItem(const std::string& data) {
    MenuItemRecord item;
    for (size_t i = 0; i < data.size(); ++i) {
        char c = data[i];
        bool hasArg = i + 1 < data.size();
        if (c == '(')
            item.enabled = false;
        else if (c == '/' && hasArg)
            item.key = static_cast<unsigned char>(data[++i]);
        else if (c == '!' && hasArg)
            item.mark = static_cast<unsigned char>(data[++i]);
        else if (c == '^' && hasArg)
            ++i;
        else if (c == '<' && hasArg) {
            switch (data[++i]) {
            case 'B':
                item.style |= bold;
                break;
            case 'I':
                item.style |= italic;
                break;
            case 'U':
                item.style |= underline;
                break;
            case 'O':
                item.style |= outline;
                break;
            case 'S':
                item.style |= shadow;
                break;
            default:
                break;
            }
        } else
            item.text += c;
    }
    // Decided on the text after metacharacters are removed, so "(-" gives a dimmed separator.
    item.separator = !item.text.empty() && item.text[0] == '-';
    return item;
}

// With parse, ";" or "\r" separates items: "A;B" gives two, "A;" gives "A" and an empty item, and
// empty data gives one empty item. The position is clamped, so a negative after inserts at the
// front and one past the count appends.
void InsertItems(MenuRef menu, const std::string& data, bool parse, SInt32 after) {
    if (!menu) return;
    std::vector<MenuItemRecord> items;
    if (!parse) {
        MenuItemRecord item;
        item.text = data;
        items.push_back(item);
    } else {
        size_t start = 0;
        // The <= keeps the piece after a final separator, and it is what makes empty data produce
        // one item.
        while (start <= data.size()) {
            size_t end = data.find_first_of(";\r", start);
            if (end == std::string::npos) end = data.size();
            items.push_back(ParseItem(data.substr(start, end - start)));
            start = end + 1;
        }
    }
    SInt32 at = std::clamp<SInt32>(after, 0, static_cast<SInt32>(menu->items.size()));
    menu->items.insert(menu->items.begin() + at, items.begin(), items.end());
    Touch(menu);
}

} // namespace

// --- Host windows -----------------------------------------------------------------------------------

void AttachMenuBar(QMenuBar* bar) {
    // Non-native, so the bar is drawn inside its window; a bar attached later gets the current bar
    // menus in bar order.
    if (!bar) return;
    gBars.push_back(bar);
    bar->setNativeMenuBar(false);
    for (MenuRef m : gBarMenus)
        bar->addMenu(QtMenu(m));
}

void DetachMenuBar(QMenuBar* bar) {
    // Also drops entries whose bar Qt has already deleted.
    gBars.erase(std::remove_if(gBars.begin(), gBars.end(),
                               [bar](const QPointer<QMenuBar>& b) { return !b || b == bar; }),
                gBars.end());
}

SInt32 TakeMenuBarChoice() {
    // Read-and-clear, so each choice is returned once.
    SInt32 choice = gPendingChoice;
    gPendingChoice = 0;
    return choice;
}

// --- Menus and the bar ------------------------------------------------------------------------------

MenuRef NewMenu(MenuID id, ConstStr255Param title) {
    // Not inserted yet: GetMenuHandle cannot find it until InsertMenu accepts it.
    MenuRef m = new OpaqueMenuRef;
    m->id = id;
    m->title = PStrBytes(title);
    return m;
}

// Builds a new, uninserted menu from the application's menu resource; null when no such resource
// exists. Item attributes start at 0, so no item starts hidden.
MenuRef GetMenu(SInt16 resourceId) {
    const MenuDesc* desc = FindMenuResource(resourceId);
    if (!desc) return nullptr;
    MenuRef m = new OpaqueMenuRef;
    m->id = desc->id;
    m->title = desc->title;
    m->enabled = desc->enabled;
    for (const MenuItemDesc& d : desc->items) {
        MenuItemRecord item;
        item.text = d.text;
        item.key = d.key;
        item.mark = d.mark;
        item.enabled = d.enabled;
        item.submenuId = d.submenuId;
        item.command = d.command;
        item.style = d.style;
        item.modifiers = d.modifiers;
        item.separator = !d.text.empty() && d.text[0] == '-';
        m->items.push_back(item);
    }
    return m;
}

// Takes the menu out of both lists by id, then deletes its QMenu and the record itself; the
// MenuRef must not be used again.
void DisposeMenu(MenuRef menu) {
    if (!menu) return;
    DeleteMenu(menu->id);
    if (menu->qmenu) delete menu->qmenu.data();
    delete menu;
}

// Finds inserted menus only, searching the bar before the submenus.
MenuRef GetMenuHandle(MenuID id) {
    for (MenuRef m : gBarMenus)
        if (m->id == id) return m;
    for (MenuRef m : gHierMenus)
        if (m->id == id) return m;
    return nullptr;
}

MenuID GetMenuID(MenuRef menu) {
    return menu ? menu->id : 0;
}

void GetMenuTitle(MenuRef menu, Str255 title) {
    // A null menu gives an empty title.
    BytesToPStr(menu ? menu->title : "", title);
}

void SetMenuTitle(MenuRef menu, ConstStr255Param title) {
    if (!menu) return;
    menu->title = PStrBytes(title);
    Touch(menu);
    // Another title of the bar may take another letter now.
    for (MenuRef m : gBarMenus)
        if (m->qmenu) m->qmenu->setTitle(TitleText(m));
    if (menu->qmenu) menu->qmenu->setTitle(TitleText(menu));
}

void InsertMenu(MenuRef menu, MenuID beforeId) {
    // Refuses null, a menu already inserted, and an id that an inserted menu already has, which
    // keeps ids unique across both lists.
    if (!menu || Inserted(menu) || GetMenuHandle(menu->id)) return;
    if (beforeId == hierMenu) {
        gHierMenus.push_back(menu);
        return;
    }
    auto at =
        std::find_if(gBarMenus.begin(), gBarMenus.end(), [beforeId](MenuRef m) { return m->id == beforeId; });
    // beforeId 0 appends; an id not in the bar leaves at at end(), so the menu is appended in that
    // case too.
    gBarMenus.insert(beforeId == 0 ? gBarMenus.end() : at, menu);
    RefreshBars();
}

// Removes the first menu with this id from each list. The record and its QMenu stay alive, and the
// bars are refilled only when a bar menu was removed.
void DeleteMenu(MenuID id) {
    bool inBar = false;
    auto drop = [id, &inBar](std::vector<MenuRef>& list, bool bar) {
        auto it = std::find_if(list.begin(), list.end(), [id](MenuRef m) { return m->id == id; });
        if (it == list.end()) return;
        list.erase(it);
        inBar = inBar || bar;
    };
    drop(gBarMenus, true);
    drop(gHierMenus, false);
    if (inBar) RefreshBars();
}

// Submenus stay in gHierMenus and are still found by GetMenuHandle.
void ClearMenuBar() {
    gBarMenus.clear();
    RefreshBars();
}

// Only the enabled state of each title is updated; changes to items show the next time the menu
// opens and Rebuild runs.
void DrawMenuBar() {
    if (!HaveGui()) return;
    for (MenuRef m : gBarMenus)
        if (m->qmenu) m->qmenu->menuAction()->setEnabled(m->enabled);
}

void InvalMenuBar() {
    DrawMenuBar();
}

// Only recorded; nothing is drawn highlighted.
void HiliteMenu(MenuID id) {
    gHilited = id;
}

MenuID HilitedMenu() {
    return gHilited;
}

// --- Items ------------------------------------------------------------------------------------------

void AppendMenu(MenuRef menu, ConstStr255Param data) {
    if (menu) InsertItems(menu, PStrBytes(data), true, static_cast<SInt32>(menu->items.size()));
}

void AppendMenuItemText(MenuRef menu, ConstStr255Param text) {
    if (menu) InsertItems(menu, PStrBytes(text), false, static_cast<SInt32>(menu->items.size()));
}

// Inserts after item afterItem: 0 puts the items first, and an index past the end appends them.
void InsertMenuItem(MenuRef menu, ConstStr255Param data, SInt16 afterItem) {
    InsertItems(menu, PStrBytes(data), true, afterItem);
}

void InsertMenuItemText(MenuRef menu, ConstStr255Param text, MenuItemIndex afterItem) {
    InsertItems(menu, PStrBytes(text), false, afterItem);
}

void DeleteMenuItem(MenuRef menu, SInt16 item) {
    if (!ItemOf(menu, item)) return;
    menu->items.erase(menu->items.begin() + (item - 1));
    Touch(menu);
}

// Deletes at the same index count times, because later items move down: first 2 with count 3
// removes the original items 2, 3 and 4. Calls past the last item do nothing.
void DeleteMenuItems(MenuRef menu, MenuItemIndex first, UInt32 count) {
    for (UInt32 i = 0; i < count; ++i)
        DeleteMenuItem(menu, static_cast<SInt16>(first));
}

SInt16 CountMenuItems(MenuRef menu) {
    return menu ? static_cast<SInt16>(menu->items.size()) : 0;
}

// Only "FONT" is handled; any other type adds nothing.
void AppendResMenu(MenuRef menu, ResType type) {
    if (!menu || type != FOUR_CHAR("FONT")) return;
    // The registry's fonts, so that every name chosen finds its number again.
    for (SInt16 i = 1; i <= CountFontFamilies(); ++i) {
        Str255 name;
        SInt16 id = 0;
        GetIndFontFamily(i, name, &id);
        // Only the name is kept; the family number is looked up again by name when needed.
        AppendMenuItemText(menu, name);
    }
}

void SetMenuItemText(MenuRef menu, SInt16 item, ConstStr255Param text) {
    if (MenuItemRecord* i = ItemOf(menu, item)) {
        i->text = PStrBytes(text);
        // Text set this way is never a separator, even "-".
        i->separator = false;
        Touch(menu);
    }
}

void GetMenuItemText(MenuRef menu, SInt16 item, Str255 text) {
    MenuItemRecord* i = ItemOf(menu, item);
    BytesToPStr(i ? i->text : "", text);
}

namespace {
// Item 0 means the menu itself. An unchanged state and an item out of range return early, so no
// rebuild is caused.
void SetEnabled(MenuRef menu, MenuItemIndex item, bool on) {
    if (!menu) return;
    if (item == 0) {
        if (menu->enabled == on) return;
        menu->enabled = on;
    } else if (MenuItemRecord* i = ItemOf(menu, item)) {
        if (i->enabled == on) return;
        i->enabled = on;
    } else {
        return;
    }
    Touch(menu);
}
} // namespace

void EnableMenuItem(MenuRef menu, MenuItemIndex item) {
    SetEnabled(menu, item, true);
}
void DisableMenuItem(MenuRef menu, MenuItemIndex item) {
    SetEnabled(menu, item, false);
}

Boolean IsMenuItemEnabled(MenuRef menu, MenuItemIndex item) {
    if (!menu) return false;
    if (item == 0) return menu->enabled;
    MenuItemRecord* i = ItemOf(menu, item);
    // An item counts as enabled only when its menu is also enabled; item 0 reports the menu's own
    // flag.
    return i && i->enabled && menu->enabled;
}

void CheckMenuItem(MenuRef menu, SInt16 item, Boolean checked) {
    // checkMark shows as a checked action, and noMark clears any mark.
    SetItemMark(menu, item, checked ? checkMark : noMark);
}

void SetItemMark(MenuRef menu, SInt16 item, SInt16 markChar) {
    if (MenuItemRecord* i = ItemOf(menu, item)) {
        i->mark = static_cast<unsigned char>(markChar);
        Touch(menu);
    }
}

void GetItemMark(MenuRef menu, SInt16 item, SInt16* markChar) {
    MenuItemRecord* i = ItemOf(menu, item);
    if (markChar) *markChar = i ? i->mark : 0;
}

void SetItemCmd(MenuRef menu, SInt16 item, SInt16 cmdChar) {
    if (MenuItemRecord* i = ItemOf(menu, item)) {
        i->key = static_cast<unsigned char>(cmdChar);
        Touch(menu);
    }
}

void GetItemCmd(MenuRef menu, SInt16 item, SInt16* cmdChar) {
    MenuItemRecord* i = ItemOf(menu, item);
    if (cmdChar) *cmdChar = i ? i->key : 0;
}

void SetItemStyle(MenuRef menu, SInt16 item, SInt16 style) {
    if (MenuItemRecord* i = ItemOf(menu, item)) {
        i->style = static_cast<UInt8>(style);
        Touch(menu);
    }
}

void GetItemStyle(MenuRef menu, SInt16 item, UInt8* style) {
    MenuItemRecord* i = ItemOf(menu, item);
    if (style) *style = i ? i->style : 0;
}

namespace {
constexpr OSStatus kMenuItemNotFound = -5620;

// Runs f and sets dirty only when the item exists; otherwise it returns kMenuItemNotFound and
// changes nothing.
template <class T, class F> OSStatus WithItem(MenuRef menu, SInt16 item, F f) {
    MenuItemRecord* i = ItemOf(menu, item);
    if (!i) return kMenuItemNotFound;
    f(*i);
    Touch(menu);
    return noErr;
}
} // namespace

OSStatus SetMenuItemModifiers(MenuRef menu, SInt16 item, UInt8 modifiers) {
    return WithItem<UInt8>(menu, item, [&](MenuItemRecord& i) { i.modifiers = modifiers; });
}

OSStatus GetMenuItemModifiers(MenuRef menu, SInt16 item, UInt8* modifiers) {
    MenuItemRecord* i = ItemOf(menu, item);
    if (modifiers) *modifiers = i ? i->modifiers : 0;
    return i ? noErr : kMenuItemNotFound;
}

OSStatus SetMenuItemCommandID(MenuRef menu, SInt16 item, MenuCommand command) {
    return WithItem<MenuCommand>(menu, item, [&](MenuItemRecord& i) { i.command = command; });
}

OSStatus GetMenuItemCommandID(MenuRef menu, SInt16 item, MenuCommand* command) {
    MenuItemRecord* i = ItemOf(menu, item);
    if (command) *command = i ? i->command : 0;
    return i ? noErr : kMenuItemNotFound;
}

OSStatus SetMenuItemHierarchicalID(MenuRef menu, SInt16 item, MenuID submenuId) {
    return WithItem<MenuID>(menu, item, [&](MenuItemRecord& i) { i.submenuId = submenuId; });
}

OSStatus GetMenuItemHierarchicalID(MenuRef menu, SInt16 item, MenuID* submenuId) {
    MenuItemRecord* i = ItemOf(menu, item);
    // Also reports a submenu given in the hMenuCmd-and-mark form.
    if (submenuId) *submenuId = i ? SubmenuOf(*i) : 0;
    return i ? noErr : kMenuItemNotFound;
}

OSStatus ChangeMenuItemAttributes(MenuRef menu, SInt16 item, UInt32 setAttributes, UInt32 clearAttributes) {
    return WithItem<UInt32>(menu, item, [&](MenuItemRecord& i) {
        // Set bits are added before clear bits are removed, so a bit named in both ends up
        // cleared.
        i.attributes = (i.attributes | setAttributes) & ~clearAttributes;
    });
}

namespace {
// A null menu means every inserted menu, bar menus first. Every item in every searched menu whose
// command matches is changed and its menu marked dirty; command 0 matches every item that never
// got a command.
template <class F> void ForCommand(MenuRef menu, MenuCommand command, F f) {
    std::vector<MenuRef> menus;
    if (menu)
        menus.push_back(menu);
    else {
        menus = gBarMenus;
        menus.insert(menus.end(), gHierMenus.begin(), gHierMenus.end());
    }
    for (MenuRef m : menus)
        for (MenuItemRecord& i : m->items)
            if (i.command == command) {
                f(m, i);
                Touch(m);
            }
}
} // namespace

void EnableMenuCommand(MenuRef menu, MenuCommand command) {
    ForCommand(menu, command, [](MenuRef, MenuItemRecord& i) { i.enabled = true; });
}

void DisableMenuCommand(MenuRef menu, MenuCommand command) {
    ForCommand(menu, command, [](MenuRef, MenuItemRecord& i) { i.enabled = false; });
}

// Only the first matching item decides, and the result also requires its menu to be enabled; no
// match gives false.
Boolean IsMenuCommandEnabled(MenuRef menu, MenuCommand command) {
    bool found = false, enabled = false;
    ForCommand(menu, command, [&](MenuRef m, MenuItemRecord& i) {
        if (found) return;
        found = true;
        enabled = i.enabled && m->enabled;
    });
    return enabled;
}

// --- Choices ----------------------------------------------------------------------------------------

SInt32 MenuSelect(Point) {
    // The point is ignored: the result is the bar choice that ChoiceMade queued, or 0 when there
    // is none.
    SInt32 choice = TakeMenuBarChoice();
    if (choice) HiliteMenu(static_cast<MenuID>(choice >> 16));
    return choice;
}

SInt32 MenuKey(SInt16 ch) {
    // Modifiers 0 match only items whose modifier bits are all clear, that is, a plain Ctrl key
    // with no other modifiers.
    SInt32 choice = FindKey(ch, 0);
    if (choice) HiliteMenu(static_cast<MenuID>(choice >> 16));
    return choice;
}

// Key events only. Ctrl+Shift+S builds kMenuShiftModifier alone and matches an item with exactly
// that; a key without cmdKey adds kMenuNoCommandModifier, so it matches only items marked as
// needing no Ctrl.
UInt32 MenuEvent(const EventRecord* event) {
    if (!event || (event->what != keyDown && event->what != autoKey)) return 0;
    UInt8 wanted = 0;
    if (event->modifiers & shiftKey) wanted |= kMenuShiftModifier;
    if (event->modifiers & optionKey) wanted |= kMenuOptionModifier;
    if (event->modifiers & controlKey) wanted |= kMenuControlModifier;
    if (!(event->modifiers & cmdKey)) wanted |= kMenuNoCommandModifier;
    SInt32 choice = FindKey(static_cast<SInt16>(event->message & charCodeMask), wanted);
    if (choice) HiliteMenu(static_cast<MenuID>(choice >> 16));
    return static_cast<UInt32>(choice);
}

// Queued submenu answers come first, then queued item answers, and only then is a real menu shown.
// The result packs the menu id and item, or is 0 for a cancel, a dimmed item or a separator.
SInt32 PopUpMenuSelect(MenuRef menu, SInt16 top, SInt16 left, SInt16 popUpItem) {
    if (!menu) return 0;
    auto result = [menu](SInt32 item) -> SInt32 {
        const MenuItemRecord* i = ItemOf(menu, item);
        if (!i || !i->enabled || !menu->enabled || IsSeparator(*i)) return 0;
        return (static_cast<SInt32>(menu->id) << 16) | item;
    };
    if (!gPopUpSubmenuChoices.empty()) {
        SInt32 choice = gPopUpSubmenuChoices.front();
        gPopUpSubmenuChoices.pop_front();
        // A queued submenu answer is checked against the records as they stand now.
        MenuRef sub = GetMenuHandle(static_cast<MenuID>(choice >> 16));
        const MenuItemRecord* i = sub ? ItemOf(sub, choice & 0xFFFF) : nullptr;
        return i && i->enabled && sub->enabled && !IsSeparator(*i) ? choice : 0;
    }
    if (!gPopUpChoices.empty()) {
        SInt16 item = gPopUpChoices.front();
        gPopUpChoices.pop_front();
        return result(item);
    }
    // Nobody can answer a menu on the offscreen platform: it is cancelled.
    if (!HaveGui() || QGuiApplication::platformName() == QLatin1String("offscreen")) return 0;
    QMenu* q = QtMenu(menu);
    // Forced even when the menu is not dirty. The actions are read afterwards, and because each
    // record adds one action, action i is always item i+1, hidden ones included.
    Rebuild(menu);
    SInt32 chosen = 0;
    QList<QAction*> actions = q->actions();
    // A menu with nothing to choose would still open and take the keyboard until it is dismissed.
    if (actions.isEmpty()) return 0;
    // popUpItem, when it is in range, places that item at the given point.
    QAction* at = popUpItem >= 1 && popUpItem <= actions.size() ? actions[popUpItem - 1] : nullptr;
    gInPopUp = true;
    gPopUpSubmenuChoice = 0;
    QAction* hit = nullptr;
    {
        PersonWait waiting;
        hit = q->exec(QPoint(left, top), at);
    }
    gInPopUp = false;
    // The release of the button that opened the menu may have gone to the menu: the button is up
    // again, or the next press would be taken for no change.
    if (QGuiApplication::mouseButtons() == Qt::NoButton) {
        Point mouse;
        GetGlobalMouse(&mouse);
        PlatformRecordMouseButton(nullptr, false, mouse, GetCurrentKeyModifiers(), false);
    }
    // Top-level actions map straight to item numbers.
    for (int i = 0; i < actions.size(); ++i)
        if (actions[i] == hit) chosen = i + 1;
    // An item of one of its submenus answers as that submenu's choice.
    if (!chosen && hit) return gPopUpSubmenuChoice;
    return chosen ? result(chosen) : 0;
}

void SetMenuOpenHook(MenuOpenHook hook) {
    gOpenHook = hook;
}

// Runs the hook first so the checks below see up-to-date enabled state. Hidden items are refused
// as well as dimmed items and separators.
Boolean ChooseMenuItem(MenuID menuId, SInt16 item, WindowRef barWindow) {
    RunOpenHook(barWindow);
    MenuRef m = GetMenuHandle(menuId);
    if (!m) return false;
    const MenuItemRecord* i = ItemOf(m, item);
    if (!i || !i->enabled || !m->enabled || IsSeparator(*i) || (i->attributes & kMenuItemAttrHidden))
        return false;
    ChoiceMade(menuId, item, barWindow);
    return true;
}

// The window falls back to the front non-floating window and then to the application menu window.
// Letter 0 opens the first enabled bar menu; otherwise the menu whose Alt letter matches, ignoring
// case.
Boolean OpenBarMenuByKey(OpaqueWindowPtr* window, UInt8 letter) {
    if (!HaveGui() || QGuiApplication::platformName() == QLatin1String("offscreen")) return false;
    WindowRef w = PlatformWindowExists(window) ? window : FrontNonFloatingWindow();
    QMenuBar* bar = w != nullptr ? PlatformWindowMenuBar(w) : nullptr;
    if (bar == nullptr) bar = PlatformWindowMenuBar(ApplicationMenuWindow());
    if (bar == nullptr || !bar->isVisible()) return false;
    const QChar wanted = QChar(char16_t(letter)).toLower();
    for (MenuRef m : gBarMenus) {
        QMenu* q = QtMenu(m);
        if (q == nullptr || !m->enabled) continue;
        if (letter != 0) {
            const qsizetype at = MnemonicIndex(m);
            // The index comes from the same converted title, so it points at the underlined
            // letter.
            if (at < 0 || QString::fromUtf8(MacRomanToUTF8(m->title))[at].toLower() != wanted) continue;
        }
        // The bar's own keyboard walk takes over: arrows, Return and Escape.
        bar->setActiveAction(q->menuAction());
        return true;
    }
    return false;
}

// Answers are consumed in order by PopUpMenuSelect, one per call.
void QueuePopUpMenuChoice(SInt16 item) {
    gPopUpChoices.push_back(item);
}

void QueuePopUpSubmenuChoice(MenuID submenuId, SInt16 item) {
    // Packed the same way ChoiceMade packs a choice: submenu id in the high word, item in the low
    // word.
    gPopUpSubmenuChoices.push_back((static_cast<SInt32>(submenuId) << 16) | static_cast<UInt16>(item));
}

std::string MenuTitleShownText(MenuRef menu) {
    // The title as the bar shows it, with Alt markers; empty for a null menu or when there is no
    // QApplication.
    return menu != nullptr && HaveGui() ? TitleText(menu).toStdString() : std::string();
}

// The action text as shown, including any mark prefix and the tab-separated key text; the
// one-action-per-item rule makes item n action n-1.
std::string MenuItemShownText(MenuRef menu, SInt16 item) {
    QMenu* q = menu ? QtMenu(menu) : nullptr;
    if (!q || item < 1 || item > q->actions().size()) return {};
    return q->actions()[item - 1]->text().toStdString();
}
