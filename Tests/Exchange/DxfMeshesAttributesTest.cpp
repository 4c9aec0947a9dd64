// Meshes and a floor plan written by another program (Tests/Interop/make_dxf_meshes_and_attributes.py,
// ezdxf, run at test time): meshes drawn by the edges of their faces, line types taken as the drawing's
// own, and the attribute values of block instances shown, grouped with their instances and written
// back as their attributes.
#include "DxfReaderTestSupport.h"
#include "TestSupport.h"

#include "Exchange/DxfWriter.h"
#include "Model/Selection.h"
#include "Model/Symbols.h"
#include "Model/Transform.h"
#include "Model/UndoJournal.h"
#include "Platform/DialogManager.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

std::string CasesFolder() {
    return TestOutputPath("dxf-meshes-attributes");
}

std::string Text(const TextRecord* t) {
    return std::string(reinterpret_cast<const char*>(t->text + 1), t->text[0]);
}

std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[1024];
    while (std::fgets(buf, sizeof buf, pipe))
        out += buf;
    if (pclose(pipe) != 0) out += "<failed>";
    return out;
}

class DxfMeshesAttributesTest : public DxfMadeFilesTest {
  protected:
    static bool made;
    static void SetUpTestSuite() {
        made = MakeDxfFiles({"make_dxf_meshes_and_attributes.py"}, CasesFolder());
    }
    bool FilesMade() const override { return made; }
    static std::vector<std::string> Lines(const std::string& file) {
        std::vector<std::string> lines;
        std::ifstream in(CasesFolder() + "/" + file);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Each line once, its ends in order, as "x1 y1 x2 y2".
    std::vector<std::string> DrawnLines() const {
        std::vector<std::string> lines;
        for (LineRecord* l : ListOf(doc->lineHead)) {
            std::pair<double, double> a{l->x1, l->y1}, b{l->x2, l->y2};
            if (b < a) std::swap(a, b);
            char buf[128];
            std::snprintf(buf, sizeof buf, "%g %g %g %g", a.first, a.second, b.first, b.second);
            lines.push_back(buf);
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    // The texts that share the instance's key.
    std::vector<TextRecord*> ValuesOf(const SymbolInstanceRecord* instance) const {
        std::vector<TextRecord*> texts;
        for (TextRecord* t : ListOf(doc->textHead))
            if (instance->group > 0 && t->group == instance->group) texts.push_back(t);
        return texts;
    }
};
bool DxfMeshesAttributesTest::made = false;

} // namespace

// A polyface cube and a polygon mesh closed in one direction come in as the visible edges of their
// faces seen from above, each once; nothing is named as left out.
TEST_F(DxfMeshesAttributesTest, MeshesAreDrawnByTheEdgesOfTheirFaces) {
    std::vector<std::string> truth = Lines("mesh-truth.txt");
    std::sort(truth.begin(), truth.end());
    for (const char* version : {"R12", "R2000"}) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(ImportFile(CasesFolder() + "/mesh-" + version + ".dxf"));
        EXPECT_EQ(DrawnLines(), truth);
        EXPECT_EQ(doc->polylineHead->next, nullptr);
        EXPECT_TRUE(AlertTexts().empty());
        DisposeDocumentRecords(doc);
        ClearRecordedAlerts();
    }
}

// Face records that name a vertex the mesh lacks draw their other edges; a polygon mesh whose vertices
// do not make its rows is named, never drawn as a path through them.
TEST_F(DxfMeshesAttributesTest, BrokenMeshesDrawWhatTheyHoldAndSaySoOtherwise) {
    auto vertex = [](const char* flags, const char* x, const char* y, DxfCodePairs face = {}) {
        return DxfCodePairs{{0, "VERTEX"}, {8, "0"}, {10, x}, {20, y}, {30, "0"}, {70, flags}} + face;
    };
    DxfCodePairs polyface =
        DxfCodePairs{{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "64"}, {71, "3"}, {72, "2"}} +
        vertex("192", "0", "0") + vertex("192", "10", "0") + vertex("192", "0", "10") +
        vertex("128", "0", "0", {{71, "1"}, {72, "2"}, {73, "3"}}) +
        vertex("128", "0", "0", {{71, "1"}, {72, "9"}, {73, "-2"}}) + DxfCodePairs{{0, "SEQEND"}};
    DxfCodePairs grid = DxfCodePairs{{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "16"}, {71, "2"}, {72, "2"}} +
                        vertex("64", "100", "0") + vertex("64", "110", "0") + vertex("64", "100", "10") +
                        DxfCodePairs{{0, "SEQEND"}};
    ASSERT_TRUE(Import(DxfEntities(polyface + grid)));
    EXPECT_EQ(DrawnLines(), (std::vector<std::string>{"0 0 0 10", "0 0 10 0", "0 10 10 0"}));
    ASSERT_EQ(AlertTexts().size(), 1u);
    EXPECT_NE(AlertTexts()[0].find("POLYGON MESH 1"), std::string::npos) << AlertTexts()[0];
}

// A line type of the file is the drawing's own of its name, a scaled variant's too, or of its dashes;
// one that is neither is drawn as its description's nearest and named, others are not.
TEST_F(DxfMeshesAttributesTest, LineTypesOfTheFileAreTheDrawingsOwn) {
    for (const char* version : {"R12", "R2004"}) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(ImportFile(CasesFolder() + "/plan-" + version + ".dxf"));
        // by the lines' heights in the plan
        const std::map<double, SInt16> styles = {{5, 3},    // GRIDLINES: GRIDLINE, a long and a short dash
                                                 {40, 3},   // the same
                                                 {-20, 6},  // HIDDEN: HIDDEN2
                                                 {-30, 3},  // CENTER2
                                                 {-35, 2},  // DASHED2
                                                 {-40, 4},  // PHANTOM2
                                                 {-45, 3},  // CENTERX2
                                                 {-50, 1}}; // WAVY, none of the drawing's
        for (LineRecord* l : ListOf(doc->lineHead)) {
            SCOPED_TRACE(l->y1);
            ASSERT_EQ(styles.count(l->y1), 1u);
            EXPECT_EQ(l->lineType, styles.at(l->y1));
        }
        ASSERT_EQ(AlertTexts().size(), 1u);
        const std::string said = AlertTexts()[0];
        EXPECT_NE(said.find("drawn as its nearest: WAVY"), std::string::npos) << said;
        for (const char* kept : {"HIDDEN2", "GRIDLINE", "CENTER", "DASHED", "PHANTOM"})
            EXPECT_EQ(said.find(kept), std::string::npos) << said;
        DisposeDocumentRecords(doc);
        ClearRecordedAlerts();
    }
}

