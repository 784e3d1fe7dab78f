"""Sprite sheets (".pfg") for the entities and elements, written from generated pixels.

A module of the art generator draws each frame as a function of its pixels and hands the
frames to a Sheet, which packs them into one picture and writes the file:

    from artgen.pfg import Sheet

    def generate():
        sheet = Sheet()
        for n in range(4):
            sheet.add("Walk%d" % n, 16, 24, lambda x, y, n=n: walker(x, y, n), anchor=(8, 0))
        sheet.write("GameResources/Graphics/Entities/Walker.pfg")

Frames are named; a frame's anchor is the point, in pixels from its top-left corner, that
the game places on the entity's position. A sheet with a single frame named "" is written
without a frame table (the game reads it as one whole-picture frame). Colours are straight
(not premultiplied) RGBA unless the caller says otherwise; the game premultiplies on load.

File layout (all integers 32-bit little-endian, strings zero-terminated):
    version 2, flags (1: premultiplied, 2: run-length coded), frame count;
    when the count is above 1, per frame: name, x, y, width, height (y from the top),
    anchor x, anchor y;
    picture width, picture height (1 .. 8192 each);
    pixels, rows from the top, R G B A each; run-length coded: records of
    (run length 1..255, R, G, B, A).

write_pfg() writes a picture that is already laid out; read_pfg() reads a file back (the
inverse of both, for checks).
"""
import struct

from artgen import write

VERSION = 2
FLAG_PREMULTIPLIED = 1
FLAG_RUN_LENGTH = 2
MAX_SIDE = 8192


def _encode_pixels(rows, run_length):
    flat = [tuple(p) for row in rows for p in row]
    if not run_length:
        return b"".join(bytes(p) for p in flat)
    out = bytearray()
    i = 0
    while i < len(flat):
        n = 1
        while n < 255 and i + n < len(flat) and flat[i + n] == flat[i]:
            n += 1
        out.append(n)
        out += bytes(flat[i])
        i += n
    return bytes(out)


def pfg_bytes(width, height, rows, frames=None, run_length=True, premultiplied=False):
    """The bytes of a sheet.

    rows: height rows (top row first) of width (r, g, b, a) tuples.
    frames: a list of (name, x, y, width, height, anchor_x, anchor_y) with y from the top, or
    None for one frame covering the whole picture.
    """
    if not (1 <= width <= MAX_SIDE and 1 <= height <= MAX_SIDE):
        raise ValueError("picture size %d x %d outside 1..%d" % (width, height, MAX_SIDE))
    if len(rows) != height or any(len(row) != width for row in rows):
        raise ValueError("pixel rows do not match %d x %d" % (width, height))
    for row in rows:
        for p in row:
            if len(p) != 4 or any(not 0 <= c <= 255 for c in p):
                raise ValueError("pixel %r is not four bytes" % (p,))
    frames = list(frames or [])
    if len(frames) == 1 and frames[0][0] == "" and tuple(frames[0][1:]) == (0, 0, width, height, 0, 0):
        frames = []
    if len(frames) == 1:
        raise ValueError("a single frame must be the whole picture named \"\"; name a second frame")
    names = set()
    out = bytearray()
    flags = (FLAG_PREMULTIPLIED if premultiplied else 0) | (FLAG_RUN_LENGTH if run_length else 0)
    out += struct.pack("<iii", VERSION, flags, max(len(frames), 1))
    for name, x, y, w, h, ax, ay in frames:
        if "\0" in name:
            raise ValueError("frame name %r holds a zero byte" % name)
        if name in names:
            raise ValueError("frame %r appears twice" % name)
        names.add(name)
        if x < 0 or y < 0 or w < 1 or h < 1 or x + w > width or y + h > height:
            raise ValueError("frame %r (%d, %d, %d x %d) leaves the %d x %d picture" % (name, x, y, w, h, width, height))
        out += name.encode("utf-8") + b"\0"
        out += struct.pack("<iiiiii", x, y, w, h, ax, ay)
    out += struct.pack("<ii", width, height)
    out += _encode_pixels(rows, run_length)
    return bytes(out)


