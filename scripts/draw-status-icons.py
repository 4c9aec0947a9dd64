#!/usr/bin/env python3
"""Draws the pictograms of the document window's chrome as small PNG files in Resources/:
the status-bar fields, the snap and side buttons, the command-field history and the Scripts menu
picture, each also at twice the size for screens of two device pixels a point ("name@2x.png").
Plain pixel drawings at their size; at twice the size the same shapes, their slanted lines, circles
and arcs drawn smooth at the finer pixels. Run again after changing one."""
import math
import os
import struct
import sys
import zlib

BLACK = (0, 0, 0, 255)
GREY = (120, 120, 120, 255)
LIGHT = (200, 200, 200, 255)
FACE = (232, 232, 232, 255)
PRESSED = (170, 170, 170, 255)
BLUE = (40, 90, 200, 255)
RED = (200, 40, 40, 255)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)


class Icon:
    """A pictogram of w x h points at `scale` pixels a point. Coordinates are the points' pixels of the
    plain drawing: point (x, y) covers the square from (x, y) to (x + 1, y + 1)."""

    SAMPLES = 4  # per pixel and axis, for the edges of smooth shapes

    def __init__(self, w, h, fill=CLEAR, scale=1):
        self.w, self.h, self.scale = w, h, scale
        self.px = [[fill] * (w * scale) for _ in range(h * scale)]

    def set(self, x, y, c):
        s = self.scale
        if 0 <= x < self.w and 0 <= y < self.h:
            for py in range(y * s, y * s + s):
                for qx in range(x * s, x * s + s):
                    self.px[py][qx] = c

    def cover(self, box, inside, c):
        """Paints c over the pixels in box (u0, v0, u1, v1, in points) as far as inside(u, v) covers them."""
        s, n = self.scale, self.SAMPLES
        u0, v0, u1, v1 = box
        for py in range(max(0, math.floor(v0 * s)), min(self.h * s, math.ceil(v1 * s))):
            for qx in range(max(0, math.floor(u0 * s)), min(self.w * s, math.ceil(u1 * s))):
                hits = sum(1 for i in range(n) for j in range(n)
                           if inside((qx + (i + 0.5) / n) / s, (py + (j + 0.5) / n) / s))
                if hits == n * n:
                    self.px[py][qx] = c
                elif hits:
                    a = hits / (n * n) * c[3] / 255
                    old = self.px[py][qx]
                    alpha = a + old[3] / 255 * (1 - a)
                    rgb = [round((c[k] * a + old[k] * old[3] / 255 * (1 - a)) / alpha) for k in range(3)]
                    self.px[py][qx] = (*rgb, round(alpha * 255))

    def line(self, x0, y0, x1, y1, c):
        if self.scale == 1:
            self.pixel_line(x0, y0, x1, y1, c)
            return
        # A stroke a point wide through the points' centres, its ends square.
        ax, ay, bx, by = x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5
        length = math.hypot(bx - ax, by - ay)
        ux, uy = ((bx - ax) / length, (by - ay) / length) if length else (1.0, 0.0)

        def inside(u, v):
            along = (u - ax) * ux + (v - ay) * uy
            across = -(u - ax) * uy + (v - ay) * ux
            return -0.5 <= along <= length + 0.5 and abs(across) <= 0.5

        self.cover((min(x0, x1) - 1, min(y0, y1) - 1, max(x0, x1) + 2, max(y0, y1) + 2), inside, c)

    def pixel_line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def rect(self, x0, y0, x1, y1, c, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge:
                    self.set(x, y, c)
                elif fill:
                    self.set(x, y, fill)

    def circle(self, cx, cy, r, c, fill=None, keep=lambda x, y: True):
        """A ring of radius r about the centre of point (cx, cy), where keep(x, y) holds, and its inside
        filled."""
        if self.scale == 1:
            for y in range(self.h):
                for x in range(self.w):
                    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                    if abs(d - r) < 0.6 and keep(x, y):
                        self.set(x, y, c)
                    elif fill and d < r:
                        self.set(x, y, fill)
            return
        box = (cx - r - 1, cy - r - 1, cx + r + 2, cy + r + 2)
        if fill:
            self.cover(box, lambda u, v: math.hypot(u - 0.5 - cx, v - 0.5 - cy) < r - 0.6, fill)
        self.cover(box, lambda u, v: abs(math.hypot(u - 0.5 - cx, v - 0.5 - cy) - r) < 0.6 and keep(u - 0.5, v - 0.5),
                   c)

    def polygon(self, corners, c):
        """A filled polygon through corners given in points (not pixel centres)."""

        def inside(u, v):
            odd = False
            for (xa, ya), (xb, yb) in zip(corners, corners[1:] + corners[:1]):
                if (ya > v) != (yb > v) and u < xa + (v - ya) * (xb - xa) / (yb - ya):
                    odd = not odd
            return odd

        xs, ys = [p[0] for p in corners], [p[1] for p in corners]
        self.cover((min(xs), min(ys), max(xs), max(ys)), inside, c)

    def png(self):
        raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in self.px)

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.w * self.scale, self.h * self.scale, 8, 6, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def save(out, name, icon_of):
    """Writes name.png drawn by icon_of(scale) and name@2x.png."""
    for scale, suffix in ((1, ""), (2, "@2x")):
        with open(os.path.join(out, name + suffix + ".png"), "wb") as f:
            f.write(icon_of(scale).png())


