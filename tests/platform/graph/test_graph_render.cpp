// Rendering and picture files, offscreen: the screens of both test scenes, the bitmap export, the
// font the texts use, highlights and the depth order seen in pixels.
#include <gtest/gtest.h>

#include <filesystem>

#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QTemporaryDir>

#include "graph_test_scenes.h"
#include "platform/graph/graph_emf.h"
#include "platform/graph/graph_render.h"
#include "support/screens.h"

using namespace graph;

namespace {

int CountColour(const QImage& img, QRgb c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
    return n;
}

} // namespace

TEST(GraphRender, ScreensOfBothTestScenes)
{
    Scene2D s2;
    s2.SetTextMetrics(QtTextWidth());
    BuildTestScene2D(s2);
    const QImage a = Image2D(s2, QSize(640, 480));
    EXPECT_TRUE(a.save(QString::fromStdString((ScreensDir() / "graph_2d_test_scene.png").string())));
    EXPECT_TRUE(SavePicture(s2, (ScreensDir() / "graph_2d_test_scene.svg").string(), QSize(640, 480)));
    // The filled soil block (0x00BBGGRR 0xB4855A is RGB 5A85B4) shows.
    EXPECT_GT(CountColour(a, qRgb(0x5A, 0x85, 0xB4)), 1000);
    // The same picture as the output's metafile, for a look in any EMF viewer.
    EXPECT_TRUE(SaveEmf(s2, (ScreensDir() / "graph_2d_test_scene.emf").string(), 640, 480));

    Scene3D s3;
    BuildTestScene3D(s3);
    const QImage b = Image3D(s3, QSize(640, 480));
    EXPECT_TRUE(b.save(QString::fromStdString((ScreensDir() / "graph_3d_test_scene.png").string())));
    const auto svg = ScreensDir() / "graph_3d_test_scene.svg";
    ASSERT_TRUE(SavePicture(s3, svg.string(), QSize(640, 480)));
    QFile f(QString::fromStdString(svg.string()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("<svg") && text.contains("4,00"));
    EXPECT_LT(CountColour(b, qRgb(255, 255, 255)), 640 * 480 * 9 / 10) << "the scene covers part of the window";
}

TEST(GraphRender, TextWidthsFromLiberationSans)
{
    QFont f(SketchFontFamily());
    EXPECT_EQ(QFontInfo(f).family(), SketchFontFamily()) << "fonts-liberation2 must be installed";
    const TextWidthFn width = QtTextWidth();
    EXPECT_GT(width("WWWW"), width("iiii") * 2);
    // Arial's advance of a digit is 0.556 em; Liberation Sans keeps it.
    EXPECT_NEAR(width("0"), 0.556, 0.01);
    Scene2D s;
    s.SetTextMetrics(width);
    EXPECT_DOUBLE_EQ(s.GetTextWidth(2.0, "Bemaßung"), 2.0 * width("Bemaßung"));
    // A scene without a renderer measures by its own table of the same font's advances, so pictures
    // written without a window (the printed output) lay out as the screen does.
    for (const char* text : {"0.78 kN/m²", "cp=-1.40", "w=-0.91", "Biegemoment [kNm]", "Höhe μ ≤ γ · ß", "e = 15.00 m"})
        EXPECT_NEAR(ApproximateTextWidth(text), width(text), 0.02) << text;
}

TEST(GraphRender, HighlightRecoloursTheTaggedObjectAtOnce)
{
    Scene2D s;
    s.SetTextMetrics(QtTextWidth());
    s.BeginDrawing();
    s.SetAttributes(0x000000, 0, 0, true);
    s.SetObjectId(3, 2);
    s.DrawRectangle(0, 0, 2, 2);
    s.SetObjectId(0, 0);
    s.DrawRectangle(3, 0, 5, 2);
    s.EndDrawing();
    s.Redraw();
    s.HighlightObject(3, 0x0000FF, 1, 0);
    const QImage img = Image2D(s, QSize(200, 100));
    EXPECT_GT(CountColour(img, qRgb(255, 0, 0)), 2000);
    EXPECT_GT(CountColour(img, qRgb(0, 0, 0)), 2000);
    EXPECT_EQ(CountColour(Image2D(s, QSize(200, 100), false), qRgb(255, 0, 0)), 0);
}

TEST(GraphRender, NearFaceCoversFarFace)
{
    Scene3D s;
    s.SetOptions(false, false, false);
    s.View() = Camera{0, 0, 1, 0, 0, false};
    const float nearFace[] = {1, -1, -1, 1, 1, -1, 1, 1, 1, 1, -1, 1};
    const float farFace[] = {-1, -1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1};
    s.SetAttributes(0x0000FF, false, "", 0, 0);
    s.DrawPolygonPtr(4, nearFace, true); // drawn first, must still end on top
    s.SetAttributes(0x00FF00, false, "", 0, 0);
    s.DrawPolygonPtr(4, farFace, true);
    const QImage img = Image3D(s, QSize(100, 100));
    EXPECT_EQ(img.pixel(50, 50) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
}

TEST(GraphRender, BitmapExport)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("pos 13D.bmp").toStdString();
    Scene3D s;
    const float tri[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    s.DrawPolygonPtr(3, tri, true); // pending: the export publishes it
    ASSERT_TRUE(SaveBitmap(s, path));
    QImage img;
    ASSERT_TRUE(img.load(QString::fromStdString(path), "BMP"));
    EXPECT_EQ(img.size(), QSize(800, 600));
    EXPECT_EQ(s.Shown().faces.size(), 1u);
}
