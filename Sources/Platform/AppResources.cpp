// Reads the resource descriptions (*.rdesc, UTF-8 text) of the Resources folder into tables that
// the string, dialog, menu, cursor and pattern calls answer from. Plain C++: string lists work
// without a Qt application.
#include "Platform/AppResources.h"
#include "Platform/PascalBytes.h"

#include "Platform/MacRoman.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Holds every table read from one folder, keyed by resource id, along with the problems found
// while reading. Pointers into these maps stay valid until the whole set is replaced.
struct ResourceSet {
    std::string folder;
    std::map<SInt16, std::vector<std::string>> stringLists;
    std::map<SInt16, std::string> strings;
    std::map<SInt16, DialogDesc> dialogs;
    std::map<SInt16, AlertDesc> alerts;
    std::map<SInt16, ItemListDesc> itemLists;
    std::map<SInt16, ControlDesc> controls;
    std::map<SInt16, MenuDesc> menus;
    std::map<SInt16, CursorDesc> cursors;
    std::map<SInt16, ColorImageDesc> colorCursors;
    std::map<SInt16, ColorImageDesc> colorIcons;
    std::map<SInt16, PatternDesc> patterns;
    std::map<SInt16, PatternListDesc> patternLists;
    std::vector<std::string> problems;
};

// The module-wide set that every lookup answers from; LoadAppResourcesFrom and ResetAppResources
// replace it as a whole.
ResourceSet gSet;
// Lets the first lookup load the set lazily; after a load it stays true until ResetAppResources
// clears it.
bool gLoaded = false;
// String lists found missing, reported once each.
std::set<SInt16> gReportedLists;

// --- The line reader -----------------------------------------------------------------------------

struct Token {
    std::string text;
    bool quoted = false;
};

// Reads one .rdesc file into the shared set. A line that starts in column 0 is a resource header.
// An indented line belongs to the block opened by the last header. The pointer fields below say
// where the body lines of that block go.
class DescriptionReader {
  public:
    DescriptionReader(ResourceSet& set, const std::string& fileName) : set_(set), file_(fileName) {}

    // Line numbers count every physical line, blank and comment lines included, so problem reports
    // point at the real line in the file.
    void Read(std::istream& in) {
        std::string raw;
        while (std::getline(in, raw)) {
            ++line_;
            // Drops a trailing CR so that files with CR LF line ends parse the same as LF files.
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            size_t first = raw.find_first_not_of(" \t");
            // Skips lines that are blank or hold only spaces and tabs, and lines whose first
            // non-blank character is '#'.
            if (first == std::string::npos || raw[first] == '#') continue;
            // A header must start in column 0; even one leading space or tab makes the line a body
            // line of the current block.
            bool indented = first > 0;
            if (!indented) {
                Header(raw);
            } else {
                Body(raw.substr(first));
            }
        }
        Finish();
    }

  private:
    enum class Block { none, strings, itemList, menu, cursor, patternList };

    // Records a problem as "file:line: what" and keeps reading, so a single pass reports every
    // problem it meets.
    void Problem(const std::string& what) {
        set_.problems.push_back(file_ + ":" + std::to_string(line_) + ": " + what);
    }

