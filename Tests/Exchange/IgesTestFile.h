// Builds small IGES files for the reader's tests and fuzz seeds: start, global, directory, parameter
// and terminate records in their columns. Entity i (from 0) has the DE pointer 2 i + 1.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// One entity's directory fields. The status string is copied unchanged into columns 65 to 72 of
// the entity's first directory line.
struct IgesTestEntity {
    int type = 0;
    std::string params; // without the type number and the closing ";"
    int form = 0;
    int matrix = 0, view = 0, level = 0, font = 0, weight = 0, colour = 0;
    std::string status = "00000000";
};

// Cuts or pads data to width columns, then appends the section letter and a 7-digit sequence
// number, making 80 columns. For example, IgesRecord("abc", 'S', 1) gives "abc", 69 spaces, then
// "S      1".
inline std::string IgesRecord(const std::string& data, char section, int sequence, int width = 72) {
    std::string r = data.substr(0, size_t(width));
    r.resize(size_t(width), ' ');
    char tail[16];
    std::snprintf(tail, sizeof tail, "%c%7d", section, sequence);
    return r + tail;
}

inline std::string IgesDefaultGlobal() {
    // Global parameters written as Hollerith strings. BuildIges cuts this text every 72
    // characters, even inside a field.
    return "1H,,1H;,4HTEST,8Htest.igs,3HSYS,3HPRE,32,38,6,308,15,4HRECV,1.,2,2HMM,4,1.,"
           "15H20260101.000000,0.001,1000.,6HAuthor,7HCompany,11,0,15H20260101.000000;";
}

// Right-aligns an integer in 8 columns: 110 becomes "     110".
inline std::string Field8(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%8d", v);
    return b;
}

// The whole file, each record ended by eol.
inline std::string BuildIges(const std::vector<IgesTestEntity>& entities,
                             const std::string& global = IgesDefaultGlobal(), const std::string& eol = "\n",
                             const std::vector<std::string>& start = {"Draftwerk test file"}) {
    std::vector<std::string> s, g, d, p;
    for (const std::string& line : start)
        s.push_back(IgesRecord(line, 'S', int(s.size()) + 1));
    for (size_t i = 0; i < global.size(); i += 72)
        g.push_back(IgesRecord(global.substr(i, 72), 'G', int(g.size()) + 1));
    for (size_t i = 0; i < entities.size(); ++i) {
        const IgesTestEntity& e = entities[i];
        int de = int(2 * i + 1);
        // With type 110 and params "0,0,0,1,1,0", the text becomes "110,0,0,0,1,1,0;".
        std::string text = std::to_string(e.type) + (e.params.empty() ? "" : ",") + e.params + ";";
        int first = int(p.size()) + 1, count = 0;
        // Lines end after a delimiter where one lies within the 64 columns: a number is never split.
        for (size_t k = 0; k < text.size(); ++count) {
            // Takes at most 64 characters. If text remains after them, the cut moves back to just
            // after the last comma in the window. For example, with 70 characters and a comma at
            // 60, the first chunk holds 61.
            size_t take = std::min<size_t>(64, text.size() - k);
            if (k + take < text.size()) {
                size_t comma = text.rfind(',', k + take - 1);
                if (comma != std::string::npos && comma >= k) take = comma + 1 - k;
            }
            std::string chunk = text.substr(k, take);
            chunk.resize(64, ' ');
            // 64 parameter columns followed by the owning entity's directory pointer.
            p.push_back(IgesRecord(chunk + Field8(de), 'P', int(p.size()) + 1));
            k += take;
        }
        // The parameter pointer is the entity's first P line, and count is its number of P lines.
        std::string a = Field8(e.type) + Field8(first) + Field8(0) + Field8(e.font) + Field8(e.level) +
                        Field8(e.view) + Field8(e.matrix) + Field8(0) + e.status;
        std::string b = Field8(e.type) + Field8(e.weight) + Field8(e.colour) + Field8(count) +
                        Field8(e.form) + std::string(16, ' ') + std::string(8, ' ') + Field8(0);
        d.push_back(IgesRecord(a, 'D', de));
        d.push_back(IgesRecord(b, 'D', de + 1));
    }
    char t[80];
    // The terminate record holds each section's record count.
    std::snprintf(t, sizeof t, "S%7dG%7dD%7dP%7d", int(s.size()), int(g.size()), int(d.size()),
                  int(p.size()));
    std::string out;
    // Sections are written in the order S, G, D, P, and the T record comes last.
    for (auto* section : {&s, &g, &d, &p})
        for (const std::string& r : *section)
            out += r + eol;
    out += IgesRecord(t, 'T', 1) + eol;
    return out;
}
