// The Symbol font's encoding: every byte of the upper half that the font draws differently from
// Latin-1 shows its own Unicode character, and writing that character back gives the same byte.
#include <gtest/gtest.h>

#include "resources/symbol_font.h"

TEST(SymbolFont, UpperHalfMapsToItsCharactersAndBack)
{
    struct Case
    {
        unsigned char byte;
        char32_t unicode;
    };
    // Brackets and integral pieces, the sum and the sans-serif signs.
    const Case cases[] = {{0xE2, 0x00AE}, {0xE3, 0x00A9}, {0xE4, 0x2122}, {0xE5, 0x2211}, {0xE6, 0x239B},
                          {0xEA, 0x23A2}, {0xEF, 0x23AA}, {0xF0, 0xF8FF}, {0xF1, 0x232A}, {0xF3, 0x2320},
                          {0xF4, 0x23AE}, {0xF5, 0x2321}, {0xF6, 0x239E}, {0xFB, 0x23A6}, {0xFE, 0x23AD}};
    for (const Case& c : cases)
        EXPECT_EQ(SymbolToUnicode(c.byte), c.unicode) << std::hex << int(c.byte);

    for (int b = 0xA1; b <= 0xFE; ++b) {
        if (b == 0xB0 || b == 0xB1)
            continue;  // degree and plus-minus sit where Latin-1 has them
        const char32_t u = SymbolToUnicode(static_cast<unsigned char>(b));
        EXPECT_NE(u, static_cast<char32_t>(b)) << "byte " << std::hex << b << " left as Latin-1";
        const unsigned char back = UnicodeToSymbol(u);
        if (b >= 0xE2 && b <= 0xE4)
            EXPECT_EQ(back, b - 0x10) << "the serif byte wins for " << std::hex << b;
        else
            EXPECT_EQ(back, b) << std::hex << b;
    }
    EXPECT_EQ(UnicodeToSymbol(U'x'), 0);
}
