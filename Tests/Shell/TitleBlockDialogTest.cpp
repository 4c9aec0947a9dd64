// The title block end to end: Edit item 11 opens dialog 146 over the drawing's twenty fields, OK stores
// them cut to their capacities and sets the drawing scale from field 7, and an empty drawing takes the
// paper template field 6 names. The six templates kept with the program are checked as read.
#include "../Tools/ToolGuiFixture.h"

#include "Files/NativeDocument.h"
#include "Files/TitleBlock.h"
#include "Model/DocSettings.h"
#include "Model/NewDocument.h"
#include "Other/BundleFiles.h"
#include "Files/Preferences.h"
#include "Platform/AppResources.h"
#include "Platform/MacRoman.h"
#include "View/TextDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

// Gives field n of the title block as UTF-8 so the checks compare plain strings; n counts from 1,
// as the dialog's fields do, so fields[6] in Answer lands in field 7.
std::string Field(DocWindowRecord* doc, int n) {
    return PStrToUTF8(TitleBlockField(doc->drawing->titleBlock, n));
}

// Drives the title block dialog on the fixture's document through the Edit menu, with every answer
// queued as keys before the loop runs.
class TitleBlockMenu : public ToolGuiTest {
  protected:
    // Opens the dialog, types into fields 1, 2, ... (an empty text leaves the field as it is) and ends
    // with Return (OK) or Escape (Cancel). The fields stand in two columns of ten, 1 to 10 on the left:
    // Tab goes row by row, from field k to field k + 10 and on to field k + 1.
    void Answer(const std::vector<std::string>& fields, bool ok) {
        ASSERT_TRUE(ChooseMenuItem(kEditMenu, 11));
        for (size_t row = 0; row < 10; ++row)
            for (size_t column = 0; column < 2; ++column) {
                // Every field but the first is reached by one Tab, 19 in all; the first field
                // already has the keys when the dialog opens.
                if (row + column > 0) QueueKey(kKeyCodeTab, kTabCharCode);
                // Row by row, so for example row 2 of the right column gives index 12, which is
                // field 13.
                const size_t i = column * 10 + row;
                // Indexes past the vector and empty texts queue no keys, so those fields keep what
                // they held.
                if (i < fields.size() && !fields[i].empty()) QueueTypedText(fields[i]);
            }
        if (ok)
            QueueKey(kKeyCodeReturn, kReturnCharCode);
        else
            QueueKey(kKeyCodeEscape, kEscapeCharCode);
        RunLoop();
    }
};

} // namespace

// Field 1 takes 19 characters, field 2 three and field 4 255, so the 25 N's, five digits and 300
// t's come back cut to those lengths; field 3 is skipped as empty.
TEST_F(TitleBlockMenu, OKStoresFieldsCutToTheirCapacities) {
    const std::string longText(25, 'N');
    Answer({longText, "12345", "", std::string(300, 't')}, true);
    EXPECT_EQ(Field(doc, 1), std::string(19, 'N'));
    EXPECT_EQ(Field(doc, 2), "123");
    EXPECT_EQ(Field(doc, 4), std::string(255, 't'));
    EXPECT_TRUE(doc->drawing->changed);
}

TEST_F(TitleBlockMenu, CancelKeepsFieldsAndScale) {
    const std::string before = Field(doc, 1);
    const double scale = doc->settings->drawingScale;
    // A scale typed into field 7 must not reach the settings either when Escape ends the dialog.
    Answer({"Other", "", "", "", "", "", "1:50"}, false);
    EXPECT_EQ(Field(doc, 1), before);
    EXPECT_EQ(doc->settings->drawingScale, scale);
    EXPECT_FALSE(doc->drawing->changed);
}

TEST_F(TitleBlockMenu, ScaleFieldSetsTheDrawingScale) {
    Answer({"", "", "", "", "", "", "1:50"}, true);
    // 1:50 is read as 1 / 50 = 0.02; the field itself keeps the text as typed.
    EXPECT_DOUBLE_EQ(doc->settings->drawingScale, 0.02);
    EXPECT_EQ(Field(doc, 7), "1:50");
}

