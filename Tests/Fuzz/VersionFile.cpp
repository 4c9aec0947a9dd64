// Fuzz target: the update check's version file. The reader stays inside the bytes it is given (the
// copy below ends at a guard page's edge under ASan), answers 0 or 1, and offers only an address
// taken from the file, ending before any control character.
#include "Shell/VersionFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the key: ours, a long one, or none.
    static const unsigned char kOurs[] = "\x09linux-x64";
    static const unsigned char kLong[] = "\x14linux-x64-and-longer";
    const unsigned char* key = size > 0 && data[0] % 3 == 1   ? kLong
                               : size > 0 && data[0] % 3 == 2 ? nullptr
                                                              : kOurs;
    const UInt8* bytes = size > 0 ? data + 1 : data;
    const size_t length = size > 0 ? size - 1 : 0;
    // An exact-size heap copy, so that one byte read past the end is reported.
    std::vector<UInt8> file(bytes, bytes + length);
    const VersionFileVerdict v = ReadVersionFile(file.data(), file.size(), kProgramVersion, key);
    if (v.result != 0 && v.result != 1) std::abort();
    if (length == 0 && (v.result != 0 || v.offer)) std::abort();
    if (!v.offer && !v.address.empty()) std::abort();
    if (v.offer) {
        if (length < 5 || v.address.size() > length) std::abort();
        for (unsigned char c : v.address)
            if (c < 32) std::abort();
        const std::string text(reinterpret_cast<const char*>(file.data()), file.size());
        if (text.find(v.address, 5) == std::string::npos) std::abort();
    }
    return 0;
}
