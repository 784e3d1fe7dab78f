"""The game's art generator: every picture under GameResources/ that is not hand-made.

Each module of this package draws one area of the game (loading screen, dialogs, render
pictures, tool icons, ...) and has a function generate() that writes its files. Run
tools/make-art.py from anywhere: it runs every module. Pictures are deterministic, so running
it twice writes the same bytes; the outputs are committed.
"""
import os
import struct
import zlib

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def path(relative):
    """A path below the repository root (relative uses '/')."""
    return os.path.join(REPO, *relative.split("/"))


def png_bytes(width, height, rows):
    """rows: a list of height rows, each a list of width (r, g, b, a) tuples, top row first."""
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def png_from(width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y = 0 the top row."""
    return png_bytes(width, height, [[tuple(pixel(x, y)) for x in range(width)] for y in range(height)])


def write(relative, data):
    """Writes bytes to a path below the repository root, making its folders."""
    target = path(relative)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "wb") as out:
        out.write(data)


def write_png(relative, width, height, pixel):
    write(relative, png_from(width, height, pixel))
