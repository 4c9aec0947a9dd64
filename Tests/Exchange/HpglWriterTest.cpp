// The HPGL writer: one small scene per element kind and option against its expected file, the edge
// cases of the output layer and the element writers, hp2xx reading every scene, safe writing, the
// cancelled export and the locale.
#include "HpglTestDrawing.h"

#include "Files/FileCommands.h"
#include "Files/OpenSaveDispatch.h"
#include "Interface/ModalDialogs.h"
#include "Platform/DialogManager.h"
#include "Platform/FileChoosers.h"
#include "Platform/SimulatedInput.h"
#include "Platform/Events.h"
#include "View/AreaDrawing.h"
#include "View/DimensionDrawing.h"
#include "View/ElementDrawing.h"
#include "View/OutputDevice.h"
#include "View/TextDrawing.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

// Runs hp2xx in SVG mode on the file, its picture written as hp2xx.svg into the folder. "2>&1"
// merges hp2xx's messages into the pipe, so its statistics, such as the coordinate range and the
// ignored-command count, reach run.output. When the pipe cannot be opened, the run keeps status -1
// and empty output.
Hp2xxRun RunHp2xx(const std::string& path, const std::string& folder) {
    Hp2xxRun run;
    std::string command = "hp2xx -m svg -f '" + folder + "/hp2xx.svg' '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buf[4096];
    size_t n;
    // Reads until fread returns 0, so output of any length is kept whole, 4096 bytes at a time.
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        run.output.append(buf, n);
    int status = pclose(pipe);
    // A process ended by a signal has no exit code, so it is reported as -1, the same as a pipe
    // that never opened.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool Hp2xxRange(const std::string& output, double range[4]) {
    std::smatch m;
    // Each coordinate may carry a sign, a decimal point and an exponent. Static, so the pattern is
    // compiled once for all calls.
    static const std::regex kRange(
        R"(Coordinate range: \(([-+0-9.eE]+), ([-+0-9.eE]+)\) \.\.\. \(([-+0-9.eE]+), ([-+0-9.eE]+)\))");
    // regex_search finds the line anywhere in the output. Without it the caller's range is left
    // untouched and false is returned.
    if (!std::regex_search(output, m, kRange)) return false;
    for (int i = 0; i < 4; ++i)
        range[i] = std::atof(m[i + 1].str().c_str());
    return true;
}

