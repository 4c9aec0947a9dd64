// The scripting object model through its handler table: windows by index, negative index and name,
// every property, move with each position, scripted save in every format and close, and the error
// numbers of the replies.
#include "ShellTestSupport.h"

#include "Files/FileCommands.h"
#include "Files/NativeDocument.h"
#include "Files/OpenSaveDispatch.h"
#include "Files/Preferences.h"
#include "Model/NewDocument.h"
#include "Other/Alerts.h"
#include "Platform/DialogManager.h"
#include "Platform/FileManager.h"
#include "Platform/Windows.h"
#include "Shell/DocumentWindow.h"
#include "Shell/Scripting.h"
#include "TestSupport.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// Drives the scripting object model only through AEDispatchEvent, building object specifiers,
// insertion locations and parameter records with small helpers and reading back either the reply's
// direct object or its error number. Most tests call OpenThree to get drawings named A, B and C,
// then address them by index, negative index, name or the "all " ordinal and check properties,
// window stacking, moves, closes and the files that saves write. Send is the single way in, and it
// also checks that a failing reply carries its error number, so every expectation on an error code
// tests the reply too. Save tests write into a folder from MakeTestFolder and check file heads,
// the drawing's own path and its changed flag after each save.
constexpr AEKeyword kDirect = keyDirectObject;

// Wraps four-character code text as a descriptor of the given type, such as typeType "cwin" for a
// class or typeEnumerated "indx" for a key form.
AEDesc Code(DescType type, const std::string& code) {
    return AEMakeType(type, TextFourChar(code));
}

// Builds an object specifier from its want, from, form and seld keys. The container defaults to an
// empty descriptor, which the tests use for the application, so Property("pnam") addresses the
// application's own name.
AEDesc Spec(DescType want, const std::string& form, const AEDesc& data, const AEDesc& from = AEDesc()) {
    AEDesc spec = AEMakeRecord(typeObjectSpecifier);
    AEPutKeyDesc(&spec, FOUR_CHAR("want"), AEMakeType(typeType, want));
    AEPutKeyDesc(&spec, FOUR_CHAR("from"), from);
    AEPutKeyDesc(&spec, FOUR_CHAR("form"), Code(typeEnumerated, form));
    AEPutKeyDesc(&spec, FOUR_CHAR("seld"), data);
    return spec;
}

// The cases below expect indexes to follow opening order, not stacking: with A, B and C opened in
// turn, 1 is A and -1 is C even after the windows are reordered.
AEDesc WindowAt(SInt32 index) {
    return Spec(cWindow, "indx", AEMakeLong(index));
}

// The name lookup is expected to ignore case, since "b" finds the window named B.
AEDesc WindowNamed(const std::string& name) {
    return Spec(cWindow, "name", AEMakeText(name));
}

// The seld of a property specifier is the property code as typeType, and the container is the
// window or, when left out, the application.
AEDesc Property(const std::string& code, const AEDesc& of = AEDesc()) {
    return Spec(cProperty, "prop", Code(typeType, code), of);
}

// Holds the error returned by the dispatch and the reply's direct object. The result stays empty
// when the dispatch failed or the reply has no direct object.
struct Reply {
    OSErr err = noErr;
    AEDesc result;
};

// Sends the event through the handler table; a failure must be in the reply as its error number.
Reply Send(UInt32 eventClass, const char (&id)[5],
           std::initializer_list<std::pair<AEKeyword, AEDesc>> params) {
    // Event and reply are local, so no parameter from an earlier send reaches this one.
    AppleEvent event, reply;
    event.eventClass = eventClass;
    event.eventID = FOUR_CHAR(id);
    for (const auto& p : params)
        AEPutParamDesc(&event, p.first, p.second);
    Reply r;
    r.err = AEDispatchEvent(&event, &reply);
    // On failure the reply must hold keyErrorNumber equal to the returned code. Because this runs
    // inside every send, a handler that returns an error without filling the reply fails whichever
    // test sent it.
    if (r.err != noErr) {
        AEDesc errn;
        SInt32 number = 0;
        EXPECT_EQ(AEGetParamDesc(&reply, keyErrorNumber, typeSInt32, &errn), noErr);
        EXPECT_TRUE(AEDescLong(errn, &number));
        EXPECT_EQ(number, r.err);
    } else if (const AEDesc* result = AEFindKeyDesc(reply.parameters, kDirect)) {
        // Copies the direct object out, so the result outlives the local reply.
        r.result = *result;
    }
    return r;
}

// "rtyp" asks for the result as that type. "****" leaves the type to the handler, while "utxt" or
// "qdrt" force a coercion that can fail with errAECoercionFail.
Reply Get(const AEDesc& object, const std::string& wanted = "****") {
    return Send(kAECoreSuite, "getd", {{kDirect, object}, {FOUR_CHAR("rtyp"), Code(typeType, wanted)}});
}

Reply Set(const AEDesc& object, const AEDesc& data) {
    return Send(kAECoreSuite, "setd", {{kDirect, object}, {FOUR_CHAR("data"), data}});
}

// Starts at -99999, so a descriptor that will not coerce gives a value no test expects, on top of
// a failed check naming its type.
SInt32 Long(const AEDesc& d) {
    SInt32 v = -99999;
    EXPECT_TRUE(AEDescLong(d, &v)) << FourCharText(d.descriptorType);
    return v;
}

// An empty boolean descriptor reads as false instead of indexing past its data.
Boolean Bool(const AEDesc& d) {
    EXPECT_EQ(d.descriptorType, typeBoolean);
    return !d.data.empty() && d.data[0] != 0;
}

// Fields go in Rect order, top, left, bottom, right, which is the byte layout the bounds property
// is compared against.
AEDesc RectDesc(SInt16 top, SInt16 left, SInt16 bottom, SInt16 right) {
    Rect r{top, left, bottom, right};
    return AEMakeDesc(typeQDRectangle, &r, sizeof r);
}

