#!/usr/bin/env python3
"""Writes the real-world picture fixtures of the decoder tests: 16-bit and
interlaced PNGs, a PNG that states gamma 1.0, OS/2 bitmaps and run-length
encoded bitmaps, sound and hostile. Standard library only; the pixel
patterns are repeated in tests/platform/imaging_real_world_test.cpp."""
import os
import struct
import sys
import zlib

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), 'real_world')


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def png(width, height, depth, colour_type, pixel_bytes, interlaced=False, extra=b''):
    """pixel_bytes(x, y) gives one pixel's stored bytes."""
    raw = b''
    if interlaced:
        for x0, y0, dx, dy in ADAM7:
            xs = range(x0, width, dx)
            if not xs:
                continue
            for y in range(y0, height, dy):
                raw += b'\x00' + b''.join(pixel_bytes(x, y) for x in xs)
    else:
        for y in range(height):
            raw += b'\x00' + b''.join(pixel_bytes(x, y) for x in range(width))
    header = struct.pack('>IIBBBBB', width, height, depth, colour_type, 0, 0, 1 if interlaced else 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + extra + chunk(b'IDAT', zlib.compress(raw)) +
            chunk(b'IEND', b''))


def rgb16(x, y):
    return ((x * 5000 + y * 77) & 0xFFFF, (y * 6000 + x * 13) & 0xFFFF, ((x + y) * 3000 + 0x1234) & 0xFFFF)


def rgba8(x, y):
    return ((x * 40) & 0xFF, (y * 50) & 0xFF, (x * y * 7) & 0xFF, 255 if (x + y) % 3 else 128)


def bmp(header, palette, pixels):
    offset = 14 + len(header) + len(palette)
    return b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset) + header + palette + pixels


def info_header(width, height, bits, compression, colours):
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, compression, 0, 2835, 2835, colours, 0)


def palette(count):
    # Entry i is (blue, green, red, 0) = (i * 3, i * 5, i * 7) modulo 256.
    return b''.join(bytes([(i * 3) & 0xFF, (i * 5) & 0xFF, (i * 7) & 0xFF, 0]) for i in range(count))


def write(name, data):
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    pack16 = lambda x, y: struct.pack('>HHH', *rgb16(x, y))
    write('png16_interlaced_rgb.png', png(13, 11, 16, 2, pack16, interlaced=True))
    write('png16_rgb.png', png(13, 11, 16, 2, pack16))
    pack16a = lambda x, y: struct.pack('>HHHH', *rgb16(x, y), 65535)
    write('png16_interlaced_rgba.png', png(9, 9, 16, 6, pack16a, interlaced=True))
    gamma = chunk(b'gAMA', struct.pack('>I', 100000))
    write('png8_gamma_1.png', png(7, 5, 8, 6, lambda x, y: bytes(rgba8(x, y)), extra=gamma))

    # OS/2 bitmaps: a 12-byte header with 16-bit sizes, palettes of three-byte entries.
    core24 = struct.pack('<IHHHH', 12, 5, 3, 1, 24)
    rows24 = b''
    for y in range(3):  # bottom row first
        row = b''.join(bytes([x * 50, y * 100, 200 - x * 10]) for x in range(5))
        rows24 += row + b'\x00' * (-len(row) % 4)
    write('bmp_os2_24bit.bmp', bmp(core24, b'', rows24))
    core8 = struct.pack('<IHHHH', 12, 3, 2, 1, 8)
    triples = b''.join(bytes([(i * 3) & 0xFF, (i * 5) & 0xFF, (i * 7) & 0xFF]) for i in range(256))
    write('bmp_os2_8bit.bmp', bmp(core8, triples, bytes([1, 2, 3, 0, 4, 5, 6, 0])))

    # Run-length encoded: 6 x 4 pixels, bottom row first. Row 0: run of 3 x
    # index 1, copy of 3 (2, 3, 4). Row 1: jump two right and up one row.
    # Row 2 (after the jump, from x = 2): run of 4 x index 5. Row 3: copy of
    # 6 (6..11). Pixels passed over: row 1 entirely, row 2's first two.
    rle8 = bytes([3, 1, 0, 3, 2, 3, 4, 0, 0, 0,
                  0, 2, 2, 1,
                  4, 5, 0, 0,
                  0, 6, 6, 7, 8, 9, 10, 11,
                  0, 1])
    write('bmp_rle8.bmp', bmp(info_header(6, 4, 8, 1, 12), palette(12), rle8))
    # The same picture at 4 bits: runs alternate the two nibbles of their byte.
    rle4 = bytes([3, 0x11, 0, 3, 0x23, 0x40, 0, 0,
                  0, 2, 2, 1,
                  4, 0x55, 0, 0,
                  0, 6, 0x67, 0x89, 0xAB, 0x00,
                  0, 1])
    write('bmp_rle4.bmp', bmp(info_header(6, 4, 4, 2, 12), palette(12), rle4))
    # Every pixel painted, runs alternating two indices: no transparency.
    rle4_full = bytes([6, 0x12, 0, 0, 6, 0x12, 0, 0, 6, 0x12, 0, 0, 6, 0x12, 0, 1])
    write('bmp_rle4_opaque.bmp', bmp(info_header(6, 4, 4, 2, 3), palette(3), rle4_full))

    hostile = {
        'bmp_rle8_run_past_row.bmp': bytes([7, 1, 0, 1]),
        'bmp_rle8_copy_past_row.bmp': bytes([0, 7, 1, 2, 3, 4, 5, 6, 7, 0, 0, 1]),
        'bmp_rle8_copy_past_data.bmp': bytes([0, 200, 1, 2, 3]),
        'bmp_rle8_jump_past_picture.bmp': bytes([0, 2, 0, 9, 1, 1, 0, 1]),
        'bmp_rle8_rows_past_picture.bmp': bytes([0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1]),
        'bmp_rle8_jump_far_right.bmp': bytes([0, 2, 255, 0, 1, 1, 0, 1]),
    }
    for name, data in hostile.items():
        write(name, bmp(info_header(6, 4, 8, 1, 12), palette(12), data))
    write('bmp_rle4_run_past_row.bmp', bmp(info_header(6, 4, 4, 2, 12), palette(12), bytes([7, 0x12, 0, 1])))
    write('bmp_rle8_top_down.bmp', bmp(info_header(6, -4, 8, 1, 12), palette(12), rle8))


if __name__ == '__main__':
    main()
