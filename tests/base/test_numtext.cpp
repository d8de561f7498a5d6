#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/numtext.h"
#include "base/textcore.h"

namespace {

TEST(NumText, GermanLocaleIsActiveAndWouldWriteAComma)
{
    // Guards the guard: if the environment lost the German locale, the tests below prove nothing.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", 1234.5);
    ASSERT_STREQ(buf, "1234,50") << "tests must run under de_DE.UTF-8";
}

TEST(NumText, FormatDoubleWritesAPointUnderTheGermanLocale)
{
    EXPECT_EQ(FormatDouble(1234.5, 2), "1234.50");
    EXPECT_EQ(StringToDouble("1,5"), 1.5);
    EXPECT_EQ(StringToDouble("1.5"), 1.5);
}

TEST(NumText, OutOfRangeExponentsReadAsInTheCLocaleUnderTheGermanLocale)
{
    // Plain strtod under de_DE stops at the point and reads 1 for each of them.
    struct Case
    {
        const char* text;
        double expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"1.5e400", inf},      {"1,5e400", inf},        {"-1.5e400", -inf},
        {"1.5e-400", 0.0},     {"-1,5e-400", -0.0},     {"2.5e-320", 2.5e-320},
        {"4.9e-324", 4.9e-324}, {" 1.5E+400 m", inf},
    };
    for (const Case& c : cases) {
        const double got = StringToDouble(c.text);
        EXPECT_EQ(got, c.expected) << c.text;
        EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << c.text;
    }
}

struct FormatCase
{
    double value;
    int decimals;
    const char* expected;
};

TEST(NumText, FormatDoubleCases)
{
    const FormatCase cases[] = {
        {-0.001, 2, "-0.00"},
        {1234567.891, 2, "1234567.89"},
        {3.0, 0, "3"},
        {2.005, 2, "2.00"},  // the binary value lies below the half
        {0.125, 2, "0.12"},  // exact half: round to even, as the C library does
        {2.5, 0, "2"},
        {-7.25, 1, "-7.2"},
        {1e20, 1, "100000000000000000000.0"},
        {0.0, 3, "0.000"},
    };
    for (const auto& c : cases) {
        char reference[64];
        std::snprintf(reference, sizeof reference, "%.*f", c.decimals, c.value);
        for (char* p = reference; *p; ++p)
            if (*p == ',')
                *p = '.';
        EXPECT_EQ(FormatDouble(c.value, c.decimals), c.expected) << c.value;
        EXPECT_EQ(FormatDouble(c.value, c.decimals), reference) << "differs from printf for " << c.value;
    }
    EXPECT_FALSE(FormatDouble(std::numeric_limits<double>::max(), 2).empty());
    EXPECT_EQ(FormatDouble(1.5, -3), "2");
}

