// Fuzz target: variables files. Whatever is read stays within the table's limit and every stored
// entry is a "name=formula" text; what was read writes and reads back the same.
#include "Files/VariablesFile.h"
#include "Model/FormulaVariables.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte chooses how many variables the table holds before an appending read.
    const SInt16 before = size > 0 ? SInt16(data[0] % (kVariableLimit + 1)) : 0;
    VariableTable table{};
    // A guard slot beyond the limit: a read that wrote past it would change it.
    std::memset(table.entries[kVariableLimit], 0xA5, sizeof(Str255));
    for (SInt16 i = 0; i < before; ++i)
        std::memcpy(table.entries[i], "\x03V=1", 4);
    SInt16 count = before;
    const UInt8* bytes = size > 0 ? data + 1 : data;
    const size_t length = size > 0 ? size - 1 : 0;
    const VariablesReadReport r = DecodeVariablesFile(bytes, length, &table, &count, size % 2 == 0);
    if (count < 0 || count > kVariableLimit || r.taken < 0 || r.leftOut < 0) std::abort();
    for (size_t i = 0; i < sizeof(Str255); ++i)
        if (table.entries[kVariableLimit][i] != 0xA5) std::abort();
    for (SInt16 i = 0; i < count; ++i)
        if (std::memchr(table.entries[i] + 1, '=', table.entries[i][0]) == nullptr) std::abort();

    const std::vector<UInt8> stored = EncodeVariablesFile(&table, count);
    VariableTable back{};
    SInt16 backCount = 0;
    const VariablesReadReport again =
        DecodeVariablesFile(stored.data(), stored.size(), &back, &backCount, false);
    if (again.problem != kVariablesReadOK || backCount != count) std::abort();
    for (SInt16 i = 0; i < count; ++i)
        if (std::memcmp(back.entries[i], table.entries[i], size_t(table.entries[i][0]) + 1) != 0)
            std::abort();
    return 0;
}
