#!/usr/bin/python3
"""Writes, with ezdxf, one DXF file per version from R12 to R2018 holding what files from the real world
carry: non-ASCII texts and layer names, aligned texts, points, and from R2000 on MTEXT with formatting
codes, a long MTEXT, hatches bounded by polylines with bulges, holes and islands under each hatch style,
splines by control points (clamped, non-uniform, rational, closed, unclamped, with a corner, of degree
5, beside their fit points as CAD programs write them), and from R2004 on a true colour. Beside each
file, "<file>.splines" lists ezdxf's own evaluation of each spline ("<spline number> <x> <y>" per
line) and "<file>.mtext" ezdxf's plain text of the long MTEXT, one paragraph a line. Read by
Tests/Exchange/DxfPeerFilesTest.cpp.

    /usr/bin/python3 Tests/Interop/make_dxf_cases.py <output folder>
"""
import math
import os
import sys

import ezdxf
import ezdxf.path
from ezdxf.math import BSpline, ConstructionArc, ConstructionEllipse
from ezdxf.tools.text import plain_mtext

VERSIONS = ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]
TEXT = "Grüße Łódź Ωμέγα Привет 中文 15°"

SPLINES = [
    # clamped and uniform: the drawing's own spline
    dict(points=[(0, 0), (10, 20), (30, 20), (40, 0), (60, 10)], degree=3, knots=None, weights=None),
    # non-uniform knots
    dict(points=[(100, 0), (110, 30), (130, -10), (140, 20), (150, 0), (170, 15)], degree=3,
         knots=[0, 0, 0, 0, 1, 4, 5, 5, 5, 5], weights=None),
    # rational: a quarter circle and on
    dict(points=[(200, 0), (200, 20), (220, 20), (240, 0)], degree=2, knots=[0, 0, 0, 1, 2, 2, 2],
         weights=[1, 0.7071067811865476, 1, 1]),
    # degree 2, clamped uniform
    dict(points=[(300, 0), (310, 10), (320, 0), (330, 10)], degree=2, knots=None, weights=None),
    # as CAD programs write a spline drawn through points: its control points and knots, and the fit
    # points beside them
    dict(fit=[(400, 0), (410, 10), (425, 5), (440, 20), (460, 0)]),
    # closed and periodic
    dict(closed=[(500, 0, 0), (520, 0, 0), (530, 15, 0), (515, 30, 0), (495, 20, 0)], degree=3),
    # a corner: an inner knot as often as the degree
    dict(points=[(600, 0), (605, 20), (615, 25), (620, 0), (640, 5), (650, 30), (660, 0)], degree=3,
         knots=[0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2], weights=None),
    # degree 5
    dict(points=[(700, 0), (705, 30), (720, -20), (730, 40), (745, -5), (760, 20), (770, 0)], degree=5,
         knots=None, weights=None),
    # a hairpin in one span: the drawing's own spline, drawn finely enough
    dict(points=[(800, 0), (800, 30), (802, 30), (802, 0)], degree=3, knots=None, weights=None),
    # open and unclamped
    dict(uniform=[(900, 0, 0), (903, 4, 0), (906, 3, 0), (909, 6, 0), (911, 2, 0), (906, 0, 0)], degree=3),
    # an arc and an elliptic arc as rational splines
    dict(arc=(1000, 0, 3, 30, 330)),
    dict(ellipse=(1100, 0, 3, 0.7, 30, 330)),
]


# An MTEXT longer than its chunks of 250 characters: a chunk that begins with a blank, non-ASCII letters
# across a chunk's end (more than 255 bytes on one line from R2007 on), a tab in caret form, a paragraph
# longer than a text of the drawing holds.
LOREM = ("Lorem ipsum dolor sit amet, consetetur sadipscing elitr, sed diam nonumy eirmod tempor invidunt "
         "ut labore et dolore magna aliquyam erat, sed diam voluptua. At vero eos et accusam et justo duo "
         "dolores et ea rebum. Stet clita kasd gubergren, no sea takimata sanctus est Lorem ipsum dolor sit.")