    // Splits a line into words and quoted strings; a quoted string keeps its escapes decoded.
    bool Tokenize(const std::string& s, std::vector<Token>& out) {
        // Spaces and tabs separate tokens; inside quotes they are kept as part of the string.
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] == ' ' || s[i] == '\t') {
                ++i;
                continue;
            }
            Token t;
            if (s[i] == '"') {
                size_t end = i + 1;
                std::string body;
                while (end < s.size() && s[end] != '"') {
                    // A backslash and the character after it are copied together, so an escaped
                    // quote does not end the string; Text decodes them afterwards. For example
                    // "a\"b" gives the body a\"b and then the text a"b.
                    if (s[end] == '\\' && end + 1 < s.size()) {
                        body += s[end];
                        ++end;
                    }
                    body += s[end];
                    ++end;
                }
                // Running off the end without a closing quote fails the whole line, and its tokens
                // are not used.
                if (end >= s.size()) {
                    Problem("unterminated string");
                    return false;
                }
                // A quoted token holds Mac Roman bytes once it is stored; an unquoted word is kept
                // exactly as written.
                if (!Text(body, t.text)) return false;
                t.quoted = true;
                i = end + 1;
            } else {
                size_t end = s.find_first_of(" \t", i);
                if (end == std::string::npos) end = s.size();
                t.text = s.substr(i, end - i);
                i = end;
            }
            out.push_back(std::move(t));
        }
        return true;
    }

    // Decodes the escapes of a text and converts it to Mac Roman; \xHH gives a Mac Roman byte as is.
    bool Text(const std::string& body, std::string& out) {
        // pending collects UTF-8 bytes that still need converting, while converted holds finished
        // Mac Roman bytes; a \xHH byte skips the conversion.
        std::string converted, pending;
        // Decodes pending one code point at a time and maps each to a single Mac Roman byte, then
        // empties pending.
        auto flush = [&]() {
            for (size_t i = 0; i < pending.size();) {
                bool broken = false;
                const UInt32 cp = NextUTF8CodePoint(pending, i, &broken);
                if (broken) {
                    Problem("text is not UTF-8");
                    return false;
                }
                int byte = UnicodeToMacRoman(cp);
                // A '?' result for any code point other than '?' itself is taken to mean there is
                // no Mac Roman form, and the text is rejected.
                if (byte == '?' && cp != '?') {
                    Problem("character U+" + std::to_string(static_cast<unsigned>(cp)) +
                            " has no Mac Roman form");
                    return false;
                }
                converted += static_cast<char>(byte);
            }
            pending.clear();
            return true;
        };
        for (size_t i = 0; i < body.size(); ++i) {
            // A lone backslash as the last character has nothing to escape, so it is kept as a
            // literal backslash.
            if (body[i] != '\\' || i + 1 >= body.size()) {
                pending += body[i];
                continue;
            }
            char e = body[++i];
            switch (e) {
            case 'r':
                pending += '\r';
                break;
            case 'n':
                pending += '\n';
                break;
            case 't':
                pending += '\t';
                break;
            case '\\':
                pending += '\\';
                break;
            case '"':
                pending += '"';
                break;
            // Needs exactly two hex digits after the x. For example, \x41 becomes the single byte
            // 0x41.
            case 'x': {
                std::string hex = i + 2 < body.size() ? body.substr(i + 1, 2) : std::string();
                char* endp = nullptr;
                long v = hex.size() == 2 ? std::strtol(hex.c_str(), &endp, 16) : 0;
                if (hex.size() != 2 || *endp != 0) {
                    Problem("bad \\x escape");
                    return false;
                }
                // Converts the text gathered so far before appending the raw byte, so the output
                // keeps the order of the input.
                if (!flush()) return false;
                converted += static_cast<char>(v);
                i += 2;
                break;
            }
            default:
                Problem(std::string("unknown escape \\") + e);
                return false;
            }
        }
        if (!flush()) return false;
        // Too-long text is reported and cut to 255 bytes but still accepted, so the resource is
        // kept.
        if (converted.size() > 255) {
            Problem("text longer than 255 bytes");
            converted.resize(255);
        }
        out = converted;
        return true;
    }

    // Base 0 accepts decimal, 0x-prefixed hex and leading-0 octal. The whole string must be
    // consumed and lie within lo..hi. An empty string fails without a problem being reported.
    bool Number(const std::string& s, long lo, long hi, long& v) {
        if (s.empty()) return false;
        char* end = nullptr;
        v = std::strtol(s.c_str(), &end, 0);
        if (*end != 0 || v < lo || v > hi) {
            Problem("bad number '" + s + "'");
            return false;
        }
        return true;
    }

    bool Short(const std::string& s, SInt16& v) {
        long l = 0;
        if (!Number(s, -32768, 32767, l)) return false;
        v = static_cast<SInt16>(l);
        return true;
    }

    // Reads four shorts in the order top, left, bottom, right. A zero width or height is allowed;
    // only a negative size is rejected.
    bool ReadRect(const std::vector<Token>& t, size_t at, Rect& r) {
        if (at + 4 > t.size()) {
            Problem("a rectangle needs top left bottom right");
            return false;
        }
        SInt16 v[4];
        for (int k = 0; k < 4; ++k)
            if (!Short(t[at + k].text, v[k])) return false;
        r = Rect{v[0], v[1], v[2], v[3]};
        if (r.bottom < r.top || r.right < r.left) {
            Problem("rectangle with negative size");
            return false;
        }
        return true;
    }

    bool FourChars(const std::string& s, FourCharCode& code) {
        std::string body = s;
        // Accepts either four bare characters or four characters inside single quotes, such as
        // 'abcd' written as six characters.
        if (body.size() == 6 && body.front() == '\'' && body.back() == '\'') body = body.substr(1, 4);
        if (body.size() != 4) {
            Problem("a command needs four characters: " + s);
            return false;
        }
        // Packs the first character into the high byte, so "abcd" gives 0x61626364.
        code = (FourCharCode(UInt8(body[0])) << 24) | (FourCharCode(UInt8(body[1])) << 16) |
               (FourCharCode(UInt8(body[2])) << 8) | FourCharCode(UInt8(body[3]));
        return true;
    }

    // Reads the "name value" options of a control or item from position `at`.
    bool ControlOptions(const std::vector<Token>& t, size_t at, ControlDesc& c, std::string* text,
                        SInt16* resId, bool* disabled) {
        // A quoted token sets the title, and also *text when given; a later quoted token
        // overwrites both.
        for (size_t i = at; i < t.size(); ++i) {
            const std::string& w = t[i].text;
            if (t[i].quoted) {
                if (text) *text = w;
                c.title = w;
                continue;
            }
            // "disabled" takes no value and is only known when the caller passes a disabled flag;
            // otherwise it is read as a named option that needs a value.
            if (w == "disabled" && disabled) {
                *disabled = true;
                continue;
            }
            // Each remaining option word needs a short after it. The ++i below steps past that
            // value.
            if (i + 1 >= t.size()) {
                Problem("option '" + w + "' without a value");
                return false;
            }
            SInt16 v = 0;
            if (!Short(t[i + 1].text, v)) return false;
            if (w == "value")
                c.value = v;
            else if (w == "min")
                c.minimum = v;
            else if (w == "max")
                c.maximum = v;
            else if (w == "menu")
                c.menuId = v;
            else if (w == "titlewidth")
                c.titleWidth = v;
            else if ((w == "id" || w == "cntl") && resId)
                *resId = v;
            else {
                Problem("unknown option '" + w + "'");
                return false;
            }
            ++i;
        }
        return true;
    }

    // Maps the control kind words of a CNTL header, or of an item list, to ControlKind; an unknown
    // word returns false and leaves k as it was.
    bool Kind(const std::string& w, ControlKind& k) {
        static const std::pair<const char*, ControlKind> kinds[] = {
            {"button", ControlKind::button},       {"check", ControlKind::checkBox},
            {"radio", ControlKind::radioButton},   {"popup", ControlKind::popup},
            {"scrollbar", ControlKind::scrollBar}, {"progress", ControlKind::progressBar},
            {"separator", ControlKind::separator},
        };
        for (auto& [name, kind] : kinds)
            if (w == name) {
                k = kind;
                return true;
            }
        return false;
    }

    // The first definition of an id wins. A later one in the same file, or in a file later in sort
    // order, is reported and dropped.
    template <class Map> bool Fresh(Map& map, SInt16 id, const char* type) {
        if (map.count(id)) {
            Problem(std::string(type) + " " + std::to_string(id) + " defined twice");
            return false;
        }
        return true;
    }

    void Header(const std::string& raw) {
        // Closes the previous block first, which checks a cursor's row count, so an early header
        // leaves block_ at none.
        Finish();
        std::vector<Token> t;
        // On any failed header the block stays none, so the indented lines that follow are
        // reported as outside a resource.
        if (!Tokenize(raw, t) || t.empty()) return;
        const std::string& type = t[0].text;
        SInt16 id = 0;
        if (t.size() < 2 || !Short(t[1].text, id)) {
            Problem("a resource header needs a type and an id");
            return;
        }
        if (type == "STR#") {
            if (!Fresh(set_.stringLists, id, "STR#")) return;
            block_ = Block::strings;
            // The id is checked first and then the entry is created here. std::map nodes do not
            // move, so the pointer stays valid while other entries are added.
            strings_ = &set_.stringLists[id];
        } else if (type == "STR") {
            // Needs exactly type, id and a single quoted text.
            if (t.size() != 3 || !t[2].quoted) {
                Problem("a string resource needs one quoted text");
                return;
            }
            if (Fresh(set_.strings, id, "STR")) set_.strings[id] = t[2].text;
        } else if (type == "DITL") {
            if (!Fresh(set_.itemLists, id, "DITL")) return;
            block_ = Block::itemList;
            itemList_ = &set_.itemLists[id];
            itemList_->id = id;
        } else if (type == "MENU") {
            if (!Fresh(set_.menus, id, "MENU")) return;
            MenuDesc m;
            m.id = id;
            // Options start at the third token: a quoted title, or "disabled".
            for (size_t i = 2; i < t.size(); ++i) {
                if (t[i].quoted)
                    m.title = t[i].text;
                else if (t[i].text == "disabled")
                    m.enabled = false;
                else
                    Problem("unknown menu option '" + t[i].text + "'");
            }
            // Stores the copy first and keeps a pointer to the stored entry, so the items added
            // later land in the map.
            menu_ = &(set_.menus[id] = m);
            block_ = Block::menu;
        } else if (type == "DLOG" || type == "ALRT") {
            Rect r{};
            if (!ReadRect(t, 2, r)) return;
            DialogDesc d;
            d.id = id;
            d.bounds = r;
            // Unless "items N" says otherwise, the dialog or alert uses the item list with its own
            // id.
            d.itemListId = id;
            // Options follow the id and the four rectangle values, from the seventh token on.
            // "items" or "kind" with no value after it falls through to the unknown option report.
            for (size_t i = 6; i < t.size(); ++i) {
                const std::string& w = t[i].text;
                if (t[i].quoted)
                    d.title = w;
                else if (w == "hidden")
                    d.visible = false;
                else if (w == "closebox")
                    d.closeBox = true;
                else if (w == "items" && i + 1 < t.size())
                    Short(t[++i].text, d.itemListId);
                else if (w == "kind" && i + 1 < t.size()) {
                    const std::string& k = t[++i].text;
                    if (k == "document")
                        d.windowKind = kDocumentWindowKind;
                    else if (k == "modal")
                        d.windowKind = kModalDialogKind;
                    else if (k == "plain")
                        d.windowKind = kPlainDialogKind;
                    else if (k == "shadow")
                        d.windowKind = kShadowDialogKind;
                    else if (k == "nogrow")
                        d.windowKind = kNoGrowDocumentKind;
                    else if (k == "movable")
                        d.windowKind = kMovableModalKind;
                    else
                        Problem("unknown window kind '" + k + "'");
                } else
                    Problem("unknown dialog option '" + w + "'");
            }
            // The duplicate check comes after the options are parsed, so a repeated DLOG or ALRT
            // still has its option problems reported.
            if (type == "DLOG") {
                if (Fresh(set_.dialogs, id, "DLOG")) set_.dialogs[id] = d;
            } else if (Fresh(set_.alerts, id, "ALRT")) {
                // An alert keeps only its id, bounds, item list and title out of the parsed
                // options.
                AlertDesc a;
                a.id = id;
                a.bounds = d.bounds;
                a.itemListId = d.itemListId;
                a.title = d.title;
                set_.alerts[id] = a;
            }
        } else if (type == "CNTL") {
            ControlDesc c;
            c.id = id;
            // Layout: CNTL id kind top left bottom right, then the options from the eighth token.
            if (t.size() < 3 || !Kind(t[2].text, c.kind)) {
                Problem("a control needs a kind");
                return;
            }
            // No text, id or disabled flag is passed, so a quoted token sets only the title, and
            // "disabled", "id" and "cntl" are reported as unknown.
            if (!ReadRect(t, 3, c.bounds) || !ControlOptions(t, 7, c, nullptr, nullptr, nullptr)) return;
            if (Fresh(set_.controls, id, "CNTL")) set_.controls[id] = c;
        } else if (type == "CURS") {
            if (!Fresh(set_.cursors, id, "CURS")) return;
            CursorDesc c;
            c.id = id;
            // Needs exactly "CURS id hotspot h v", with the horizontal value first; 16 indented
            // pixel rows must follow.
            if (t.size() != 5 || t[2].text != "hotspot" || !Short(t[3].text, c.hotSpot.h) ||
                !Short(t[4].text, c.hotSpot.v)) {
                Problem("a cursor needs 'hotspot x y'");
                return;
            }
            // Starts the row count at zero for the body lines that follow; Finish checks that
            // exactly 16 of them arrive.
            cursor_ = &(set_.cursors[id] = c);
            cursorRows_ = 0;
            block_ = Block::cursor;
        } else if (type == "crsr" || type == "cicn") {
            ColorImageDesc c;
            c.id = id;
            if (t.size() < 3) {
                Problem("a colour image needs a file");
                return;
            }
            // The image file is named relative to the resource folder.
            c.path = (fs::path(set_.folder) / t[2].text).string();
            // A hotspot is optional and only read when exactly six tokens are given. With any
            // other count above three, a problem is reported and the image is still kept.
            if (t.size() == 6 && t[3].text == "hotspot") {
                Short(t[4].text, c.hotSpot.h);
                Short(t[5].text, c.hotSpot.v);
            } else if (t.size() != 3) {
                Problem("unknown colour image options");
            }
            // A missing file is reported, but the entry is still registered.
            if (!fs::exists(c.path)) Problem("missing file " + t[2].text);
            auto& map = type == "crsr" ? set_.colorCursors : set_.colorIcons;
            if (Fresh(map, id, type.c_str())) map[id] = c;
        } else if (type == "PAT") {
            PatternDesc p;
            // Layout: PAT id followed by eight hex bytes. The bytes are checked before the id, so
            // a malformed pattern is not reported as a duplicate.
            if (PatternBytes(t, 2, p) && Fresh(set_.patterns, id, "PAT")) set_.patterns[id] = p;
        } else if (type == "PAT#") {
            if (!Fresh(set_.patternLists, id, "PAT#")) return;
            patternList_ = &set_.patternLists[id];
            patternList_->id = id;
            block_ = Block::patternList;
        } else {
            Problem("unknown resource type '" + type + "'");
        }
    }

    bool PatternBytes(const std::vector<Token>& t, size_t at, PatternDesc& p) {
        if (t.size() != at + 8) {
            Problem("a pattern needs eight bytes");
            return false;
        }
        for (int k = 0; k < 8; ++k) {
            long v = 0;
            // The bytes are written without a prefix; "0x" is added here, so "FF" is read as 255
            // and "ff" works the same way.
            if (!Number("0x" + t[at + k].text, 0, 255, v)) return false;
            p.pat[k] = static_cast<UInt8>(v);
        }
        return true;
    }

    // Items are numbered 1, 2, 3 ...; a string list may leave numbers out (they stay empty).
    bool ItemNumber(const std::string& w, size_t count, bool gapsAllowed, size_t& n) {
        // Returns the item number in n only when it comes after the items already held.
        long v = 0;
        if (!Number(w, 1, 32767, v)) return false;
        n = static_cast<size_t>(v);
        // Without gaps the number must be exactly count+1. With gaps any larger number is fine:
        // with 2 strings held, "5" is accepted and strings 3 and 4 stay empty.
        if (n <= count || (!gapsAllowed && n != count + 1)) {
            Problem("item " + w + " out of order");
            return false;
        }
        return true;
    }

    // Sends a body line to the block opened by the last header. A string or cursor line is used as
    // written; every other block's line is tokenized first.
    void Body(const std::string& s) {
        switch (block_) {
        case Block::none:
            Problem("indented line outside a resource");
            return;
        case Block::cursor:
            CursorRow(s);
            return;
        // String lines are "number text". The text runs from the first non-blank after the number
        // to the end, with trailing blanks trimmed, and may be empty.
        case Block::strings: {
            size_t sp = s.find_first_of(" \t");
            std::string num = s.substr(0, sp);
            size_t n = 0;
            if (!ItemNumber(num, strings_->size(), true, n)) return;
            std::string rest;
            if (sp != std::string::npos) {
                rest = s.substr(s.find_first_not_of(" \t", sp) == std::string::npos
                                    ? s.size()
                                    : s.find_first_not_of(" \t", sp));
                while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
                    rest.pop_back();
            }
            std::string text;
            // Text wrapped in quotes must form exactly one quoted token, so "a" "b" is rejected.
            if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
                std::vector<Token> t;
                if (!Tokenize(rest, t) || t.size() != 1) {
                    Problem("bad quoted string");
                    return;
                }
                text = t[0].text;
            } else if (!Text(rest, text)) {
                return;
            }
            // Grows the list to n entries, filling any skipped numbers with empty strings, and
            // puts the text in the last slot.
            strings_->resize(n);
            strings_->back() = text;
            return;
        }
        default:
            break;
        }
        std::vector<Token> t;
        if (!Tokenize(s, t) || t.empty()) return;
        // Pattern list rows are "n b0 .. b7". The row is added only when both its number and its
        // bytes are valid.
        if (block_ == Block::patternList) {
            size_t n = 0;
            PatternDesc p;
            if (ItemNumber(t[0].text, patternList_->patterns.size(), false, n) && PatternBytes(t, 1, p))
                patternList_->patterns.push_back(p);
        } else if (block_ == Block::itemList) {
            size_t n = 0;
            if (!ItemNumber(t[0].text, itemList_->items.size(), false, n)) return;
            DialogItemDesc item;
            // Layout: n kind top left bottom right, then options from the seventh token on.
            if (t.size() < 6 || !ReadRect(t, 2, item.rect)) {
                Problem("an item needs a kind and a rectangle");
                return;
            }
            const std::string& kind = t[1].text;
            bool disabled = false;
            // "button", "check" and "radio" match the plain item types first. Only the remaining
            // control kinds, such as popup or scrollbar, reach Kind, which also sets
            // item.control.kind.
            if (kind == "button")
                item.type = kButtonItem;
            else if (kind == "check")
                item.type = kCheckBoxItem;
            else if (kind == "radio")
                item.type = kRadioButtonItem;
            else if (kind == "static")
                item.type = kStaticTextItem;
            else if (kind == "edit")
                item.type = kEditTextItem;
            else if (kind == "icon")
                item.type = kIconItem;
            else if (kind == "picture")
                item.type = kPictureItem;
            else if (kind == "user")
                item.type = kUserItem;
            else if (kind == "control" || Kind(kind, item.control.kind))
                item.type = kResourceControlItem;
            else {
                Problem("unknown item kind '" + kind + "'");
                return;
            }
            // Item lines accept text, "id"/"cntl" and "disabled" besides the control options.
            if (!ControlOptions(t, 6, item.control, &item.text, &item.resId, &disabled)) return;
            if (item.type == kResourceControlItem) {
                item.control.bounds = item.rect;
                // A generic "control" item without an id is reported but still added; a kind-named
                // control item is described in full by its own line.
                if (kind == "control" && item.resId == 0) Problem("a control item needs 'cntl N'");
            }
            // The disabled flag is stored as a bit on top of the item type.
            if (disabled) item.type |= kItemDisable;
            itemList_->items.push_back(item);
        } else if (block_ == Block::menu) {
            size_t n = 0;
            // Menu items are numbered without gaps and follow the quoted text of the item.
            if (!ItemNumber(t[0].text, menu_->items.size(), false, n)) return;
            MenuItemDesc item;
            if (t.size() < 2 || !t[1].quoted) {
                Problem("a menu item needs a quoted text");
                return;
            }
            item.text = t[1].text;
            // Modifier words set bits 1, 2, 4 and 8. "key", "mark", "submenu", "command" and
            // "style" each take the next token as their value.
            for (size_t i = 2; i < t.size(); ++i) {
                const std::string& w = t[i].text;
                if (w == "disabled")
                    item.enabled = false;
                else if (w == "shift")
                    item.modifiers |= 1;
                else if (w == "option")
                    item.modifiers |= 2;
                else if (w == "control")
                    item.modifiers |= 4;
                else if (w == "nocommand")
                    item.modifiers |= 8;
                else if (w != "key" && w != "mark" && w != "submenu" && w != "command" && w != "style")
                    Problem("unknown menu item option '" + w + "'");
                else if (i + 1 >= t.size())
                    Problem("option '" + w + "' without a value");
                else
                    MenuItemOption(w, t[++i].text, item);
            }
            // The item is added even after an option problem, so the item numbering stays in step.
            menu_->items.push_back(item);
        }
    }

    void MenuItemOption(const std::string& w, const std::string& v, MenuItemDesc& item) {
        if (w == "key") {
            if (v.size() != 1)
                Problem("a command key is one character");
            else
                item.key = static_cast<unsigned char>(v[0]);
        } else if (w == "mark") {
            // Accepts the word "check" or a single character.
            if (v == "check")
                item.mark = 0x12;
            else if (v.size() == 1)
                item.mark = static_cast<unsigned char>(v[0]);
            else
                Problem("a mark is one character or 'check'");
        } else if (w == "submenu") {
            Short(v, item.submenuId);
        } else if (w == "command") {
            FourChars(v, item.command);
        } else {
            // Style values are comma-separated words, such as bold,italic, which set bits 1 and 2.
            std::stringstream ss(v);
            std::string part;
            while (std::getline(ss, part, ',')) {
                if (part == "bold")
                    item.style |= 1;
                else if (part == "italic")
                    item.style |= 2;
                else if (part == "underline")
                    item.style |= 4;
                else if (part == "outline")
                    item.style |= 8;
                else if (part == "shadow")
                    item.style |= 16;
                else
                    Problem("unknown style '" + part + "'");
            }
        }
    }

    // Each row is 16 characters, one per pixel. A bad row is not counted, so Finish then reports
    // the cursor as short.
    void CursorRow(const std::string& s) {
        if (cursorRows_ >= 16 || s.size() != 16) {
            Problem("a cursor has 16 rows of 16 pixels");
            return;
        }
        UInt16 data = 0, mask = 0;
        for (int x = 0; x < 16; ++x) {
            // The leftmost pixel is the high bit: "X..............." gives data and mask 0x8000.
            UInt16 bit = static_cast<UInt16>(0x8000 >> x);
            // 'X' sets both bits, 'o' sets only the mask, '*' sets only the data, and '.' sets
            // neither.
            switch (s[x]) {
            case '.':
                break;
            case 'X':
                data |= bit;
                mask |= bit;
                break;
            case 'o':
                mask |= bit;
                break;
            case '*':
                data |= bit;
                break;
            default:
                Problem("cursor pixels are . X o *");
                return;
            }
        }
        cursor_->data[cursorRows_] = data;
        cursor_->mask[cursorRows_] = mask;
        ++cursorRows_;
    }

    // Runs before each header and once at the end of a file, so a block never spans two files.
    void Finish() {
        if (block_ == Block::cursor && cursorRows_ != 16) Problem("a cursor has 16 rows of 16 pixels");
        block_ = Block::none;
    }

    ResourceSet& set_;
    std::string file_;
    int line_ = 0;
    Block block_ = Block::none;
    // These pointers are only used while block_ names their block, and each header that opens a
    // block sets its pointer first.
    std::vector<std::string>* strings_ = nullptr;
    ItemListDesc* itemList_ = nullptr;
    MenuDesc* menu_ = nullptr;
    CursorDesc* cursor_ = nullptr;
    int cursorRows_ = 0;
    PatternListDesc* patternList_ = nullptr;
};

