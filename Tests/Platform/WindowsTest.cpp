// Window list and layers, hit-testing by part, coordinates, titles and the real Qt input path.
#include "GuiHarness.h"
#include "Platform/Menus.h"
#include "Platform/PlatformWindowInternal.h"
#include "Platform/Windows.h"

namespace {
// QuickDraw order top, left, bottom, right: a window whose content is 400 wide and 300 tall, with
// its top-left at global (100, 100).
const Rect kDocBounds{100, 100, 400, 500};
bool operator==(Point a, Point b) {
    return a.h == b.h && a.v == b.v;
}
} // namespace

TEST_F(GuiTest, LayersKeepModalAboveFloatingAboveDocuments) {
    WindowRef doc1 = MakeTestWindow(kDocumentWindowClass, kDocBounds);
    WindowRef palette = MakeTestWindow(kFloatingWindowClass, Rect{120, 120, 220, 220});
    WindowRef doc2 = MakeTestWindow(kDocumentWindowClass, Rect{130, 130, 330, 430});
    // A floating window stands above every document, so the palette is in front even though doc2
    // was made after it.
    EXPECT_EQ(FrontWindow(), palette);
    EXPECT_EQ(FrontNonFloatingWindow(), doc2);
    EXPECT_EQ(GetFrontWindowOfClass(kDocumentWindowClass, true), doc2);
    // Document-class windows are walked front to back within their layer, so the later doc2 comes
    // before doc1.
    EXPECT_EQ(GetNextWindowOfClass(doc2, kDocumentWindowClass, true), doc1);

    WindowRef dialog = MakeTestWindow(kMovableModalWindowClass, Rect{200, 200, 300, 400});
    EXPECT_EQ(FrontWindow(), dialog);
    EXPECT_EQ(FrontNonFloatingWindow(), dialog);
    // Selecting a document cannot lift it above a modal dialog; only disposing the dialog lets
    // doc1 come forward.
    SelectWindow(doc1);
    EXPECT_EQ(FrontNonFloatingWindow(), dialog);
    DisposeWindow(dialog);
    EXPECT_EQ(FrontNonFloatingWindow(), doc1);

    HideWindow(doc1);
    EXPECT_EQ(FrontNonFloatingWindow(), doc2);
    // With false, hidden windows count too, so the hidden doc1 is still found as the front
    // document.
    EXPECT_EQ(GetFrontWindowOfClass(kDocumentWindowClass, false), doc1);
    int count = 0;
    for (WindowRef w = GetWindowList(); w; w = GetNextWindow(w))
        ++count;
    // The list holds doc1, the palette and doc2: a hidden window stays in it, a disposed one does
    // not.
    EXPECT_EQ(count, 3);
}

TEST_F(GuiTest, FindWindowNamesThePartUnderAPoint) {
    // The standard document attributes give the window a grow box, which the grow cases need.
    WindowRef doc = MakeTestWindow(kDocumentWindowClass, kDocBounds, kWindowStandardDocumentAttributes);
    WindowRef palette = MakeTestWindow(kFloatingWindowClass, Rect{120, 120, 220, 220});
    struct Case {
        Point where;
        WindowPartCode part;
        WindowRef window;
    } const cases[] = {
        {Pt(300, 200), inContent, doc}, {Pt(150, 150), inContent, palette}, {Pt(495, 395), inGrow, doc},
        {Pt(485, 385), inGrow, doc},    {Pt(484, 390), inContent, doc},     {Pt(300, 90), inDrag, doc},
        {Pt(50, 50), inDesk, nullptr},  {Pt(300, 400), inDesk, nullptr},
    };
    for (const auto& c : cases) {
        // A non-null seed shows that FindWindow writes nullptr when the point is on the desk.
        WindowRef hit = reinterpret_cast<WindowRef>(1);
        EXPECT_EQ(FindWindow(c.where, &hit), c.part) << c.where.h << "," << c.where.v;
        EXPECT_EQ(hit, c.window) << c.where.h << "," << c.where.v;
    }
}