Rect Bounds(DocWindowRecord* doc) {
    Rect r;
    GetWindowContentBounds(doc->window, &r);
    return r;
}

// The document windows front to back.
std::vector<DocWindowRecord*> Stacking() {
    // The true argument limits the walk to visible document windows, so a hidden window drops out
    // of the order.
    std::vector<DocWindowRecord*> order;
    for (WindowRef w = GetFrontWindowOfClass(kDocumentWindowClass, true); w != nullptr;
         w = GetNextWindowOfClass(w, kDocumentWindowClass, true))
        order.push_back(DocumentOfWindow(w));
    return order;
}

// kobj is the window the position refers to and kpos the position code, such as "afte", "befo",
// "bgng", "end " or "rplc". With an empty kobj the position refers to the window list as a whole.
AEDesc InsertionAt(const std::string& position, const AEDesc& object) {
    AEDesc location = AEMakeRecord(typeInsertionLoc);
    AEPutKeyDesc(&location, FOUR_CHAR("kobj"), object);
    AEPutKeyDesc(&location, FOUR_CHAR("kpos"), Code(typeEnumerated, position));
    return location;
}

Boolean FileExistsAtPath(const std::string& path) {
    // A file counts as present only when it opens for reading.
    return std::ifstream(path, std::ios::binary).good();
}

long FileSizeAtPath(const std::string& path) {
    // Opening at the end makes tellg the size; -1 means the file could not be opened.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in.good() ? long(in.tellg()) : -1;
}

// Reads at most count bytes and shrinks to what was read, so a short or missing file gives a
// shorter string that cannot equal the expected head.
std::string Head(const std::string& path, size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), std::streamsize(count));
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

// A missing file reads as an empty string, which is why the sidecar check first asserts that the
// bytes are not empty.
std::string Whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ScriptingTest : public ShellTest {
  protected:
    // Three drawings named A, B and C, in that order; C is in front.
    void OpenThree() {
        // Each new drawing comes out of NewFromMenu as the newest, so it is window -1, and setting
        // the name of -1 names the drawing just made.
        for (const char* name : {"A", "B", "C"}) {
            DocWindowRecord* doc = NewFromMenu();
            ASSERT_NE(doc, nullptr);
            ASSERT_EQ(Set(Property("pnam", WindowAt(-1)), AEMakeText(name)).err, noErr);
            docs.push_back(doc);
        }
    }
    // Kept in opening order: docs[0] is A, docs[1] is B and docs[2] is C.
    std::vector<DocWindowRecord*> docs;
};

} // namespace

TEST_F(ScriptingTest, WindowsByIndexNegativeIndexAndName) {
    // With no drawing open the count is 0, and every form, the "all " ordinal included, finds
    // nothing.
    EXPECT_EQ(Long(Send(kAECoreSuite, "cnte", {{FOUR_CHAR("kocl"), Code(typeType, "cwin")}}).result), 0);
    for (const AEDesc& window : {WindowAt(1), WindowAt(-1), WindowNamed("A"),
                                 Spec(cWindow, "indx", Code(typeAbsoluteOrdinal, "all "))})
        EXPECT_EQ(Get(window).err, errAENoSuchObject);
    OpenThree();
    // Counting "cwin" sees the three drawings; counting "docu" answers a null result rather than
    // 0.
    EXPECT_EQ(Long(Send(kAECoreSuite, "cnte", {{FOUR_CHAR("kocl"), Code(typeType, "cwin")}}).result), 3);
    // Other classes are not counted.
    EXPECT_EQ(Send(kAECoreSuite, "cnte", {{FOUR_CHAR("kocl"), Code(typeType, "docu")}}).result.descriptorType,
              typeNull);

    // The expected name for each form: positive indexes count from A, negative ones from C, the
    // name form ignores case, and the "all " ordinal answers with A's name.
    struct Case {
        AEDesc window;
        const char* name;
    } cases[] = {
        {WindowAt(1), "A"},      {WindowAt(3), "C"},
        {WindowAt(-1), "C"},     {WindowAt(-3), "A"},
        {WindowNamed("b"), "B"}, {Spec(cWindow, "indx", Code(typeAbsoluteOrdinal, "all ")), "A"},
    };
    for (const Case& c : cases) {
        Reply r = Get(Property("pnam", c.window));
        ASSERT_EQ(r.err, noErr) << c.name;
        EXPECT_EQ(AEDescText(r.result), c.name);
    }
    // 0, indexes past either end and an unused name are each reported as no such object, never
    // wrapped around onto an existing window.
    for (const AEDesc& missing : {WindowAt(0), WindowAt(4), WindowAt(-4), WindowNamed("D")})
        EXPECT_EQ(Get(missing).err, errAENoSuchObject);
    // Index 1 reads back as 1, and -1 reads back as its positive index 3.
    EXPECT_EQ(Long(Get(Property("pidx", WindowAt(1))).result), 1);
    EXPECT_EQ(Long(Get(Property("pidx", WindowAt(-1))).result), 3);

    // The window itself is answered by name; the last window of a name wins.
    ASSERT_EQ(Set(Property("pnam", WindowAt(3)), AEMakeText("a")).err, noErr);
    // After C is renamed "a", two windows match "A" without regard to case, and index 3 shows that
    // the last match is taken.
    EXPECT_EQ(Long(Get(Property("pidx", WindowNamed("A"))).result), 3);
    // Getting a window itself returns an object specifier rather than data; for window 1 its seld
    // is the name text A.
    AEDesc byName = Get(WindowAt(1)).result;
    ASSERT_EQ(byName.descriptorType, typeObjectSpecifier);
    EXPECT_EQ(AEDescText(*AEFindKeyDesc(byName, FOUR_CHAR("seld"))), "A");

    // Exists answers true for window 2 and false for window 9; an empty direct object, which is
    // the application, exists too.
    EXPECT_TRUE(Bool(Send(kAECoreSuite, "doex", {{kDirect, WindowAt(2)}}).result));
    EXPECT_FALSE(Bool(Send(kAECoreSuite, "doex", {{kDirect, WindowAt(9)}}).result));
    EXPECT_TRUE(Bool(Send(kAECoreSuite, "doex", {{kDirect, AEDesc()}}).result));
}

