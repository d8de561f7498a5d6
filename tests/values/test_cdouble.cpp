// CDouble: typed text, reading and operators, and its form in a document.
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/docstore/qvdom.h"
#include "values/cdouble.h"

namespace {

// The value as stored, without evaluating it: the other side of < and > is taken as stored.
bool StoredValueIs(const CDouble& d, double v)
{
    const CDouble probe(v);
    return !(probe < d) && !(probe > d);
}

struct TypedCase
{
    const char* typed;
    bool withX;  // x = 3 in the value's table
    bool plain;
    const char* expression;
    double value;  // right after typing
};

TEST(CDouble, TypedText)
{
    const TypedCase cases[] = {
        {"1,5", true, true, "", 1.5},
        {"5abc", true, true, "", 5},
        {"5+0", true, true, "", 5},
        {"3-0", true, true, "", 3},
        {"  7", true, true, "", 7},
        {"-3", true, true, "", -3},
        {"+5", true, true, "", 5},         // the formula fails (a sign is no operand), the number stays
        {"2+x", true, false, "2+x", 5},    // a leading number: evaluated at once
        {"2,5+x", true, false, "2,5+x", 5.5},  // ... and kept exactly as typed
        {"x+2", true, false, "x+2", 0},    // no leading number: kept, not evaluated
        {"x+2,5", true, false, "x+2.5", 0},
        {"2,5+x", false, true, "", 2.5},   // without x the formula gives its leading number
        {"", true, false, "", 0},
        {"1e-5", true, true, "", 1e-5},
        {"2*1e-5", true, false, "2*1e-5", 2e-5},  // scientific notation is a number, not 2
        {"1,5E+3", true, true, "", 1500},
        {"1e999", true, true, "", INFINITY},
    };
    for (const auto& c : cases) {
        CQORParser p;
        if (c.withX)
            p.SetVariable("x", "", "", 3);
        CDouble d(0.0, &p);
        d = c.typed;
        EXPECT_EQ(d.IsPlain(), c.plain) << c.typed;
        EXPECT_EQ(d.GetExpression(), c.expression) << c.typed;
        EXPECT_EQ(d.GetParser(), &p) << c.typed;
        EXPECT_TRUE(StoredValueIs(d, c.value)) << c.typed;
    }
}

TEST(CDouble, AFormulaFollowsItsVariables)
{
    CQORParser p;
    p.SetVariable("x", "", "", 3);
    CDouble d(0.0, &p);
    d = "2+x";
    EXPECT_EQ(d.GetValue(), 5);
    p.SetVariable("x", "", "", 4);
    EXPECT_EQ(d.GetValue(), 6);

    CDouble later(0.0, &p);
    later = "x+2";
    EXPECT_EQ(later.GetValue(), 6);

    // Another table, a parent, and the loss of the variable.
    CQORParser q, root;
    q.SetParent(&root);
    root.SetVariable("x", "", "", 7);
    d.SetParser(&q);
    EXPECT_EQ(d.GetValue(), 9);
    root.SetVariable("x", "", "", 8);
    EXPECT_EQ(d.GetValue(), 10);
    root.RemoveAllVariables();
    EXPECT_EQ(d.GetValue(), 2);
    EXPECT_EQ(q.GetWarnings().size(), 1u);
    EXPECT_EQ(q.GetWarnings()[0].code, 32);
}

std::string DegreesSource() { return "1"; }

TEST(CDouble, RepeatedReadsFollowTheAngleUnitAndDrawAgain)
{
    CDouble angle("sin(90)");
    SetAngleUnitSource(nullptr);
    const double radians = std::sin(90.0);
    EXPECT_DOUBLE_EQ(angle.GetValue(), GetAngleUnit() == 1 ? 1.0 : radians);
    SetAngleUnitSource(DegreesSource);
    EXPECT_DOUBLE_EQ(angle.GetValue(), 1.0);
    SetAngleUnitSource(nullptr);

    // A formula with a random function is drawn on every read.
    CDouble dice("rand(1000000)");
    std::set<double> seen;
    for (int i = 0; i < 20; ++i)
        seen.insert(dice.GetValue());
    EXPECT_GT(seen.size(), 1u);
}

TEST(CDouble, AFailedEvaluationKeepsTheLastNumber)
{
    CQORParser p;
    p.SetVariable("x", "", "", 2);
    CDouble d(0.0, &p);
    d = "1/x";
    EXPECT_EQ(d.GetValue(), 0.5);
    p.SetVariable("x", "", "", 0);
    EXPECT_EQ(d.GetValue(), 0.5);
    ASSERT_EQ(p.GetWarnings().size(), 1u);
    EXPECT_EQ(p.GetWarnings()[0].code, 64);

    CDouble empty("");
    EXPECT_FALSE(empty.IsPlain());
    EXPECT_EQ(empty.GetValue(), 0);
}

TEST(CDouble, ConstructionAndAssignmentKeepOrCopyTheParser)
{
    CQORParser p;
    CDouble a;
    EXPECT_TRUE(a.IsPlain());
    EXPECT_EQ(a.GetParser(), &DefaultParser());
    CDouble b(2.5, &p);
    b = 3;
    EXPECT_EQ(b.GetParser(), &p);
    b = 4.5;
    EXPECT_EQ(b.GetValue(), 4.5);
    CDouble c(b);
    EXPECT_EQ(c.GetParser(), &p);
    a = b;
    EXPECT_EQ(a.GetParser(), &p);
    CDouble t("a*b");  // a text is taken as it is, not evaluated
    EXPECT_FALSE(t.IsPlain());
    EXPECT_EQ(t.GetExpression(), "a*b");
    EXPECT_EQ(t.GetParser(), &DefaultParser());
}

// Copies share one translation (counted in it); each copy still reads with its own table, and
// what one copy does leaves the others' reads alone. Five names: more than a formula keeps in its
// record, the rest in a block of their own.
TEST(CDouble, CopiesShareATranslationAndReadTheirOwnTables)
{
    CQORParser p, q;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        p.SetVariable(name, "", "", 2);
        q.SetVariable(name, "", "", 3);
    }
    CDouble f(0.0, &p);
    f = "a+b*c-d/e+a";
    EXPECT_EQ(f.GetValue(), 7);
    CDouble g(f);
    g.SetParser(&q);
    EXPECT_EQ(g.GetValue(), 14);
    EXPECT_EQ(f.GetValue(), 7);
    {
        CDouble h(f);
        h = g;
        // Through a reference: clang warns of the plain self-assignment.
        const CDouble& same = h;
        h = same;
        EXPECT_EQ(h.GetValue(), 14);
    }
    f = 1.0;
    q.SetVariable("e", "", "", 1);
    EXPECT_EQ(g.GetValue(), 12);
    // The message of an unknown name comes again with every read of the unchanged formula.
    CDouble u(0.0, &p);
    u = "zz+a";
    for (int read = 0; read < 2; ++read) {
        EXPECT_EQ(u.GetValue(), 2);
        ASSERT_EQ(p.GetWarnings().size(), 1u);
        EXPECT_EQ(p.GetWarnings()[0].code, 32);
    }
    EXPECT_EQ(f.GetValue(), 1);
}

