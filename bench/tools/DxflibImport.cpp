// The peer of import_file for DXF: dxflib's reader builds the file's entities in memory, each kind in
// a list of its own, as a program built on it would before drawing them. Prints the counts.
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One text entity: dxflib's data for it together with a second copy of its string.
struct Text {
    DL_TextData data;
    std::string text;
};

// DL_Dxf::in calls these overrides as it reads the file; each appends a copy of the entity to the
// vector of its kind, so every list keeps the order in which the reader reported them.
class Builder : public DL_CreationAdapter {
  public:
    std::vector<DL_LineData> lines;
    std::vector<DL_ArcData> arcs;
    std::vector<DL_CircleData> circles;
    std::vector<Text> texts;
    std::vector<DL_MTextData> mtexts;
    std::vector<DL_InsertData> inserts;
    std::vector<DL_DimensionData> dimensions;
    std::vector<DL_HatchEdgeData> hatchEdges;
    std::vector<DL_HatchData> hatches;
    std::vector<DL_SplineData> splines;
    std::vector<DL_ControlPointData> controlPoints;
    std::vector<DL_KnotData> knots;
    std::vector<DL_PolylineData> polylines;
    std::vector<DL_VertexData> vertices;
    // Only each block's name is kept.
    std::vector<std::string> blocks;

    void addLine(const DL_LineData& d) override { lines.push_back(d); }
    void addArc(const DL_ArcData& d) override { arcs.push_back(d); }
    void addCircle(const DL_CircleData& d) override { circles.push_back(d); }
    void addText(const DL_TextData& d) override { texts.push_back({d, d.text}); }
    void addMText(const DL_MTextData& d) override { mtexts.push_back(d); }
    void addInsert(const DL_InsertData& d) override { inserts.push_back(d); }
    void addBlock(const DL_BlockData& d) override { blocks.push_back(d.name); }
    void addHatch(const DL_HatchData& d) override { hatches.push_back(d); }
    void addHatchEdge(const DL_HatchEdgeData& d) override { hatchEdges.push_back(d); }
    void addSpline(const DL_SplineData& d) override { splines.push_back(d); }
    void addControlPoint(const DL_ControlPointData& d) override { controlPoints.push_back(d); }
    void addKnot(const DL_KnotData& d) override { knots.push_back(d); }
    void addPolyline(const DL_PolylineData& d) override { polylines.push_back(d); }
    void addVertex(const DL_VertexData& d) override { vertices.push_back(d); }
    // Linear and aligned dimensions share one list; the data particular to each kind is dropped.
    void addDimLinear(const DL_DimensionData& d, const DL_DimLinearData&) override {
        dimensions.push_back(d);
    }
    void addDimAlign(const DL_DimensionData& d, const DL_DimAlignedData&) override {
        dimensions.push_back(d);
    }
};

} // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for a wrong argument count, 1 when dxflib cannot read the file, 0 after
    // printing.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s file.dxf\n", argv[0]);
        return 2;
    }
    // The builder must outlive the read, since dxf.in fills it through the pointer passed to it.
    Builder b;
    DL_Dxf dxf;
    if (!dxf.in(argv[1], &b)) return 1;
    // The arcs figure adds circles to arcs; hatch edges, control points, knots, vertices and
    // inserts are gathered but not printed.
    std::printf(
        "lines %zu arcs %zu texts %zu mtexts %zu dimensions %zu hatches %zu splines %zu polylines %zu "
        "blocks %zu\n",
        b.lines.size(), b.arcs.size() + b.circles.size(), b.texts.size(), b.mtexts.size(),
        b.dimensions.size(), b.hatches.size(), b.splines.size(), b.polylines.size(), b.blocks.size());
    return 0;
}
