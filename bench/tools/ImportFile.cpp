// A whole import from the command line, as the peers' readers are run beside it: the file read into
// a new drawing in memory, no window, with the preferences of a first start.
//   import_file <file.dxf|file.stl>              imports it; prints what the drawing holds
//   import_file make <kind> <file> <count>       writes a file: dxf-lines, dxf-mixed, dxf-dims, stl
#include "../BenchFiles.h"
#include "Exchange/DxfReader.h"
#include "Exchange/PointLists.h"
#include "Files/Preferences.h"
#include "Model/DocumentRecords.h"
#include "Model/ElementRecords.h"
#include "Platform/FileManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <class T> long Count(const T* head) {
    long n = 0;
    for (const T* e = head ? head->next : nullptr; e != nullptr; e = e->next)
        ++n;
    return n;
}

int Make(const std::string& kind, const char* path, int count) {
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return 1;
    if (kind == "dxf-lines")
        benchfiles::WriteLineDxf(f, count);
    else if (kind == "dxf-mixed")
        benchfiles::WriteMixedDxf(f, count);
    else if (kind == "dxf-dims")
        benchfiles::WriteDimensionDxf(f, count);
    else if (kind == "stl")
        benchfiles::WriteBinaryStl(f, count);
    else
        std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
    return std::fclose(f) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "make") == 0) return Make(argv[2], argv[3], std::atoi(argv[4]));
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file.dxf|file.stl> | make <kind> <file> <count>\n", argv[0]);
        return 2;
    }
    FSRef file;
    if (FSMakeRef(argv[1], &file) != noErr) return 1;
    SetDefaultGeneralPrefs(); // the program's preferences as a first start has them
    const std::string path = argv[1];
    const bool stl = path.size() > 4 && (path.compare(path.size() - 4, 4, ".stl") == 0 ||
                                         path.compare(path.size() - 4, 4, ".STL") == 0);
    DocWindowRecord* doc = nullptr;
    if (stl)
        ImportBinarySTL(&doc, &file);
    else
        ImportDXF(&doc, &file);
    if (doc == nullptr) return 1;
    std::printf(
        "lines %ld arcs %ld texts %ld dimensions %ld polylines %ld areas %ld instances %ld symbols %ld\n",
        Count(doc->lineHead), Count(doc->arcHead), Count(doc->textHead), Count(doc->dimensionHead),
        Count(doc->polylineHead), Count(doc->areaHead), Count(doc->instanceHead), Count(doc->symbolDefHead));
    // The drawing goes with the process, as the peers' do.
    return 0;
}
