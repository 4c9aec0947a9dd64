// Drawings at other scales than 1:1 through every writer: one small drawing of every element kind,
// the same on the sheet at 1:1, 1:50, 1:100, 2:1 and in inches, written as DXF (every flavour), PDF,
// HPGL, IGES and a hole list, read back by our own readers and by a peer, and compared with the 1:1
// result: files in sheet units hold the same, files in the drawing's own units hold it divided by
// the scale.

#include "DxfTestDrawing.h"

#include "Exchange/DxfReader.h"
#include "Exchange/HoleList.h"
#include "Exchange/HpglReader.h"
#include "Exchange/HpglWriter.h"
#include "Exchange/IgesReader.h"
#include "Exchange/IgesWriter.h"
#include "Files/PdfOutput.h"
#include "Model/DocSettings.h"
#include "Model/Polylines.h"
#include "Model/SharedUtilities.h"
#include "Model/SpatialIndex.h"
#include "Platform/Pictures.h"
#include "View/ElementDrawing.h"
#include "View/ViewTransform.h"

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>

namespace {

struct DrawingScale {
    const char* name;
    Float64 scale;
    SInt16 unit; // 0 millimetres, 8 inches
};
const DrawingScale kScales[] = {{"1to1", 1, 0},     {"1to50", 0.02, 0},    {"1to100", 0.01, 0},
                                {"2to1", 2, 0},     {"inch", 1, 8},        {"inch1to48", 1.0 / 48, 8},
                                {"inch2to1", 2, 8}, {"inch1to50", 0.02, 8}};

std::string Shell(const std::string& command, int* status = nullptr) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    const int s = pclose(pipe);
    if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return out;
}

// "<kind> <x0> <y0> <x1> <y1> <lines> <text heights>" per entity of model space, as ezdxf explodes it.
struct Drawn {
    std::string kind;
    double box[4] = {0, 0, 0, 0};
    bool hasBox = false;
    int lines = 0;
    double textHeights = 0;
};
struct EzdxfRead {
    std::vector<Drawn> entities;
    std::string raw; // what ezdxf printed for the file
};

// The files read by ezdxf in one run, by path.
std::map<std::string, EzdxfRead> EzdxfGeometry(const std::vector<std::string>& paths) {
    std::string command = std::string(DW_PYTHON) + " " + DW_FIXTURE_DIR + "/../Interop/dxf_geometry_ezdxf.py";
    for (const std::string& p : paths)
        command += " '" + p + "'";
    const std::string out = Shell(command + " 2>&1");
    std::map<std::string, EzdxfRead> files;
    EzdxfRead* file = nullptr;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("FILE ", 0) == 0) {
            file = &files[line.substr(5)];
            continue;
        }
        if (file == nullptr) continue;
        file->raw += line + "\n";
        std::istringstream in(line);
        Drawn d;
        std::string first;
        in >> d.kind >> first;
        if (d.kind == "READ-ERROR") continue;
        if (first != "-") {
            d.box[0] = std::atof(first.c_str());
            in >> d.box[1] >> d.box[2] >> d.box[3];
            d.hasBox = true;
        }
        in >> d.lines >> d.textHeights;
        file->entities.push_back(d);
    }
    return files;
}

// The two lists hold the same entities drawing the same (each box within 0.01 mm); the first that
// differs is named.
void ExpectSameGeometry(const EzdxfRead& read, const EzdxfRead& expectedRead, const std::string& what) {
    const std::vector<Drawn>&ours = read.entities, &expected = expectedRead.entities;
    ASSERT_EQ(ours.size(), expected.size()) << what << "\n" << read.raw;
    ASSERT_FALSE(ours.empty()) << what << "\n" << read.raw;
    for (size_t i = 0; i < ours.size(); ++i) {
        const Drawn &a = ours[i], &b = expected[i];
        bool same = a.kind == b.kind && a.hasBox == b.hasBox && a.lines == b.lines &&
                    std::fabs(a.textHeights - b.textHeights) < 0.001;
        for (int k = 0; k < 4; ++k)
            same = same && std::fabs(a.box[k] - b.box[k]) < 0.01;
        if (!same) {
            ADD_FAILURE() << "entity " << i << ": " << a.kind << " " << a.box[0] << " " << a.box[1] << " "
                          << a.box[2] << " " << a.box[3] << " " << a.lines << " " << a.textHeights
                          << " where " << b.kind << " " << b.box[0] << " " << b.box[1] << " " << b.box[2]
                          << " " << b.box[3] << " " << b.lines << " " << b.textHeights << "\n"
                          << what;
            return;
        }
    }
}