TEST_F(ScriptingTest, EveryPropertyOfAWindowAndOfTheApplication) {
    OpenThree();
    // B is window 2 and lies in the middle of the stack, so each property is read from a window
    // that is neither first nor last.
    DocWindowRecord* b = docs[1];
    const AEDesc w = WindowAt(2);
    const Rect r = Bounds(b);
    // Bounds come back as typeQDRectangle holding the same bytes as the content bounds, compared
    // raw with memcmp.
    Reply bounds = Get(Property("pbnd", w));
    ASSERT_EQ(bounds.result.descriptorType, typeQDRectangle);
    EXPECT_EQ(std::memcmp(bounds.result.data.data(), &r, sizeof r), 0);
    // Position is the top-left corner of those bounds as a typeQDPoint: h is left and v is top.
    Reply position = Get(Property("ppos", w));
    ASSERT_EQ(position.result.descriptorType, typeQDPoint);
    Point topLeft;
    std::memcpy(&topLeft, position.result.data.data(), sizeof topLeft);
    EXPECT_EQ(topLeft.h, r.left);
    EXPECT_EQ(topLeft.v, r.top);
    EXPECT_EQ(Long(Get(Property("pidx", w)).result), 2);
    FourCharCode cls = 0;
    EXPECT_TRUE(AEDescCode(Get(Property("pcls", w)).result, &cls));
    EXPECT_EQ(cls, cWindow);
    // A fresh untitled drawing answers true for each property in the first list and false for each
    // in the second.
    for (const char* p : {"pvis", "hclb", "iszm", "prsz", "ptit"})
        EXPECT_TRUE(Bool(Get(Property(p, w)).result)) << p;
    for (const char* p : {"isfl", "pmod", "vali"})
        EXPECT_FALSE(Bool(Get(Property(p, w)).result)) << p;
    // Only the type of "pzum" is checked, not its value.
    EXPECT_EQ(Get(Property("pzum", w)).result.descriptorType, typeBoolean);
    EXPECT_EQ(Get(Property("file", w)).err, -1); // no file yet
    // "deft" and "pbst" answer a specifier pointing back at window 2 by index, not a copy of its
    // data.
    for (const char* p : {"deft", "pbst"}) {
        AEDesc spec = Get(Property(p, w)).result;
        ASSERT_EQ(spec.descriptorType, typeObjectSpecifier) << p;
        EXPECT_EQ(Long(*AEFindKeyDesc(spec, FOUR_CHAR("seld"))), 2);
    }
    // "pisf" is answered for the application below, but on a window it is unhandled, just like an
    // unknown code such as "xyzw".
    EXPECT_EQ(Get(Property("pisf", w)).err, errAEEventNotHandled);
    EXPECT_EQ(Get(Property("xyzw", w)).err, errAEEventNotHandled);
    // Data size of the name, and a type the value cannot become.
    EXPECT_EQ(Long(Send(kAECoreSuite, "dsiz", {{kDirect, Property("pnam", w)}}).result), 1);
    // The one-byte name "B", whose size was just read as 1, also comes back as "utxt".
    EXPECT_EQ(AEDescText(Get(Property("pnam", w), "utxt").result), "B");
    EXPECT_EQ(Get(Property("pidx", w), "qdrt").err, errAECoercionFail);

    // The application.
    EXPECT_EQ(AEDescText(Get(Property("pnam")).result), "Draftwerk");
    EXPECT_TRUE(AEDescCode(Get(Property("pcls")).result, &cls));
    EXPECT_EQ(cls, cApplication);
    EXPECT_EQ(Get(Property("pisf")).result.descriptorType, typeBoolean);
    // The application's "deft" is null, whereas a window answers with a specifier.
    EXPECT_EQ(Get(Property("deft")).result.descriptorType, typeNull);
    // "vers" fails with a bare -1 rather than a scripting error number.
    EXPECT_EQ(Get(Property("vers")).err, -1);
    // Window-only properties asked of the application give errScriptNoWindow for get and set
    // alike, and its name cannot be set at all.
    EXPECT_EQ(Get(Property("pbnd")).err, errScriptNoWindow);
    EXPECT_EQ(Get(Property("xyzw")).err, errAEEventNotHandled);
    EXPECT_EQ(Set(Property("pbnd"), RectDesc(0, 0, 10, 10)).err, errScriptNoWindow);
    EXPECT_EQ(Set(Property("pnam"), AEMakeText("X")).err, errScriptCannotSet);
}

