#!/usr/bin/env python3
"""Reads DXF files with ezdxf and prints, after a line "FILE <path>" for each, one line per entity of
model space: its kind, then the box "<x0> <y0> <x1> <y1>" of what it draws once every block it
inserts is exploded (texts counted by their insertion points only, so that the lengths a text says
do not move the box), then the number of lines it draws and the sum of its texts' heights. Lines
are sorted. Exit status 2 when ezdxf is
missing, 1 when a file is refused."""
import sys

try:
    import ezdxf
    from ezdxf import disassemble
except ImportError:
    sys.exit(2)
from ezdxf_each import report_each

TEXTS = {"TEXT", "MTEXT", "ATTRIB", "ATTDEF"}


def box_of(entity):
    xs, ys, lines, heights = [], [], 0, 0.0
    for part in disassemble.recursive_decompose([entity]):
        kind = part.dxftype()
        if kind in TEXTS:
            # a text placed by its alignment point keeps it whatever its length
            aligned = kind == "TEXT" and (part.dxf.halign or part.dxf.valign)
            p = part.dxf.align_point if aligned and part.dxf.hasattr("align_point") else part.dxf.insert
            xs.append(p.x), ys.append(p.y)
            heights += part.dxf.get("char_height" if kind == "MTEXT" else "height", 0)
            continue
        if kind == "LINE":
            lines += 1
        box = disassemble.make_primitive(part, max_flattening_distance=0.001).bbox()
        if box.has_data:
            xs += [box.extmin.x, box.extmax.x]
            ys += [box.extmin.y, box.extmax.y]
    if not xs:
        return "-", lines, heights
    return "%.4f %.4f %.4f %.4f" % (min(xs), min(ys), max(xs), max(ys)), lines, heights


def report(doc):
    out = []
    for e in doc.modelspace():
        box, lines, heights = box_of(e)
        out.append("%s %s %d %.4f" % (e.dxftype(), box, lines, heights))
    print("\n".join(sorted(out)))


def main():
    return report_each(sys.argv[1:], report)


if __name__ == "__main__":
    sys.exit(main())
