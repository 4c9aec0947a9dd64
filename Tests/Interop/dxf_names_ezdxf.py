#!/usr/bin/env python3
"""Reads a DXF file with ezdxf and prints what it holds by name, one line each: "CODEPAGE <value of
$DWGCODEPAGE>" (none: "CODEPAGE -"), "LAYER <name>" in table order, "BLOCK <name>" for each block that
is no layout, and "INSERT <block>" for each insert of model space. Exit status 1 when ezdxf cannot
read the file, 2 when ezdxf is missing."""
import sys

try:
    import ezdxf
except ImportError:
    sys.exit(2)


def main():
    try:
        doc = ezdxf.readfile(sys.argv[1])
    except Exception as e:
        print("READ-ERROR %s" % e)
        return 1
    print("CODEPAGE %s" % doc.header.get("$DWGCODEPAGE", "-"))
    for layer in doc.layers:
        print("LAYER %s" % layer.dxf.name)
    for block in doc.blocks:
        if not block.is_any_layout:
            print("BLOCK %s" % block.name)
    for e in doc.modelspace().query("INSERT"):
        print("INSERT %s" % e.dxf.name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