class ScaleSweep : public DxfDrawingTest {
  protected:
    // The drawing, the same on the sheet at every scale: the elements made under the scale as the
    // tools make them, symbol definitions in the drawing's own lengths.
    void Build(const DrawingScale& at) {
        InstallViewDrawingHooks(); // polylines, areas and symbols are drawn (PDF, HPGL) through them
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
        ASSERT_TRUE(NewDocument(&doc, nullptr, 0));
        DocSettings* s = doc->settings;
        s->drawingScale = at.scale;
        s->unitCode = at.unit;
        s->currentLayer = 1;
        AddLine(doc, 10, 10, 110, 10);
        AddLine(doc, 10, 10, 10, 80);
        AddArc(doc, 60, 50, 15, 0, 360);
        AddArc(doc, 150, 40, 20, 30, 200);
        TextElementValues v{};
        v.layer = 1, v.pen = 1, v.justification = 4, v.size = 3.5, v.drawingScale = at.scale;
        ASSERT_NE(AddTextElementWith(doc, 0, PStr("Plan"), 40, 95, 40, 95, v), nullptr);
        // Its text is given: the value a dimension measures is the scale's business, not the writers'.
        ASSERT_NE(CreateHorizontalDimension(doc, 10, 10, 110, 10, 60, -10, PStr("A"), nullptr, nullptr),
                  nullptr);
        AddPolyline(0, {120, 100, 150, 110, 180, 100});
        AddPolyline(kPolylineSpline, {10, 110, 30, 120, 50, 110, 70, 120});
        AddPolyline(kPolylineCurve, {80, 110, 100, 125, 120, 115});
        AddPolyline(11, {160, -20, 200, -20, 200, 0, 160, 0}, 0, 360);
        AddPolyline(12, {20, 20, 50, 20, 50, 35, 20, 35}, 4);
        // A hatched area, a cross-hatched one with a hole, a pattern fill.
        const Float64 wall[8] = {130, 60, 200, 60, 200, 100, 130, 100};
        EmptyOutlineContours(doc);
        ASSERT_TRUE(AppendRoundedBoxOutline(doc, wall, 0) && PushOutlineContour(doc));
        ASSERT_NE(CreateAreaElement(doc, 5.0, 45.0, -2, false), nullptr);
        // No edge on a hatch line: which of the two sides keeps it is rounding's business.
        const Float64 slab[8] = {70, 20.5, 110, 20.5, 110, 40.5, 70, 40.5},
                      hole[8] = {80.5, 25.5, 90.5, 25.5, 90.5, 30.5, 80.5, 30.5};
        EmptyOutlineContours(doc);
        ASSERT_TRUE(AppendRoundedBoxOutline(doc, slab, 0) && PushOutlineContour(doc));
        ASSERT_TRUE(AppendRoundedBoxOutline(doc, hole, 0) && PushOutlineContour(doc));
        ASSERT_NE(CreateAreaElement(doc, 3.0, 0.0, -1, false), nullptr);
        const Float64 fill[8] = {120, 20, 140, 20, 140, 35, 120, 35};
        EmptyOutlineContours(doc);
        ASSERT_TRUE(AppendRoundedBoxOutline(doc, fill, 0) && PushOutlineContour(doc));
        ASSERT_NE(CreateAreaElement(doc, 2, 0.0, 1, false), nullptr);
        // A symbol made from a square and a circle, placed where they were and once more turned.
        for (LineRecord* l = doc->lineHead->next; l; l = l->next)
            l->selected = 0;
        for (const auto& side : {std::array<Float64, 4>{220, 10, 230, 10},
                                 {230, 10, 230, 20},
                                 {230, 20, 220, 20},
                                 {220, 20, 220, 10}})
            AddLine(doc, side[0], side[1], side[2], side[3])->selected = 1;
        AddArc(doc, 225, 15, 3, 0, 360)->selected = 1;
        const Float64 seat[8] = {221, 11, 229, 11, 229, 13, 221, 13};
        EmptyOutlineContours(doc);
        ASSERT_TRUE(AppendRoundedBoxOutline(doc, seat, 0) && PushOutlineContour(doc));
        AreaRecord* hatched = CreateAreaElement(doc, 0.7, 45.0, -2, false);
        ASSERT_NE(hatched, nullptr);
        hatched->selected = 1;
        SymbolDefRecord* def = CreateSymbolFromSelection(doc, 220, 10, PStr("Valve"), true);
        ASSERT_NE(def, nullptr);
        ASSERT_NE(CreateSymbolInstance(doc, 220, 60, 90, 1, 1, def), nullptr);
        // A picture (which DXF, HPGL and IGES leave out at every scale).
        std::vector<UInt32> pixels(16 * 8, 0xFF2060A0);
        PicHandle picture = NewBitmapPicture(pixels.data(), 16 * 4, 16, 8);
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(InsertPictureElement(doc, 200, 100, 232, 116, picture));
        const Float64 pdf[4] = {0, -30, 240, 130};
        std::copy(pdf, pdf + 4, s->pdfArea);
        std::copy(pdf, pdf + 4, s->hpglArea);
        HPGLPlotScale(s) = 1.0;
        SpatialIndexStale(doc);
    }