// Directory errors are swallowed through ec, so an unreadable or missing folder simply counts as
// having no descriptions.
bool HasDescriptions(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return false;
    for (auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".rdesc") return true;
    return false;
}

// Prefers a Resources folder next to the executable when it holds at least one .rdesc file;
// otherwise falls back to the build-time DW_RESOURCE_DIR.
std::string FindFolder() {
    char buf[4096];
    // readlink does not add a terminating zero, so one byte is kept free and the zero is written
    // after the n bytes.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        buf[n] = 0;
        fs::path beside = fs::path(buf).parent_path() / "Resources";
        if (HasDescriptions(beside)) return beside.string();
    }
    return DW_RESOURCE_DIR;
}

// Runs after every file is read, so a reference may point at a resource defined in any file.
void CheckReferences(ResourceSet& set) {
    auto problem = [&](const std::string& what) { set.problems.push_back(what); };
    for (auto& [id, d] : set.dialogs)
        if (!set.itemLists.count(d.itemListId))
            problem("DLOG " + std::to_string(id) + ": missing DITL " + std::to_string(d.itemListId));
    for (auto& [id, a] : set.alerts)
        if (!set.itemLists.count(a.itemListId))
            problem("ALRT " + std::to_string(id) + ": missing DITL " + std::to_string(a.itemListId));
    // Only the low seven bits of the type are compared with the control kind, and an id of 0 is
    // not checked.
    for (auto& [id, list] : set.itemLists)
        for (auto& item : list.items)
            if ((item.type & 127) == kResourceControlItem && item.resId != 0 &&
                !set.controls.count(item.resId))
                problem("DITL " + std::to_string(id) + ": missing CNTL " + std::to_string(item.resId));
}

} // namespace

