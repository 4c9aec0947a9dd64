#!/usr/bin/python3
"""Writes, with ezdxf, the small DXF files of what an import must keep or name: paper space of two
layouts beside model space (R12 and R2010), a light-weight polyline of 3000 vertices and a spline
through 3072 points, an MTEXT with a colour code left without its ";", and an R2010 file of the common
kinds that arrives whole. Read by Tests/Exchange/DxfLeftOutTest.cpp.

    /usr/bin/python3 Tests/Interop/make_dxf_left_out_cases.py <output folder>
"""
import os
import sys

import ezdxf


def paper(version, folder):
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    msp.add_line((0, 0), (100, 0))
    msp.add_circle((50, 50), 10)
    # the title sheet of the first layout: three lines and a text
    sheet = doc.layout()
    for y in (0, 10, 20):
        sheet.add_line((0, y), (297, y))
    sheet.add_text("Title", dxfattribs={"height": 5}).set_placement((10, 5))
    if version != "R12":
        second = doc.layouts.new("Sheet2")
        second.add_line((0, 0), (420, 0))
        second.add_line((0, 0), (0, 297))
    doc.saveas(os.path.join(folder, "paper-%s.dxf" % version))


def long_curves(folder):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_lwpolyline([(i, i % 2) for i in range(3000)])
    msp.add_spline(fit_points=[(i, 100 + (i % 3)) for i in range(3072)])
    doc.saveas(os.path.join(folder, "long-R2010.dxf"))


def mtext(folder):
    doc = ezdxf.new("R2010")
    doc.modelspace().add_mtext("{\\C1;red} and {\\C1text} after it", dxfattribs={"char_height": 2})
    doc.saveas(os.path.join(folder, "mtext-R2010.dxf"))


def whole(folder):
    doc = ezdxf.new("R2010", setup=True)
    msp = doc.modelspace()
    msp.add_line((0, 0), (100, 0))
    msp.add_circle((50, 50), 10)
    msp.add_arc((50, 50), 20, 0, 90)
    msp.add_text("Plate", dxfattribs={"height": 3.5}).set_placement((0, 60))
    msp.add_mtext("Two\\Plines", dxfattribs={"char_height": 2.5, "insert": (0, 80)})
    msp.add_lwpolyline([(0, 100, 0, 0, 1), (20, 100), (20, 120)], format="xyseb")
    block = doc.blocks.new("Bolt")
    block.add_circle((0, 0), 3)
    msp.add_blockref("Bolt", (150, 0))
    msp.add_linear_dim(base=(0, -10), p1=(0, 0), p2=(100, 0), dimstyle="EZDXF").render()
    msp.add_radius_dim(center=(50, 50), radius=10, angle=45, dimstyle="EZ_RADIUS").render()
    hatch = msp.add_hatch(color=3)
    hatch.paths.add_polyline_path([(200, 0), (220, 0), (220, 20), (200, 20)], is_closed=True)
    doc.saveas(os.path.join(folder, "whole-R2010.dxf"))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    paper("R12", folder)
    paper("R2010", folder)
    long_curves(folder)
    mtext(folder)
    whole(folder)


if __name__ == "__main__":
    main()
