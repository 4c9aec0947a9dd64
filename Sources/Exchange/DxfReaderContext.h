// What the DXF section and entity readers share during one import: the values of the object just
// read (single slots per group code, arrays for repeated codes), progress, and the reading of the
// group-code/value pairs themselves.
#pragma once

#include "Exchange/DxfCodePages.h"
#include "Model/DocumentRecords.h"
#include "Other/TextLineReader.h"
#include "Platform/FileManager.h"
#include "Platform/PascalBytes.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

constexpr SInt32 kDxfArrayCapacity = 2048; // values of one repeated code room is first made for
// The most values of one repeated code kept in one object: far beyond any real polyline or spline,
// short of what a hostile file could make us hold. What lies beyond is counted, never dropped unsaid.
constexpr SInt32 kDxfMostArrayValues = 1 << 20;
constexpr SInt16 kDxfMaxSeenCode = 2048;
constexpr SInt32 kDxfLinesAhead = 256; // lines taken from the line reader's buffer at once
// The longest text value kept whole: far beyond what any writer puts on one line (MTEXT chunks are
// 250 characters, a TEXT at most 2049), short of what a hostile file could make us hold.
constexpr size_t kDxfLongestText = 65536;

// The codes whose repeated values are kept in order (vertices, hatch edges, spline points).
enum DxfArray : SInt16 {
    kDxf10,
    kDxf11,
    kDxf20,
    kDxf21,
    kDxf40,
    kDxf41,
    kDxf42,
    kDxf50,
    kDxf51,
    kDxf72,
    kDxf73,
    kDxfArrayCount
};

// How ReadDXFObject treats the codes whose meaning depends on the entity.
struct DxfObjectOptions {
    // Code 42 after a code 10 is the bulge of that vertex (LWPOLYLINE); elsewhere 42 is one value.
    Boolean vertexBulges = false;
    // Code 40 is a ratio, not a length (ELLIPSE): it is not multiplied by the coordinate scale.
    Boolean ratio40 = false;
    // Stop after the pair with this code has been stored (0: read to the end of the object).
    SInt16 stopCode = 0;
    // The points of our own extended data are kept (ourPoints).
    Boolean ourPoints = false;
    // Every code 49 is kept in order (the dashes of an LTYPE).
    Boolean dashes = false;
    // The dimension style overrides of the ACAD extended data (DSTYLE) are kept (dimOverrides).
    Boolean dimOverrides = false;
};

// The LTYPE and LAYER tables as read, and the blocks with the inserts nested in them.
struct DxfLineType {
    std::string name;
    SInt16 style = 1;     // 1 to 6
    Boolean kept = true;  // false: none of the drawing's own, drawn as the nearest
    Boolean used = false; // an element was read with it
};
struct DxfLayer {
    std::string name, lineType;
    std::string kept;        // the name the drawing keeps (Mac Roman)
    Boolean changed = false; // kept in other characters than the file's