// Replaces the whole set and the record of reported lists. Every pointer handed out before this
// call then points into the replaced tables.
void LoadAppResourcesFrom(const std::string& folder) {
    gSet = ResourceSet{};
    gReportedLists.clear();
    gSet.folder = folder;
    // Marked loaded before reading, so later lookups never reload, even when the folder had no
    // descriptions.
    gLoaded = true;
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".rdesc") files.push_back(e.path());
    // Sorting the paths fixes the order of files, which decides both the order of problems and
    // which duplicate wins.
    std::sort(files.begin(), files.end());
    if (files.empty()) gSet.problems.push_back(folder + ": no resource descriptions");
    for (auto& f : files) {
        std::ifstream in(f);
        // Each file gets its own reader, so line numbers restart and no open block carries over.
        DescriptionReader reader(gSet, f.filename().string());
        reader.Read(in);
    }
    CheckReferences(gSet);
}

// Empties the tables; the next lookup loads again from FindFolder.
void ResetAppResources() {
    gSet = ResourceSet{};
    gReportedLists.clear();
    gLoaded = false;
}

// Loads at most once until a reset; every lookup below goes through this.
void LoadAppResources() {
    if (!gLoaded) LoadAppResourcesFrom(FindFolder());
}

std::string AppResourceFolder() {
    LoadAppResources();
    return gSet.folder;
}

