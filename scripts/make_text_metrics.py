#!/usr/bin/env python3
"""Writes platform/graph/text_metrics.inc: the advance widths of Liberation Sans Regular (Arial's widths)
for the characters the pictures write, read from the font file of the Debian package fonts-liberation2.
Run by hand when the character set changes; the output is checked in.

usage: make_text_metrics.py [font.ttf] > platform/graph/text_metrics.inc
"""
import struct
import sys

FONT = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"

RANGES = [(0x20, 0x7E), (0xA0, 0x17F), (0x391, 0x3A9), (0x3B1, 0x3C9)]
SINGLES = [0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2022, 0x2026, 0x2030, 0x2032,
           0x2033, 0x20AC, 0x2192, 0x2202, 0x2211, 0x2212, 0x221A, 0x221E, 0x2248, 0x2260, 0x2264, 0x2265]


def tables(data):
    count = struct.unpack(">H", data[4:6])[0]
    out = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        out[tag.decode()] = data[offset:offset + length]
    return out


def cmap4(cmap):
    n = struct.unpack(">H", cmap[2:4])[0]
    for i in range(n):
        platform, encoding, offset = struct.unpack(">HHI", cmap[4 + 8 * i:12 + 8 * i])
        if platform == 3 and encoding == 1 and struct.unpack(">H", cmap[offset:offset + 2])[0] == 4:
            sub = cmap[offset:]
            segs = struct.unpack(">H", sub[6:8])[0] // 2
            ends = struct.unpack(">%dH" % segs, sub[14:14 + 2 * segs])
            base = 16 + 2 * segs
            starts = struct.unpack(">%dH" % segs, sub[base:base + 2 * segs])
            deltas = struct.unpack(">%dh" % segs, sub[base + 2 * segs:base + 4 * segs])
            ranges_at = base + 4 * segs
            ranges = struct.unpack(">%dH" % segs, sub[ranges_at:ranges_at + 2 * segs])

            def glyph(cp):
                for s in range(segs):
                    if starts[s] <= cp <= ends[s]:
                        if ranges[s] == 0:
                            return (cp + deltas[s]) & 0xFFFF
                        at = ranges_at + 2 * s + ranges[s] + 2 * (cp - starts[s])
                        g = struct.unpack(">H", sub[at:at + 2])[0]
                        return (g + deltas[s]) & 0xFFFF if g else 0
                return 0
            return glyph
    raise SystemExit("no Unicode cmap")


def main():
    data = open(FONT, "rb").read()
    t = tables(data)
    units = struct.unpack(">H", t["head"][18:20])[0]
    metrics = struct.unpack(">H", t["hhea"][34:36])[0]
    glyph = cmap4(t["cmap"])

    def advance(g):
        g = min(g, metrics - 1)
        return struct.unpack(">H", t["hmtx"][4 * g:4 * g + 2])[0]

    cps = [cp for a, b in RANGES for cp in range(a, b + 1)] + SINGLES
    print("// Written by scripts/make_text_metrics.py from LiberationSans-Regular.ttf: code point, advance in")
    print("// 1/%d em. Sorted by code point." % units)
    for cp in sorted(set(cps)):
        g = glyph(cp)
        if g:
            print("{0x%04X, %d}," % (cp, advance(g)))


main()
