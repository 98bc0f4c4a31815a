"""A tiny raster kit for drawing the default image set: RGBA canvases, a few shapes, a pixel
font, and writers for BMP, ICO and CUR. Standard library only."""
import struct

CLEAR = (0, 0, 0, 0)


def rgb(r, g, b, a=255):
    return (r, g, b, a)


class Canvas:
    def __init__(self, width, height, fill=CLEAR, scale=1):
        self.w = width
        self.h = height
        self.s = scale  # shapes take coordinates on a 16-pixel grid, multiplied by this
        self.px = [fill] * (width * height)

    # Raw pixels in device coordinates.
    def put(self, x, y, color):
        if 0 <= x < self.w and 0 <= y < self.h:
            if len(color) == 4 and color[3] < 255:
                self.px[y * self.w + x] = blend(self.px[y * self.w + x], color)
            else:
                self.px[y * self.w + x] = color if len(color) == 4 else color + (255,)

    def get(self, x, y):
        return self.px[y * self.w + x]

    # Shapes in grid units.
    def rect(self, x, y, w, h, color):
        s = self.s
        for yy in range(round(y * s), round((y + h) * s)):
            for xx in range(round(x * s), round((x + w) * s)):
                self.put(xx, yy, color)

    def frame(self, x, y, w, h, color, t=1):
        self.rect(x, y, w, t, color)
        self.rect(x, y + h - t, w, t, color)
        self.rect(x, y, t, h, color)
        self.rect(x + w - t, y, t, h, color)

    def box(self, x, y, w, h, fill, edge):
        self.rect(x, y, w, h, edge)
        self.rect(x + 1, y + 1, w - 2, h - 2, fill)

    def polygon(self, points, color):
        s = self.s
        pts = [(px * s, py * s) for px, py in points]
        ys = [p[1] for p in pts]
        for yy in range(int(min(ys)), int(max(ys)) + 1):
            cy = yy + 0.5
            xs = []
            for i in range(len(pts)):
                (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % len(pts)]
                if (y1 <= cy < y2) or (y2 <= cy < y1):
                    xs.append(x1 + (cy - y1) * (x2 - x1) / (y2 - y1))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for xx in range(int(round(a)), int(round(b))):
                    self.put(xx, yy, color)

    def ellipse(self, cx, cy, rx, ry, color):
        s = self.s
        cx, cy, rx, ry = cx * s, cy * s, rx * s, ry * s
        for yy in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for xx in range(int(cx - rx) - 1, int(cx + rx) + 2):
                dx = (xx + 0.5 - cx) / rx
                dy = (yy + 0.5 - cy) / ry
                if dx * dx + dy * dy <= 1.0:
                    self.put(xx, yy, color)

    def ring(self, cx, cy, r, t, color):
        s = self.s
        cx, cy, r, t = cx * s, cy * s, r * s, t * s
        for yy in range(int(cy - r) - 1, int(cy + r) + 2):
            for xx in range(int(cx - r) - 1, int(cx + r) + 2):
                d = ((xx + 0.5 - cx) ** 2 + (yy + 0.5 - cy) ** 2) ** 0.5
                if r - t <= d <= r:
                    self.put(xx, yy, color)

    def line(self, x1, y1, x2, y2, color, t=1.0):
        s = self.s
        x1, y1, x2, y2, t = x1 * s, y1 * s, x2 * s, y2 * s, t * s
        length = max(abs(x2 - x1), abs(y2 - y1), 1)
        steps = int(length * 2) + 1
        r = t / 2
        done = set()
        for i in range(steps + 1):
            px = x1 + (x2 - x1) * i / steps
            py = y1 + (y2 - y1) * i / steps
            for yy in range(int(py - r), int(py + r) + 1):
                for xx in range(int(px - r), int(px + r) + 1):
                    if (xx, yy) in done:
                        continue
                    if (xx + 0.5 - px) ** 2 + (yy + 0.5 - py) ** 2 <= r * r + 0.25:
                        done.add((xx, yy))
                        self.put(xx, yy, color)

    def sprite(self, x, y, rows, palette, unit=None):
        """Hand-placed pixels: each character of `rows` found in `palette` is one cell of `unit`
        device pixels (one grid unit by default) with its top left at grid position (x, y)."""
        u = self.s if unit is None else unit
        x0, y0 = round(x * self.s), round(y * self.s)
        for r, line in enumerate(rows):
            for col, ch in enumerate(line):
                color = palette.get(ch)
                if color is None:
                    continue
                for yy in range(y0 + round(r * u), y0 + round((r + 1) * u)):
                    for xx in range(x0 + round(col * u), x0 + round((col + 1) * u)):
                        self.put(xx, yy, color)

    def cells(self, cells, color):
        for xx, yy in cells:
            self.put(xx, yy, color)

    def text(self, x, y, word, color, size=1):
        """Pixel-font text at grid position (x, y); each font pixel is `size` grid units."""
        cx = x
        for ch in word:
            glyph = FONT.get(ch.upper())
            if glyph is None:
                cx += 2 * size
                continue
            for row, bits in enumerate(glyph):
                for col, bit in enumerate(bits):
                    if bit == '#':
                        self.rect(cx + col * size, y + row * size, size, size, color)
            cx += (len(glyph[0]) + 1) * size

    def paste(self, other, dx, dy):
        for y in range(other.h):
            for x in range(other.w):
                p = other.get(x, y)
                if p[3]:
                    self.put(dx + x, dy + y, p)


