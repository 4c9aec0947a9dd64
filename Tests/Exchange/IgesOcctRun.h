// Open CASCADE's reading of an IGES file through the checker built for the tests
// (Tests/Interop/IgesOcctCheck.cpp): whether it loaded, the fails of its check, the entities by type and
// form, the boxes of the shapes it made and, when asked, points along each of its edges.
#pragma once

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct OcctRun {
    bool loaded = false;
    int fails = -1;
    std::map<std::pair<int, int>, int> counts;
    bool haveExtents = false;
    double extents[4] = {0, 0, 0, 0};
    // The box of the curves themselves, not of their control points.
    bool haveTight = false;
    double tight[4] = {0, 0, 0, 0};
    // Points along each edge, x and y, in the order of its parameter.
    std::vector<std::vector<double>> edges;
};

inline OcctRun RunOcctChecker(const std::string& checker, const std::string& path, int points = 0) {
    OcctRun run;
    const std::string asked = points > 0 ? " --points " + std::to_string(points) : "";
    FILE* pipe = popen(("'" + checker + "' '" + path + "'" + asked + " 2>/dev/null").c_str(), "r");
    if (!pipe) return run;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    pclose(pipe);
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "load") {
            in >> word;
            run.loaded = word == "done";
        } else if (word == "fails") {
            in >> run.fails;
        } else if (word == "entity") {
            int type = 0, form = 0, count = 0;
            in >> type >> form >> count;
            run.counts[{type, form}] = count;
        } else if (word == "extents") {
            in >> run.extents[0] >> run.extents[1] >> run.extents[2] >> run.extents[3];
            run.haveExtents = true;
        } else if (word == "point") {
            size_t edge = 0;
            double x = 0, y = 0;
            in >> edge >> x >> y;
            if (edge >= run.edges.size()) run.edges.resize(edge + 1);
            run.edges[edge].push_back(x), run.edges[edge].push_back(y);
        } else if (word == "tight-extents") {
            in >> run.tight[0] >> run.tight[1] >> run.tight[2] >> run.tight[3];
            run.haveTight = true;
        }
    }
    return run;
}
