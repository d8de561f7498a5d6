// The evaluator itself: grammar, messages and failures, functions, angle units, random functions.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/registry.h"
#include "values/formula_evaluator.h"

namespace {

// The tests feed formula texts to CFormulaEvaluator and check the number returned, or the
// exception thrown together with the codes and messages recorded on the way. Where only the number
// counts, Eval() runs a formula on an evaluator of its own; tests of messages keep the evaluator,
// because its record is read after the exception. The angle tests go through a unit source that is
// global to the program, so their fixture sets it for each case and resets it afterwards.
struct Symbol
{
    const char* name;
    double value;
};

// The symbols are defined before the formula runs, so a case that lists x does not get the message
// for an undefined name.
struct ValueCase
{
    const char* formula;
    double expected;
    std::vector<Symbol> symbols;
};

// A new evaluator for each call keeps variables of one case out of the next. Recorded messages are
// lost with it, and a failing formula leaves as an exception.
double Eval(const std::string& text, const std::vector<Symbol>& symbols = {})
{
    CFormulaEvaluator ev(text);
    for (const auto& s : symbols)
        ev.SetSymbol(s.name, s.value);
    return ev.Evaluate();
}

TEST(FormulaEvaluator, PrecedenceAndAssociativity)
{
    // Some traces: 2^3^2 is (2^3)^2 = 64 and not 2^9 = 512; 2--1 reads the second minus as the
    // sign of the literal, 2-(-1) = 3; 1 || 1 && 0 is (1 || 1) && 0 = 0, where C++ would give 1;
    // x*=2+1 with x = 3 is 3*(2+1) = 9. A sequence with semicolons has the value of its last part.
    const ValueCase cases[] = {
        {"2+3 * 4", 14, {}},
        {"2*3^2", 18, {}},
        {"2^3^2", 64, {}},  // left-associative
        {"8/4/2", 1, {}},
        {"8-4-2", 2, {}},
        {"10/2*5", 25, {}},
        {"-x^2", -9, {{"x", 3}}},  // unary minus takes a whole power
        {"-2^2", 4, {}},           // ... but a sign merged into the literal does not
        {"- 2^2", -4, {}},
        {"2^-1", 0.5, {}},
        {"2--1", 3, {}},
        {"(1)-2", -1, {}},  // after ')' a sign is an operator
        {"1+2<4", 1, {}},   // comparison below sum
        {"1<2<3", 1, {}},   // chains compare the result: (1<2)<3
        {"3>2>1", 0, {}},
        {"1<2==1", 1, {}},
        {"0 && 1 || 1", 1, {}},  // && and || share one level, left to right
        {"1 || 1 && 0", 0, {}},
        {"!0+1", 2, {}},  // ! takes one operand
        {"!2^2", 0, {}},
        {"1;2;3", 3, {}},
        {"a=1;b=a+1;b * 2", 4, {}},
        {"a = b = 3; a+b", 6, {}},
        {"r=2; pi * r^2", 12.566370614359172, {}},
        {"x*=2", 6, {{"x", 3}}},
        {"x/=2", 1.5, {{"x", 3}}},
        {"x+=1", 4, {{"x", 3}}},
        {"x-=1", 2, {{"x", 3}}},
        {"x*=2+1", 9, {{"x", 3}}},  // the right side is a whole logical expression
        {"1.", 1, {}},
        {"007", 7, {}},
        {"1.5E3", 1500, {}},
        {"1e-400", 0, {}},  // too small is zero, as a stream reads it
        {"e", 2.718281828459045, {}},
        {"pi", 3, {{"pi", 3}}},  // a variable replaces the constant
    };
    // Allows a difference of a few units in the last place, which results such as pi * r^2 need.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Eval(c.formula, c.symbols), c.expected) << c.formula;
}

TEST(FormulaEvaluator, Functions)
{
    // Arguments are separated by semicolons. 2000 is a leap year, so 28 February to 1 March is 2
    // days. Dice with 0 sides count 1 each, so roll(3;0) is 3. The nested case is 2 + min(3;4) =
    // 5. int() cuts towards zero, and beyond the range of int it stops at the nearest limit.
    const ValueCase cases[] = {
        {"if(0;1;2)", 2, {}},
        {"if(3;1;2)", 1, {}},
        {"max(1;2)", 2, {}},
        {"min(2;1)", 1, {}},
        {"mod(7;3)", 1, {}},
        {"pow(2;10)", 1024, {}},
        {"abs(-2)", 2, {}},
        {"sqrt(16)", 4, {}},
        {"log(e)", 1, {}},
        {"log10(1000)", 3, {}},
        {"ceil(1.2)+floor(1.8)", 3, {}},
        {"int(-2.7)", -2, {}},
        {"int(1e10)", INT_MAX, {}},
        {"int(-1e10)", INT_MIN, {}},
        {"int(arcosh(0))", 0, {}},  // NaN truncates to 0
        {"rad(180)", 3.141592653589793, {}},
        {"grad(pi)", 180, {}},
        {"arsinh(0)", 0, {}},
        {"coth(1)", 1 / std::tanh(1.0), {}},
        {"ndate(1;1;1970)", 98557, {}},
        {"ndate(1;3;2000)-ndate(28;2;2000)", 2, {}},
        {"percent(0)", 0, {}},
        {"percent(100)", 1, {}},
        {"rand(0)", 0, {}},
        {"roll(3;0)", 3, {}},
        {"max(1;2) + min(3; if(1;4;5))", 5, {}},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Eval(c.formula, c.symbols), c.expected) << c.formula;
}

TEST(FormulaEvaluator, NaNRules)
{
    // arcosh(0) is NaN without a failure.
    EXPECT_TRUE(std::isnan(Eval("arcosh(0)")));
    // Comparisons follow the floating-point rules: NaN equals nothing, itself included, and is not
    // less than anything, so only != yields 1.
    EXPECT_EQ(Eval("arcosh(0) == arcosh(0)"), 0);
    EXPECT_EQ(Eval("arcosh(0) < 1"), 0);
    EXPECT_EQ(Eval("arcosh(0) != 1"), 1);
    // NaN is not zero and so counts as true, which makes its negation 0. The two checks below
    // depend on the same rule.
    EXPECT_EQ(Eval("!arcosh(0)"), 0);
    EXPECT_EQ(Eval("arcosh(0) && 1"), 1);  // NaN counts as true
    EXPECT_EQ(Eval("if(arcosh(0);1;2)"), 1);
    // A power that divides by zero gives infinity and does not fail, unlike the / operator.
    EXPECT_TRUE(std::isinf(Eval("0^-1")));
    // Extreme arguments of the integer functions are defined.
    EXPECT_TRUE(std::isfinite(Eval("ndate(1e300;-1e300;1e300)")));
    // NaN as second and third argument still gives a definite whole number, 1 - 621049 = -621048,
    // and neither NaN nor a failure.
    EXPECT_EQ(Eval("ndate(1;arcosh(0);arcosh(0))"), 1 - 621049);
}

// What a failing formula leaves behind: the German messages with their codes in the evaluator, and
// the English text in the exception. lastMessage is null exactly where codes is empty.
struct ErrorCase
{
    const char* formula;
    std::vector<int> codes;  // every message recorded, in order
    const char* lastMessage;
    const char* failText;
};

TEST(FormulaEvaluator, EveryErrorWithItsMessages)
{
    // As the rows show, 4 is a bad number, 8 a character outside the grammar, 16 an unknown
    // function, 32 an undefined name, 64 a division by zero, 128 a wrong token, 256 text left over
    // and 512 a missing ')' or ';'. Code 32 does not stop the evaluation, so y + 1/0 records 32
    // and then 64.
    const ErrorCase cases[] = {
        {"1.2.3", {4}, "Fehlerhaftes Zahlenformat: '1.2.3'", "Bad numeric literal: 1.2.3"},
        {"1e", {4}, "Fehlerhaftes Zahlenformat: '1e'", "Bad numeric literal: 1e"},
        {"1e999", {4}, "Fehlerhaftes Zahlenformat: '1e999'", "Bad numeric literal: 1e999"},
        {"2 % 3", {8}, "Unerlaubtes Zeichen ('%')", "Unexpected character: %"},
        {"sin(1,5)", {8}, "Unerlaubtes Zeichen (',')", "Unexpected character: ,"},
        {".5", {8}, "Unerlaubtes Zeichen ('.')", "Unexpected character: ."},
        {"a & b", {8}, "Unerlaubtes Zeichen ('&')", "Unexpected character: &"},
        // A character beyond ASCII is quoted whole, not as its first byte.
        {"2 * \xC3\xA4", {8}, "Unerlaubtes Zeichen ('\xC3\xA4')", "Unexpected character: \xC3\xA4"},
        {"\xE2\x82\xAC 5", {8}, "Unerlaubtes Zeichen ('\xE2\x82\xAC')", "Unexpected character: \xE2\x82\xAC"},
        {"\xF0\x9F\x98\x80", {8}, "Unerlaubtes Zeichen ('\xF0\x9F\x98\x80')", "Unexpected character: \xF0\x9F\x98\x80"},
        // Bytes that are no UTF-8 character are quoted as the replacement character.
        {"2 \xFF", {8}, "Unerlaubtes Zeichen ('\xEF\xBF\xBD')", "Unexpected character: \xEF\xBF\xBD"},
        {"2 \xC3", {8}, "Unerlaubtes Zeichen ('\xEF\xBF\xBD')", "Unexpected character: \xEF\xBF\xBD"},
        {"2\x01", {8}, "Unerlaubtes Zeichen (ASCII 1)", "Unexpected character (decimal 1)"},
        {"foo(1)", {16}, "'foo' nicht implementiert.", "Function 'foo' not implemented."},
        {"x(2)", {16}, "'x' nicht implementiert.", "Function 'x' not implemented."},
        {"5/0", {64}, "Division durch Null.", "Divide by zero"},
        {"a/=0", {32, 64}, "Division durch Null.", "Divide by zero"},
        {"y + 1/0", {32, 64}, "Division durch Null.", "Divide by zero"},
        {"", {128}, "Unerwartetes Ende der Formel", "Unexpected token: <end of expression>"},
        {"2*)", {128}, "Unerwartetes Symbol: )", "Unexpected token: )"},
        {"+ 5", {128}, "Unerwartetes Symbol: +", "Unexpected token: +"},
        {"2x", {256}, "Unerwartete Zeichen: x", "Unexpected text at end of expression: x"},
        {"1 = 2", {256}, "Unerwartete Zeichen: = 2", "Unexpected text at end of expression: = 2"},
        {"min(1;2;3)", {512}, "')' erwartet.", "')' expected."},
        {"max(1)", {512}, "';' erwartet.", "';' expected."},
        {"(1", {512}, "')' erwartet.", "')' expected."},
        // Math failures record nothing; only the failure text tells.
        {"sqrt(-1)", {}, nullptr, "Fehler in sqrt"},
        {"log(-1)", {}, nullptr, "Fehler in log"},
        {"log10(-1)", {}, nullptr, "Fehler in log10"},
        {"acos(2)", {}, nullptr, "Fehler in acos"},
        {"asin(-2)", {}, nullptr, "Fehler in asin"},
        {"mod(5;0)", {}, nullptr, "Divide by zero in mod"},
        {"z; sqrt(-1)", {32}, "'z' nicht definiert", "Fehler in sqrt"},
    };
    for (const auto& c : cases) {
        // Declared outside the try block so that codes and messages can still be read after the
        // exception.
        CFormulaEvaluator ev(c.formula);
        try {
            ev.Evaluate();
            ADD_FAILURE() << c.formula << " did not fail";
        } catch (const CFormulaException& e) {
            EXPECT_STREQ(e.what(), c.failText) << c.formula;
        }
        EXPECT_EQ(ev.GetCodes(), c.codes) << c.formula;
        // Stops the test on a mismatch, because back() below needs at least one message.
        ASSERT_EQ(ev.GetMessages().size(), c.codes.size()) << c.formula;
        if (c.lastMessage) {
            EXPECT_EQ(ev.GetMessages().back(), c.lastMessage) << c.formula;
        }
    }
}

// A long literal, tail or name is quoted with its first 60 characters only; a character of several
// bytes is never cut.
TEST(FormulaEvaluator, MessagesQuoteAtMostSixtyCharactersOfALongLiteral)
{
    const std::string digits60(60, '1');
    // The two-byte character is the 60th, so a limit counted in bytes would cut it in half.
    // Followed by zzz it must be kept whole before the dots.
    const std::string tail60 = std::string(59, 'x') + "\xC3\xA4";  // 60 characters, 61 bytes
    const std::string name60(60, 'n');
    // Dots appear only when something was left out: the tail of exactly 60 characters is quoted
    // without them, and the names with 61 characters get them.
    const struct
    {
        std::string formula;
        std::string message;
    } cases[] = {
        {digits60 + ".2.3", "Fehlerhaftes Zahlenformat: '" + digits60 + "...'"},
        {digits60 + "1e", "Fehlerhaftes Zahlenformat: '" + digits60 + "...'"},
        {"2 " + tail60 + "zzz", "Unerwartete Zeichen: " + tail60 + "..."},
        {"2 " + tail60, "Unerwartete Zeichen: " + tail60},
        {name60 + "y(1)", "'" + name60 + "...' nicht implementiert."},
        {name60 + "y", "'" + name60 + "...' nicht definiert"},
    };
    for (const auto& c : cases) {
        CFormulaEvaluator ev(c.formula);
        // All but the last formula throw. An undefined name is merely recorded, so the test
        // accepts both outcomes and looks at the message alone.
        try {
            ev.Evaluate();
        } catch (const CFormulaException&) {
        }
        ASSERT_FALSE(ev.GetMessages().empty()) << c.formula;
        EXPECT_EQ(ev.GetMessages().back(), c.message) << c.formula;
    }
}

TEST(FormulaEvaluator, UndefinedNameIsEnteredAsZeroAndEvaluationGoesOn)
{
    CFormulaEvaluator ev("x");
    EXPECT_EQ(ev.Evaluate(), 0);
    EXPECT_EQ(ev.GetCodes(), std::vector<int>{32});
    EXPECT_EQ(ev.GetMessages(), std::vector<std::string>{"'x' nicht definiert"});

    // Even a name that is only assigned counts as undefined at first and records 32. By then x
    // exists, so the two reads in x+x add nothing, and the result is 5+5 = 10.
    CFormulaEvaluator assign("x=5; x+x");
    EXPECT_EQ(assign.Evaluate(), 10);
    EXPECT_EQ(assign.GetCodes(), std::vector<int>{32});  // once, at the first use
}

TEST(FormulaEvaluator, FailuresComeInTheOrderOfEvaluation)
{
    // The character after the 0 is read before the division is computed ...
    CFormulaEvaluator scanFirst("1/0 $");
    EXPECT_THROW(scanFirst.Evaluate(), CFormulaException);
    // No 64 appears, so the division was never carried out.
    EXPECT_EQ(scanFirst.GetCodes(), std::vector<int>{8});
    // ... but a division finished before a later syntax error fails first.
    CFormulaEvaluator divideFirst("1/0 + )");
    EXPECT_THROW(divideFirst.Evaluate(), CFormulaException);
    EXPECT_EQ(divideFirst.GetCodes(), std::vector<int>{64});
    // Arguments are all evaluated before a function is called.
    CFormulaEvaluator args("sqrt(-1) + max(q; 1)");
    EXPECT_THROW(args.Evaluate(), CFormulaException);
    // The failed sqrt records no code itself. Had the evaluation reached q, a 32 would stand here.
    EXPECT_TRUE(args.GetCodes().empty());
}

// Constants are computed ahead, squares multiplied, and a constant or variable right operand runs
// with its operator: results, messages and failures stay those of the plain order.
TEST(FormulaEvaluator, JoinedAndPrecomputedOperationsKeepResultsAndMessages)
{
    // In (x=2)+3*x the assignment has to take effect before x is read on the right: 2+3*2 = 8. The
    // bracket in -(1;2)+3 has the value 2, giving -2+3 = 1. 1.5*x+0.5*y^2 is 4.5+8 = 12.5. The
    // square of 1e200 overflows to infinity without a failure.
    const ValueCase cases[] = {
        {"2^2*3-1", 11, {}},
        {"-(1;2)+3", 1, {}},
        {"max(2;3+1)*2", 8, {}},
        {"x^2", 9, {{"x", -3}}},
        {"x^2", INFINITY, {{"x", 1e200}}},
        {"x-2-1", 4, {{"x", 7}}},
        {"x/4/2", 1, {{"x", 8}}},
        {"10-x*y", -2, {{"x", 3}, {"y", 4}}},
        {"(x=2)+3*x", 8, {}},
        {"1.5*x+0.5*y^2", 12.5, {{"x", 3}, {"y", -4}}},
        {"y^2/sqrt(x)-abs(y)", 4, {{"x", 4}, {"y", -4}}},
        {"(x=4)+sqrt(x)", 6, {}},
    };
    // Compared exactly: these results have exact binary values, so computing ahead must not change
    // even the last bit.
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.formula, c.symbols), c.expected) << c.formula;

    CFormulaEvaluator undefined("u*w+v");
    EXPECT_EQ(undefined.Evaluate(), 0);
    EXPECT_EQ(undefined.GetMessages(),
              (std::vector<std::string>{"'u' nicht definiert", "'w' nicht definiert", "'v' nicht definiert"}));
    // A variable's first use inside a joined operation is told where the plain order tells it.
    CFormulaEvaluator firstUse("2*u+w^2-abs(v)+u*w");
    // u and w occur twice but are reported once each, in the order in which the text first reaches
    // them.
    EXPECT_EQ(firstUse.Evaluate(), 0);
    EXPECT_EQ(firstUse.GetMessages(),
              (std::vector<std::string>{"'u' nicht definiert", "'w' nicht definiert", "'v' nicht definiert"}));
    // The square, 16, raises no objection; the failure comes from sqrt(-4), which records no code.
    CFormulaEvaluator failing("x^2+sqrt(x)");
    failing.SetSymbol("x", -4);
    EXPECT_THROW(failing.Evaluate(), CFormulaException);
    EXPECT_TRUE(failing.GetCodes().empty());
    // The zero divisor arises in four ways: from constants, from a variable, from a computed
    // expression, and from the undefined z, which is entered as 0. The last one records 32 before
    // 64, so only the last code is compared.
    for (const char* text : {"1/(2-2)", "x/y", "x/(y*1)", "2/z"}) {
        CFormulaEvaluator ev(text);
        ev.SetSymbol("x", 1);
        ev.SetSymbol("y", 0);
        EXPECT_THROW(ev.Evaluate(), CFormulaException) << text;
        EXPECT_EQ(ev.GetCodes().back(), 64) << text;
    }
}

