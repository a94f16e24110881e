#!/usr/bin/env python3
"""Draws the Quorvex logo: a brick shield with a white V on a night-blue tile.

The drawing is defined on a 32 by 32 grid (the size of the Windows icon, so
its straight edges fall on pixel borders there) and rendered at any size by
supersampling. Writes the Windows icon (one 32x32 image, 32 bits per pixel,
fully opaque, empty AND mask) and PNG files for the desktop icon theme.

    draw_logo.py --ico Quorvex.ico --png 32 quorvex-32.png --png 256 quorvex-256.png

Standard library only.
"""

import argparse
import math
import struct
import sys
import zlib

GRID = 32.0

# Shield: straight sides from the top edge down to MID_Y, then two circular
# arcs meeting in a point at the bottom. Each arc is tangent to its side at
# MID_Y, so the outline has no kink there.
CENTRE_X = 16.0
HALF_WIDTH = 10.0
TOP_Y = 4.0
MID_Y = 15.0
BOTTOM_Y = 29.0
CORNER = 2.0
ARC_RADIUS = ((HALF_WIDTH ** 2) + (BOTTOM_Y - MID_Y) ** 2) / (2.0 * HALF_WIDTH)
RIM = 1.25

# The V: two strokes meeting low in the shield, cut off flat at the top.
V_LEFT = (10.25, 7.0)
V_TIP = (16.0, 23.0)
V_RIGHT = (21.75, 7.0)
V_HALF_STROKE = 1.9
V_TOP_CUT = 7.5

# Mortar lines of the bricks: courses and the staggered joints between them.
COURSES = (9.5, 14.5, 19.5, 24.5)
MORTAR_HALF = 0.4
BRICK_LENGTH = 6.0

TILE_TOP = (0x24, 0x3A, 0x63)
TILE_BOTTOM = (0x0F, 0x1A, 0x31)
BRICK_TOP = (0xF2, 0x6B, 0x2E)
BRICK_BOTTOM = (0xC2, 0x34, 0x1B)
MORTAR = (0x93, 0x27, 0x12)
RIM_COLOUR = (0xF5, 0xF1, 0xE8)
V_COLOUR = (0xFF, 0xFF, 0xFF)


def inside_shield(x, y, inset):
    """True if (x, y) lies inside the shield shrunk by `inset` on every side."""
    half = HALF_WIDTH - inset
    top = TOP_Y + inset
    dx = abs(x - CENTRE_X)
    if y < top:
        return False
    if y <= MID_Y:
        if dx > half:
            return False
        corner = CORNER
        cx = half - corner
        cy = top + corner
        if dx > cx and y < cy:
            return (dx - cx) ** 2 + (y - cy) ** 2 <= corner ** 2
        return True
    # Lower half: inside the arc whose centre lies on the far side, which is
    # the same as inside both arcs of the symmetric lens.
    centre_offset = HALF_WIDTH - ARC_RADIUS  # negative: centre beyond the axis
    radius = ARC_RADIUS - inset
    return (dx - centre_offset) ** 2 + (y - MID_Y) ** 2 <= radius ** 2


def distance_to_segment(px, py, a, b):
    ax, ay = a
    bx, by = b
    vx, vy = bx - ax, by - ay
    t = ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - (ax + t * vx), py - (ay + t * vy))


def inside_v(x, y):
    if y < V_TOP_CUT:
        return False
    return (distance_to_segment(x, y, V_LEFT, V_TIP) <= V_HALF_STROKE
            or distance_to_segment(x, y, V_TIP, V_RIGHT) <= V_HALF_STROKE)


def on_mortar(x, y):
    for course in COURSES:
        if abs(y - course) <= MORTAR_HALF:
            return True
    # Vertical joints, offset by half a brick in every other row.
    for row in range(len(COURSES) - 1):
        if COURSES[row] < y < COURSES[row + 1]:
            shift = 0.0 if row % 2 == 0 else BRICK_LENGTH / 2.0
            phase = (x - CENTRE_X - shift) % BRICK_LENGTH
            return min(phase, BRICK_LENGTH - phase) <= MORTAR_HALF
    return False


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def colour_at(x, y):
    """The colour of the drawing at grid point (x, y)."""
    if inside_v(x, y) and inside_shield(x, y, RIM):
        return V_COLOUR
    if inside_shield(x, y, RIM):
        if on_mortar(x, y):
            return MORTAR
        return mix(BRICK_TOP, BRICK_BOTTOM, (y - TOP_Y) / (BOTTOM_Y - TOP_Y))
    if inside_shield(x, y, 0.0):
        return RIM_COLOUR
    return mix(TILE_TOP, TILE_BOTTOM, y / GRID)


def render(size, samples):
    """Rows of (r, g, b) tuples, top row first, `samples` x `samples` per pixel."""
    scale = GRID / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            total = [0.0, 0.0, 0.0]
            for sy in range(samples):
                y = (py + (sy + 0.5) / samples) * scale
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * scale
                    c = colour_at(x, y)
                    total[0] += c[0]
                    total[1] += c[1]
                    total[2] += c[2]
            n = samples * samples
            row.append(tuple(min(255, int(round(v / n))) for v in total))
        rows.append(row)
    return rows


def ico_bytes(rows):
    """A .ico file with this one image: 32 bpp BI_RGB, every pixel opaque."""
    size = len(rows)
    if size != 32:
        raise ValueError("the icon holds a single 32x32 image")
    xor = bytearray()
    for row in reversed(rows):  # bitmaps are stored bottom-up
        for r, g, b in row:
            xor += bytes((b, g, r, 255))
    mask_stride = ((size + 31) // 32) * 4
    and_mask = bytes(mask_stride * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(xor) + len(and_mask), 0, 0, 0, 0)
    image = header + bytes(xor) + and_mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image),
                        len(directory) + 16)
    return directory + entry + image


def png_bytes(rows):
    size = len(rows)
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        for pixel in row:
            raw += bytes(pixel)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def samples_for(size):
    # Enough samples for smooth edges without making large sizes slow.
    return max(2, 256 // size) if size < 256 else 2


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ico", metavar="FILE", help="write the 32x32 Windows icon")
    parser.add_argument("--png", nargs=2, action="append", default=[],
                        metavar=("SIZE", "FILE"), help="write a SIZE x SIZE PNG")
    args = parser.parse_args(argv)
    if not args.ico and not args.png:
        parser.error("nothing to write")
    if args.ico:
        with open(args.ico, "wb") as out:
            out.write(ico_bytes(render(32, samples_for(32))))
    for size_text, path in args.png:
        size = int(size_text)
        if not 16 <= size <= 1024:
            parser.error("PNG size out of range: %s" % size_text)
        with open(path, "wb") as out:
            out.write(png_bytes(render(size, samples_for(size))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
