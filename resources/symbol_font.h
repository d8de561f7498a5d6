#pragma once
// The Symbol font's encoding as Unicode: Greek letters and the mathematical signs, so that text set
// in that font (rich-text cells, formulas) shows the intended characters in any font.

// The Unicode character of a Symbol-font byte; bytes without a Symbol meaning map to themselves.
char32_t SymbolToUnicode(unsigned char byte);

// The Symbol-font byte that shows a Unicode character the other fonts' code pages lack (Greek
// letters, mathematical signs), or 0 when that character has no Symbol byte of its own.
unsigned char UnicodeToSymbol(char32_t c);
