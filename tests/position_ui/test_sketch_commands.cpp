#include <utility>

#include <gtest/gtest.h>

#include "position_ui/sketch_commands.h"

namespace {

using Steu = CLastData::CSteu;

TEST(SketchCommands, EachIdFlipsItsOwnOptionIn2DOr3D)
{
    struct Case
    {
        int id;
        int Steu::*value2d;
        int Steu::*value3d;
    } cases[] = {
        {30, &Steu::bemassung2d, &Steu::bemassung3d},
        {70, &Steu::koecherloch2d, &Steu::koecherloch3d},
        {80, &Steu::grundwasser2d, &Steu::grundwasser3d},
        {90, &Steu::schichten2d, &Steu::schichten3d},
        {100, &Steu::lasten2d, &Steu::lasten3d},
        {110, &Steu::hlasten2d, &Steu::hlasten3d},
        {120, &Steu::vlasten2d, &Steu::vlasten3d},
        {130, &Steu::zlasten2d, &Steu::zlasten3d},
        {140, &Steu::auflager2d, &Steu::auflager3d},
        {150, &Steu::skizze2d, &Steu::skizze3d},
        {160, &Steu::erdreich2d, &Steu::erdreich3d},
        {170, &Steu::querschnittsverst2d, &Steu::querschnittsverst3d},
        {180, &Steu::fundtransparent2d, &Steu::fundtransparent3d},
    };
    for (const Case& c : cases) {
        Steu options;
        ASSERT_TRUE(HandleSketchMenuCommand(c.id, options)) << c.id;
        EXPECT_EQ(options.*c.value2d, 0) << c.id;
        EXPECT_EQ(options.*c.value3d, 1) << c.id;
        ASSERT_TRUE(HandleSketchMenuCommand3DOptions(c.id, options)) << c.id;
        EXPECT_EQ(options.*c.value3d, 0) << c.id;
        ASSERT_TRUE(HandleSketchMenuCommand(c.id, options));
        EXPECT_EQ(options.*c.value2d, 1) << c.id;
    }
}

TEST(SketchCommands, ResultSketchEntriesAre2DOnlyInOrder)
{
    Steu options;
    ASSERT_TRUE(HandleSketchMenuCommand(1030, options));
    EXPECT_EQ(options.skizzeresult_geom, 0);
    EXPECT_EQ(options.skizzeresult_bome, 1);
    ASSERT_TRUE(HandleSketchMenuCommand(1037, options));
    EXPECT_EQ(options.skizzeresult_spann_kopf, 0);
    ASSERT_TRUE(HandleSketchMenuCommand(1048, options));
    EXPECT_EQ(options.skizzeresult_auflast, 0);
    EXPECT_FALSE(HandleSketchMenuCommand3DOptions(1030, options));
    EXPECT_FALSE(HandleSketchMenuCommand(1029, options));
    EXPECT_FALSE(HandleSketchMenuCommand(1049, options));
    // The perspective commands belong to the 3D dialog; unknown ids are left alone.
    EXPECT_FALSE(HandleSketchMenuCommand(10, options));
    EXPECT_FALSE(HandleSketchMenuCommand(20, options));
    EXPECT_FALSE(HandleSketchMenuCommand3DOptions(10, options));
    EXPECT_FALSE(HandleSketchMenuCommand(35, options));
}

TEST(SketchCommands, FontFactorStepsAndNeverVanishes)
{
    Steu options;
    ASSERT_TRUE(HandleSketchMenuCommand(40, options));
    EXPECT_DOUBLE_EQ(options.schriftgrad2d, 1.1);
    EXPECT_DOUBLE_EQ(options.schriftgrad3d, 1.0);
    ASSERT_TRUE(HandleSketchMenuCommand(50, options));
    EXPECT_DOUBLE_EQ(options.schriftgrad2d, 1.0);

    // Smaller by a tenth; below 0, and at 0, the size starts again at 1.
    const std::pair<double, double> steps[] = {{0.05, 1.0}, {0.15, 0.05}, {0.1, 1.0}, {0.2, 0.1}, {-0.3, 1.0}};
    for (const auto& [before, after] : steps) {
        options.schriftgrad2d = before;
        ASSERT_TRUE(HandleSketchMenuCommand(60, options));
        EXPECT_NEAR(options.schriftgrad2d, after, 1e-12) << before;
    }
    // Stepping down from 1 again and again never reaches a size of nothing.
    options.schriftgrad3d = 1.0;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(HandleSketchMenuCommand3DOptions(60, options));
        EXPECT_GT(options.schriftgrad3d, 0.05) << i;
    }
}

}  // namespace
