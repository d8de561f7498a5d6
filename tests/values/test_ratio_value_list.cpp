// The ratio-linked value table: values derived from a reference row in proportion to the ratios,
// the reference found, kept, set and swapped for one call, absent names, and a ratio of 0.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "values/ratio_value_list.h"

namespace {

CRatioValueList AB()
{
    CRatioValueList t;
    t.RemoveAll();
    t.Add("a", 2, 10);
    t.Add("b", 3, 0);
    return t;
}

TEST(RatioValueList, ValuesFollowTheReferenceRow)
{
    CRatioValueList t = AB();
    EXPECT_EQ(t.GetValue("b", false), 15.0);
    EXPECT_EQ(t.GetReference(), 0) << "a became the reference";
    EXPECT_EQ(t.GetValue("a", false), 10.0);
    EXPECT_EQ(t.GetValue("a", true), 2.0) << "no other row has ratio and value: a takes its ratio as value";
    EXPECT_EQ(t.GetValue("b", false), 3.0) << "and b follows";
    EXPECT_EQ(t.GetValue("c", false), -1.0) << "a name not in the table";

    CRatioValueList empty;
    EXPECT_EQ(empty.GetValue("a", false), -1.0);
    EXPECT_EQ(empty.FindReferenceRow(-1), -1);
    EXPECT_EQ(empty.GetNameAt(0), "");
}

TEST(RatioValueList, AllUndefinedRowsStartFromTheFirstRatio)
{
    CRatioValueList t;
    t.SetUndefinedValue(-1);
    t.Add("x", -1, -1);  // no ratio either
    t.Add("y", 4, -1);
    t.Add("z", 6, -1);
    EXPECT_EQ(t.GetValue("z", false), 6.0);
    EXPECT_EQ(t.Rows()[1].value, 4.0) << "the first row with a ratio took it as value";
    EXPECT_EQ(t.GetReference(), 1);
    EXPECT_EQ(t.GetValue("y", false), 4.0);
}

TEST(RatioValueList, ReferencesSetSwappedAndAbsent)
{
    CRatioValueList t;
    t.Add("a", 2, 10);
    t.Add("b", 4, 0);
    t.Add("c", 1, 7);
    struct Case
    {
        const char* name;
        int want;
    };
    const Case cases[] = {{"c", 2}, {"b", 2} /* no value of its own */, {"zz", 2} /* absent */, {"a", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(t.SetReference(c.name), c.want) << c.name;

    EXPECT_EQ(t.GetValueWithReference("b", "c", false), 28.0);
    EXPECT_EQ(t.GetReference(), 0) << "the previous reference is back";
    EXPECT_EQ(t.GetValueWithReference("b", "nowhere", false), 20.0) << "an absent reference name changes nothing";
    EXPECT_EQ(t.GetLargerValue("b", "a", "c"), 28.0);
    EXPECT_EQ(t.GetReference(), 0);

    EXPECT_EQ(t.GetNameAt(2), "c") << "a row with a value names itself";
    EXPECT_EQ(t.GetReference(), 2) << "and becomes the reference";
    EXPECT_EQ(t.GetNameAt(1), "c") << "a row without one names the reference";
    EXPECT_EQ(t.GetNameAt(3), "");
    EXPECT_EQ(t.GetNameAt(-1), "");
    EXPECT_EQ(t.MakeFirstAbsolute(), 1);
    EXPECT_EQ(t.Rows()[1].value, 4.0);
    EXPECT_EQ(t.MakeFirstAbsolute(), -1);
}

TEST(RatioValueList, ARatioOfZeroGivesADoubleNotAnInt)
{
    CRatioValueList t;
    t.SetUndefinedValue(-1);
    t.Add("r", 0, 5);
    t.Add("s", 3, -1);
    EXPECT_TRUE(std::isinf(t.GetValue("s", false)));
    EXPECT_EQ(t.GetReference(), 0);
    t.Add("u", 0, -1);
    EXPECT_TRUE(std::isnan(t.GetValue("u", false)));
}

}  // namespace
