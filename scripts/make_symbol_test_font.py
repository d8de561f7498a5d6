#!/usr/bin/env python3
"""Writes tests/fixtures/formula_editor/symbol_encoding.ttf: a font named "Symbol" that holds only the
code points of the Symbol encoding (U+F020..U+F0FF, each a plain box) and no Unicode table, as the
Symbol fonts of some systems do (URW's "Standard Symbols PS", which fontconfig takes for "Symbol").
Qt draws nothing for a Greek letter or a sign in such a font and takes no other font in its place;
the tests put it in place of "Symbol" to see that the editor draws its special characters anyway.
Needs the Debian package python3-fonttools; run by hand, the output is checked in.

usage: make_symbol_test_font.py tests/fixtures/formula_editor/symbol_encoding.ttf
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

CODES = range(0x20, 0x100)


def box():
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, 700))
    pen.lineTo((500, 700))
    pen.lineTo((500, 0))
    pen.closePath()
    return pen.glyph()


def main(path):
    names = [".notdef"] + ["s%02x" % c for c in CODES]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({})
    glyphs = {".notdef": TTGlyphPen(None).glyph()}
    glyphs.update({"s%02x" % c: box() for c in CODES})
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics({n: (600, 0) for n in names})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Symbol", "styleName": "Regular"})
    # Code page bit 31: the Symbol character set.
    builder.setupOS2(ulCodePageRange1=1 << 31, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    symbol = CmapSubtable.newSubtable(4)
    symbol.platformID, symbol.platEncID, symbol.language = 3, 0, 0
    symbol.cmap = {0xF000 + c: "s%02x" % c for c in CODES}
    builder.font["cmap"].tables = [symbol]
    builder.save(path)


if __name__ == "__main__":
    main(sys.argv[1])
