#!/usr/bin/env python3
"""Compares the picture another CAD program draws of a DXF file with the program's own PDF of the same
drawing: LibreCAD prints the DXF file to PDF (its dxf2pdf command), pdftoppm rasterises both PDFs,
each picture is cut to the box of its ink and pooled onto one grid, and every inked cell of either
picture must have ink of the other within two cells. Prints "<dxf> <ours-in-theirs> <theirs-in-ours>"
(fractions of inked cells that found a partner) and leaves the PDFs beside the DXF file to look at.
Both PDFs are rasterised to 1000 pixels on their longer side, whatever their page sizes.

    dxf_picture_check.py [--sheet] OURS.pdf FILE.dxf [FILE.dxf ...]

With --sheet LibreCAD prints each file on the sheet its header gives ($PLIMMIN, $PLIMMAX and
$PINSBASE) instead of fitting the drawing to the page: what falls off that sheet is missing from
its picture.

    dxf_picture_check.py --colours FILE.dxf [FILE.dxf ...]

With --colours LibreCAD prints each file in colour and the check prints, for each, the share of its
inked pixels nearest to each of the colours black, red, yellow, green, cyan, blue and magenta:
"<dxf> black=<share> red=<share> ...".

Exit status 0 when every file was drawn, 1 when one was not, 2 when LibreCAD or pdftoppm is
missing."""
import os
import shutil
import subprocess
import sys
import tempfile

GRID = 240  # cells across the longer side
REACH = 2  # cells a line may stand off


HUES = {"black": (0, 0, 0), "red": (255, 0, 0), "yellow": (255, 255, 0), "green": (0, 255, 0),
        "cyan": (0, 255, 255), "blue": (0, 0, 255), "magenta": (255, 0, 255)}


def raster(pdf, folder, name, colour=False):
    stem = os.path.join(folder, name)
    subprocess.run(["pdftoppm"] + ([] if colour else ["-gray"]) + ["-scale-to", "1000", "-singlefile", pdf, stem],
                   check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(stem + (".ppm" if colour else ".pgm"), "rb") as f:
        data = f.read()
    # P5, width, height, maximum, one byte per pixel after a single blank
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    width, height = int(fields[1]), int(fields[2])
    depth = 3 if colour else 1
    return width, height, data[at + 1:at + 1 + width * height * depth]


def hue_shares(pixels):
    """The inked pixels (any component below 200) by the nearest of HUES, as shares."""
    counts = {name: 0 for name in HUES}
    for i in range(0, len(pixels) - 2, 3):
        p = pixels[i:i + 3]
        if min(p) >= 200:
            continue
        counts[min(HUES, key=lambda n: sum((a - b) ** 2 for a, b in zip(p, HUES[n])))] += 1
    total = sum(counts.values()) or 1
    return {name: n / total for name, n in counts.items()}


def printed(dxf, folder, placing, env):
    """LibreCAD's PDF of the file (dxf2pdf names it after the file), or None."""
    pdf = os.path.join(folder, os.path.splitext(os.path.basename(dxf))[0] + ".pdf")
    done = subprocess.run(["librecad", "dxf2pdf"] + placing + ["-t", folder, dxf], env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    return pdf if done.returncode == 0 and os.path.exists(pdf) else None


def cells(width, height, pixels):
    """The inked cells of the picture cut to its ink's box, scaled so the box's longer side is GRID."""
    ink = [(x, y) for y in range(height) for x in range(width) if pixels[y * width + x] < 160]
    if not ink:
        return set()
    x0 = min(x for x, _ in ink)
    y0 = min(y for _, y in ink)
    side = max(max(x for x, _ in ink) - x0, max(y for _, y in ink) - y0) + 1
    return {((x - x0) * GRID // side, (y - y0) * GRID // side) for x, y in ink}


def reached(a, b):
    if not a:
        return 0.0
    near = set()
    for x, y in b:
        for dx in range(-REACH, REACH + 1):
            for dy in range(-REACH, REACH + 1):
                near.add((x + dx, y + dy))
    return sum(1 for c in a if c in near) / len(a)


def main():
    args = sys.argv[1:]
    sheet = bool(args) and args[0] == "--sheet"
    colours = bool(args) and args[0] == "--colours"
    if sheet or colours:
        args = args[1:]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    if colours:
        if not shutil.which("librecad") or not shutil.which("pdftoppm"):
            return 2
        folder = tempfile.mkdtemp(prefix="dxf-colours-")
        status = 0
        for dxf in args:
            pdf = printed(dxf, folder, ["-a"], env)
            if pdf is None:
                print("%s NOT-DRAWN" % dxf)
                status = 1
                continue
            shares = hue_shares(raster(pdf, folder, "colours", colour=True)[2])
            print(dxf, " ".join("%s=%.4f" % (n, shares[n]) for n in HUES))
        shutil.rmtree(folder, ignore_errors=True)
        return status
    if len(args) < 2:
        print(__doc__)
        return 1
    if not shutil.which("librecad") or not shutil.which("pdftoppm"):
        return 2
    folder = tempfile.mkdtemp(prefix="dxf-picture-")
    ours = cells(*raster(args[0], folder, "ours"))
    status = 0
    placing = ["-m"] if sheet else ["-a", "-m"]
    for dxf in args[1:]:
        pdf = printed(dxf, folder, placing, env)
        if pdf is None:
            print("%s NOT-DRAWN" % dxf)
            status = 1
            continue
        shutil.copyfile(pdf, os.path.splitext(dxf)[0] + ".librecad.pdf")
        theirs = cells(*raster(pdf, folder, "theirs"))
        print("%s %.4f %.4f" % (dxf, reached(ours, theirs), reached(theirs, ours)))
    shutil.rmtree(folder, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