def button(pressed=False, scale=1):
    i = Icon(16, 16, scale=scale)
    i.rect(0, 0, 15, 15, GREY, PRESSED if pressed else FACE)
    return i


def pen(direct, scale=1):
    i = Icon(11, 10, scale=scale)
    i.line(1, 9, 8, 2, BLACK)
    i.line(2, 9, 9, 2, BLACK)
    i.line(8, 1, 10, 3, BLACK)
    if direct:
        i.rect(0, 0, 3, 3, BLUE, BLUE)
    return i


def layer(scale=1):
    i = Icon(11, 10, scale=scale)
    i.rect(0, 4, 7, 9, BLACK, WHITE)
    i.rect(3, 0, 10, 5, BLACK, LIGHT)
    return i


def group(scale=1):
    i = Icon(10, 10, scale=scale)
    i.circle(3, 3, 2.5, BLACK)
    i.line(5, 5, 9, 9, BLACK)
    i.line(7, 9, 9, 7, BLACK)
    return i


def switch(on, scale=1):
    i = Icon(8, 10, scale=scale)
    i.rect(0, 1, 7, 8, BLACK, WHITE)
    if on:
        i.rect(2, 3, 5, 6, BLACK, BLACK)
    return i


def pick_mode(mode, scale=1):
    i = Icon(16, 10, scale=scale)
    # An arrow, then as many dots as the mode.
    for y in range(8):
        i.line(0, y, min(y, 4), y, BLACK)
    i.line(2, 6, 4, 9, BLACK)
    for k in range(min(mode, 9)):
        i.set(7 + (k % 5) * 2, 3 + (k // 5) * 3, BLUE)
    if mode > 9:
        i.line(7, 5, 15, 5, BLUE)
    return i


DASHES = {1: [(0, 24)], 2: [(0, 5), (8, 13), (16, 21)], 3: [(0, 1), (4, 5), (8, 9), (12, 13), (16, 17), (20, 21)],
          4: [(0, 7), (10, 11), (14, 21)], 5: [(0, 6), (9, 10), (13, 14), (17, 23)], 6: [(0, 10), (14, 23)]}


def line_style(style, scale=1):
    i = Icon(24, 14, scale=scale)
    for a, b in DASHES.get(style, []):
        i.line(a, 7, min(b, 23), 7, BLACK)
    return i


def end_mark(kind, width, pointing_left, scale=1):
    i = Icon(width, 10, scale=scale)
    x_tip, x_tail = (0, width - 1) if pointing_left else (width - 1, 0)
    step = 1 if pointing_left else -1
    i.line(x_tail, 5, x_tip, 5, BLACK)
    if kind == 1:
        for k in range(5):
            i.line(x_tip + step * k, 5 - k // 2, x_tip + step * k, 5 + k // 2, BLACK)
    elif kind == 2:
        i.line(x_tip, 5, x_tip + step * 4, 2, BLACK)
        i.line(x_tip, 5, x_tip + step * 4, 8, BLACK)
    elif kind == 3:
        i.circle(x_tip + step * 2, 5, 1.6, BLACK, BLACK)
    elif kind == 4:
        i.line(x_tip + step * 4, 1, x_tip, 9, BLACK)
    elif kind == 5:
        i.circle(x_tip + step * 3, 5, 2.5, BLACK, WHITE)
    elif kind == 6:
        i.line(x_tip, 1, x_tip, 9, BLACK)
    return i


def popup_mark(scale=1):
    i = Icon(8, 10, scale=scale)
    for k in range(4):
        i.line(k, 3 + k, 7 - k, 3 + k, BLACK)
    return i


def presets(have, scale=1):
    i = Icon(10, 11, scale=scale)
    i.rect(0, 0, 9, 10, BLACK if have else GREY, WHITE)
    for y in (3, 5, 7):
        i.line(2, y, 7, y, BLACK if have else LIGHT)
    return i


def snap(mode, on, scale=1):
    i = button(on, scale)
    c = BLACK
    if mode == 0:
        for x in (3, 7, 11):
            for y in (3, 7, 11):
                i.rect(x, y, x + 1, y + 1, c, c)
    elif mode == 1:
        i.line(2, 3, 13, 12, c)
        i.line(2, 12, 13, 3, c)
        i.circle(7.5, 7.5, 2.5, RED)
    elif mode == 2:
        i.line(2, 12, 13, 3, c)
        i.rect(1, 11, 4, 14, RED)
        i.rect(11, 1, 14, 4, RED)
    else:
        i.line(3, 7, 12, 7, RED)
        i.line(7, 3, 7, 12, RED)
        i.circle(7.5, 7.5, 4.5, RED)
    return i


def side(index, pressed, scale=1):
    i = button(pressed, scale)
    c = BLACK
    if index == 0:  # save: a disk
        i.rect(3, 3, 12, 12, c, WHITE)
        i.rect(5, 3, 10, 6, c, LIGHT)
    elif index == 1:  # fit: four corners
        for x0, y0, dx, dy in ((3, 3, 1, 1), (12, 3, -1, 1), (3, 12, 1, -1), (12, 12, -1, -1)):
            i.line(x0, y0, x0 + 3 * dx, y0, c)
            i.line(x0, y0, x0, y0 + 3 * dy, c)
    elif index == 2:  # redraw: a circle with an arrow head
        i.circle(7.5, 7.5, 4.5, c)
        i.line(11, 2, 12, 6, c)
        i.line(12, 6, 8, 6, c)
    elif index in (3, 4):  # zoom in and out: a loupe with + or -
        i.circle(6.5, 6.5, 3.8, c, WHITE)
        i.line(9, 9, 13, 13, c)
        i.line(10, 9, 13, 12, c)
        i.line(5, 6, 8, 6, c)
        if index == 3:
            i.line(6, 5, 6, 8, c)
            i.line(7, 5, 7, 8, c)
    elif index == 5:  # close the symbol window
        i.line(4, 4, 11, 11, c)
        i.line(4, 11, 11, 4, c)
    return i


def history(have, scale=1):
    i = Icon(13, 17, scale=scale)
    c = BLACK if have else LIGHT
    for k in range(4):
        i.line(6 - k, 7 + k, 6 + k, 7 + k, c)
    return i


def script_picture(scale=1):
    i = Icon(16, 16, scale=scale)
    i.rect(2, 1, 13, 14, BLACK, WHITE)
    for y in (4, 7, 10):
        i.line(4, y, 11, y, GREY)
    return i


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Resources")
    icons = {128: lambda k: pen(False, k), 145: lambda k: pen(True, k), 129: layer, 130: group,
             131: lambda k: switch(True, k), 132: lambda k: switch(False, k), 191: popup_mark,
             210: lambda k: presets(True, k), 211: lambda k: presets(False, k), 910: lambda k: history(True, k),
             911: lambda k: history(False, k)}
    for mode in range(10):
        icons[133 + mode] = lambda k, mode=mode: pick_mode(mode, k)
    icons[142] = lambda k: pick_mode(10, k)
    for style in range(7):
        icons[149 + style] = lambda k, style=style: line_style(style, k)
    for kind in range(7):
        icons[160 + kind] = lambda k, kind=kind: end_mark(kind, 13, True, k)
        icons[170 + kind] = lambda k, kind=kind: end_mark(kind, 12, False, k)
    for mode in range(4):
        icons[500 + 2 * mode] = lambda k, mode=mode: snap(mode, False, k)
        icons[501 + 2 * mode] = lambda k, mode=mode: snap(mode, True, k)
    for index in range(6):
        icons[800 + index] = lambda k, index=index: side(index, False, k)
        icons[810 + index] = lambda k, index=index: side(index, True, k)
    for number, icon_of in icons.items():
        save(out, "cicn_%d" % number, icon_of)
    save(out, "script", script_picture)


if __name__ == "__main__":
    main()