def blend(under, over):
    a = over[3] / 255.0
    ua = under[3] / 255.0
    out_a = a + ua * (1 - a)
    if out_a == 0:
        return CLEAR
    mix = [round((over[i] * a + under[i] * ua * (1 - a)) / out_a) for i in range(3)]
    return (mix[0], mix[1], mix[2], round(out_a * 255))


# 3 x 5 capitals and signs, enough for the pictures' letters.
FONT = {
    'A': ['.#.', '#.#', '###', '#.#', '#.#'],
    'B': ['##.', '#.#', '##.', '#.#', '##.'],
    'C': ['.##', '#..', '#..', '#..', '.##'],
    'D': ['##.', '#.#', '#.#', '#.#', '##.'],
    'E': ['###', '#..', '##.', '#..', '###'],
    'H': ['#.#', '#.#', '###', '#.#', '#.#'],
    'I': ['###', '.#.', '.#.', '.#.', '###'],
    'L': ['#..', '#..', '#..', '#..', '###'],
    'M': ['#.#', '###', '###', '#.#', '#.#'],
    'N': ['##.', '#.#', '#.#', '#.#', '#.#'],
    'O': ['.#.', '#.#', '#.#', '#.#', '.#.'],
    'P': ['##.', '#.#', '##.', '#..', '#..'],
    'R': ['##.', '#.#', '##.', '#.#', '#.#'],
    'S': ['.##', '#..', '.#.', '..#', '##.'],
    'U': ['#.#', '#.#', '#.#', '#.#', '###'],
    'W': ['#.#', '#.#', '###', '###', '#.#'],
    'X': ['#.#', '#.#', '.#.', '#.#', '#.#'],
    'Z': ['###', '..#', '.#.', '#..', '###'],
    '?': ['##.', '..#', '.#.', '...', '.#.'],
    '.': ['.', '.', '.', '.', '#'],
    '1': ['.#.', '##.', '.#.', '.#.', '###'],
    '2': ['##.', '..#', '.#.', '#..', '###'],
    '9': ['###', '#.#', '###', '..#', '##.'],
}


