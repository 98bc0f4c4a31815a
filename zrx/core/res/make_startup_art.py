#!/usr/bin/env python3
"""Draws the program's own icon (resource 201) and the two 240x60 startup pictures (306, 307).

Usage: make_startup_art.py <output folder>
Writes ZRX.ico, startup_top.bmp and startup_bottom.bmp with the drawing kit in art/paint.py.
"""
import os
import sys

# The BMP and ICO writers and the canvas are the image set's own drawing kit.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'art'))
from paint import Canvas, bmp24, icon_file  # noqa: E402

# A 5x7 block font for the few letters the pictures use.
FONT = {
    'Z': ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'I': ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    'X': ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    'F': ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    'L': ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    'E': ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    'M': ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'N': ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    'G': ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    ' ': ["00000"] * 7,
}


def fill_rect(canvas, x0, y0, x1, y1, colour):
    canvas.rect(x0, y0, x1 - x0, y1 - y0, colour)


def gradient(canvas, top, bottom):
    for y in range(canvas.h):
        t = y / max(1, canvas.h - 1)
        c = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
        for x in range(canvas.w):
            canvas.put(x, y, c)


def draw_text(canvas, x, y, word, scale, colour, spacing=1):
    for ch in word:
        for gy, row in enumerate(FONT[ch]):
            for gx, bit in enumerate(row):
                if bit == '1':
                    fill_rect(canvas, x + gx * scale, y + gy * scale, x + (gx + 1) * scale, y + (gy + 1) * scale, colour)
        x += (5 + spacing) * scale


def text_width(word, scale, spacing=1):
    return len(word) * (5 + spacing) * scale - spacing * scale


def app_icon(size):
    c = Canvas(size, size)
    s = size / 32.0
    def R(x0, y0, x1, y1, col):
        fill_rect(c, int(x0 * s), int(y0 * s), max(int(x1 * s), int(x0 * s) + 1), max(int(y1 * s), int(y0 * s) + 1), col)
    dark = (120, 80, 10, 255)
    R(2, 6, 14, 10, (230, 170, 40, 255))          # folder tab
    R(2, 9, 30, 28, (250, 200, 70, 255))          # folder body
    R(2, 9, 30, 10, dark)
    R(2, 27, 30, 28, dark)
    R(2, 9, 3, 28, dark)
    R(29, 9, 30, 28, dark)
    # a Z across the folder
    blue = (30, 70, 160, 255)
    R(8, 13, 24, 16, blue)
    for i in range(8):
        R(21 - i * 2, 16 + i, 24 - i * 2, 17 + i, blue)
    R(8, 22, 24, 25, blue)
    return c


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, 'ZRX.ico'), 'wb') as f:
        f.write(icon_file([app_icon(32), app_icon(16)]))

    key = (255, 0, 255)  # nothing is transparent in these pictures
    top = Canvas(240, 60)
    gradient(top, (20, 50, 120), (60, 110, 200))
    word = 'ZORIX'
    x = (240 - text_width(word, 6)) // 2
    draw_text(top, x + 2, 11 + 2, word, 6, (10, 25, 60, 255))
    draw_text(top, x, 11, word, 6, (255, 220, 90, 255))
    with open(os.path.join(out, 'startup_top.bmp'), 'wb') as f:
        f.write(bmp24(top, key))

    bottom = Canvas(240, 60)
    gradient(bottom, (60, 110, 200), (235, 240, 250))
    line = 'FILE MANAGER'
    x = (240 - text_width(line, 3)) // 2
    draw_text(bottom, x, 8, line, 3, (255, 255, 255, 255))
    for i in range(0, 240, 12):
        fill_rect(bottom, i, 52, i + 8, 55, (250, 200, 70, 255))
    with open(os.path.join(out, 'startup_bottom.bmp'), 'wb') as f:
        f.write(bmp24(bottom, key))


if __name__ == '__main__':
    main()
