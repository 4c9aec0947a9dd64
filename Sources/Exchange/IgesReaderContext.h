// The state of one IGES import, shared by the section reader and the entity conversions: the
// records, the directory with its index by DE pointer, parameter lists, global data, views and the
// three transformation matrices.
#pragma once

#include "Exchange/DxfCodePages.h"
#include "Exchange/IgesReader.h"

#include <string>
#include <unordered_map>
#include <vector>

struct IGESDirectoryEntry {
    SInt32 sequence = 0; // the DE pointer other entities refer to it by
    SInt32 type = 0;
    SInt32 pointer = 0; // first P record
    SInt32 structure = 0;
    SInt32 lineFont = 0;
    SInt32 level = 0;
    SInt32 view = 0;
    SInt32 matrix = 0;
    SInt32 labelDisplay = 0;
    char status[9] = {};
    SInt32 lineWeight = 0;
    SInt32 colour = 0;
    SInt32 lineCount = 0;
    SInt32 form = 0;
    char label[9] = {};
    SInt32 subscript = 0;
    SInt32 group = 0;
    bool alive = true;
    bool outlined = false; // a sectioned area took its points as a boundary
    // A curve that only defines a surface: in its parameter space (use flag 05, the parameter-space
    // curve of a curve on a surface) or as its axis, generatrix, directrix or rail. Not drawn.
    bool surfaceCurve = false;
};

// One entity's parameters after its type number: the fields as text, Hollerith strings without
// their count. Reading a real that is no finite number marks the list; its element is then dropped.
struct IGESParams {
    std::vector<std::string> fields;
    std::vector<bool> hollerith;
    bool nonFinite = false;
    size_t size() const { return fields.size(); }
    Float64 Real(size_t i, Float64 fallback = 0.0);
    SInt32 Int(size_t i, SInt32 fallback = 0) const;
    // Whether field i is present and not empty.
    bool Given(size_t i) const { return i < fields.size() && !fields[i].empty(); }
    const std::string& Text(size_t i) const;
};

struct IGESGlobalData {
    char parameterDelimiter = ',';
    char recordDelimiter = ';';
    std::string product; // the sender's product identification
    Float64 modelScale = 1.0;
    SInt32 unitsFlag = 0;
    std::string unitsName;
    SInt32 gradations = 0;
    Float64 maxWidth = 0;
    Float64 unitFactor = 1.0;       // millimetres per file unit
    Float64 lineWeightFactor = 0.0; // millimetres per weight step
};

struct IGESView {
    SInt32 sequence = 0;
    SInt32 ordinal = 0;
    Float64 x0 = 0, y0 = 0, scale = 1.0;
};

struct IGESMatrix {
    Float64 m[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    void Apply(Float64& x, Float64& y, Float64& z) const;
};

struct IGESSubfigure {
    std::string name;
    SInt32 sequence = 0;
};

struct IGESReader {
    DocWindowRecord* doc = nullptr;
    const UInt8* bytes = nullptr;
    SInt64 size = 0;
    SInt32 recordLength = 80;
    SInt64 records = 0; // whole or partial records in the file
    SInt64 pStart = 0;  // record index of the first P record
    SInt64 pCount = 0;  // P records present
    IGESGlobalData global;
    Float64 toMillimetres = 1.0; // file units into drawing coordinates
    std::vector<IGESDirectoryEntry> directory;
    std::unordered_map<SInt32, size_t> index; // DE pointer to entry, converted entries forgotten
    size_t current = 0;
    std::vector<IGESView> views;
    SInt32 viewOrdinal = 1, groupOrdinal = 0;
    IGESMatrix entityMatrix, chainedMatrix, viewMatrix;
    std::vector<IGESSubfigure> subfigures;
    std::vector<bool> boundaries; // by entry: a 106 a sectioned area uses as boundary or island
    DXFCodePages pages;
    IGESReadResult* result = nullptr;
    bool progress = false;
    SInt32 total = 0, processed = 0, lastPercent = 0, cancelCounter = 0;
    bool cancelled = false;
    bool memoryError = false;
    // The number style of the file's dimensions (a Dimension Units property): in feet and inches the
    // notes' texts say nothing of decimals; otherwise the decimals the drawing keeps afterwards.
    bool feetAndInches = false;
    SInt16 styleDecimals = -1;