TEST_F(ScriptingTest, SettingProperties) {
    OpenThree();
    DocWindowRecord* b = docs[1];
    const AEDesc w = WindowAt(2);
    const Rect before = Bounds(b);
    // Bounds only move the window: its size stays.
    ASSERT_EQ(Set(Property("pbnd", w), RectDesc(120, 140, 130, 150)).err, noErr);
    // The requested rectangle, 120, 140, 130, 150, is only 10 by 10, yet only its top-left corner
    // is taken; width and height stay as they were.
    Rect after = Bounds(b);
    EXPECT_EQ(after.top, 120);
    EXPECT_EQ(after.left, 140);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    // Point fields are v then h, so {90, 70} puts the top at 90 and the left at 70.
    Point p{90, 70};
    ASSERT_EQ(Set(Property("ppos", w), AEMakeDesc(typeQDPoint, &p, sizeof p)).err, noErr);
    EXPECT_EQ(Bounds(b).top, 90);
    EXPECT_EQ(Bounds(b).left, 70);
    // Text does not coerce to a point, so the move is refused.
    EXPECT_EQ(Set(Property("ppos", w), AEMakeText("here")).err, errAECoercionFail);

    ASSERT_EQ(Set(Property("pnam", w), AEMakeText("Bridge plan")).err, noErr);
    Str255 title;
    // The window title is a Pascal string: byte 0 holds the length and the text follows.
    GetWTitle(b->window, title);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), "Bridge plan");

    // A long name keeps 255 bytes at most and no half character.
    std::string accents;
    // Two hundred two-byte characters make 400 bytes. Cutting at 255 would split the 128th
    // character, so 254 bytes, or 127 whole characters, are kept.
    for (int i = 0; i < 200; ++i)
        accents += "\xC3\xA9";
    ASSERT_EQ(Set(Property("pnam", w), AEMakeText(accents, typeUnicodeText)).err, noErr);
    EXPECT_EQ(ScriptWindowName(b), accents.substr(0, 254));

    // Visibility can be set both ways on the same window.
    ASSERT_EQ(Set(Property("pvis", w), AEMakeBoolean(false)).err, noErr);
    EXPECT_FALSE(IsWindowVisible(b->window));
    ASSERT_EQ(Set(Property("pvis", w), AEMakeBoolean(true)).err, noErr);
    EXPECT_TRUE(IsWindowVisible(b->window));

    // Index 1 brings the window to the front, n sends it behind window n, beyond the count fails.
    ASSERT_EQ(Set(Property("pidx", w), AEMakeLong(1)).err, noErr);
    EXPECT_EQ(FrontDocument(), b);
    // B is now in front. Setting 3 puts it behind window 3, C, which leaves C in front with the
    // stacking C, B, A.
    ASSERT_EQ(Set(Property("pidx", w), AEMakeLong(3)).err, noErr);
    EXPECT_EQ(Stacking(), (std::vector<DocWindowRecord*>{docs[2], b, docs[0]})); // behind C
    EXPECT_EQ(FrontDocument(), docs[2]);
    // 5 is past the count of 3, and 0 is reported with the same error.
    EXPECT_EQ(Set(Property("pidx", w), AEMakeLong(5)).err, errScriptIndexTooLarge);
    EXPECT_EQ(Set(Property("pidx", w), AEMakeLong(0)).err, errScriptIndexTooLarge);

    // Setting "pzum" fails with a bare -1.
    EXPECT_EQ(Set(Property("pzum", w), AEMakeBoolean(true)).err, -1);
    // Read-only and unknown properties, and the window itself, all answer errScriptCannotSet.
    for (const char* p : {"pcls", "hclb", "file", "vali", "xyzw"})
        EXPECT_EQ(Set(Property(p, w), AEMakeBoolean(true)).err, errScriptCannotSet) << p;
    EXPECT_EQ(Set(w, AEMakeBoolean(true)).err, errScriptCannotSet);
    // A window that does not exist is reported before the property is looked at.
    EXPECT_EQ(Set(Property("pnam", WindowAt(7)), AEMakeText("x")).err, errAENoSuchObject);
}

TEST_F(ScriptingTest, MoveWithEachPosition) {
    OpenThree();
    DocWindowRecord *a = docs[0], *b = docs[1], *c = docs[2];
    using Order = std::vector<DocWindowRecord*>;
    // Opening order leaves the last drawing opened in front, so the stack starts as C, B, A.
    ASSERT_EQ(Stacking(), (Order{c, b, a}));

    struct Case {
        const char* position;
        AEDesc object;
        Order expected; // the stacking after moving window 1 (A) from C, B, A
    } cases[] = {
        {"afte", WindowAt(3), Order{c, a, b}}, // behind C
        {"befo", WindowAt(3), Order{c, b, a}}, // behind the window before C, which is B
        {"befo", WindowAt(1), Order{a, c, b}}, // no window before the first: to the front
        {"bgng", AEDesc(), Order{a, c, b}},    {"end ", AEDesc(), Order{c, b, a}},
    };
    for (const Case& k : cases) {
        // Start from C, B, A each time.
        for (DocWindowRecord* d : {a, b, c})
            ASSERT_EQ(Send(kAECoreSuite, "move", {{kDirect, WindowAt(DocumentWindowPosition(d))}}).err,
                      noErr);
        ASSERT_EQ(Stacking(), (Order{c, b, a}));
        // Window 1 stays A in every case, because indexes follow opening order, not the stacking.
        Reply r = Send(kAECoreSuite, "move",
                       {{kDirect, WindowAt(1)}, {FOUR_CHAR("insh"), InsertionAt(k.position, k.object)}});
        ASSERT_EQ(r.err, noErr) << k.position;
        EXPECT_EQ(Stacking(), k.expected) << k.position;
        EXPECT_EQ(FrontDocument(), k.expected.front()) << k.position;
        // The reply names the moved window by its index, still 1.
        ASSERT_EQ(r.result.descriptorType, typeObjectSpecifier);
        EXPECT_EQ(Long(*AEFindKeyDesc(r.result, FOUR_CHAR("seld"))), 1);
    }

    // Replacing takes the replaced window's place on the screen too.
    ASSERT_EQ(Set(Property("ppos", WindowAt(3)),
                  [] {
                      // C first goes to top 200 and left 300, so that replacing it gives A a known
                      // place to take.
                      Point p{200, 300};
                      return AEMakeDesc(typeQDPoint, &p, sizeof p);
                  }())
                  .err,
              noErr);
    ASSERT_EQ(Send(kAECoreSuite, "move",
                   {{kDirect, WindowAt(1)}, {FOUR_CHAR("insh"), InsertionAt("rplc", WindowAt(3))}})
                  .err,
              noErr);
    EXPECT_EQ(Bounds(a).top, 200);
    EXPECT_EQ(Bounds(a).left, 300);
    const Rect own = Bounds(a);
    // Replacing a window with itself leaves its left edge where it was.
    ASSERT_EQ(Send(kAECoreSuite, "move",
                   {{kDirect, WindowAt(1)}, {FOUR_CHAR("insh"), InsertionAt("rplc", WindowAt(1))}})
                  .err,
              noErr);
    EXPECT_EQ(Bounds(a).left, own.left);

    // Without a place the window is selected.
    ASSERT_EQ(Send(kAECoreSuite, "move", {{kDirect, WindowAt(2)}}).err, noErr);
    EXPECT_EQ(FrontDocument(), b);

    // "undr" is not a position the move handler takes.
    EXPECT_EQ(Send(kAECoreSuite, "move",
                   {{kDirect, WindowAt(1)}, {FOUR_CHAR("insh"), InsertionAt("undr", WindowAt(2))}})
                  .err,
              errAEEventNotHandled);
    // An insertion object that is a property of the application is no window, so the move finds no
    // such object.
    EXPECT_EQ(Send(kAECoreSuite, "move",
                   {{kDirect, WindowAt(1)}, {FOUR_CHAR("insh"), InsertionAt("afte", Property("pnam"))}})
                  .err,
              errAENoSuchObject);
    // Moving a window that does not exist fails before any position is read.
    EXPECT_EQ(Send(kAECoreSuite, "move", {{kDirect, WindowAt(8)}}).err, errAENoSuchObject);
}

