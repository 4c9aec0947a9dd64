// Pictures into the drawing end to end: the Edit menu offers Paste Picture when the clipboard holds
// a picture (text on it still goes to the command field), the clicked point and the typed size make
// one picture element in one undo step, shown in the window; a picture the clipboard cannot give and
// a PICT file without a usable picture are refused with a message. File > Place puts a PICT file's
// picture at the clicked point.
#include "../Model/DrawingSnapshot.h"
#include "ClipboardSupport.h"
#include "ToolGuiFixture.h"

#include "Files/PictureFiles.h"
#include "Platform/AppResources.h"
#include "Platform/Clipboard.h"
#include "Platform/FileChoosers.h"
#include "Platform/MemoryManager.h"
#include "Platform/Pictures.h"
#include "Shell/MenuCommands.h"
#include "Tools/CommandField.h"
#include "Tools/ToolState.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

// The colour every test image is filled with, in the same 0xRRGGBB form PixelAt returns, so window
// pixels compare with it directly.
constexpr UInt32 kImageColour = 0x2080C0;

// Each test starts with an empty clipboard and snapping off, so clicks land exactly on the given
// drawing points. TearDown removes any file-panel responder a test installed and empties the
// clipboard again, so nothing carries into the next test.
class PicturePlacementGui : public ToolGuiTest {
  protected:
    void SetUp() override {
        ToolGuiTest::SetUp();
        ClearCurrentScrap();
        SnapMode(0);
    }
    void TearDown() override {
        SetFilePanelResponders(nullptr, nullptr);
        ClearCurrentScrap();
        ToolGuiTest::TearDown();
    }
    // The command the tool input waits on. It is 0 once nothing is pending, which is how the tests
    // see that a placement finished or was refused.
    SInt16 Pending() const { return doc->drawing->toolInput.pendingCommand; }
    // Runs the event loop after choosing, so the command's effects exist before the checks.
    // Returns false when the item could not be chosen, as when it is dimmed.
    bool Choose(SInt16 menu, SInt16 item) {
        bool chosen = ChooseMenuItem(menu, item);
        RunLoop();
        return chosen;
    }
    // AdjustMenus runs first so the title reflects the current clipboard, e.g. "Paste" turning
    // into "Paste Picture".
    std::string ItemText(SInt16 menu, SInt16 item) {
        AdjustMenus(doc);
        Str255 text;
        GetMenuItemText(GetMenuHandle(menu), item, text);
        return ToStd(text);
    }
    std::string FieldText() {
        Str255 text;
        CommandFieldGetText(doc, text);
        return ToStd(text);
    }
    // Non-null only when the drawing holds exactly one element and it is a picture with two
    // points. A stray extra element or a wrong kind gives null and fails the test.
    const PolylineRecord* OnlyPicture() const {
        const PolylineRecord* p = doc->polylineHead->next;
        return p != nullptr && p->next == nullptr && p->kind == kPolylinePicture && p->pointCount == 2
                   ? p
                   : nullptr;
    }
    // Reads the two corners as x1, y1, x2, y2 straight from the points handle; it relies on the
    // two points OnlyPicture checks for.
    std::vector<Float64> Corners(const PolylineRecord* p) const {
        const Float64* xy = reinterpret_cast<const Float64*>(*p->points);
        return {xy[0], xy[1], xy[2], xy[3]};
    }
    // The first parameter of the latest recorded alert, or an empty string when none was recorded.
    std::string LastAlert() const {
        return RecordedAlerts().empty() ? std::string() : RecordedAlerts().back().params[0];
    }
    // Reads message item `item` from string list 200, the text the alerts are compared with.
    static std::string ErrorText(SInt16 item) {
        Str255 text;
        GetIndString(text, 200, item);
        return ToStd(text);
    }
    // The window pixel at a drawing point, as 0xRRGGBB.
    UInt32 PixelAt(double x, double y) {
        RunPasses(1); // the deferred redraw
        const Point p = WindowPoint(x, y);
        const RGBColor c = GetPortPixel(GetWindowPort(doc->window), p.h, p.v);
        // Each 16-bit channel keeps only its high byte; a red of 0x2020 becomes 0x20 in the top
        // byte.
        return UInt32(c.red >> 8) << 16 | UInt32(c.green >> 8) << 8 | UInt32(c.blue >> 8);
    }
};

} // namespace

