#!/usr/bin/env python3
"""Draws the pictures of the splash, the About box and the credits into Resources/: pict_150.png
(the product picture) and pict_128.png to pict_131.png (the credits). Plain drafting motifs in
pixels; run again after changing one."""
import math
import os

here = os.path.dirname(os.path.abspath(__file__))
# The pixel class of the pictogram script is borrowed: its source up to its first drawing.
source = open(os.path.join(here, "draw-status-icons.py")).read()
namespace = {}
exec(source.split("\ndef button(")[0], namespace)
Icon = namespace["Icon"]

PAPER = (244, 246, 250, 255)
GRID = (214, 222, 236, 255)
INK = (30, 50, 110, 255)
ACCENT = (200, 60, 40, 255)


def paper(w, h, step):
    p = Icon(w, h, PAPER)
    for x in range(0, w, step):
        p.line(x, 0, x, h - 1, GRID)
    for y in range(0, h, step):
        p.line(0, y, w - 1, y, GRID)
    return p


def product():
    # A flange drawn in two views with a dimension line: what the program is for.
    p = paper(360, 150, 10)
    p.circle(90, 75, 55, INK)
    p.circle(90, 75, 25, INK)
    for k in range(6):
        a = k * math.pi / 3
        p.circle(int(90 + 40 * math.cos(a)), int(75 + 40 * math.sin(a)), 5, INK)
    p.line(20, 75, 160, 75, ACCENT)
    p.line(90, 5, 90, 145, ACCENT)
    p.rect(200, 20, 240, 130, INK)
    p.rect(240, 50, 300, 100, INK)
    p.line(200, 140, 300, 140, INK)
    p.line(200, 136, 200, 144, INK)
    p.line(300, 136, 300, 144, INK)
    return p


def credits(kind):
    p = paper(100, 64, 8)
    if kind == 0:  # a compass: design
        p.line(50, 8, 30, 56, INK)
        p.line(50, 8, 70, 56, INK)
        p.circle(50, 8, 3, INK)
    elif kind == 1:  # windows: the toolkit
        p.rect(15, 12, 60, 46, INK)
        p.rect(40, 22, 85, 56, INK)
        p.line(40, 26, 85, 26, INK)
    elif kind == 2:  # a line and an arc: the exchange formats
        p.line(10, 54, 60, 14, INK)
        for t in range(0, 91):
            a = math.radians(t)
            p.set(int(60 + 28 * math.cos(a)), int(54 - 28 * math.sin(a)), ACCENT)
    else:  # letters: the fonts
        p.rect(20, 14, 24, 50, INK)
        p.rect(20, 14, 44, 18, INK)
        p.rect(20, 30, 38, 34, INK)
        p.rect(56, 14, 60, 50, INK)
        p.rect(56, 46, 80, 50, INK)
    return p


def main():
    out = os.path.join(here, "..", "Resources")
    pictures = {150: product()}
    for k in range(4):
        pictures[128 + k] = credits(k)
    for number, picture in pictures.items():
        with open(os.path.join(out, "pict_%d.png" % number), "wb") as f:
            f.write(picture.png())


if __name__ == "__main__":
    main()
