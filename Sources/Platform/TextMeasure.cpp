// Text metrics through the font registry's fonts at a fixed base size, scaled like the drawing context.
#include "Platform/TextMeasure.h"
#include "Platform/PlatformApp.h"
#include "Platform/PlatformWindowInternal.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <cstdint>
#include <string>
#include <utility>
#include <unordered_map>

namespace {
constexpr double kBaseSize = kPlatformFontBaseSize;
// Advances at the base size by font, face and text: shaping is the costly part of measuring, and
// drawings measure the same texts on every redraw.
constexpr size_t kMaxCachedAdvances = 16384;
std::unordered_map<std::string, double> gAdvances;
} // namespace

Float64 MeasureTextUTF8(SInt16 fontNumber, SInt16 face, Float64 size, const char* text, SInt32 length) {
    if (!text || length <= 0 || !PlatformHasApplication()) return 0;
    std::string key(reinterpret_cast<const char*>(&fontNumber), sizeof fontNumber);
    key.append(reinterpret_cast<const char*>(&face), sizeof face);
    key.append(text, size_t(length));
    auto found = gAdvances.find(key);
    if (found == gAdvances.end()) {
        if (gAdvances.size() >= kMaxCachedAdvances) gAdvances.clear();
        QFontMetricsF metrics(PlatformFont(fontNumber, SInt16(kBaseSize), face));
        found = gAdvances.emplace(std::move(key), metrics.horizontalAdvance(QString::fromUtf8(text, length)))
                    .first;
    }
    return found->second * size / kBaseSize;
}

void MeasureFontExtents(SInt16 fontNumber, SInt16 face, Float64 size, Float64* ascent, Float64* descent) {
    Float64 a = 0, d = 0;
    if (PlatformHasApplication()) {
        // By font and face at the base size: a redraw asks for every text's, and making the font
        // each time cost more than the rest of drawing a text too small to read.
        static std::unordered_map<std::uint32_t, std::pair<double, double>> extents;
        const std::uint32_t key = std::uint32_t(std::uint16_t(fontNumber)) << 16 | std::uint16_t(face);
        auto found = extents.find(key);
        if (found == extents.end()) {
            QFontMetricsF metrics(PlatformFont(fontNumber, SInt16(kBaseSize), face));
            found = extents.emplace(key, std::make_pair(metrics.ascent(), metrics.descent())).first;
        }
        a = found->second.first * size / kBaseSize;
        d = found->second.second * size / kBaseSize;
    }
    if (ascent) *ascent = a;
    if (descent) *descent = d;
}
