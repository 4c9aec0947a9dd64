#!/usr/bin/env python3
"""Reads a DXF file with ezdxf and prints, for every POLYLINE and SPLINE of model space, one line
"<kind> <layer> <end layer> <x> <y> <x> <y> ..." of the path ezdxf draws it along (flattened to 0.001):
the kind, the entity's layer, the layer of a polyline's SEQEND as the file gives it ("-" for a
SPLINE), and the points. Exit status 2 when ezdxf is missing, 1 when the file is refused."""
import sys

try:
    import ezdxf
    import ezdxf.path
except ImportError:
    sys.exit(2)


def main():
    try:
        doc = ezdxf.readfile(sys.argv[1])
    except Exception as e:  # the reader's own errors: the file is not taken
        print("READ-ERROR %s" % e)
        return 1
    for e in doc.modelspace().query("POLYLINE SPLINE"):
        end = e.seqend.dxf.layer if e.dxftype() == "POLYLINE" and e.seqend else "-"
        points = ezdxf.path.make_path(e).flattening(0.001)
        print(e.dxftype(), e.dxf.layer, end, " ".join("%.9f %.9f" % (p.x, p.y) for p in points))
    return 0


if __name__ == "__main__":
    sys.exit(main())