TEST(CDouble, TextOfAPlainValue)
{
    // Formatted with a point also under the German locale of the tests.
    EXPECT_EQ(CDouble(0.1).GetText(), "0.1");
    EXPECT_EQ(CDouble(1234567.0).GetText(), "1.23457e+06");
    EXPECT_EQ(CDouble(-2.5).GetText(), "-2.5");
    CDouble f("x+1");
    EXPECT_EQ(f.GetText(), "x+1");
    // GetText leaves the formatted number in the expression, which takes part in ==.
    CDouble a(1.0), b(1.0);
    EXPECT_TRUE(a == b);
    a.GetText();
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
}

TEST(CDouble, ComparisonAndArithmetic)
{
    CQORParser p;
    p.SetVariable("x", "", "", 2);
    CDouble f(0.0, &p);
    f = "x";  // no leading number: value 0 until read
    CDouble g(0.0, &p);
    g = "3*x";  // value 6
    EXPECT_TRUE(f == 2.0);  // brought up to date first
    EXPECT_TRUE(f < g);
    EXPECT_TRUE(g > 5);
    EXPECT_TRUE(g >= 6.0);
    EXPECT_TRUE(f <= 2);
    EXPECT_EQ(f + g, 8);
    EXPECT_EQ(g - f, 4);
    EXPECT_EQ(g * 2, 12);
    EXPECT_EQ(g / 4.0, 1.5);
    p.SetVariable("x", "", "", 3);
    EXPECT_EQ(f * g, 27);  // both brought up to date
    EXPECT_FALSE(CDouble(std::nan("")) == std::nan(""));
    CDouble n(std::nan(""));
    EXPECT_FALSE(n == n);

    g *= 2;  // becomes plain, keeps its table
    EXPECT_TRUE(g.IsPlain());
    EXPECT_EQ(g.GetExpression(), "");
    EXPECT_EQ(g.GetValue(), 18);
    EXPECT_EQ(g.GetParser(), &p);
    g += 2;
    g -= 4;
    g /= 4;
    EXPECT_EQ(g.GetValue(), 4);
}

// ---- document form -----------------------------------------------------------------------------

class CDoubleXml : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc = QVDOM_CreateDoc("");
        elem = QVDOM_AddChildElement(QVDOM_GetRootElement(doc), "input");
    }
    void TearDown() override { QVDOM_CloseDoc(doc); }
    int Children(const char* name)
    {
        int n = 0;
        for (QVDOM_HELEM c = QVDOM_FindFirstChild(elem, name); c; c = QVDOM_FindNextChild(c, name))
            ++n;
        return n;
    }
    QVDOM_HDOC doc = 0;
    QVDOM_HELEM elem = 0;
};

