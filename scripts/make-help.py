#!/usr/bin/env python3
"""Writes the help documents of Resources/English.lproj from their sources in docs/help:
"Introduction.pdf" and "Users Guide.pdf". A small PDF of our own: A4 pages, Helvetica, headings from
lines beginning with "#". The same sources give the same bytes. With --check it only compares."""
import os
import sys
import zlib

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "..")
DOCS = [("introduction.txt", "Introduction.pdf", "Draftwerk: Introduction"),
        ("users-guide.txt", "Users Guide.pdf", "Draftwerk User's Guide")]

WIDTH, HEIGHT, MARGIN = 595, 842, 64


def escape(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


def wrap(text, size):
    # Helvetica averages about half an em a character.
    limit = int((WIDTH - 2 * MARGIN) / (size * 0.5))
    lines, line = [], ""
    for word in text.split():
        if line and len(line) + 1 + len(word) > limit:
            lines.append(line)
            line = word
        else:
            line = word if not line else line + " " + word
    lines.append(line)
    return lines


def layout(source):
    """Pages as lists of (font, size, y, text)."""
    pages, page, y = [], [], HEIGHT - MARGIN
    for block in source.split("\n\n"):
        block = block.strip()
        if not block:
            continue
        if block.startswith("# "):
            font, size, text, gap = "F2", 18, block[2:], 10
        elif block.startswith("## "):
            font, size, text, gap = "F2", 13, block[3:], 4
        else:
            font, size, text, gap = "F1", 11, block, 8
        for line in wrap(text, size):
            if y - size < MARGIN:
                pages.append(page)
                page, y = [], HEIGHT - MARGIN
            y -= size + 3
            page.append((font, size, y, line))
        y -= gap
    pages.append(page)
    return pages


def pdf(source, title):
    pages = layout(source)
    objects = []

    def add(body):
        objects.append(body)
        return len(objects)

    catalog = add(None)
    tree = add(None)
    regular = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    bold = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>")
    kids = []
    for number, page in enumerate(pages, 1):
        ops = []
        for font, size, y, text in page:
            ops.append("BT /%s %d Tf %d %d Td (%s) Tj ET" % (font, size, MARGIN, y, escape(text)))
        ops.append("BT /F1 9 Tf %d %d Td (%s - %d) Tj ET" % (MARGIN, MARGIN // 2, escape(title), number))
        data = zlib.compress("\n".join(ops).encode("latin-1"), 9)
        content = add(b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(data) + data + b"\nendstream")
        kids.append(add(("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %d %d] /Contents %d 0 R "
                         "/Resources << /Font << /F1 %d 0 R /F2 %d 0 R >> >> >>"
                         % (tree, WIDTH, HEIGHT, content, regular, bold)).encode()))
    objects[catalog - 1] = b"<< /Type /Catalog /Pages %d 0 R >>" % tree
    objects[tree - 1] = ("<< /Type /Pages /Kids [%s] /Count %d >>"
                         % (" ".join("%d 0 R" % k for k in kids), len(kids))).encode()
    info = add(("<< /Title (%s) /Producer (Draftwerk scripts/make-help.py) >>" % escape(title)).encode())
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for i, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root %d 0 R /Info %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, catalog, info, xref)
    return bytes(out)


def main():
    check = "--check" in sys.argv[1:]
    folder = os.path.join(root, "Resources", "English.lproj")
    stale = []
    for source_name, target_name, title in DOCS:
        with open(os.path.join(root, "docs", "help", source_name), encoding="utf-8") as f:
            data = pdf(f.read(), title)
        target = os.path.join(folder, target_name)
        if check:
            if not os.path.exists(target) or open(target, "rb").read() != data:
                stale.append(target_name)
        else:
            with open(target, "wb") as f:
                f.write(data)
    if stale:
        print("stale, run scripts/make-help.py: " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