TEST_F(ScriptingTest, SavingInEachFormatWithAndWithoutACopy) {
    const std::string folder = MakeTestFolder("scripted_save");
    DocWindowRecord* doc = NewFromMenu();
    ASSERT_NE(doc, nullptr);
    AddUndoableLine(doc);
    // The plotter and PDF areas must be laid for those formats.
    const Float64 area[4] = {-10, -10, 100, 100};
    std::memcpy(doc->settings->hpglArea, area, sizeof area);
    std::memcpy(doc->settings->pdfArea, area, sizeof area);
    GeneralPrefs.openFormat = kOpenAutomatic; // exports are opened again by their contents
    // The first save to Own.cadx makes it the drawing's file and clears changed, the baseline
    // every case is compared with.
    const std::string own = folder + "/Own.cadx";
    ASSERT_EQ(Send(kAECoreSuite, "save", {{kDirect, WindowAt(1)}, {FOUR_CHAR("kfil"), AEMakeText(own)}}).err,
              noErr);
    EXPECT_STREQ(doc->drawing->file.path, own.c_str());
    EXPECT_FALSE(doc->drawing->changed);

    // head is the expected opening bytes of the written file; when it is null, only the file's
    // presence is checked.
    struct Case {
        AEDesc format;
        const char* name;
        const char* head; // the file's first bytes
    } cases[] = {
        {Code(typeEnumerated, "veve"), "Copy.cadx", nullptr},
        {Code(typeEnumerated, ".dxf"), "Plan.dxf", "999"},
        {AEMakeText("DXF"), "Named.dxf", "999"},
        {Code(typeEnumerated, ".hpg"), "Plan.hpg", nullptr},
        {Code(typeEnumerated, ".igs"), "Plan.igs", nullptr},
        {Code(typeEnumerated, "PDF "), "Plan.pdf", "%PDF-"},
        {AEMakeText("PDF"), "Named.pdf", "%PDF-"},
    };
    // Both passes run every case; during the copy pass no save may change the drawing's path.
    for (Boolean copy : {true, false}) {
        for (const Case& c : cases) {
            AddUndoableLine(doc, 5.0); // changed again
            const std::string path = folder + (copy ? "/copy_" : "/") + c.name;
            Reply r = Send(kAECoreSuite, "save",
                           {{kDirect, WindowAt(1)},
                            {FOUR_CHAR("kfil"), AEMakeText(path)},
                            {FOUR_CHAR("fltp"), c.format},
                            {FOUR_CHAR("svCp"), AEMakeBoolean(copy)}});
            ASSERT_EQ(r.err, noErr) << path;
            // Each of these saves answers 0 as its direct result.
            EXPECT_EQ(Long(r.result), 0);
            ASSERT_TRUE(FileExistsAtPath(path)) << path;
            if (c.head != nullptr) {
                EXPECT_EQ(Head(path, std::strlen(c.head)), c.head) << path;
            }
            // Only a native save without the copy flag makes the file the document's own.
            const Boolean adopted = !copy && std::string(c.name) == "Copy.cadx";
            EXPECT_STREQ(doc->drawing->file.path, adopted ? path.c_str() : own.c_str()) << path;
            EXPECT_EQ(doc->drawing->changed != 0, !adopted) << path;
            if (adopted) {
                // Back to its own file for the next case.
                ASSERT_EQ(
                    Send(kAECoreSuite, "save", {{kDirect, WindowAt(1)}, {FOUR_CHAR("kfil"), AEMakeText(own)}})
                        .err,
                    noErr);
            }
            // Every written file opens again.
            if (std::string(c.name).find(".pdf") == std::string::npos) {
                // Every output except PDF is opened again with automatic format detection, must
                // raise no alert and must hold at least one line.
                FSRef file;
                ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
                DocWindowRecord* opened = nullptr;
                ClearRecordedAlerts();
                EXPECT_TRUE(OpenDocumentFile(&opened, &file)) << path;
                for (const AlertRecord& a : RecordedAlerts())
                    ADD_FAILURE() << a.params[0];
                ASSERT_NE(opened, nullptr) << path;
                EXPECT_NE(opened->lineHead->next, nullptr) << path;
                // The reopened file is closed without saving and the original drawing is brought
                // back to the front before the next case.
                CloseDocumentWindow(opened, false, false, false);
                BringWindowDocumentToFront(doc);
            }
        }
    }

    // Failures write nothing: a code that is none, a bad name, a wrong type.
    const std::string never = folder + "/never.out";
    // "xxxx" has the right type but names no format and fails with -1, while text that is no
    // format name, or a number, fails as the wrong data type.
    struct Bad {
        AEDesc format;
        OSErr err;
    } bad[] = {{Code(typeEnumerated, "xxxx"), -1},
               {AEMakeText("Nonsense"), errAEWrongDataType},
               {AEMakeLong(3), errAEWrongDataType}};
    for (const Bad& b : bad) {
        ClearRecordedAlerts();
        EXPECT_EQ(Send(kAECoreSuite, "save",
                       {{kDirect, WindowAt(1)},
                        {FOUR_CHAR("kfil"), AEMakeText(never)},
                        {FOUR_CHAR("fltp"), b.format}})
                      .err,
                  b.err);
        EXPECT_FALSE(FileExistsAtPath(never));
        EXPECT_TRUE(RecordedAlerts().empty()); // nothing shown while a script runs
    }
    // Without "kfil" the save is unhandled rather than asking for a file.
    EXPECT_EQ(Send(kAECoreSuite, "save", {{kDirect, WindowAt(1)}}).err, errAEEventNotHandled);
    // A relative path is refused as the wrong data type, the same as a number.
    EXPECT_EQ(
        Send(kAECoreSuite, "save", {{kDirect, WindowAt(1)}, {FOUR_CHAR("kfil"), AEMakeText("relative.cadx")}})
            .err,
        errAEWrongDataType);
    EXPECT_EQ(Send(kAECoreSuite, "save", {{kDirect, WindowAt(1)}, {FOUR_CHAR("kfil"), AEMakeLong(1)}}).err,
              errAEWrongDataType);
    // Only one drawing is open, so window 2 does not exist.
    EXPECT_EQ(
        Send(kAECoreSuite, "save", {{kDirect, WindowAt(2)}, {FOUR_CHAR("kfil"), AEMakeText(never)}}).err,
        errAENoSuchObject);
    // A file that cannot be written fails, and the document keeps its own file.
    const std::string unwritable = folder + "/no/such/folder/x.cadx";
    EXPECT_NE(
        Send(kAECoreSuite, "save", {{kDirect, WindowAt(1)}, {FOUR_CHAR("kfil"), AEMakeText(unwritable)}}).err,
        noErr);
    EXPECT_STREQ(doc->drawing->file.path, own.c_str());
    // The in-progress flag must be clear again after all these replies, including the failing
    // ones.
    EXPECT_FALSE(AppleEventInProgress);
}

