// Formula variables: checking texts, the table kept within its limit, and the variables file with
// its sidecar, its bad forms and a failed write.
#include "FilesFixture.h"

#include "Files/VariablesFile.h"
#include "Model/FormulaVariables.h"
#include "Platform/AppleDouble.h"
#include "Platform/ResourceFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test starts from a fresh document with an empty variable table. Set rebuilds the table
// through AppendVariable, and Texts reads back the live entries.
class VariablesTest : public FilesTest {
  protected:
    DocWindowRecord* doc = nullptr;
    void SetUp() override {
        FilesTest::SetUp();
        doc = NewDoc();
        doc->drawing->variableCount = 0;
    }
    // Set zeroes the count before appending, so each call replaces the table instead of extending
    // it. A text that AppendVariable refuses is a fatal failure inside the helper.
    void Set(const std::vector<std::string>& texts) {
        doc->drawing->variableCount = 0;
        for (const std::string& t : texts)
            ASSERT_TRUE(AppendVariable(doc, PStr(t)));
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        // Only the first VariableCountOf entries are read, so anything left in slots past the
        // count is never seen.
        for (SInt16 i = 0; i < VariableCountOf(doc); ++i)
            out.push_back(ToStd(doc->drawing->variables->entries[i]));
        return out;
    }
};

TEST_F(VariablesTest, TextsAreCheckedByTheEvaluatorAgainstTheOtherVariables) {
    Set({"A=2", "B=A*3"});
    struct Case {
        const char* text;
        SInt16 replacing;
        SInt16 error;
    };
    // A replacing of -1 checks a new variable, and 0 checks a replacement for entry 0. "a=3"
    // clashes with "A=2", so names compare without case. "B=Q" reports the taken name rather than
    // the unknown Q, while "C=Q+1" reaches the evaluator, so the name is checked before the
    // expression.
    const Case cases[] = {
        {"C=B+1", -1, 0},
        {"C=A*(2", -1, 1}, // the evaluator's code
        {"C=1/0", -1, 34}, // an evaluation error
        {"C", -1, kVariableNoEquals},
        {"=3", -1, kVariableNoName},
        {"1X=3", -1, kVariableBadName},
        {"a=3", -1, kVariableNameTaken}, // names in any case
        {"A=5", 0, 0},                   // a variable changed keeps its own name
        {"B=Q", -1, kVariableNameTaken},
        {"C=Q+1", -1, 4}, // an unknown name
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckVariableText(doc, PStr(c.text), c.replacing), c.error) << c.text;
}

TEST_F(VariablesTest, TheTableNeverTakesMoreThanFiftyAndDeletingMovesTheRestUp) {
    // This fills the table to the limit with V0=0 through V49=49, leaving no free entry.
    for (int i = 0; i < kVariableLimit; ++i)
        ASSERT_TRUE(AppendVariable(doc, PStr("V" + std::to_string(i) + "=" + std::to_string(i))));
    EXPECT_EQ(CheckVariableText(doc, PStr("W=1"), -1), kVariableTableFull);
    EXPECT_FALSE(AppendVariable(doc, PStr("W=1")));
    EXPECT_EQ(VariableCountOf(doc), kVariableLimit);
    // Index kVariableLimit lies one past the last usable entry, so a refused append must not write
    // there.
    EXPECT_EQ(doc->drawing->variables->entries[kVariableLimit][0], 0); // the spare slot untouched

    Set({"A=1", "B=2", "C=3"});
    DeleteVariable(doc, 2); // the last: the others stay
    EXPECT_EQ(Texts(), (std::vector<std::string>{"A=1", "B=2"}));
    Set({"A=1", "B=2", "C=3"});
    // Deleting the first entry moves B and C up to indexes 0 and 1, and the count drops to 2.
    DeleteVariable(doc, 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"B=2", "C=3"}));
}

