#!/usr/bin/python3
"""Writes, with ezdxf, the small DXF files of names in other scripts and of line types known by their
description alone:

  names-R12.dxf, names-R2000.dxf  code page ANSI_1251 (Greek and CJK as \\U+ escapes), and
  names-R2018.dxf                 UTF-8: the layers of NAMES, a line on each, and the blocks of BLOCKS,
                                  a circle in each, each placed once.
  linetypes-R2000.dxf             the line types of LINE_TYPES, each with its description and no dash
                                  (73 = 0), a line of each.

Read by Tests/Exchange/DxfNamesTest.cpp.

    /usr/bin/python3 Tests/Interop/make_dxf_names_and_line_types.py <output folder>
"""
import os
import sys

import ezdxf

# A name kept as it is beside one in Cyrillic that reads the same, a word in capitals, Greek, two
# names of no letter that reads alike.
NAMES = ["Fundament", "Фундамент", "ЩИТ", "Стены 1", "Κτίριο", "日本", "中国"]
BLOCKS = ["ИИ27001", "Опора"]
LINE_TYPES = [("HIDDEN_D", "Hidden __ __ __"), ("DOTS_D", "Dots ...."),
              ("BORDER_D", "Border __ __ . __ __ ."), ("SOLID_D", "Solid line")]


def names(version, encoding, folder):
    doc = ezdxf.new(version)
    if encoding:
        doc.encoding = encoding
    msp = doc.modelspace()
    for n, name in enumerate(NAMES):
        doc.layers.new(name, dxfattribs={"color": n + 1})
        msp.add_line((0, 10 * n), (50, 10 * n), dxfattribs={"layer": name})
    for n, name in enumerate(BLOCKS):
        doc.blocks.new(name).add_circle((0, 0), 2 + n)
        msp.add_blockref(name, (100, 10 * n))
    doc.saveas(os.path.join(folder, "names-%s.dxf" % version))


def line_types(folder):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for n, (name, description) in enumerate(LINE_TYPES):
        doc.linetypes.new(name, dxfattribs={"description": description})
        msp.add_line((0, 5 * n), (40, 5 * n), dxfattribs={"linetype": name})
    doc.saveas(os.path.join(folder, "linetypes-R2000.dxf"))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    names("R12", "cp1251", folder)
    names("R2000", "cp1251", folder)
    names("R2018", None, folder)
    line_types(folder)


if __name__ == "__main__":
    main()
