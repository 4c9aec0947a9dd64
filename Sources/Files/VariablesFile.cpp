// Reading and writing variables files; every count and length is checked against the bytes there.
#include "Files/VariablesFile.h"

#include "Files/SafeWrite.h"
#include "Model/FormulaVariables.h"
#include "Platform/AppResources.h"
#include "Platform/AppleDouble.h"
#include "Platform/ResourceFiles.h"

#include <cstring>

namespace {

// A variable text: printable characters with a "=" after at least one of them.
bool LooksLikeVariable(const UInt8* text, size_t length) {
    bool equals = false;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < 0x20 || text[i] == 0x7F) return false;
        if (text[i] == '=' && i > 0) equals = true;
    }
    return equals;
}

// Files longer than the largest count could describe are not read whole.
constexpr size_t kLargestFile = 2 + size_t(32767) * 256;

} // namespace

std::vector<UInt8> EncodeVariablesFile(const VariableTable* table, SInt16 count) {
    if (count < 0) count = 0;
    if (count > kVariableCapacity) count = kVariableCapacity;
    std::vector<UInt8> bytes{UInt8(count & 0xFF), UInt8((count >> 8) & 0xFF)};
    for (SInt16 i = 0; i < count; ++i) {
        const UInt8* entry = table->entries[i];
        bytes.insert(bytes.end(), entry, entry + 1 + entry[0]);
    }
    return bytes;
}

VariablesReadReport DecodeVariablesFile(const UInt8* bytes, size_t size, VariableTable* table, SInt16* count,
                                        Boolean append) {
    VariablesReadReport report;
    if (!append) *count = 0;
    if (*count < 0) *count = 0;
    if (*count > kVariableLimit) *count = kVariableLimit;
    if (size < 2) {
        report.problem = kVariablesNoCount;
        return report;
    }
    const SInt16 fileCount = SInt16(UInt16(bytes[0] | (bytes[1] << 8)));
    if (fileCount < 0) {
        report.problem = kVariablesBadCount;
        return report;
    }
    size_t at = 2;
    for (SInt16 n = 0; n < fileCount; ++n) {
        if (at >= size || at + 1 + bytes[at] > size) {
            report.problem = kVariablesPastEnd;
            return report;
        }
        const UInt8 length = bytes[at];
        if (!LooksLikeVariable(bytes + at + 1, length)) {
            report.problem = kVariablesNotVariable;
            return report;
        }
        if (*count < kVariableLimit) {
            std::memcpy(table->entries[*count], bytes + at, size_t(length) + 1);
            ++*count;
            ++report.taken;
        } else {
            ++report.leftOut;
        }
        at += 1 + size_t(length);
    }
    if (at != size) report.problem = kVariablesTrailing;
    return report;
}

OSErr WriteVariablesFile(const FSRef* file, const DocWindowRecord* doc) {
    const std::vector<UInt8> bytes = EncodeVariablesFile(doc->drawing->variables, VariableCountOf(doc));
    OSErr err = WriteFileSafely(file, [&](FSIORefNum fork) {
        return FSWriteFork(fork, fsFromStart, 0, ByteCount(bytes.size()), bytes.data(), nullptr);
    });
    if (err != noErr) return err;
    if (!SidecarNameFits(file->path)) return noErr;
    // The Finder's text for a missing creator, with an empty name as the Finder looks it up.
    ResourceEntry text;
    text.type = FOUR_CHAR("STR ");
    text.id = kFinderTextId;
    Str255 own;
    if (!GetStringResource(kMissingAppTextString, own)) own[0] = 0;
    text.data.assign(own, own + 1 + own[0]);
    AppleDoubleContents contents;
    FInfo info{};
    info.fdType = kVariablesFileType;
    info.fdCreator = kVariablesFileCreator;
    EncodeFInfo(info, contents.finderInfo);
    err = BuildResourceFork({text}, &contents.resourceFork);
    if (err == noErr) err = WriteSidecar(file, contents);
    return err;
}

OSErr ReadVariablesFile(const FSRef* file, DocWindowRecord* doc, Boolean append,
                        VariablesReadReport* report) {
    *report = VariablesReadReport{};
    FSIORefNum fork = 0;
    OSErr err = FSOpenFork(file, fsRdPerm, &fork);
    if (err != noErr) return err;
    SInt64 size = 0;
    err = FSGetForkSize(fork, &size);
    std::vector<UInt8> bytes;
    if (err == noErr) {
        bytes.resize(size_t(std::min<SInt64>(size, SInt64(kLargestFile))));
        if (!bytes.empty())
            err = FSReadFork(fork, fsFromStart, 0, ByteCount(bytes.size()), bytes.data(), nullptr);
    }
    FSCloseFork(fork);
    if (err != noErr) return err;
    *report = DecodeVariablesFile(bytes.data(), bytes.size(), doc->drawing->variables,
                                  &doc->drawing->variableCount, append);
    return noErr;
}