TEST_F(VariablesTest, AFileHoldsTheCountLowByteFirstAndEachTextWithItsLength) {
    Set({"A=1", "B=2"});
    const std::string path = MakeTestFolder("variables") + "/two.var";
    FSRef file = RefFor(path);
    ASSERT_EQ(WriteVariablesFile(&file, doc), noErr);
    // The count 2 is stored as the bytes 2, 0. Each text follows as a length byte (3) and its
    // characters with no terminator: 2 + 4 + 4 = 10 bytes.
    EXPECT_EQ(ReadFileBytes(path), (std::vector<UInt8>{2, 0, 3, 'A', '=', '1', 3, 'B', '=', '2'}));

    // The sidecar: the type, the creator and the Finder's text read back through the fork reader.
    FInfo info{};
    ASSERT_EQ(FSGetFinderInfo(&file, &info), noErr);
    EXPECT_EQ(info.fdType, kVariablesFileType);
    EXPECT_EQ(info.fdCreator, kVariablesFileCreator);
    std::vector<UInt8> fork;
    ASSERT_EQ(FSReadResourceForkBytes(&file, &fork), noErr);
    std::vector<ResourceEntry> entries;
    ASSERT_EQ(ParseResourceFork(fork.data(), fork.size(), &entries), noErr);
    // The fork holds exactly one resource: an unnamed STR of id kFinderTextId whose data is longer
    // than one byte.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, FOUR_CHAR("STR "));
    EXPECT_EQ(entries[0].id, kFinderTextId);
    EXPECT_TRUE(entries[0].name.empty());
    EXPECT_GT(entries[0].data.size(), 1u);

    // Loaded back into three variables: appended after them, in file order; or replacing them.
    Set({"X=1", "Y=2", "Z=3"});
    VariablesReadReport report;
    // Appending puts A and B after X, Y and Z in file order. Reading again without appending
    // leaves only the file's two entries.
    ASSERT_EQ(ReadVariablesFile(&file, doc, true, &report), noErr);
    EXPECT_EQ(report.problem, kVariablesReadOK);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"X=1", "Y=2", "Z=3", "A=1", "B=2"}));
    ASSERT_EQ(ReadVariablesFile(&file, doc, false, &report), noErr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"A=1", "B=2"}));
}

