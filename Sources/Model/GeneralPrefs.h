// The application preferences record, GeneralPrefs: plain data that drawing and tools read, loaded
// and saved by Files/Preferences.
#pragma once

#include "Platform/MacTypes.h"

#pragma pack(push, 1)
// A palette's remembered state: shown, top-left (global), size.
struct PaletteState {
    UInt32 shown;
    Point topLeft;
    UInt32 width;
    UInt32 height;
};

// The application preferences record, stored whole as its 1694-byte little-endian image under
// "generalv2". Comments give the byte offsets; the reserved bytes are carried unchanged.
struct GeneralPrefsRecord {
    UInt8 titleBlockForNewDrawings; // 0
    UInt8 newDrawingAtStart;        // 1
    UInt8 openDialogAtStart;        // 2: wins over offset 1
    UInt8 flag3;                    // 3
    UInt8 paperTemplateSpec[70];    // 4: the paper template the user last located
    UInt8 picturePlacement;         // 74: first check box of the Open dialog
    UInt8 showSplash;               // 75
    UInt8 reserved76[4];
    UInt32 importOption22;   // 80
    UInt32 importOption23;   // 84
    UInt32 importDimensions; // 88: 1 native dimensions, 0 dimension blocks
    UInt8 reserved92[4];
    Float64 importScale;   // 96
    UInt32 importOption24; // 104
    UInt32 codePage;       // 108
    UInt16 kept112;        // 112
    UInt16 kept114;        // 114
    UInt8 reserved116[2];
    UInt16 kept118; // 118
    UInt8 reserved120[2];
    UInt32 nativeOnlyInOpen; // 122: the Open dialog lists only drawings when it lists every type
    UInt32 importRadio26;    // 126
    UInt32 igesExportOption; // 130
    UInt32 importOption20;   // 134
    UInt32 customIcon;       // 138: saved drawings get an icon made from their preview
    UInt8 reserved142[4];
    UInt32 holeListSortAxis;       // 146
    UInt32 holeListSortDirection;  // 150
    UInt32 toolPaletteShown;       // 154
    Point toolPaletteTopLeft;      // 158
    UInt32 toolPaletteOrientation; // 162: 0 upright, 1 across
    PaletteState infoWindow;       // 166
    PaletteState symbolPalette;    // 182
    PaletteState presetsPalette;   // 198
    PaletteState colorPalette;     // 214
    PaletteState layerSetsPalette; // 230
    PaletteState patternPalette;   // 246
    PaletteState viewsPalette;     // 262
    UInt32 coordBarShown;          // 278
    UInt32 currentSubTool;         // 282
    UInt32 currentToolGroup;       // 286
    UInt32 lastSubTool[12];        // 290
    UInt8 reserved338[4];
    UInt32 dxfExportOption; // 342
    UInt8 reserved346[8];
    UInt32 openFormat;      // 354: 1..11, the Open dialog's format
    Str255 fieldSeparator;  // 358
    Str255 commentMark;     // 614
    Str255 endMarker;       // 870
    UInt32 objectInfoShown; // 1126
    UInt8 reserved1130[16];
    Str255 appFont1; // 1146
    Str255 appFont2; // 1402
    UInt8 reserved1658[4];
    UInt32 wheelZoom;               // 1662
    UInt32 autoUpdateCheck;         // 1666
    UInt32 lastUpdateCheck;         // 1670
    UInt32 toolPaletteSingleColumn; // 1674
    UInt32 option1678;              // 1678: a switch nothing reads, kept as stored
    UInt32 recentFullPaths;         // 1682
    Point coordBarTopLeft;          // 1686
    UInt32 roundLineCaps;           // 1690
};
#pragma pack(pop)
static_assert(sizeof(GeneralPrefsRecord) == 1694);

extern GeneralPrefsRecord GeneralPrefs;