LONG_MTEXT = ("Nr. " + LOREM +
              " Grüße aus Köln: Maße, Übermaß, Öfen, Straßen, Füße, Bäume, Söhne, Mühle, Äpfel." +
              "\\PZweiter^IAbsatz mit Ümlauten: " + LOREM)


def write(version, folder):
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    doc.layers.new("Wände", dxfattribs={"color": 3})
    doc.layers.new("Стены", dxfattribs={"color": 4})
    msp.add_line((0, -10), (10, -10), dxfattribs={"layer": "Wände"})
    msp.add_line((0, -20), (10, -20), dxfattribs={"layer": "Стены"})
    msp.add_text(TEXT, dxfattribs={"height": 2.5}).set_pos((0, -30))
    msp.add_text("OBLIQUE", dxfattribs={"height": 2.5}).set_pos((10, 20), (34, 38), align="ALIGNED")
    msp.add_point((5, 5))
    if version != "R12":
        assert LONG_MTEXT[250] == " "
        msp.add_mtext(LONG_MTEXT, dxfattribs={"insert": (0, -100), "char_height": 2.5, "line_spacing_factor": 1.5})
        with open(os.path.join(folder, version + ".dxf.mtext"), "w", encoding="utf-8") as out:
            for paragraph in plain_mtext(LONG_MTEXT, split=True):
                out.write(paragraph + "\n")
        msp.add_mtext("{\\fArial|b1|i0;Bold} \\Ltext\\l\\Psecond \\S1/2; \\U+00B1" + "0.1",
                      dxfattribs={"insert": (0, -50), "char_height": 2.5})
        hatch = msp.add_hatch(color=2)
        hatch.paths.add_polyline_path([(400, 0, 0), (440, 0, 1), (440, 40, 0), (400, 40, 0)], is_closed=True,
                                      flags=1)
        hatch.paths.add_polyline_path([(410, 10), (420, 10), (420, 20), (410, 20)], is_closed=True, flags=0)
        solid = msp.add_hatch(color=5)
        solid.set_solid_fill(color=5)
        solid.paths.add_polyline_path([(500, 0), (520, 0), (510, 15)], is_closed=True, flags=3)
        # a hole with an island in it, under each hatch style: nested, outer, ignore
        for style in range(3):
            nested = msp.add_hatch(color=3)
            nested.dxf.hatch_style = style
            x = 600 + 100 * style
            for size, flags in ((40, 1), (25, 16), (10, 0)):
                nested.paths.add_polyline_path([(x - size, -size), (x + size, -size), (x + size, size),
                                                (x - size, size)], is_closed=True, flags=flags)
        with open(os.path.join(folder, version + ".dxf.splines"), "w") as out:
            for number, s in enumerate(SPLINES):
                if "fit" in s:
                    spline = msp.add_cad_spline_control_frame(s["fit"])
                    spline.fit_points = s["fit"]
                elif "uniform" in s:
                    spline = msp.add_spline()
                    spline.set_uniform(s["uniform"], s["degree"])
                elif "arc" in s:
                    x, y, r, a, b = s["arc"]
                    arc = ConstructionArc((x, y), r, a, b)
                    spline = msp.add_spline()
                    spline.apply_construction_tool(BSpline.from_arc(arc))
                elif "ellipse" in s:
                    x, y, a, ratio, start, end = s["ellipse"]
                    e = ConstructionEllipse((x, y), (a, 0, 0), ratio=ratio, start_param=math.radians(start),
                                            end_param=math.radians(end))
                    spline = msp.add_spline()
                    spline.apply_construction_tool(BSpline.from_ellipse(e))
                elif "closed" in s:
                    spline = msp.add_spline()
                    spline.set_closed(s["closed"], s["degree"])
                elif s["weights"]:
                    spline = msp.add_rational_spline(s["points"], s["weights"], degree=s["degree"],
                                                     knots=s["knots"])
                else:
                    spline = msp.add_open_spline(s["points"], degree=s["degree"], knots=s["knots"])
                for p in spline.construction_tool().approximate(1000):
                    out.write("%d %.9f %.9f\n" % (number, p.x, p.y))
    if version not in ("R12", "R2000"):
        msp.add_line((0, -60), (10, -60), dxfattribs={"true_color": 0x123456, "color": 1})
    doc.saveas(os.path.join(folder, version + ".dxf"))