    std::string Write(const std::string& name, OSErr (*writer)(DocWindowRecord*, const FSRef*)) {
        const std::string path = folder + "/" + name;
        FSRef file;
        EXPECT_EQ(FSMakeRef(path.c_str(), &file), noErr);
        EXPECT_EQ(writer(doc, &file), noErr) << name;
        return path;
    }
    std::string WriteDxf(const std::string& name, UInt16 flavour) {
        doc->settings->dxfFlavour = flavour;
        return Write(name, [](DocWindowRecord* d, const FSRef* f) { return ExportDXF(d, f, false); });
    }
    // Our own reader's drawing of a file, written again as DXF (R2000) for ezdxf to explode.
    std::string ReadBackAsDxf(const std::string& path, Boolean (*reader)(DocWindowRecord**, const FSRef*),
                              const std::string& suffix = ".back", Float64* drawingScale = nullptr) {
        FSRef file;
        EXPECT_EQ(FSMakeRef(path.c_str(), &file), noErr);
        DocWindowRecord* back = nullptr;
        EXPECT_TRUE(reader(&back, &file)) << path;
        if (back == nullptr) return {};
        if (drawingScale) *drawingScale = back->settings->drawingScale;
        DocWindowRecord* kept = doc;
        doc = back;
        const std::string again = WriteDxf(path.substr(path.rfind('/') + 1) + suffix + ".dxf", 2);
        doc = kept;
        DisposeDocumentRecords(back);
        return again;
    }
};

bool HaveEzdxf() {
#ifdef DW_PYTHON
    return std::system((std::string(DW_PYTHON) + " -c 'import ezdxf' 2>/dev/null").c_str()) == 0;
#else
    return false;
#endif
}