# Bold capitals, 10 rows high with 2-pixel stems, for letters that stand alone on a badge or label.
BOLD = {
    'A': ['..##..', '.####.', '##..##', '##..##', '##..##', '######', '######', '##..##', '##..##', '##..##'],
    'C': ['.####.', '##..##', '##....', '##....', '##....', '##....', '##....', '##....', '##..##', '.####.'],
    'D': ['####..', '##.##.', '##..##', '##..##', '##..##', '##..##', '##..##', '##..##', '##.##.', '####..'],
    'E': ['######', '######', '##....', '##....', '#####.', '#####.', '##....', '##....', '######', '######'],
    'H': ['##..##', '##..##', '##..##', '##..##', '######', '######', '##..##', '##..##', '##..##', '##..##'],
    'L': ['##....', '##....', '##....', '##....', '##....', '##....', '##....', '##....', '######', '######'],
    'N': ['##...##', '###..##', '###..##', '####.##', '##.####', '##.####', '##..###', '##..###', '##...##',
          '##...##'],
    'O': ['.####.', '##..##', '##..##', '##..##', '##..##', '##..##', '##..##', '##..##', '##..##', '.####.'],
    'P': ['#####.', '##..##', '##..##', '##..##', '#####.', '##....', '##....', '##....', '##....', '##....'],
    'R': ['#####.', '##..##', '##..##', '##..##', '#####.', '####..', '##.##.', '##.##.', '##..##', '##..##'],
    'S': ['.####.', '##..##', '##....', '###...', '.####.', '..####', '....##', '....##', '##..##', '.####.'],
    'U': ['##..##', '##..##', '##..##', '##..##', '##..##', '##..##', '##..##', '##..##', '##..##', '.####.'],
    'W': ['##....##', '##....##', '##....##', '##....##', '##.##.##', '##.##.##', '##.##.##', '########',
          '.##..##.', '.##..##.'],
}


def bold_width(word, gap=1):
    return sum(len(BOLD[ch][0]) for ch in word) + gap * (len(word) - 1)


def bold_text(canvas, x, y, word, color, gap=1):
    """Bold capitals at grid position (x, y), one font pixel per grid unit."""
    for ch in word:
        canvas.sprite(x, y, BOLD[ch], {'#': color})
        x += len(BOLD[ch][0]) + gap


# ---- writers -------------------------------------------------------------------------------

def bmp24(canvas, key):
    """A bottom-up 24-bit BMP; transparent pixels become `key` (an (r, g, b) colour) and drawn
    pixels that happen to equal the key are nudged so they stay visible."""
    row = (canvas.w * 3 + 3) & ~3
    data = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        line = bytearray()
        for x in range(canvas.w):
            r, g, b, a = canvas.get(x, y)
            if a < 128:
                r, g, b = key
            elif (r, g, b) == key:
                b = b - 1 if b else 1
            line += bytes((b, g, r))
        line += b'\0' * (row - len(line))
        data += line
    header = struct.pack('<IiiHHIIiiII', 40, canvas.w, canvas.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return b'BM' + struct.pack('<IHHI', 14 + 40 + len(data), 0, 0, 14 + 40) + header + data


def flatten(canvas, background):
    out = Canvas(canvas.w, canvas.h, background + (255,))
    out.paste(canvas, 0, 0)
    return out


def _dib32(canvas):
    xor = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        for x in range(canvas.w):
            r, g, b, a = canvas.get(x, y)
            xor += bytes((b, g, r, a))
    mask_row = ((canvas.w + 31) // 32) * 4
    mask = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        bits = bytearray(mask_row)
        for x in range(canvas.w):
            if canvas.get(x, y)[3] < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack('<IiiHHIIiiII', 40, canvas.w, canvas.h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + mask


def icon_file(canvases, kind=1, hotspots=None):
    """ICO (kind 1) or CUR (kind 2) holding one 32-bit image per canvas."""
    images = [_dib32(c) for c in canvases]
    out = struct.pack('<HHH', 0, kind, len(images))
    offset = 6 + 16 * len(images)
    for i, (c, img) in enumerate(zip(canvases, images)):
        if kind == 1:
            planes, bits = 1, 32
        else:
            planes, bits = hotspots[i]
        out += struct.pack('<BBBBHHII', c.w % 256, c.h % 256, 0, 0, planes, bits, len(img), offset)
        offset += len(img)
    return out + b''.join(images)
