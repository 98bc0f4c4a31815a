#!/usr/bin/env python3
"""Draws the program's own icon (resource 201) and the two 240x60 startup pictures (306, 307).

Usage: make_startup_art.py <output folder>
Writes ZRX.ico, startup_top.bmp and startup_bottom.bmp. Pure Python: no imaging library needed.
"""
import struct
import sys
import os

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


class Canvas:
    def __init__(self, width, height, colour=(255, 255, 255, 255)):
        self.width, self.height = width, height
        self.pixels = [[colour for _ in range(width)] for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, colour)

    def gradient(self, top, bottom):
        for y in range(self.height):
            t = y / max(1, self.height - 1)
            c = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
            for x in range(self.width):
                self.pixels[y][x] = c + (255,)

    def text(self, x, y, word, scale, colour, spacing=1):
        for ch in word:
            glyph = FONT[ch]
            for gy, row in enumerate(glyph):
                for gx, bit in enumerate(row):
                    if bit == '1':
                        self.rect(x + gx * scale, y + gy * scale, x + (gx + 1) * scale, y + (gy + 1) * scale, colour)
            x += (5 + spacing) * scale
        return x

    @staticmethod
    def text_width(word, scale, spacing=1):
        return len(word) * (5 + spacing) * scale - spacing * scale


def bmp24(canvas):
    row = (canvas.width * 3 + 3) & ~3
    data = bytearray()
    for y in range(canvas.height - 1, -1, -1):
        line = bytearray()
        for x in range(canvas.width):
            r, g, b, _ = canvas.pixels[y][x]
            line += bytes((b, g, r))
        line += b'\0' * (row - len(line))
        data += line
    header = struct.pack('<IiiHHIIiiII', 40, canvas.width, canvas.height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return b'BM' + struct.pack('<IHHI', 14 + len(header) + len(data), 0, 0, 14 + len(header)) + header + data


def icon_image(canvas):
    # 32-bit DIB with an AND mask (all visible where alpha > 0).
    xor = bytearray()
    for y in range(canvas.height - 1, -1, -1):
        for x in range(canvas.width):
            r, g, b, a = canvas.pixels[y][x]
            xor += bytes((b, g, r, a))
    mask_row = ((canvas.width + 31) // 32) * 4
    mask = bytearray()
    for y in range(canvas.height - 1, -1, -1):
        bits = bytearray(mask_row)
        for x in range(canvas.width):
            if canvas.pixels[y][x][3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack('<IiiHHIIiiII', 40, canvas.width, canvas.height * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + mask


def ico(canvases):
    images = [icon_image(c) for c in canvases]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, img in zip(canvases, images):
        out += struct.pack('<BBBBHHII', c.width % 256, c.height % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    return out + b''.join(images)


def app_icon(size):
    clear = (0, 0, 0, 0)
    c = Canvas(size, size, clear)
    s = size / 32.0
    def R(x0, y0, x1, y1, col):
        c.rect(int(x0 * s), int(y0 * s), max(int(x1 * s), int(x0 * s) + 1), max(int(y1 * s), int(y0 * s) + 1), col)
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
        f.write(ico([app_icon(32), app_icon(16)]))

    top = Canvas(240, 60)
    top.gradient((20, 50, 120), (60, 110, 200))
    word = 'ZORIX'
    x = (240 - Canvas.text_width(word, 6)) // 2
    top.text(x + 2, 11 + 2, word, 6, (10, 25, 60, 255))
    top.text(x, 11, word, 6, (255, 220, 90, 255))
    with open(os.path.join(out, 'startup_top.bmp'), 'wb') as f:
        f.write(bmp24(top))

    bottom = Canvas(240, 60)
    bottom.gradient((60, 110, 200), (235, 240, 250))
    line = 'FILE MANAGER'
    x = (240 - Canvas.text_width(line, 3)) // 2
    bottom.text(x, 8, line, 3, (255, 255, 255, 255))
    for i in range(0, 240, 12):
        bottom.rect(i, 52, i + 8, 55, (250, 200, 70, 255))
    with open(os.path.join(out, 'startup_bottom.bmp'), 'wb') as f:
        f.write(bmp24(bottom))


if __name__ == '__main__':
    main()
