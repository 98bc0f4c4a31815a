#!/usr/bin/env python3
"""Writes the sample pictures for the PX_DDS, PX_BMP and PX_CUR_ICO tests, and beside each one a
reference: the pixels as raw RGBA (8 bits each, rows top to bottom, every picture of the file one
after the other).

Usage: gen_graphic_fixtures.py <output folder> [<fuzz corpus root>]
With a corpus root, the small samples are also copied into its fuzz_px_dds, fuzz_px_bmp and
fuzz_px_cur_ico folders as seeds.

References come from ImageMagick's `convert ... rgba:-` wherever it reads the format losslessly
(BMP, icon and cursor images, and the DDS formats it decodes right); for the block-compressed DDS
formats and the DDS layouts ImageMagick misreads (A8, and red and blue swapped) they come from the
small reference decoder below.
"""
import os
import shutil
import struct
import subprocess
import sys
import zlib

OUT = sys.argv[1]


class Random:
    """A fixed linear congruential sequence, so fixtures are the same on every build."""

    def __init__(self, seed):
        self.state = seed

    def byte(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 16) & 0xFF

    def bytes(self, n):
        return bytes(self.byte() for _ in range(n))


def write(name, data):
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(data)


def magick_rgba(name, frame=None):
    source = os.path.join(OUT, name) + ('' if frame is None else '[%d]' % frame)
    return subprocess.run(['convert', source, '-depth', '8', 'rgba:-'], check=True, stdout=subprocess.PIPE).stdout


# ---------------------------------------------------------------------------------------- DDS

def dds_header(w, h, pf_flags, fourcc=b'\0\0\0\0', bits=0, masks=(0, 0, 0, 0), mips=0, caps2=0, depth=0):
    flags = 0x1007 | (0x20000 if mips else 0) | (0x800000 if depth else 0)
    caps = 0x1000 | (0x400008 if mips else 0) | (0x8 if caps2 else 0)
    return struct.pack('<4sIIIIIII44sII4sIIIIIIIIII', b'DDS ', 124, flags, h, w, 0, depth, mips, b'\0' * 44,
                       32, pf_flags, fourcc, bits, *masks, caps, caps2, 0, 0, 0)


def expand565(c):
    return ((c >> 11) & 31) * 255 // 31, ((c >> 5) & 63) * 255 // 63, (c & 31) * 255 // 31


