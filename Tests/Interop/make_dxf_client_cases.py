#!/usr/bin/python3
"""Writes, with ezdxf, small DXF files that show what clients' drawings hold and the program has to
keep as they were drawn. Read by Tests/Exchange/DxfClientDrawingsTest.cpp.

  dimensions.dxf   (R2000) angular dimensions placed by their arc point (16) with the text point at
                   0,0, as some writers leave it; a diameter "19,79" and two ordinates to the left
                   margin, also with the text point at 0,0.
  styles.dxf       (R2004) a header whose dimension sizes are another style's (0.18) beside
                   dimensions of ISO-25 (2.5), one with a DSTYLE override (3.5), two of a style at
                   dimension scale 50.
  fills.dxf        (R2004) two SOLID fills, one with a hole, two gradient fills and a pattern hatch.
  byblock.dxf      (R2000) a title block whose lines, polyline, text and attribute are of colour
                   and line type BYBLOCK, placed on a cyan layer by layer, in blue and dashed (each
                   with its attribute's value), and nested by block in a block placed in magenta.
  extrusion-R12.dxf, extrusion-R2000.dxf  entities of every kind that carries an extrusion, drawn in
                   a plane facing down (0, 0, -1), each on a layer of its own; a block of solids so
                   drawn (a fill block) and a block placed from below.
  splinefit.dxf    (R12) spline-fit polylines whose fitted vertices are not the cubic of their frame,
                   one with a kink.
  texts.dxf        (R12) "%%127", "%%128", "%%129" in texts, and a layer named in Greek.
  survey.dxf       (R2000) closed polylines whose last vertex repeats the first, one repeating a vertex.
  names.dxf        (R2000) layers named in Greek, Cyrillic and Chinese, two blocks of 35 characters
                   alike in their first 19.

    /usr/bin/python3 Tests/Interop/make_dxf_client_cases.py <output folder>
"""
import math
import os
import sys

import ezdxf


def no_text_point(dim, shown=None):
    """The dimension drawn, its text point then left at 0,0; the text its block shows where given
    (ezdxf 0.18 draws the other sector's angle in the block of an angle between two lines)."""
    dim.render()
    dim.dimension.dxf.text_midpoint = (0, 0)
    for e in dim.dimension.get_geometry_block() if shown else []:
        if e.dxftype() == "MTEXT":
            e.text = shown


def dimensions(folder):
    doc = ezdxf.new("R2000", setup=True)
    msp = doc.modelspace()
    v = (30.0, 40.0)

    def ray(degrees, length=40.0):
        a = math.radians(degrees)
        return (v[0] + length * math.cos(a), v[1] + length * math.sin(a))

    # 45 degrees between 10 and 55, and the 45 degrees across the vertex between 190 and 235
    no_text_point(msp.add_angular_dim_2l(base=(53.76, 55.76), line1=(v, ray(10)), line2=(v, ray(55)),
                                         dimstyle="EZ_CURVED"), "45°")
    no_text_point(msp.add_angular_dim_2l(base=(20.0, 32.0), line1=(v, ray(190)), line2=(v, ray(235)),
                                         dimstyle="EZ_CURVED"), "45°")
    no_text_point(msp.add_diameter_dim(center=(120.0, 40.0), radius=9.895, angle=30, text="19,79",
                                       dimstyle="EZ_RADIUS"))
    for y in (25.0, 50.0):
        no_text_point(msp.add_ordinate_y_dim(feature_location=(60.0, y), offset=(-75.0, 0.0),
                                             origin=(0.0, 0.0), dimstyle="EZDXF"))
    doc.saveas(os.path.join(folder, "dimensions.dxf"))


def styles(folder):
    doc = ezdxf.new("R2004")
    doc.header["$DIMTXT"] = 0.18
    doc.header["$DIMASZ"] = 0.18
    doc.header["$DIMSCALE"] = 1.0
    doc.dimstyles.get("Standard").dxf.dimtxt = 0.18
    doc.dimstyles.get("Standard").dxf.dimasz = 0.18
    doc.dimstyles.new("ISO-25", dxfattribs={"dimtxt": 2.5, "dimasz": 2.5, "dimscale": 1.0, "dimexo": 0.625,
                                            "dimexe": 1.25, "dimgap": 0.625})
    doc.dimstyles.new("PROFILE", dxfattribs={"dimtxt": 2.5, "dimasz": 2.5, "dimscale": 50.0})
    msp = doc.modelspace()
    for n in range(8):
        msp.add_linear_dim(base=(40.0 * n, 20.0), p1=(40.0 * n, 0.0), p2=(40.0 * n + 30, 0.0),
                           dimstyle="ISO-25").render()
    msp.add_linear_dim(base=(0.0, 60.0), p1=(0.0, 40.0), p2=(50.0, 40.0), dimstyle="ISO-25",
                       override={"dimtxt": 3.5}).render()
    for n in range(2):
        msp.add_linear_dim(base=(5000.0 * n, 3000.0), p1=(5000.0 * n, 1000.0), p2=(5000.0 * n + 4000, 1000.0),
                           dimstyle="PROFILE").render()
    msp.add_linear_dim(base=(0.0, -20.0), p1=(0.0, -30.0), p2=(10.0, -30.0), dimstyle="Standard").render()
    doc.saveas(os.path.join(folder, "styles.dxf"))


