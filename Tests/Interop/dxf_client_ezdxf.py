#!/usr/bin/env python3
"""Reads DXF files with ezdxf and prints, after a line "FILE <path>" for each, what another program
finds in it, one line per fact (numbers rounded to 6 decimals):
    DIM <type> <measurement> <text height> <arrow>   a dimension, its sizes by its style and overrides
                                      (DIMTXT, DIMASZ times DIMSCALE)
    DIMBLOCK <text height>            the height of the text its block draws
    TEXTAT <x> <y>                    the point it gives its text (11)
    ARC <x> <y> <radius>              an angle between two lines: its vertex and the radius of its arc
                                      (through code 16)
    AXIS <degrees>                    a diameter: the direction of its line (10 to 15), from 0 to 180
    LEADER <x> <y>                    an ordinate: the end of its leader (14)
    LOOK <y> <entity> <colour> <line type>  an entity of a block as an INSERT at height y shows it:
                                      its colour number and line type, "by block" taken from the insert
                                      (nested inserts included), "by layer" from the entity's layer;
                                      an INSERT's attributes as "ATTRIB" (line type "-")
    BOX <layer> <x0> <y0> <x1> <y1>   the drawing's box of an entity on a layer E<n> (FILLS for an
                                      INSERT on that layer), its plane taken into account
    AT <layer> <x> <y>                the insertion point of a TEXT or INSERT on a layer E<n>
    PT <layer> <x> <y>                where an INSERT on a layer E<n> places the point (10, 0) of its block
    FIT <x> <y> ...                   the fitted vertices (flag 8) of a spline-fit polyline
    ZEROLINES <n>                     the LINEs of no length, in model space and blocks
    FILLS <n>                         the solid fills (SOLID, solid HATCH) in anonymous blocks
    LAYER <name>                      a layer
    TEXT <text>                       a TEXT of model space (escapes decoded)
Exit status 2 when ezdxf is missing, 1 when a file is refused."""
import math
import re
import sys

try:
    import ezdxf
    from ezdxf import bbox
except ImportError:
    sys.exit(2)
from ezdxf_each import report_each


def r(v):
    return "%.6f" % v


def sizes(dim):
    o = dim.override()
    scale = o.get("dimscale", 1.0) or 1.0
    return (o.get("dimtxt", 2.5) or 0) * scale, (o.get("dimasz", 2.5) or 0) * scale


def block_text_height(dim):
    for e in dim.get_geometry_block() or []:
        if e.dxftype() in ("TEXT", "MTEXT"):
            return e.dxf.char_height if e.dxftype() == "MTEXT" else e.dxf.height
    return 0.0


def intersection(p1, p2, q1, q2):
    d = (p2[0] - p1[0]) * (q2[1] - q1[1]) - (p2[1] - p1[1]) * (q2[0] - q1[0])
    t = ((q1[0] - p1[0]) * (q2[1] - q1[1]) - (q1[1] - p1[1]) * (q2[0] - q1[0])) / d
    return p1[0] + t * (p2[0] - p1[0]), p1[1] + t * (p2[1] - p1[1])


def dimension(doc, dim):
    text, arrow = sizes(dim)
    print("DIM", dim.dimtype & 7, r(dim.get_measurement() if (dim.dimtype & 7) != 6 else 0), r(text), r(arrow))
    print("DIMBLOCK", r(block_text_height(dim)))
    x = dim.dxf
    print("TEXTAT", r(x.text_midpoint[0]), r(x.text_midpoint[1]))
    if dim.dimtype & 7 == 2:
        vx, vy = intersection(x.defpoint2, x.defpoint3, x.defpoint4, x.defpoint)
        print("ARC", r(vx), r(vy), r(math.hypot(x.defpoint5[0] - vx, x.defpoint5[1] - vy)))
    elif dim.dimtype & 7 == 3:
        print("AXIS", r(math.degrees(math.atan2(x.defpoint4[1] - x.defpoint[1],
                                                x.defpoint4[0] - x.defpoint[0])) % 180))
    elif dim.dimtype & 7 == 6:
        print("LEADER", r(x.defpoint3[0]), r(x.defpoint3[1]))


def layer_colour(doc, name):
    return abs(doc.layers.get(name).dxf.color) if doc.layers.has_entry(name) else 7


def layer_linetype(doc, name):
    return doc.layers.get(name).dxf.linetype.upper() if doc.layers.has_entry(name) else "CONTINUOUS"


def looks(doc, insert, y, colour, linetype):
    """The entities of the INSERT's block as it shows them; colour and line type are the insert's own
    look, by which BYBLOCK ones are drawn."""
    for e in doc.blocks.get(insert.dxf.name):
        c = e.dxf.get("color", 256)
        lt = e.dxf.get("linetype", "BYLAYER").upper()
        c = colour if c == 0 else layer_colour(doc, e.dxf.layer) if c == 256 else c
        lt = linetype if lt == "BYBLOCK" else layer_linetype(doc, e.dxf.layer) if lt == "BYLAYER" else lt
        if e.dxftype() == "INSERT":
            looks(doc, e, y, c, lt)
        elif e.dxftype() != "ATTDEF":  # an insert shows its attributes' values, not their definitions
            print("LOOK", r(y), e.dxftype(), c, lt)


def report(doc):
    msp = doc.modelspace()
    for e in msp:
        kind, layer = e.dxftype(), e.dxf.layer
        if kind == "DIMENSION":
            dimension(doc, e)
        elif kind == "TEXT":
            print("TEXT", re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), e.dxf.text))
        if kind == "INSERT" and not e.dxf.name.startswith("*"):
            c = e.dxf.get("color", 256)
            lt = e.dxf.get("linetype", "BYLAYER").upper()
            c = layer_colour(doc, layer) if c in (0, 256) else c
            looks(doc, e, e.dxf.insert[1], c, layer_linetype(doc, layer) if lt in ("BYBLOCK", "BYLAYER") else lt)
            for a in e.attribs:
                ac = a.dxf.get("color", 256)
                print("LOOK", r(e.dxf.insert[1]), "ATTRIB", c if ac == 0 else layer_colour(doc, a.dxf.layer)
                      if ac == 256 else ac, "-")
        if re.fullmatch(r"E[0-9]+|FILLS", layer):
            if kind in ("TEXT", "INSERT"):
                p = e.ocs().to_wcs(e.dxf.insert)
                print("AT", layer, r(p[0]), r(p[1]))
            if kind == "INSERT":
                p = e.matrix44().transform((10, 0, 0))
                print("PT", layer, r(p[0]), r(p[1]))
            if kind != "TEXT":
                box = bbox.extents([e])
                print("BOX", layer, r(box.extmin[0]), r(box.extmin[1]), r(box.extmax[0]), r(box.extmax[1]))
        if kind == "POLYLINE" and e.dxf.flags & 4:
            print("FIT", " ".join(r(c) for v in e.vertices if v.dxf.flags & 8 for c in (v.dxf.location.x, v.dxf.location.y)))
    zero, fills = 0, 0
    for layout in [msp] + list(doc.blocks):
        for e in layout:
            if e.dxftype() == "LINE" and e.dxf.start.isclose(e.dxf.end, abs_tol=0):
                zero += 1
            if layout.name.upper().startswith("*X") and (
                    e.dxftype() == "SOLID" or (e.dxftype() == "HATCH" and e.dxf.solid_fill)):
                fills += 1
    print("ZEROLINES", zero)
    print("FILLS", fills)
    for layer in doc.layers:
        print("LAYER", layer.dxf.name)


def main():
    return report_each(sys.argv[1:], report)


if __name__ == "__main__":
    sys.exit(main())
