// Fuzz target: one input handed to every list reader in turn (hole list, CNO survey and coordinate
// lists, separated and profile point lists in both modes, binary STL) and to their content tests,
// as opening the file in each format does. With DW_FUZZ_SEED_DIR set, a small file of each kind is
// first written there as a starting seed.
#include "Exchange/CoordinateLists.h"
#include "Exchange/HoleList.h"
#include "Exchange/PointLists.h"
#include "Model/NewDocument.h"
#include "Platform/DialogManager.h"
#include "Platform/FileManager.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string Survey(const char* number, const char* name, const char* e, const char* n, const char* height) {
    std::string line(80, ' ');
    line[0] = line[79] = '"';
    auto put = [&](size_t column, const std::string& text) { line.replace(column - 1, text.size(), text); };
    put(10, number), put(17, name), put(38, "Y"), put(40, e), put(53, "X"), put(55, n), put(71, height);
    return line + "\r\n";
}

std::string Stl() {
    std::string s(80, 's');
    s += std::string("\x02\x00\x00\x00", 4);
    for (int t = 0; t < 2; ++t) {
        s += std::string(12, '\0');
        for (int v = 0; v < 9; ++v) {
            float f = float(v * (t + 1)) * 0.5f;
            s.append(reinterpret_cast<const char*>(&f), 4);
        }
        s += std::string(2, '\0');
    }
    return s;
}

void WriteSeeds() {
    const char* folder = std::getenv("DW_FUZZ_SEED_DIR");
    if (folder == nullptr) return;
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"holes.fix", "HOLES\r25,000;40,000;4,250;1;A12;27,500;41,000\r1,5;2;0,75;0\r3;4;1;0;B\r"},
        {"survey.txt", Survey("101", "church", "1000.5", "2000.25", "12.5") + "remark\r\n" +
                           Survey("102", "", "1010", "2010", "0.000")},
        {"coordinates.cno", "1,2\n3,4\n9999\n179.5,10\n-179.5,10\n5\n"},
        {"separated.txt", "1,2\n3,4\n#\n5,6\n7,8\nEOF\n"},
        {"profile.dat", "Wing 12 <b>\n61. 61.\n\n0.0 0.0\n0.5 0.1\n\nA\n1.0 0.0\nend\n"},
        {"part.stl", Stl()},
    };
    for (const auto& [name, bytes] : seeds)
        std::ofstream(std::string(folder) + "/" + name, std::ios::binary) << bytes;
}

std::string gPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeeds();
    char folder[] = "/tmp/lists-fuzz-XXXXXX";
    if (mkdtemp(folder) != nullptr) gPath = std::string(folder) + "/input";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (gPath.empty()) return 0;
    std::ofstream(gPath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    FSRef file;
    if (FSMakeRef(gPath.c_str(), &file) != noErr) return 0;
    // The content tests see only the bytes there are, as the dispatcher hands them.
    const UInt8* bytes = size > 0 ? data : reinterpret_cast<const UInt8*>("");
    SInt32 count = SInt32(size > 1024 ? 1024 : size);
    std::vector<UInt8> head(bytes, bytes + count);
    IsHoleListFile(head.data(), count);
    LooksLikeCNOList(head.data(), count);
    LooksLikeProfileList(head.data(), count);
    Boolean (*const readers[])(DocWindowRecord**, const FSRef*) = {
        ImportHoleList,           ImportCNOSurveyList,    ImportCNOCoordinateList,
        ImportSeparatedPointList, ImportProfilePointList, ImportBinarySTL};
    for (int flag = 0; flag < 2; ++flag) {
        gProfileListStart = flag != 0;
        for (auto* read : readers) {
            if (flag == 1 && read != ImportProfilePointList) continue;
            DocWindowRecord* doc = nullptr;
            read(&doc, &file);
            while (OpenDocumentList != nullptr)
                DisposeDocumentRecords(OpenDocumentList);
        }
    }
    ClearRecordedAlerts();
    return 0;
}
