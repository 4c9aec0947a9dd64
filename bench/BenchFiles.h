// Files of other programs' formats that the benches import, written the same way by the benches and by
// the command-line importer that runs beside the other readers: R12 lines, an R2007 mix, dimensions each
// with its anonymous block, and binary STL.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace benchfiles {

// Lines as another program writes R12: group codes right-aligned in three columns, a layer, and
// coordinates with six decimals. The numbers are formatted as "%.6f" would, without printf's cost,
// so that a profile of the bench shows the import rather than the making of its file.
inline void WriteLineDxf(FILE* f, int lines) {
    std::fputs(
        "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n",
        f);
    std::string entity;
    auto number = [&entity](const char* code, double v) {
        char digits[64];
        entity += code;
        entity.append(digits,
                      std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, 6).ptr);
        entity += '\n';
    };
    for (int i = 0; i < lines; ++i) {
        double x = (i % 1189) + 0.123456, y = (i % 841) + 0.654321;
        entity = "  0\nLINE\n  8\nLAYER_";
        entity += char('0' + i % 8);
        entity += '\n';
        number(" 10\n", x);
        number(" 20\n", y);
        entity += " 30\n0.0\n";
        number(" 11\n", x + 12.5);
        number(" 21\n", y + 7.25);
        entity += " 31\n0.0\n";
        std::fwrite(entity.data(), 1, entity.size(), f);
    }
    std::fputs("  0\nENDSEC\n  0\nEOF\n", f);
}

// A quarter each of hatches bounded by polylines with bulges, splines by control points and knots,
// MTEXT with formatting codes, and texts with characters beyond ASCII.
inline void WriteMixedDxf(FILE* f, int entities) {
    std::fputs("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1021\n  0\nENDSEC\n"
               "  0\nSECTION\n  2\nENTITIES\n",
               f);
    for (int i = 0; i < entities; ++i) {
        double x = (i % 997) * 50.0, y = (i / 997) * 50.0;
        switch (i % 4) {
        case 0:
            std::fprintf(f,
                         "  0\nHATCH\n  8\n0\n 10\n0\n 20\n0\n  2\nANSI31\n 70\n0\n 91\n1\n 92\n3\n 72\n1\n"
                         " 73\n1\n 93\n4\n 10\n%.3f\n 20\n%.3f\n 42\n0\n 10\n%.3f\n 20\n%.3f\n 42\n0.5\n"
                         " 10\n%.3f\n 20\n%.3f\n 42\n0\n 10\n%.3f\n 20\n%.3f\n 42\n0\n 97\n0\n 75\n0\n"
                         " 76\n1\n 52\n0\n 41\n1\n 77\n0\n 78\n1\n 53\n45\n 43\n0\n 44\n0\n 45\n-2.2\n"
                         " 46\n2.2\n 79\n0\n 98\n0\n",
                         x, y, x + 30, y, x + 30, y + 20, x, y + 20);
            break;
        case 1:
            std::fprintf(f, "  0\nSPLINE\n  8\n0\n 70\n8\n 71\n3\n 72\n10\n 73\n6\n 74\n0\n");
            for (double k : {0, 0, 0, 0, 1, 4, 5, 5, 5, 5})
                std::fprintf(f, " 40\n%g\n", k);
            for (int c = 0; c < 6; ++c)
                std::fprintf(f, " 10\n%.3f\n 20\n%.3f\n", x + 8 * c, y + (c % 2 ? 12 : 0));
            break;
        case 2:
            std::fprintf(f,
                         "  0\nMTEXT\n  8\n0\n 10\n%.3f\n 20\n%.3f\n 40\n2.5\n 71\n1\n"
                         "  1\n\\pxi0;{\\fArial|b1;Gr\xC3\xBC\xC3\x9F"
                         "e} \\S1/2;\\Pzweite Zeile %%d\n",
                         x, y);
            break;
        default:
            std::fprintf(f,
                         "  0\nTEXT\n  8\n0\n 10\n%.3f\n 20\n%.3f\n 40\n2.5\n"
                         "  1\n\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xD0\x9F\xD1\x80\xD0\xB8 "
                         "\xE4\xB8\xAD\xE6\x96\x87 15\xC2\xB0\n",
                         x, y);
            break;
        }
    }
    std::fputs("  0\nENDSEC\n  0\nEOF\n", f);
}

// Linear dimensions as a drafting program writes R12: each draws an anonymous block *D<n> of its two
// extension lines, its dimension line and its text, which the BLOCKS section holds before the entities.
inline void WriteDimensionDxf(FILE* f, int dimensions) {
    std::fputs("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n"
               "  0\nSECTION\n  2\nBLOCKS\n",
               f);
    auto place = [](int i, double* x, double* y) { *x = (i % 200) * 40.0, *y = (i / 200) * 20.0; };
    for (int i = 1; i <= dimensions; ++i) {
        double x, y;
        place(i, &x, &y);
        std::fprintf(f,
                     "  0\nBLOCK\n  8\n0\n  2\n*D%d\n 70\n1\n 10\n0.0\n 20\n0.0\n  3\n*D%d\n"
                     "  0\nLINE\n  8\n0\n 10\n%.3f\n 20\n%.3f\n 11\n%.3f\n 21\n%.3f\n"
                     "  0\nLINE\n  8\n0\n 10\n%.3f\n 20\n%.3f\n 11\n%.3f\n 21\n%.3f\n"
                     "  0\nLINE\n  8\n0\n 10\n%.3f\n 20\n%.3f\n 11\n%.3f\n 21\n%.3f\n"
                     "  0\nTEXT\n  8\n0\n 10\n%.3f\n 20\n%.3f\n 40\n2.5\n  1\n30\n"
                     "  0\nENDBLK\n  8\n0\n",
                     i, i, x, y, x, y + 11, x + 30, y, x + 30, y + 11, x, y + 10, x + 30, y + 10, x + 13,
                     y + 11);
    }
    std::fputs("  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n", f);
    for (int i = 1; i <= dimensions; ++i) {
        double x, y;
        place(i, &x, &y);
        std::fprintf(f,
                     "  0\nDIMENSION\n  8\n0\n  2\n*D%d\n 10\n%.3f\n 20\n%.3f\n 11\n%.3f\n 21\n%.3f\n"
                     " 70\n32\n  1\n\n 13\n%.3f\n 23\n%.3f\n 14\n%.3f\n 24\n%.3f\n 50\n0.0\n",
                     i, x + 30, y + 10, x + 15, y + 11.25, x, y, x + 30, y);
    }
    std::fputs("  0\nENDSEC\n  0\nEOF\n", f);
}

// Triangles of a part as a mesher writes them, 3 by 2 mm at places of an A0 sheet (little-endian
// hosts only, which is where benches run).
inline void WriteBinaryStl(FILE* f, int triangles) {
    char header[84] = {};
    std::uint32_t n = std::uint32_t(triangles);
    std::memcpy(header + 80, &n, 4);
    std::fwrite(header, 1, sizeof header, f);
    std::uint32_t seed = 12345;
    auto next = [&seed](float range) {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) & 0xFFFFFF) / float(0x1000000) * range;
    };
    for (int t = 0; t < triangles; ++t) {
        float x = next(1189), y = next(841);
        const float record[12] = {0, 0, 1, x, y, 0, x + 3, y, 1, x, y + 2, 2};
        std::fwrite(record, 1, sizeof record, f);
        std::fwrite("\0\0", 1, 2, f);
    }
}

} // namespace benchfiles