// The printed output rounds half away from zero on the decimal value, whatever the binary rest:
// a load of 0.7 · 0.65 that a table prints as 0,455 reads 0,46 in a picture, as 0,325 reads 0,33.
TEST(NumText, ReportNumbersRoundHalfAwayFromZeroOnTheDecimalValue)
{
    const FormatCase cases[] = {
        {0.7 * 0.65, 2, "0,46"},    // 0.45499999999999996 in binary
        {-0.7 * 0.65, 2, "-0,46"},
        {0.325, 2, "0,33"},
        {-0.325, 2, "-0,33"},
        {0.125, 2, "0,13"},         // an exact half in binary as well
        {2.005, 2, "2,01"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {9.995, 2, "10,00"},        // the carry runs into a new digit
        {0.0049, 2, "0,00"},
        {-0.004, 2, "0,00"},        // no "-0"
        {1234567.891, 2, "1234567,89"},
        {1e20, 1, "100000000000000000000,0"},
        {1e-20, 3, "0,000"},
        {0.0, 3, "0,000"},
        {12.0, 0, "12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatReportNumber(c.value, c.decimals), c.expected) << c.value;
    EXPECT_EQ(FormatReportNumber(std::nan(""), 2), "-");
}

TEST(NumText, RoundToIntAndIntTexts)
{
    EXPECT_EQ(RoundToInt(2.6), 3);
    EXPECT_EQ(RoundToInt(-2.6), -3);
    EXPECT_EQ(RoundToInt(0.5), 0);
    EXPECT_EQ(IntToString(-42, 10), "-42");
    EXPECT_EQ(IntToString(255, 16), "ff");
    EXPECT_EQ(IntToString(-1, 16), "ffffffff");
    EXPECT_EQ(Int64ToString(-9000000000LL, 10), "-9000000000");
    EXPECT_EQ(IntToString(5, 1), "");
}

TEST(NumText, StringToIntAndDouble)
{
    EXPECT_EQ(StringToInt("  -17abc"), -17);
    EXPECT_EQ(StringToInt("+5"), 5);
    EXPECT_EQ(StringToInt("x5"), 0);
    EXPECT_EQ(StringToInt("99999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ(StringToInt("-99999999999"), std::numeric_limits<int>::min());

    EXPECT_EQ(StringToDouble("1.234,5"), 1.234);
    EXPECT_EQ(StringToDouble("abc"), 0.0);
    EXPECT_EQ(StringToDouble(""), 0.0);
    EXPECT_EQ(StringToDouble("  -2,5e3m"), -2500.0);
    EXPECT_EQ(StringToDouble("+.5"), 0.5);
    EXPECT_EQ(StringToDouble("+-5"), 0.0);
    EXPECT_FALSE(std::signbit(StringToDouble("  - 0")));
    EXPECT_FALSE(std::signbit(StringToDouble("-abc")));
    EXPECT_EQ(StringToDouble("1e"), 1.0);
    EXPECT_TRUE(std::isinf(StringToDouble("1e999")));
}

TEST(NumText, SplitStringCases)
{
    struct Case
    {
        const char* text;
        char sep;
        StringArray expected;
    };
    const Case cases[] = {
        {"C:\\a\\b.txt", '\\', {"C:", "a", "b.txt"}},
        {"a, b ,c", ',', {"a", "b ", "c"}},
        {" a,b", ',', {" a", "b"}},
        {"a,,b", ',', {"a", "", "b"}},
        {",a", ',', {"", "a"}},
        {"a,", ',', {"a"}},
        {"a, \t", ',', {"a"}},
        {"", ',', {}},
        {"  ", ',', {"  "}},
        {"name.ext", '.', {"name", "ext"}},
    };
    for (const auto& c : cases) {
        StringArray out{"stale"};
        SplitString(c.text, c.sep, &out);
        EXPECT_EQ(out, c.expected) << '"' << c.text << '"';
    }
}

TEST(NumText, PadStringCases)
{
    EXPECT_EQ(PadString("7", 2, 1, '0', false, false), "07");
    EXPECT_EQ(PadString("ab", 5, 2, '*', false, false), "**ab*");
    EXPECT_EQ(PadString("ab", 4, 0, '.', false, false), "ab..");
    EXPECT_EQ(PadString("abcdef", 4, 0, ' ', true, true), "abc~");
    EXPECT_EQ(PadString("abcdef", 4, 0, ' ', true, false), "abcd");
    EXPECT_EQ(PadString("abcdef", 4, 0, ' ', false, true), "abcdef");
    EXPECT_EQ(PadString("Höhe", 5, 1, ' ', false, false), " Höhe");
    EXPECT_EQ(PadString("Äöüßx", 3, 0, ' ', true, false), "Äöü");
}

TEST(NumText, TextHelpers)
{
    EXPECT_EQ(ReplaceInString("a.b.c", ".", "::"), "a::b::c");
    EXPECT_EQ(ReplaceInString("abc", "", "x"), "abc");
    EXPECT_EQ(TrimLeadingBlanks("  \tx "), "\tx ");
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_FALSE(IsAllDigits("-1"));
    std::string rest;
    int number = -1;
    SplitLettersAndDigits("Pos12a3", &rest, &number);
    EXPECT_EQ(rest, "Posa");
    EXPECT_EQ(number, 123);
    DigitsToInt("abc", &number);
    EXPECT_EQ(number, 0);
    DigitsToInt("x99999999999999", &number);
    EXPECT_EQ(number, std::numeric_limits<int>::max());

    std::vector<double> numbers{42};
    ParseNumbers("1,5; 2.25 x3 -4", &numbers);
    EXPECT_EQ(numbers, (std::vector<double>{1.5, 2.25, 3, 4}));
}

// The German process locale of the tests would fold bytes of UTF-8 characters in a Latin-1 locale:
// only ASCII letters change, and only the blanks of a line are trimmed.
TEST(TextCore, AsciiLowerAndTrimBlanks)
{
    EXPECT_EQ(qor::AsciiLower("Pos.QVX"), "pos.qvx");
    EXPECT_EQ(qor::AsciiLower("ÄÖÜ Straße"), "ÄÖÜ straße");
    EXPECT_EQ(qor::AsciiLower("\xC3\x84Z"), "\xC3\x84z");
    for (const auto& [text, trimmed] : std::vector<std::pair<std::string, std::string>>{
             {"  a b \t", "a b"}, {"\r\n x\r\n", "x"}, {" \t\r\n", ""}, {"", ""}, {"\vx\f", "\vx\f"}})
        EXPECT_EQ(qor::TrimBlanks(text), trimmed) << text;
}

TEST(NumText, StringLists)
{
    StringArray list{"a", "b", "a", "A", "b"};
    EXPECT_EQ(RemoveDuplicates(&list), 3);
    EXPECT_EQ(list, (StringArray{"a", "b", "A"}));
    SortStringArray(&list, true);
    EXPECT_EQ(list, (StringArray{"A", "a", "b"}));
    SortStringArray(&list, false);
    EXPECT_EQ(list, (StringArray{"b", "a", "A"}));
    EXPECT_EQ(FindStringNoCase(&list, "B"), 0);
    EXPECT_EQ(FindString(&list, "A", true), 2);
    EXPECT_EQ(FindString(&list, "A", false), 1);
    EXPECT_EQ(FindString(&list, "z", false), -1);
    StringArray umlauts{"Übersicht"};
    EXPECT_EQ(FindStringNoCase(&umlauts, "üBERSICHT"), 0);
    // A byte that is not UTF-8 equals only itself: "\xC3A" is no "á", a Latin-1 "\xE4" no "ä".
    EXPECT_FALSE(EqualsNoCase("\xC3" "A", "\xC3\xA1"));
    EXPECT_FALSE(EqualsNoCase("\xE4", "\xC3\xA4"));
    EXPECT_TRUE(EqualsNoCase("x\xC3", "X\xC3"));
    EXPECT_FALSE(EqualsNoCase("\xC3\xA4", "\xC3\xA4\xC3"));
    std::vector<int> ints{4, 5, 4};
    EXPECT_EQ(FindInt(&ints, 4), 0);
    EXPECT_EQ(FindInt(&ints, 7), -1);
    EXPECT_TRUE(ContainsInt(5, ints));
}

TEST(NumText, ComparisonsAndArithmetic)
{
    EXPECT_TRUE(IsBetween(5, 10, 0));
    EXPECT_TRUE(IsOutside(-1, 10, 0));
    EXPECT_TRUE(IsBetweenInt(10, 10, 0));
    EXPECT_TRUE(IsWithinTolerance(0, 0, 0.1));
    EXPECT_TRUE(IsWithinTolerance(-1.05, -1, 0.1));
    EXPECT_FALSE(IsWithinTolerance(1.2, 1, 0.1));
    EXPECT_TRUE(IsEqualRounded(1.004, 1.0, 2));
    EXPECT_FALSE(IsEqualRounded(1.006, 1.0, 2));
    EXPECT_TRUE(IsEqualRounded(1e30, 1e30, 2));
    EXPECT_TRUE(IsInfinite(-INFINITY));
    EXPECT_FALSE(IsInfinite(NAN));
    EXPECT_EQ(SignInt(0), 1);
    EXPECT_EQ(SignInt(-3), -1);
    EXPECT_EQ(MaxOfN(0, 1.0, 5.0), 1.0);
    EXPECT_EQ(MaxOfN(2, 1.0, 5.0, 9.0), 5.0);
    EXPECT_EQ(MinOfNInt(3, 4, -2, 7), -2);
    EXPECT_EQ(Max5(1, 2, 9, 4, 5), 9);
    EXPECT_EQ(Min4(3, 2, 9, 4), 2);
    EXPECT_EQ(GetMiddle(4, 2), 3);
    EXPECT_EQ(GetAbsDiff(-2, 3), 5);
    EXPECT_EQ(GetAbsDiff(-2, -3), 1);
    EXPECT_EQ(PowN(2, 10), 1024);
    EXPECT_EQ(PowN(2, 0), 1);
    EXPECT_TRUE(std::isinf(Divide(1, 0)));
    EXPECT_DOUBLE_EQ(RadToDeg(DegToRad(30)), 30);
    EXPECT_EQ(Distance2D(0, 0, 3, 4), 5);
    EXPECT_EQ(Distance3D(1, 1, 1, 3, 4, 7), 7);
    EXPECT_EQ(PackPair(1, 2), 0x200000001ULL);
}

TEST(NumText, DirectionAngle)
{
    const double c = 1.5707963093416042;
    EXPECT_EQ(GetDirectionAngle(0, 0, 0, 1), c);
    EXPECT_DOUBLE_EQ(GetDirectionAngle(0, 0, -1, 0), M_PI);
    EXPECT_DOUBLE_EQ(GetDirectionAngle(0, 0, 0, 0), M_PI + c);
    EXPECT_DOUBLE_EQ(GetDirectionAngle(0, 0, 1, 1), M_PI / 4);
    EXPECT_DOUBLE_EQ(GetDirectionAngle(0, 0, -1, 1), 3 * M_PI / 4);
    EXPECT_DOUBLE_EQ(GetDirectionAngle(0, 0, 1, -1), 7 * M_PI / 4);
}

TEST(NumText, Containers)
{
    std::vector<double> values;
    AddValues(&values, 1, 2, 3);
    std::vector<double> copy{9};
    EXPECT_EQ(CopyVector(values, &copy), 1);
    EXPECT_EQ(copy, values);
}

// Old files are read as UTF-8 when they are, else as Windows-1252; the code page's bytes and
// characters map both ways.
TEST(TextCore, OldFileTextBecomesUtf8)
{
    EXPECT_EQ(qor::Utf8OrCp1252("Gr\xC3\xB6\xC3\x9F" "e"), "Größe");
    EXPECT_EQ(qor::Utf8OrCp1252("Gr\xF6\xDF" "e \x80 \x81"), "Größe € \xEF\xBF\xBD");
    EXPECT_EQ(qor::FromCp1252(0x84), U'\u201E');
    EXPECT_EQ(qor::ToCp1252(U'\u201E'), 0x84);
    EXPECT_EQ(qor::ToCp1252(U'\u4E00'), 0);
    std::string out;
    for (char32_t c : {U'a', U'ä', U'€', U'\U0001F600'})
        qor::AppendUtf8(out, c);
    EXPECT_EQ(out, "aä€\xF0\x9F\x98\x80");
}

}  // namespace

TEST(NumText, OneLineExcerptStaysOnItsLineAndCutsWholeCharacters)
{
    const struct
    {
        const char* text;
        size_t max;
        const char* want;
    } cases[] = {
        {"max B", 24, "max B"},
        {"1e308\nMessageBox: x", 40, "1e308 MessageBox: x"},
        {"a\tb\x7f", 10, "a b "},
        {"äöü", 3, "ä…"},  // never half a character
        {"123456", 4, "1234…"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OneLineExcerpt(c.text, c.max), c.want) << c.text;
}
