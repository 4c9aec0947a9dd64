/*
 * Builds Apple event descriptors in memory and reads values back out of them. Each descriptor is
 * one of three kinds: a plain byte descriptor, a list, or a record whose keys and items sit in two
 * parallel vectors. The readers accept a descriptor only when it is a byte descriptor of exactly
 * the expected size.
 */
#include "Platform/AEDescriptors.h"

#include <cstring>

AEDesc AEMakeDesc(DescType type, const void* bytes, size_t count) {
    AEDesc d;
    d.descriptorType = type;
    // A null pointer or a zero count leaves data empty, so the result is an empty byte descriptor
    // of the given type.
    if (count > 0 && bytes != nullptr) {
        const auto* b = static_cast<const UInt8*>(bytes);
        d.data.assign(b, b + count);
    }
    return d;
}

AEDesc AEMakeLong(SInt32 value) {
    // Copies the four bytes of value as the machine stores them, matching how AEDescLong reads
    // them back.
    return AEMakeDesc(typeSInt32, &value, sizeof value);
}

AEDesc AEMakeBoolean(Boolean value) {
    // Any true value is stored as the single byte 1, and false as 0.
    UInt8 b = value ? 1 : 0;
    return AEMakeDesc(typeBoolean, &b, 1);
}

AEDesc AEMakeType(DescType type, FourCharCode code) {
    return AEMakeDesc(type, &code, sizeof code);
}

AEDesc AEMakeText(const std::string& bytes, DescType type) {
    return AEMakeDesc(type, bytes.data(), bytes.size());
}

AEDesc AEMakeList() {
    AEDesc d;
    d.descriptorType = typeAEList;
    d.kind = AEDescKind::list;
    return d;
}

AEDesc AEMakeRecord(DescType type) {
    AEDesc d;
    d.descriptorType = type;
    d.kind = AEDescKind::record;
    return d;
}

void AEPutDesc(AEDesc* list, const AEDesc& item) {
    list->items.push_back(item);
}

void AEPutKeyDesc(AEDesc* record, AEKeyword key, const AEDesc& item) {
    // keys[i] and items[i] belong together, so an existing key is replaced in place and keeps its
    // position.
    for (size_t i = 0; i < record->keys.size(); ++i) {
        if (record->keys[i] == key) {
            record->items[i] = item;
            return;
        }
    }
    record->keys.push_back(key);
    record->items.push_back(item);
}

const AEDesc* AEFindKeyDesc(const AEDesc& record, AEKeyword key) {
    if (record.kind != AEDescKind::record) return nullptr;
    // Stops at the shorter of keys and items, so a record whose vectors differ in length is never
    // indexed past its end.
    for (size_t i = 0; i < record.keys.size() && i < record.items.size(); ++i)
        if (record.keys[i] == key) return &record.items[i];
    return nullptr;
}

void AEDeleteKeyDesc(AEDesc* record, AEKeyword key) {
    for (size_t i = 0; i < record->keys.size(); ++i) {
        if (record->keys[i] == key) {
            // Both vectors are erased at the same index so that every remaining key still pairs
            // with its own item.
            record->keys.erase(record->keys.begin() + long(i));
            record->items.erase(record->items.begin() + long(i));
            return;
        }
    }
}

Boolean AEDescLong(const AEDesc& desc, SInt32* value) {
    // A list or record, or a byte descriptor of another size such as a 2-byte short, returns false
    // and leaves value untouched.
    if (desc.kind != AEDescKind::bytes || desc.data.size() != sizeof(SInt32)) return false;
    std::memcpy(value, desc.data.data(), sizeof(SInt32));
    return true;
}

Boolean AEDescCode(const AEDesc& desc, FourCharCode* code) {
    if (desc.kind != AEDescKind::bytes || desc.data.size() != sizeof(FourCharCode)) return false;
    std::memcpy(code, desc.data.data(), sizeof(FourCharCode));
    return true;
}

std::string AEDescText(const AEDesc& desc) {
    // Copies the raw bytes whatever the kind; a list or record keeps nothing in data and gives an
    // empty string.
    return std::string(desc.data.begin(), desc.data.end());
}

std::string FourCharText(FourCharCode code) {
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i)
        s[size_t(i)] = char((code >> (24 - 8 * i)) & 0xFF);
    return s;
}

FourCharCode TextFourChar(const std::string& text) {
    FourCharCode code = 0;
    for (size_t i = 0; i < 4; ++i)
        code = (code << 8) | UInt8(i < text.size() ? text[i] : ' ');
    return code;
}