// DXF in every flavour holds the sheet (in sheet units, symbols in the drawing's own lengths with
// the scale on their INSERTs): ezdxf explodes every entity to the same place at every scale, and so
// does our own reader's drawing of the file.
TEST_F(ScaleSweep, DxfDrawsTheSameSheetAtEveryScale) {
    if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf not installed (scripts/ensure-packages.sh)";
    // Per scale and flavour: the file, our reader's drawing of it, and that read at the drawing's
    // own scale as the import scale.
    std::vector<std::string> paths;
    for (const DrawingScale& at : kScales) {
        SCOPED_TRACE(at.name);
        Build(at);
        ASSERT_FALSE(HasFatalFailure());
        for (UInt16 flavour = 0; flavour <= 3; ++flavour) {
            const std::string path =
                WriteDxf(std::string(at.name) + "_" + std::to_string(flavour) + ".dxf", flavour);
            paths.push_back(path);
            paths.push_back(ReadBackAsDxf(path, ImportDXF, ".back"));
            GeneralPrefs.importScale = at.scale;
            paths.push_back(ReadBackAsDxf(path, ImportDXF, ".scaled"));
            GeneralPrefs.importScale = 1.0;
        }
    }
    std::map<std::string, EzdxfRead> read = EzdxfGeometry(paths);
    for (size_t i = 0; i < paths.size(); ++i) {
        // The file of the same flavour at 1:1, and our reader's drawing of it.
        const std::string& path = paths[i];
        const size_t flavourAt = path.rfind('_') + 1;
        const std::string first = folder + "/1to1_" + path.substr(flavourAt, 5);
        const std::string expected = i % 3 == 0 ? first : first + ".back.dxf";
        ExpectSameGeometry(read[path], read[expected], path + " read by ezdxf");
    }
}

// The PDF of the drawing's PDF area is the same sheet at every scale: the same page, the same
// picture on it.
TEST_F(ScaleSweep, PdfShowsTheSameSheetAtEveryScale) {
    if (Shell("command -v pdftoppm pdfinfo").empty()) GTEST_SKIP() << "poppler-utils not installed";
    std::string first;
    std::string firstInfo;
    for (const DrawingScale& at : kScales) {
        SCOPED_TRACE(at.name);
        Build(at);
        ASSERT_FALSE(HasFatalFailure());
        const Float64* a = doc->settings->pdfArea;
        const std::string path = folder + "/" + at.name + ".pdf";
        FSRef file;
        ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
        ASSERT_EQ(DrawingToPDF(doc, false, a[0], a[1], a[2], a[3], &file), noErr);
        const std::string info = Shell("pdfinfo '" + path + "' | grep 'Page size'");
        const std::string raster = Shell("pdftoppm -r 72 -gray '" + path + "'");
        ASSERT_GT(raster.size(), 1000u);
        if (first.empty()) {
            first = raster, firstInfo = info;
            continue;
        }
        EXPECT_EQ(info, firstInfo);
        ASSERT_EQ(raster.size(), first.size());
        size_t differing = 0;
        for (size_t i = 0; i < raster.size(); ++i)
            differing += raster[i] != first[i];
        EXPECT_EQ(differing, 0u);
    }
}

// HPGL plots the sheet, whatever the drawing's scale: hp2xx finds the same range, and our own
// reader the same elements where they were.
TEST_F(ScaleSweep, HpglPlotsTheSameSheetAtEveryScale) {
    if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf not installed (scripts/ensure-packages.sh)";
    const bool hp2xx = !Shell("command -v hp2xx").empty();
    std::vector<std::string> backs;
    std::string expectedRange;
    for (const DrawingScale& at : kScales) {
        SCOPED_TRACE(at.name);
        Build(at);
        ASSERT_FALSE(HasFatalFailure());
        const std::string path = Write(std::string(at.name) + ".plt", [](DocWindowRecord* d, const FSRef* f) {
            return ExportHPGL(d, f, false);
        });
        std::string range;
        if (hp2xx) {
            const std::string out = Shell("hp2xx -m svg -f '" + folder + "/hp2xx.svg' '" + path + "' 2>&1");
            const size_t at = out.find("Coordinate range");
            range = at == std::string::npos ? out : out.substr(at, out.find('\n', at) - at);
        }
        backs.push_back(ReadBackAsDxf(path, ImportHPGL));
        if (expectedRange.empty())
            expectedRange = range;
        else
            EXPECT_EQ(range, expectedRange);
    }
    std::map<std::string, EzdxfRead> read = EzdxfGeometry(backs);
    for (const std::string& back : backs)
        ExpectSameGeometry(read[back], read[backs.front()], back + " read by us");
}