    SInt16 style = 1, pen = 1;
    SInt32 lineTypeIndex = -1; // its entry in lineTypes
    RGBColor colour = {0, 0, 0};
    SInt16 number = 0; // the drawing's layer
};
// How an INSERT draws the elements of its block that are coloured or dashed "by block" (colour 0,
// line type BYBLOCK): with its own colour and pen (its layer's where it is by layer) and line type.
struct DxfLook {
    SInt16 pen = 1;
    RGBColor colour = {0, 0, 0};
    SInt16 lineType = 1;
    bool Same(const DxfLook& o) const {
        return pen == o.pen && lineType == o.lineType && colour.red == o.colour.red &&
               colour.green == o.colour.green && colour.blue == o.colour.blue;
    }
};
// What of an object is "by block".
constexpr UInt8 kDxfByBlockColour = 1, kDxfByBlockLineType = 2;
struct DxfNestedInsert {
    std::string name;
    Float64 x = 0, y = 0; // from the block's base point
    Float64 angle = 0, xScale = 1, yScale = 1;
    DxfLook look;
    UInt8 byBlock = 0; // what it takes from the insert of the block that holds it
};
// An element of a block drawn by its insert's colour or line type (kDxfByBlock...).
struct DxfByBlockElement {
    ElementKind kind;
    void* element;
    UInt8 what;
};
// What a DIMSTYLE entry gives of the sizes a dimension is drawn with (0: nothing given).
struct DxfDimStyle {
    Float64 textHeight = 0; // DIMTXT (140)
    Float64 arrow = 0;      // DIMASZ (41)
    Float64 scale = 0;      // DIMSCALE (40)
};
struct DxfBlock {
    std::string name;
    SymbolDefRecord* definition = nullptr;
    std::vector<DxfNestedInsert> inserts; // in file order
    std::vector<DxfByBlockElement> byBlock;
    // The definition each look of its inserts is drawn by: the block's own for the first, a copy for
    // each other.
    std::vector<std::pair<DxfLook, SymbolDefRecord*>> looks;
};

struct DXFReaderContext {
    DocWindowRecord* doc = nullptr;
    FSIORefNum fork = 0;
    SInt64 fileSize = 0;
    SInt64 bytesRead = 0;
    SInt32 lastPercent = -1;
    SInt64 nextPercentAt = 0; // bytesRead at which the percent changes next
    Float64 coordScale = 1.0;
    Float64 dimScale = 1.0;
    SInt32 acadVersion = 0; // the number of $ACADVER ("AC1018" is 1018)
    // What the drawing does not keep, for the log and the message at the end: entities by kind,
    // elements dropped for values that are no numbers, values beyond 1e20 read as 0.
    std::map<std::string, SInt32> notRead;
    SInt32 nonFiniteObjects = 0, hugeValues = 0;
    SInt32 cutObjects = 0;                             // entities with more vertices or points than are kept
    SInt32 paperSpaceObjects = 0;                      // entities of paper-space layouts, not drawn
    SInt32 dimensionsAsBlocks = 0, dimensionsLost = 0; // DIMENSIONs not rebuilt as dimensions
    SInt32 guessedSplines = 0;                         // SPLINEs drawn uniform for want of usable knots
    // Lines where a group code belongs that hold none (a damaged file), and the first of them.
    SInt32 unreadableCodes = 0, firstUnreadableLine = 0;
    Boolean namedDamage = false; // the read report says the file is damaged
    // Entity names standing as the value of another group code than 0 where an entity begins (a
    // damaged code line), and the first of them.
    SInt32 hiddenEntities = 0, firstHiddenLine = 0;
    // Sections of names DXF does not have that hold entities, which are not read (a damaged name).
    struct StraySection {
        std::string name;
        SInt32 entities, line;
    };
    std::vector<StraySection> straySections;
    // Names the drawing keeps otherwise than the file spells them (UTF-8), for the report, and why:
    // cut to what the drawing's name holds, letters the drawing lacks replaced.
    static constexpr UInt8 kShortened = 1, kLettersReplaced = 2;
    struct Renamed {
        const char* kind;
        std::string file, kept;
        UInt8 why;
    };
    std::vector<Renamed> renamed;
    Boolean atEOF = false; // the file has no more lines
    // Lines taken from the reader's buffer and not yet read; the last of them may end the file.
    TextLineSpan lines[kDxfLinesAhead];
    const TextLineSpan* nextLine = nullptr;
    const TextLineSpan* linesEnd = nullptr;
    Boolean linesEndFile = false;
    Boolean sawEndMark = false; // the "EOF" line was read
    Boolean sawSection = false;
    RGBColor palette[256] = {}; // the DXF colour numbers; entry 0 stays black