// Each grid bubble shows its own value where the file places it, on its layer, sharing a key with its
// instance; the block shows only its constant attribute. Turned and scaled as a key group, or
// exploded, the value goes with the bubble.
TEST_F(DxfMeshesAttributesTest, EachInstanceShowsItsOwnValuesAndKeepsThem) {
    std::vector<std::string> truth = Lines("plan-truth.txt");
    ASSERT_EQ(truth.size(), 4u);
    for (const char* version : {"R12", "R2004"}) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(ImportFile(CasesFolder() + "/plan-" + version + ".dxf"));
        SymbolDefRecord* bubble = ListOf(doc->symbolDefHead)[0];
        ASSERT_EQ(SymbolNames(doc)[0], "GRIDBUB");
        std::vector<std::string> ownTexts;
        for (TextRecord* t : ListOf(bubble->textHead))
            ownTexts.push_back(Text(t));
        EXPECT_EQ(ownTexts, std::vector<std::string>{"axis"});
        std::vector<SymbolInstanceRecord*> instances = ListOf(doc->instanceHead);
        ASSERT_EQ(instances.size(), 4u);
        std::set<SInt16> keys;
        for (size_t i = 0; i < instances.size(); ++i) {
            SCOPED_TRACE(truth[i]);
            std::istringstream expected(truth[i]);
            std::string value;
            double x = 0, y = 0;
            expected >> value >> x >> y;
            keys.insert(instances[i]->group);
            std::vector<TextRecord*> texts = ValuesOf(instances[i]);
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(Text(texts[0]), value);
            EXPECT_NEAR(texts[0]->x, x, 1e-9);
            EXPECT_NEAR(texts[0]->y, y, 1e-9);
            EXPECT_EQ(texts[0]->justification, 4); // centred on its point, as the file aligns it
            EXPECT_EQ(texts[0]->layer, instances[i]->layer);
        }
        EXPECT_EQ(keys.size(), 4u);
        EXPECT_EQ(keys.count(0), 0u);
        EXPECT_EQ(ListOf(doc->textHead).size(), 4u); // no loose texts, no hidden values
        ASSERT_EQ(AlertTexts().size(), 1u);
        EXPECT_NE(AlertTexts()[0].find("4 invisible attribute values"), std::string::npos) << AlertTexts()[0];

        // The bubble "12" turned a quarter about the origin as its key group: its value turns with it.
        SymbolInstanceRecord* twelve = instances[3];
        TextRecord* value = ValuesOf(twelve)[0];
        SetSelectedFlag(doc->drawing, &twelve->selected, 1);
        CollectElementKeys(doc);
        SelectElementsOfKeySet(doc);
        TransformState* state = TransformStateOf(doc);
        state->kind = kTransformRotate, state->refX = 0, state->refY = 0;
        state->angle = 90, state->cosine = 0, state->sine = 1;
        BeginUndoStep(doc);
        TransformAllElements(doc, 0);
        EndUndoStep(doc);
        EXPECT_NEAR(twelve->x, -40, 1e-9);
        EXPECT_NEAR(twelve->y, 60, 1e-9);
        EXPECT_NEAR(value->x, twelve->x, 1e-9);
        EXPECT_NEAR(value->y, twelve->y, 1e-9);
        EXPECT_NEAR(value->angle, 120, 1e-9);
        // Exploded, the bubble's circle stands round its value, which keeps its place and key.
        SInt16 key = twelve->group;
        ExplodeSymbolInstance(doc, twelve);
        ASSERT_EQ(ListOf(doc->arcHead).size(), 1u);
        ArcRecord* circle = ListOf(doc->arcHead)[0];
        EXPECT_NEAR(circle->cx, -40, 1e-9);
        EXPECT_NEAR(circle->cy, 60, 1e-9);
        EXPECT_NEAR(circle->radius, 10, 1e-9);
        EXPECT_EQ(value->group, key);
        EXPECT_NEAR(value->x, -40, 1e-9);
        DisposeDocumentRecords(doc);
        ClearRecordedAlerts();
    }
}

