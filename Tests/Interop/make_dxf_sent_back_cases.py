#!/usr/bin/python3
"""Writes, with ezdxf, the small DXF files a client sends (R12 and R2000) that the program reads,
and writes back: texts of every alignment (turned and not), linear dimensions across every angle and
a diameter, dimensions whose text the file gives (an override, and one only its block draws), and
points. Read by Tests/Exchange/DxfSentBackTest.cpp.

    /usr/bin/python3 Tests/Interop/make_dxf_sent_back_cases.py <output folder>
"""
import os
import sys

import ezdxf

# (72, 73) as a client's program writes them; "4/0" is the single "middle" of 72 alone
ALIGNMENTS = [(0, 0), (1, 0), (2, 0), (0, 1), (1, 1), (2, 1), (0, 2), (1, 2), (2, 2),
              (0, 3), (1, 3), (2, 3), (4, 0)]


def texts(doc):
    msp = doc.modelspace()
    for n, (h, v) in enumerate(ALIGNMENTS):
        for turn in (0, 30):
            x, y = 40.0 * (n % 5), 30.0 * (n // 5) + (200 if turn else 0)
            t = msp.add_text("h%dv%dr%d" % (h, v, turn), dxfattribs={"height": 2.5, "rotation": turn})
            t.dxf.halign, t.dxf.valign = h, v
            t.dxf.insert = (x, y)
            if h or v:
                t.dxf.align_point = (x, y)


def dimensions(doc):
    msp = doc.modelspace()
    # horizontal, vertical, and turned by 30 degrees: each measures its own length
    for n, (angle, p2) in enumerate([(0, (100, 0)), (90, (0, 60)), (30, (80, 40))]):
        x0 = 200.0 * n
        dim = msp.add_linear_dim(base=(x0 + 10, 80), p1=(x0, 0), p2=(x0 + p2[0], p2[1]), angle=angle,
                                 dimstyle="Standard")
        dim.render()
    # the client's texts: an override, and a text only the block draws ("<>" in the entity)
    over = msp.add_linear_dim(base=(0, -30), p1=(0, -50), p2=(2100, -50), text="175'-0\"",
                              dimstyle="Standard")
    over.render()
    drawn = msp.add_linear_dim(base=(0, -90), p1=(0, -110), p2=(42, -110), dimstyle="Standard")
    drawn.render()
    for e in drawn.dimension.get_geometry_block():
        if e.dxftype() == "MTEXT":
            e.text = "3'-6\""
        elif e.dxftype() == "TEXT":
            e.dxf.text = "3'-6\""
    diameter = msp.add_diameter_dim(center=(500, 300), radius=25, angle=30, location=(540, 340),
                                    dimstyle="Standard")
    diameter.render()


def points(doc):
    msp = doc.modelspace()
    doc.layers.add("SURVEY", color=3)
    for k in range(12):
        msp.add_point((7.5 * k, 3.25 * (k % 4)), dxfattribs={"layer": "SURVEY"})


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for version in ("R12", "R2000"):
        for name, make in (("texts", texts), ("dimensions", dimensions), ("points", points)):
            doc = ezdxf.new(version, setup=True)
            make(doc)
            doc.saveas(os.path.join(folder, "%s-%s.dxf" % (name, version)))


if __name__ == "__main__":
    main()