    // The object just read.
    Str255 strings[9] = {};                      // codes 1 to 9
    SInt32 ints[159] = {};                       // codes 62 to 220
    Float64 reals[221] = {};                     // codes 10 to 58, 210, 220 and 230 (slot code - 10)
    std::vector<Float64> arrays[kDxfArrayCount]; // grown as an object needs, never shrunk
    SInt32 counts[kDxfArrayCount] = {};
    Boolean valuesCut = false;     // a repeated code of this object gave more values than are kept
    std::unique_ptr<UInt8[]> seen; // kDxfMaxSeenCode + 1 flags
    std::unique_ptr<SInt16[]> seenList;
    SInt32 seenCount = 0;
    SInt32 bulgeCount = 0;     // entries of the bulge array in use (vertexBulges only)
    Boolean nonFinite = false; // a value of the object was not a finite number: the element is dropped

    // Header, tables and blocks.
    DXFCodePages pages;
    std::vector<DxfLineType> lineTypes;
    std::vector<DxfLayer> layers;
    std::unordered_map<std::string, size_t> layerIndex; // first layer of each name
    std::vector<DxfBlock> blocks;
    std::unordered_map<std::string, size_t> blockIndex;
    Boolean lineTypeGiven = false;  // code 6 of the current object named a known line type
    UInt8 entityByBlock = 0;        // what the objects read since it was cleared had "by block"
    Boolean madeLooks = false;      // a block's definition was copied for a look of its own
    Boolean keepChunks = false;     // code-3 values are collected in order (MTEXT)
    std::string chunks;             // the code-3 values of the object, in order
    std::string text1Rest;          // what follows the first 255 bytes of a longer code-1 value
    std::string lineRest;           // the same of the last line read by itself
    std::vector<Float64> ourPoints; // x, y of our own extended data (a spline's frame)
    std::vector<Float64> dashes;    // the code-49 values of an LTYPE
    Boolean inOurData = false;
    // The DSTYLE overrides of a DIMENSION: dimension variable (its group code) and value, in order.
    std::vector<std::pair<SInt32, Float64>> dimOverrides;
    SInt16 overridePart = 0;                                // 1 in the ACAD data, 2 in its DSTYLE list
    SInt32 overrideCode = -1;                               // the variable whose value comes next
    Float64 headerDimText = 0;                              // $DIMTXT as the header gives it (0: none)
    std::unordered_map<std::string, DxfDimStyle> dimStyles; // by upper-case name
    std::map<Float64, SInt32> dimArrows; // arrow lengths the dimensions' styles give, and how often
    SInt32 insertBudget = 0;             // symbol instances one INSERT may still place
    Boolean readingEntities = false;     // in the ENTITIES section, where code 67 marks paper space
    std::string unbuiltDimension;        // the block of a DIMENSION in a block that was no dimension
    std::string attributeLayer;          // the layer of the INSERT whose ATTRIBs are read
    DxfLook attributeLook;               // and its look, which ATTRIBs by block take
    SInt16 nextKey = 1;                  // the key the next INSERT with attributes groups them by
    Boolean keysUsedUp = false;
    SInt32 invisibleAttributes = 0; // values of ATTRIBs that are not shown, not kept

    // A name read by a reader that belongs to the next object (the section loop takes it first).
    Str255 pendingName = {};
    Boolean hasPending = false;
};

// Allocates the value arrays; false when memory runs out.
// A group code: blanks around it, an optional sign and digits; -32768 for anything else.
SInt32 ParseGroupCode(ConstStr255Param s);
// The value equals the upper-case word, blind to the case of ASCII letters.
inline bool UpperEquals(ConstStr255Param s, const char* word) {
    size_t n = std::strlen(word);
    if (s[0] != n) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = s[i + 1];
        if (c >= 'a' && c <= 'z') c = UInt8(c - 32);
        if (c != UInt8(word[i])) return false;
    }
    return true;
}

Boolean AllocateDxfContext(DXFReaderContext& ctx);

