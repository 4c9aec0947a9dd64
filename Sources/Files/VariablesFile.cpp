// Reading and writing variables files; every count and length is checked against the bytes there.
#include "Files/VariablesFile.h"

#include "Files/SafeWrite.h"
#include "Model/FormulaVariables.h"
#include "Platform/AppResources.h"
#include "Platform/AppleDouble.h"
#include "Platform/ResourceFiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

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

namespace {

// The name of a "name=formula" text: the characters before its first "=".
std::string_view NameOf(const UInt8* entry) {
    const auto* text = reinterpret_cast<const char*>(entry + 1);
    const std::string_view whole(text, entry[0]);
    return whole.substr(0, whole.find('='));
}

// Names are the same in any case, as the evaluator reads them.
bool SameName(const UInt8* a, const UInt8* b) {
    const std::string_view x = NameOf(a), y = NameOf(b);
    return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                      [](char p, char q) { return std::toupper(UInt8(p)) == std::toupper(UInt8(q)); });
}

} // namespace

VariablesReadReport DecodeVariablesFile(const UInt8* bytes, size_t size, VariableTable* table, SInt16* count,
                                        Boolean append) {
    VariablesReadReport report;
    if (*count < 0) *count = 0;
    if (*count > kVariableLimit) *count = kVariableLimit;
    // The good entries before anything wrong, each its length byte and characters.
    std::vector<const UInt8*> read;
    const SInt16 fileCount = size >= 2 ? SInt16(UInt16(bytes[0] | (bytes[1] << 8))) : 0;
    if (size < 2) {
        report.problem = kVariablesNoCount;
    } else if (fileCount < 0) {
        report.problem = kVariablesBadCount;
    } else {
        size_t at = 2;
        for (SInt16 n = 0; n < fileCount && report.problem == kVariablesReadOK; ++n) {
            report.entry = SInt16(n + 1);
            if (at >= size || at + 1 + bytes[at] > size) {
                report.problem = kVariablesPastEnd;
            } else if (!LooksLikeVariable(bytes + at + 1, bytes[at])) {
                report.problem = kVariablesNotVariable;
            } else {
                read.push_back(bytes + at);
                at += 1 + size_t(bytes[at]);
            }
        }
        if (report.problem == kVariablesReadOK) {
            report.entry = fileCount;
            if (at != size) report.problem = kVariablesTrailing;
        }
    }
    // A whole file replaces the table when asked to; a file read only in part never empties it:
    // what was read then takes the place of a variable of its name or comes after the others.
    const bool whole = report.problem == kVariablesReadOK;
    if (whole && !append) *count = 0;
    const SInt16 own = *count;
    for (const UInt8* entry : read) {
        SInt16 slot = -1;
        for (SInt16 i = 0; !whole && !append && i < own && slot < 0; ++i)
            if (SameName(table->entries[i], entry)) slot = i;
        if (slot < 0 && *count < kVariableLimit) slot = (*count)++;
        if (slot < 0) {
            ++report.leftOut;
            continue;
        }
        std::memcpy(table->entries[slot], entry, size_t(entry[0]) + 1);
        ++report.taken;
    }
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
