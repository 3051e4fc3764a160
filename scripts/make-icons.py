#!/usr/bin/env python3
"""Draws the client's two icons (program 1001, tray 1002) as 16x16 and 32x32 true-colour icons.
Run once when the drawing changes; the .ico files are kept in src/KVClient/res."""
import struct, sys, os

def pixel(x, y, n, tray):
    # a sheet of paper on a coloured disc; the tray icon uses a brighter disc
    c = (n - 1) / 2.0
    r = n / 2.0 - 0.5
    inside = (x - c) ** 2 + (y - c) ** 2 <= r * r
    if not inside:
        return (0, 0, 0, 0)
    m = n // 5
    if m <= x < n - m and m <= y < n - m - (n // 8):
        if (y - m) % max(2, n // 8) == 1 and x < n - m - 1 and x > m:
            return (90, 90, 90, 255)
        return (255, 255, 255, 255)
    return (30, 140, 230, 255) if tray else (20, 80, 160, 255)

def image(n, tray):
    rows = []
    for y in range(n - 1, -1, -1):  # bottom-up
        for x in range(n):
            r, g, b, a = pixel(x, y, n, tray)
            rows.append(struct.pack('BBBB', b, g, r, a))
    xor = b''.join(rows)
    mask_row = ((n + 31) // 32) * 4
    andmask = bytearray()
    for y in range(n - 1, -1, -1):
        bits = 0
        row = bytearray(mask_row)
        for x in range(n):
            if pixel(x, y, n, tray)[3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        andmask += row
    header = struct.pack('<IiiHHIIiiII', 40, n, n * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
    return header + xor + bytes(andmask)

def icon(path, tray):
    sizes = [16, 32]
    images = [image(n, tray) for n in sizes]
    out = struct.pack('<HHH', 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n, data in zip(sizes, images):
        out += struct.pack('<BBBBHHII', n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b''.join(images)
    open(path, 'wb').write(out)

res = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'src', 'KVClient', 'res')
icon(os.path.join(res, 'Tolvane.ico'), False)
icon(os.path.join(res, 'Tray.ico'), True)
