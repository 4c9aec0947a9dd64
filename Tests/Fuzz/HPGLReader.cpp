// Fuzz target: HPGL text through the content test and the command loop (tokenizer, escape
// sequences, labels, the "PE" decoder) into a new drawing. With DW_FUZZ_SEED_DIR set, files of every
// command the reader takes and our own expected plots are first written there as starting seeds.
#include "Exchange/HpglReader.h"
#include "Model/NewDocument.h"
#include "Platform/DialogManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const char kEveryCommand[] = "\x1B.(;\x1B.I81;;17:\x1B%-12345XIN;DF;SP1;PU0,0;PD400,0,400,400;PR-400,0;PA0,0;"
                             "LT2;LT-7;AA0,0,90,5;CI200;DI0,1;SI0.2,0.3;LO5;LBlabel\x03;DT*;LBstar*;"
                             "PE=\xC0\xC0?\xC1?\xC1<\xC1\xC1;PE7:a=_`_;PG;VS10;SP0;\x1B*b4WABCDPU;SP0;";

void WriteSeeds() {
    const char* folder = std::getenv("DW_FUZZ_SEED_DIR");
    if (folder == nullptr) return;
    std::ofstream(std::string(folder) + "/every-command.hpgl", std::ios::binary)
        .write(kEveryCommand, sizeof kEveryCommand - 1);
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::string(DW_RESOURCE_DIR) + "/../Tests/Fixtures/Hpgl", ignored))
        std::filesystem::copy_file(entry.path(), std::string(folder) + "/" + entry.path().filename().string(),
                                   std::filesystem::copy_options::overwrite_existing, ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    LooksLikeHPGL(data, SInt32(size));
    DocWindowRecord* doc = nullptr;
    if (!NewDocument(&doc, nullptr, 0)) return 0;
    HPGLReadResult result;
    ParseHPGLCommands(doc, data, SInt32(size), false, &result);
    while (OpenDocumentList != nullptr)
        DisposeDocumentRecords(OpenDocumentList);
    ClearRecordedAlerts();
    return 0;
}
