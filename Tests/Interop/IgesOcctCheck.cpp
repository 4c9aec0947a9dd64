// Reads an IGES file with Open CASCADE as an independent reader and prints what it found: whether it
// loaded, the fails of its check, the entities by type and form, the extents of the transferred
// shapes in millimetres (also the tight box of the curves themselves, not of their control points)
// and the load time; asked with --points N, N + 1 points along each edge, evenly in its parameter.
// Built only for the tests; never linked into Draftwerk.
#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESData_IGESEntity.hxx>
#include <IGESData_IGESModel.hxx>
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_CheckTool.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

int main(int argc, char** argv) {
    int points = 0;
    if (argc == 4 && std::strcmp(argv[2], "--points") == 0) points = std::atoi(argv[3]);
    if ((argc != 2 && points <= 0) || argc == 3) {
        std::fprintf(stderr, "usage: iges_occt_check file.igs [--points N]\n");
        return 2;
    }
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    auto begin = std::chrono::steady_clock::now();
    IGESControl_Reader reader;
    Interface_Static::SetCVal("xstep.cascade.unit", "MM");
    if (reader.ReadFile(argv[1]) != IFSelect_RetDone) {
        std::printf("load failed\n");
        return 1;
    }
    std::printf("load done\n");
    Handle(IGESData_IGESModel) model = reader.IGESModel();
    Interface_CheckTool tool(model);
    Interface_CheckIterator checks = tool.CompleteCheckList();
    int fails = 0;
    for (checks.Start(); checks.More(); checks.Next())
        if (checks.Value()->HasFailed()) {
            ++fails;
            Handle(IGESData_IGESEntity) e = Handle(IGESData_IGESEntity)::DownCast(checks.Value()->Entity());
            std::printf("fail %d %s\n", e.IsNull() ? 0 : e->TypeNumber(),
                        checks.Value()->NbFails() > 0 ? checks.Value()->CFail(1) : "");
        }
    std::printf("fails %d\n", fails);
    std::map<std::pair<int, int>, int> counts;
    for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
        Handle(IGESData_IGESEntity) e = model->Entity(i);
        if (!e.IsNull()) ++counts[{e->TypeNumber(), e->FormNumber()}];
    }
    for (const auto& [key, n] : counts)
        std::printf("entity %d %d %d\n", key.first, key.second, n);
    reader.SetReadVisible(Standard_False);
    reader.TransferRoots();
    TopoDS_Shape shape = reader.OneShape();
    auto end = std::chrono::steady_clock::now();
    if (!shape.IsNull()) {
        Bnd_Box box;
        BRepBndLib::Add(shape, box);
        if (!box.IsVoid()) {
            Standard_Real x0, y0, z0, x1, y1, z1;
            box.Get(x0, y0, z0, x1, y1, z1);
            std::printf("extents %.6f %.6f %.6f %.6f\n", x0, y0, x1, y1);
        }
        Bnd_Box tight;
        BRepBndLib::AddOptimal(shape, tight, Standard_False, Standard_False);
        if (!tight.IsVoid()) {
            Standard_Real x0, y0, z0, x1, y1, z1;
            tight.Get(x0, y0, z0, x1, y1, z1);
            std::printf("tight-extents %.6f %.6f %.6f %.6f\n", x0, y0, x1, y1);
        }
    }
    int edge = 0;
    for (TopExp_Explorer e(shape, TopAbs_EDGE); points > 0 && e.More(); e.Next(), ++edge) {
        BRepAdaptor_Curve curve(TopoDS::Edge(e.Current()));
        const double u0 = curve.FirstParameter(), u1 = curve.LastParameter();
        for (int i = 0; i <= points; ++i) {
            gp_Pnt p = curve.Value(u0 + (u1 - u0) * i / points);
            std::printf("point %d %.9f %.9f\n", edge, p.X(), p.Y());
        }
    }
    std::printf("shapes %d\n", reader.NbShapes());
    std::printf("load-ms %.1f\n", std::chrono::duration<double, std::milli>(end - begin).count());
    return 0;
}