TEST(TitleBlockScale, OnlyTwoPositiveNumbersWithAFiniteQuotientSetIt) {
    struct Case {
        const char* field;
        double want; // 0: unchanged
    } cases[] = {
        {"1:50", 0.02},      {"1,5:3", 0.5},      {"2D1:4", 5}, {"1:0", 0}, {"0:50", 0},
        {"-1:50", 0},        {"1:-50", 0},        {"150", 0},   {":", 0},   {"abc:def", 0},
        {"1D300:1D-300", 0}, {"1D-300:1D300", 0}, {"5:1 ", 5},
    };
    // A comma reads as a decimal point (1,5:3 gives 0.5) and D as an exponent (2D1:4 gives 20 / 4
    // = 5); 1D300:1D-300 has no finite quotient and 1D-300:1D300 gives zero, so neither sets the
    // scale, and a trailing space is allowed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        DocSettings settings{};
        settings.drawingScale = 1;
        DocWindowRecord doc{};
        doc.settings = &settings;
        Str255 field;
        // The last argument caps the Pascal string at 19 characters.
        UTF8ToPStr(c.field, field, 19);
        // The return says whether the scale was set; when it is not, drawingScale keeps the 1 it
        // started with.
        EXPECT_EQ(ApplyTitleBlockScale(&doc, field), c.want != 0);
        EXPECT_DOUBLE_EQ(settings.drawingScale, c.want != 0 ? c.want : 1);
    }
}

TEST_F(TitleBlockMenu, AnEmptyDrawingTakesThePaperTemplateOfField6) {
    // Field 6 names the format and field 4 the title; on an empty drawing the A3 template's lines,
    // all on layer 1023, span 420 by 297.
    Answer({"", "", "", "Pump housing", "", "A3"}, true);
    ASSERT_NE(doc->lineHead->next, nullptr);
    double maxX = 0, maxY = 0;
    for (LineRecord* e = doc->lineHead->next; e != nullptr; e = e->next) {
        EXPECT_EQ(e->layer, 1023);
        maxX = std::max({maxX, e->x1, e->x2});
        maxY = std::max({maxY, e->y1, e->y2});
    }
    EXPECT_DOUBLE_EQ(maxX, 420);
    EXPECT_DOUBLE_EQ(maxY, 297);
    EXPECT_EQ(doc->settings->paperFormat, 3);
    // The template's title shows field 4.
    bool shown = false;
    for (TextRecord* t = doc->textHead->next; t != nullptr; t = t->next) {
        Str255 text;
        // Copied so that expanding the variables works on a local string and leaves the record's
        // text as it is.
        std::memcpy(text, t->text, sizeof text);
        shown = shown || (ExpandTextVariables(doc, text) && PStrToUTF8(text) == "Pump housing");
    }
    EXPECT_TRUE(shown);
}

TEST_F(TitleBlockMenu, NoTemplateForADrawingWithElementsOrAnUnknownFormat) {
    const UInt16 format = doc->settings->paperFormat;
    // One drawn line makes the drawing non-empty, so A3 is refused; later, on a fresh document, B5
    // is no known format; in both cases paperFormat keeps its earlier value.
    Draw(0, 0, 10, 10);
    Answer({"", "", "", "", "", "A3"}, true);
    EXPECT_EQ(Lines(), 1);
    EXPECT_EQ(doc->settings->paperFormat, format);
    FreshDocument();
    Answer({"", "", "", "", "", "B5"}, true);
    EXPECT_EQ(doc->lineHead->next, nullptr);
    EXPECT_EQ(doc->settings->paperFormat, format);
}

TEST(PaperTemplates, NamesAndFormats) {
    const char* names[] = {"A4.cadx", "4A.cadx", "A3.cadx", "A2.cadx", "A1.cadx", "A0.cadx"};
    for (SInt16 index : {0, 1, 2, 3, 4, 5, 6, 7}) {
        Str255 name;
        UTF8ToPStr("kept", name, 255);
        // Indexes 0 and 7 lie outside 1 to 6 and leave the name untouched, hence "kept".
        PaperTemplateName(index, name);
        EXPECT_EQ(PStrToUTF8(name), index >= 1 && index <= 6 ? names[index - 1] : "kept") << index;
    }
    // Matching is case-sensitive: "a3" gives 0, like the empty format; "A4" and "A4 portrait" both
    // give 1.
    const std::pair<const char*, SInt16> formats[] = {{"A4", 1}, {"A4 portrait", 1}, {"A4 landscape", 2},
                                                      {"A3", 3}, {"A2", 4},          {"A1", 5},
                                                      {"A0", 6}, {"a3", 0},          {"", 0}};
    for (const auto& [text, index] : formats) {
        Str255 format;
        UTF8ToPStr(text, format, 255);
        EXPECT_EQ(PaperIndexForFormat(format), index) << text;
    }
}