TEST_F(PicturePlacementGui, PastePictureMakesOnePictureElementOfTheTypedSizeInOneUndoStep) {
    EXPECT_EQ(ItemText(kEditMenu, 6), "Paste");
    EXPECT_FALSE(Choose(kEditMenu, 7)) << "dimmed without a picture on the clipboard";

    PutClipboardFlavours({{"image/png", EncodeSolidImage("PNG", 40, 20, kImageColour)}});
    EXPECT_EQ(ItemText(kEditMenu, 6), "Paste Picture");
    const DrawingSnapshot before = TakeDrawingSnapshot(doc);
    // Cleared first, so the check after the choice shows that the command itself set it.
    GeneralPrefs.picturePlacement = 0;
    ASSERT_TRUE(Choose(kEditMenu, 7));
    EXPECT_EQ(Pending(), 149);
    EXPECT_EQ(+GeneralPrefs.picturePlacement, 1);
    ClickAt(20, 30);
    ASSERT_EQ(Step(), 1);
    EXPECT_EQ(FieldText(), "14.00,7.00"); // the frame's 40 x 20 points times 0.35
    // The typed 60,30 becomes the far corner: the click plus 60 and 30, each times drawingScale.
    Type("60,30");
    EXPECT_EQ(Pending(), 0);
    const PolylineRecord* p = OnlyPicture();
    ASSERT_NE(p, nullptr);
    const Float64 f = doc->settings->drawingScale;
    EXPECT_EQ(Corners(p), (std::vector<Float64>{20, 30, 20 + 60 * f, 30 + 30 * f}));
    // Samples the picture's centre, half of each typed size from the first corner.
    EXPECT_EQ(PixelAt(20 + 30 * f, 30 + 15 * f), kImageColour);
    const DrawingSnapshot after = TakeDrawingSnapshot(doc);
    // The whole placement must come back out as a single undo step.
    Undo();
    EXPECT_EQ(TakeDrawingSnapshot(doc), before);
    Redo();
    EXPECT_EQ(TakeDrawingSnapshot(doc), after);

    // At 1:50 the size offered is the frame's on paper in the drawing's own lengths: accepted, the
    // picture is 14 x 7 mm on the sheet, not fifty times smaller.
    doc->settings->drawingScale = 0.02;
    // Placed again at the new scale; this second picture follows the first in the element list.
    ASSERT_TRUE(Choose(kEditMenu, 7));
    ClickAt(100, 30);
    ASSERT_EQ(Step(), 1);
    // 14 and 7 divided by the scale of 0.02 give 700 and 350.
    EXPECT_EQ(FieldText(), "700.00,350.00");
    Key(kKeyCodeReturn, kReturnCharCode);
    EXPECT_EQ(Pending(), 0);
    // OnlyPicture no longer applies with two pictures present, so the second element is read
    // directly.
    const PolylineRecord* sheetSized = doc->polylineHead->next->next;
    ASSERT_NE(sheetSized, nullptr);
    const std::vector<Float64> corners = Corners(sheetSized);
    EXPECT_NEAR(corners[2] - corners[0], 14, 1e-9);
    EXPECT_NEAR(corners[3] - corners[1], 7, 1e-9);
}

TEST_F(PicturePlacementGui, PasteTakesTextBeforeAPictureAndThePictureWhenAlone) {
    PutClipboardFlavours(
        {{"text/plain", "12,5"}, {"image/png", EncodeSolidImage("PNG", 8, 8, kImageColour)}});
    EXPECT_EQ(ItemText(kEditMenu, 6), "Paste Picture");
    // With text and a picture both on the clipboard, item 6 pastes the text into the command field
    // and starts no placement.
    ASSERT_TRUE(Choose(kEditMenu, 6));
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(FieldText(), "12,5");

    PutClipboardFlavours({{"image/tiff", EncodeSolidImage("TIFF", 8, 8, kImageColour)}});
    // Starting at 1 shows that choosing item 6 leaves it at 0.
    GeneralPrefs.picturePlacement = 1;
    ASSERT_TRUE(Choose(kEditMenu, 6));
    EXPECT_EQ(Pending(), 149);
    EXPECT_EQ(+GeneralPrefs.picturePlacement, 0);
    ClickAt(0, 0);
    Type("10,10");
    EXPECT_NE(OnlyPicture(), nullptr);
}

