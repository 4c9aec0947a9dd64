// Keys from the window system become virtual key codes, character codes and modifier bits.
#include "GuiHarness.h"
#include "Platform/MacRoman.h"
#include "Platform/Windows.h"

namespace {
// One key press to inject, with the key code, char code, modifier bits and character its keyDown
// event must carry.
struct KeyCase {
    const char* sequence;
    UInt8 keyCode;
    UInt8 charCode;
    UInt16 modifiers;
    UInt32 character = 0; // what KeyEventCharacter gives; 0: the char code's own character
};

// Rows are checked in order, each on its own event; a non-ASCII key is given as its UTF-8 bytes.
const KeyCase kCases[] = {
    {"A", kKeyCodeA, 'a', 0},
    {"Shift+A", kKeyCodeA, 'A', shiftKey},
    {"Ctrl+Q", kKeyCodeQ, 'q', cmdKey},
    {"Ctrl+.", kKeyCodePeriod, '.', cmdKey},
    {"Meta+C", kKeyCodeC, 3, controlKey},
    {"Alt+Left", kKeyCodeLeftArrow, kLeftArrowCharCode, optionKey},
    {"Ctrl+Up", kKeyCodeUpArrow, kUpArrowCharCode, cmdKey},
    {"Right", kKeyCodeRightArrow, kRightArrowCharCode, 0},
    {"Down", kKeyCodeDownArrow, kDownArrowCharCode, 0},
    {"Return", kKeyCodeReturn, kReturnCharCode, 0},
    {"Num+Enter", kKeyCodeKeypadEnter, kEnterCharCode, 0},
    {"Esc", kKeyCodeEscape, kEscapeCharCode, 0},
    {"Backspace", kKeyCodeDelete, kBackspaceCharCode, 0},
    {"Del", kKeyCodeForwardDelete, kDeleteCharCode, 0},
    {"Tab", kKeyCodeTab, kTabCharCode, 0},
    {"Space", kKeyCodeSpace, ' ', 0},
    {"PgUp", kKeyCodePageUp, kPageUpCharCode, 0},
    {"PgDown", kKeyCodePageDown, kPageDownCharCode, 0},
    {"Home", kKeyCodeHome, kHomeCharCode, 0},
    {"End", kKeyCodeEnd, kEndCharCode, 0},
    {"F1", kKeyCodeF1, kFunctionKeyCharCode, 0},
    {"Shift+F5", kKeyCodeF5, kFunctionKeyCharCode, shiftKey},
    {"Ctrl+Alt+Meta+Shift+F12", kKeyCodeF12, kFunctionKeyCharCode,
     cmdKey | optionKey | controlKey | shiftKey},
    {"F15", kKeyCodeF15, kFunctionKeyCharCode, 0},
    {"Num+.", kKeyCodeKeypadDecimal, '.', 0},
    {"Num+7", kKeyCodeKeypad7, '7', 0},
    {"7", kKeyCode7, '7', 0},
    {"=", kKeyCodeEqual, '=', 0},
    {"\xC3\xA9", 0x0A, 0x8E, 0},
    // A sign Mac Roman lacks: "?" for the char code, the sign itself with the event.
    {"\xC2\xB2", 0x0A, '?', 0, 0xB2},
};
} // namespace

TEST_F(GuiTest, QtKeysTranslateToVirtualCodesCharactersAndModifiers) {
    WindowRef w = MakeTestWindow(kDocumentWindowClass, Rect{100, 100, 300, 300});
    // Clears what making the window queued, so the per-key check that no event is left over sees
    // only the injected keys.
    DrainEvents();
    EventRecord e;
    for (const auto& c : kCases) {
        ASSERT_TRUE(InjectQtKeyForTesting(w, c.sequence, false)) << c.sequence;
        ASSERT_TRUE(GetNextEvent(keyDownMask | autoKeyMask, &e)) << c.sequence;
        EXPECT_EQ(e.what, keyDown) << c.sequence;
        EXPECT_EQ(EventKeyCode(e), c.keyCode) << c.sequence;
        EXPECT_EQ(EventCharCode(e), c.charCode) << c.sequence;
        // Only the four modifier bits are compared, so any other bits the event sets do not
        // matter.
        EXPECT_EQ(e.modifiers & (cmdKey | shiftKey | optionKey | controlKey), c.modifiers) << c.sequence;
        // With character 0 the expected value is the char code's own Mac Roman character, for
        // example 'a' for the plain A row.
        EXPECT_EQ(KeyEventCharacter(&e), c.character != 0 ? c.character : MacRomanToUnicode(c.charCode))
            << c.sequence;
        // Each key must give exactly one event; update events are left out of this check.
        EXPECT_FALSE(GetNextEvent(everyEvent & ~updateMask, &e)) << c.sequence << " left " << e.what;
    }
}

// Covers key repeats and the key map, not the translation of single keys.
TEST_F(GuiTest, RepeatedKeysAreAutoKeysAndHeldKeysShowInTheKeyMap) {
    WindowRef w = MakeTestWindow(kDocumentWindowClass, Rect{100, 100, 300, 300});
    EventRecord e;
    // The final true marks the key as a repeat, so it arrives as autoKey rather than keyDown.
    ASSERT_TRUE(InjectQtKeyForTesting(w, "X", true));
    ASSERT_TRUE(GetNextEvent(keyDownMask | autoKeyMask, &e));
    EXPECT_EQ(e.what, autoKey);

    SimulateModifiers(shiftKey | cmdKey);
    SimulateKey(true, kKeyCodeA, 'A', shiftKey | cmdKey, false);
    Button();
    Button();
    KeyMap keys;
    GetKeys(keys);
    // The key map holds the held modifier keys as well as the letter; B was never pressed and must
    // be absent.
    EXPECT_TRUE(IsKeyInMap(keys, kKeyCodeShift));
    EXPECT_TRUE(IsKeyInMap(keys, kKeyCodeCommand));
    EXPECT_TRUE(IsKeyInMap(keys, kKeyCodeA));
    EXPECT_FALSE(IsKeyInMap(keys, kKeyCodeB));
    // The current modifiers match exactly the bits passed to SimulateModifiers.
    EXPECT_EQ(GetCurrentKeyModifiers(), shiftKey | cmdKey);
}
