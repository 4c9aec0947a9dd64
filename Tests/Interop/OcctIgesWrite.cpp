// Writes IGES files through Open CASCADE's IGES writer, for the reader's tests: lines, a circle and
// arcs (one turned, so the writer gives it a transformation matrix), in millimetres and in inches;
// conic arcs (two elliptic, one parabolic); a plate with a hole as trimmed surfaces (each edge a
// model-space curve and a curve in its surface's parameters); B-spline curves with their knots and
// weights; points; and a wheel of arcs in tilted planes.
// Usage: occt_iges_write <folder>; writes lines-mm.igs, lines-inch.igs, matrices-mm.igs, conics-mm.igs,
// surfaces-mm.igs, splines-mm.igs, points-mm.igs and wheel-mm.igs.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeCircle.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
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
#include <vector>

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

// A plate of 60 x 40 x 10 at (100, 50) with a hole of radius 8 through it, written as faces: trimmed
// surfaces whose edges are curves on their surfaces, each with its curve in the surface's parameters.
bool WriteSurfaces(const std::string& path) {
    IGESControl_Controller::Init();
    Interface_Static::SetCVal("write.iges.unit", "MM");
    Interface_Static::SetIVal("write.iges.brep.mode", 0);
    IGESControl_Writer writer("MM", 0);
    TopoDS_Shape plate = BRepPrimAPI_MakeBox(gp_Pnt(100, 50, 0), 60, 40, 10).Shape();
    TopoDS_Shape hole = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(130, 70, -5), gp_Dir(0, 0, 1)), 8, 20).Shape();
    writer.AddShape(BRepAlgoAPI_Cut(plate, hole).Shape());
    writer.ComputeModel();
    return writer.Write(path.c_str());
}

TopoDS_Edge BSpline(const std::vector<gp_Pnt>& poles, const std::vector<double>& weights,
                    const std::vector<double>& knots, const std::vector<int>& multiplicities, int degree) {
    TColgp_Array1OfPnt p(1, int(poles.size()));
    for (int i = 0; i < int(poles.size()); ++i)
        p.SetValue(i + 1, poles[size_t(i)]);
    TColStd_Array1OfReal k(1, int(knots.size()));
    TColStd_Array1OfInteger m(1, int(knots.size()));
    for (int i = 0; i < int(knots.size()); ++i)
        k.SetValue(i + 1, knots[size_t(i)]), m.SetValue(i + 1, multiplicities[size_t(i)]);
    if (weights.empty()) return BRepBuilderAPI_MakeEdge(new Geom_BSplineCurve(p, k, m, degree));
    TColStd_Array1OfReal w(1, int(weights.size()));
    for (int i = 0; i < int(weights.size()); ++i)
        w.SetValue(i + 1, weights[size_t(i)]);
    return BRepBuilderAPI_MakeEdge(new Geom_BSplineCurve(p, w, k, m, degree));
}

// Six B-spline curves on a plate of 30: cubic with uneven knots, rational (a quarter circle of
// radius 10 about (20, 0) and a heavily weighted bump), quadratic with an inner knot, one of degree
// 1 (a polyline in disguise) and a cubic with a knot of full multiplicity (a corner).
bool WriteSplines(const std::string& path) {
    IGESControl_Controller::Init();
    Interface_Static::SetCVal("write.iges.unit", "MM");
    IGESControl_Writer writer("MM", 0);
    writer.AddShape(
        BSpline({{0, 0, 0}, {2, 28, 0}, {10, 30, 0}, {14, 0, 0}, {22, 4, 0}}, {}, {0, 0.1, 1}, {4, 1, 4}, 3));
    const double h = std::sqrt(0.5);
    writer.AddShape(BSpline({{30, 0, 0}, {30, 10, 0}, {20, 10, 0}}, {1, h, 1}, {0, 1}, {3, 3}, 2));
    writer.AddShape(BSpline({{0, 10, 0}, {5, 30, 0}, {10, 10, 0}}, {1, 8, 1}, {0, 1}, {3, 3}, 2));
    writer.AddShape(
        BSpline({{12, 12, 0}, {14, 26, 0}, {20, 14, 0}, {26, 28, 0}}, {}, {0, 0.3, 1}, {3, 1, 3}, 2));
    writer.AddShape(
        BSpline({{2, 2, 0}, {8, 6, 0}, {4, 12, 0}, {9, 18, 0}}, {}, {0, 1, 2, 3}, {2, 1, 1, 2}, 1));
    writer.AddShape(
        BSpline({{16, 2, 0}, {18, 8, 0}, {22, 8, 0}, {24, 2, 0}, {26, 8, 0}, {28, 8, 0}, {30, 2, 0}}, {},
                {0, 1, 2}, {4, 3, 4}, 3));
    writer.ComputeModel();
    return writer.Write(path.c_str());
}

// A wheel seen from above: a hub circle in the drawing's plane and 24 blades, each a half circle of
// radius 30 about a point 25 from the centre, in a plane through the tangent there that rises 60
// degrees from the drawing's outwards: seen from above each blade is half an ellipse, 15 deep and 30
// wide. One blade is seen from below; one stands upright, edge-on. The writer gives each blade a
// transformation matrix.
bool WriteWheel(const std::string& path) {
    IGESControl_Controller::Init();
    Interface_Static::SetCVal("write.iges.unit", "MM");
    IGESControl_Writer writer("MM", 0);
    writer.AddShape(Arc(0, 0, 20, 0, 360));
    const double rise = 60 * M_PI / 180;
    for (int k = 0; k < 24; ++k) {
        const double f = k * 15 * M_PI / 180, c = std::cos(f), s = std::sin(f);
        gp_Dir radial(c, s, 0), tangent(-s, c, 0);
        gp_Dir out(std::cos(rise) * c, std::cos(rise) * s, std::sin(rise));
        // The plane's x axis rises outwards, its y axis is the tangent: its normal is x cross y.
        gp_Ax2 axis(gp_Pnt(25 * c, 25 * s, 0), out.Crossed(tangent), out);
        if (k == 6) axis = gp_Ax2(axis.Location(), axis.Direction().Reversed(), out); // from below
        if (k == 12) axis = gp_Ax2(axis.Location(), radial, tangent);                 // edge-on
        writer.AddShape(BRepBuilderAPI_MakeEdge(gp_Circ(axis, 30), 0, M_PI));
    }
    writer.ComputeModel();
    return writer.Write(path.c_str());
}

// Four points, one of them raised above the plane of the others.
bool WritePoints(const std::string& path) {
    IGESControl_Controller::Init();
    Interface_Static::SetCVal("write.iges.unit", "MM");
    IGESControl_Writer writer("MM", 0);
    for (const gp_Pnt& p : {gp_Pnt(10, 20, 0), gp_Pnt(40, 20, 0), gp_Pnt(40, 35, 5), gp_Pnt(-5, 2.5, 0)})
        writer.AddShape(BRepBuilderAPI_MakeVertex(p));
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
              Write(folder + "/matrices-mm.igs", "MM", true) && WriteConics(folder + "/conics-mm.igs") &&
              WriteSurfaces(folder + "/surfaces-mm.igs") && WriteSplines(folder + "/splines-mm.igs") &&
              WritePoints(folder + "/points-mm.igs") && WriteWheel(folder + "/wheel-mm.igs");
    return ok ? 0 : 1;
}
