#!/usr/bin/env python3
"""Writes the ISO-2022-JP (code page 50220) reference texts for the JIS module's tests.

Run once from the repository root; the output under tests/modules/text/data/ is committed:
    python3 scripts/gen_iso2022jp_reference.py
Each case is <name>.jis (input bytes) and <name>.u16 (expected text, UTF-16LE, no mark).

The expected texts come from Python's iso2022_jp_ext codec (JIS X 0208 and the half-width
katakana set ESC ( I), adjusted where code page 50220 follows the Windows 932 mapping rather
than the JIS one: six characters of rows 1 and 2 (MS_VARIANTS), and the NEC special characters
of row 13, which the JIS codec lacks and which are taken from Python's cp932 codec.
"""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
OUT = os.path.join(ROOT, 'tests', 'modules', 'text', 'data')

ESC_ASCII = b'\x1b(B'
ESC_ROMAN = b'\x1b(J'
ESC_KANA = b'\x1b(I'
ESC_KANJI = b'\x1b$B'
ESC_KANJI_1978 = b'\x1b$@'

# JIS row/cell -> the character code page 932 (and so 50220) gives instead of the JIS one.
MS_VARIANTS = {
    (0x21, 0x41): '\uFF5E',  # wave dash
    (0x21, 0x42): '\u2225',  # double vertical line
    (0x21, 0x5D): '\uFF0D',  # minus sign
    (0x21, 0x71): '\uFFE0',  # cent sign
    (0x21, 0x72): '\uFFE1',  # pound sign
    (0x22, 0x4C): '\uFFE2',  # not sign
}


def jis_to_sjis(j1, j2):
    s1 = ((j1 + 1) >> 1) + (0x70 if j1 <= 0x5E else 0xB0)
    s2 = j2 + (0x1F if j2 <= 0x5F else 0x20) if j1 & 1 else j2 + 0x7E
    return bytes([s1, s2])


def jis_char(j1, j2, designation=ESC_KANJI):
    """The expected character of one JIS pair, or None when the pair has none."""
    if (j1, j2) in MS_VARIANTS:
        return MS_VARIANTS[(j1, j2)]
    try:
        text = (designation + bytes([j1, j2])).decode('iso2022_jp_ext')
    except UnicodeDecodeError:
        return None
    # Outside the variants the JIS table and the 932 table must agree.
    assert text == jis_to_sjis(j1, j2).decode('cp932'), (hex(j1), hex(j2))
    return text


def kanji_lines(pairs, designation, per_line=40):
    data, text = b'', ''
    for start in range(0, len(pairs), per_line):
        chunk = pairs[start:start + per_line]
        data += designation + b''.join(bytes(p) for p, _ in chunk) + ESC_ASCII + b'\r\n'
        text += ''.join(c for _, c in chunk) + '\r\n'
    return data, text


def write(name, data, text):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name + '.jis'), 'wb') as f:
        f.write(data)
    with open(os.path.join(OUT, name + '.u16'), 'wb') as f:
        f.write(text.encode('utf-16-le'))


def main():
    jis0208 = [((j1, j2), c) for j1 in range(0x21, 0x75) for j2 in range(0x21, 0x7F)
               if (c := jis_char(j1, j2)) is not None]
    write('jisx0208', *kanji_lines(jis0208, ESC_KANJI))

    old = [((j1, j2), c) for j1 in (0x30, 0x31) for j2 in range(0x21, 0x7F)
           if (c := jis_char(j1, j2, ESC_KANJI_1978)) is not None]
    write('jisx0208_1978', *kanji_lines(old, ESC_KANJI_1978))

    nec = []
    for j2 in range(0x21, 0x7F):
        try:
            nec.append(((0x2D, j2), jis_to_sjis(0x2D, j2).decode('cp932')))
        except UnicodeDecodeError:
            pass
    write('nec_row13', *kanji_lines(nec, ESC_KANJI))

    kana = bytes(range(0x21, 0x60))
    write('katakana', ESC_KANA + kana + ESC_ASCII + b'\r\n',
          (ESC_KANA + kana).decode('iso2022_jp_ext') + '\r\n')

    # JIS-Roman differs from ASCII only at 0x5C and 0x7E, left out here.
    roman = bytes(c for c in range(0x21, 0x7F) if c not in (0x5C, 0x7E))
    write('roman', ESC_ROMAN + roman + ESC_ASCII + b'\n', (ESC_ROMAN + roman).decode('iso2022_jp') + '\n')

    sentence = ('Zorix 1.0 \u306e\u30c6\u30ad\u30b9\u30c8\u8868\u793a\u3002\r\n'
                '\u534a\u89d2\uff76\uff80\uff76\uff85\u3082\u6df7\u305c\u307e\u3059 (ABC)\r\n'
                '\u6f22\u5b57\u3068\u3072\u3089\u304c\u306a\u3001\u30ab\u30bf\u30ab\u30ca\r\n')
    write('mixed', sentence.encode('iso2022_jp_ext'), sentence)

    # A text that ends inside a kanji run, without returning to ASCII.
    tail = '\u65e5\u672c\u8a9e'
    write('unterminated', b'abc' + ESC_KANJI + tail.encode('iso2022_jp')[3:].replace(ESC_ASCII, b''),
          'abc' + tail)


main()