TEST(FormulaEvaluator, SymbolsAndMessagesStayBetweenTexts)
{
    CFormulaEvaluator ev("a=2");
    EXPECT_EQ(ev.Evaluate(), 2);
    // The second text still finds a from the first, so no new 32 is recorded: 2*3 = 6.
    EXPECT_EQ(ev.EvaluateText("a*3"), 6);
    EXPECT_THROW(ev.EvaluateText("b=4; 1/0"), CFormulaException);
    double b = 0;
    ASSERT_TRUE(ev.GetSymbol("b", &b));  // assigned before the failure
    EXPECT_EQ(b, 4);
    // The record grows over all three texts: 32 for a, 32 for b, then 64 for the division. Nothing
    // is cleared in between, so back() always means the latest message of the evaluator.
    EXPECT_EQ(ev.GetCodes(), (std::vector<int>{32, 32, 64}));
}

TEST(FormulaEvaluator, DeepNestingFailsWithTheSyntaxMessage)
{
    // nested(3) gives (((1))).
    const auto nested = [](int depth) { return std::string(depth, '(') + "1" + std::string(depth, ')'); };
    EXPECT_EQ(Eval(nested(kMaxNesting - 1)), 1);
    // Signs and exclamation marks nest just as brackets do and count towards the same limit. A
    // depth of 200000 must end in an ordinary failure and not exhaust the stack.
    for (const std::string& text :
         {nested(kMaxNesting + 1), nested(200000), std::string(200000, '-') + "1", std::string(200000, '!') + "1",
          "f(" + std::string(200000, '(')}) {
        CFormulaEvaluator ev(text);
        EXPECT_THROW(ev.Evaluate(), CFormulaException);
        ASSERT_FALSE(ev.GetCodes().empty());
        // The unknown function f is refused by name with 16 before its deep argument can reach the
        // limit; the other texts end with 128.
        EXPECT_EQ(ev.GetCodes().back(), text[0] == 'f' ? 16 : 128);
    }
    CFormulaEvaluator ev(nested(kMaxNesting + 1));
    EXPECT_THROW(ev.Evaluate(), CFormulaException);
    EXPECT_EQ(ev.GetMessages().back(), "Unerwartetes Symbol: (");
    // Reaching the limit just where the text ends says so in German, not with the English token.
    for (const std::string& text : {std::string(kMaxNesting, '('), std::string(kMaxNesting, '-')}) {
        CFormulaEvaluator end(text);
        EXPECT_THROW(end.Evaluate(), CFormulaException);
        EXPECT_EQ(end.GetMessages().back(), "Unerwartetes Ende der Formel") << text;
    }
}

