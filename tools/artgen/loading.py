"""The loading screen's pictures and the mouse cursor.

GameResources/GUI/LoadingScreen2/GodLoading2.png     the loading emblem: a heap of sand under a falling stream
GameResources/GUI/LoadingScreen2/LoadingElement.png  one element cell, turned by the loading animation
GameResources/Graphics/Common/MouseCursor.cur        an arrow cursor (a PNG inside a cursor file)
"""
import struct

from artgen import png_bytes, write


def emblem():
    size = 32
    clear = (0, 0, 0, 0)
    sand = [(236, 196, 110, 255), (214, 170, 88, 255), (245, 214, 140, 255)]
    rows = [[clear] * size for _ in range(size)]
    # The heap: a triangle on the bottom rows.
    for y in range(18, size):
        half = (y - 18) + 2
        for x in range(16 - half, 16 + half):
            if 0 <= x < size:
                rows[y][x] = sand[(x * 7 + y * 3) % 3]
    # The falling stream, one cell wide with gaps.
    for y in range(0, 18):
        if y % 3 != 2:
            rows[y][15 + (y % 2)] = sand[y % 3]
    return png_bytes(size, size, rows)


def element():
    size = 8
    water = [(64, 128, 230, 255), (90, 150, 240, 255)]
    rows = [[water[(x + y) % 2] for x in range(size)] for y in range(size)]
    return png_bytes(size, size, rows)


def cursor():
    size = 16
    clear = (0, 0, 0, 0)
    black = (0, 0, 0, 255)
    white = (255, 255, 255, 255)
    rows = [[clear] * size for _ in range(size)]
    # An arrow: column 0 down to row 11, the slanted side back to the point.
    for y in range(12):
        for x in range(y + 1):
            if x > 7:
                break
            edge = x == 0 or x == y or y == 11
            rows[y][x] = black if edge else white
    for y in range(11, 16):
        rows[y][y - 7] = black
        rows[y][y - 6] = black
    data = png_bytes(size, size, rows)
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 0, 0, len(data), 6 + 16)
    return header + entry + data


def generate():
    write("GameResources/GUI/LoadingScreen2/GodLoading2.png", emblem())
    write("GameResources/GUI/LoadingScreen2/LoadingElement.png", element())
    write("GameResources/Graphics/Common/MouseCursor.cur", cursor())
