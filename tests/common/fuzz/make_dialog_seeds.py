#!/usr/bin/env python3
"""Writes two small dialog templates (DIALOG and DIALOGEX, with a font block, an ordinal class,
a text class and creation data) as seeds for the dialog template fuzz target.
Usage: make_dialog_seeds.py <corpus folder>"""
import os
import struct
import sys


def text(s):
    return s.encode('utf-16-le') + b'\0\0'


def ordinal(n):
    return struct.pack('<HH', 0xFFFF, n)


def align4(b):
    return b + b'\0' * (-len(b) % 4)


def classic():
    out = struct.pack('<IIHhhhh', 0x80C800C0, 0, 2, 0, 0, 180, 60)  # DS_SETFONT in the style
    out += b'\0\0' + b'\0\0' + text('Copy') + struct.pack('<H', 8) + text('MS Shell Dlg')
    out = align4(out)
    out += struct.pack('<IIhhhhH', 0x50010001, 0, 120, 40, 50, 14, 1) + ordinal(0x80) + text('OK') + b'\0\0'
    out = align4(out)
    out += struct.pack('<IIhhhhH', 0x50000000, 0, 7, 7, 160, 10, 100) + text('msctls_progress32')
    out += ordinal(5) + struct.pack('<H', 4) + b'\1\2\3\4'
    return out


def extended():
    out = struct.pack('<HHIIIHhhhh', 1, 0xFFFF, 0, 0, 0x80C80048, 2, 0, 0, 200, 80)
    out += ordinal(3) + b'\0\0' + text('Find') + struct.pack('<HHBB', 9, 400, 0, 1) + text('Segoe UI')
    out = align4(out)
    out += struct.pack('<IIIhhhhI', 0, 0, 0x50010000, 7, 7, 100, 12, 1001) + ordinal(0x81) + b'\0\0' + b'\0\0'
    out = align4(out)
    out += struct.pack('<IIIhhhhI', 0, 0, 0x50010003, 7, 30, 100, 80, 1002) + text('ComboBox') + ordinal(7)
    out += struct.pack('<H', 2) + b'\xAA\xBB'
    return out


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, data in (('seed_dialog', classic()), ('seed_dialogex', extended())):
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main(sys.argv[1])
