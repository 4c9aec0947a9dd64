// Dimension texts in what every export writes: a part in inches, feet or metres at 1:1, 2:1 and
// 1:500 reads, in its PDF, DXF and IGES, what was drawn to its unit's decimals.
#include "FilesFixture.h"
#include "TestSupport.h"

#include "Exchange/DxfWriter.h"
#include "Exchange/IgesWriter.h"
#include "Files/PdfOutput.h"
#include "Model/Dimensions.h"
#include "Model/DrawingUnits.h"
#include "Model/ElementRecords.h"
#include "View/ContentPasses.h"
#include "View/ElementDrawing.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Runs a shell command and returns everything it printed, including stderr, so a failed assertion
// shows the tool's error messages as well as its output.
std::string RunTool(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    // If the pipe cannot be opened, the result is empty, so every later find in the test fails
    // instead of crashing.
    if (!pipe) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    pclose(pipe);
    return out;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this a string construction rather than
    // a function declaration.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DimensionTextsOut : public FilesTest {
  protected:
    void SetUp() override {
        // The application must exist before the fixture's own setup, because dimension texts are
        // measured and drawn.
        EnsureTestApplication(); // texts are measured and drawn
        FilesTest::SetUp();
        folder = MakeTestFolder("dimension-texts-out");
        InstallViewDrawingHooks();
    }
    void TearDown() override {
        FilesTest::TearDown();
        // Clears the drawing hooks installed in SetUp so that later tests do not draw through
        // them.
        gViewHooks = ViewHooks{};
    }
    std::string folder;
};

} // namespace

TEST_F(DimensionTextsOut, EveryExportReadsWhatWasDrawnToTheUnitsDecimals) {
    struct Case {
        const char* unit;
        SInt16 code;
        Float64 edge, hole; // in the unit
        const char *edgeText, *holeText;
    } cases[] = {
        {"in", 8, 3.5, 0.25, "3.500", "0.250"},
        {"ft", 7, 3.5, 0.25, "3.50", "0.25"},
        {"m", -3, 1.703, 0.08, "1.70", "0.08"}, // a sheet holds at most 5 m at 2:1
    };
    for (const Case& c : cases)
        for (Float64 scale : {1.0, 2.0, 1.0 / 500}) {
            // The scale goes into the name as thousandths: 1.0 gives "in_1000", and 1/500 gives
            // "in_2". Each file and trace therefore stays distinct.
            const std::string name = std::string(c.unit) + "_" + std::to_string(int(scale * 1000));
            SCOPED_TRACE(name);
            DocWindowRecord* doc = NewDoc();
            DocSettings* s = doc->settings;
            s->unitCode = c.code;
            ApplyUsualUnitDecimals(s);
            s->drawingScale = scale;
            // Converts one unit into sheet millimetres at this scale, so the drawn geometry
            // carries the scale while the texts must still read the model size.
            const Float64 toSheet = UnitToMillimetres(doc) * scale;
            const Float64 edge = c.edge * toSheet;
            ASSERT_NE(CreateHorizontalDimension(doc, 0, 0, edge, 0, 0, 10, nullptr, nullptr, nullptr),
                      nullptr);
            // A length-prefixed string: the first byte counts the two bytes after it, and those
            // are the same bytes the PDF check expects before the hole text.
            const UInt8 diameter[] = {2, 0xC3, 0x98};
            std::memcpy(s->dimPrefix, diameter, sizeof diameter);
            ArcRecord circle{};
            circle.cx = edge / 2, circle.cy = 40, circle.radius = c.hole / 2 * toSheet;
            ASSERT_NE(CreateDiameterDimension(doc, &circle, edge / 2 + 30, 40, nullptr, nullptr, nullptr),
                      nullptr);

            const std::string pdf = folder + "/" + name + ".pdf";
            FSRef pdfRef = RefFor(pdf);
            ASSERT_EQ(DrawingToPDF(doc, false, -20, -20, edge + 60, 90, &pdfRef), noErr);
            const std::string shown = RunTool("pdftotext '" + pdf + "' -");
            EXPECT_NE(shown.find(c.edgeText), std::string::npos) << shown;
            EXPECT_NE(shown.find(std::string("\xC3\x98") + c.holeText), std::string::npos) << shown;

            const std::string dxf = folder + "/" + name + ".dxf";
            FSRef dxfRef = RefFor(dxf);
            ASSERT_EQ(ExportDXF(doc, &dxfRef, false), noErr);
            const std::string dxfText = FileText(dxf);
            // In DXF the value sits on its own line, so the newline before it and the carriage
            // return after it make sure the whole value matches, not part of a longer number.
            EXPECT_NE(dxfText.find(std::string("\n") + c.edgeText + "\r"), std::string::npos);
            EXPECT_NE(dxfText.find(std::string(c.holeText) + "\r"), std::string::npos);

            OSErr err = noErr;
            const std::string iges = IGESFileText(doc, name + ".igs", &err);
            ASSERT_EQ(err, noErr);
            // IGES writes strings in Hollerith form, as the length, then H, then the text, for
            // example 5H3.500.
            EXPECT_NE(iges.find(std::to_string(std::strlen(c.edgeText)) + "H" + c.edgeText),
                      std::string::npos);
            EXPECT_NE(iges.find(c.holeText), std::string::npos);
        }
}
