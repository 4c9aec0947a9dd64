// Fuzz target: IGES bytes through the content test and the whole read (sections, global section,
// directory, parameters, every entity conversion) into a new drawing. With DW_FUZZ_SEED_DIR set, files
// of every entity kind the reader converts, and of planes turned out of the drawing's, are first
// written there as starting seeds.
#include "../Exchange/IgesTestFile.h"

#include "Exchange/IgesReader.h"
#include "Model/GeneralPrefs.h"
#include "Model/NewDocument.h"
#include "Platform/DialogManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void WriteSeeds() {
    const char* folder = std::getenv("DW_FUZZ_SEED_DIR");
    if (folder == nullptr) return;
    const std::vector<IgesTestEntity> every = {
        {410, "1,0.5"},
        {404, "1,1,100.,50."},
        {110, "0.,0.,0.,10.,5.,0.", 0, 0, 1, 3, 2, 1, 4, "01000000"},
        {100, "0.,20.,0.,25.,0.,20.,5.", 0, 11},
        {104, "0.01,0.,0.04,0.,0.,-1.,0.,10.,0.,-10.,0.", 1},
        {106, "1,3,0.,0.,0.,10.,0.,10.,5.", 40},
        {124, "0.,-1.,0.,5.,1.,0.,0.,0.,0.,0.,1.,0."},
        {126, "3,3,0,0,1,0,0.,0.,0.,0.,1.,1.,1.,1.,1.,1.,1.,1.,0.,0.,0.,1.,1.,0.,2.,0.,0.,3.,1.,0."},
        {212, "2,2,4.,2.,1,1.5708,0.,0,0,1.,2.,0.,2HAB,2,4.,2.,1,1.5708,1.57,0,0,5.,6.,0.,2HCD"},
        {214, "2,1.,1.,0.,0.,0.,10.,0.,10.,10."},
        {230, "27,19,0.,0.,0.,7.,0.,1,29"},
        {106, "2,4,0.,0.,0.,9.,10.,0.,9.,10.,10.,9.,0.,10.,9.", 63},
        {106, "1,3,2.,2.,0.,4.,2.,4.,4.", 63},
        {308, "0,3HSYM,2,7,9"},
        {408, "35,10.,20.,0.,2.", 0, 13},
        {402, "2,5,7", 7},
        {212, "1,2,4.,2.,1,1.5708,0.,0,0,5.,12.,0.,2H10"},
        {214, "1,1.,1.,0.,0.,10.,5.,10."},
        {214, "1,1.,1.,0.,10.,10.,5.,10."},
        {106, "1,3,0.,0.,0.,0.,10.,0.,12.", 40},
        {106, "1,3,0.,10.,0.,10.,10.,10.,12.", 40},
        {216, "41,43,45,47,49"},
        {210, "41,1,43"},
        {222, "41,43,0.,0."},
        {206, "41,43,45,0.,0."},
        {202, "41,47,49,0.,0.,5.,0"},
        {102, "2,5,7"},
        {314, "150.,-5.,50.,0H"},
    };
    std::ofstream(std::string(folder) + "/every-entity.igs", std::ios::binary) << BuildIges(every);
    std::ofstream(std::string(folder) + "/crlf.igs", std::ios::binary)
        << BuildIges({every[2], every[3]}, IgesDefaultGlobal(), "\r\n");
    // Planes turned out of the drawing's (an arc and a conic under a tilting matrix), a dimension
    // style, and a rational B-spline on uneven knots that is sampled by the drawing's flatness.
    std::ofstream(std::string(folder) + "/tilted.igs", std::ios::binary) << BuildIges({
        {124, "1.,0.,0.,0.,0.,0.5,-0.8660254,0.,0.,0.8660254,0.5,0."},
        {100, "4.,0.,0.,10.,0.,0.,10.", 0, 1},
        {104, "0.01,0.,0.04,0.,0.,-1.,3.,10.,0.,0.,5.", 1, 1},
        {406, "6,0,4,1,1H#,1,16", 28},
        {126, "4,3,0,0,0,0,0.,0.,0.,0.,0.1,1.,1.,1.,1.,1.,2.,1.,0.5,1.,0.,0.,0.,2.,28.,0.,10.,30.,0.,"
              "14.,0.,0.,22.,4.,0.,0.,1."},
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeeds();
    // Every pass runs: groups, views and dimensions.
    GeneralPrefs.importOption24 = 1;
    GeneralPrefs.importDimensions = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    LooksLikeIGES(data, SInt32(size));
    DocWindowRecord* doc = nullptr;
    if (!NewDocument(&doc, nullptr, 0)) return 0;
    IGESReadResult result;
    ReadIGESIntoDocument(doc, data, SInt64(size), false, &result);
    while (OpenDocumentList != nullptr)
        DisposeDocumentRecords(OpenDocumentList);
    ClearRecordedAlerts();
    return 0;
}
