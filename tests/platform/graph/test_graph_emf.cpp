#include <gtest/gtest.h>

#include <algorithm>

#include "platform/graph/graph_emf.h"
#include "graph_test_scenes.h"

using namespace graph;

TEST(GraphEmf, RecordStructureOfEveryPrimitive)
{
    Scene2D s;
    BuildTestScene2D(s);
    const auto bytes = WriteEmf(s, 640, 480);
    std::string why;
    const auto info = ReadEmf(bytes.data(), bytes.size(), &why);
    ASSERT_TRUE(info) << why;
    EXPECT_EQ(info->bounds[2], 639);
    EXPECT_EQ(info->bounds[3], 479);
    EXPECT_EQ(info->frame[2], 16907); // 639 px at 96 dpi in 0.01 mm
    EXPECT_EQ(info->list.front().type, emr::kHeader);
    EXPECT_EQ(info->list.back().type, emr::kEof);
    EXPECT_EQ(info->handles, 4);

    // Every visible text once, as UTF-16, the caption last; invisible objects leave no record.
    const std::vector<std::u16string> want = {u"3,50", u"Bemaßung", u"45°", u"Testskizze"};
    for (const auto& t : want)
        EXPECT_EQ(std::count(info->texts.begin(), info->texts.end(), t), 1) << std::string(t.begin(), t.end());
    EXPECT_EQ(info->texts.back(), u"Testskizze");

    // Points in a polygon: the rectangle's 4 corners; a flattened full circle closes on 73 points.
    EXPECT_NE(std::find(info->pointCounts.begin(), info->pointCounts.end(), 4u), info->pointCounts.end());
    EXPECT_NE(std::find(info->pointCounts.begin(), info->pointCounts.end(), 73u), info->pointCounts.end());

    // Every record lies inside the bounds' reach: polyline bounds are pixels of the picture.
    for (const auto& r : info->list) {
        if (r.type != emr::kPolyline && r.type != emr::kPolygon)
            continue;
        const auto* p = bytes.data() + r.offset + 8;
        const auto l = static_cast<std::int32_t>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24);
        EXPECT_GE(l, -2);
        EXPECT_LE(l, 642);
    }
}

TEST(GraphEmf, ReaderRejectsDamagedFiles)
{
    Scene2D s;
    BuildTestScene2D(s);
    const auto good = WriteEmf(s, 320, 200);
    ASSERT_TRUE(ReadEmf(good.data(), good.size()));

    auto truncated = good;
    truncated.resize(good.size() - 20);
    auto badSize = good;
    badSize[good.size() - 16] = 0x13; // the EOF record's size no longer a multiple of four
    auto badCount = good;
    badCount[52] ^= 1;
    auto noMagic = good;
    noMagic[40] = 'X';
    for (const auto* bytes : {&truncated, &badSize, &badCount, &noMagic}) {
        std::string why;
        EXPECT_FALSE(ReadEmf(bytes->data(), bytes->size(), &why));
        EXPECT_FALSE(why.empty());
    }
    EXPECT_FALSE(ReadEmf(nullptr, 0));
}

TEST(GraphEmf, EmptyPictureIsStillAValidFile)
{
    Scene2D s;
    const auto bytes = WriteEmf(s, 0, 0);
    const auto info = ReadEmf(bytes.data(), bytes.size());
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->texts.empty());
}