// The plan written back in every flavour: ezdxf finds each bubble's value as the attribute of its
// insert, on the insert's layer, no loose text, and nothing to mend; our reader groups them again.
TEST_F(DxfMeshesAttributesTest, AttributesGoBackWithTheirInstancesInEveryFlavour) {
#if defined(DW_PYTHON)
    ASSERT_TRUE(ImportFile(CasesFolder() + "/plan-R2004.dxf"));
    DocWindowRecord* plan = doc;
    for (UInt16 flavour = 0; flavour <= 3; ++flavour) {
        SCOPED_TRACE(flavour);
        plan->settings->dxfFlavour = flavour;
        std::string path = folder + "/plan-back-" + std::to_string(flavour) + ".dxf";
        FSRef file{};
        ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
        ASSERT_EQ(ExportDXF(plan, &file, false), noErr);
        std::string audit = Output(std::string(DW_PYTHON) + " " + DW_EZDXF_CHECK + " --audit " + path);
        EXPECT_EQ(audit.find("AUDIT"), std::string::npos) << audit;
        EXPECT_EQ(audit.find("<failed>"), std::string::npos) << audit;
        std::string inserts =
            Output(std::string(DW_PYTHON) +
                   " -c 'import ezdxf,sys\nfor e in ezdxf.readfile(sys.argv[1]).modelspace():\n"
                   " print(e.dxftype(), e.dxf.layer, *[a.dxf.text for a in getattr(e, \"attribs\", [])])' " +
                   path);
        EXPECT_NE(inserts.find("INSERT BUBBLES 4\nINSERT BUBBLES WF\nINSERT BUBBLES B\nINSERT BUBBLES 12\n"),
                  std::string::npos)
            << inserts;
        EXPECT_EQ(inserts.find("TEXT"), std::string::npos) << inserts;

        ASSERT_TRUE(ImportFile(path));
        std::vector<SymbolInstanceRecord*> instances = ListOf(doc->instanceHead);
        ASSERT_EQ(instances.size(), 4u);
        for (SymbolInstanceRecord* i : instances)
            EXPECT_EQ(ValuesOf(i).size(), 1u);
        DisposeDocumentRecords(doc);
        doc = plan;
    }
#endif
}