// A script is never asked anything, and a save that wrote nothing answers why in a code of its own.
TEST_F(ScriptingTest, ScriptedSavesAskNothingAndAnswerWhyNothingWasWritten) {
    const std::string folder = MakeTestFolder("scripted_refusals");
    DocWindowRecord* doc = NewFromMenu();
    ASSERT_NE(doc, nullptr);
    AddUndoableLine(doc);
    // The sidecar is the ._ file next to Own.cadx; after the native save it must exist with
    // content, so that byte comparisons against it mean something.
    const std::string own = folder + "/Own.cadx", sidecar = folder + "/._Own.cadx";
    ASSERT_EQ(Send(kAECoreSuite, "save", {{kDirect, WindowAt(1)}, {FOUR_CHAR("kfil"), AEMakeText(own)}}).err,
              noErr);
    const std::string ownBytes = Whole(own), sidecarBytes = Whole(sidecar);
    ASSERT_FALSE(sidecarBytes.empty());

    // A coordinate to repair: the DXF copy is written with it set to 0, as the question would have
    // promised, and nobody is asked.
    LineRecord* line = doc->lineHead->next;
    // A NaN coordinate gives the DXF export something to repair.
    line->x1 = std::nan("");
    const std::string dxf = folder + "/Plan.dxf";
    ClearRecordedAlerts();
    Reply r = Send(kAECoreSuite, "save",
                   {{kDirect, WindowAt(1)},
                    {FOUR_CHAR("kfil"), AEMakeText(dxf)},
                    {FOUR_CHAR("fltp"), AEMakeText("DXF")}});
    ASSERT_EQ(r.err, noErr);
    EXPECT_EQ(Long(r.result), 0);
    EXPECT_TRUE(RecordedAlerts().empty());
    EXPECT_EQ(Head(dxf, 3), "999");
    // The repair is made in the drawing itself, not only in the file that was written.
    EXPECT_EQ(line->x1, 0.0);

    // A symbolic link to Own.cadx, so that a copy written through it would land on the drawing's
    // own file.
    ASSERT_EQ(symlink(own.c_str(), (folder + "/Link.cadx").c_str()), 0);
    // No areas were laid in this drawing, so the PDF and HPGL saves have nothing to plot. Each
    // refusal must leave Own.cadx and its sidecar byte for byte, create no Plan file and keep the
    // drawing's path.
    struct Case {
        const char* what;
        const char* format;
        std::string path;
        Boolean copy;
        OSErr err;
    } cases[] = {
        {"a PDF save without a PDF area", "PDF ", folder + "/Plan.pdf", false, errScriptNoPDFArea},
        {"an HPGL save without an HPGL area", ".hpg", folder + "/Plan.hpg", false, errScriptNoHPGLArea},
        {"a DXF export over the drawing's own file", ".dxf", own, false, errScriptOwnFile},
        {"a native copy over it", "veve", own, true, errScriptOwnFile},
        {"a native copy over it through a link", "veve", folder + "/Link.cadx", true, errScriptOwnFile},
        {"an IGES export over its sidecar", ".igs", sidecar, true, errScriptOwnFile},
        {"a format that is none", "xxxx", folder + "/Plan.xxx", false, -1},
    };
    for (const Case& c : cases) {
        ClearRecordedAlerts();
        r = Send(kAECoreSuite, "save",
                 {{kDirect, WindowAt(1)},
                  {FOUR_CHAR("kfil"), AEMakeText(c.path)},
                  {FOUR_CHAR("fltp"), Code(typeEnumerated, c.format)},
                  {FOUR_CHAR("svCp"), AEMakeBoolean(c.copy)}});
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_TRUE(RecordedAlerts().empty()) << c.what;
        EXPECT_TRUE(Whole(own) == ownBytes) << c.what;
        EXPECT_TRUE(Whole(sidecar) == sidecarBytes) << c.what;
        // Only the Plan targets are new paths; the others already exist and are checked through
        // the byte comparisons above.
        if (c.path.find("Plan.") != std::string::npos) {
            EXPECT_FALSE(FileExistsAtPath(c.path)) << c.what;
        }
        EXPECT_STREQ(doc->drawing->file.path, own.c_str()) << c.what;
    }
    // Saved again as itself, the drawing is simply saved.
    EXPECT_EQ(Send(kAECoreSuite, "save", {{kDirect, WindowAt(1)}, {FOUR_CHAR("kfil"), AEMakeText(own)}}).err,
              noErr);
    EXPECT_FALSE(doc->drawing->changed);

    // An HPGL file that leaves out what lies beyond the plotter's reach (800 mm at plot scale 1) is
    // written, and the script hears that it is not whole; within reach it is whole.
    const Float64 area[4] = {-10, -10, 2000, 100};
    std::memcpy(doc->settings->hpglArea, area, sizeof area);
    for (const Float64 x : {100.0, 1500.0}) {
        AddUndoableLine(doc, x);
        const std::string plot = folder + "/Reach" + std::to_string(int(x)) + ".hpg";
        ClearRecordedAlerts();
        r = Send(kAECoreSuite, "save",
                 {{kDirect, WindowAt(1)},
                  {FOUR_CHAR("kfil"), AEMakeText(plot)},
                  {FOUR_CHAR("fltp"), Code(typeEnumerated, ".hpg")}});
        EXPECT_EQ(r.err, x > 800 ? OSErr(errScriptBeyondReach) : OSErr(noErr)) << x;
        EXPECT_TRUE(RecordedAlerts().empty()) << x;
        // Both files hold PD, so the plot is written even when the save answers that it is not
        // whole.
        EXPECT_NE(Whole(plot).find("PD"), std::string::npos) << x;
    }

    // The drawing's file put aside and another put in its place: a save onto the drawing's own name,
    // and a close that saves, write nothing and answer why; the drawing stays open and changed.
    AddUndoableLine(doc);
    const std::string savedBytes = Whole(own);
    // Own.cadx is renamed aside, and a different file with the text "other" takes its name.
    ASSERT_EQ(rename(own.c_str(), (folder + "/Aside.cadx").c_str()), 0);
    std::ofstream(own) << "other";
    ClearRecordedAlerts();
    // The save onto the drawing's own name and the close that saves both answer kFileNotAsKeptErr
    // without writing anything.
    EXPECT_EQ(Send(kAECoreSuite, "save", {{kDirect, WindowAt(1)}, {FOUR_CHAR("kfil"), AEMakeText(own)}}).err,
              kFileNotAsKeptErr);
    EXPECT_EQ(
        Send(kAECoreSuite, "clos", {{kDirect, WindowAt(1)}, {FOUR_CHAR("svCp"), AEMakeBoolean(true)}}).err,
        kFileNotAsKeptErr);
    EXPECT_TRUE(RecordedAlerts().empty());
    EXPECT_EQ(Whole(own), "other");
    EXPECT_EQ(Whole(folder + "/Aside.cadx"), savedBytes);
    EXPECT_TRUE(doc->drawing->changed);
    // The refused close leaves the drawing open, its bytes safe in Aside.cadx and its changes
    // unsaved.
    EXPECT_EQ(CountDocumentWindows(), 1);
}