// Each bundled template must span its sheet and hold one placeholder text per title-block field.
TEST(PaperTemplates, EachTemplateHoldsItsSheetAndTheTwentyFieldPlaceholders) {
    const double sizes[6][2] = {{210, 297}, {297, 210}, {420, 297}, {594, 420}, {841, 594}, {1189, 841}};
    FSRef folder{};
    ASSERT_EQ(FindResourcesFolder(&folder), noErr);
    for (SInt16 index = 1; index <= 6; ++index) {
        SCOPED_TRACE(index);
        Str255 name;
        PaperTemplateName(index, name);
        FSRef file{};
        ASSERT_EQ(
            FSMakeRef((std::string(folder.path) + "/English.lproj/Pages/" + PStrToUTF8(name)).c_str(), &file),
            noErr);
        DocWindowRecord* doc = nullptr;
        ASSERT_TRUE(OpenDocument(&doc, &file, false, -1, 0, 0));
        double maxX = 0, maxY = 0;
        for (LineRecord* e = doc->lineHead->next; e != nullptr; e = e->next) {
            maxX = std::max({maxX, e->x1, e->x2});
            maxY = std::max({maxY, e->y1, e->y2});
        }
        EXPECT_DOUBLE_EQ(maxX, sizes[index - 1][0]);
        EXPECT_DOUBLE_EQ(maxY, sizes[index - 1][1]);
        EXPECT_EQ(doc->settings->paperFormat, index);
        int placeholders = 0;
        for (TextRecord* t = doc->textHead->next; t != nullptr; t = t->next)
            placeholders += t->text[0] == 3 && t->text[1] == '^';
        EXPECT_EQ(placeholders, kTitleBlockFieldCount);
        DisposeDocumentRecords(doc);
    }
}

TEST(NormalizeAngle180, FoldsIntoHalfTurn) {
    // The result lies in [0, 180): -10 gives 170, 725 gives 5, and both 180 and -540 give 0.
    const double cases[][2] = {{0, 0}, {179, 179}, {180, 0}, {-10, 170}, {725, 5}, {-540, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NormalizeAngle180(c[0]), c[1]) << c[0];
}

TEST(PaperTemplates, AMissingTemplateIsTakenFromTheFolderLastLocated) {
    FSRef resources{};
    ASSERT_EQ(FindResourcesFolder(&resources), noErr);
    const std::string real = resources.path;
    // A resources folder without templates, and the user's own copy of the A3 template elsewhere.
    char bare[] = "/tmp/dw-bare-XXXXXX";
    char mine[] = "/tmp/dw-mine-XXXXXX";
    ASSERT_NE(mkdtemp(bare), nullptr);
    ASSERT_NE(mkdtemp(mine), nullptr);
    namespace fs = std::filesystem;
    for (const auto& e : fs::directory_iterator(real))
        if (e.path().extension() == ".rdesc") fs::copy_file(e.path(), fs::path(bare) / e.path().filename());
    fs::copy_file(real + "/English.lproj/Pages/A3.cadx", std::string(mine) + "/A3.cadx");
    const std::string chosen = std::string(mine) + "/A1.cadx"; // the one located before
    GeneralPrefsRecord saved = GeneralPrefs;
    // paperTemplateSpec is a Pascal string: a length byte, then the path; A1.cadx itself does not
    // exist, only its folder matters.
    GeneralPrefs.paperTemplateSpec[0] = UInt8(chosen.size());
    std::memcpy(GeneralPrefs.paperTemplateSpec + 1, chosen.data(), chosen.size());
    LoadAppResourcesFrom(bare);
    DocWindowRecord* doc = nullptr;
    ASSERT_TRUE(NewDocument(&doc, nullptr, 0));
    // Index 3 is A3, found beside the stored A1 path in the folder mine.
    EXPECT_TRUE(LoadPaperTemplate(doc, 3));
    EXPECT_NE(doc->lineHead->next, nullptr);
    EXPECT_EQ(doc->settings->paperFormat, 3);
    DisposeDocumentRecords(doc);
    // The preferences and resources are put back before the folders are removed, so later tests
    // see the program's own state.
    GeneralPrefs = saved;
    ResetAppResources();
    fs::remove_all(bare);
    fs::remove_all(mine);
}
