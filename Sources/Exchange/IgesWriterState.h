// The state of one IGES export, shared by the file writer and the entity mapping.
#pragma once

#include "Exchange/IgesWriter.h"

#include <string>
#include <vector>

struct IGESDirEntry {
    SInt32 type = 0;
    SInt32 structure = 0;
    SInt32 lineFont = 0;
    SInt32 level = 0;
    SInt32 view = 0;
    SInt32 matrix = 0;
    SInt32 labelAssoc = 0;
    std::string status = "000000";
    SInt32 seq1 = 0;
    SInt32 weight = 0;
    SInt32 colour = 0;
    SInt32 form = 0;
    std::string label;
    SInt32 subscript = 0;
};

struct IGESViewScale {
    Float64 value;
    UInt32 count;
    SInt32 sequence;
};

struct IGESWriter {
    explicit IGESWriter(DocWindowRecord* doc);

    // A new entity's parameters: the type first, then the values.
    void Begin(SInt32 type);
    void Int(SInt64 value);
    void Real(Float64 value);
    void Text(std::string_view value);
    // The next two directory sequence numbers; the first is returned.
    SInt32 Reserve();
    // The parameters as P lines and the entry as two D lines.
    void WriteEntry(const IGESDirEntry& entry);
    void Step();

    DocWindowRecord* doc;
    IGESUnits units;
    std::string lineEnd;
    // File units per drawing unit: the drawing's own unit unless the file declares another.
    Float64 unitCorrection = 1.0;
    std::vector<std::string> params;
    std::string dirText, parText;
    UInt32 dirCount = 0, parCount = 0;
    std::vector<IGESViewScale> views; // newest first
    SInt32 dimensionUnits = 0;        // the number style the dimensions point to, 0 while none
    SInt32 done = 0, total = 0, lastPercent = 0;
};

// Every element kind in the order of the file: views, lines, arcs, texts, dimensions, symbols,
// areas, polylines.
void WriteIGESEntities(IGESWriter& w);
