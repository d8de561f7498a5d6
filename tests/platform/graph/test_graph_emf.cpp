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

TEST(GraphEmf, TextBoundsFollowTheTurnedText)
{
    // A text read downwards (270°) runs down the picture from its anchor: its record's bounds span its
    // length vertically and only its height horizontally, as a reader clipping to them needs.
    for (const double angle : {0.0, 90.0, 270.0}) {
        SCOPED_TRACE(angle);
        Scene2D s;
        s.BeginDrawing();
        s.SetAttributes(0, 0, 3, false);
        s.DrawLine(0, 0, 100, 100);
        s.DrawTextAt(50, 50, angle, 5, "23.23 kN/m²");
        s.EndDrawing();
        s.Redraw();
        const auto bytes = WriteEmf(s, 400, 400);
        const auto info = ReadEmf(bytes.data(), bytes.size());
        ASSERT_TRUE(info);
        for (const auto& r : info->list) {
            if (r.type != emr::kExtTextOutW)
                continue;
            const auto* p = bytes.data() + r.offset + 8;
            std::int32_t b[4];
            for (int i = 0; i < 4; ++i)
                b[i] = static_cast<std::int32_t>(p[4 * i] | p[4 * i + 1] << 8 | p[4 * i + 2] << 16 | p[4 * i + 3] << 24);
            const std::int32_t wide = b[2] - b[0], tall = b[3] - b[1];
            if (angle == 0.0)
                EXPECT_GT(wide, 2 * tall);
            else
                EXPECT_GT(tall, 2 * wide);
            // The anchor at the picture's centre: a text read downwards lies below it, upwards above it.
            if (angle == 270.0) {
                EXPECT_GE(b[1], 195);
            }
            if (angle == 90.0) {
                EXPECT_LE(b[3], 205);
            }
        }
    }
}

TEST(GraphEmf, TextAdvancesAreTheFontsOwn)
{
    // A reader places every character by the record's advances: they are the printed font's own
    // (Liberation Sans), so a point or a slash is narrower than a digit and the text reads "0.78 kN/m²",
    // not "0. 78 kN/ m²".
    Scene2D s;
    s.BeginDrawing();
    s.SetAttributes(0, 0, 3, false);
    s.DrawLine(0, 0, 100, 100);
    s.DrawTextAt(10, 50, 30.0, 10, "0.78 kN/m²");
    s.EndDrawing();
    s.Redraw();
    const auto bytes = WriteEmf(s, 400, 400);
    const auto info = ReadEmf(bytes.data(), bytes.size());
    ASSERT_TRUE(info);
    ASSERT_EQ(info->placed.size(), 1u);
    const EmfText& t = info->placed[0];
    EXPECT_EQ(t.text, u"0.78 kN/m²");
    EXPECT_GT(t.em, 30.0) << "10 units of a 100-unit view in 400 pixels, less the margin";
    EXPECT_DOUBLE_EQ(t.angleDeg, 30.0);
    EXPECT_NEAR(t.advance, s.GetTextWidth(t.em, "0.78 kN/m²"), 1.0);
    std::vector<std::int32_t> dx;
    for (const auto& r : info->list)
        if (r.type == emr::kExtTextOutW) {
            const std::uint8_t* p = bytes.data() + r.offset;
            auto at = [&](size_t o) { return static_cast<std::int32_t>(p[o] | p[o + 1] << 8 | p[o + 2] << 16 | p[o + 3] << 24); };
            for (std::int32_t i = 0; i < at(44); ++i)
                dx.push_back(at(static_cast<size_t>(at(72)) + 4 * static_cast<size_t>(i)));
        }
    ASSERT_EQ(dx.size(), 10u);
    const double em = t.em;
    const std::pair<size_t, double> advances[] = {{0, 0.556}, {1, 0.278}, {4, 0.278}, {5, 0.5}, {6, 0.722}, {7, 0.278}, {8, 0.833}, {9, 0.333}};
    for (const auto& [i, a] : advances)
        EXPECT_NEAR(dx[i], a * em, 1.0) << "character " << i;
}