// IGES holds the drawing's own lengths (the sheet divided by the scale, in the file's unit): Open
// CASCADE finds the shapes spanning the 1:1 extents divided by the scale, and our own reader puts the
// elements back on the same sheet, at the drawing's scale.
TEST_F(ScaleSweep, IgesHoldsTheDrawingsOwnLengthsAtEveryScale) {
    if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf not installed (scripts/ensure-packages.sh)";
    std::vector<std::string> backs;
    double extents[4] = {0, 0, 0, 0};
    for (const DrawingScale& at : kScales) {
        SCOPED_TRACE(at.name);
        Build(at);
        ASSERT_FALSE(HasFatalFailure());
        const std::string path = Write(std::string(at.name) + ".igs", [](DocWindowRecord* d, const FSRef* f) {
            return ExportIGES(d, f, false);
        });
#ifdef DW_IGES_OCCT_CHECK
        const std::string out = Shell(std::string("'") + DW_IGES_OCCT_CHECK + "' '" + path + "' 2>/dev/null");
        const size_t e = out.find("extents ");
        ASSERT_NE(e, std::string::npos) << out;
        double box[4];
        std::istringstream(out.substr(e + 8)) >> box[0] >> box[1] >> box[2] >> box[3];
        for (int k = 0; k < 4; ++k) {
            if (at.scale == 1 && at.unit == 0)
                extents[k] = box[k];
            else
                EXPECT_NEAR(box[k] * at.scale, extents[k], 1e-3 * std::max(1.0, std::fabs(extents[k]))) << k;
        }
#endif
        Float64 scale = 0;
        backs.push_back(ReadBackAsDxf(path, ImportIGES, ".back", &scale));
        EXPECT_DOUBLE_EQ(scale, at.scale);
    }
    std::map<std::string, EzdxfRead> read = EzdxfGeometry(backs);
    for (const std::string& back : backs)
        ExpectSameGeometry(read[back], read[backs.front()], back + " read by us");
}

// A hole list is for the drilling machine: it holds the holes in millimetres of the part itself,
// the sheet divided by the scale, and reads back as those millimetres.
TEST_F(ScaleSweep, HoleListHoldsTheMillimetresOfThePart) {
    std::vector<std::vector<double>> expected;
    for (const DrawingScale& at : kScales) {
        SCOPED_TRACE(at.name);
        Build(at);
        ASSERT_FALSE(HasFatalFailure());
        std::string text = HoleListText(doc);
        std::vector<std::vector<double>> holes;
        std::istringstream lines(text);
        std::string line;
        std::getline(lines, line, '\r'); // HOLES
        while (std::getline(lines, line, '\r')) {
            for (char& c : line)
                c = c == ',' ? '.' : c == ';' ? ' ' : c;
            std::istringstream in(line);
            std::vector<double> v(3);
            in >> v[0] >> v[1] >> v[2];
            holes.push_back(v);
        }
        ASSERT_FALSE(holes.empty()) << text;
        if (expected.empty()) {
            expected = holes;
        } else {
            ASSERT_EQ(holes.size(), expected.size()) << text;
            for (size_t i = 0; i < holes.size(); ++i)
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(holes[i][k] * at.scale, expected[i][k], 0.001 * std::max(1.0, at.scale)) << i;
        }
        // Read back: circles of those millimetres.
        const std::string path = Write(std::string(at.name) + ".fix", [](DocWindowRecord* d, const FSRef* f) {
            return ExportHoleList(d, f, false);
        });
        FSRef file;
        ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
        DocWindowRecord* back = nullptr;
        ASSERT_TRUE(ImportHoleList(&back, &file));
        std::vector<double> radii;
        const Float64 f = back->settings->drawingScale;
        for (ArcRecord* a = back->arcHead->next; a; a = a->next)
            radii.push_back(a->radius / f);
        DisposeDocumentRecords(back);
        ASSERT_EQ(radii.size(), holes.size());
        for (size_t i = 0; i < radii.size(); ++i)
            EXPECT_NEAR(radii[i], holes[i][2], 0.001) << i;
    }
}

} // namespace
