#!/usr/bin/env python3
"""Reads DXF files with ezdxf and prints, after a line "FILE <path>" for each, what a client's program
finds in model space, one line per entity:
    TEXT <text> <x0> <y0> <x1> <y1>  the two ends of its baseline where ezdxf places it (a font of
                                     TXT's proportions, the file's height, width factor and alignment)
    DIMENSION <type> <measurement> <text>  the type (70 & 7), what ezdxf measures, and the text shown:
                                     the entity's own (code 1, "<>" standing for the block's), else the
                                     text its block draws
    POINT <x> <y> <layer>
    LINE <x1> <y1> <x2> <y2>
Exit status 2 when ezdxf is missing, 1 when a file is refused."""
import re
import sys

try:
    import ezdxf
    from ezdxf.tools import text as eztext
    from ezdxf.tools.fonts import MonospaceFont
except ImportError:
    sys.exit(2)
from ezdxf_each import report_each


def baseline(t):
    font = MonospaceFont(t.dxf.height, t.dxf.get("width", 1.0))
    line = eztext.TextLine(t.dxf.text, font)
    halign, valign = eztext.unified_alignment(t)
    aligned = t.dxf.halign or t.dxf.valign
    at = t.dxf.align_point if aligned and t.dxf.hasattr("align_point") else t.dxf.insert
    ends = line.baseline_vertices(at, halign, valign, angle=t.dxf.rotation * 3.141592653589793 / 180)
    return "%.6f %.6f %.6f %.6f" % (ends[0].x, ends[0].y, ends[1].x, ends[1].y)


def decoded(text):
    """The "\\U+XXXX" escapes of a text as their characters, "%%c" as the diameter sign."""
    text = re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), text)
    return re.sub("%%[cC]", "\u00d8", text)


def drawn_text(dim):
    block = dim.get_geometry_block()
    for e in block or []:
        if e.dxftype() == "MTEXT":
            return e.plain_text()
        if e.dxftype() == "TEXT":
            return e.dxf.text
    return ""


def report(doc):
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "TEXT":
            print("TEXT %s %s" % (e.dxf.text, baseline(e)))
        elif kind == "DIMENSION":
            measured = e.get_measurement()
            own = e.dxf.get("text", "")
            block = drawn_text(e)
            shown = decoded(block if own in ("", "<>") else own.replace("<>", block))
            print("DIMENSION %d %.6f %s" % (e.dimtype & 7, measured, shown.replace(" ", "_")))
        elif kind == "POINT":
            print("POINT %.6f %.6f %s" % (e.dxf.location.x, e.dxf.location.y, e.dxf.layer))
        elif kind == "LINE":
            print("LINE %.6f %.6f %.6f %.6f" % (e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y))


def main():
    return report_each(sys.argv[1:], report)


if __name__ == "__main__":
    sys.exit(main())