// In C++, converting a NaN or a double outside the range of int is undefined, so TruncToInt32 has
// to settle these cases itself: NaN becomes 0, and too large or too small values become the
// nearest limit. The last two checks lie a fraction beyond the limits and still cut to them.
TEST(FormulaEvaluator, TruncationIsDefinedEverywhere)
{
    EXPECT_EQ(TruncToInt32(2.9), 2);
    EXPECT_EQ(TruncToInt32(-2.9), -2);
    EXPECT_EQ(TruncToInt32(std::nan("")), 0);
    EXPECT_EQ(TruncToInt32(1e300), INT_MAX);
    EXPECT_EQ(TruncToInt32(-INFINITY), INT_MIN);
    EXPECT_EQ(TruncToInt32(2147483647.5), INT_MAX);
    EXPECT_EQ(TruncToInt32(-2147483648.9), INT_MIN);
}

TEST(FormulaEvaluator, RandomFunctions)
{
    // percent(n) hits with probability n/100: percent(1) is not impossible.
    int hits1 = 0, hits99 = 0;
    // At 1 percent, 100000 draws give 1000 hits on average with a standard deviation of about 31.
    // The bounds lie 300 away, more than nine deviations, so chance practically never fails this
    // test.
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) {
        hits1 += PercentChance(1);
        hits99 += PercentChance(99);
    }
    EXPECT_GT(hits1, 700);
    EXPECT_LT(hits1, 1300);
    EXPECT_GT(hits99, draws - 1300);
    EXPECT_LT(hits99, draws - 700);
    for (int i = 0; i < 1000; ++i) {
        // The upper bound is excluded: RandomBelow(7) gives 0 to 6.
        const int r = RandomBelow(7);
        EXPECT_TRUE(r >= 0 && r < 7);
        const double roll = Eval("roll(2;6)");
        EXPECT_TRUE(roll >= 2 && roll <= 12);
    }
    // A huge count is capped instead of freezing the program; a huge sum saturates.
    EXPECT_EQ(Eval("roll(1e12;1)"), kMaxDice);
    EXPECT_EQ(RollDice(INT_MAX, 1), kMaxDice);
    // Both arguments are far beyond int, and the sum must still stay within it.
    EXPECT_LE(Eval("roll(1e12;1e12)"), INT_MAX);
    // A negative count rolls no dice, so the sum is 0.
    EXPECT_EQ(RollDice(-5, 6), 0);
}

