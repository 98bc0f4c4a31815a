#!/usr/bin/env python3
"""Draws the default image set and lays it out as ImageSet/Default/{Icon,Cursor,Bitmap,ImageList}.

    python3 art/draw_image_set.py <output folder>

Every picture is drawn here on a 16-unit grid (icons also at 32 pixels), cursors pixel by pixel
at 32, so the set can be changed by editing this file; nothing in the output is made elsewhere.
Small shapes that must read at 16 pixels (arrows, letters, the pencil) are placed pixel by pixel
rather than filled from outlines, whose rounding loses them."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from paint import BOLD, FONT, Canvas, bmp24, bold_text, bold_width, flatten, icon_file, rgb  # noqa: E402

BLUE_KEY = (0, 0, 255)  # the image strips' transparent colour (COLORREF 0xFF0000)

INK = rgb(40, 44, 52)
WHITE = rgb(255, 255, 255)
PAPER = rgb(250, 250, 246)
PAPER_EDGE = rgb(120, 124, 132)
FOLDER = rgb(246, 200, 80)
FOLDER_DARK = rgb(214, 160, 40)
FOLDER_EDGE = rgb(160, 112, 20)
STEEL = rgb(176, 182, 192)
STEEL_DARK = rgb(110, 116, 128)
GREEN = rgb(46, 170, 80)
GREEN_EDGE = rgb(20, 100, 45)
RED = rgb(214, 48, 48)
RED_EDGE = rgb(140, 20, 20)
ORANGE = rgb(240, 140, 30)
SKY = rgb(60, 140, 230)
NAVY = rgb(30, 70, 150)
GOLD = rgb(230, 180, 30)
PURPLE = rgb(140, 80, 190)
GREY = rgb(150, 150, 150)
SHADOW = rgb(0, 0, 0, 60)


# ---- shared shapes --------------------------------------------------------------------------

def folder(c, fill=FOLDER, dark=FOLDER_DARK, edge=FOLDER_EDGE, x=1, y=3, w=14, h=11):
    c.rect(x, y, 6, 2, edge)
    c.rect(x + 1, y + 1, 4, 1, dark)
    c.box(x, y + 1, w, h - 1, dark, edge)
    c.box(x, y + 3, w, h - 3, fill, edge)


def page(c, x=3, y=1, w=10, h=14, fold=4, fill=PAPER, edge=PAPER_EDGE, lines=True):
    c.polygon([(x, y), (x + w - fold, y), (x + w, y + fold), (x + w, y + h), (x, y + h)], edge)
    c.polygon([(x + 1, y + 1), (x + w - fold, y + 1), (x + w - 1, y + fold), (x + w - 1, y + h - 1), (x + 1, y + h - 1)], fill)
    c.polygon([(x + w - fold, y), (x + w - fold, y + fold), (x + w, y + fold)], edge)
    if lines:
        for ly in range(y + fold + 2, y + h - 2, 2):
            c.rect(x + 2, ly, w - 4, 1, rgb(180, 186, 196))


def drive_box(c, y=5, body=STEEL, led=GREEN):
    c.box(1, y, 14, 7, body, STEEL_DARK)
    c.rect(2, y + 1, 12, 1, rgb(220, 224, 230))
    c.rect(11, y + 4, 2, 1, led)
    c.rect(3, y + 4, 6, 1, STEEL_DARK)


def arrow_cells(s, direction, cx, cy, size, t, length=None):
    """The device pixels of a bold arrow centred at grid (cx, cy): a head of 45-degree sides that
    is 2 * size wide and size long, and a shaft t wide; together `length` (2 * size) long."""
    along, across = (cy, cx) if direction in ('up', 'down') else (cx, cy)
    mid = across * s
    odd = abs(mid - round(mid)) > 0.25  # centred on a pixel: odd widths with a one-pixel tip
    centre = int(mid) if odd else round(mid)
    rows = max(2, round(size * s))
    shaft = max(1, round(t * s))
    if shaft % 2 != odd:
        shaft += 1
    length = round((length or 2 * size) * s)
    start = round(along * s - length / 2)
    cells = set()
    for k in range(length):
        half = (k if odd else k + 1) if k < rows else shaft // 2
        lo, hi = (centre - half, centre + half + 1) if odd else (centre - half, centre + half)
        for a in range(lo, hi):
            cells.add((start + k, a))
    if direction in ('down', 'right'):
        end = start + length - 1
        cells = {(start + end - p, a) for p, a in cells}
    if direction in ('up', 'down'):
        return {(a, p) for p, a in cells}
    return cells


def arrow(c, direction, color, cx=8, cy=8, size=6, t=3, edge=None, length=None):
    """A bold arrow pointing 'up', 'down', 'left' or 'right', ringed by one pixel of `edge` when
    it stands on a busy picture."""
    cells = arrow_cells(c.s, direction, cx, cy, size, t, length)
    if edge:
        c.cells({(x + dx, y + dy) for x, y in cells for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1))} - cells, edge)
    c.cells(cells, color)


def padlock(c, x=8, y=7, color=rgb(90, 90, 98)):
    c.ring(x + 3.5, y + 3, 2.5, 1, color)
    c.box(x, y + 3, 7, 6, GOLD, rgb(150, 110, 10))
    c.rect(x + 3, y + 5, 1, 2, INK)


def folder_arrow(c, direction):
    # An odd-width arrow, centred on a pixel so its tip is one pixel, and ringed so that it stands
    # off the folder's own stripes.
    folder(c)
    arrow(c, direction, GREEN, 8.5, 9, 3.5, 3, GREEN_EDGE)


def letter_tile(c, x, y, letter, color):
    c.rect(x, y, 7, 7, color)
    c.sprite(x + 2, y + 1, FONT[letter], {'#': WHITE})


def attribute_page(c):
    """A file with two attribute letters, as the status line shows them."""
    page(c, 1, 0, 11, 12, 3)
    letter_tile(c, 1, 9, 'R', ATTRIBUTE_LETTERS[2][1])
    letter_tile(c, 9, 9, 'H', ATTRIBUTE_LETTERS[3][1])


def pencil_at(c, tx, ty, length):
    """A pencil at 45 degrees, its point on grid pixel (tx, ty) and `length` pixels up and right."""
    for x in range(tx, tx + length + 2):
        for y in range(ty - length - 1, ty + 1):
            u = (x - tx) - (y - ty)  # along the pencil: 0 at the point, 2 per diagonal step
            v = (x - tx) + (y - ty)  # across it, 0 on the axis
            if u < 0 or u > 2 * length or not -1 <= v <= 2:
                continue
            if u <= 3 and not -(u // 2) <= v <= (u + 1) // 2:
                continue  # the sharpened end narrows to the point
            if u == 0 or (u == 1 and v == 0):
                color = INK
            elif u <= 3:
                color = rgb(240, 220, 180)
            elif u >= 2 * length - 2:
                color = rgb(230, 120, 140)
            elif u >= 2 * length - 4:
                color = STEEL
            else:
                color = (rgb(255, 190, 90), ORANGE, ORANGE, rgb(200, 110, 20))[v + 1]
            c.rect(x, y, 1, 1, color)


def refresh(c):
    import math
    for yy in range(16):
        for xx in range(16):
            d = ((xx + 0.5 - 8) ** 2 + (yy + 0.5 - 9) ** 2) ** 0.5
            a = math.degrees(math.atan2(yy + 0.5 - 9, xx + 0.5 - 8))
            if 4.4 <= d <= 6.5 and not -90 < a < -10:
                c.rect(xx, yy, 1, 1, GREEN)
    arrow(c, 'right', GREEN, 11, 3.5, 3.5, 2, length=4)


def hand(c):
    c.polygon([(0, 15), (0, 11), (5, 9), (11, 10), (11, 12), (6, 12), (9, 13), (14, 11), (15, 12), (9, 16)], SKY)


def magnifier(c, color=SKY):
    c.ring(6.5, 6.5, 5, 1.6, NAVY)
    c.ellipse(6.5, 6.5, 3.6, 3.6, rgb(200, 230, 255))
    c.line(10, 10, 14.5, 14.5, INK, 2.4)


def check(c, color=GREEN, x=0, y=0):
    c.line(x + 2, y + 8, x + 6, y + 12, color, 2.2)
    c.line(x + 6, y + 12, x + 14, y + 3, color, 2.2)


def cross(c, color=RED, pad=3, t=2.6):
    c.line(pad, pad, 16 - pad, 16 - pad, color, t)
    c.line(16 - pad, pad, pad, 16 - pad, color, t)


def usb(c, x=8, y=1):
    # The trident: a point on top, two arms and a round foot; a grid unit per pixel.
    c.sprite(x, y, ['..#..', '.###.', '#####', '..#..', '#.#.#', '#.#.#', '.###.', '..#..'], {'#': INK})


def stick(c, x=3, y=4, body=rgb(60, 120, 200)):
    c.box(x, y, 10, 6, body, NAVY)
    c.box(x + 10, y + 1, 3, 4, STEEL, STEEL_DARK)
    c.rect(x + 2, y + 2, 4, 1, rgb(180, 210, 250))


def trash(c, fill=rgb(140, 160, 180)):
    c.rect(3, 3, 10, 2, STEEL_DARK)
    c.rect(6, 1, 4, 2, STEEL_DARK)
    c.polygon([(4, 5), (12, 5), (11, 15), (5, 15)], STEEL_DARK)
    c.polygon([(5, 6), (11, 6), (10.2, 14), (5.8, 14)], fill)
    for x in (6.5, 8, 9.5):
        c.rect(x - 0.25, 7, 0.5 if c.s > 1 else 1, 6, STEEL_DARK)


def pencil(c):
    c.polygon([(2, 14), (3, 10), (11, 2), (14, 5), (6, 13)], ORANGE)
    c.polygon([(11, 2), (14, 5), (13, 6), (10, 3)], rgb(230, 120, 140))
    c.polygon([(2, 14), (3, 10), (6, 13)], rgb(240, 220, 180))
    c.polygon([(2, 14), (2.7, 12), (4, 13.3)], INK)


def two_pages(c):
    page(c, 1, 1, 9, 11, 3)
    page(c, 6, 4, 9, 11, 3)


def scissors(c):
    c.line(4, 2, 10, 11, INK, 1.4)
    c.line(12, 2, 6, 11, INK, 1.4)
    c.ring(5, 12.5, 2.6, 1.3, RED)
    c.ring(11, 12.5, 2.6, 1.3, RED)


def clipboard(c):
    c.box(2, 2, 12, 14, rgb(190, 140, 90), rgb(120, 80, 40))
    c.rect(4, 4, 8, 10, PAPER)
    c.box(5, 1, 6, 3, STEEL, STEEL_DARK)
    for y in (6, 8, 10):
        c.rect(5, y, 6, 1, rgb(170, 176, 186))


def gear(c, color=STEEL_DARK):
    import math
    pts = []
    for i in range(16):
        a = i * math.pi / 8
        r = 7 if i % 2 == 0 else 5
        pts.append((8 + r * math.cos(a), 8 + r * math.sin(a)))
    c.polygon(pts, color)
    c.ellipse(8, 8, 2.3, 2.3, WHITE)


def bars(c):
    for x, h, col in ((2, 5, SKY), (6, 9, GREEN), (10, 13, ORANGE)):
        c.box(x, 15 - h, 4, h, col, INK)


def monitor(c):
    c.box(1, 2, 14, 10, rgb(90, 170, 240), INK)
    c.rect(6, 12, 4, 2, INK)
    c.rect(4, 14, 8, 1, INK)


def note(c):
    c.ellipse(5, 12, 2.6, 2, PURPLE)
    c.ellipse(12, 10.5, 2.6, 2, PURPLE)
    c.rect(6.6, 3, 1.3, 9, PURPLE)
    c.rect(13.6, 1.5, 1.3, 9, PURPLE)
    c.polygon([(6.6, 3), (14.9, 1.5), (14.9, 4), (6.6, 5.5)], PURPLE)


def film(c):
    c.box(1, 3, 14, 10, INK, INK)
    c.rect(4, 5, 8, 6, rgb(120, 190, 240))
    for x in (1.5, 13):
        for y in (4, 6.5, 9, 11.5):
            c.rect(x, y, 1.5, 1, WHITE)


def picture_frame(c):
    c.box(1, 2, 14, 12, rgb(200, 235, 255), NAVY)
    c.polygon([(2, 13), (6, 7), (9, 11), (11, 9), (14, 13)], GREEN)
    c.ellipse(11, 5.5, 1.6, 1.6, GOLD)


def cloud(c, color=rgb(120, 180, 240)):
    c.ellipse(5, 10, 3.5, 3, color)
    c.ellipse(9, 7.5, 4.3, 4.3, color)
    c.ellipse(12.3, 10.5, 2.7, 2.5, color)
    c.rect(5, 10, 7.5, 3, color)


def person(c, color=rgb(70, 130, 90)):
    c.ellipse(8, 5, 3, 3, rgb(240, 200, 160))
    c.polygon([(2, 15), (3.5, 10), (8, 9), (12.5, 10), (14, 15)], color)


def books(c):
    for x, col in ((2, RED), (5.5, SKY), (9, GREEN)):
        c.box(x, 3, 3.5, 12, col, INK)
    c.polygon([(12.5, 4), (14.5, 3.5), (15.5, 15), (13.5, 15)], GOLD)


def disc(c):
    c.ellipse(8, 8, 7, 7, rgb(200, 205, 215))
    c.ellipse(8, 8, 6, 6, rgb(225, 228, 236))
    c.polygon([(8, 8), (13, 3.5), (14.5, 6)], rgb(180, 210, 240))
    c.ellipse(8, 8, 2.2, 2.2, STEEL_DARK)
    c.ellipse(8, 8, 1.2, 1.2, WHITE)


def chip(c):
    c.box(2, 3, 12, 10, rgb(40, 120, 60), rgb(20, 70, 30))
    for x in (3.5, 7, 10.5):
        c.rect(x, 5, 2.5, 6, INK)
    for x in range(3, 14, 2):
        c.rect(x, 13, 1, 2, GOLD)


def windows_flag(c, x=1, y=1):
    c.rect(x, y, 2, 2, RED)
    c.rect(x + 2.5, y, 2, 2, GREEN)
    c.rect(x, y + 2.5, 2, 2, SKY)
    c.rect(x + 2.5, y + 2.5, 2, 2, GOLD)


def cable(c):
    c.rect(7, 12, 2, 2, INK)
    c.rect(2, 14, 12, 1.5, INK)


def star(c, color=GOLD, cx=8, cy=8, r=7):
    import math
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    c.polygon(pts, color)


def play(c, color=GREEN):
    c.polygon([(4, 2), (14, 8), (4, 14)], color)


def eject(c):
    c.polygon([(8, 2), (14, 9), (2, 9)], INK)
    c.rect(2, 11, 12, 2.5, INK)


def lamp(c, color):
    c.ellipse(8, 8, 6, 6, rgb(60, 60, 60))
    c.ellipse(8, 8, 5, 5, color)
    c.ellipse(6.5, 6.5, 1.6, 1.6, rgb(255, 255, 255, 170))


def badge(c, letter, color):
    c.box(1, 1, 14, 14, color, INK)
    c.sprite(8 - (bold_width(letter) + 1) // 2, 3, BOLD[letter], {'#': WHITE})


# ---- the main image strip (image.bmp) ----------------------------------------------------

def main_image(i, c):
    if i == 1:
        drive_box(c)
        windows_flag(c, 1, 0.5)
    elif i == 2:
        c.box(3, 2, 10, 12, rgb(60, 60, 70), INK)
        c.rect(5, 2, 6, 4, STEEL)
        c.rect(5, 9, 6, 4, PAPER)
    elif i in (3, 8):
        drive_box(c)
    elif i == 4:
        drive_box(c, 3)
        cable(c)
    elif i == 5:
        disc(c)
    elif i == 6:
        chip(c)
    elif i == 7:
        folder(c, y=1, h=10)
        cable(c)
    elif i == 9:
        drive_box(c, 7)
        usb(c, 1, 0)
    elif i == 10:
        stick(c, 1, 7)
        usb(c, 1, 0)
    elif i == 11:
        folder_arrow(c, 'down')
    elif i == 12:
        c.polygon([(3, 2), (13, 2), (8, 12)], RED)
        c.rect(7.5, 12, 1, 4, RED)
    elif i == 13:
        # Drawn over a root's own icon: a warning disc in the lower right corner only.
        c.ellipse(11, 11, 5, 5, WHITE)
        c.ellipse(11, 11, 4.2, 4.2, RED)
        c.rect(10.2, 8, 1.6, 4, WHITE)
        c.rect(10.2, 12.8, 1.6, 1.5, WHITE)
    elif i == 14:
        monitor(c)
    elif i == 15:
        folder(c)
        page(c, 5, 2, 7, 9, 2, lines=False)
        c.rect(6, 6, 4, 1, rgb(170, 176, 186))
        folder(c, x=1, y=7, w=14, h=7)
    elif i == 16:
        picture_frame(c)
    elif i == 17:
        note(c)
    elif i == 18:
        film(c)
    elif i == 19:
        c.rect(2, 12, 12, 3, STEEL_DARK)
        arrow(c, 'down', GREEN, 8, 5.5, 5, 4, length=11)
    elif i == 20:
        books(c)
    elif i == 21:
        person(c)
    elif i == 22:
        arrow(c, 'up', SKY, 8.5, 4, 3.5, 3, length=7)
        arrow(c, 'down', SKY, 8.5, 12, 3.5, 3, length=7)
    elif i == 23:
        cloud(c)
    elif i == 24:
        page(c)
    elif i == 25:
        folder(c)
    elif i == 26:
        folder(c, y=1, h=10)
        hand(c)
    elif i == 27:
        folder(c, fill=rgb(220, 200, 150), dark=rgb(190, 170, 120), edge=rgb(130, 110, 70))
        padlock(c, 7, 6)
    elif i == 28:
        clipboard(c)
    elif i == 29:
        check(c, RED)
    elif i == 30:
        check(c, ORANGE)
    elif i == 31:
        star(c)


# ---- the command image list (command.bmp) ------------------------------------------------

def command_image(i, c):
    if i == 1:
        for x in range(1, 15, 3):
            c.rect(x, 1, 2, 1, INK)
            c.rect(x, 14, 2, 1, INK)
        for y in range(1, 15, 3):
            c.rect(1, y, 1, 2, INK)
            c.rect(14, y, 1, 2, INK)
        c.rect(4, 4, 8, 8, SKY)
    elif i == 2:
        page(c, 1, 1, 9, 12, 3)
        arrow(c, 'right', GREEN, 11, 11.5, 3.5, 3, GREEN_EDGE, length=8)
    elif i == 3:
        cross(c)
    elif i == 4:
        folder(c)
        star(c, GOLD, 11.5, 4.5, 4)
    elif i == 5:
        folder_arrow(c, 'up')
    elif i == 6:
        two_pages(c)
    elif i == 7:
        scissors(c)
    elif i == 8:
        clipboard(c)
    elif i == 9:
        pencil(c)
    elif i == 10:
        attribute_page(c)
    elif i == 11:
        folder_arrow(c, 'down')
    elif i == 12:
        gear(c)
    elif i == 13:
        play(c)
    elif i == 14:
        magnifier(c)
    elif i == 15:
        bars(c)
    elif i == 16:
        page(c, lines=False)
        for y in (5, 8, 11):
            c.rect(5, y, 1.5, 1.5, GREEN)
            c.rect(7.5, y + 0.25, 3.5, 1, INK)
    elif i == 17:
        stick(c, 0, 1)
        check(c, GREEN, 1, 2)
    elif i == 18:
        c.box(1, 2, 14, 12, WHITE, NAVY)
        c.rect(1, 2, 14, 3, NAVY)
        c.sprite(5, 6, ['######', '....##', '...##.', '..##..', '.##...', '######'], {'#': NAVY})
    elif i == 19:
        eject(c)
    elif i == 20:
        refresh(c)
    elif i == 21:
        for y, x in ((3, 10), (8, 4), (13, 8)):
            c.rect(2, y - 0.5, 12, 1, INK)
            c.box(x, y - 2, 3, 4, SKY, NAVY)
    elif i == 22:
        c.ellipse(8, 8, 7, 7, SKY)
        c.text(5, 3, '?', WHITE, 2)
    elif i == 23:
        c.box(2, 1, 9, 14, rgb(170, 110, 60), rgb(110, 60, 20))
        c.rect(8, 8, 1, 1, GOLD)
        arrow(c, 'right', RED, 11.5, 8.5, 3.5, 3, RED_EDGE, length=8)


# ---- the other strips --------------------------------------------------------------------

def mode_image(i, c):
    if i == 1:
        c.sprite(1, 1, BOLD['A'], {'#': NAVY})
        c.sprite(9, 7, ['#####', '#####', '...##', '..##.', '.##..', '##...', '#####', '#####'], {'#': NAVY})
    elif i == 2:
        c.rect(1, 11, 2, 2, INK)
        c.sprite(4, 6, ['#####', '#....', '#....', '####.', '#....', '#....', '#####'], {'#': RED})
        c.sprite(10, 6, ['#...#', '#...#', '.#.#.', '..#..', '.#.#.', '#...#', '#...#'], {'#': RED})
    elif i == 3:
        bars(c)
    elif i == 4:
        c.box(1, 2, 14, 13, WHITE, INK)
        c.rect(1, 2, 14, 3, RED)
        c.text(4, 7, '12', INK)
    elif i == 5:
        for y in (3, 7, 11):
            c.rect(2, y, 12, 2, GREY)
    elif i == 6:
        for n, y in enumerate((2, 6, 10)):
            c.rect(1, y, 3 + n * 2, 2, NAVY)
        arrow(c, 'up', GREEN, 12.5, 8, 3.5, 3, length=12)
    elif i == 7:
        for n, y in enumerate((2, 6, 10)):
            c.rect(1, y, 7 - n * 2, 2, NAVY)
        arrow(c, 'down', GREEN, 12.5, 8, 3.5, 3, length=12)


def path_image(i, c):
    if i == 1:
        arrow(c, 'left', SKY, 8, 8, 6, 4)
    elif i == 2:
        arrow(c, 'right', SKY, 8, 8, 6, 4)
    elif i == 3:
        play(c)


LED_COLOURS = [rgb(110, 110, 110), rgb(60, 210, 80), rgb(250, 210, 40), rgb(230, 60, 50),
               rgb(70, 150, 250), rgb(250, 140, 30), rgb(60, 220, 220), rgb(220, 90, 220)]


def led_image(i, c):
    lamp(c, LED_COLOURS[i])


ATTRIBUTE_LETTERS = {1: ('S', rgb(0, 128, 0)), 2: ('R', rgb(0, 0, 192)), 3: ('H', GREY), 4: ('A', ORANGE),
                     5: ('N', rgb(100, 100, 100)), 6: ('C', SKY), 7: ('E', PURPLE), 8: ('P', rgb(150, 110, 60)),
                     9: ('U', rgb(0, 150, 150)), 10: ('D', rgb(180, 60, 100)), 11: ('O', rgb(90, 90, 160))}


def attribute_image(i, c):
    if i in ATTRIBUTE_LETTERS:
        badge(c, *ATTRIBUTE_LETTERS[i])


def tool_image(i, c):
    if i == 0:
        c.ellipse(8, 8, 2, 2, GREY)
    elif i == 1:
        folder(c)
    elif i == 2:
        main_image(27, c)
    elif i == 3:
        folder(c, fill=rgb(252, 226, 150))
    elif i == 4:
        main_image(26, c)
    elif i == 5:
        page(c)


STRIPS = {
    'image.bmp': (32, main_image),
    'command.bmp': (24, command_image),
    'mode.bmp': (8, mode_image),
    'path.bmp': (4, path_image),
    'led.bmp': (8, led_image),
    'attribute.bmp': (12, attribute_image),
    'tool.bmp': (6, tool_image),
}


def strip(count, draw):
    out = Canvas(16 * count, 16)
    for i in range(count):
        c = Canvas(16, 16)
        draw(i, c)
        out.paste(c, 16 * i, 0)
    return out


# ---- icons (16 and 32 pixels) ------------------------------------------------------------

def icon_movecopy(c):
    two_pages(c)
    arrow(c, 'right', GREEN, 11, 12, 3.5, 3, GREEN_EDGE, length=8)


def icon_new(c):
    folder(c)
    star(c, GOLD, 11.5, 4.5, 4)


def icon_trash(c):
    trash(c)
    c.line(6, 9.5, 8, 8, GREEN, 1)
    c.line(8, 8, 10, 9.5, GREEN, 1)


def icon_notrash(c):
    trash(c, rgb(200, 170, 170))
    c.polygon([(10, 0), (5, 8), (8, 8), (6, 15), (12, 6), (9, 6), (11, 0)], GOLD)


def icon_rename(c):
    # A name field with a margin round its letters, and the pencil writing on after them.
    c.box(0, 7, 16, 9, WHITE, INK)
    c.sprite(2, 9, FONT['A'], {'#': NAVY})
    c.sprite(6, 9, FONT['B'], {'#': NAVY})
    pencil_at(c, 9, 9, 7)


def icon_sizeview(c):
    c.ellipse(8, 8, 7, 7, SKY)
    c.polygon([(8, 8), (8, 1), (13, 3), (15, 8)], ORANGE)
    c.polygon([(8, 8), (15, 8), (13.5, 12.5)], GREEN)


def icon_folder_up(c):
    folder_arrow(c, 'up')


def icon_folder_down(c):
    folder_arrow(c, 'down')


def icon_fromto(c):
    c.ellipse(3, 8, 2, 2, NAVY)
    c.ellipse(13, 8, 2, 2, NAVY)
    c.rect(4, 7.3, 8, 1.4, NAVY)


def icon_dot(c):
    c.ellipse(8, 8, 4, 4, NAVY)


ICONS = [
    ('MOVECOPY.ico', icon_movecopy), ('NEW.ico', icon_new), ('TRASH.ico', icon_trash),
    ('NOTRASH.ico', icon_notrash), ('RENAME.ico', icon_rename), ('ATTRIBUTE.ico', attribute_page),
    ('FIND.ico', magnifier), ('SIZEVIEW.ico', icon_sizeview), ('folder_up.ico', icon_folder_up),
    ('folder_down.ico', icon_folder_down), ('fromto.ico', icon_fromto), ('dot.ico', icon_dot),
    ('arrow_up.ico', lambda c: arrow(c, 'up', SKY)), ('arrow_down.ico', lambda c: arrow(c, 'down', SKY)),
    ('arrow_left.ico', lambda c: arrow(c, 'left', SKY)), ('arrow_right.ico', lambda c: arrow(c, 'right', SKY)),
]


def icon_images(draw):
    out = []
    for size in (16, 32):
        c = Canvas(size, size, scale=size / 16)
        draw(c)
        out.append(c)
    return out


# ---- cursors (32 pixels, drawn pixel by pixel) ---------------------------------------------

POINTER = [
    'B',
    'BB',
    'BWB',
    'BWWB',
    'BWWWB',
    'BWWWWB',
    'BWWWWWB',
    'BWWWWWWB',
    'BWWWWWWWB',
    'BWWWWWWWWB',
    'BWWWWWWWWWB',
    'BWWWWWWBBBBB',
    'BWWWBWWB',
    'BWWB BWWB',
    'BWB  BWWB',
    'BB    BWWB',
    'B     BWWB',
    '       BWWB',
    '       BWWB',
    '        BB',
]

PLUS_BADGE = [
    ' KKKKKKK ',
    'KGGGGGGGK',
    'KGGGWGGGK',
    'KGGGWGGGK',
    'KGWWWWWGK',
    'KGGGWGGGK',
    'KGGGWGGGK',
    'KGGGGGGGK',
    ' KKKKKKK ',
]


def pointer(c):
    c.sprite(0, 0, POINTER, {'B': rgb(0, 0, 0), 'W': WHITE})


def small_page(c, x, y, w=11, h=14, fold=4):
    """A page of w x h pixels whose top right corner is folded over by `fold` pixels."""
    corner = w - 1 - fold
    rows = []
    for r in range(h):
        line = ''
        for col in range(w):
            if r < fold and col > corner + r:
                line += ' '
            elif r < fold and corner < col < corner + r:
                line += 'F'
            elif r in (0, h - 1) or col in (0, w - 1) or col == corner + r:
                line += 'E'
            elif (col == corner and r <= fold) or (r == fold and col >= corner):
                line += 'E'
            else:
                line += 'P'
        rows.append(line)
    c.sprite(x, y, rows, {'E': PAPER_EDGE, 'P': PAPER, 'F': rgb(214, 218, 226)})


def cursor_drop(c):
    pointer(c)
    small_page(c, 15, 13)
    c.sprite(20, 21, PLUS_BADGE, {'K': GREEN_EDGE, 'G': GREEN, 'W': WHITE})


def cursor_drop2(c):
    pointer(c)
    small_page(c, 13, 11)
    small_page(c, 16, 14)
    c.sprite(20, 21, PLUS_BADGE, {'K': GREEN_EDGE, 'G': GREEN, 'W': WHITE})


def cursor_nodrop(c):
    # Ringed in white so that it shows on dark and red pictures alike.
    c.ring(16, 16, 13, 5, WHITE)
    c.line(8, 8, 24, 24, WHITE, 5.2)
    c.ring(16, 16, 12, 3.2, RED)
    c.line(8, 8, 24, 24, RED, 3.2)


def cursor_upfolder(c):
    pointer(c)
    folder(c, x=13, y=16, w=18, h=14)
    arrow(c, 'up', GREEN, 21.5, 19, 5, 3, GREEN_EDGE)


CURSORS = [  # (name, draw, hotspot in pixels)
    ('odd_Drop.cur', cursor_drop, (1, 1)), ('odd_NoDrop.cur', cursor_nodrop, (16, 16)),
    ('odd_Drop2.cur', cursor_drop2, (1, 1)), ('UpFolder.cur', cursor_upfolder, (1, 1)),
]


# ---- bitmaps -----------------------------------------------------------------------------

DIALOG_BACK = (240, 240, 240)


def label_bitmap(word, color):
    c = Canvas(32, 16, scale=1)
    c.box(0, 1, 32, 14, color, INK)
    bold_text(c, (32 - bold_width(word)) // 2, 3, word, WHITE)
    return flatten(c, DIALOG_BACK)


def copy_arrow():
    c = Canvas(32, 32, scale=2)
    arrow(c, 'down', SKY, 8, 8, 7, 4)
    return flatten(c, DIALOG_BACK)


# ---- layout ------------------------------------------------------------------------------

def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def main(out):
    for name, (count, draw) in STRIPS.items():
        write(os.path.join(out, 'ImageList', name), bmp24(strip(count, draw), BLUE_KEY))
    for name, draw in ICONS:
        write(os.path.join(out, 'Icon', name), icon_file(icon_images(draw)))
    for name, draw, hotspot in CURSORS:
        c = Canvas(32, 32)
        draw(c)
        write(os.path.join(out, 'Cursor', name), icon_file([c], kind=2, hotspots=[hotspot]))
    write(os.path.join(out, 'Bitmap', 'TimeNew.bmp'), bmp24(label_bitmap('NEW', GREEN), DIALOG_BACK))
    write(os.path.join(out, 'Bitmap', 'TimeOld.bmp'), bmp24(label_bitmap('OLD', GREY), DIALOG_BACK))
    write(os.path.join(out, 'Bitmap', 'CopyArrow.bmp'), bmp24(copy_arrow(), DIALOG_BACK))


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit('usage: draw_image_set.py <output folder>')
    main(sys.argv[1])