// The next line (leading blanks dropped); a line longer than 255 characters keeps its first 255 and
// the rest is skipped, so code and value lines stay paired. False at the end of the file with no
// line read.
Boolean ReadDxfLine(DXFReaderContext& ctx, Str255 line, Boolean keepBlanks = false);
// The number of the line read last, for the log.
SInt32 DxfLineNumber(const DXFReaderContext& ctx);
// UTF-8 into a length-prefixed string of at most capacity bytes, never cut inside a character.
void CopyUtf8(const std::string& text, StringPtr dest, size_t capacity);
// The pairs of one object into the context; true when it ended with a group code 0 (the next line
// is then the name of the following object), false at the end of the file or, with a stop code,
// after the stop code's pair.
Boolean ReadDXFObject(DXFReaderContext& ctx, const DxfObjectOptions& options = {});
// The next pair of an object read pair by pair (code 999 logged); at a group code 0 the value, the
// next object's name, is left to be read. False at the end of the file.
Boolean ReadDXFPair(DXFReaderContext& ctx, SInt32* code, Str255 value);
// A real value of such a pair as ReadDXFObject takes it: beyond 1e20 it reads 0, a value that is no
// number marks the object (nonFinite); a length is multiplied by the coordinate scale.
Float64 DXFPairReal(DXFReaderContext& ctx, SInt32 code, ConstStr255Param value, Boolean length);
// Whether the entity just read lies in a paper-space layout (code 67 in the ENTITIES section): such
// an entity is counted and not drawn.
Boolean DxfPaperSpaceEntity(DXFReaderContext& ctx);
// Drops the pairs up to the next group code 0; with noteEntities, an entity's name among their values
// is counted as an entity whose code 0 is damaged.
void SkipDxfObject(DXFReaderContext& ctx, Boolean noteEntities = false);
// Whether the name is one of an entity's (upper case or not).
Boolean DxfEntityName(ConstStr255Param name);
// Drops an entity of a kind the drawing does not keep, and counts it. The first of each kind is
// named in the log.
void SkipNotReadEntity(DXFReaderContext& ctx, ConstStr255Param name);

// One line of the document log from UTF-8 (names of the file as decoded).
void LogDxf(DXFReaderContext& ctx, const std::string& utf8);

// Whole-number progress; false when the user cancelled with Command-period.
Boolean UpdateImportProgress(DXFReaderContext& ctx);

// The whole of the object's code-1 value, also beyond 255 bytes.
inline std::string DxfText1(const DXFReaderContext& ctx) {
    return PStrBytes(ctx.strings[0]) + ctx.text1Rest;
}

// Values of the object just read: the single value (the first given) and the repeated ones.
inline Float64 DxfReal(const DXFReaderContext& ctx, SInt16 code) {
    return ctx.reals[code - 10];
}
inline SInt32 DxfInt(const DXFReaderContext& ctx, SInt16 code) {
    return ctx.ints[code - 62];
}
inline Boolean DxfSeen(const DXFReaderContext& ctx, SInt16 code) {
    return code >= 0 && code <= kDxfMaxSeenCode && ctx.seen[size_t(code)] != 0;
}
inline SInt32 DxfCount(const DXFReaderContext& ctx, DxfArray a) {
    return ctx.counts[a];
}
inline Float64 DxfAt(const DXFReaderContext& ctx, DxfArray a, SInt32 i) {
    return ctx.arrays[a][size_t(i)];
}