def square(x, y, size):
    return [(x, y), (x + size, y), (x + size, y + size), (x, y + size)]


def write_hatches(version, folder):
    """Hatches told apart or bounded in the ways files from elsewhere carry them, 10 units apart in x;
    beside the file, "<file>.paths": ezdxf's own boundary paths of every hatch, "<hatch> <path> <x> <y>"
    per point, and the count of areas they bound in the first line."""
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    areas = 0
    # two hatches on one boundary, a solid fill and a pattern
    for solid in (True, False):
        h = msp.add_hatch(color=1)
        if solid:
            h.set_solid_fill()
        else:
            h.set_pattern_fill("ANSI31", scale=0.5)
        h.paths.add_polyline_path(square(0, 0, 10), is_closed=True, flags=1)
        areas += 1
    # one hatch of two external paths apart, one with a hole
    h = msp.add_hatch()
    h.paths.add_polyline_path(square(20, 0, 10), is_closed=True, flags=1)
    h.paths.add_polyline_path(square(40, 0, 10), is_closed=True, flags=1)
    h.paths.add_polyline_path(square(43, 3, 4), is_closed=True, flags=0)
    areas += 2
    # associative: its boundary is an entity of the drawing too
    lw = msp.add_lwpolyline(square(60, 0, 10), close=True)
    h = msp.add_hatch()
    h.associate(h.paths.add_polyline_path(square(60, 0, 10), is_closed=True, flags=1), [lw])
    areas += 1
    # a spline edge with its fit data, and a clockwise elliptic arc
    h = msp.add_hatch()
    e = h.paths.add_edge_path(flags=1)
    e.add_line((80, 0), (90, 0))
    # clockwise from (90, 0) to (90, 10), bulging in
    e.add_ellipse((90, 5), major_axis=(0, 5), ratio=0.5, start_angle=0, end_angle=180, ccw=False)
    e.add_line((90, 10), (80, 10))
    e.add_spline(fit_points=[(80, 10), (78, 5), (80, 0)], control_points=[(80, 10), (76, 5), (80, 0)],
                 knot_values=[0, 0, 0, 1, 1, 1], degree=2, start_tangent=(-1, -1), end_tangent=(1, -1))
    areas += 1
    # a whole turned ellipse, a closed spline and a circle, each a path of one edge
    h = msp.add_hatch()
    h.paths.add_edge_path(flags=1).add_ellipse((105, 5), major_axis=(5, 3), ratio=0.5)
    h = msp.add_hatch()
    h.paths.add_edge_path(flags=1).add_spline(
        control_points=[(120, 0), (130, 0), (130, 10), (120, 10), (120, 0)], knot_values=[0, 0, 0, 0, 1, 2, 2, 2, 2],
        degree=3)
    h = msp.add_hatch()
    h.paths.add_edge_path(flags=1).add_arc((145, 5), 5, 0, 360)
    areas += 3
    with open(os.path.join(folder, version + "-hatches.dxf.paths"), "w") as out:
        out.write("%d\n" % areas)
        for number, hatch in enumerate(msp.query("HATCH")):
            for index, path in enumerate(ezdxf.path.from_hatch(hatch)):
                points = list(path.flattening(0.005))
                # straight stretches too, point by point
                for a, b in zip(points, points[1:] + points[:1]):
                    steps = max(1, int(a.distance(b) / 0.25))
                    for i in range(steps):
                        p = a.lerp(b, i / steps)
                        out.write("%d %d %.9f %.9f\n" % (number, index, p.x, p.y))
    doc.saveas(os.path.join(folder, version + "-hatches.dxf"))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for version in VERSIONS:
        write(version, folder)
        if version != "R12":
            write_hatches(version, folder)


if __name__ == "__main__":
    main()