TEST_F(GuiTest, GlobalAndLocalPointsFollowTheWindow) {
    WindowRef w = MakeTestWindow(kDocumentWindowClass, kDocBounds);
    SetPortWindowPort(w);
    Point p = Pt(10, 20);
    LocalToGlobal(&p);
    EXPECT_TRUE(p == Pt(110, 120));
    // With the content's top-left at global (200, 150), global (210, 160) is local (10, 10).
    MoveWindow(w, 200, 150, false);
    p = Pt(210, 160);
    GlobalToLocal(&p);
    EXPECT_TRUE(p == Pt(10, 10));
    Rect bounds;
    GetWindowPortBounds(w, &bounds);
    // Port bounds stay local, with the origin at zero, so moving the window leaves them at 400 by
    // 300.
    EXPECT_EQ(bounds.right, 400);
    EXPECT_EQ(bounds.bottom, 300);
}

TEST_F(GuiTest, SizeWindowKeepsPixelsAndInvalidatesTheNewStrips) {
    WindowRef w = MakeTestWindow(kDocumentWindowClass, kDocBounds);
    // Draining first keeps the update from the window's creation out of the update region checked
    // below.
    DrainEvents();
    SetPortWindowPort(w);
    Rect r{0, 0, 10, 10};
    PaintRect(&r);
    // The window only grows wider, so the one strip to invalidate is h 400 to 450; the old area,
    // with its painted square, is kept.
    SizeWindow(w, 450, 300, true);
    EXPECT_EQ(GetPortPixel(GetWindowPort(w), 5, 5).red, 0);
    RgnHandle update = NewRgn();
    GetWindowUpdateRgn(w, update);
    Rect b;
    GetRegionBounds(update, &b);
    EXPECT_EQ(b.left, 400);
    EXPECT_EQ(b.right, 450);
    EXPECT_FALSE(PtInRgn(Pt(100, 100), update));
    DisposeRgn(update);
}

TEST_F(GuiTest, TitleAndReferenceConstantRoundTrip) {
    WindowRef w = MakeTestWindow(kDocumentWindowClass, kDocBounds);
    SetWTitle(w, PStr("\x13 Plan \x8A"));
    Str255 title;
    GetWTitle(w, title);
    EXPECT_EQ(ToStd(title), "\x13 Plan \x8A");
    // The two-byte UTF-8 character comes back as a single byte in the Pascal title.
    SetWindowTitleUTF8(w, "Pl\xC3\xA4n");
    GetWTitle(w, title);
    EXPECT_EQ(ToStd(title), "Pl\x8An");
    int record = 0;
    SetWindowRefConPtr(w, &record);
    EXPECT_EQ(GetWindowRefConPtr(w), &record);
    EXPECT_EQ(GetWindowFromPort(GetWindowPort(w)), w);
}

TEST_F(GuiTest, RealQtMouseInputBecomesEventsAtGlobalPoints) {
    WindowRef w = MakeTestWindow(kDocumentWindowClass, kDocBounds);
    // The point is local to the window, so the event's global point is offset by the content's
    // top-left (100, 100).
    InjectQtMouseForTesting(w, Pt(12, 34), true, 1, optionKey);
    EventRecord e;
    ASSERT_TRUE(GetNextEvent(mDownMask, &e));
    EXPECT_TRUE(e.where == Pt(112, 134));
    EXPECT_TRUE(e.modifiers & optionKey);
    EXPECT_TRUE(StillDown());
    InjectQtMouseForTesting(w, Pt(15, 35), false, 1, 0);
    // Button reports the release at once, before the queued mouse-up is read.
    EXPECT_FALSE(Button());
    ASSERT_TRUE(GetNextEvent(mUpMask, &e));
    EXPECT_TRUE(e.where == Pt(115, 135));

    // The secondary button is a control-click.
    InjectQtMouseForTesting(w, Pt(1, 1), true, 2, 0);
    ASSERT_TRUE(GetNextEvent(mDownMask, &e));
    EXPECT_TRUE(e.modifiers & controlKey);
    // Releasing the button leaves no button held for later tests.
    InjectQtMouseForTesting(w, Pt(1, 1), false, 2, 0);
}