TEST_F(CDoubleXml, FormulaIsWrittenWithPointsAndReadWithSemicolons)
{
    CQORParser p;
    p.SetVariable("a", "", "", 4);
    CDouble d(0.0, &p);
    d = "max(a;1,5)";
    EXPECT_FALSE(d.IsPlain());
    SetCDouble(elem, "h", d);
    EXPECT_EQ(QVDOM_GetDouble(elem, "h"), 4);
    EXPECT_STREQ(QVDOM_GetString(QVDOM_FindFirstChild(elem, "h"), "exp"), "max(a;1.5)");
    EXPECT_EQ(d.GetExpression(), "max(a;1.5)");  // the change stays in the value

    QVDOM_SetString(QVDOM_FindFirstChild(elem, "h"), "exp", "max(a,b)");
    CDouble r = GetCDouble(elem, "h");
    EXPECT_FALSE(r.IsPlain());
    EXPECT_EQ(r.GetExpression(), "max(a;b)");
    EXPECT_EQ(r.GetParser(), &DefaultParser());
}

TEST_F(CDoubleXml, ReadingDoesNotEvaluate)
{
    QVDOM_SetDouble(elem, "h", 42);
    QVDOM_SetString(QVDOM_AddChildElement(elem, "h"), "exp", "x*2");
    CQORParser p;
    p.SetVariable("x", "", "", 5);
    CDouble d(0.0, &p);
    d.ReadXml(elem, "h");
    EXPECT_EQ(d.GetParser(), &p);  // the parser stays
    EXPECT_EQ(d.GetText(), "x*2");
    EXPECT_FALSE(d.IsPlain());
    EXPECT_EQ(d.GetValue(), 10);
}

TEST_F(CDoubleXml, WritingLeavesExactlyOneFormulaChild)
{
    QVDOM_AddChildElement(elem, "h");
    QVDOM_AddChildElement(elem, "h");
    QVDOM_AddChildElement(elem, "other");
    CDouble f("1+1");
    f.WriteXml(elem, "h");
    EXPECT_EQ(Children("h"), 1);
    EXPECT_EQ(QVDOM_GetDouble(elem, "h"), 2);
    CDouble plain(3.5);
    plain.WriteXml(elem, "h");
    EXPECT_EQ(Children("h"), 0);
    EXPECT_EQ(Children("other"), 1);
    CDouble back = GetCDouble(elem, "h");
    EXPECT_TRUE(back.IsPlain());
    EXPECT_EQ(back.GetValue(), 3.5);
    EXPECT_EQ(GetCDouble(elem, "missing").GetValue(), 0);
}

TEST_F(CDoubleXml, ReadWithDefault)
{
    CQORParser docVars;
    CDouble def(9.0, &docVars);
    QVDOM_SetDouble(elem, "zero", 0);
    QVDOM_SetDouble(elem, "probe", -99382822.0);

    CDouble r = GetCDoubleWithDefault(elem, "zero", def, false);
    EXPECT_EQ(r.GetValue(), 9);
    EXPECT_EQ(r.GetParser(), &docVars);  // a full copy of the default
    EXPECT_EQ(GetCDoubleWithDefault(elem, "zero", def, true).GetValue(), 0);
    for (bool keepZero : {false, true}) {
        EXPECT_EQ(GetCDoubleWithDefault(elem, "missing", def, keepZero).GetValue(), 9);
        EXPECT_EQ(GetCDoubleWithDefault(elem, "probe", def, keepZero).GetValue(), 9);
    }

    // A stored formula whose variables are not bound yet keeps its formula and its stored number.
    CQORParser p;
    p.SetVariable("x", "", "", 3);
    CDouble f(0.0, &p);
    f = "x+x";
    SetCDouble(elem, "f", f);
    const CDouble read = GetCDoubleWithDefault(elem, "f", def, false);
    EXPECT_FALSE(read.IsPlain());
    EXPECT_EQ(read.GetExpression(), "x+x");
    CDouble bound = read;
    bound.SetParser(&p);
    EXPECT_EQ(bound.GetValue(), 6);
}

TEST_F(CDoubleXml, SurvivesSaveAndReopen)
{
    char tmpl[] = "/tmp/qor-cdouble-XXXXXX";
    const std::string path = std::string(mkdtemp(tmpl)) + "/pos.qvx";
    CQORParser p;
    p.SetVariable("b", "", "", 0.1);
    CDouble f(0.0, &p);
    f = "b*3";
    SetCDouble(elem, "q", f);
    ASSERT_TRUE(QVDOM_SaveDocAs(doc, path.c_str()));
    const QVDOM_HDOC again = QVDOM_OpenDoc(path.c_str());
    ASSERT_NE(again, 0u);
    CDouble r = GetCDouble(QVDOM_FindFirstChild(QVDOM_GetRootElement(again), "input"), "q");
    EXPECT_EQ(r.GetExpression(), "b*3");
    EXPECT_EQ(r.GetValue(), 0);  // evaluated unbound: b counts as 0
    QVDOM_CloseDoc(again);
    EXPECT_EQ(QVDOM_GetDouble(elem, "q"), 0.1 * 3);  // bit for bit
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
}

}  // namespace