// ---- angle units -------------------------------------------------------------------------------

std::string g_unitText;
// Counts the calls of the source, which shows whether the evaluator asks again or uses the unit it
// already has.
int g_unitReads = 0;
// Handed over as a callback without parameters, so the text it returns has to come through a
// global.
std::string UnitSource()
{
    ++g_unitReads;
    return g_unitText;
}

// The unit source outlives a single test. Resetting it to null after each one keeps the unit of
// this test out of formulas evaluated by others.
class AngleUnit : public ::testing::Test
{
protected:
    void Use(const std::string& text)
    {
        g_unitText = text;
        // Setting the source, even the same function again, makes the next angle function read the
        // unit anew. Changing g_unitText alone would have no effect once a unit has been read.
        SetAngleUnitSource(UnitSource);
    }
    void TearDown() override { SetAngleUnitSource(nullptr); }
};

TEST_F(AngleUnit, DegreesGonAndRadians)
{
    // Unit 1 is degrees, for arguments and for the results of the inverse functions alike.
    Use("1");
    EXPECT_DOUBLE_EQ(Eval("sin(90)"), 1);
    EXPECT_DOUBLE_EQ(Eval("acos(0)"), 90);
    EXPECT_DOUBLE_EQ(Eval("atan(1)"), 45);
    EXPECT_DOUBLE_EQ(Eval("cos(180)"), -1);
    EXPECT_DOUBLE_EQ(Eval("acot(0)"), 90);
    EXPECT_DOUBLE_EQ(Eval("rad(180)"), 3.141592653589793);  // not angle-unit functions
    // Unit 2 is gon, with 100 to the right angle, so 50 is half a right angle and its cotangent is
    // 1.
    Use("2");
    EXPECT_DOUBLE_EQ(Eval("sin(100)"), 1);
    EXPECT_DOUBLE_EQ(Eval("asin(1)"), 100);
    EXPECT_DOUBLE_EQ(Eval("cot(50)"), 1);
    // Every other text means radians: empty, not a number, negative, or a number that is no known
    // unit.
    for (const char* radians : {"0", "", "abc", "7", "-1"}) {
        Use(radians);
        EXPECT_DOUBLE_EQ(Eval("sin(pi/2)"), 1) << radians;
        EXPECT_DOUBLE_EQ(Eval("tan(pi/4)"), 1) << radians;
    }
}

