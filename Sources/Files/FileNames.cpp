// Extensions, ".cadx" names, backup names and temporary save names.
#include "Files/FileNames.h"

#include "Platform/MacRoman.h"

#include <cstring>

namespace {

// Counts characters by counting the bytes that are not UTF-8 continuation bytes (10xxxxxx).
size_t CharacterCount(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

std::string CutUtf8(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t n = maxBytes;
    // Backs up over continuation bytes so no character is split: "é" (C3 A9) cut at 1 byte steps
    // back to 0 and gives "".
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

std::string GetFileNameExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    // A leading dot, as in ".profile", marks no extension.
    if (dot == std::string::npos || dot == 0) return std::string();
    return name.substr(dot + 1);
}

std::string GetUpperExtension(const std::string& name) {
    std::string e = GetFileNameExtension(name);
    for (char& c : e)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return e;
}

std::string CadxFileName(const std::string& name) {
    size_t dot = name.rfind('.');
    std::string stem = name;
    // An extension of five characters or fewer is replaced: "plan.dwg" gives "plan.cadx", while
    // "a.longext1" gives "a.longext1.cadx".
    if (dot != std::string::npos && CharacterCount(name.substr(dot + 1)) <= 5) stem = name.substr(0, dot);
    return CutUtf8(stem, kMaxLeafBytes - 5) + ".cadx";
}

std::string BackupFileName(const std::string& name) {
    // Names of up to 26 characters get ".BAK" appended; longer ones have their extension replaced
    // by "bak", cut to fit.
    if (CharacterCount(name) <= 26) return name + ".BAK";
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return CutUtf8(name, kMaxLeafBytes - 4) + ".bak";
    return CutUtf8(name.substr(0, dot + 1), kMaxLeafBytes - 3) + "bak";
}

std::string TempSaveFileName(UInt32 ticks) {
    std::string name = "temp save file (" + std::to_string(ticks) + ")";
    return name.substr(0, 63);
}

void LeafNameOf(const FSRef* file, Str255 name) {
    const std::string path = file->path;
    // With no slash, the whole path is the leaf name.
    const size_t slash = path.rfind('/');
    UTF8ToPStr(slash == std::string::npos ? path : path.substr(slash + 1), name, 255);
}
