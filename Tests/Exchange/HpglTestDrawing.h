// A headless drawing for the HPGL tests: elements of each kind placed in a plot area, the export to
// text, and hp2xx run over a written file.
#pragma once

#include "Exchange/HpglReader.h"
#include "Exchange/HpglWriter.h"
#include "GuiHarness.h"
#include "TestSupport.h"

#include "Files/Preferences.h"
#include "Model/AreaOutlines.h"
#include "Model/Dimensions.h"
#include "Model/ElementLists.h"
#include "Model/Symbols.h"
#include "Model/NewDocument.h"
#include "Platform/DialogManager.h"
#include "Platform/FileManager.h"
#include "Platform/MemoryManager.h"
#include "View/TextElements.h"

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

class HpglDrawingTest : public GuiTest {
  public:
    DocWindowRecord* doc = nullptr;
    std::string folder;

    void SetUp() override {
        GuiTest::SetUp();
        SetDefaultGeneralPrefs();
        ClearRecordedAlerts();
        folder = MakeTestFolder("hpgl");
        Fresh();
    }
    // A new drawing with the plot area (0, 0) to (200, 100) at scale 1 and the default options.
    void Fresh() {
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
        ASSERT_TRUE(NewDocument(&doc, nullptr, 0));
        DocSettings* s = doc->settings;
        const Float64 area[4] = {0, 0, 200, 100};
        std::copy(area, area + 4, s->hpglArea);
        HPGLPlotScale(s) = 1.0;
        HPGLCharWidth(s) = 100;
        HPGLDashFactor(s) = HPGLLongDashFactor(s) = HPGLThirdDashFactor(s) = 100;
        HPGLDialect(s) = 0, HPGLCentredOrigin(s) = 0, HPGLCarriageReturn(s) = 0, HPGLLineFeed(s) = 0;
        HPGLPlotterLineTypes(s) = 0;
        HPGLInitString(s)[0] = 0, HPGLEndString(s)[0] = 0;
    }
    void TearDown() override {
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
        SetAlertResponder(nullptr);
        SetDefaultGeneralPrefs();
        GuiTest::TearDown();
    }