def write_pfg(relative, width, height, pixel, frames=None, run_length=True, premultiplied=False):
    """Writes a sheet below the repository root; pixel(x, y) -> (r, g, b, a), y = 0 the top row."""
    rows = [[tuple(pixel(x, y)) for x in range(width)] for y in range(height)]
    write(relative, pfg_bytes(width, height, rows, frames, run_length, premultiplied))


class Sheet:
    """Frames drawn one by one and packed into one picture, in rows (shelves) of frames in the
    order they were added, with a clear pixel of spacing so filtering never bleeds."""

    def __init__(self, max_width=1024, spacing=1):
        self.max_width = max_width
        self.spacing = spacing
        self.frames = []  # (name, width, height, rows, anchor)

    def add(self, name, width, height, pixel, anchor=(0, 0)):
        """pixel(x, y) -> (r, g, b, a) with y = 0 the frame's top row; anchor in pixels from the
        frame's top-left corner."""
        if any(f[0] == name for f in self.frames):
            raise ValueError("frame %r added twice" % name)
        if width > self.max_width:
            raise ValueError("frame %r is wider than the sheet (%d)" % (name, self.max_width))
        rows = [[tuple(pixel(x, y)) for x in range(width)] for y in range(height)]
        self.frames.append((name, width, height, rows, anchor))
        return self

    def layout(self):
        """(sheet width, sheet height, [(name, x, y, w, h, anchor x, anchor y)])."""
        placed = []
        x = y = shelf = 0
        sheet_width = 0
        for name, w, h, _rows, (ax, ay) in self.frames:
            if x > 0 and x + w > self.max_width:
                x = 0
                y += shelf + self.spacing
                shelf = 0
            placed.append((name, x, y, w, h, ax, ay))
            sheet_width = max(sheet_width, x + w)
            shelf = max(shelf, h)
            x += w + self.spacing
        return max(sheet_width, 1), max(y + shelf, 1), placed

    def picture(self):
        width, height, placed = self.layout()
        clear = (0, 0, 0, 0)
        rows = [[clear] * width for _ in range(height)]
        for (_name, x, y, w, h, _ax, _ay), frame in zip(placed, self.frames):
            for fy in range(h):
                rows[y + fy][x:x + w] = frame[3][fy]
        return width, height, rows, placed

    def bytes(self, run_length=True):
        width, height, rows, placed = self.picture()
        if len(placed) == 1:
            name, x, y, w, h, ax, ay = placed[0]
            if name != "" or (ax, ay) != (0, 0):
                raise ValueError("a one-frame sheet has one unnamed frame without an anchor; add a second frame")
            placed = None
        return pfg_bytes(width, height, rows, placed, run_length)

    def write(self, relative, run_length=True):
        write(relative, self.bytes(run_length))


def read_pfg(data):
    """(version, flags, width, height, rows, frames) of a sheet's bytes; frames as written (y from
    the top), or [("", 0, 0, width, height, 0, 0)] for a sheet without a table."""
    pos = 0

    def ints(n):
        nonlocal pos
        values = struct.unpack_from("<%di" % n, data, pos)
        pos += 4 * n
        return values

    version, flags, count = ints(3)
    if version >= 3 or count < 1:
        raise ValueError("not a sheet this game reads (version %d, %d frames)" % (version, count))
    frames = []
    if count > 1:
        for _ in range(count):
            end = data.index(b"\0", pos)
            name = data[pos:end].decode("utf-8")
            pos = end + 1
            x, y, w, h = ints(4)
            ax, ay = ints(2) if version == 2 else (0, 0)
            frames.append((name, x, y, w, h, ax, ay))
    width, height = ints(2)
    flat = []
    if flags & FLAG_RUN_LENGTH:
        while len(flat) < width * height:
            n = data[pos]
            flat += [tuple(data[pos + 1:pos + 5])] * n
            pos += 5
        flat = flat[:width * height]
    else:
        flat = [tuple(data[pos + 4 * i:pos + 4 * i + 4]) for i in range(width * height)]
    rows = [flat[y * width:(y + 1) * width] for y in range(height)]
    if not frames:
        frames = [("", 0, 0, width, height, 0, 0)]
    return version, flags, width, height, rows, frames