const std::vector<std::string>& AppResourceProblems() {
    LoadAppResources();
    return gSet.problems;
}

namespace {
// Returns a pointer into the shared set, or null for an unknown id.
template <class Map> const typename Map::mapped_type* Find(Map& map, SInt16 id) {
    LoadAppResources();
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}
} // namespace

const std::vector<std::string>* FindStringList(SInt16 listId) {
    return Find(gSet.stringLists, listId);
}
const DialogDesc* FindDialogResource(SInt16 id) {
    return Find(gSet.dialogs, id);
}
const AlertDesc* FindAlertResource(SInt16 id) {
    return Find(gSet.alerts, id);
}
const ItemListDesc* FindItemListResource(SInt16 id) {
    return Find(gSet.itemLists, id);
}
const ControlDesc* FindControlResource(SInt16 id) {
    return Find(gSet.controls, id);
}
const MenuDesc* FindMenuResource(SInt16 id) {
    return Find(gSet.menus, id);
}
const CursorDesc* FindCursorResource(SInt16 id) {
    return Find(gSet.cursors, id);
}
const ColorImageDesc* FindColorCursorResource(SInt16 id) {
    return Find(gSet.colorCursors, id);
}
const ColorImageDesc* FindColorIconResource(SInt16 id) {
    return Find(gSet.colorIcons, id);
}
const PatternDesc* FindPatternResource(SInt16 id) {
    return Find(gSet.patterns, id);
}
const PatternListDesc* FindPatternListResource(SInt16 id) {
    return Find(gSet.patternLists, id);
}

