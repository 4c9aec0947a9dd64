// The application's own files beside its resource descriptions.
#include "Other/BundleFiles.h"

#include "Platform/AppResources.h"
#include "Platform/MacRoman.h"
#include "Platform/PointerBlocks.h"
#include "Platform/ImageFiles.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {
// Joins the resource folder, the prefix, the number in decimal and the extension: prefix "cicn_",
// number 135 and ".png" give "<folder>/cicn_135.png".
std::string BundlePath(const char* prefix, SInt16 number, const char* extension) {
    return AppResourceFolder() + "/" + prefix + std::to_string(number) + extension;
}
} // namespace

OSErr FindResourcesFolder(FSRef* folder) {
    return FSMakeRef(AppResourceFolder().c_str(), folder);
}

OSErr ResourcesSubfolderSpec(FSRef* folder, ConstStr255Param name) {
    std::string path = AppResourceFolder() + "/" + PStrToUTF8(name);
    struct stat info {};
    // A failed stat and a plain file of that name both answer fnfErr, so only a real folder yields
    // a reference.
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return fnfErr;
    return FSMakeRef(path.c_str(), folder);
}

Boolean ReadBundleText(SInt16 number, Ptr* text, Size* length) {
    *text = nullptr;
    *length = 0;
    std::ifstream in(BundlePath("text_", number, ".txt"), std::ios::binary);
    if (!in) return false;
    // The file is read whole as binary bytes, then copied into a pointer block that becomes the
    // caller's.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Ptr p = NewPtr(static_cast<Size>(bytes.size()));
    if (!p) return false;
    std::memcpy(p, bytes.data(), bytes.size());
    *text = p;
    *length = static_cast<Size>(bytes.size());
    return true;
}

Boolean DrawBundlePicture(SInt16 number, CGrafPtr port, const Rect* rect) {
    return DrawImageFileInPort(BundlePath("pict_", number, ".png").c_str(), port, rect);
}

void DrawToolIcon(WindowRef window, SInt16 number, SInt16 left, SInt16 top, SInt16 width, SInt16 height) {
    if (!window) return;
    // Rect fields go top, left, bottom, right; bottom and right come from adding height and width.
    Rect r{top, left, static_cast<SInt16>(top + height), static_cast<SInt16>(left + width)};
    DrawImageFileInPort(BundlePath("cicn_", number, ".png").c_str(), GetWindowPort(window), &r);
}

void DrawPickModeIcon(WindowRef window, SInt16 pickMode, SInt16 top) {
    if (!window) return;
    Rect port{};
    GetWindowPortBounds(window, &port);
    // Modes 0 to 9 map to icons 133 to 142. Any other mode, negative ones too, also gets 142, so
    // it looks like mode 9. Mode 3 draws icon 136.
    SInt16 icon = static_cast<SInt16>(pickMode >= 0 && pickMode <= 9 ? 133 + pickMode : 142);
    DrawToolIcon(window, icon, static_cast<SInt16>(port.left + 216), top, 16, 10);
}

void DrawPNGFile(const FSRef* file, WindowRef window, const Rect* rect) {
    // A null file or window draws nothing.
    if (file && window) DrawImageFileInPort(file->path, GetWindowPort(window), rect);
}