def fills(folder):
    """Two solid fills, one with a hole; two gradients, which are solid fills; a pattern hatch."""
    doc = ezdxf.new("R2004")
    msp = doc.modelspace()
    solid = msp.add_hatch(color=7)
    solid.paths.add_polyline_path([(0, 100), (20, 100), (20, 120), (0, 120)], is_closed=True, flags=1)
    solid.paths.add_polyline_path([(5, 105), (15, 105), (15, 115), (5, 115)], is_closed=True, flags=16)
    msp.add_hatch(color=1).paths.add_polyline_path([(30, 100), (50, 100), (40, 120)], is_closed=True, flags=1)
    for n in range(2):
        g = msp.add_hatch(color=5)
        g.paths.add_polyline_path([(60 + 30 * n, 100), (80 + 30 * n, 100), (80 + 30 * n, 120), (60 + 30 * n, 120)],
                                  is_closed=True, flags=1)
        g.set_gradient((0, 0, 255), (255, 255, 255))
    pattern = msp.add_hatch(color=3)
    pattern.paths.add_polyline_path([(130, 100), (150, 100), (150, 120), (130, 120)], is_closed=True, flags=1)
    pattern.set_pattern_fill("ANSI31", scale=0.5)
    doc.saveas(os.path.join(folder, "fills.dxf"))


def byblock(folder):
    doc = ezdxf.new("R2000")
    doc.layers.add("FRAME", color=4)
    doc.layers.add("OTHER", color=1)
    doc.linetypes.add("DASHED", pattern=[1.5, 1.2, -0.3], description="Dashed __ __ __")
    title = doc.blocks.new("TITLE")
    by = {"color": 0, "linetype": "BYBLOCK"}
    title.add_line((0, 0), (100, 0), dxfattribs=by)
    title.add_lwpolyline([(0, 0), (0, 30), (100, 30), (100, 0)], dxfattribs={"color": 0})
    title.add_text("TITLE", dxfattribs={"color": 0, "height": 5}).set_placement((10, 10))
    title.add_circle((90, 15), 5, dxfattribs={"color": 3})
    title.add_attdef("SHEET", (40, 20), dxfattribs={"color": 0, "height": 3})
    outer = doc.blocks.new("OUTER")
    outer.add_blockref("TITLE", (0, 0), dxfattribs={"color": 0, "linetype": "BYBLOCK"})
    msp = doc.modelspace()
    msp.add_blockref("TITLE", (0, 0), dxfattribs={"layer": "FRAME"}).add_auto_attribs({"SHEET": "A1"})
    msp.add_blockref("TITLE", (0, 50), dxfattribs={"layer": "OTHER", "color": 5, "linetype": "DASHED"}
                     ).add_auto_attribs({"SHEET": "A2"})
    msp.add_blockref("OUTER", (0, 100), dxfattribs={"layer": "FRAME", "color": 6})
    doc.saveas(os.path.join(folder, "byblock.dxf"))


BELOW = (0, 0, -1)


