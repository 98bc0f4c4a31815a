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

def dds_header(w, h, pf_flags, fourcc=b'\0\0\0\0', bits=0, masks=(0, 0, 0, 0), mips=0, caps2=0, depth=0, dx10=None):
    """The 128-byte header; `dx10` = (DXGI format, misc flag, array size) adds the extension
    header of a 2D texture and sets the FourCC to "DX10"."""
    flags = 0x1007 | (0x20000 if mips else 0) | (0x800000 if depth else 0)
    caps = 0x1000 | (0x400008 if mips else 0) | (0x8 if caps2 else 0)
    if dx10:
        pf_flags, fourcc = 0x4, b'DX10'
    header = struct.pack('<4sIIIIIII44sII4sIIIIIIIIII', b'DDS ', 124, flags, h, w, 0, depth, mips, b'\0' * 44,
                         32, pf_flags, fourcc, bits, *masks, caps, caps2, 0, 0, 0)
    if dx10:
        header += struct.pack('<IIIII', dx10[0], 3, dx10[1], dx10[2], 0)
    return header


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


def channel_values(a0, a1):
    """The eight values of a DXT5 alpha or BC4 block (unsigned), by the DXT5 rule."""
    if a0 > a1:
        return [a0, a1] + [((7 - i) * a0 + i * a1) // 7 for i in range(1, 7)]
    return [a0, a1] + [((5 - i) * a0 + i * a1) // 5 for i in range(1, 5)] + [0, 255]


def channel_block(block):
    values = channel_values(block[0], block[1])
    bits = int.from_bytes(block[2:8], 'little')
    return [values[(bits >> (3 * i)) & 7] for i in range(16)]


def decode_blocks(data, w, h, block_bytes, texels_of):
    bw, bh = (w + 3) // 4, (h + 3) // 4
    out = [[None] * w for _ in range(h)]
    for by in range(bh):
        for bx in range(bw):
            off = (by * bw + bx) * block_bytes
            texels = texels_of(data[off:off + block_bytes])
            for y in range(4):
                for x in range(4):
                    if by * 4 + y < h and bx * 4 + x < w:
                        out[by * 4 + y][bx * 4 + x] = texels[4 * y + x]
    return b''.join(bytes(p) for row in out for p in row)


def bc4_texels(block):
    return [(v, v, v, 255) for v in channel_block(block)]


def bc5_texels(block):
    return [(r, g, 0, 255) for r, g in zip(channel_block(block[:8]), channel_block(block[8:]))]


# BC7, built from the format description: the writer packs the fields of a block, and the
# reference colours come from those fields (endpoints and indices), not from reading the bits.
BC7_MODES = {  # subsets, partition bits, rotation bits, index selection bits, colour bits, alpha bits,
    #            p-bits per endpoint, shared p-bits, index bits, second index bits
    0: (3, 4, 0, 0, 4, 0, 1, 0, 3, 0), 1: (2, 6, 0, 0, 6, 0, 0, 1, 3, 0), 2: (3, 6, 0, 0, 5, 0, 0, 0, 2, 0),
    3: (2, 6, 0, 0, 7, 0, 1, 0, 2, 0), 4: (1, 0, 2, 1, 5, 6, 0, 0, 2, 3), 5: (1, 0, 2, 0, 7, 8, 0, 0, 2, 2),
    6: (1, 0, 0, 0, 7, 7, 1, 0, 4, 0), 7: (2, 6, 0, 0, 5, 5, 1, 0, 2, 0)}
BC7_PARTITIONS2 = [
    0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80, 0xE800, 0xFFE8, 0xFF00,
    0xFFF0, 0xF000, 0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310, 0x3100, 0x8CCE, 0x088C, 0x3110, 0x6666, 0x366C,
    0x17E8, 0x0FF0, 0x718E, 0x399C, 0xAAAA, 0xF0F0, 0x5A5A, 0x33CC, 0x3C3C, 0x55AA, 0x9696, 0xA55A, 0x73CE, 0x13C8,
    0x324C, 0x3BDC, 0x6996, 0xC33C, 0x9966, 0x0660, 0x0272, 0x04E4, 0x4E40, 0x2720, 0xC936, 0x936C, 0x39C6, 0x639C,
    0x9336, 0x9CC6, 0x817E, 0xE718, 0xCCF0, 0x0FCC, 0x7744, 0xEE22]
BC7_PARTITIONS3 = [
    0xAA685050, 0x6A5A5040, 0x5A5A4200, 0x5450A0A8, 0xA5A50000, 0xA0A05050, 0x5555A0A0, 0x5A5A5050, 0xAA550000,
    0xAA555500, 0xAAAA5500, 0x90909090, 0x94949494, 0xA4A4A4A4, 0xA9A59450, 0x2A0A4250, 0xA5945040, 0x0A425054,
    0xA5A5A500, 0x55A0A0A0, 0xA8A85454, 0x6A6A4040, 0xA4A45000, 0x1A1A0500, 0x0050A4A4, 0xAAA59090, 0x14696914,
    0x69691400, 0xA08585A0, 0xAA821414, 0x50A4A450, 0x6A5A0200, 0xA9A58000, 0x5090A0A8, 0xA8A09050, 0x24242424,
    0x00AA5500, 0x24924924, 0x24499224, 0x50A50A50, 0x500AA550, 0xAAAA4444, 0x66660000, 0xA5A0A5A0, 0x50A050A0,
    0x69286928, 0x44AAAA44, 0x66666600, 0xAA444444, 0x54A854A8, 0x95809580, 0x96969600, 0xA85454A8, 0x80959580,
    0xAA141414, 0x96960000, 0xAAAA1414, 0xA05050A0, 0xA0A5A5A0, 0x96000000, 0x40804080, 0xA9A8A9A8, 0xAAAAAA44,
    0x2A4A5254]
BC7_ANCHOR2 = [15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 2, 8, 2, 2, 8, 8, 15, 2, 8, 2, 2,
               8, 8, 2, 2, 15, 15, 6, 8, 2, 8, 15, 15, 2, 8, 2, 2, 2, 15, 15, 6, 6, 2, 6, 8, 15, 15, 2, 2, 15, 15, 15,
               15, 15, 2, 2, 15]
BC7_ANCHOR3A = [3, 3, 15, 15, 8, 3, 15, 15, 8, 8, 6, 6, 6, 5, 3, 3, 3, 3, 8, 15, 3, 3, 6, 10, 5, 8, 8, 6, 8, 5, 15,
                15, 8, 15, 3, 5, 6, 10, 8, 15, 15, 3, 15, 5, 15, 15, 15, 15, 3, 15, 5, 5, 5, 8, 5, 10, 5, 10, 8, 13,
                15, 12, 3, 3]
BC7_ANCHOR3B = [15, 8, 8, 3, 15, 15, 3, 8, 15, 15, 15, 15, 15, 15, 15, 8, 15, 8, 15, 3, 15, 8, 15, 8, 3, 15, 6, 10,
                15, 15, 10, 8, 15, 3, 15, 10, 10, 8, 9, 10, 6, 15, 8, 15, 3, 6, 6, 8, 15, 3, 15, 15, 15, 15, 15, 15,
                15, 15, 15, 15, 3, 15, 15, 8]
BC7_WEIGHTS = {2: [0, 21, 43, 64], 3: [0, 9, 18, 27, 37, 46, 55, 64],
               4: [0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64]}


def bc7_subset(subsets, partition, texel):
    if subsets == 2:
        return BC7_PARTITIONS2[partition] >> texel & 1
    if subsets == 3:
        return BC7_PARTITIONS3[partition] >> (2 * texel) & 3
    return 0


def bc7_anchors(subsets, partition):
    return {1: [0], 2: [0, BC7_ANCHOR2[partition]],
            3: [0, BC7_ANCHOR3A[partition], BC7_ANCHOR3B[partition]]}[subsets]


def random_bc7_fields(mode, rnd):
    ns, pb, rb, isb, cb, ab, epb, spb, ib, ib2 = BC7_MODES[mode]
    fields = {'mode': mode, 'partition': rnd.byte() % (1 << pb) if pb else 0, 'rotation': rnd.byte() % 4 if rb else 0,
              'isb': rnd.byte() & 1 if isb else 0,
              'colour': [[rnd.byte() % (1 << cb) for _ in range(3)] for _ in range(2 * ns)],
              'alpha': [rnd.byte() % (1 << ab) for _ in range(2 * ns)] if ab else [],
              'pbits': [rnd.byte() & 1 for _ in range(2 * ns if epb else ns if spb else 0)]}
    anchors = bc7_anchors(ns, fields['partition'])
    # An anchor's index is stored without its top bit, which must therefore be 0.
    fields['indices'] = [rnd.byte() % (1 << (ib - (t in anchors))) for t in range(16)]
    fields['indices2'] = [rnd.byte() % (1 << (ib2 - (t == 0))) for t in range(16)] if ib2 else []
    return fields


def bc7_encode(f):
    """16 bytes: fields in order, lowest bit first."""
    ns, pb, rb, isb, cb, ab, epb, spb, ib, ib2 = BC7_MODES[f['mode']]
    value, at = 0, 0

    def put(v, n):
        nonlocal value, at
        value |= (v & ((1 << n) - 1)) << at
        at += n
    put(1 << f['mode'], f['mode'] + 1)
    put(f['partition'], pb)
    put(f['rotation'], rb)
    put(f['isb'], isb)
    for c in range(3):
        for e in range(2 * ns):
            put(f['colour'][e][c], cb)
    for e in range(len(f['alpha'])):
        put(f['alpha'][e], ab)
    for p in f['pbits']:
        put(p, 1)
    anchors = bc7_anchors(ns, f['partition'])
    for t in range(16):
        put(f['indices'][t], ib - (t in anchors))
    for t in range(len(f['indices2'])):
        put(f['indices2'][t], ib2 - (t == 0))
    assert at == 128, (f['mode'], at)
    return value.to_bytes(16, 'little')


def bc7_reference(f):
    """16 RGBA texels from the fields: endpoints with their p-bits widened to 8 bits by repeating
    the top bits, then ((64 - w) * e0 + w * e1 + 32) >> 6 with the index's weight."""
    ns, pb, rb, isb, cb, ab, epb, spb, ib, ib2 = BC7_MODES[f['mode']]

    def widen(v, n):
        v <<= 8 - n
        return v | v >> n

    ends = []
    for e in range(2 * ns):
        p = f['pbits'][e] if epb else f['pbits'][e // 2] if spb else None
        colour = [c if p is None else c << 1 | p for c in f['colour'][e]]
        bits = cb if p is None else cb + 1
        rgba = [widen(c, bits) for c in colour]
        if ab:
            a = f['alpha'][e] if p is None else f['alpha'][e] << 1 | p
            rgba.append(widen(a, ab if p is None else ab + 1))
        else:
            rgba.append(255)
        ends.append(rgba)
    texels = []
    for t in range(16):
        s = bc7_subset(ns, f['partition'], t)
        e0, e1 = ends[2 * s], ends[2 * s + 1]
        ci, cbits, ai, abits = f['indices'][t], ib, f['indices'][t], ib
        if ib2:
            ai, abits = f['indices2'][t], ib2
            if f['isb']:
                ci, cbits, ai, abits = ai, abits, ci, cbits
        cw, aw = BC7_WEIGHTS[cbits][ci], BC7_WEIGHTS[abits][ai]
        px = [((64 - cw) * e0[c] + cw * e1[c] + 32) >> 6 for c in range(3)]
        px.append(((64 - aw) * e0[3] + aw * e1[3] + 32) >> 6)
        if f['rotation']:
            r = f['rotation'] - 1
            px[r], px[3] = px[3], px[r]
        texels.append(tuple(px))
    return texels


def bc7_data(w, h, rnd):
    """Blocks of every mode in turn, random fields; data and reference pixels."""
    fields = [random_bc7_fields(i % 8, rnd) for i in range(((w + 3) // 4) * ((h + 3) // 4))]
    data = b''.join(bc7_encode(f) for f in fields)
    by_block = {bc7_encode(f): bc7_reference(f) for f in fields}
    return data, decode_blocks(data, w, h, 16, lambda block: by_block[block])


def magick_checks(name, ref, tolerance=0):
    """ImageMagick must read the file as the reference says (within `tolerance`)."""
    magick = magick_rgba(name)
    if len(magick) != len(ref) or max(abs(a - b) for a, b in zip(magick, ref)) > tolerance:
        sys.exit('ImageMagick reads %s differently from the reference' % name)


def write_masked(name, w, h, bits, flags, masks, rnd, magick=True, dx10=None):
    """16-bit colour or 8/16-bit luminance by masks; reference by the floor of each scale."""
    size = bits // 8
    data = rnd.bytes(w * h * size)
    ref = b''
    for i in range(w * h):
        v = int.from_bytes(data[i * size:(i + 1) * size], 'little')
        a = widen(v, masks[3]) if flags & 0x1 and masks[3] else 255
        if flags & 0x20000:
            ref += bytes([widen(v, masks[0])] * 3 + [a])
        else:
            ref += bytes([widen(v, masks[0]), widen(v, masks[1]), widen(v, masks[2]), a])
    write(name, dds_header(w, h, flags, bits=bits, masks=masks, dx10=dx10) + data)
    write(name + '.rgba', ref)
    if magick:
        magick_checks(name, ref)


def write_blocks(name, w, h, block_bytes, texels_of, rnd, fourcc=b'\0\0\0\0', dx10=None):
    data = rnd.bytes(((w + 3) // 4) * ((h + 3) // 4) * block_bytes)
    write(name, dds_header(w, h, 0x4, fourcc, dx10=dx10) + data)
    write(name + '.rgba', decode_blocks(data, w, h, block_bytes, texels_of))


def make_more_dds():
    rnd = Random(17)
    # DXT1 and DXT5 as ImageMagick's writer makes them (with three mip levels), then the same
    # data behind a DX10 header. ImageMagick reads the top level; the reference decoder the rest.
    # (ImageMagick writes mip levels for power-of-two sizes only.)
    source_png('dds_source.png', 16, 8, rnd, alpha=True)
    for kind, dxgi in ((b'DXT1', 71), (b'DXT5', 77)):
        name = 'magick_%s.dds' % kind.decode().lower()
        subprocess.run(['convert', os.path.join(OUT, 'dds_source.png'), '-define',
                        'dds:compression=%s' % kind.decode().lower(), '-define', 'dds:mipmaps=2',
                        'DDS:' + os.path.join(OUT, name)], check=True)
        with open(os.path.join(OUT, name), 'rb') as f:
            data = f.read()[128:]
        ref, at, w, h = b'', 0, 16, 8
        for level in range(3):
            size = ((w + 3) // 4) * ((h + 3) // 4) * (8 if kind == b'DXT1' else 16)
            ref += decode_dxt(kind, data[at:at + size], w, h)
            if level == 0:
                magick_checks(name, ref, 1)
            at, w, h = at + size, max(1, w // 2), max(1, h // 2)
        write(name + '.rgba', ref)
        write('dx10_' + name, dds_header(16, 8, 0, mips=3, dx10=(dxgi, 0, 1)) + data)
        write('dx10_' + name + '.rgba', ref)

    # BC7 from the writer above, with partial edge blocks; and a bigger one for the benchmark.
    data, ref = bc7_data(18, 10, rnd)
    write('bc7.dds', dds_header(18, 10, 0, dx10=(98, 0, 1)) + data)
    write('bc7.dds.rgba', ref)
    data, _ = bc7_data(256, 256, rnd)
    write('bench_bc7.dds', dds_header(1024, 1024, 0, dx10=(98, 0, 1)) + data * 16)

    # One- and two-channel blocks under their FourCC codes and DX10 formats.
    for name, fourcc, dxgi, block_bytes, texels_of in (
            ('ati1.dds', b'ATI1', None, 8, bc4_texels), ('bc4u.dds', b'BC4U', None, 8, bc4_texels),
            ('dx10_bc4.dds', None, 80, 8, bc4_texels), ('ati2.dds', b'ATI2', None, 16, bc5_texels),
            ('bc5u.dds', b'BC5U', None, 16, bc5_texels), ('dx10_bc5.dds', None, 83, 16, bc5_texels)):
        write_blocks(name, 10, 6, block_bytes, texels_of, rnd, fourcc or b'\0\0\0\0',
                     (dxgi, 0, 1) if dxgi else None)

    # 16-bit colour and luminance by masks, read by ImageMagick where it can.
    write_masked('r5g6b5.dds', 7, 5, 16, 0x40, (0xF800, 0x07E0, 0x001F, 0), rnd)
    write_masked('a1r5g5b5.dds', 7, 5, 16, 0x41, (0x7C00, 0x03E0, 0x001F, 0x8000), rnd)
    write_masked('x1r5g5b5.dds', 7, 5, 16, 0x40, (0x7C00, 0x03E0, 0x001F, 0), rnd, magick=False)
    write_masked('a4r4g4b4.dds', 7, 5, 16, 0x41, (0x0F00, 0x00F0, 0x000F, 0xF000), rnd)
    write_masked('l8.dds', 7, 5, 8, 0x20000, (0xFF, 0, 0, 0), rnd)
    write_masked('a8l8.dds', 7, 5, 16, 0x20001, (0xFF, 0, 0, 0xFF00), rnd, magick=False)
    write_masked('dx10_b5g6r5.dds', 7, 5, 16, 0, (0xF800, 0x07E0, 0x001F, 0), rnd, magick=False, dx10=(85, 0, 1))
    write_masked('dx10_b4g4r4a4.dds', 7, 5, 16, 0x1, (0x0F00, 0x00F0, 0x000F, 0xF000), rnd, magick=False,
                 dx10=(115, 0, 1))
    # 24 bits with red in the low byte, which ImageMagick reads as if blue were there.
    pixels = rnd.bytes(7 * 5 * 3)
    write('b8g8r8.dds', dds_header(7, 5, 0x40, bits=24, masks=(0xFF, 0xFF00, 0xFF0000, 0)) + pixels)
    write('b8g8r8.dds.rgba', b''.join(pixels[i:i + 3] + b'\xff' for i in range(0, len(pixels), 3)))
    # DX10 R8G8B8A8: bytes R, G, B, A.
    pixels = rnd.bytes(7 * 5 * 4)
    write('dx10_r8g8b8a8.dds', dds_header(7, 5, 0, dx10=(28, 0, 1)) + pixels)
    write('dx10_r8g8b8a8.dds.rgba', pixels)

    # Cube maps whose faces carry mip levels: each face's levels lie before the next face.
    # ImageMagick reads block-compressed cube faces right (not uncompressed ones).
    faces, ref = b'', b''
    for face in range(6):
        w = 8
        for level in range(4):
            blocks = dxt_blocks(b'DXT1', w, w, rnd)
            faces += blocks
            if level == 0:
                ref += decode_dxt(b'DXT1', blocks, w, w)
            w = max(1, w // 2)
    write('cube_mips_dxt1.dds', dds_header(8, 8, 0x4, b'DXT1', mips=4, caps2=0xFE00) + faces)
    write('cube_mips_dxt1.dds.rgba', ref)
    # ImageMagick rounds its block colours its own way: it must agree within one step.
    magick = b''.join(magick_rgba('cube_mips_dxt1.dds', i) for i in range(6))
    if len(magick) != len(ref) or max(abs(a - b) for a, b in zip(magick, ref)) > 1:
        sys.exit('ImageMagick reads cube_mips_dxt1.dds differently from the reference')
    faces, ref = b'', b''
    for face in range(6):
        w = 4
        for level in range(3):
            pixels = [tuple(rnd.bytes(4)) for _ in range(w * w)]
            faces += b''.join(bytes([p[2], p[1], p[0], p[3]]) for p in pixels)
            if level == 0:
                ref += b''.join(bytes(p) for p in pixels)
            w //= 2
    masks = (0xFF0000, 0xFF00, 0xFF, 0xFF000000)
    write('cube_mips_argb.dds', dds_header(4, 4, 0x41, bits=32, masks=masks, mips=3, caps2=0xFE00) + faces)
    write('cube_mips_argb.dds.rgba', ref)
    write('dx10_cube_mips_argb.dds', dds_header(4, 4, 0, mips=3, caps2=0xFE00, dx10=(87, 0x4, 1)) + faces)
    write('dx10_cube_mips_argb.dds.rgba', ref)
    # A DX10 array of three BC7 slices with two levels each: the top levels are shown.
    data, ref = b'', b''
    for _ in range(3):
        top, top_ref = bc7_data(8, 8, rnd)
        small, _ = bc7_data(4, 4, rnd)
        data, ref = data + top + small, ref + top_ref
    write('dx10_array_bc7.dds', dds_header(8, 8, 0, mips=2, dx10=(98, 0, 3)) + data)
    write('dx10_array_bc7.dds.rgba', ref)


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
    # A 512-pixel PNG in a 256-pixel entry is scaled into it: the reference is ImageMagick's box
    # filter halving the same PNG.
    rnd = Random(19)
    big = [tuple(rnd.bytes(3)) + ((rnd.byte() | 1) if i % 5 else 0,) for i in range(512 * 512)]
    write('big.png', png(512, 512, big))
    write_icon('big_png.ico', 1, [(256, 1, 32, png(512, 512, big))])
    # A small PNG wider than 256 pixels, for the mutation run through the platform's decoder.
    write('wide.png', png(300, 12, [tuple(rnd.bytes(4)) for _ in range(300 * 12)]))
    write('big_png.ico.rgba', subprocess.run(['convert', os.path.join(OUT, 'big.png'), '-filter', 'box', '-resize',
                                              '256x256', '-depth', '8', 'rgba:-'], check=True,
                                             stdout=subprocess.PIPE).stdout)


if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    make_dds()
    make_bmp()
    make_more_dds()
    make_icons()
    if len(sys.argv) > 2:
        seeds = {'fuzz_px_dds': '.dds', 'fuzz_px_bmp': '.bmp', 'fuzz_px_cur_ico': ('.ico', '.cur')}
        for target, ext in seeds.items():
            folder = os.path.join(sys.argv[2], target)
            os.makedirs(folder, exist_ok=True)
            for name in os.listdir(OUT):
                if name.endswith(ext) and os.path.getsize(os.path.join(OUT, name)) < 65536:
                    shutil.copy(os.path.join(OUT, name), os.path.join(folder, 'seed_' + name))
        # The composer's input: background and mask colours and a flag byte before a file.
        folder = os.path.join(sys.argv[2], 'fuzz_px_compose')
        os.makedirs(folder, exist_ok=True)
        prefixes = [struct.pack('<IIB', 0x780000, 0xFF, 2), struct.pack('<IIB', 0x80FFFFFF, 0, 3)]
        for name in ('dxt5.dds', 'a8r8g8b8.dds', 'bc7.dds', 'icon3.ico', 'arrow.cur'):
            with open(os.path.join(OUT, name), 'rb') as f:
                data = f.read()
            for i, prefix in enumerate(prefixes):
                with open(os.path.join(folder, 'seed_%d_%s' % (i, name)), 'wb') as f:
                    f.write(prefix + data)
