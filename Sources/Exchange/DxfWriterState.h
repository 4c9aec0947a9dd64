// What the DXF writer keeps during one export: the output buffer and its errors, the settings it
// writes by, the layer and block names, the counters of anonymous blocks.
#pragma once

#include "Exchange/DxfCodePages.h"
#include "Model/DocumentRecords.h"
#include "Platform/FileManager.h"

#include <map>
#include <set>
#include <string>
#include <vector>

struct DXFBlockName {
    std::string dxfName;
    const SymbolDefRecord* definition;
};

struct DXFWriter {
    DocWindowRecord* doc = nullptr;
    UInt16 flavour = 0; // 0..3
    Boolean threeD = false;
    UInt32 codePage = kDXFDefaultCodePage; // 0..14
    Boolean colourByElement = false;
    DXFTextEncoder encoder; // what texts are written in: the declared code page, else ASCII
    RGBColor palette[256]{};
    std::vector<std::string> layerNames; // 1024 slots, DXF names of the layers in use
    std::vector<DXFBlockName> blockNames;
    SInt16 dimensionBlocks = 0; // "*D" counter
    SInt16 areaBlocks = 0;      // "*x" counter
    UInt32 nextHandle = 1;      // the tables' handles, in the flavours that declare R2000, and blocks'
    UInt32 handleSeed = 1;      // above all of them
    std::string blockHandle;    // of the block being written, where its entities name it
    SInt16 layerZero = -1;      // the drawing's layer written as DXF layer "0", if any
    std::map<const SymbolInstanceRecord*, std::vector<const TextRecord*>> attributes;
    std::set<const TextRecord*> attributeTexts;

    FSIORefNum ref = -1;
    std::string buffer;
    OSErr error = noErr;
    SInt32 lines = 0;
    SInt32 total = 0, done = 0, lastPercent = -1;

    void Line(const std::string& text);
    void Flush();
    void Code(int code);
    void Int(int code, SInt16 value);
    void Real(int code, double value);
    void Str(int code, const std::string& text);  // written as it stands
    void Text(int code, const std::string& utf8); // an element's text: mapped to the code page
    void Section(const char* name);
    void EndSection();
    void Step(int steps = 1);
    Boolean Subclasses() const { return flavour >= 2; }
};

// Colour codes of an entity head: none written (by layer, by block), or the colour given whatever the
// drawing colours by.
constexpr UInt16 kDXFNoColour = 65535, kDXFOwnColour = 65534;

// Entities and blocks.
// The owner, where given, is written as the entity's 330 before anything else.
void WriteDXFEntityHead(DXFWriter& w, const char* name, SInt16 layer, SInt16 lineType, UInt16 colourCode,
                        const RGBColor& colour, Boolean inBlock, const std::string& owner = std::string());
// The texts that share a key with an instance of the drawing, to be written as its attributes (the
// first instance of a key takes them).
void CollectDXFAttributes(DXFWriter& w);
void MakeDXFBlockNames(DXFWriter& w);
void WriteDXFBlocks(DXFWriter& w);
void WriteDXFElements(DXFWriter& w, LineRecord* lines, ArcRecord* arcs, TextRecord* texts,
                      DimensionRecord* dimensions, PolylineRecord* polylines, AreaRecord* areas,
                      SymbolInstanceRecord* instances, Boolean inBlock);
// The fill of an area filled with a pattern or a grey, at the block scale that its INSERT's scale brings
// back: solid, in the tone the pattern shows. False for an area of another kind (hatched).
Boolean WriteDXFAreaFill(DXFWriter& w, const AreaRecord* a, Float64 scale);
// A handle as DXF writes it, in hexadecimal.
std::string DXFHandle(UInt32 handle);
// Whether a dimension is written (and so takes a "*D" number in both passes).
Boolean DXFWritesDimension(const DimensionRecord* d);