def extrusion(version, folder):
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    n = [0]

    def on_layer():
        n[0] += 1
        name = "E%d" % n[0]
        doc.layers.add(name)
        return {"layer": name, "extrusion": BELOW}

    msp.add_solid([(10, 0), (20, 0), (10, 10), (20, 10)], dxfattribs=on_layer())
    msp.add_trace([(30, 5), (40, 5), (30, 15), (45, 15)], dxfattribs=on_layer())
    msp.add_circle((50, 20), 4, dxfattribs=on_layer())
    msp.add_arc((60, 20), 5, 10, 100, dxfattribs=on_layer())
    msp.add_polyline2d([(70, 0), (80, 0), (80, 10), (75, 14)], dxfattribs=on_layer())
    msp.add_text("BELOW", dxfattribs=dict(on_layer(), height=3, rotation=20)).set_placement((90, 10))
    mark = doc.blocks.new("MARK")
    mark.add_line((0, 0), (10, 0))
    mark.add_line((0, 0), (0, 4))
    msp.add_blockref("MARK", (100, 30), dxfattribs=dict(on_layer(), rotation=30))
    # a fill block of solids drawn from below, placed as it is
    fill = doc.blocks.new("FILL")
    for k in range(12):
        x = -103.0 - 20.0 * k / 12
        fill.add_solid([(x, 0), (x - 1.5, 0), (x, 8), (x - 1.5, 8)], dxfattribs={"extrusion": BELOW})
    doc.layers.add("FILLS")
    msp.add_blockref("FILL", (0, 0), dxfattribs={"layer": "FILLS"})
    if version != "R12":
        msp.add_lwpolyline([(120, 0, 0, 0, 0.5), (130, 0), (130, 10)], format="xyseb", dxfattribs=on_layer())
        msp.add_ellipse((150, 10), major_axis=(8, 2), ratio=0.5, start_param=0.3, end_param=2.2,
                        dxfattribs=on_layer())
        hatch = msp.add_hatch(color=2, dxfattribs=on_layer())
        hatch.paths.add_polyline_path([(160, 0), (170, 0), (170, 10), (160, 10)], is_closed=True, flags=1)
    doc.saveas(os.path.join(folder, "extrusion-%s.dxf" % version))


def splinefit(folder):
    """Spline-fit polylines (70 = 4) of six frame vertices (flag 16) and the fitted vertices (flag 8)
    their writer drew them through, which stand off the cubic of the frame and, in the second, turn a
    kink of 5 units."""
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    for k in range(2):
        frame = [(0, 0), (40, 60), (90, -20), (140, 70), (180, 10), (210, 40)]
        frame = [(x, y + 150 * k) for x, y in frame]
        fitted = []
        for i in range(41):
            t = i / 40
            x = 210 * t
            y = 150 * k + 20 + 25 * math.sin(6 * t) + 3.3 * math.sin(17 * t)
            if k == 1 and i == 20:
                y += 5.0
            fitted.append((x, y))
        pl = msp.add_polyline2d([], dxfattribs={"flags": 4})
        pl.append_vertices(frame, dxfattribs={"flags": 16})
        pl.append_vertices(fitted, dxfattribs={"flags": 8})
    doc.saveas(os.path.join(folder, "splinefit.dxf"))


def texts(folder):
    doc = ezdxf.new("R12")
    doc.encoding = "cp1253"
    doc.layers.add("Ωμέγα_1")
    msp = doc.modelspace()
    for n, text in enumerate(["90%%127", "%%1280.1", "%%1295", "a%%127b%%128c%%129"]):
        msp.add_text(text, dxfattribs={"height": 2.5, "layer": "Ωμέγα_1"}).set_placement((0, 5 * n))
    doc.saveas(os.path.join(folder, "texts.dxf"))


def survey(folder):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (10, 0), (10, 10), (0, 10), (0, 0)], close=True)
    msp.add_lwpolyline([(20, 0), (30, 0), (30, 0), (30, 10)])
    msp.add_polyline2d([(40, 0), (50, 0), (50, 10), (40, 0)], close=True, dxfattribs={"flags": 1})
    doc.saveas(os.path.join(folder, "survey.dxf"))


def names(folder):
    doc = ezdxf.new("R2000")
    doc.encoding = "cp1253"
    msp = doc.modelspace()
    for n, name in enumerate(["Τοίχοι", "Ограждение", "日本"]):
        doc.layers.add(name)
        msp.add_line((0, 10 * n), (50, 10 * n), dxfattribs={"layer": name})
    for n, name in enumerate(["A_VERY_LONG_BLOCK_NAME_OF_35_CHARS_A", "A_VERY_LONG_BLOCK_NAME_OF_35_CHARS_B"]):
        doc.blocks.new(name).add_circle((0, 0), 2 + n)
        msp.add_blockref(name, (100, 10 * n))
    doc.saveas(os.path.join(folder, "names.dxf"))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    dimensions(folder)
    styles(folder)
    fills(folder)
    byblock(folder)
    extrusion("R12", folder)
    extrusion("R2000", folder)
    splinefit(folder)
    texts(folder)
    survey(folder)
    names(folder)


if __name__ == "__main__":
    main()
