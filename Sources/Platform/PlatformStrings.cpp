// System-encoded (Mac Roman) text to Qt strings and back, and the case of Unicode text, at the Qt
// boundary of the platform.
#include "Platform/MacRoman.h"
#include "Platform/PlatformWindowInternal.h"
#include "Platform/TextCase.h"

#include <QList>
#include <QString>

#include <algorithm>

QString PlatformStringFromMacRoman(const UInt8* bytes, SInt32 length) {
    QString s;
    s.reserve(length);
    for (SInt32 i = 0; i < length; ++i)
        s.append(QChar(MacRomanToUnicode(bytes[i])));
    return s;
}

std::string PlatformMacRomanFromString(const QString& text) {
    std::string out;
    out.reserve(size_t(text.size()));
    for (char32_t cp : text.toUcs4())
        out.push_back(char(UnicodeToMacRoman(cp)));
    return out;
}

std::string UTF8UpperCase(std::string_view utf8) {
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return UInt8(c) < 0x80; })) {
        std::string ascii(utf8);
        for (char& c : ascii)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        return ascii;
    }
    const QByteArray upper = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toUpper().toUtf8();
    return std::string(upper.constData(), size_t(upper.size()));
}