TEST_F(VariablesTest, BadFilesAreToldAndKeepWhatWasReadBeforeTheFault) {
    struct Case {
        const char* what;
        std::vector<UInt8> bytes;
        SInt16 problem;
        std::vector<std::string> kept;
    };
    // Each case decodes into an empty table without appending. The count FF FF, low byte first, is
    // -1 and is refused before any entry is read. The count 9 with one entry keeps A=1 and then
    // runs past the end. A length of 9 with two bytes left also runs past the end. Trailing 'x'
    // after the one declared entry is reported, yet A=1 stays.
    const Case cases[] = {
        {"empty", {}, kVariablesNoCount, {}},
        {"one byte", {1}, kVariablesNoCount, {}},
        {"negative count", {0xFF, 0xFF, 3, 'A', '=', '1'}, kVariablesBadCount, {}},
        {"oversized count", {9, 0, 3, 'A', '=', '1'}, kVariablesPastEnd, {"A=1"}},
        {"entry past the end", {2, 0, 3, 'A', '=', '1', 9, 'B', '='}, kVariablesPastEnd, {"A=1"}},
        {"garbage", {2, 0, 3, 'A', '=', '1', 3, 0x01, 0xFE, 0x07}, kVariablesNotVariable, {"A=1"}},
        {"no equals", {1, 0, 2, 'A', 'B'}, kVariablesNotVariable, {}},
        {"bytes after", {1, 0, 3, 'A', '=', '1', 'x'}, kVariablesTrailing, {"A=1"}},
    };
    for (const Case& c : cases) {
        VariableTable table{};
        SInt16 count = 0;
        const VariablesReadReport r =
            DecodeVariablesFile(c.bytes.data(), c.bytes.size(), &table, &count, false);
        EXPECT_EQ(r.problem, c.problem) << c.what;
        ASSERT_EQ(count, SInt16(c.kept.size())) << c.what;
        for (size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(ToStd(table.entries[i]), c.kept[i]) << c.what;
    }

    // A file with a problem never empties the table: what was read before the problem is added, in
    // place of a variable of its name when replacing; only a whole file replaces the table.
    struct Into {
        const char* what;
        std::vector<UInt8> bytes;
        bool append;
        std::vector<std::string> after;
        SInt16 entry;
    };
    // The variable b=5 takes the place of B=2, since names match without case. C=3 has no namesake
    // and is added after A and B. When appending, B=5 sits beside B=2. The entry field is 0 when
    // even the count is missing and 2 when the second entry is the bad one.
    const Into into[] = {
        {"no variables file", {'h', 'e', 'l', 'l', 'o', '\n'}, false, {"A=1", "B=2"}, 1},
        {"too short", {7}, false, {"A=1", "B=2"}, 0},
        {"garbage after one", {2, 0, 3, 'b', '=', '5', 3, 0x01, 0xFE, 0x07}, false, {"A=1", "b=5"}, 2},
        {"bytes after", {1, 0, 3, 'C', '=', '3', 'x'}, false, {"A=1", "B=2", "C=3"}, 1},
        {"garbage appended", {2, 0, 3, 'B', '=', '5', 1, 0x01}, true, {"A=1", "B=2", "B=5"}, 2},
        {"whole file", {1, 0, 3, 'C', '=', '3'}, false, {"C=3"}, 1},
    };
    for (const Into& c : into) {
        Set({"A=1", "B=2"});
        const VariablesReadReport r = DecodeVariablesFile(
            c.bytes.data(), c.bytes.size(), doc->drawing->variables, &doc->drawing->variableCount, c.append);
        EXPECT_EQ(Texts(), c.after) << c.what;
        EXPECT_EQ(r.entry, c.entry) << c.what;
    }

    // A file of 60 into a table of 45: five are taken, 55 told as left out, the spare slot untouched.
    std::vector<UInt8> many{60, 0};
    // This builds 60 entries, V0=1 through V59=1, behind the count bytes 60, 0.
    for (int i = 0; i < 60; ++i) {
        const std::string t = "V" + std::to_string(i) + "=1";
        many.push_back(UInt8(t.size()));
        many.insert(many.end(), t.begin(), t.end());
    }
    VariableTable table{};
    // With 45 entries already present and a limit of 50, only V0 to V4 fit, so V4=1 lands at index
    // 49. The other 55 are reported as left out, while the problem stays kVariablesReadOK.
    SInt16 count = 45;
    const VariablesReadReport r = DecodeVariablesFile(many.data(), many.size(), &table, &count, true);
    EXPECT_EQ(r.problem, kVariablesReadOK);
    EXPECT_EQ(count, kVariableLimit);
    EXPECT_EQ(r.taken, 5);
    EXPECT_EQ(r.leftOut, 55);
    EXPECT_EQ(ToStd(table.entries[49]), "V4=1");
    EXPECT_EQ(table.entries[50][0], 0);
}

TEST_F(VariablesTest, AFailedSaveLeavesTheOldFileAndItsSidecar) {
    Set({"A=1"});
    const std::string path = MakeTestFolder("variables-fail") + "/old.var";
    FSRef file = RefFor(path);
    // A first save succeeds, and its file and sidecar bytes are kept for comparison.
    ASSERT_EQ(WriteVariablesFile(&file, doc), noErr);
    const std::vector<UInt8> before = ReadFileBytes(path);
    const std::vector<UInt8> sidecar = ReadFileBytes(SidecarPath(path.c_str()));
    Set({"A=1", "B=2", "C=3"});
    FSFaultInjection full;
    // A write budget of 4 makes the three-entry save fail. The injection is cleared before the
    // checks so that reading the files back runs without faults.
    full.writeBudget = 4;
    FSSetFaultInjection(full);
    EXPECT_NE(WriteVariablesFile(&file, doc), noErr);
    FSClearFaultInjection();
    // Both the file and its sidecar must match the first save byte for byte.
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(ReadFileBytes(SidecarPath(path.c_str())), sidecar);
}

} // namespace
