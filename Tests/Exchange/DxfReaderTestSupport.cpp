/*
 * Builds DXF text for the reader tests and runs their imports. Group-code pairs are joined into
 * sections, blocks and whole files and then turned into text. DxfReaderTest writes that text into
 * a per-test folder and imports it into doc. DxfMadeFilesTest adds the GUI harness, skips when the
 * python-made files are missing, and writes documents back out by flavour. PeerReport runs a
 * python script over files and groups its printed lines under each FILE line they follow.
 */
#include "DxfReaderTestSupport.h"

#include "Exchange/DxfWriter.h"
#include "Files/Preferences.h"
#include "Model/NewDocument.h"
#include "Platform/AppResources.h"
#include "Platform/DialogManager.h"
#include "Platform/FileManager.h"
#include "Platform/MemoryManager.h"
#include "GuiHarness.h"
#include "TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::string DxfText(const DxfCodePairs& pairs) {
    std::string s;
    for (const auto& [code, value] : pairs)
        s += std::to_string(code) + "\n" + value + "\n";
    return s;
}

std::string DxfEntities(const DxfCodePairs& pairs) {
    // Only the ENTITIES section is framed, so the reader sees a file with no HEADER or TABLES.
    DxfCodePairs all = {{0, "SECTION"}, {2, "ENTITIES"}};
    all.insert(all.end(), pairs.begin(), pairs.end());
    all.push_back({0, "ENDSEC"});
    all.push_back({0, "EOF"});
    return DxfText(all);
}

