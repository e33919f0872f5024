import struct, zlib, sys
def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
def png(w, h, depth, rows, plte, trns=None):
    out = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, depth, 3, 0, 0, 0))
    out += chunk(b'PLTE', bytes(sum(plte, ())))
    if trns: out += chunk(b'tRNS', bytes(trns))
    raw = b''.join(b'\x00' + r for r in rows)
    out += chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
    return out
# 2-bit, two palette entries, pixels use indices 0..3
open(sys.argv[1], 'wb').write(png(4, 2, 2, [bytes([0b00011011]), bytes([0b01001011])], [(255, 0, 0), (0, 0, 255)], [128]))
# 8-bit, three entries, index 200 used
open(sys.argv[2], 'wb').write(png(3, 1, 8, [bytes([0, 2, 200])], [(10, 20, 30), (40, 50, 60), (70, 80, 90)]))