TEST_F(ScriptingTest, ClosingWithAndWithoutSave) {
    const std::string folder = MakeTestFolder("scripted_close");
    DocWindowRecord* untitled = NewFromMenu();
    ASSERT_NE(untitled, nullptr);
    AddUndoableLine(untitled);
    // Saving needs a file: the drawing stays open, and alerts are on again after the early way out.
    EXPECT_EQ(
        Send(kAECoreSuite, "clos", {{kDirect, WindowAt(1)}, {FOUR_CHAR("svCp"), AEMakeBoolean(true)}}).err,
        errScriptNoOwnFile);
    // The untitled drawing is still at the head of the open list after the refused close.
    EXPECT_EQ(OpenDocumentList, untitled);
    EXPECT_FALSE(AppleEventInProgress);
    // An error shown after the refusal is recorded, proving that alerts were switched back on.
    ClearRecordedAlerts();
    // A Pascal string whose first byte is the length, 5.
    const unsigned char later[] = {5, 'l', 'a', 't', 'e', 'r'};
    ShowErrorText(later);
    EXPECT_EQ(RecordedAlerts().size(), 1u);
    // Without the flag the changes are dropped.
    EXPECT_EQ(Send(kAECoreSuite, "delo", {{kDirect, WindowAt(1)}}).err, noErr);
    // After "delo" no drawing is left open.
    EXPECT_EQ(OpenDocumentList, nullptr);

    DocWindowRecord* doc = NewFromMenu();
    const std::string path = folder + "/Kept.cadx";
    ASSERT_EQ(Send(kAECoreSuite, "save", {{kDirect, WindowAt(1)}, {FOUR_CHAR("kfil"), AEMakeText(path)}}).err,
              noErr);
    // Once saved, "file" comes back as typeFSS holding the path text, and "vali" turns true.
    AEDesc file = Get(Property("file", WindowAt(1))).result;
    EXPECT_EQ(file.descriptorType, typeFSS);
    EXPECT_EQ(AEDescText(file), path);
    EXPECT_TRUE(Bool(Get(Property("vali", WindowAt(1))).result));
    // The size is taken before two more lines are added, so a larger file proves those lines were
    // saved before the window closed.
    const long sizeBefore = FileSizeAtPath(path);
    AddUndoableLine(doc);
    AddUndoableLine(doc, 7.0);
    ASSERT_EQ(
        Send(kAECoreSuite, "clos", {{kDirect, WindowAt(1)}, {FOUR_CHAR("svCp"), AEMakeBoolean(true)}}).err,
        noErr);
    EXPECT_EQ(OpenDocumentList, nullptr);
    EXPECT_GT(FileSizeAtPath(path), sizeBefore); // the lines were written before closing
    // With no window left, closing window 1 finds no such object.
    EXPECT_EQ(Send(kAECoreSuite, "clos", {{kDirect, WindowAt(1)}}).err, errAENoSuchObject);
}