    IGESDirectoryEntry& Current() { return directory[current]; }
    // The remaining entry of that DE pointer, or null.
    IGESDirectoryEntry* Find(SInt32 sequence);
    SInt32 IndexOf(const IGESDirectoryEntry* e) const { return SInt32(e - directory.data()); }
    void Remove(IGESDirectoryEntry* e);
    // The entry's parameters; false, with a log line, when its P pointer or line count lies outside
    // the P section.
    bool Params(const IGESDirectoryEntry& e, IGESParams* out);
    void Log(const std::string& line);
    // A dropped entity: one log line with its DE pointer and type.
    void Dropped(const IGESDirectoryEntry& e, const char* why);
};

// Placement through the entity's matrices (the entity, the one it chains to, the view's).
void LoadIGESEntityMatrix(IGESReader& r);
void MapIGESPoint(const IGESReader& r, Float64 x, Float64 y, Float64 z, Float64* ox, Float64* oy,
                  Float64* oz);
// The image of the origin and the direction of the mapped x axis, degrees in [0, 360).
void IGESAxisAngle(const IGESReader& r, Float64* x, Float64* y, Float64* angle);
// R11 R22 - R12 R21 of the combined matrix: negative when it mirrors.
Float64 IGESMatrixDeterminant(const IGESReader& r);
// The view by its DE pointer: origin (0, 0), scale 1 and ordinal 0 when none.
void GetIGESView(const IGESReader& r, SInt32 sequence, Float64* x0, Float64* y0, Float64* scale,
                 SInt32* ordinal);
void ApplyIGESAttributes(IGESReader& r);

// The conversions; each runs on the current entry.
void ReadIGESLine(IGESReader& r);
void ReadIGESCircularArc(IGESReader& r);
// False for a conic that is no ellipse: it stays in the directory, listed and told as not read.
bool ReadIGESConicArc(IGESReader& r);
void ReadIGESCopiousData(IGESReader& r);
void ReadIGESBSpline(IGESReader& r);
// A point (116) as the drawing holds one: a line of no length ending in a dot.
void ReadIGESPoint(IGESReader& r);
void ReadIGESSectionedArea(IGESReader& r);
void ReadIGESNote(IGESReader& r);
void ReadIGESLeader(IGESReader& r);
void ReadIGESGeneralLabel(IGESReader& r);
void ReadIGESLinearDim(IGESReader& r);
SInt16 ReadIGESAngularDim(IGESReader& r);
void ReadIGESDiameterDim(IGESReader& r);
void ReadIGESRadiusDim(IGESReader& r);
void ReadIGESGroup(IGESReader& r);
// A Dimension Units property (406 form 28) of the main text: the drawing's dimensions take its number
// style. Other forms and secondary texts are left as they are.
void ReadIGESDimensionUnits(IGESReader& r);
OSErr ReadIGESSubfigureDef(IGESReader& r);
void ReadIGESSubfigureInstance(IGESReader& r);
// Marks the 106 entries that sectioned areas use, so the geometry pass leaves them to the areas.
void MarkIGESBoundaries(IGESReader& r);
// Marks the curves that only define surfaces, and takes the curves on surfaces (142) and boundaries
// (141) whose model-space curves the geometry pass draws as read.
void MarkIGESSurfaceCurves(IGESReader& r);

// Parses a parameter text (fields up to the record delimiter, Hollerith strings whole).
void SplitIGESParameters(const std::string& text, char parameterDelimiter, char recordDelimiter,
                         IGESParams* out);