TEST_F(PicturePlacementGui, APictureTheClipboardCannotGiveIsRefusedWithAMessage) {
    // A PNG flavour whose bytes do not decode. The item is still offered, and the refusal only
    // comes when the picture is placed.
    PutClipboardFlavours({{"image/png", "not a PNG at all"}});
    const DrawingSnapshot before = TakeDrawingSnapshot(doc);
    ASSERT_TRUE(Choose(kEditMenu, 7));
    ClickAt(20, 30);
    // With no readable frame, the size offered is 100,100.
    EXPECT_EQ(FieldText(), "100.00,100.00");
    ClearRecordedAlerts();
    QueueTypedText("20,20\r");
    // The alert needs a key to close, so the key is queued with the typed size before the loop
    // runs.
    QueueKey(kKeyCodeReturn, kReturnCharCode); // closes the alert
    RunLoop();
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(LastAlert(), ErrorText(kMsgNoPictureOnClipboard));
    // A refusal leaves the drawing exactly as it was.
    EXPECT_EQ(TakeDrawingSnapshot(doc), before);
}

TEST_F(PicturePlacementGui, PlaceFilePutsAPictFilesPictureAtTheClickedPoint) {
    const std::string folder = MakeTestFolder("PlacePicture");
    // Opaque pixels, 30 wide and 10 high; the row length passed below is 30 pixels of 4 bytes.
    std::vector<UInt32> pixels(30 * 10, 0xFF000000 | kImageColour);
    PicHandle picture = NewBitmapPicture(pixels.data(), 30 * 4, 30, 10);
    ASSERT_NE(picture, nullptr);
    // The file is a zero-filled header of kPictFileHeaderSize bytes, followed by the picture's
    // data.
    std::string bytes(kPictFileHeaderSize, '\0');
    bytes.append(*picture, size_t(GetHandleSize(picture)));
    DisposeHandle(picture);
    const std::string good = folder + "/Stamp.pict", bad = folder + "/Short.pict";
    std::ofstream(good, std::ios::binary) << bytes;
    // Cutting the last 40 bytes leaves a file whose picture is truncated, for the refusal case.
    std::ofstream(bad, std::ios::binary) << bytes.substr(0, bytes.size() - 40);
    std::string chosen = good;
    // The open panel answers with whatever `chosen` holds at that moment, so the test switches
    // files by reassigning it.
    SetFilePanelResponders(
        [&](OpenPanelRequest&, std::string* path) {
            *path = chosen;
            return true;
        },
        nullptr);

    const DrawingSnapshot before = TakeDrawingSnapshot(doc);
    ASSERT_TRUE(Choose(kFileMenu, 4));
    // No size is asked for: the picture is placed at its own frame's size with one click.
    ClickAt(40, 50);
    EXPECT_EQ(Pending(), 0);
    const PolylineRecord* p = OnlyPicture();
    ASSERT_NE(p, nullptr);
    const Float64 f = 25.4 / 72; // the frame's size on paper
    const std::vector<Float64> corners = Corners(p);
    EXPECT_DOUBLE_EQ(corners[0], 40);
    EXPECT_DOUBLE_EQ(corners[1], 50);
    EXPECT_NEAR(corners[2], 40 + 30 * f, 1e-9);
    EXPECT_NEAR(corners[3], 50 + 10 * f, 1e-9);
    EXPECT_EQ(PixelAt(40 + 15 * f, 50 + 5 * f), kImageColour);
    Undo();
    EXPECT_EQ(TakeDrawingSnapshot(doc), before);

    chosen = bad;
    ClearRecordedAlerts();
    ASSERT_TRUE(Choose(kFileMenu, 4));
    // The click and the key that closes the alert are both queued before the loop runs.
    QueueClick(doc->window, WindowPoint(40, 50));
    QueueKey(kKeyCodeReturn, kReturnCharCode); // closes the alert
    RunLoop();
    EXPECT_EQ(Pending(), 0);
    Str255 name;
    GetIndString(name, 200, kMsgNoPictureInFile);
    std::string expected = ToStd(name);
    // The message text holds a '#' that is replaced with the file's name.
    expected.replace(expected.find('#'), 1, "Short.pict");
    EXPECT_EQ(LastAlert(), expected);
    EXPECT_EQ(TakeDrawingSnapshot(doc), before);
}
