// Apple event descriptors: a type with its bytes, a list of descriptors or a record of keyed
// descriptors (object specifiers and insertion locations are records of their own type). Numbers are
// kept in the machine's byte order: descriptors never leave the process as bytes.
#pragma once

#include "Platform/MacTypes.h"

#include <string>
#include <vector>

using DescType = FourCharCode;
using AEKeyword = FourCharCode;

constexpr DescType typeNull = FOUR_CHAR("null");
constexpr DescType typeWildCard = FOUR_CHAR("****");
constexpr DescType typeBest = FOUR_CHAR("best");
constexpr DescType typeAEList = FOUR_CHAR("list");
constexpr DescType typeAERecord = FOUR_CHAR("reco");
constexpr DescType typeObjectSpecifier = FOUR_CHAR("obj ");
constexpr DescType typeInsertionLoc = FOUR_CHAR("insl");
constexpr DescType typeChar = FOUR_CHAR("TEXT");
constexpr DescType typeUnicodeText = FOUR_CHAR("utxt");
constexpr DescType typeStyledText = FOUR_CHAR("STXT");
constexpr DescType typeSInt32 = FOUR_CHAR("long");
constexpr DescType typeSInt16 = FOUR_CHAR("shor");
constexpr DescType typeIEEE64BitFloatingPoint = FOUR_CHAR("doub");
constexpr DescType typeBoolean = FOUR_CHAR("bool");
constexpr DescType typeTrue = FOUR_CHAR("true");
constexpr DescType typeFalse = FOUR_CHAR("fals");
constexpr DescType typeType = FOUR_CHAR("type");
constexpr DescType typeEnumerated = FOUR_CHAR("enum");
constexpr DescType typeAbsoluteOrdinal = FOUR_CHAR("abso");
constexpr DescType typeQDRectangle = FOUR_CHAR("qdrt");
constexpr DescType typeQDPoint = FOUR_CHAR("QDpt");
constexpr DescType typeFSS = FOUR_CHAR("fss ");
constexpr DescType typeAlias = FOUR_CHAR("alis");
constexpr DescType typeProcessSerialNumber = FOUR_CHAR("psn ");

enum class AEDescKind : UInt8 { bytes, list, record };

struct AEDesc {
    DescType descriptorType = typeNull;
    AEDescKind kind = AEDescKind::bytes;
    std::vector<UInt8> data;
    std::vector<AEDesc> items;   // of a list or record
    std::vector<AEKeyword> keys; // of a record, one per item
};

AEDesc AEMakeDesc(DescType type, const void* bytes, size_t count);
AEDesc AEMakeLong(SInt32 value);
AEDesc AEMakeBoolean(Boolean value);
AEDesc AEMakeType(DescType type, FourCharCode code); // "type" or "enum": the four bytes of a code
AEDesc AEMakeText(const std::string& bytes, DescType type = typeChar);
AEDesc AEMakeList();
AEDesc AEMakeRecord(DescType type = typeAERecord);

// Lists: 1-based items. Records: the item under a key, replaced when present.
void AEPutDesc(AEDesc* list, const AEDesc& item);
void AEPutKeyDesc(AEDesc* record, AEKeyword key, const AEDesc& item);
const AEDesc* AEFindKeyDesc(const AEDesc& record, AEKeyword key);
void AEDeleteKeyDesc(AEDesc* record, AEKeyword key);

// The value of a bytes descriptor of exactly that size, read in the machine's byte order; false
// when the size differs.
Boolean AEDescLong(const AEDesc& desc, SInt32* value);
Boolean AEDescCode(const AEDesc& desc, FourCharCode* code);
std::string AEDescText(const AEDesc& desc);
std::string FourCharText(FourCharCode code);
FourCharCode TextFourChar(const std::string& text); // padded with spaces, cut at four