DxfCodePairs operator+(DxfCodePairs a, const DxfCodePairs& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

DxfCodePairs Section(const char* name, const DxfCodePairs& body) {
    // Section("HEADER", {{9, "$DIMSCALE"}}) yields 0 SECTION, 2 HEADER, 9 $DIMSCALE, 0 ENDSEC.
    return DxfCodePairs{{0, "SECTION"}, {2, name}} + body + DxfCodePairs{{0, "ENDSEC"}};
}

DxfCodePairs Block(const std::string& name, const DxfCodePairs& body, double bx, double by) {
    // std::to_string writes six decimals, so a base point of 1.5 goes out as "1.500000".
    return DxfCodePairs{{0, "BLOCK"}, {2, name}, {10, std::to_string(bx)}, {20, std::to_string(by)}} + body +
           DxfCodePairs{{0, "ENDBLK"}};
}

std::string File(std::initializer_list<DxfCodePairs> sections) {
    DxfCodePairs all;
    for (const DxfCodePairs& s : sections)
        all = all + s;
    // The sections are joined in the order given, and the EOF mark is added once, after the last
    // of them.
    return DxfText(all + DxfCodePairs{{0, "EOF"}});
}

bool MakeDxfFiles(std::initializer_list<const char*> scripts, const std::string& folder) {
#if defined(DW_PYTHON)
    // Each script gets the folder as its only argument, with stderr merged into stdout; the first
    // nonzero exit returns false without running the scripts after it.
    for (const char* script : scripts)
        if (std::system((std::string(DW_PYTHON) + " " + DW_FIXTURE_DIR + "/../Interop/" + script + " " +
                         folder + " 2>&1")
                            .c_str()) != 0)
            return false;
    return true;
#else
    (void)scripts, (void)folder;
    return false;
#endif
}

void DxfMadeFilesTest::SetUp() {
    // The GUI harness is set up before the reader state, and TearDown undoes them in the reverse
    // order.
    GuiTestSetUp();
    DxfReaderTest::SetUp();
    if (!FilesMade()) GTEST_SKIP() << "python3-ezdxf not installed (scripts/ensure-packages.sh)";
}

std::string DxfMadeFilesTest::Export(DocWindowRecord* d, UInt16 flavour, const std::string& name) {
    d->settings->dxfFlavour = flavour;
    // For example, name "texts-R12" and flavour 2 give folder/texts-R12-2.dxf; the same name and
    // flavour overwrite the earlier file.
    std::string path = folder + "/" + name + "-" + std::to_string(flavour) + ".dxf";
    FSRef file{};
    EXPECT_EQ(FSMakeRef(path.c_str(), &file), noErr);
    // EXPECT rather than ASSERT, so a failed export is recorded but the path is still returned.
    EXPECT_EQ(ExportDXF(d, &file, false), noErr);
    return path;
}

void DxfMadeFilesTest::TearDown() {
    DxfReaderTest::TearDown();
    GuiTestTearDown();
}

void DxfReaderTest::SetUp() {
    gDocumentHooks = DocumentHooks{};
    ClearRecordedAlerts();
    SetDefaultGeneralPrefs();
    folder = MakeTestFolder("DxfReader");
}

void DxfReaderTest::TearDown() {
    // The loop ends only when each dispose takes the document off OpenDocumentList.
    while (OpenDocumentList != nullptr)
        DisposeDocumentRecords(OpenDocumentList);
    gDocumentHooks = DocumentHooks{};
    SetAlertResponder(nullptr);
    ClearRecordedAlerts();
}

Boolean DxfReaderTest::Import(const std::string& text, const std::string& name) {
    std::string path = folder + "/" + name;
    // The binary mode keeps "\n" as written, and the temporary stream closes at the end of the
    // statement, before ImportFile reads the file.
    std::ofstream(path, std::ios::binary) << text;
    return ImportFile(path);
}

Boolean DxfReaderTest::ImportFile(const std::string& path) {
    FSRef ref;
    EXPECT_EQ(FSMakeRef(path.c_str(), &ref), noErr);
    // Reset first, so a failed import cannot leave the previous test's document looking like its
    // result.
    doc = nullptr;
    return ImportDXF(&doc, &ref);
}

std::string DxfReaderTest::Log() const {
    Handle log = doc != nullptr ? doc->drawing->logText : nullptr;
    if (log == nullptr || *log == nullptr) return std::string();
    // The length comes from the handle's size, not from a terminator.
    return std::string(reinterpret_cast<const char*>(*log), size_t(GetHandleSize(log)));
}

std::vector<int> DxfReaderTest::Messages() const {
    return RecordedErrorMessages();
}

std::vector<std::pair<double, double>> PointsOf(const PolylineRecord* p) {
    std::vector<std::pair<double, double>> v;
    // Points are stored as Float64 x,y pairs, with point i at 2i and 2i+1; without a points handle
    // the result is empty.
    const Float64* xy = p->points ? reinterpret_cast<const Float64*>(*p->points) : nullptr;
    for (SInt16 i = 0; xy != nullptr && i < p->pointCount; ++i)
        v.push_back({xy[2 * i], xy[2 * i + 1]});
    return v;
}

std::vector<std::string> AlertTexts() {
    std::vector<std::string> texts;
    for (const AlertRecord& a : RecordedAlerts())
        texts.push_back(a.params[0]);
    return texts;
}

std::vector<std::string> SymbolNames(DocWindowRecord* doc) {
    std::vector<std::string> names;
    for (SymbolDefRecord* d : ListOf(doc->symbolDefHead))
        names.emplace_back(reinterpret_cast<const char*>(d->name + 1), d->name[0]);
    return names;
}

std::map<std::string, PeerLines> PeerReport(const char* script, const std::vector<std::string>& paths) {
    std::map<std::string, PeerLines> out;
#if defined(DW_PYTHON)
    std::string command = std::string(DW_PYTHON) + " " + DW_FIXTURE_DIR + "/../Interop/" + script;
    for (const std::string& p : paths)
        command += " " + p;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    PeerLines* current = nullptr;
    while (std::fgets(buf, sizeof buf, pipe)) {
        std::istringstream line(buf);
        std::vector<std::string> fields;
        for (std::string f; line >> f;)
            fields.push_back(f);
        // Lines before the first FILE line are dropped and blank lines are skipped. A repeated
        // FILE path appends to the same entry.
        if (fields.size() == 2 && fields[0] == "FILE")
            current = &out[fields[1]];
        else if (current && !fields.empty())
            current->push_back(fields);
    }
    // A nonzero exit fails the test, but whatever was parsed is still returned.
    EXPECT_EQ(pclose(pipe), 0) << script << " refused a file";
#else
    (void)script, (void)paths;
#endif
    return out;
}

PeerLines PeerLinesOf(const PeerLines& lines, const std::string& kind) {
    PeerLines out;
    for (const auto& l : lines)
        if (l[0] == kind) out.push_back(l);
    return out;
}