TEST_F(AngleUnit, ReadOnceAtTheFirstAngleFunction)
{
    Use("1");
    // Set to zero after Use(), since earlier tests may have raised the counter.
    g_unitReads = 0;
    Eval("1+2");
    EXPECT_EQ(g_unitReads, 0);
    // Twenty angle functions on ten separate evaluators cause one read, so the unit is kept
    // outside the evaluator.
    for (int i = 0; i < 10; ++i)
        Eval("sin(30)+cos(60)");
    EXPECT_EQ(g_unitReads, 1);
    EXPECT_EQ(GetAngleUnit(), 1);
}

// The leading digits count and the rest is dropped, so 12abc gives 12. A leading space already
// ends the number and gives 0, and a number too large for int stops at INT_MAX.
TEST_F(AngleUnit, TextToUnit)
{
    EXPECT_EQ(AngleUnitFromText("1"), 1);
    EXPECT_EQ(AngleUnitFromText("12abc"), 12);
    EXPECT_EQ(AngleUnitFromText(" 1"), 0);
    EXPECT_EQ(AngleUnitFromText("99999999999999999999"), INT_MAX);
}

TEST_F(AngleUnit, ComesFromTheProductKeyOfTheRegistry)
{
    // mkdtemp writes the generated name into this array, so it cannot be a string literal.
    char tmpl[] = "/tmp/qor-values-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const char* old = std::getenv("QOR_REGISTRY");
    // Copied before setenv, which may make the pointer from getenv invalid. Afterwards old serves
    // only to tell whether the variable was set.
    const std::string oldValue = old ? old : "";
    setenv("QOR_REGISTRY", (dir + "/registry.xml").c_str(), 1);
    {
        CRegistry reg;
        ASSERT_TRUE(reg.Connect(HKEY_CURRENT_USER));
        ASSERT_TRUE(reg.Create("software\\QOR\\Tektra2005"));  // names compare without case
        ASSERT_TRUE(reg.SetStringValue("angleUnit", "1"));
    }
    // Null selects the registry as the source and discards a unit read earlier, so the formula
    // below has to fetch the value stored above.
    SetAngleUnitSource(nullptr);
    EXPECT_DOUBLE_EQ(Eval("sin(90)"), 1);
    // A variable that was not set before is removed again; setting it to an empty text would not
    // restore the former state.
    if (old)
        setenv("QOR_REGISTRY", oldValue.c_str(), 1);
    else
        unsetenv("QOR_REGISTRY");
    std::filesystem::remove_all(dir);
}

}  // namespace
