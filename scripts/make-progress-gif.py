#!/usr/bin/env python3
"""Draws the progress animation: a 32 x 32 looping spinner of twelve dots,
written as an animated GIF (GIF89a, LZW) with nothing but the standard
library. Run again only to change the picture; the result is kept in
src/controls/progress.gif."""
import math
import struct
import sys

SIZE = 32
DOTS = 12
COLOURS = 16  # palette entries; index 0 is the transparent background


def palette():
    entries = [(255, 255, 255)]
    for i in range(1, COLOURS):
        t = (i - 1) / (COLOURS - 2)
        # From a pale grey to the program's dark blue.
        entries.append((int(220 - t * 200), int(224 - t * 160), int(230 - t * 102)))
    return entries


def frame(step):
    pixels = [0] * (SIZE * SIZE)
    centre = (SIZE - 1) / 2
    for dot in range(DOTS):
        angle = 2 * math.pi * dot / DOTS - math.pi / 2
        cx = centre + 11 * math.cos(angle)
        cy = centre + 11 * math.sin(angle)
        age = (step - dot) % DOTS  # 0 = the newest dot, drawn darkest
        shade = max(1, COLOURS - 1 - age * (COLOURS - 2) // (DOTS - 1))
        radius = 3.2 - 1.2 * age / (DOTS - 1)
        for y in range(SIZE):
            for x in range(SIZE):
                if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius:
                    pixels[y * SIZE + x] = shade
    return pixels


def lzw(pixels, min_code_size):
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    bits = 0
    nbits = 0

    def emit(code, width):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    table = {(i,): i for i in range(clear)}
    width = min_code_size + 1
    next_code = end + 1
    emit(clear, width)
    current = (pixels[0],)
    for p in pixels[1:]:
        candidate = current + (p,)
        if candidate in table:
            current = candidate
            continue
        emit(table[current], width)
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear, width)
            table = {(i,): i for i in range(clear)}
            width = min_code_size + 1
            next_code = end + 1
        current = (p,)
    emit(table[current], width)
    emit(end, width)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def main(path):
    depth = 4  # 2^4 = 16 palette entries
    gif = bytearray(b"GIF89a")
    gif += struct.pack("<HHBBB", SIZE, SIZE, 0x80 | ((depth - 1) << 4) | (depth - 1), 0, 0)
    for r, g, b in palette():
        gif += bytes((r, g, b))
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for step in range(DOTS):
        # Graphic control: restore to background, transparent index 0, 80 ms.
        gif += b"\x21\xF9\x04" + bytes((0x09,)) + struct.pack("<H", 8) + b"\x00\x00"
        gif += b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        gif.append(depth)
        gif += sub_blocks(lzw(frame(step), depth))
    gif += b"\x3B"
    with open(path, "wb") as f:
        f.write(gif)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "progress.gif")