namespace {

bool HaveHp2xx() {
    // "command -v" exits 0 only when the shell finds hp2xx on the PATH. Output is discarded, so
    // nothing is printed either way.
    return std::system("command -v hp2xx >/dev/null 2>&1") == 0;
}

// The scenes, each with the options it sets and whether it has labels.
struct Scene {
    // The scene's name selects what Build puts in the drawing. It also names the fixture
    // Hpgl/<name>.hpgl and the written file.
    const char* name;
    // True when the scene writes labels. Their glyph strokes are outside the PA/AA extent the
    // hp2xx test computes, so that comparison is skipped for them.
    bool labels;
};
const Scene kScenes[] = {
    {"line", false},
    {"line-alternative", false},
    {"line-crlf", false},
    {"line-lf", false},
    {"linetypes-plotter", false},
    {"linetypes-emulated", false},
    {"centred", false},
    {"circle-arc", false},
    {"arc-dashed", false},
    {"clip-left", false},
    {"clip-right", false},
    {"clip-bottom", false},
    {"clip-top", false},
    {"ellipse", false},
    {"hatch", false},
    {"pens", false},
    {"dimension", true},
    {"symbol", false},
    {"polyline", false},
    {"label", true},
    {"label-alternative", true},
    {"strings", false},
};

class HpglWriterTest : public HpglDrawingTest {
  public:
    // Adds the scene's elements and options to the fresh drawing. A scene may match several of the
    // tests below; the two "line…" tests, for example, both apply to "line-crlf".
    void Build(const std::string& scene) {
        DocSettings* s = doc->settings;
        // rfind(…, 0) == 0 is a starts-with test. So "line", "line-alternative", "line-crlf" and
        // "line-lf" get the two joined lines, while the "linetypes" scenes draw their own.
        if (scene.rfind("line", 0) == 0 && scene.find("types") == std::string::npos) {
            Line(10, 10, 60, 10);
            Line(60, 10, 60, 40);
        }
        if (scene == "line-alternative") HPGLDialect(s) = 1;
        // Both set: every command is followed by CR and LF. "line-lf" sets only LF.
        if (scene == "line-crlf") HPGLCarriageReturn(s) = 1, HPGLLineFeed(s) = 1;
        if (scene == "line-lf") HPGLLineFeed(s) = 1;
        if (scene.rfind("linetypes", 0) == 0) {
            // One line for each type 1 to 6, each rising 5 mm, 10 mm apart vertically. The same
            // drawing goes out once with plotter line types and once emulated.
            for (SInt16 t = 1; t <= 6; ++t)
                Line(10, 10 * t, 90, 10 * t + 5, t);
            HPGLPlotterLineTypes(s) = scene == "linetypes-plotter" ? 1 : 0;
        }
        if (scene == "centred") {
            HPGLCentredOrigin(s) = 1;
            Line(10, 10, 190, 90);
            Arc(100, 50, 20, 0, 360);
        }
        if (scene == "circle-arc") {
            Arc(50, 50, 10, 0, 360);
            Arc(120, 50, 30, 30, 150);
        }
        if (scene == "arc-dashed") {
            // Three arcs of line types 2, 3 and 4: a full circle, a half and a quarter.
            Arc(50, 50, 20, 0, 360, 2);
            Arc(120, 50, 20, 0, 180, 3);
            Arc(160, 50, 20, 0, 90, 4);
        }
        // Each clip scene puts a radius-20 circle centred on one border of the 200 × 100 area, so
        // half of it falls outside.
        if (scene == "clip-left") Arc(0, 50, 20, 0, 360);
        if (scene == "clip-right") Arc(200, 50, 20, 0, 360);
        if (scene == "clip-bottom") Arc(100, 0, 20, 0, 360);
        if (scene == "clip-top") Arc(100, 100, 20, 30, 330); // an arc, its gap inside the area
        if (scene == "ellipse") {
            Ellipse({20, 20, 80, 20, 80, 50, 20, 50}, 0, 360);
            Ellipse({100, 20, 160, 50, 145, 80, 85, 50}, 0, 180, 2);
        }
        if (scene == "hatch") HatchedBox(20, 20, 60, 50, 10);
        if (scene == "dimension") Dimension(20, 20, 60);
        if (scene == "symbol") Symbol(50, 50); // each line in the pass of its pen, once
        // Four points, so pointCount is 4, drawn with pen 4.
        if (scene == "polyline") Polyline({10, 10, 50, 10, 50, 40, 20, 60}, 4);
        if (scene == "pens") {
            // Pen 3 is used before pen 1 in element order, so the file shows whether pens are
            // grouped by number.
            Line(10, 10, 50, 10, 1, 3);
            Line(10, 20, 50, 20, 1, 1);
            Arc(100, 50, 10, 0, 360, 1, 3);
        }
        if (scene.rfind("label", 0) == 0) {
            // Two labels: one plain, one 3.5 mm high at 45°, with a character outside ASCII.
            Text("Plan A", 20, 20, 5);
            Text("45°", 60, 60, 3.5, 45);
            if (scene == "label-alternative") HPGLDialect(s) = 1;
        }
        if (scene == "strings") {
            // Length-prefixed strings: the first byte gives the number of characters that follow,
            // 6 for "IN;DF;" and 3 for "PG;".
            std::memcpy(HPGLInitString(s), "\x06IN;DF;", 7);
            std::memcpy(HPGLEndString(s), "\x03PG;", 4);
            Line(10, 10, 20, 20);
        }
    }
    // Builds the named scene into the current drawing and returns what the export wrote, or
    // Export's "<error …>" text.
    std::string Scene(const std::string& name) {
        Build(name);
        return Export(name + ".hpgl");
    }
};

TEST_F(HpglWriterTest, EveryScenePlotsAsItsExpectedFile) {
    // Fresh() before each scene, so no element or option carries over from the one before.
    for (const auto& scene : kScenes) {
        Fresh();
        std::string written = Scene(scene.name);
        std::string expectedPath = FixturePath(std::string("Hpgl/") + scene.name + ".hpgl");
        // With DW_UPDATE_HPGL_FIXTURES set, the fixture is overwritten with the current output
        // before it is read, so the comparison passes and the fixtures are regenerated.
        if (std::getenv("DW_UPDATE_HPGL_FIXTURES")) std::ofstream(expectedPath, std::ios::binary) << written;
        std::ifstream in(expectedPath, std::ios::binary);
        std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The scene name is streamed with the failure, so a mismatch names its fixture.
        EXPECT_EQ(written, expected) << scene.name;
    }
}

// Our tokenizer's view of a standard or alternative file: after the user's first string, every
// command of the vocabulary, ";" only where the dialect has it, each label with its set-up, then the
// trailer and the user's last string. Returns what is wrong, empty when nothing is.
std::string CheckVocabulary(const std::string& text, bool alternative, const std::string& init,
                            const std::string& last) {
    // Anchored with ^, it matches only at the start of the rest, one command at a time. The
    // numeric forms fix the decimals: three for AA's sweep and SI, four for DI.
    static const std::regex kCommand(
        R"(^(PU|PD|PA-?\d+,-?\d+|SP[1-8]|AA-?\d+,-?\d+,-?\d+\.\d{3},\d+|LT[1-8]?|CA277|LO1|AD39|SA|SI-?\d+\.\d{3},-?\d+\.\d{3}|DI-?\d+\.\d{4},-?\d+\.\d{4}))");
    // The user's first string must be an exact prefix of the file.
    if (text.compare(0, init.size(), init) != 0) return "not the first string first";
    // The trailer keeps its semicolons even in the alternative dialect, as the expected files
    // below show. So it is matched literally before the body is scanned.
    std::string tail = "PU;SP0;" + last;
    if (text.size() < init.size() + tail.size() ||
        text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
        return "no trailer";
    // The body is everything between the first string and the trailer. Only it is tokenised.
    std::string body = text.substr(init.size(), text.size() - init.size() - tail.size());
    size_t at = 0;
    std::string setUp;
    while (at < body.size()) {
        // CR and LF may follow any command and are skipped wherever they occur.
        if (body[at] == '\r' || body[at] == '\n') {
            ++at;
            continue;
        }
        if (body.compare(at, 2, "LB") == 0) {
            // setUp must be exactly the sequence seen since the last label: "CA277SA" for
            // standard, "LO1AD39SA" for alternative. A label with none, or with a repeated one,
            // fails.
            if (setUp != (alternative ? "LO1AD39SA" : "CA277SA")) return "label without its set-up: " + setUp;
            // The label's text is not checked. Everything up to the ETX byte is taken as the
            // label, and scanning resumes after it.
            size_t etx = body.find('\3', at);
            if (etx == std::string::npos) return "label without ETX";
            at = etx + 1;
            setUp.clear();
        } else {
            std::smatch m;
            std::string rest = body.substr(at, 64);
            // At most 64 characters are shown in the message, enough to see the unknown command.
            if (!std::regex_search(rest, m, kCommand))
                return "unknown command at " + std::to_string(at) + ": " + rest;
            // CA277 or LO1 starts a new set-up and AD39 or SA appends to it. Other commands leave
            // it as it is, so a PA between the set-up and LB is allowed.
            std::string c = m.str();
            if (c == "CA277" || c == "LO1")
                setUp = c;
            else if (c == "AD39" || c == "SA")
                setUp += c;
            at += m.length();
        }
        // After each token, the alternative dialect allows no ';'. The standard one needs a ';', a
        // line end or the end of the body.
        if (at < body.size() && body[at] == ';') {
            if (alternative) return "';' in the alternative dialect at " + std::to_string(at);
            ++at;
        } else if (!alternative && at < body.size() && body[at] != '\r' && body[at] != '\n') {
            return "command without ';' at " + std::to_string(at);
        }
    }
    // An empty string means the file passed; the caller compares against "".
    return {};
}

TEST_F(HpglWriterTest, Hp2xxReadsEverySceneWithinItsPlottedExtent) {
    if (!HaveHp2xx()) GTEST_SKIP() << "hp2xx not installed";
    for (const auto& scene : kScenes) {
        Fresh();
        std::string text = Scene(scene.name);
        // Read after Scene() has run Build, which may have switched the dialect.
        bool alternative = HPGLDialect(doc->settings) == 1;
        EXPECT_EQ(CheckVocabulary(text, alternative, ToStd(HPGLInitString(doc->settings)),
                                  ToStd(HPGLEndString(doc->settings))),
                  "")
            << scene.name;
        std::string path = folder + "/" + scene.name + ".hpgl";
        if (alternative) {
            // hp2xx knows no "AD": exactly those commands go before it reads the rest.
            std::string stripped = std::regex_replace(text, std::regex("AD39"), "");
            path = folder + "/" + scene.name + "-without-AD.hpgl";
            std::ofstream(path, std::ios::binary) << stripped;
        }
        Hp2xxRun run = RunHp2xx(path, folder);
        EXPECT_EQ(run.status, 0) << scene.name << "\n" << run.output;
        // hp2xx prints the number of commands it skipped. Zero means it understood every command
        // it was given.
        EXPECT_NE(run.output.find("HPGL command(s) ignored: 0"), std::string::npos)
            << scene.name << run.output;
        // Label scenes stop here: their text strokes count in hp2xx's range but not in the PA/AA
        // extent below.
        if (scene.labels) continue;
        // The extent of what we wrote: every PA point and every AA circle's box (its arc inside it).
        double lo[2] = {1e18, 1e18}, hi[2] = {-1e18, -1e18};
        auto take = [&](double x, double y) {
            lo[0] = std::min(lo[0], x), lo[1] = std::min(lo[1], y);
            hi[0] = std::max(hi[0], x), hi[1] = std::max(hi[1], y);
        };
        std::smatch m;
        std::string rest = text;
        double px = 0, py = 0;
        // Group 5 is AA's sweep in degrees. Anything after it, such as the chord angle, is not
        // captured. For PA, group 4 stays empty.
        static const std::regex kMove(R"((PA|AA)(-?\d+),(-?\d+)(,(-?\d+\.\d+))?)");
        while (std::regex_search(rest, m, kMove)) {
            double x = std::stod(m[2]), y = std::stod(m[3]);
            if (m[1] == "PA") {
                // A PA is an endpoint of the extent and becomes the current pen position, from
                // which a following AA starts.
                take(x, y), px = x, py = y;
            } else {
                // Sample the arc as the plotter would draw it.
                double r = std::hypot(px - x, py - y), a0 = std::atan2(py - y, px - x),
                       sweep = std::stod(m[5]);
                // 361 samples from the start to start + sweep, both ends included. The extent
                // reaches the arc's own farthest points, not its whole circle.
                for (int i = 0; i <= 360; ++i) {
                    double a = a0 + sweep * M_PI / 180 * i / 360;
                    take(x + r * std::cos(a), y + r * std::sin(a));
                }
            }
            // The search continues after this match, so commands are taken in file order and each
            // AA uses the PA before it.
            rest = m.suffix();
        }
        double range[4];
        ASSERT_TRUE(Hp2xxRange(run.output, range)) << scene.name;
        // Arcs within their chord error: a chord of at most 45 degrees keeps within r (1 - cos 22.5).
        const double tolerance = 0.08 * 40 * 20 + 1;
        EXPECT_NEAR(range[0], lo[0], tolerance) << scene.name;
        EXPECT_NEAR(range[1], lo[1], tolerance) << scene.name;
        EXPECT_NEAR(range[2], hi[0], tolerance) << scene.name;
        EXPECT_NEAR(range[3], hi[1], tolerance) << scene.name;
    }
}

// The edge cases of the output layer and the element writers, each a small drawing and a part of the
// file it must give (or must not).
TEST_F(HpglWriterTest, EdgeCases) {
    // contains must appear somewhere in the file and absent must not. Either may be null, and then
    // it is not checked.
    struct Case {
        const char* what;
        void (*build)(HpglWriterTest* t, DocSettings* s);
        const char* contains;
        const char* absent;
    };
    const Case cases[] = {
        {"empty drawing: init, trailer, end only",
         [](HpglWriterTest*, DocSettings* s) {
             // Length-prefixed, 3 then 2 characters. With no elements the file is just "IN;", the
             // trailer "PU;SP0;" and "X;".
             std::memcpy(HPGLInitString(s), "\x03IN;", 4);
             std::memcpy(HPGLEndString(s), "\x02X;", 3);
         },
         "IN;PU;SP0;X;", "SP1"},
        {"two joined lines: one pen-up move",
         [](HpglWriterTest* t, DocSettings*) { t->Line(10, 10, 20, 10), t->Line(20, 10, 30, 10); },
         "PU;SP1;PU;PA400,400;PD;PA800,400;PA1200,400;PU;SP0;", nullptr},
        {"line outside: pen selected, nothing plotted",
         [](HpglWriterTest* t, DocSettings*) { t->Line(300, 10, 400, 10); }, "PU;SP1;PU;SP0;", "PA"},
        {"900 mm right: cut at the reach, 800 mm, in the standard dialect",
         [](HpglWriterTest* t, DocSettings* s) {
             // The area is widened to 1000 mm so the line is not clipped by the area itself. 900
             // mm × 40 = 36000 units, past the 32000 reach of 800 mm.
             s->hpglArea[2] = 1000;
             t->Line(0, 10, 900, 10);
         },
         "PA32000,400;", "36000"},
        {"900 mm right unclamped in the alternative dialect",
         [](HpglWriterTest* t, DocSettings* s) {
             // The same line in the alternative dialect keeps its full 36000 units.
             s->hpglArea[2] = 1000;
             HPGLDialect(s) = 1;
             t->Line(0, 10, 900, 10);
         },
         "PA36000,400", "32000"},
        {"arc beyond 32000 units: left out in the standard dialect, not moved onto the edge",
         [](HpglWriterTest* t, DocSettings* s) {
             s->hpglArea[2] = 1000;
             // Centre 850 mm is 34000 units, beyond 32000. The arc is dropped, not shifted, so
             // only the pen selection and trailer remain.
             t->Arc(850, 50, 10, 0, 90);
         },
         "PU;SP1;PU;SP0;", "PA"},
        {"arc whose centre lies beyond 32000 units: chords of a degree in the standard dialect",
         [](HpglWriterTest* t, DocSettings* s) {
             s->hpglArea[2] = 1000;
             // The arc is cut by the area's top at y = 100 mm, at x = 850 − √(100² − 50²) ≈ 763.4
             // mm. That gives 30536 and 4000 units, and it continues as PA chords instead of AA.
             t->Arc(850, 50, 100, 90, 270);
         },
         "PU;PA30536,4000;PD;PA30502,3939;", "AA"},
        {"arc beyond 32000 units: still \"AA\" in the alternative dialect",
         [](HpglWriterTest* t, DocSettings* s) {
             s->hpglArea[2] = 1000;
             HPGLDialect(s) = 1;
             // A radius-10 quarter from angle 0 starts at (860, 50) mm, which is 34400,2000 units,
             // with the centre at 34000,2000.
             t->Arc(850, 50, 10, 0, 90);
         },
         "PUPA34400,2000PDAA34000,2000,90.000,10PU", nullptr},
        {"dashed line of 4.9 mm: one solid segment",
         [](HpglWriterTest* t, DocSettings*) { t->Line(10, 10, 14.9, 10, 2); },
         "PU;SP1;PU;PA400,400;PD;PA596,400;PU;SP0;", nullptr},
        {"circle of radius 10: sweep with three decimals, chord angle 10",
         [](HpglWriterTest* t, DocSettings*) { t->Arc(50, 50, 10, 0, 360); }, "AA2000,2000,360.000,10;",
         nullptr},
        {"circle of radius 1: chord angle 45",
         [](HpglWriterTest* t, DocSettings*) { t->Arc(50, 50, 1, 0, 360); }, "AA2000,2000,360.000,45;",
         nullptr},
        {"circle of radius 1000 (scale 0.01): chord angle 10 on paper",
         [](HpglWriterTest* t, DocSettings* s) {
             // Scale 0.01 maps radius 1000 to 10 mm on paper and the centre 2500 to 25 mm, or 1000
             // units. The chord angle follows the paper size.
             s->hpglArea[2] = 5000, s->hpglArea[3] = 5000;
             HPGLPlotScale(s) = 0.01;
             t->Arc(2500, 2500, 1000, 0, 360);
         },
         "AA1000,1000,360.000,10;", nullptr},
        {"circle of radius 99 at scale 1: chord angle 1",
         [](HpglWriterTest* t, DocSettings* s) {
             s->hpglArea[2] = 1000, s->hpglArea[3] = 1000;
             // The area is widened so the radius-99 circle fits whole. Only its sweep and chord
             // angle are checked.
             t->Arc(500, 500, 99, 0, 360);
         },
         ",360.000,1;", nullptr},
        {"text 0.1 mm outside: nothing, not even the pen",
         [](HpglWriterTest* t, DocSettings*) { t->Text("x", 200.1, 50); }, "PU;SP0;", "SP1"},
        {"text on the border: plotted", [](HpglWriterTest* t, DocSettings*) { t->Text("x", 200, 50); },
         "PA8000,2000;LBx\3;", nullptr},
        {"character 127 dropped in the standard dialect",
         [](HpglWriterTest* t, DocSettings*) {
             // The literal is split so \x7F does not absorb the following "b" as another hex
             // digit.
             t->Text("a\x7F"
                     "b",
                     10, 10);
         },
         "LBab\3;", nullptr},
        {"character width below 1 taken as 100",
         [](HpglWriterTest* t, DocSettings* s) {
             // A width below 1 is used as 100. The expected SI gives a 4 mm height as 0.400 and
             // the width as half of it.
             HPGLCharWidth(s) = -5;
             t->Text("w", 10, 10, 4);
         },
         "SI0.200,0.400;", nullptr},
        {"LT only on change, never for arcs",
         [](HpglWriterTest* t, DocSettings* s) {
             HPGLPlotterLineTypes(s) = 1;
             // Two type-2 lines share one LT3. The type-3 arc adds no LT of its own.
             t->Line(10, 10, 20, 10, 2), t->Line(10, 20, 20, 20, 2), t->Arc(50, 50, 5, 0, 360, 3);
             t->Line(10, 30, 20, 30, 1);
         },
         "SP1;LT3;PU;PA400,400;PD;PA800,400;PU;PA400,800;PD;PA800,800;", "LT4"},
        {"line types 4 and 5 of the alternative dialect",
         [](HpglWriterTest* t, DocSettings* s) {
             HPGLPlotterLineTypes(s) = 1, HPGLDialect(s) = 1;
             t->Line(10, 10, 20, 10, 4), t->Line(10, 20, 20, 20, 5);
         },
         "LT7", "LT6"},
        {"circle through a corner: the half inside only, the corner counted once",
         [](HpglWriterTest* t, DocSettings*) { t->Arc(10, 10, std::hypot(10.0, 10.0), 0, 360); },
         "PU;PA800,0;PD;AA400,400,180.000,7;PU;PU;SP0;", "360.000"},
        {"tiny ellipse: chords, never NaN",
         [](HpglWriterTest* t, DocSettings*) {
             // Corners only 0.2 × 0.1 mm apart. The file must draw chords with PD;PA and print no
             // NaN.
             t->Ellipse({10, 10, 10.2, 10, 10.2, 10.1, 10, 10.1}, 0, 360);
         },
         "PD;PA", "nan"},
        {"flat ellipse: chords, never NaN",
         [](HpglWriterTest* t, DocSettings*) {
             // A box of zero height, whose second pair of corners repeats the first.
             t->Ellipse({10, 10, 50, 10, 50, 10, 10, 10}, 0, 360);
         },
         "PD;PA", "nan"},
        {"hatched area: its hatch lines only",
         [](HpglWriterTest* t, DocSettings*) { t->HatchedBox(20, 20, 60, 50, 10); }, "PD;PA", nullptr},
    };
    // Each case starts from a fresh drawing and is written to the default "out.hpgl".
    for (const Case& c : cases) {
        Fresh();
        c.build(this, doc->settings);
        std::string text = Export();
        if (c.contains) EXPECT_NE(text.find(c.contains), std::string::npos) << c.what << "\n" << text;
        if (c.absent) EXPECT_EQ(text.find(c.absent), std::string::npos) << c.what << "\n" << text;
    }
}

// The geometry the element drawing hands a plot writer, before any clipping: what a written file may
// hold, and nothing else.
class PlottedGeometry : public PlotReceiver {
  public:
    struct Segment {
        double x1, y1, x2, y2;
    };
    struct Circle {
        double cx, cy, r;
    };
    std::vector<Segment> segments;
    std::vector<Circle> circles;
    std::vector<std::pair<double, double>> texts;

    // PlotLine and PlotSegment both go to segments; the line type is not kept, so dashes are
    // compared as their whole carrier.
    void PlotLine(DocWindowRecord*, Float64 x1, Float64 y1, Float64 x2, Float64 y2, SInt16) override {
        segments.push_back({x1, y1, x2, y2});
    }
    void PlotSegment(DocWindowRecord*, Float64 x1, Float64 y1, Float64 x2, Float64 y2) override {
        segments.push_back({x1, y1, x2, y2});
    }
    // Only the centre and radius are kept. Any arc read back on that circle matches, whatever its
    // angles.
    void PlotCircle(DocWindowRecord*, Float64 cx, Float64 cy, Float64 r, Float64, Float64, SInt16) override {
        circles.push_back({cx, cy, r});
    }
    void PlotText(DocWindowRecord*, Float64 x, Float64 y, ConstStr255Param, Float64, Float64) override {
        texts.emplace_back(x, y);
    }

    // One plot pass with this object as receiver, over lines, arcs, texts, dimensions and areas in
    // that order. Polylines and symbol instances are not walked here.
    void Take(DocWindowRecord* doc) {
        BeginPlotPass(doc, this);
        for (LineRecord* e = doc->lineHead->next; e; e = e->next)
            DrawLineElement(e, doc);
        for (ArcRecord* e = doc->arcHead->next; e; e = e->next)
            DrawCircleElement(e, doc);
        for (TextRecord* e = doc->textHead->next; e; e = e->next)
            DrawTextElement(e, doc);
        for (DimensionRecord* e = doc->dimensionHead->next; e; e = e->next)
            DrawDimension(e, doc);
        for (AreaRecord* e = doc->areaHead->next; e; e = e->next)
            FillElementOutline(nullptr, e, doc);
        EndPlotPass(doc);
    }
    // Distance from a point to the segment, the projection clamped to its ends. For example, (15,
    // 3) to (0,0)–(10,0): t = 1.5 is clamped to 1, giving hypot(−5, −3) ≈ 5.83. A segment of no
    // length uses its first point.
    static double ToSegment(const Segment& s, double x, double y) {
        double dx = s.x2 - s.x1, dy = s.y2 - s.y1, l2 = dx * dx + dy * dy;
        double t = l2 > 0 ? std::clamp(((x - s.x1) * dx + (y - s.y1) * dy) / l2, 0.0, 1.0) : 0.0;
        return std::hypot(s.x1 + t * dx - x, s.y1 + t * dy - y);
    }
    // Whether the points all lie on one segment or on one circle, within tol.
    bool OnOneCarrier(const std::vector<std::pair<double, double>>& points, double tol) const {
        // True as soon as one carrier holds every point. The points are never split across
        // carriers.
        for (const Segment& s : segments) {
            bool all = true;
            for (auto [x, y] : points)
                all = all && ToSegment(s, x, y) <= tol;
            if (all) return true;
        }
        for (const Circle& c : circles) {
            bool all = true;
            for (auto [x, y] : points)
                all = all && std::fabs(std::hypot(x - c.cx, y - c.cy) - c.r) <= tol;
            if (all) return true;
        }
        return false;
    }
};

// A plot area larger than the plotter reaches (800 mm from its origin at scale 1 in the standard
// dialect, 2^30 units in the alternative one), exported as Save As does and read back by our import:
// every line, arc and label read back lies on the drawing's own geometry, none is moved onto the
// edge; what lay beyond is left out and the user is told how many elements and what to change.
TEST_F(HpglWriterTest, NothingBeyondThePlottersReachIsMoved) {
    // area and scale set the plot, and centred puts the origin at the area's middle. standard and
    // alternative are the texts the single alert must carry, or null for none.
    struct Case {
        const char* name;
        Float64 area[4];
        Float64 scale;
        SInt16 centred;
        void (*build)(HpglWriterTest* t);
        const char* standard;    // the alert after a standard export, none when null
        const char* alternative; // the same in the alternative dialect
    };
    const Case cases[] = {
        {"a plot past 800 mm",
         {-10, -10, 1300, 800},
         1.0,
         0,
         [](HpglWriterTest* t) {
             t->Line(10, 10, 100, 10);     // within reach
             t->Line(100, 100, 1200, 700); // across it
             t->Arc(1000, 400, 100, 0, 360);
             t->HatchedBox(950, 350, 1050, 450, 10);
             // The one area from HatchedBox is switched to fill kind −1.
             t->doc->areaHead->next->fillKind = -1; // cross-hatched
             t->Dimension(700, 50, 1100);
             t->Text("far", 1000, 300);
         },
         "5 elements lie in part or whole beyond the plotter's reach, 800 mm from its origin at this plot "
         "scale; the HPGL file leaves that out and moves nothing. To plot them whole, choose a plot scale of "
         "at most 0.61 or a smaller HPGL area.",
         nullptr},
        {"the origin centred",
         {-900, -50, 900, 50},
         1.0,
         1,
         [](HpglWriterTest* t) {
             t->Line(-850, 0, 850, 0);
             t->Arc(0, 0, 30, 0, 360);
         },
         "One element lies in part or whole beyond the plotter's reach, 800 mm from its origin at this plot "
         "scale; the HPGL file leaves that out and moves nothing. To plot it whole, choose a plot scale of "
         "at "
         "most 0.888 or a smaller HPGL area.",
         nullptr},
        {"a scale at which all fits",
         {0, 0, 1300, 800},
         0.5,
         0,
         [](HpglWriterTest* t) {
             t->Line(100, 100, 1200, 700);
             t->Arc(1000, 400, 100, 0, 360);
         },
         nullptr,
         nullptr},
        {"past the alternative dialect's reach",
         {0, 0, 3000, 10},
         10000,
         0,
         [](HpglWriterTest* t) { t->Line(0, 0.05, 3000, 0.05); },
         "One element lies in part or whole beyond the plotter's reach, 0.08 mm from its origin at this plot "
         "scale; the HPGL file leaves that out and moves nothing. To plot it whole, choose a plot scale of "
         "at "
         "most 0.266 or a smaller HPGL area.",
         "One element lies in part or whole beyond the plotter's reach, 2684 mm from its origin at this plot "
         "scale; the HPGL file leaves that out and moves nothing. To plot it whole, choose a plot scale of "
         "at "
         "most 8947 or a smaller HPGL area."},
    };
    // Each case runs in both dialects. SCOPED_TRACE names both in every failure.
    for (const Case& c : cases)
        for (SInt16 dialect : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (dialect ? ", alternative" : ", standard"));
            Fresh();
            DocSettings* s = doc->settings;
            std::copy(c.area, c.area + 4, s->hpglArea);
            HPGLPlotScale(s) = c.scale, HPGLCentredOrigin(s) = c.centred, HPGLDialect(s) = dialect;
            c.build(this);
            // The geometry is recorded before the export, so the file can only be checked against
            // what the drawing itself plots.
            PlottedGeometry drawn;
            drawn.Take(doc);
            std::string path = folder + "/reach.hpgl";
            FSRef file;
            ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
            ClearRecordedAlerts();
            // true routes the export as Save As does, where alerts are shown and recorded.
            ASSERT_EQ(ExportHPGL(doc, &file, true), noErr);
            const char* alert = dialect ? c.alternative : c.standard;
            if (alert) {
                ASSERT_EQ(RecordedAlerts().size(), 1u);
                EXPECT_EQ(RecordedAlerts()[0].params[0], alert);
            } else {
                EXPECT_TRUE(RecordedAlerts().empty()) << RecordedAlerts().front().params[0];
            }
            // hp2xx only reads the standard-dialect file, since the alternative one carries AD.
            if (!dialect && HaveHp2xx()) {
                Hp2xxRun run = RunHp2xx(path, folder);
                EXPECT_EQ(run.status, 0) << run.output;
                EXPECT_NE(run.output.find("HPGL command(s) ignored: 0"), std::string::npos) << run.output;
            }
            // Read back, each point from plotter millimetres into the drawing's.
            DocWindowRecord* back = nullptr;
            ASSERT_TRUE(ImportHPGL(&back, &file));
            // The import's points are relative to the plot origin. For the centred case with area
            // (−900, −50)–(900, 50), that origin is (0, 0).
            double ox = c.centred ? (c.area[0] + c.area[2]) / 2 : c.area[0];
            double oy = c.centred ? (c.area[1] + c.area[3]) / 2 : c.area[1];
            // Plotter millimetres back into drawing ones. At scale 0.5, a point plotted at 100 mm
            // is 200 mm plus the origin.
            auto at = [&](double x, double y) { return std::make_pair(x / c.scale + ox, y / c.scale + oy); };
            // One plotter unit, 1/40 mm on paper, in drawing millimetres, plus 0.01. At scale 1
            // that is 0.035 mm.
            const double tol = 1.0 / (40 * c.scale) + 0.01;
            int lines = 0;
            // Both ends and the midpoint must lie on one drawn carrier. A chord cutting across a
            // circle has its midpoint off it and fails.
            for (LineRecord* l = back->lineHead->next; l; l = l->next, ++lines)
                EXPECT_TRUE(drawn.OnOneCarrier(
                    {at(l->x1, l->y1), at(l->x2, l->y2), at((l->x1 + l->x2) / 2, (l->y1 + l->y2) / 2)}, tol))
                    << "line moved: " << at(l->x1, l->y1).first << "," << at(l->x1, l->y1).second << " "
                    << at(l->x2, l->y2).first << "," << at(l->x2, l->y2).second;
            // At least one line must survive in every case, so an empty file cannot pass.
            EXPECT_GT(lines, 0);
            // An arc passes only if both its centre and radius match one drawn circle within tol.
            for (ArcRecord* a = back->arcHead->next; a; a = a->next) {
                auto [cx, cy] = at(a->cx, a->cy);
                bool found = false;
                for (const auto& circle : drawn.circles)
                    found = found || (std::hypot(cx - circle.cx, cy - circle.cy) <= tol &&
                                      std::fabs(a->radius / c.scale - circle.r) <= tol);
                EXPECT_TRUE(found) << "arc moved: " << cx << "," << cy << " r " << a->radius / c.scale;
            }
            for (TextRecord* t = back->textHead->next; t; t = t->next) {
                auto [x, y] = at(t->x, t->y);
                bool found = false;
                for (auto [tx, ty] : drawn.texts)
                    found = found || std::hypot(x - tx, y - ty) <= tol;
                EXPECT_TRUE(found) << "label moved: " << x << "," << y;
            }
        }
}

// Labels go out in Roman-8, the set the standard dialect designates: what it lacks becomes a stand-in
// that reads alike, and a terminator inside a text cannot end its label early.
TEST_F(HpglWriterTest, LabelsAreWrittenInRoman8) {
    // Each case gives UTF-8 input and the LB command expected in the file, ending in ETX and ';'.
    const struct {
        const char* text;
        const char* label;
    } cases[] = {
        {"Ma\u00DFe \u00D86 31\u00B0 \u00B10.1", "LBMa\336e \3226 31\263 \3760.1\3;"},
        {"\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC \u00B5m \u00BD", "LB\xD8\xDA\xDB\xCC\xCE\xCF \xF3m \xF8\3;"},
        {"m\u00B2 2\u00D7M6 5\u20AC \u2300 8 \u0141\u00F3d\u017A \u2013 \u4E2D",
         "LBm2 2xM6 5EUR \322 8 L\306dz - ?\3;"},
        {"a\3b", "LBab\3;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Fresh();
        Text(c.text, 20, 20);
        std::string written = Export();
        // Every label is preceded by the standard set-up.
        EXPECT_NE(written.find("CA277;SA;"), std::string::npos);
        EXPECT_NE(written.find(c.label), std::string::npos) << written;
    }
}

// hp2xx draws a glyph for each of these characters as we write them; it drew nothing for their
// UTF-8 bytes.
TEST_F(HpglWriterTest, Hp2xxDrawsTheLabelsCharacters) {
    if (!HaveHp2xx()) GTEST_SKIP() << "hp2xx not installed";
    // hp2xx's count of internal commands for the drawing, or −1 when the line is missing. Each
    // call exports into the same label.hpgl.
    auto strokes = [&](const char* text) {
        Fresh();
        Text(text, 20, 20);
        Export("label.hpgl");
        Hp2xxRun run = RunHp2xx(folder + "/label.hpgl", folder);
        std::smatch m;
        static const std::regex kInternal(R"(Internal command\(s\):\s+(\d+))");
        return std::regex_search(run.output, m, kInternal) ? std::stoi(m[1].str()) : -1;
    };
    // "x" alone is the baseline. Each text below adds one character, which must add strokes.
    int blank = strokes("x");
    ASSERT_GT(blank, 0);
    for (const char* text : {"x\u00DF", "x\u00D8", "x\u00B0", "x\u00E4"})
        EXPECT_GT(strokes(text), blank) << text;
}

// The drawing's points (a line of no length ending in a dot, as an HPGL dot or a DXF POINT is read)
// go out as dots: the pen down and up at the point, never a circle of the mark's size. hp2xx draws a
// dot at each, and our own reader reads each back as a point.
TEST_F(HpglWriterTest, PointsGoOutAsDots) {
    // A zero-length line marked with a dot, as an import leaves a point.
    auto point = [&](Float64 x, Float64 y, SInt16 type) {
        LineRecord* l = Line(x, y, x, y, type);
        l->flags = SetLineEndMarkKind(l->flags, kLineMarkDot);
    };
    const struct {
        const char* what;
        UInt16 dialect;
        std::string dot; // the commands of the dot at (25, 25)
    } cases[] = {{"standard", 0, "PU;PA1000,1000;PD;PU;"}, {"alternative", 1, "PUPA1000,1000PDPUPU"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        HPGLDialect(doc->settings) = c.dialect;
        point(25, 25, 1);
        point(50, 50, 2); // a point of a dashed style is a dot all the same
        Line(60, 10, 80, 10);
        point(80, 10, 1);  // where a line ends, with the pen still down there
        // Outside the 200 × 100 area, so neither hp2xx nor the reader should see it.
        point(300, 50, 1); // outside the plot area
        const std::string written = Export("dots.hpgl");
        EXPECT_NE(written.find(c.dot), std::string::npos) << written;
        EXPECT_EQ(written.find("AA"), std::string::npos) << written;
        if (HaveHp2xx() && c.dialect == 0) {
            const std::string eps =
                CommandOutput("hp2xx -q -m eps -f - '" + folder + "/dots.hpgl' 2>/dev/null");
            std::stringstream strokes(eps);
            std::vector<std::pair<double, double>> dots;
            // A dot is a stroke of no length on its own ("x y M x y D S").
            for (std::string line; std::getline(strokes, line);) {
                double x1, y1, x2, y2;
                char m[2], d[2], end[2];
                // All seven fields must parse, and the stroke must start and end at the same
                // place, to count as a dot.
                if (std::sscanf(line.c_str(), " %lf %lf %1s %lf %lf %1s %1s", &x1, &y1, m, &x2, &y2, d,
                                end) == 7 &&
                    m[0] == 'M' && d[0] == 'D' && end[0] == 'S' && x1 == x2 && y1 == y2)
                    dots.emplace_back(x1, y1);
            }
            // Three dots: the two points and the one at the line's end. The one outside the area
            // is not drawn.
            EXPECT_EQ(dots.size(), 3u) << eps;
        }
        FSRef file;
        ASSERT_EQ(FSMakeRef((folder + "/dots.hpgl").c_str(), &file), noErr);
        DocWindowRecord* back = nullptr;
        ASSERT_TRUE(ImportHPGL(&back, &file));
        std::string points;
        for (LineRecord* l = back->lineHead->next; l; l = l->next)
            if (LineIsPoint(l)) points += std::to_string(int(l->x1)) + "," + std::to_string(int(l->y1)) + " ";
        EXPECT_EQ(points, "25,25 50,50 80,10 ");
    }
}

TEST_F(HpglWriterTest, PensInOrderEachSelectedOnceBeforeItsFirstElement) {
    // Pen 5 comes first in the drawing, but pen 2 must be selected first.
    Line(10, 10, 20, 10, 1, 5);
    Line(10, 20, 20, 20, 1, 2);
    Arc(50, 50, 5, 0, 360, 1, 2);
    Line(10, 30, 20, 30, 1, 9); // no pass plots pen 9
    std::string text = Export();
    size_t p2 = text.find("PU;SP2;"), p5 = text.find("PU;SP5;");
    ASSERT_NE(p2, std::string::npos);
    ASSERT_NE(p5, std::string::npos);
    EXPECT_LT(p2, p5);
    // Pen 2 is selected once, though a line and an arc both use it.
    EXPECT_EQ(text.find("SP2;", p2 + 5), std::string::npos);
    // The pen-9 line ends at (20, 30) mm, which is 800,1200 units, and must not appear.
    EXPECT_EQ(text.find("PA800,1200"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 7), "PU;SP0;");
}

TEST_F(HpglWriterTest, LineEndsFollowEveryCommandButNotTheTrailer) {
    HPGLCarriageReturn(doc->settings) = 1, HPGLLineFeed(doc->settings) = 1;
    Line(10, 10, 20, 10);
    std::string text = Export();
    // Each command except the trailer gets CR LF. The trailer goes out as "PU;SP0;" with nothing
    // after it.
    EXPECT_EQ(text, "PU;\r\nSP1;\r\nPU;\r\nPA400,400;\r\nPD;\r\nPA800,400;\r\nPU;SP0;");
    HPGLDialect(doc->settings) = 1;
    // In the alternative dialect the line ends take the place of ';'. The trailer still has its
    // semicolons.
    EXPECT_EQ(Export(), "PU\r\nSP1\r\nPU\r\nPA400,400\r\nPD\r\nPA800,400\r\nPU;SP0;");
}

// The buffer writes once it would be full: a file larger than many buffers is whole, byte for byte
// what a writer without the buffer would give.
TEST_F(HpglWriterTest, BufferFlushesAtItsCapacityAndLosesNothing) {
    // 3000 short diagonal lines, none starting where the one before ends, so each brings its own
    // PD.
    for (int i = 0; i < 3000; ++i)
        Line(1 + i % 100, 1 + i / 100, 2 + i % 100, 2 + i / 100);
    std::string text = Export();
    // The file must span more than three buffers, so at least three flushes happen mid-export.
    ASSERT_GT(text.size(), size_t(3 * kHPGLBufferCapacity));
    size_t count = 0;
    // One PD per line: no command lost or repeated across a flush boundary.
    for (size_t at = text.find("PD;"); at != std::string::npos; at = text.find("PD;", at + 1))
        ++count;
    EXPECT_EQ(count, 3000u);
    EXPECT_EQ(text.substr(text.size() - 7), "PU;SP0;");
}

TEST(HpglNumbers, RoundedHalvesAwayFromZero) {
    // Halves round away from zero in both signs. NaN becomes 0 and 1e30 is clamped to 2000000000.
    const std::pair<double, long long> cases[] = {{0.5, 1},          {-0.5, -1},        {1.4999, 1},
                                                  {2.5, 3},          {-2.5, -3},        {0.0, 0},
                                                  {std::nan(""), 0}, {1e30, 2000000000}};
    for (auto [v, r] : cases)
        EXPECT_EQ(RoundHPGL(v), r) << v;
}

TEST_F(HpglWriterTest, FailedWriteKeepsTheOldFileAndSaysSo) {
    for (int i = 0; i < 2000; ++i)
        Line(1 + i % 100, 1 + i / 100, 2 + i % 100, 2 + i / 100);
    std::string path = folder + "/kept.hpgl";
    FSRef file;
    ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
    struct Fault {
        const char* what;
        FSFaultInjection faults;
    };
    Fault writeAt;
    // Writes stop after 15000 bytes, partway through the 2000 lines.
    writeAt.what = "write at byte 15000";
    writeAt.faults.writeBudget = 15000;
    Fault flush;
    flush.what = "flush";
    // The first flush fails.
    flush.faults.failFlushAt = 1;
    Fault close;
    close.what = "close";
    // The first close fails.
    close.faults.failCloseAt = 1;
    for (const Fault& f : {writeAt, flush, close}) {
        // The target holds "old" before each attempt. Whichever step fails, it must still hold
        // "old" afterwards.
        std::ofstream(path) << "old";
        FSSetFaultInjection(f.faults);
        OSErr err = ExportHPGL(doc, &file, false);
        // Cleared before the file is read back, so the check itself runs without injected
        // failures.
        FSClearFaultInjection();
        EXPECT_NE(err, noErr) << f.what;
        std::ifstream in(path);
        std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, "old") << f.what;
    }
    // From Save As the error is shown; from the scripted save only returned.
    FSRef missing;
    // A path in a folder that does not exist, so the export fails at creation.
    ASSERT_EQ(FSMakeRef((folder + "/missing/plan.hpgl").c_str(), &missing), noErr);
    ClearRecordedAlerts();
    // With false the error is only returned, and no alert is recorded.
    EXPECT_NE(ExportHPGL(doc, &missing, false), noErr);
    EXPECT_TRUE(RecordedAlerts().empty());
    EXPECT_NE(ExportHPGL(doc, &missing, true), noErr);
    EXPECT_EQ(RecordedAlerts().size(), 1u);
}

TEST_F(HpglWriterTest, CommandPeriodStillEndsTheFileWithItsTrailer) {
    // Pens alternate, so the export has a pass for pen 1 and one for pen 2.
    for (int i = 0; i < 500; ++i)
        Line(1 + i % 100, 1 + i / 100, 2 + i % 100, 2 + i / 100, 1, SInt16(1 + i % 2));
    std::memcpy(HPGLEndString(doc->settings),
                "\x03"
                "END",
                4);
    // Command-period is queued before the export starts and is seen during the first pass.
    SimulateKey(true, kKeyCodePeriod, '.', cmdKey, false);
    OSErr err = noErr;
    std::string text = Export("cancelled.hpgl", &err);
    EXPECT_EQ(err, noErr);
    // The trailer and the end string "END" still close the file, and the error is noErr.
    EXPECT_EQ(text.substr(text.size() - 10), "PU;SP0;END");
    // No SP2 means the pen-2 pass never began.
    EXPECT_EQ(text.find("SP2;"), std::string::npos) << "the passes after the cancel were skipped";
}

TEST_F(HpglWriterTest, GermanLocaleStillWritesPoints) {
    Build("label");
    Arc(100, 50, 10, 0, 90);
    // The current locale is saved to be restored after the export.
    const char* kept = std::setlocale(LC_ALL, nullptr);
    std::string keptLocale = kept ? kept : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    std::string text = Export();
    // Restored before the checks, so a failed expectation cannot leave the German locale set.
    std::setlocale(LC_ALL, keptLocale.c_str());
    // Each number must use a decimal point, not the locale's comma. The SI, the AA sweep and the
    // 45° DI are checked, and "0,500" must be absent.
    EXPECT_NE(text.find("SI0.250,0.500;"), std::string::npos) << text;
    EXPECT_NE(text.find(",90.000,"), std::string::npos) << text;
    EXPECT_NE(text.find("DI0.7071,0.7071;"), std::string::npos) << text;
    EXPECT_EQ(text.find("0,500"), std::string::npos);
}

} // namespace

namespace {

// Save As with HPGL chosen in the panel and dialog 158 answered by clicks, then the file opened again
// as the Open command finds it: by its extension and content.
class HpglSavePanelTest : public HpglWriterTest {
  public:
    // Registers the HPGL exporter and importer for the save panel and for Open.
    void SetUp() override {
        HpglWriterTest::SetUp();
        RegisterHPGLExport();
        RegisterHPGLImporter();
        DialogPositionTable[38] = Point{0, 0};
    }
    void TearDown() override {
        SetFilePanelResponders(nullptr, nullptr);
        // Removes the exporter and its options so later tests start without them.
        RegisterExporter(kSaveHPGL, nullptr);
        RegisterExportOptions(kSaveHPGL, nullptr);
        HpglWriterTest::TearDown();
    }
};

// Dialog 158 opens where its resource puts it (top 100, left 180).
void ClickSettingsItem(SInt16 top, SInt16 left, SInt16 bottom, SInt16 right) {
    // Points are built vertical first, so the item's centre is offset from the dialog's top 100
    // and left 180. For example, (184, 310, 202, 464) clicks at (293, 567).
    Point global{SInt16(100 + (top + bottom) / 2), SInt16(180 + (left + right) / 2)};
    SimulateMouseMove(global);
    SimulateMouseButton(true, 0);
    SimulateMouseButton(false, 0);
    SimulateMouseMove(global);
}

TEST_F(HpglSavePanelTest, SavedThroughThePanelAndItsOptionsThenOpenedAgain) {
    Line(10, 10, 60, 10);
    Line(10, 20, 60, 70, 1, 2);
    std::string path = folder + "/Plan.hpgl";
    // The save responder picks HPGL, clicks the alternative dialect and OK in the options dialog,
    // opens the options, and returns the path.
    SetFilePanelResponders(nullptr, [&](SavePanelRequest& request, std::string* chosen) {
        request.format = kSaveHPGL;
        EXPECT_TRUE(request.optionsEnabled(kSaveHPGL));
        ClickSettingsItem(184, 310, 202, 464); // the alternative dialect
        ClickSettingsItem(340, 384, 360, 464); // OK
        request.options(kSaveHPGL);
        *chosen = path;
        return true;
    });
    Boolean result = true;
    // Save As through the panel, with the responder above answering it.
    SaveDocumentAs(doc, true, false, false, false, &result, false);
    SetFilePanelResponders(nullptr, nullptr);
    // The click in the dialog set the drawing's dialect, not only the file's.
    EXPECT_EQ(HPGLDialect(doc->settings), 1);
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Alternative dialect, so there is no ';' before the trailer. The 60 mm ends are 2400 units,
    // and each pen has its own pass.
    EXPECT_EQ(text, "PUSP1PUPA400,400PDPA2400,400PUSP2PUPA400,800PDPA2400,2800PU;SP0;");

    FSRef file;
    ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
    DocWindowRecord* opened = nullptr;
    // Automatic format, so Open picks the importer from the file's extension and content.
    GeneralPrefs.openFormat = kOpenAutomatic;
    ASSERT_TRUE(OpenDocumentFile(&opened, &file))
        << (RecordedAlerts().empty() ? "" : RecordedAlerts().back().params[0]);
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(opened, doc);
    int lines = 0;
    // The two lines come back in pen order, 1 then 2, as their passes wrote them.
    for (LineRecord* l = opened->lineHead->next; l; l = l->next, ++lines)
        EXPECT_EQ(l->pen, lines + 1);
    EXPECT_EQ(lines, 2);
}

} // namespace
