// The one-pixel smooth lines of a stored picture: a picture drawn in bands (a clip of some rows each)
// is exactly the picture drawn whole, for strong pens and for those far below a pixel.
#include "Platform/WideSegments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(HairSegments, BandsDrawExactlyThePixelsOfTheWholePicture) {
    constexpr int kW = 160, kH = 120, kBand = 7;
    // Steep and flat lines crossing many band edges, ends on and off pixel edges, points, and lines
    // that start or end outside the picture.
    std::vector<double> lines;
    for (int i = 0; i < 3000; ++i) {
        const double x = (i * 37) % 150 + 0.25 * (i % 4), y = (i * 53) % 110 + 0.3 * (i % 3);
        lines.insert(lines.end(), {x, y, x + (i % 9) - 4 + 0.1 * (i % 5), y + (i % 23) - 11.5});
    }
    lines.insert(lines.end(), {-30, -20, 100, 140, 5, 5, 5, 5, 40, 10, 40, 90, 10, 40.5, 150, 40.5});
    for (double strength : {1.0, 0.35, 0.0128}) {
        SCOPED_TRACE(strength);
        std::vector<std::uint32_t> whole(kW * kH, 0xFFFFFFFFu), banded(whole);
        for (size_t i = 0; i < lines.size(); i += 4) {
            const double* l = &lines[i];
            DrawHairSegment(WideSegmentTarget{whole.data(), kW, 0, 0, kW, kH}, 0xFF102030u, strength, l[0],
                            l[1], l[2], l[3]);
            for (int top = 0; top < kH; top += kBand)
                DrawHairSegment(WideSegmentTarget{banded.data(), kW, 0, top, kW, std::min(kH, top + kBand)},
                                0xFF102030u, strength, l[0], l[1], l[2], l[3]);
        }
        int differing = 0, inked = 0;
        for (int p = 0; p < kW * kH; ++p) {
            differing += whole[p] != banded[p];
            inked += whole[p] != 0xFFFFFFFFu;
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(inked, kW * kH / 4);
    }
}
