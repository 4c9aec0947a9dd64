#!/usr/bin/python3
"""Writes, with ezdxf, the small DXF files of meshes and of a floor plan with attributes and line types:

  mesh-R12.dxf, mesh-R2000.dxf  a polyface cube (8 vertices, 6 faces, one edge invisible in both faces
                                that share it, another in one of them only) beside a 3 x 4 polygon mesh
                                closed in N; "mesh-truth.txt" lists the visible edges seen from above (x1 y1 x2 y2).
  plan-R12.dxf, plan-R2004.dxf  layers HIDDEN and GRIDLINES with the line types HIDDEN2 and GRIDLINE
                                (no description, a long and a short dash), lines of CENTER2, DASHED2,
                                PHANTOM2, CENTERX2 and a line type of its own no drawing has (WAVY);
                                a grid bubble block (a circle, the attribute GRID with the default "A",
                                an invisible attribute NOTE and a constant attribute KIND "axis") placed
                                four times with the values "4", "WF", "B" and "12", turned and scaled.
                                "plan-truth.txt" lists each bubble's value and where its text stands.

Read by Tests/Exchange/DxfMeshesAttributesTest.cpp.

    /usr/bin/python3 Tests/Interop/make_dxf_meshes_and_attributes.py <output folder>
"""
import os
import sys

import ezdxf
from ezdxf.enums import TextEntityAlignment


def meshes(version, folder):
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    cube = msp.add_polyface()
    v = [(0, 0, 0), (10, 0, 0), (10, 10, 0), (0, 10, 0), (0, 0, 10), (10, 0, 10), (10, 10, 10), (0, 10, 10)]
    faces = [(0, 1, 2, 3), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
    cube.append_faces([[v[i] for i in f] for f in faces])
    cube.optimize()
    # ezdxf keeps faces as vertices with the indices 71 to 74, 1-based; a negative index hides the edge
    # that starts at it. The edge (0,0,0)-(10,0,0) is hidden in both faces that hold it, the edge
    # (10,0,0)-(10,10,0) only in the bottom face: the side face still shows it.
    positions = [tuple(p.dxf.location) for p in cube.vertices if not p.is_face_record]
    names = ("vtx0", "vtx1", "vtx2", "vtx3")
    for record in cube.vertices:
        if not record.is_face_record:
            continue
        corners = [positions[abs(record.dxf.get(name)) - 1] for name in names]
        bottom = all(c[2] == 0 for c in corners)
        for k, name in enumerate(names):
            edge = {corners[k], corners[(k + 1) % 4]}
            if edge == {(0, 0, 0), (10, 0, 0)} or (bottom and edge == {(10, 0, 0), (10, 10, 0)}):
                record.dxf.set(name, -abs(record.dxf.get(name)))
    grid = msp.add_polymesh(size=(3, 4))
    for m in range(3):
        for n in range(4):
            grid.set_mesh_vertex((m, n), (100 + 10 * n, 10 * m, m * n))
    grid.close(m_close=False, n_close=True)
    doc.saveas(os.path.join(folder, "mesh-%s.dxf" % version))


def mesh_truth(folder):
    """The visible edges seen from above, each once; the cube's upright edges are points there."""
    corners = [(0, 0, 0), (10, 0, 0), (10, 10, 0), (0, 10, 0), (0, 0, 10), (10, 0, 10), (10, 10, 10), (0, 10, 10)]
    faces = [(0, 1, 2, 3), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
    edges = set()
    for f in faces:
        for k in range(4):
            a, b = corners[f[k]], corners[f[(k + 1) % 4]]
            if {a, b} == {(0, 0, 0), (10, 0, 0)}:
                continue  # hidden in every face that holds it
            if a[:2] != b[:2]:
                edges.add(tuple(sorted((a[:2], b[:2]))))
    for m in range(3):
        for n in range(4):
            here = (100 + 10 * n, 10 * m)
            edges.add(tuple(sorted((here, (100 + 10 * ((n + 1) % 4), 10 * m)))))  # closed in N
            if m < 2:
                edges.add(tuple(sorted((here, (here[0], here[1] + 10)))))
    lines = ["%g %g %g %g" % (a[0], a[1], b[0], b[1]) for a, b in sorted(edges)]
    with open(os.path.join(folder, "mesh-truth.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


BUBBLES = [("4", (0, 0), 0, 1), ("WF", (60, 0), 0, 1), ("B", (0, 40), 90, 1), ("12", (60, 40), 30, 2)]


def plan(version, folder):
    doc = ezdxf.new(version, setup=True)
    doc.linetypes.new("HIDDEN2", dxfattribs={"description": "Hidden (.5x) _ _ _ _ _ _ _ _ _ _ _ _ _",
                                             "pattern": [0.1875, 0.125, -0.0625]})
    doc.linetypes.new("GRIDLINE", dxfattribs={"description": "", "pattern": [15.0, 10.0, -2.0, 1.0, -2.0]})
    doc.linetypes.new("WAVY", dxfattribs={"description": "",
                                          "pattern": [9.0, 1.0, -1.0, 1.0, -1.0, 2.0, -1.0, 0.0, -1.0]})
    doc.layers.new("HIDDEN", dxfattribs={"linetype": "HIDDEN2", "color": 8})
    doc.layers.new("GRIDLINES", dxfattribs={"linetype": "GRIDLINE", "color": 1})
    doc.layers.new("BUBBLES", dxfattribs={"color": 5})
    block = doc.blocks.new("GRIDBUB")
    block.add_circle((0, 0), 5)
    grid = block.add_attdef("GRID", (0, 0), "A", height=4)
    grid.set_placement((0, 0), align=TextEntityAlignment.MIDDLE_CENTER)
    note = block.add_attdef("NOTE", (0, -8), "n", height=2)
    note.dxf.flags = 1  # invisible
    kind = block.add_attdef("KIND", (0, 6), "axis", height=1.5)
    kind.dxf.flags = 2  # constant: shown in every bubble
    msp = doc.modelspace()
    msp.add_line((0, 5), (0, 35), dxfattribs={"layer": "GRIDLINES"})
    msp.add_line((5, 40), (55, 40), dxfattribs={"layer": "GRIDLINES"})
    msp.add_line((0, -20), (60, -20), dxfattribs={"layer": "HIDDEN"})
    for n, name in enumerate(["CENTER2", "DASHED2", "PHANTOM2", "CENTERX2", "WAVY"]):
        msp.add_line((0, -30 - 5 * n), (60, -30 - 5 * n), dxfattribs={"linetype": name})
    truth = []
    for value, at, angle, scale in BUBBLES:
        ref = msp.add_blockref("GRIDBUB", at, dxfattribs={"layer": "BUBBLES", "rotation": angle,
                                                          "xscale": scale, "yscale": scale})
        ref.add_auto_attribs({"GRID": value, "NOTE": "hidden " + value})
        attrib = ref.get_attrib("GRID")
        truth.append("%s %r %r" % (value, attrib.dxf.align_point.x, attrib.dxf.align_point.y))
    doc.saveas(os.path.join(folder, "plan-%s.dxf" % version))
    with open(os.path.join(folder, "plan-truth.txt"), "w") as f:
        f.write("\n".join(truth) + "\n")


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for version in ("R12", "R2000"):
        meshes(version, folder)
    mesh_truth(folder)
    for version in ("R12", "R2004"):
        plan(version, folder)


if __name__ == "__main__":
    main()
