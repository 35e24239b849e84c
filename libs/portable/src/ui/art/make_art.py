#!/usr/bin/env python3
"""Makes the splash artwork committed beside this script.

spinner.gif  - 200x200 GIF89a, 33 frames, each covering the whole screen with
               a local colour table, transparent index 0, disposal 2 and a
               delay of 3/100 s, looping endlessly (NETSCAPE2.0, count 0): a
               light-grey eight-spoke busy spinner on transparency whose bright
               spoke goes once round per 33 frames.
wordmark.png - 96x32 RGBA (colour type 6, not interlaced): the word Brivex in
               white DejaVu Sans Bold on transparency.

The GIF is drawn and encoded here (own LZW); the wordmark's coverage is
rasterised by ImageMagick's convert from the font that fonts-dejavu-core
ships, and the PNG is written here. Same tools, same bytes.

usage: make_art.py [--font FILE] [--out DIR]
"""

import argparse
import math
import struct
import subprocess
import sys
import zlib
from pathlib import Path

SCREEN = 200
FRAMES = 33
DELAY_CENTISECONDS = 3
SPOKES = 8
INNER_RADIUS = 44.0
OUTER_RADIUS = 88.0
SPOKE_HALF_WIDTH = 11.0
# Grey of a spoke by its distance behind the bright one (0 = brightest); the
# darker ones fade into a dark background.
BRIGHTEST_GREY = 0xE2
DARKEST_GREY = 0x5A

WORDMARK_SIZE = (96, 32)
WORDMARK_TEXT = "Brivex"
WORDMARK_POINTS = 24
DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


# --- GIF ---------------------------------------------------------------------


def lzw_encode(indices, min_code_size):
    """GIF-flavoured LZW: variable code width up to 12 bits, LSB-first packing,
    a clear code when the table is full and at the start."""
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    bit_buffer = 0
    bit_count = 0

    def emit(code, width):
        nonlocal bit_buffer, bit_count
        bit_buffer |= code << bit_count
        bit_count += width
        while bit_count >= 8:
            out.append(bit_buffer & 0xFF)
            bit_buffer >>= 8
            bit_count -= 8

    def reset():
        return {(-1, i): i for i in range(clear)}, end + 1, min_code_size + 1

    table, next_code, width = reset()
    emit(clear, width)
    prefix = -1
    for value in indices:
        key = (prefix, value)
        if key in table:
            prefix = table[key]
            continue
        emit(prefix, width)
        if next_code < 4096:
            table[key] = next_code
            next_code += 1
            # The decoder widens its codes one entry later than the encoder
            # adds them, so widen when the next code no longer fits.
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear, width)
            table, next_code, width = reset()
        prefix = value
    if prefix != -1:
        emit(prefix, width)
    emit(end, width)
    if bit_count:
        out.append(bit_buffer & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for start in range(0, len(data), 255):
        chunk = data[start : start + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def colour_table(greys, entries):
    table = bytearray()
    for grey in greys:
        table += bytes((grey, grey, grey))
    table += bytes(3 * (entries - len(greys)))
    return bytes(table)


def spoke_grey(distance_behind):
    """distance_behind in [0, SPOKES): 0 is the bright head, larger fades."""
    share = distance_behind / (SPOKES - 1)
    return round(BRIGHTEST_GREY - (BRIGHTEST_GREY - DARKEST_GREY) * share)


def spinner_frame(frame):
    """Indices of one frame: 0 transparent, 1 + k for spoke k."""
    centre = (SCREEN - 1) / 2.0
    axes = []
    for k in range(SPOKES):
        angle = 2.0 * math.pi * k / SPOKES - math.pi / 2.0  # spoke 0 points up
        axes.append((math.cos(angle), math.sin(angle)))
    pixels = bytearray(SCREEN * SCREEN)
    for y in range(SCREEN):
        for x in range(SCREEN):
            dx, dy = x - centre, y - centre
            for k, (ax, ay) in enumerate(axes):
                along = dx * ax + dy * ay
                across = abs(dy * ax - dx * ay)
                # A capsule: the axis segment widened by the half width.
                nearest = min(max(along, INNER_RADIUS), OUTER_RADIUS)
                if (along - nearest) ** 2 + across**2 <= SPOKE_HALF_WIDTH**2:
                    pixels[y * SCREEN + x] = 1 + k
                    break
    # The head turns clockwise once per FRAMES frames; each spoke's grey
    # follows its distance behind the head, so the fade moves smoothly.
    head = SPOKES * frame / FRAMES
    greys = [0]
    for k in range(SPOKES):
        behind = (head - k) % SPOKES
        greys.append(spoke_grey(behind * (SPOKES - 1) / SPOKES))
    return pixels, greys


def make_gif():
    out = bytearray(b"GIF89a")
    # Logical screen with a global colour table of 256 entries (a grey ramp);
    # every frame brings its own local table.
    out += struct.pack("<HHBBB", SCREEN, SCREEN, 0x80 | 0x70 | 0x07, 0, 0)
    out += colour_table(range(256), 256)
    out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01" + struct.pack("<H", 0) + b"\x00"
    for frame in range(FRAMES):
        pixels, greys = spinner_frame(frame)
        # Graphic control: disposal 2 (restore to background), transparent
        # colour index 0.
        out += b"\x21\xf9\x04" + bytes((2 << 2 | 1,)) + struct.pack("<H", DELAY_CENTISECONDS) + b"\x00\x00"
        # Image descriptor: whole screen, local table of 16 entries.
        out += b"\x2c" + struct.pack("<HHHHB", 0, 0, SCREEN, SCREEN, 0x80 | 0x03)
        out += colour_table(greys, 16)
        min_code_size = 4
        out.append(min_code_size)
        out += sub_blocks(lzw_encode(pixels, min_code_size))
    out += b"\x3b"
    return bytes(out)


# --- PNG ---------------------------------------------------------------------


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def make_png_rgba(width, height, rgba):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # filter: none
        rows += rgba[y * width * 4 : (y + 1) * width * 4]
    return (
        b"\x89PNG\r\n\x1a\n"
        + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
        + png_chunk(b"IDAT", zlib.compress(bytes(rows), 9))
        + png_chunk(b"IEND", b"")
    )


def wordmark_coverage(font):
    width, height = WORDMARK_SIZE
    command = [
        "convert", "-size", f"{width}x{height}", "xc:black", "-font", font, "-pointsize", str(WORDMARK_POINTS),
        "-fill", "white", "-gravity", "center", "-annotate", "+0+0", WORDMARK_TEXT, "-depth", "8", "gray:-",
    ]  # fmt: skip
    coverage = subprocess.run(command, check=True, stdout=subprocess.PIPE).stdout
    if len(coverage) != width * height:
        sys.exit(f"make_art: convert gave {len(coverage)} bytes, expected {width * height}")
    return coverage


def make_wordmark(font):
    width, height = WORDMARK_SIZE
    rgba = bytearray()
    for alpha in wordmark_coverage(font):
        rgba += bytes((255, 255, 255, alpha))
    return make_png_rgba(width, height, rgba)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--font", default=DEFAULT_FONT)
    parser.add_argument("--out", type=Path, default=Path(__file__).resolve().parent)
    args = parser.parse_args()
    (args.out / "spinner.gif").write_bytes(make_gif())
    (args.out / "wordmark.png").write_bytes(make_wordmark(args.font))


if __name__ == "__main__":
    main()