TEST_F(GuiTest, WindowsNeedNoDisplayButFailCleanlyWithoutArguments) {
    WindowRef w = reinterpret_cast<WindowRef>(1);
    // Without bounds creation fails, and the out parameter is cleared, not left at its seed.
    EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, 0, nullptr, &w), paramErr);
    EXPECT_EQ(w, nullptr);
    // Calls on a disposed or unknown window do nothing.
    WindowRef doc = MakeTestWindow(kDocumentWindowClass, kDocBounds);
    DisposeWindow(doc);
    ShowWindow(doc);
    EXPECT_FALSE(IsWindowVisible(doc));
    EXPECT_EQ(GetWindowPort(doc), nullptr);
}

TEST_F(GuiTest, MenuChoiceArrivesAsAMouseDownInTheMenuBar) {
    MakeTestWindow(kDocumentWindowClass, kDocBounds);
    DrainEvents();
    MenuRef menu = NewMenu(300, PStr("Test"));
    AppendMenu(menu, PStr("One;Two"));
    InsertMenu(menu, 0);
    ASSERT_TRUE(ChooseMenuItem(300, 2));
    EventRecord e;
    ASSERT_TRUE(GetNextEvent(mDownMask, &e));
    WindowRef hit = nullptr;
    EXPECT_EQ(FindWindow(e.where, &hit), inMenuBar);
    // MenuSelect packs the menu id in the high word and the item in the low word: (300 << 16) | 2
    // is 19660802.
    EXPECT_EQ(MenuSelect(e.where), (300 << 16) | 2);
    DeleteMenu(300);
    DisposeMenu(menu);
}

// A window manager's activation arrives as a title-bar click. Once windows are arranged again, one
// drawing's title bar stands where another's stood: the click names the window activated now.
TEST_F(GuiTest, ActivationByTheWindowManagerNamesTheWindowActivatedNow) {
    WindowRef a = MakeTestWindow(kDocumentWindowClass, kDocBounds, kWindowStandardDocumentAttributes);
    WindowRef b =
        MakeTestWindow(kDocumentWindowClass, Rect{100, 600, 400, 1000}, kWindowStandardDocumentAttributes);
    DrainEvents();
    // Activation posts a mouse-down in a title bar; FindWindow resolves it by the windows' current
    // places, so the window returned is whichever title bar lies under the point now.
    auto activated = [](WindowRef w) {
        PlatformWindowActivatedByUser(w);
        EventRecord e;
        EXPECT_TRUE(GetNextEvent(mDownMask, &e));
        WindowRef hit = nullptr;
        EXPECT_EQ(FindWindow(e.where, &hit), inDrag);
        SelectWindow(hit);
        DrainEvents();
        return hit;
    };
    EXPECT_EQ(activated(a), a);
    MoveWindow(a, 600, 100, false);
    // The two windows swap places, so b's title bar now stands where a's stood.
    MoveWindow(b, 100, 100, false);
    EXPECT_EQ(activated(b), b);
    EXPECT_EQ(activated(a), a);
    // Away and back before the program heard of the first: the drawing in front stays.
    PlatformWindowActivatedByUser(b);
    PlatformWindowActivatedByUser(a);
    EventRecord e;
    // After b and then a are activated before any event is read, the test requires that no
    // mouse-down is left queued and that a stays in front.
    EXPECT_FALSE(GetNextEvent(mDownMask, &e));
    EXPECT_EQ(FrontNonFloatingWindow(), a);
}
