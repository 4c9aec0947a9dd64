// Writes IGES files through Open CASCADE's IGES writer, for the reader's tests: lines, a circle and
// arcs (one turned, so the writer gives it a transformation matrix), in millimetres and in inches, and
// conic arcs (two elliptic, one parabolic).
// Usage: occt_iges_write <folder>; writes lines-mm.igs, lines-inch.igs, matrices-mm.igs and conics-mm.igs.
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Builder.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeCircle.hxx>
#include <Geom_Circle.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_Parab.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

TopoDS_Edge Line(double x1, double y1, double x2, double y2) {
    return BRepBuilderAPI_MakeEdge(gp_Pnt(x1, y1, 0), gp_Pnt(x2, y2, 0));
}

// A circle or an arc from a to b (degrees, counter-clockwise) about the centre; the circle's own x
// axis turned by turn degrees.
TopoDS_Edge Arc(double cx, double cy, double r, double a, double b, double turn = 0) {
    double t = turn * M_PI / 180;
    gp_Ax2 axis(gp_Pnt(cx, cy, 0), gp_Dir(0, 0, 1), gp_Dir(std::cos(t), std::sin(t), 0));
    gp_Circ circle(axis, r);
    if (b - a >= 360) return BRepBuilderAPI_MakeEdge(circle);
    return BRepBuilderAPI_MakeEdge(circle, (a - turn) * M_PI / 180, (b - turn) * M_PI / 180);
}

// An ellipse arc from parameter a to b (degrees) with the semi-axes along its own x axis turned by turn.
TopoDS_Edge EllipseArc(double cx, double cy, double major, double minor, double a, double b, double turn) {
    double t = turn * M_PI / 180;
    gp_Ax2 axis(gp_Pnt(cx, cy, 0), gp_Dir(0, 0, 1), gp_Dir(std::cos(t), std::sin(t), 0));
    return BRepBuilderAPI_MakeEdge(gp_Elips(axis, major, minor), a * M_PI / 180, b * M_PI / 180);
}

bool WriteConics(const std::string& path) {
    IGESControl_Controller::Init();
    Interface_Static::SetCVal("write.iges.unit", "MM");
    IGESControl_Writer writer("MM", 0);
    writer.AddShape(EllipseArc(100, 50, 20, 10, 0, 120, 30));
    writer.AddShape(EllipseArc(0, 100, 15, 5, 200, 340, 0));
    gp_Ax2 axis(gp_Pnt(-50, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
    writer.AddShape(BRepBuilderAPI_MakeEdge(gp_Parab(axis, 5), -10, 10));
    writer.ComputeModel();
    return writer.Write(path.c_str());
}

bool Write(const std::string& path, const char* unit, bool turned) {
    IGESControl_Controller::Init();
    Interface_Static::SetCVal("write.iges.unit", unit);
    IGESControl_Writer writer(unit, 0);
    writer.AddShape(Line(0, 0, 40, 30));
    writer.AddShape(Arc(10, 20, 5, 0, 360));
    writer.AddShape(Arc(50, 0, 10, 0, 90, turned ? 30 : 0));
    if (turned) writer.AddShape(Arc(-20, -10, 8, 200, 300, 135));
    writer.ComputeModel();
    return writer.Write(path.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: occt_iges_write <folder>\n");
        return 2;
    }
    std::string folder = argv[1];
    bool ok = Write(folder + "/lines-mm.igs", "MM", false) &&
              Write(folder + "/lines-inch.igs", "IN", false) &&
              Write(folder + "/matrices-mm.igs", "MM", true) && WriteConics(folder + "/conics-mm.igs");
    return ok ? 0 : 1;
}
