// Names and line types from files of other programs (Tests/Interop/make_dxf_names_and_line_types.py,
// ezdxf, run at test time): names in other scripts kept by the stand-ins that read alike, apart from
// each other and named in the report, and written back so that ezdxf reads them with the code page the
// file declares; line types known by their description alone.
#include "DxfReaderTestSupport.h"
#include "TestSupport.h"

#include "Exchange/DxfCodePages.h"
#include "Exchange/DxfWriter.h"
#include "Model/Symbols.h"
#include "Platform/DialogManager.h"

#include <sstream>

namespace {

std::string CasesFolder() {
    return TestOutputPath("dxf-names");
}

std::string LayerName(const DocWindowRecord* doc, int n) {
    const UInt8* s = doc->layerNames->names[n];
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// What ezdxf reads of a file, by name: "CODEPAGE", "LAYER", "BLOCK" and "INSERT" lines.
std::vector<std::string> EzdxfNames(const std::string& path) {
    std::vector<std::string> lines;
#if defined(DW_PYTHON)
    std::istringstream out(CommandOutput(std::string(DW_PYTHON) + " " + DW_FIXTURE_DIR +
                                         "/../Interop/dxf_names_ezdxf.py " + path));
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
#else
    (void)path;
#endif
    return lines;
}

class DxfNamesTest : public DxfMadeFilesTest {
  protected:
    static bool made;
    static void SetUpTestSuite() { made = MakeDxfFiles({"make_dxf_names_and_line_types.py"}, CasesFolder()); }
    bool FilesMade() const override { return made; }
};
bool DxfNamesTest::made = false;

// The layers of the files in the drawing, and the blocks as symbols; the file's spelling of each
// changed name beside the drawing's.
const std::pair<const char*, const char*> kLayers[] = {{"Fundament", "Fundament"},
                                                       {"Фундамент", "Fundament 2"},
                                                       {"ЩИТ", "SHCHIT"},
                                                       {"Стены 1", "Steny 1"},
                                                       {"Κτίριο", "Ktirio"},
                                                       {"日本", "??"},
                                                       {"中国", "?? 2"}};
const std::pair<const char*, const char*> kBlocks[] = {{"ИИ27001", "II27001"}, {"Опора", "Opora"}};

} // namespace

// In a code page (Greek and CJK as escapes) and in UTF-8 alike: each name by what reads alike, none
// taken by two layers, and each changed one named in the report and in the log.
TEST_F(DxfNamesTest, NamesInOtherScriptsReadAlikeStayApartAndAreNamed) {
    for (const char* version : {"R12", "R2000", "R2018"}) {
        SCOPED_TRACE(version);
        ClearRecordedAlerts();
        ASSERT_TRUE(ImportFile(CasesFolder() + "/names-" + version + ".dxf"));
        for (size_t n = 0; n < std::size(kLayers); ++n)
            EXPECT_EQ(LayerName(doc, int(n) + 2), kLayers[n].second) << kLayers[n].first;
        EXPECT_EQ(SymbolNames(doc), (std::vector<std::string>{"II27001", "Opora"}));
        EXPECT_EQ(ListOf(doc->instanceHead).size(), 2u);
        ASSERT_EQ(RecordedAlerts().size(), 1u);
        const std::string report = RecordedAlerts()[0].paramsUTF8[0];
        // Read whole, whatever its version: the names alone are told, with why.
        EXPECT_NE(report.find("was read whole; some of its names are kept otherwise than it spells them: 8 "
                              "names with letters replaced: layer Фундамент as Fundament 2"),
                  std::string::npos)
            << report;
        EXPECT_EQ(report.find("layer Fundament as"), std::string::npos) << "a name kept is not named";
        const std::string log = Log();
        for (size_t n = 1; n < std::size(kLayers); ++n)
            EXPECT_NE(log.find(DXFUtf8ToLogBytes(std::string("layer ") + kLayers[n].first + " as " +
                                                 kLayers[n].second)),
                      std::string::npos)
                << kLayers[n].first;
        for (const auto& [file, kept] : kBlocks)
            EXPECT_NE(log.find(DXFUtf8ToLogBytes(std::string("block ") + file + " as " + kept)),
                      std::string::npos)
                << file;
        DisposeDocumentRecords(doc);
        doc = nullptr;
    }
}

// Written back, ezdxf finds every layer and block under a name of its own that reads alike, the
// inserts naming their blocks, and the code page the header declares in R12 and in R2000 alike; the
// older header declares none.
TEST_F(DxfNamesTest, NamesGoBackReadAlikeWithTheCodePage) {
#if defined(DW_PYTHON)
    ASSERT_TRUE(ImportFile(CasesFolder() + "/names-R2018.dxf"));
    DocWindowRecord* read = doc;
    for (UInt16 flavour : {0, 1, 2}) {
        SCOPED_TRACE(flavour);
        read->settings->dxfFlavour = flavour;
        std::string path = folder + "/names-back-" + std::to_string(flavour) + ".dxf";
        FSRef file{};
        ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
        ASSERT_EQ(ExportDXF(read, &file, false), noErr);
        std::vector<std::string> layers, blocks, inserts;
        std::string codePage;
        for (const std::string& line : EzdxfNames(path)) {
            const std::string value = line.substr(line.find(' ') + 1);
            if (line.rfind("CODEPAGE ", 0) == 0) codePage = value;
            if (line.rfind("LAYER ", 0) == 0) layers.push_back(value);
            if (line.rfind("BLOCK ", 0) == 0 && value[0] != '*') blocks.push_back(value);
            if (line.rfind("INSERT ", 0) == 0) inserts.push_back(value);
        }
        EXPECT_EQ(codePage, flavour == 0 ? "-" : "dos861");
        EXPECT_EQ(layers, (std::vector<std::string>{"0", "DEFPOINTS", "FUNDAMENT", "FUNDAMENT_2", "SHCHIT",
                                                    "STENY_1", "KTIRIO", "LAYER_7", "_2"}));
        EXPECT_EQ(blocks, (std::vector<std::string>{"II27001", "OPORA"}));
        EXPECT_EQ(inserts, (std::vector<std::string>{"II27001", "OPORA"}));
    }
    DisposeDocumentRecords(read);
    doc = nullptr;
#else
    GTEST_SKIP() << "no python";
#endif
}

// A line type that gives a description and no dashes is the drawing's own that its description
// names, and nothing is said of it.
TEST_F(DxfNamesTest, LineTypesWithoutDashesTakeTheirDescription) {
    ASSERT_TRUE(ImportFile(CasesFolder() + "/linetypes-R2000.dxf"));
    const struct {
        const char* name;
        SInt16 style;
    } cases[] = {{"Hidden __ __ __", 2}, {"Dots ....", 6}, {"Border __ __ . __ __ .", 3}, {"Solid line", 1}};
    std::vector<LineRecord*> lines = ListOf(doc->lineHead);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t n = 0; n < lines.size(); ++n)
        EXPECT_EQ(lines[n]->lineType, cases[n].style) << cases[n].name;
    EXPECT_TRUE(RecordedAlerts().empty());
}