// The plane an entity is drawn in (its extrusion, codes 210, 220 and 230; upward when it gives none):
// the x and y axes of its own coordinates by the arbitrary axis algorithm, seen from above. An entity
// whose plane faces down (z of the extrusion below 0) is seen mirrored.
struct DxfPlane {
    bool upward = true; // the drawing's own axes: nothing to map
    Float64 ax[2] = {1, 0}, ay[2] = {0, 1}, n[2] = {0, 0};
    bool Mirrored() const { return ax[0] * ay[1] - ax[1] * ay[0] < 0; }
    // A point of the entity's coordinates (z its elevation) in the drawing's.
    void Map(Float64* x, Float64* y, Float64 z = 0) const {
        if (upward) return;
        const Float64 u = *x, v = *y;
        *x = u * ax[0] + v * ay[0] + z * n[0];
        *y = u * ax[1] + v * ay[1] + z * n[1];
    }
    // A direction of the entity's coordinates (degrees) in the drawing's.
    Float64 Angle(Float64 degrees) const;
};
// The plane of the object just read.
DxfPlane DxfObjectPlane(const DXFReaderContext& ctx);

// The ENTITIES section, from the line after its name up to "ENDSEC"; false when cancelled.
Boolean ReadDXFEntities(DXFReaderContext& ctx);
// One entity of the ENTITIES loop or a block, by its name (upper-case or not); false when the name
// is not one of the geometric kinds.
Boolean ReadDXFGeometricEntity(DXFReaderContext& ctx, ConstStr255Param name);

// The HEADER section up to its "ENDSEC": the variables the drawing takes.
void ReadDXFHeader(DXFReaderContext& ctx);
// The TABLES section: line types and layers (the layer table of the drawing is filled).
void ReadDXFTables(DXFReaderContext& ctx);
// The BLOCKS section: each block becomes a symbol definition; false when cancelled.
Boolean ReadDXFBlocks(DXFReaderContext& ctx);
// Symbol definitions of anonymous blocks ("*D...", "*X...") that no instance places are removed.
void RemoveUnusedDimBlocks(DocWindowRecord* doc);
// A name for a new symbol definition: at most 19 characters, unlike every definition's name.
void MakeUniqueSymbolName(DocWindowRecord* doc, ConstStr255Param name, Str255 unique);
// Line style 1 to 6 from an LTYPE description.
SInt16 ClassifyDXFLineType(const std::string& description);
// The drawing's own line style (1 to 6) an LTYPE stands for: by its name, a scaled variant of one of
// the names the writer gives them included (HIDDEN2, CENTERX2), else by its dashes (code 49 in
// order: dashes positive, dots 0, gaps negative); 0 for neither, and for no dashes at all.
SInt16 MatchDXFLineType(const std::string& name, const std::vector<Float64>& dashes);
// Codes 6 and 8 of an object: the line style, pen, layer and colour the element is made with.
void ApplyDXFLineType(DXFReaderContext& ctx, ConstStr255Param name);
void ApplyDXFLayer(DXFReaderContext& ctx, ConstStr255Param name);

// Texts, inserts and dimensions. The text made (null when none) and the dimension made (null when
// the creator made none; its block is then placed instead in the entities, and named in
// unbuiltDimension inside a block).
TextRecord* ReadDXFText(DXFReaderContext& ctx, ConstStr255Param kind);
void ReadDXFInsert(DXFReaderContext& ctx);
// Where the INSERT just read places its block: point, angle and scales in the drawing's coordinates.
void DxfInsertPlacement(const DXFReaderContext& ctx, Float64* x, Float64* y, Float64* angle, Float64* xScale,
                        Float64* yScale);
void InsertDXFBlock(DXFReaderContext& ctx, const std::string& name, Float64 x, Float64 y, Float64 angle,
                    Float64 xScale, Float64 yScale, SInt32 depth, const DxfLook& look);
// The look of the object just read: the current pen, colour and line type.
DxfLook DxfCurrentLook(const DXFReaderContext& ctx);
DimensionRecord* ReadDXFDimension(DXFReaderContext& ctx);

// The colour of a DXF colour number (1 to 255) and the pen it gives: numbers from 9 on take pens 1 to
// 8 in turn. False for 0 and 256 (by block, by layer) and numbers out of range, which change nothing.
Boolean DxfColourForNumber(const DXFReaderContext& ctx, SInt32 number, RGBColor* colour, SInt16* pen);