    std::string Export(const std::string& name = "out.hpgl", OSErr* error = nullptr) {
        std::string path = folder + "/" + name;
        FSRef file;
        if (FSMakeRef(path.c_str(), &file) != noErr) return "<no ref>";
        OSErr err = ExportHPGL(doc, &file, false);
        if (error) *error = err;
        if (err != noErr) return "<error " + std::to_string(err) + ">";
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    LineRecord* Line(Float64 x1, Float64 y1, Float64 x2, Float64 y2, SInt16 type = 1, SInt16 pen = 1) {
        LineRecord* l = AddLine(doc, x1, y1, x2, y2);
        if (l) l->lineType = type, l->pen = pen;
        return l;
    }
    ArcRecord* Arc(Float64 cx, Float64 cy, Float64 r, Float64 a, Float64 b, SInt16 type = 1, SInt16 pen = 1) {
        ArcRecord* e = AddArc(doc, cx, cy, r, a, b);
        if (e) e->lineType = type, e->pen = pen;
        return e;
    }
    TextRecord* Text(const std::string& utf8, Float64 x, Float64 y, Float64 size = 5, Float64 angle = 0) {
        TextElementValues v{};
        v.layer = 0, v.pen = 1, v.justification = 6, v.size = size, v.angle = angle, v.drawingScale = 1.0;
        return AddTextElementWith(doc, 0, PStr(utf8), x, y, x, y, v);
    }
    // An ellipse (polyline kind 11) in the box of four corners from start to end (degrees).
    PolylineRecord* Ellipse(std::vector<Float64> corners, Float64 start, Float64 end, SInt16 type = 1) {
        PolylineRecord* p = nullptr;
        if (!NewPolylineElement(doc, &p)) return nullptr;
        p->kind = 11, p->params[0] = start, p->params[1] = end, p->layer = 0, p->pen = 1, p->lineType = type;
        p->pointCount = 4;
        p->points = NewHandle(Size(corners.size() * sizeof(Float64)));
        std::memcpy(*p->points, corners.data(), corners.size() * sizeof(Float64));
        PolylineRecord* tail = doc->polylineHead;
        while (tail->next)
            tail = tail->next;
        tail->next = p;
        return p;
    }
    // A polyline (kind 0) through the points.
    PolylineRecord* Polyline(std::vector<Float64> xy, SInt16 pen = 1) {
        PolylineRecord* p = Ellipse({0, 0, 0, 0, 0, 0, 0, 0}, 0, 0);
        if (!p) return nullptr;
        DisposeHandle(p->points);
        p->kind = 0, p->pen = pen, p->params[0] = p->params[1] = 0;
        p->pointCount = SInt16(xy.size() / 2);
        p->points = NewHandle(Size(xy.size() * sizeof(Float64)));
        std::memcpy(*p->points, xy.data(), xy.size() * sizeof(Float64));
        return p;
    }
    // A linear dimension from (x1, y1) to (x2, y1), its text above.
    DimensionRecord* Dimension(Float64 x1, Float64 y1, Float64 x2) {
        DimensionRecord* d = nullptr;
        if (!NewDimensionElement(doc, &d)) return nullptr;
        d->kind = 0, d->pen = 1, d->layer = 0, d->textHeight = 3.5;
        d->x1 = x1, d->y1 = y1, d->x2 = x2, d->y2 = y1;
        std::memcpy(d->text, "\00240", 3);
        // Measured and framed as the dimension tool leaves it: the dimension line reaches as far as
        // the text's frame, so a frame left at the origin would stretch it there.
        PlaceDimensionText(doc, d, (x1 + x2) / 2, y1 + 8);
        DimensionRecord* tail = doc->dimensionHead;
        while (tail->next)
            tail = tail->next;
        tail->next = d;
        return d;
    }
    // A definition of two lines, of pens 1 and 2, placed at (x, y).
    SymbolInstanceRecord* Symbol(Float64 x, Float64 y) {
        SymbolDefRecord* def = nullptr;
        if (!NewSymbolDefElement(&def)) return nullptr;
        std::memcpy(def->name, "\003Box", 4);
        LineRecord** slot = &def->lineHead->next;
        for (SInt16 pen : {1, 2}) {
            LineRecord* l = nullptr;
            if (!NewDefaultLine(doc, &l)) return nullptr;
            l->x1 = 0, l->y1 = pen * 5, l->x2 = 10, l->y2 = pen * 5, l->pen = pen, l->layer = 0;
            *slot = l;
            slot = &l->next;
        }
        SymbolDefRecord* tail = doc->symbolDefHead;
        while (tail->next)
            tail = tail->next;
        tail->next = def;
        SymbolInstanceRecord* i = CreateSymbolInstance(doc, x, y, 0, 1, 1, def);
        if (i) i->pen = 1, i->layer = 0;
        return i;
    }
    void HatchedBox(Float64 x1, Float64 y1, Float64 x2, Float64 y2, Float64 spacing) {
        const Float64 box[8] = {x1, y1, x2, y1, x2, y2, x1, y2};
        EmptyOutlineContours(doc);
        if (AppendRoundedBoxOutline(doc, box, 0) && PushOutlineContour(doc))
            CreateAreaElement(doc, spacing, 45.0, -2, false);
        for (AreaRecord* a = doc->areaHead->next; a; a = a->next)
            a->pen = 1, a->layer = 0;
    }
};

// hp2xx over a file: its exit status and what it printed.
struct Hp2xxRun {
    int status = -1;
    std::string output;
};
Hp2xxRun RunHp2xx(const std::string& path, const std::string& folder);
// "Coordinate range: (x0, y0) ... (x1, y1)" as hp2xx prints it; false when it is not there.
bool Hp2xxRange(const std::string& output, double range[4]);