def colour_block(block, three_colour_allowed):
    c0, c1, idx = struct.unpack('<HHI', block)
    a, b = expand565(c0), expand565(c1)
    pal = [a + (255,), b + (255,)]
    if c0 > c1 or not three_colour_allowed:
        pal.append(tuple((2 * x + y) // 3 for x, y in zip(a, b)) + (255,))
        pal.append(tuple((x + 2 * y) // 3 for x, y in zip(a, b)) + (255,))
    else:
        pal.append(tuple((x + y) // 2 for x, y in zip(a, b)) + (255,))
        pal.append((0, 0, 0, 0))
    return [pal[(idx >> (2 * i)) & 3] for i in range(16)]


def dxt_texels(kind, block):
    """16 RGBA texels of one block, rows top to bottom."""
    if kind == b'DXT1':
        return colour_block(block, True)
    colours = colour_block(block[8:], False)
    if kind == b'DXT3':
        bits = int.from_bytes(block[:8], 'little')
        alphas = [((bits >> (4 * i)) & 15) * 17 for i in range(16)]
    else:
        a0, a1 = block[0], block[1]
        if a0 > a1:
            table = [a0, a1] + [((7 - i) * a0 + i * a1) // 7 for i in range(1, 7)]
        else:
            table = [a0, a1] + [((5 - i) * a0 + i * a1) // 5 for i in range(1, 5)] + [0, 255]
        bits = int.from_bytes(block[2:8], 'little')
        alphas = [table[(bits >> (3 * i)) & 7] for i in range(16)]
    return [c[:3] + (a,) for c, a in zip(colours, alphas)]


def decode_dxt(kind, data, w, h):
    size = 8 if kind == b'DXT1' else 16
    bw, bh = (w + 3) // 4, (h + 3) // 4
    out = [[None] * w for _ in range(h)]
    for by in range(bh):
        for bx in range(bw):
            off = (by * bw + bx) * size
            texels = dxt_texels(kind, data[off:off + size])
            for y in range(4):
                for x in range(4):
                    if by * 4 + y < h and bx * 4 + x < w:
                        out[by * 4 + y][bx * 4 + x] = texels[4 * y + x]
    return b''.join(bytes(p) for row in out for p in row)


def dxt_blocks(kind, w, h, rnd):
    """Random blocks; every other colour block uses the three-colour form (c0 <= c1), every
    other DXT5 alpha block the six-value form (a0 <= a1)."""
    size = 8 if kind == b'DXT1' else 16
    out = bytearray()
    for i in range(((w + 3) // 4) * ((h + 3) // 4)):
        block = bytearray(rnd.bytes(size))
        c = len(block) - 8
        c0, c1 = struct.unpack_from('<HH', block, c)
        lo, hi = min(c0, c1), max(c0, c1)
        c0, c1 = (hi, lo) if i % 2 == 0 else (lo, hi)
        struct.pack_into('<HH', block, c, c0, c1)
        if kind == b'DXT5':
            a0, a1 = sorted(block[:2])
            block[0], block[1] = (a1, a0) if i % 2 == 0 else (a0, a1)
        out += block
    return bytes(out)


def write_dxt(name, kind, w, h, rnd, mips=1, reference=True):
    data, ref = b'', b''
    lw, lh = w, h
    for _ in range(mips):
        blocks = dxt_blocks(kind, lw, lh, rnd)
        data += blocks
        if reference:
            ref += decode_dxt(kind, blocks, lw, lh)
        lw, lh = max(1, lw // 2), max(1, lh // 2)
    write(name, dds_header(w, h, 0x4, kind, mips=mips if mips > 1 else 0) + data)
    if not reference:
        return
    if mips == 1:
        # ImageMagick rounds its block colours its own way: it must agree within one step.
        magick = magick_rgba(name)
        if len(magick) != len(ref) or max(abs(a - b) for a, b in zip(magick, ref)) > 1:
            sys.exit('ImageMagick reads %s too differently from the reference decoder' % name)
    write(name + '.rgba', ref)


# (name, flags, bits, masks, bytes per pixel, file bytes from an RGBA pixel, reference RGBA from it)
UNCOMPRESSED = [
    ('a8', 0x2, 8, (0, 0, 0, 0xFF), lambda p: bytes([p[3]]), lambda p: bytes([0, 0, 0, p[3]]), False),
    ('r8g8b8', 0x40, 24, (0xFF0000, 0xFF00, 0xFF, 0), lambda p: bytes([p[2], p[1], p[0]]),
     lambda p: bytes([p[0], p[1], p[2], 255]), True),
    ('a8r8g8b8', 0x41, 32, (0xFF0000, 0xFF00, 0xFF, 0xFF000000), lambda p: bytes([p[2], p[1], p[0], p[3]]),
     lambda p: bytes(p), True),
    ('x8r8g8b8', 0x40, 32, (0xFF0000, 0xFF00, 0xFF, 0), lambda p: bytes([p[2], p[1], p[0], p[3]]),
     lambda p: bytes([p[0], p[1], p[2], 255]), True),
    ('a8b8g8r8', 0x41, 32, (0xFF, 0xFF00, 0xFF0000, 0xFF000000), lambda p: bytes(p), lambda p: bytes(p), False),
    ('x8b8g8r8', 0x40, 32, (0xFF, 0xFF00, 0xFF0000, 0), lambda p: bytes(p),
     lambda p: bytes([p[0], p[1], p[2], 255]), False),
]


def write_uncompressed(name, flags, bits, masks, to_file, to_ref, magick_reads_it, w, h, rnd, caps2=0, pictures=1,
                       mips=0):
    data, ref = b'', b''
    lw, lh = w, h
    for _ in range(pictures):
        pixels = [tuple(rnd.bytes(4)) for _ in range(lw * lh)]
        data += b''.join(to_file(p) for p in pixels)
        ref += b''.join(to_ref(p) for p in pixels)
        if mips:
            lw, lh = max(1, lw // 2), max(1, lh // 2)
    write(name, dds_header(w, h, flags, bits=bits, masks=masks, mips=mips, caps2=caps2) + data)
    if magick_reads_it and pictures == 1:
        magick = magick_rgba(name)
        if magick != ref:
            sys.exit('ImageMagick reads %s differently from the reference' % name)
    write(name + '.rgba', ref)


def make_dds():
    rnd = Random(7)
    for kind in (b'DXT1', b'DXT3', b'DXT5'):
        write_dxt('%s.dds' % kind.decode().lower(), kind, 13, 9, rnd)  # partial edge blocks
    write_dxt('dxt5_mips.dds', b'DXT5', 256, 256, rnd, mips=9)
    # For the decode-rate benchmark only.
    write_dxt('bench_dxt1.dds', b'DXT1', 1024, 1024, rnd, reference=False)
    write_dxt('bench_dxt5.dds', b'DXT5', 1024, 1024, rnd, reference=False)
    for entry in UNCOMPRESSED:
        write_uncompressed(entry[0] + '.dds', *entry[1:], 7, 5, rnd)
    a8r8g8b8 = UNCOMPRESSED[2]
    write_uncompressed('mips.dds', *a8r8g8b8[1:6], False, 16, 8, rnd, pictures=5, mips=5)
    x8r8g8b8 = UNCOMPRESSED[3]
    write_uncompressed('cube.dds', *x8r8g8b8[1:6], False, 8, 8, rnd, caps2=0xFE00, pictures=6)


# ---------------------------------------------------------------------------------------- BMP

PALETTE_BITS = (1, 4, 8)


def pack_row(values, bits):
    """Packs values of `bits` each, most significant first, padded to 32 bits."""
    out, acc, n = bytearray(), 0, 0
    for v in values:
        acc, n = (acc << bits) | v, n + bits
        while n >= 8:
            n -= 8
            out.append((acc >> n) & 0xFF)
    if n:
        out.append((acc << (8 - n)) & 0xFF)
    while len(out) % 4:
        out.append(0)
    return bytes(out)


def pad4(row):
    return row + b'\0' * (-len(row) % 4)


def bmp_rows(bits, w, h, rnd):
    """File rows (top to bottom) and palette for a picture of random pixels."""
    palette = b''
    if bits in PALETTE_BITS:
        # Entry 0 is not black, so no pixel turns transparent and ImageMagick's pixels compare.
        palette = bytes([200, 100, 50, 0]) + b''.join(rnd.bytes(3) + b'\0' for _ in range((1 << bits) - 1))
        rows = [pack_row([rnd.byte() % (1 << bits) for _ in range(w)], bits) for _ in range(h)]
    elif bits == 16:
        rows = [pad4(b''.join(struct.pack('<H', (rnd.byte() << 8 | rnd.byte()) & 0x7FFF) for _ in range(w)))
                for _ in range(h)]
    elif bits == 24:
        rows = [pad4(rnd.bytes(3 * w)) for _ in range(h)]
    else:
        rows = [b''.join(rnd.bytes(3) + b'\xff' for _ in range(w)) for _ in range(h)]
    return rows, palette


def write_bmp(name, bits, w, h, top_down, rnd):
    rows, palette = bmp_rows(bits, w, h, rnd)
    data = b''.join(rows if top_down else reversed(rows))
    offset = 14 + 40 + len(palette)
    info = struct.pack('<IiiHHIIiiII', 40, w, -h if top_down else h, 1, bits, 0, len(data), 2835, 2835, 0, 0)
    write(name, b'BM' + struct.pack('<IHHI', offset + len(data), 0, 0, offset) + info + palette + data)
    write(name + '.rgba', magick_rgba(name))


def bmp_file(info, extra, data):
    """File header, info header, masks or palette, pixel data."""
    offset = 14 + len(info) + len(extra)
    return b'BM' + struct.pack('<IHHI', offset + len(data), 0, 0, offset) + info + extra + data


def info_header(w, h, bits, compression=0, data_size=0, colours=0):
    return struct.pack('<IiiHHIIiiII', 40, w, h, 1, bits, compression, data_size, 2835, 2835, colours, 0)


def run_rows(w, h, colours, rnd):
    """Rows of palette indices with runs of one index, and some single pixels between them."""
    rows = []
    for _ in range(h):
        row = []
        while len(row) < w:
            length = 1 + rnd.byte() % 9 if rnd.byte() % 3 else 1
            row += [rnd.byte() % colours] * length
        rows.append(row[:w])
    return rows


def rle_encode(rows, bits, codes=()):
    """Run-length codes for rows listed bottom first, in both encoded and absolute mode. `codes`
    adds skips: ('eol', y, x) ends row y at x, ('delta', y, x, dx, dy) jumps from (x, y), ('eob', y)
    ends the bitmap before row y. Skipped pixels read as index 0."""
    out = bytearray()
    special = {c[1]: c for c in codes}
    y = 0
    while y < len(rows):
        code = special.get(y)
        if code and code[0] == 'eob':
            break
        row = rows[y]
        x, stop = 0, len(row)
        if code and code[0] in ('eol', 'delta'):
            stop = code[2]
        while x < stop:
            run = 1
            while x + run < stop and run < 255 and row[x + run] == row[x]:
                run += 1
            if run >= 3 or stop - x < 3:
                if bits == 8:
                    out += bytes([run, row[x]])
                else:
                    # Two pixels alternate in a 4-bit run: a pair of different values when short.
                    pair = row[x:x + 2] if run == 1 and stop - x >= 2 else [row[x], row[x]]
                    count = 2 if run == 1 and stop - x >= 2 else run
                    out += bytes([count, pair[0] << 4 | pair[1]])
                    run = count
                x += run
                continue
            literal = 3
            while x + literal < stop and literal < 255 and not (
                    x + literal + 2 < stop and row[x + literal] == row[x + literal + 1] == row[x + literal + 2]):
                literal += 1
            values = row[x:x + literal]
            if bits == 8:
                body = bytes(values)
            else:
                body = bytes((values[i] << 4) | (values[i + 1] if i + 1 < len(values) else 0)
                             for i in range(0, len(values), 2))
            out += bytes([0, literal]) + body + (b'\0' if len(body) % 2 else b'')
            x += literal
        if code and code[0] == 'delta':
            _, _, _, dx, dy = code
            out += bytes([0, 2, dx, dy])
            # Continue on the row the delta reaches, from its column.
            y += dy
            x2 = stop + dx
            rest = rows[y][x2:] if y < len(rows) else []
            for i, v in enumerate(rest):
                out += bytes([1, v if bits == 8 else v << 4 | v])
            out += bytes([0, 0])
            y += 1
            continue
        out += bytes([0, 0])
        y += 1
    out += bytes([0, 1])
    return bytes(out)


def write_rle(name, bits, w, h, rnd, codes=()):
    colours = 1 << bits if bits == 4 else 40
    # Entry 0 is not black, so skipped pixels show it and stay comparable.
    palette = bytes([10, 200, 90, 0]) + b''.join(rnd.bytes(3) + b'\0' for _ in range(colours - 1))
    rows = run_rows(w, h, colours, rnd)
    # Two padding bytes after the codes: ImageMagick reads past an early end-of-bitmap code and
    # calls the file cut off when it ends there.
    data = rle_encode(rows, bits, codes) + b'\0\0'
    compression = 1 if bits == 8 else 2
    write(name, bmp_file(info_header(w, h, bits, compression, len(data), colours), palette, data))
    write(name + '.rgba', magick_rgba(name))


def source_png(name, w, h, rnd, alpha=False, colours=None):
    """A PNG to feed ImageMagick's writer: random pixels, or runs of a few colours."""
    if colours:
        table = [tuple(rnd.bytes(3)) for _ in range(colours)]
        pixels = [table[i] for row in run_rows(w, h, colours, rnd) for i in row]
        write(name, png(w, h, [p + (255,) for p in pixels]))
        return
    pixels = [tuple(rnd.bytes(3)) + ((rnd.byte() if alpha else 255),) for _ in range(w * h)]
    write(name, png(w, h, pixels))


def magick_writes(target, source, *options):
    """ImageMagick writes `target` ("FORMAT:name") from `source`; its reading of it is the reference."""
    coder, name = target.split(':', 1)
    subprocess.run(['convert', os.path.join(OUT, source), *options, coder + ':' + os.path.join(OUT, name)], check=True)
    write(name + '.rgba', magick_rgba(name))


def write_bitfields(name, bits, masks, w, h, rnd, compression=3):
    """A 40-byte info header followed by its masks (three, or four with compression 6)."""
    size = bits // 8
    data = b''.join(pad4(rnd.bytes(size * w)) for _ in range(h))
    extra = b''.join(struct.pack('<I', m) for m in masks[:4 if compression == 6 else 3])
    write(name, bmp_file(info_header(w, h, bits, compression, len(data)), extra, data))


def widen(value, mask):
    if not mask:
        return 0
    shift = (mask & -mask).bit_length() - 1
    return ((value & mask) >> shift) * 255 // (mask >> shift)


def bitfield_reference(name):
    """RGBA of a bottom-up bit-field BMP, each channel widened by the floor of its scale (alpha
    255 without an alpha mask), for the files ImageMagick reads differently."""
    with open(os.path.join(OUT, name), 'rb') as f:
        d = f.read()
    offset = struct.unpack_from('<I', d, 10)[0]
    header, w, h = struct.unpack_from('<Iii', d, 14)
    bits, compression = struct.unpack_from('<HI', d, 28)
    alpha_mask = header >= 56 or compression == 6
    masks = list(struct.unpack_from('<IIII' if alpha_mask else '<III', d, 54))
    stride = (w * bits + 31) // 32 * 4
    out = b''
    for y in reversed(range(h)):
        for x in range(w):
            at = offset + y * stride + x * bits // 8
            v = struct.unpack_from('<H' if bits == 16 else '<I', d, at)[0]
            a = widen(v, masks[3]) if len(masks) > 3 and masks[3] else 255
            out += bytes([widen(v, masks[0]), widen(v, masks[1]), widen(v, masks[2]), a])
    return out


def make_bmp():
    rnd = Random(11)
    for bits in (1, 4, 8, 16, 24, 32):
        for top_down in (False, True):
            write_bmp('bmp%d_%s.bmp' % (bits, 'topdown' if top_down else 'bottomup'), bits, 9, 5, top_down, rnd)

    # Run-length data as ImageMagick writes it, and with end-of-line, delta and end-of-bitmap codes.
    source_png('rle_source.png', 37, 11, rnd, colours=60)
    magick_writes('BMP3:rle8_magick.bmp', 'rle_source.png', '-type', 'palette', '-compress', 'RLE')
    write_rle('rle8_codes.bmp', 8, 23, 9, rnd, codes=[('eol', 2, 11), ('delta', 4, 5, 3, 2), ('eob', 8)])
    write_rle('rle4.bmp', 4, 23, 9, rnd)
    write_rle('rle4_codes.bmp', 4, 23, 9, rnd, codes=[('eol', 1, 6), ('delta', 3, 9, 4, 1), ('eob', 7)])

    # Bit-field masks: in a version-5 header (ImageMagick's writer) and after a 40-byte header.
    source_png('opaque_source.png', 11, 6, rnd)
    source_png('alpha_source.png', 11, 6, rnd, alpha=True)
    magick_writes('BMP:bf565_v5.bmp', 'opaque_source.png', '-alpha', 'off', '-define', 'bmp:subtype=RGB565')
    magick_writes('BMP:bf555_v5.bmp', 'opaque_source.png', '-alpha', 'off', '-define', 'bmp:subtype=RGB555')
    # ImageMagick widens 4-bit channels by a shift alone (15 becomes 240, full alpha 240): its
    # file, with the floor-of-the-scale reference (15 becomes 255).
    magick_writes('BMP:bf4444_v5.bmp', 'alpha_source.png', '-define', 'bmp:subtype=ARGB4444')
    write('bf4444_v5.bmp.rgba', bitfield_reference('bf4444_v5.bmp'))
    magick_writes('BMP:bf1555_v5.bmp', 'alpha_source.png', '-define', 'bmp:subtype=ARGB1555')
    magick_writes('BMP:bf8888_v5.bmp', 'alpha_source.png', '-define', 'bmp:subtype=ARGB8888')
    write_bitfields('bf565_info.bmp', 16, (0xF800, 0x07E0, 0x001F), 11, 6, rnd)
    write('bf565_info.bmp.rgba', magick_rgba('bf565_info.bmp'))
    # 32 bits with masks but no alpha mask: the fourth byte is padding, the picture opaque.
    write_bitfields('bf32_noalpha_info.bmp', 32, (0xFF0000, 0xFF00, 0xFF), 11, 6, rnd)
    write('bf32_noalpha_info.bmp.rgba', magick_rgba('bf32_noalpha_info.bmp'))
    # Ten-bit channels and a two-bit alpha after the header (compression 6), which ImageMagick
    # does not read: the reference applies the same widening as the 5-bit channels.
    masks = (0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000)
    write_bitfields('bf1010102_info.bmp', 32, masks, 11, 6, rnd, compression=6)
    write('bf1010102_info.bmp.rgba', bitfield_reference('bf1010102_info.bmp'))

    # The 12-byte OS/2 core header, as ImageMagick writes it for each depth.
    source_png('few_colours.png', 13, 7, rnd, colours=12)
    magick_writes('BMP2:core24.bmp', 'opaque_source.png')
    magick_writes('BMP2:core8.bmp', 'rle_source.png', '-type', 'palette')
    magick_writes('BMP2:core4.bmp', 'few_colours.png', '-type', 'palette')
    magick_writes('BMP2:core1.bmp', 'few_colours.png', '-colors', '2', '-type', 'palette')


# ----------------------------------------------------------------------------- icons and cursors

def png(w, h, pixels, colour_type=6):
    """8-bit PNG; pixels are tuples of the colour type's channels."""
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    raw = b''.join(b'\0' + b''.join(bytes(pixels[y * w + x]) for x in range(w)) for y in range(h))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, colour_type, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def dib_image(w, bits, rnd, white_under_mask=False):
    """Info header, palette, XOR rows and AND rows (bottom row first, as stored)."""
    palette = b''
    if bits in PALETTE_BITS:
        palette = b''.join(rnd.bytes(3) + b'\0' for _ in range(1 << bits))
        if white_under_mask:
            palette = palette[:4] + b'\xff\xff\xff\0' + palette[8:]
        xor = [pack_row([rnd.byte() % (1 << bits) for _ in range(w)], bits) for _ in range(w)]
    elif bits == 24:
        xor = [pad4(rnd.bytes(3 * w)) for _ in range(w)]
    else:
        xor = [rnd.bytes(4 * w) for _ in range(w)]
    masks = [] if bits == 32 else [pack_row([rnd.byte() & 1 for _ in range(w)], 1) for _ in range(w)]
    info = struct.pack('<IiiHHIIiiII', 40, w, 2 * w, 1, bits, 0, 0, 0, 0, 0, 0)
    return info + palette + b''.join(xor) + b''.join(masks)


def write_icon(name, file_type, images):
    """images: (size, planes or hotspot x, bits or hotspot y, data)."""
    header = struct.pack('<HHH', 0, file_type, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b'', b''
    for size, a, b, data in images:
        entries += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, a, b, len(data), offset + len(blobs))
        blobs += data
    write(name, header + entries + blobs)


def make_icons():
    rnd = Random(13)
    png_pixels = [tuple(rnd.bytes(3)) + (rnd.byte() | 1 if i % 3 else 0,) for i, _ in enumerate(range(48 * 48))]
    images = [(16, 1, 4, dib_image(16, 4, rnd)), (32, 1, 32, dib_image(32, 32, rnd)),
              (48, 1, 32, png(48, 48, png_pixels))]
    write_icon('icon3.ico', 1, images)
    write('icon3.ico.rgba', b''.join(magick_rgba('icon3.ico', i) for i in range(3)))
    # More sizes and depths: 1-, 8- and 24-bit images with masks.
    more = [(16, 1, 1, dib_image(16, 1, rnd)), (24, 1, 8, dib_image(24, 8, rnd)), (32, 1, 24, dib_image(32, 24, rnd))]
    write_icon('icon_depths.ico', 1, more)
    write('icon_depths.ico.rgba', b''.join(magick_rgba('icon_depths.ico', i) for i in range(3)))
    # A grey PNG image: the imaging component converts it to 32-bit pixels.
    grey = [(rnd.byte(),) for _ in range(16 * 16)]
    write_icon('grey_png.ico', 1, [(16, 1, 8, png(16, 16, grey, colour_type=0))])
    write('grey_png.ico.rgba', magick_rgba('grey_png.ico', 0))
    # A cursor whose palette colour 1 is white, so white pixels fall under set mask bits.
    cursors = [(32, 5, 7, dib_image(32, 1, rnd, white_under_mask=True)), (16, 2, 3, dib_image(16, 24, rnd))]
    write_icon('arrow.cur', 2, cursors)
    write('arrow.cur.rgba', b''.join(magick_rgba('arrow.cur', i) for i in range(2)))


if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    make_dds()
    make_bmp()
    make_icons()
    if len(sys.argv) > 2:
        seeds = {'fuzz_px_dds': '.dds', 'fuzz_px_bmp': '.bmp', 'fuzz_px_cur_ico': ('.ico', '.cur')}
        for target, ext in seeds.items():
            folder = os.path.join(sys.argv[2], target)
            os.makedirs(folder, exist_ok=True)
            for name in os.listdir(OUT):
                if name.endswith(ext) and os.path.getsize(os.path.join(OUT, name)) < 65536:
                    shutil.copy(os.path.join(OUT, name), os.path.join(folder, 'seed_' + name))