void ReportMissingResource(ResType type, SInt16 id) {
    // Writes the type's high byte first, so the type reads as its four characters.
    const char name[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
    std::fprintf(stderr, "Draftwerk: missing resource %s %d\n", name, int(id));
}

// dest is emptied first, so an unknown list, a missing index or a gap all give an empty string.
void GetIndString(StringPtr dest, SInt16 listId, SInt16 index) {
    dest[0] = 0;
    const std::vector<std::string>* list = FindStringList(listId);
    if (!list) {
        // Once per list and resource set: texts are read in loops and while drawing.
        if (gReportedLists.insert(listId).second) ReportMissingResource(FOUR_CHAR("STR#"), listId);
        return;
    }
    // Indices are 1-based: index 1 is the first string, and 0 or a negative index gives an empty
    // string.
    if (index < 1 || static_cast<size_t>(index) > list->size()) return;
    BytesToPStr((*list)[index - 1], dest);
}

// The count includes gap entries, so it is the highest item number in the list; an unknown list
// gives 0.
SInt16 CountIndStrings(SInt16 listId) {
    const std::vector<std::string>* list = FindStringList(listId);
    return list ? static_cast<SInt16>(list->size()) : 0;
}

// Ids come in ascending order, because they are the keys of std::map; an unknown type gives an
// empty vector.
std::vector<SInt16> AppResourceIds(ResType type) {
    LoadAppResources();
    std::vector<SInt16> ids;
    auto keys = [&](auto& map) {
        for (auto& entry : map)
            ids.push_back(entry.first);
    };
    // The "PAT" header of the descriptions is listed under the four-character code "PAT " with a
    // trailing space. Single "STR" resources are not listed here.
    if (type == FOUR_CHAR("STR#"))
        keys(gSet.stringLists);
    else if (type == FOUR_CHAR("DLOG"))
        keys(gSet.dialogs);
    else if (type == FOUR_CHAR("ALRT"))
        keys(gSet.alerts);
    else if (type == FOUR_CHAR("DITL"))
        keys(gSet.itemLists);
    else if (type == FOUR_CHAR("CNTL"))
        keys(gSet.controls);
    else if (type == FOUR_CHAR("MENU"))
        keys(gSet.menus);
    else if (type == FOUR_CHAR("CURS"))
        keys(gSet.cursors);
    else if (type == FOUR_CHAR("crsr"))
        keys(gSet.colorCursors);
    else if (type == FOUR_CHAR("cicn"))
        keys(gSet.colorIcons);
    else if (type == FOUR_CHAR("PAT "))
        keys(gSet.patterns);
    else if (type == FOUR_CHAR("PAT#"))
        keys(gSet.patternLists);
    return ids;
}

// A 1-based index, as in GetIndString. On false the pattern is left untouched.
Boolean GetIndPattern(Pattern* pattern, SInt16 listId, SInt16 index) {
    const PatternListDesc* list = FindPatternListResource(listId);
    if (!list || index < 1 || static_cast<size_t>(index) > list->patterns.size()) return false;
    std::memcpy(pattern->pat, list->patterns[index - 1].pat, sizeof pattern->pat);
    return true;
}

Boolean GetPattern(SInt16 id, Pattern* pattern) {
    const PatternDesc* desc = FindPatternResource(id);
    if (!desc) return false;
    std::memcpy(pattern->pat, desc->pat, sizeof pattern->pat);
    return true;
}

// Returns a length-prefixed string: the length byte, then at most 255 bytes.
Boolean GetStringResource(SInt16 id, Str255 text) {
    text[0] = 0;
    const std::string* s = Find(gSet.strings, id);
    if (!s) return false;
    size_t n = std::min<size_t>(s->size(), 255);
    text[0] = static_cast<unsigned char>(n);
    std::memcpy(text + 1, s->data(), n);
    return true;
}
