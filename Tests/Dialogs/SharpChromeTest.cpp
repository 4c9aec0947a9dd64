// On a screen of two (and one and a half) device pixels a point, the tool palette's buttons show their
// artwork drawn at twice the size and the status bar's text is drawn at the device's resolution, not the
// port's pixels enlarged. Each ratio runs in a child process of its own: Qt takes it at start.
#include "ShellTestSupport.h"

#include "Dialogs/Palettes.h"
#include "Dialogs/ToolPalette.h"
#include "Files/Preferences.h"
#include "Platform/AppResources.h"
#include "Platform/CGContext.h"
#include "Platform/DialogManager.h"
#include "Platform/QuickDraw.h"
#include "Platform/Windows.h"
#include "Tools/ToolState.h"

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kRatioVar = "DW_SHARP_CHROME_RATIO";

struct Pixels {
    size_t width = 0, height = 0;
    std::vector<UInt8> argb;
    UInt32 At(size_t x, size_t y) const {
        const UInt8* p = &argb[(y * width + x) * 4];
        return UInt32(p[1]) << 16 | UInt32(p[2]) << 8 | p[3];
    }
};

Pixels ReadPNG(const std::string& path) {
    Pixels pixels;
    CGImageRef image = CreatePNGImageFromFile(path.c_str());
    if (image == nullptr) return pixels;
    pixels.width = CGImageGetWidth(image);
    pixels.height = CGImageGetHeight(image);
    pixels.argb.resize(pixels.width * pixels.height * 4);
    if (!CGImageCopyARGBBytes(image, pixels.argb.data(), pixels.argb.size())) pixels = Pixels{};
    CGImageRelease(image);
    return pixels;
}

// The window as shown: its content widget grabbed at the device's resolution.
Pixels Shown(WindowRef window, const std::string& name) {
    const std::string path = TestOutputPath(name);
    EXPECT_TRUE(SaveWindowWithWidgetsPNG(window, path.c_str()));
    return ReadPNG(path);
}

// Runs this test again in a child with Qt's scale factor set; its output when it fails.
std::string RunChild(const char* ratio) {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "no path to the test program";
    self[length] = 0;
    const std::string output = TestOutputPath(std::string("sharp-chrome-") + ratio + ".txt");
    const pid_t child = fork();
    if (child == 0) {
        setenv("QT_SCALE_FACTOR", ratio, 1);
        setenv(kRatioVar, ratio, 1);
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        execl(self, self, "--gtest_filter=SharpChrome.*", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    return "the child at " + std::string(ratio) + " failed; its output is in " + output;
}

class SharpChrome : public ShellTest {};

} // namespace

TEST_F(SharpChrome, PaletteButtonsAndStatusBarAtTheDevicesResolution) {
    const char* ratioText = std::getenv(kRatioVar);
    if (ratioText == nullptr) {
        for (const char* ratio : {"2", "1.5"})
            EXPECT_EQ(RunChild(ratio), "");
        return;
    }
    const double ratio = std::atof(ratioText);
    DocWindowRecord* doc = NewFromMenu();
    ASSERT_NE(doc, nullptr);
    SetPaletteShown(PaletteId::tool, true);
    RunLoop();

    // Group 0's button, top left: the current tool's icon, pressed while its group is current.
    WindowRef palette = PaletteWindowRef(PaletteId::tool);
    ASSERT_NE(palette, nullptr);
    const UInt32 group = 0;
    const SInt16 icon = SInt16(ToolIconNumber(0, SInt16(GeneralPrefs.lastSubTool[group])) +
                               (GeneralPrefs.currentToolGroup == group ? 1 : 0));
    const std::string file = AppResourceFolder() + "/cicn_" + std::to_string(icon);
    const Pixels plain = ReadPNG(file + ".png"), twice = ReadPNG(file + "@2x.png");
    ASSERT_EQ(plain.width, 32u);
    ASSERT_EQ(twice.width, 64u);
    const Pixels shown = Shown(palette, "sharp-chrome-palette-" + std::string(ratioText) + ".png");
    Rect port;
    GetWindowPortBounds(palette, &port);
    ASSERT_EQ(shown.width, size_t(std::lround((port.right - port.left) * ratio)));
    const Point place = ToolPaletteButtonPlace(SInt16(port.right - port.left), SInt16(port.bottom - port.top),
                                               GeneralPrefs.toolPaletteOrientation, SInt16(group));
    const size_t side = size_t(std::lround(32 * ratio));
    const size_t left = size_t(std::lround(place.h * ratio)), top = size_t(std::lround(place.v * ratio));

    // Enlarged, the plain icon has only its own colours; the finer artwork's smooth slants have others.
    std::set<UInt32> plainColours;
    for (size_t y = 0; y < 32; ++y)
        for (size_t x = 0; x < 32; ++x)
            plainColours.insert(plain.At(x, y));
    // The pop-up's blue triangle, drawn over the button, is left out.
    size_t others = 0, asDrawn = 0, looked = 0;
    for (size_t y = 0; y < side; ++y)
        for (size_t x = 0; x < side; ++x) {
            if (x >= size_t(26 * ratio) && y >= size_t(24 * ratio)) continue;
            const UInt32 colour = shown.At(left + x, top + y);
            ++looked;
            others += plainColours.count(colour) == 0 ? 1 : 0;
            asDrawn += ratio == 2 && colour == twice.At(x, y) ? 1 : 0;
        }
    EXPECT_GT(others, side) << "the button shows the plain icon enlarged";
    // At twice the size, the artwork pixel for pixel.
    if (ratio == 2) {
        EXPECT_EQ(asDrawn, looked);
    }
    // The tool's digit and the pop-up triangle too: enlarged port pixels would make every 2 x 2 block of
    // them one colour.
    if (ratio == 2) {
        auto mixedBlocks = [&](size_t x0, size_t y0, size_t x1, size_t y1) {
            size_t mixed = 0;
            for (size_t y = 2 * y0; y < 2 * y1; y += 2)
                for (size_t x = 2 * x0; x < 2 * x1; x += 2) {
                    const UInt32 c = shown.At(left + x, top + y);
                    mixed += shown.At(left + x + 1, top + y) != c || shown.At(left + x, top + y + 1) != c ||
                             shown.At(left + x + 1, top + y + 1) != c;
                }
            return mixed;
        };
        EXPECT_GT(mixedBlocks(4, 24, 12, 29), 0u) << "the tool's digit shows its port pixels enlarged";
        EXPECT_GT(mixedBlocks(26, 24, 30, 30), 0u) << "the pop-up triangle shows its port pixels enlarged";
    }

    // The status bar's numbers: enlarged port pixels would make every 2 x 2 block one colour.
    if (ratio == 2) {
        const Pixels window = Shown(doc->window, "sharp-chrome-window-2.png");
        Rect bounds;
        GetWindowPortBounds(doc->window, &bounds);
        const size_t bottom = size_t(bounds.bottom - bounds.top) * 2;
        size_t mixed = 0;
        for (size_t y = bottom - 28; y + 1 < bottom; y += 2)
            for (size_t x = 0; x + 1 < 2 * 190; x += 2) {
                const UInt32 c = window.At(x, y);
                mixed += window.At(x + 1, y) != c || window.At(x, y + 1) != c || window.At(x + 1, y + 1) != c;
            }
        EXPECT_GT(mixed, 40u) << "the status bar shows its port pixels enlarged";
    }
}