TEST_F(ScriptingTest, OtherEventsAndErrorNumbers) {
    OpenThree();
    // A new window is a new untitled drawing with the properties given.
    AEDesc properties = AEMakeRecord();
    AEPutKeyDesc(&properties, FOUR_CHAR("pnam"), AEMakeText("Made"));
    // "crel" with class "cwin" and a "prdt" record makes a fourth window, named from the record
    // and answered by index 4.
    Reply made = Send(kAECoreSuite, "crel",
                      {{FOUR_CHAR("kocl"), Code(typeType, "cwin")}, {FOUR_CHAR("prdt"), properties}});
    ASSERT_EQ(made.err, noErr);
    EXPECT_EQ(CountDocumentWindows(), 4);
    EXPECT_EQ(Long(*AEFindKeyDesc(made.result, FOUR_CHAR("seld"))), 4);
    EXPECT_EQ(AEDescText(Get(Property("pnam", WindowAt(4))).result), "Made");

    // Every reply is sent while the array is built, in the order listed, so a case runs on the
    // state left by the ones before it; only undo is expected to succeed.
    struct Case {
        const char* what;
        Reply reply;
        OSErr err;
    } cases[] = {
        {"create a document", Send(kAECoreSuite, "crel", {{FOUR_CHAR("kocl"), Code(typeType, "docu")}}),
         errAEEventNotHandled},
        {"clone", Send(kAECoreSuite, "clon", {{kDirect, WindowAt(1)}}), errAEEventNotHandled},
        {"clone nothing", Send(kAECoreSuite, "clon", {{kDirect, WindowAt(9)}}), errAENoSuchObject},
        {"query", Send(kAECoreSuite, "qobj", {}), errAEEventNotHandled},
        {"get element", Send(kAECoreSuite, "gtei", {}), errAEEventNotHandled},
        {"undo", Send(kAEMiscSuite, "undo", {}), noErr},
        {"unknown event", Send(kAECoreSuite, "zzzz", {}), errAEEventNotHandled},
        {"no direct object", Send(kAECoreSuite, "getd", {}), errAEEventNotHandled},
        {"a form not handled", Get(Spec(cWindow, "rang", AEMakeLong(1))), errAEEventNotHandled},
        {"a class that is no window", Get(Spec(FOUR_CHAR("line"), "indx", AEMakeLong(1))), errAENoSuchObject},
        {"a window in a window", Get(Spec(cWindow, "indx", AEMakeLong(1), WindowAt(1))), errAENoSuchObject},
        {"an index that is no number", Get(Spec(cWindow, "indx", AEMakeText("x"))), errAECoercionFail},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.reply.err, c.err) << c.what;

    // A required parameter that was missed.
    AppleEvent event, reply;
    event.eventClass = kAECoreSuite;
    event.eventID = FOUR_CHAR("getd");
    AEPutParamDesc(&event, keyDirectObject, Property("pnam", WindowAt(1)));
    // keyMissedKeywordAttr reports "kfil" as a parameter the handler did not read, and dispatch
    // refuses the event with errAEEventNotHandled.
    AEPutKeyDesc(&event.attributes, keyMissedKeywordAttr, AEMakeType(typeType, FOUR_CHAR("kfil")));
    EXPECT_EQ(AEDispatchEvent(&event, &reply), errAEEventNotHandled);
}

TEST_F(ScriptingTest, FileAndFormatCoercions) {
    AEDesc out;
    // The text "HPGL" coerces to the ".hpg" save format code.
    ASSERT_EQ(AECoerceDesc(AEMakeText("HPGL"), typeSaveFormat, &out), noErr);
    FourCharCode code = 0;
    EXPECT_TRUE(AEDescCode(out, &code));
    EXPECT_EQ(code, FOUR_CHAR(".hpg"));
    EXPECT_EQ(AECoerceDesc(AEMakeText("hpgl"), typeSaveFormat, &out), errAEWrongDataType); // byte for byte
    // A POSIX path coerces to typeFSS even though no file exists there yet; a colon-separated path
    // is refused.
    ASSERT_EQ(AECoerceDesc(AEMakeText("/tmp/not/yet/there.dxf", typeUnicodeText), typeFSS, &out), noErr);
    EXPECT_EQ(AEDescText(out), "/tmp/not/yet/there.dxf");
    EXPECT_EQ(AECoerceDesc(AEMakeText("Macintosh HD:Users:plan.dxf"), typeFSS, &out), errAEWrongDataType);
    // The enumerated "afte" coerces to typeInsertionPosition.
    ASSERT_EQ(AECoerceDesc(Code(typeEnumerated, "afte"), typeInsertionPosition, &out), noErr);
    EXPECT_EQ(out.descriptorType, typeInsertionPosition);
    // A number is not a file, and text is no rectangle; the two fail with different error codes.
    EXPECT_EQ(AECoerceDesc(AEMakeLong(3), typeFSS, &out), errAEWrongDataType);
    EXPECT_EQ(AECoerceDesc(AEMakeText("x"), typeQDRectangle, &out), errAECoercionFail);
}
