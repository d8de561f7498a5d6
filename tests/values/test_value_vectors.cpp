// Copies of typed vectors passed by value: emptied or appended, reversed, counted.
#include <gtest/gtest.h>

#include "values/value_vectors.h"

namespace {

TEST(ValueVectors, CopiesAppendsAndReverses)
{
    XYVector xy = {XY(1, 1), XY(2, 2)};
    AppendXYVector(&xy, {XY(3, 3), XY(4, 4), XY(5, 5)});
    ASSERT_EQ(xy.size(), 5u);
    EXPECT_EQ(xy[0].x, 1.0);
    EXPECT_EQ(xy[4].x, 5.0);
    AppendXYVector(&xy, xy);
    EXPECT_EQ(xy.size(), 10u) << "appending a vector to itself doubles it";
    CopyXYVector(&xy, {XY(9, 9)});
    ASSERT_EQ(xy.size(), 1u);
    EXPECT_EQ(xy[0].y, 9.0);

    fXZZVector f;
    EXPECT_EQ(ReverseFXZZVector(&f), 0);
    EXPECT_TRUE(f.empty());
    CopyFXZZVector(&f, {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}});
    EXPECT_EQ(ReverseFXZZVector(&f), 3);
    EXPECT_EQ(f[0].x, 3.0f);
    EXPECT_EQ(f[2].zmax, 1.0f);

    INTVector ints = {7, 8};
    CopyINTVector(&ints, {1, 2, 3});
    EXPECT_EQ(ints, (INTVector{1, 2, 3}));
    EXPECT_EQ(GetIntVectorCount(ints), 3);
    DBLVector doubles = {1.0};
    CopyDBLVector(&doubles, {});
    EXPECT_TRUE(doubles.empty());
    DWVector words;
    CopyDWVector(&words, {0xFFFFFFFFu});
    EXPECT_EQ(GetIntVectorCount(words), 1);
}

}  // namespace
