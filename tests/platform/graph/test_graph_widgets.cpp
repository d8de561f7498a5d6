// The controls as widgets, driven by synthetic events: picking, dragging, menus, highlight, the 3D
// camera and the picture exports through the wrappers.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "graph_test_scenes.h"
#include "platform/graph/graph_emf.h"
#include "platform/graph/graph_plot_recorder.h"
#include "platform/graph/graph_widgets.h"
#include "support/screens.h"

using namespace graph;

namespace {

// The mapping comes from the scene's current view box and the widget's current size, so call this
// only after the picture is drawn and the widget has its final size. The casts drop the fraction,
// which can put the point up to one pixel off; callers aim well inside a shape or allow a
// tolerance.
QPoint WindowPoint(GraphWidget2D& w, Pt world)
{
    const Pt q = MapView(w.Scene().ViewBox(), w.width(), w.height(), 4).ToWindow(world);
    return QPoint(static_cast<int>(q.x), static_cast<int>(q.y));
}

} // namespace

TEST(GraphWidgets, PickAndDragTaggedObjects)
{
    GraphWidget2D w;
    w.resize(400, 300);
    w.show();
    CPlotvia2D* plot = w.Plot();
    plot->BeginDrawing();
    plot->SetAttributes(0x808080, 0, 0, true);
    // The tag applies to what is drawn after it, until the id changes. Rectangle 0..4 carries id
    // 12; setting id 0 before the second call leaves rectangle 5..8 without one.
    plot->SetObjectId(12, 2);
    plot->DrawRectangle(0, 0, 4, 3);
    plot->SetObjectId(0, 0);
    plot->DrawRectangle(5, 0, 8, 3);
    plot->EndDrawing();
    plot->Redraw();

    std::vector<int> clicked;
    std::vector<std::tuple<int, double, double>> dragged;
    w.onObjectClicked = [&](int id) { clicked.push_back(id); };
    w.onObjectDragged = [&](int id, double dx, double dy) { dragged.emplace_back(id, dx, dy); };

    // Both points are the centres of their rectangles, (0+4)/2 = 2 and (5+8)/2 = 6.5, so pixel
    // rounding cannot move a click off its shape.
    QTest::mouseClick(&w, Qt::LeftButton, {}, WindowPoint(w, {2, 1.5}));
    QTest::mouseClick(&w, Qt::LeftButton, {}, WindowPoint(w, {6.5, 1.5})); // untagged: nothing
    EXPECT_EQ(clicked, std::vector<int>{12});
    EXPECT_TRUE(dragged.empty()) << "a click is no drag";

    // No move event is sent in between: the drag has to follow from the press and release
    // positions alone. It starts inside the tagged rectangle and goes from x = 1 to x = 3 at the
    // same height.
    QTest::mousePress(&w, Qt::LeftButton, {}, WindowPoint(w, {1, 1}));
    QTest::mouseRelease(&w, Qt::LeftButton, {}, WindowPoint(w, {3, 1}));
    ASSERT_EQ(dragged.size(), 1u);
    EXPECT_EQ(std::get<0>(dragged[0]), 12);
    // The distances are in world units, not pixels. Both ends are cut to whole pixels, and with 8
    // units across 400 pixels one pixel is about 0.02 units, so 0.1 leaves room for that.
    EXPECT_NEAR(std::get<1>(dragged[0]), 2.0, 0.1);
    EXPECT_NEAR(std::get<2>(dragged[0]), 0.0, 0.1);
}

TEST(GraphWidgets, MenuFromBackslashPaths)
{
    Scene2D s;
    s.BeginDrawing();
    // The text before the backslash names the submenu. The first flag enables the item and the
    // second checks it, as the assertions on the two submenu entries show.
    s.AddMenuItem("Ansicht\\Bemaßung", 101, true, true);
    s.AddMenuItem("Ansicht\\Schriftgröße", 102, false, false);
    s.AddMenuItem("-------", 2048, false, false);
    s.AddMenuItem("Skizze in Ausgabe kopieren", 103, true, false);
    std::vector<int> commands;
    QMenu menu;
    BuildGraphMenu(menu, s.Menu(), [&](int c) { commands.push_back(c); });
    const auto top = menu.actions();
    // Four items give three top-level actions: both "Ansicht" paths share one submenu, then come
    // the separator and the plain item. The assertion must stop the test here because the indexes
    // below rely on it.
    ASSERT_EQ(top.size(), 3);
    EXPECT_TRUE(top[1]->isSeparator());
    ASSERT_NE(top[0]->menu(), nullptr);
    EXPECT_EQ(top[0]->text(), "Ansicht");
    const auto sub = top[0]->menu()->actions();
    ASSERT_EQ(sub.size(), 2);
    EXPECT_TRUE(sub[0]->isChecked());
    EXPECT_FALSE(sub[1]->isEnabled());
    // QAction::trigger() does nothing on a disabled action, so only enabled entries are triggered.
    // Index 2 is the copy command, as the separator takes index 1.
    sub[0]->trigger();
    top[2]->trigger();
    EXPECT_EQ(commands, (std::vector<int>{101, 103}));

    // The menu belongs to the picture: a fresh picture starts without it.
    s.EndDrawing();
    s.Redraw();
    s.BeginDrawing();
    EXPECT_TRUE(s.Menu().empty());

    // 3D keeps its menu; a command offered again replaces its item.
    CPlotvia3D plot3;
    plot3.AddMenuItem("Ansicht\\Zurücksetzen", 5, true, false);
    plot3.AddMenuItem("Ansicht\\Zurücksetzen", 5, false, false);
    ASSERT_EQ(plot3.Menu().size(), 1u);
    EXPECT_FALSE(plot3.Menu()[0].enabled);
    // Its first item offered again starts it afresh; separators share their command.
    for (int drawing = 0; drawing < 2; ++drawing)
        for (int command : {5, 2048, 6, 2048, 7})
            plot3.AddMenuItem(command == 2048 ? "-------" : "Punkt", command, true, false);
    // Each round offers five items, two of them separators. Were separators replaced by command
    // like other items, the count would be 4; if command 5 did not restart the menu, the second
    // round would add two more separators and give 7.
    EXPECT_EQ(plot3.Menu().size(), 5u);
}

TEST(GraphWidgets, HighlightShowsWithoutRedraw)
{
    GraphWidget2D w;
    w.resize(300, 200);
    w.show();
    CPlotvia2D* plot = w.Plot();
    plot->BeginDrawing();
    plot->SetAttributes(0, 0, 0, true);
    plot->SetObjectId(4, 2);
    plot->DrawRectangle(0, 0, 2, 2);
    plot->EndDrawing();
    plot->Redraw();
    // This comes after the last Redraw(), and grab() paints the widget anew, so the colour can
    // only come from the highlight itself. Pure green reads the same in RGB and BGR order, which
    // keeps the check free of byte order.
    plot->HighlightObject(4, 0x00FF00, 1, 0);
    const QImage img = w.grab().toImage();
    // The square is the whole picture, so the centre of the 300 x 200 widget lies inside it. The
    // mask drops the alpha byte from both sides.
    EXPECT_EQ(img.pixel(150, 100) & 0xFFFFFF, qRgb(0, 255, 0) & 0xFFFFFF);
    SaveScreen(&w, "graph_2d_widget_highlight");
}

TEST(GraphWidgets, CameraFollowsTheMouse)
{
    GraphWidget3D w;
    w.resize(400, 300);
    w.show();
    BuildTestScene3D(w.Scene());
    // A copy, not a reference: View() hands out the live camera, which the events below change.
    const Camera start = w.Scene().View();

    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(200, 150));
    // Built by hand to set the held button and the modifiers. A move names no button as its cause
    // and lists the left one as held. From x = 200 to 240 are 40 pixels, which turn the yaw by
    // -20, half a degree per pixel.
    QMouseEvent move(QEvent::MouseMove, QPointF(240, 150), QPointF(240, 150), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &move);
    EXPECT_DOUBLE_EQ(w.Scene().View().yaw, start.yaw - 20.0);

    // Moves 30 pixels down from the previous position; in a widget 300 high that is 30 / 300 =
    // 0.1, with the sign reversed.
    QMouseEvent pan(QEvent::MouseMove, QPointF(240, 180), QPointF(240, 180), Qt::NoButton, Qt::LeftButton,
                    Qt::ShiftModifier);
    QApplication::sendEvent(&w, &pan);
    EXPECT_DOUBLE_EQ(w.Scene().View().panY, -0.1);
    EXPECT_DOUBLE_EQ(w.Scene().View().yaw, start.yaw - 20.0) << "Shift pans, it does not rotate";

    // An angle delta of 120 is one notch of a common mouse wheel, and one notch zooms by the
    // factor 1.15.
    QWheelEvent wheel(QPointF(200, 150), QPointF(200, 150), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(&w, &wheel);
    EXPECT_NEAR(w.Scene().View().zoom, start.zoom * 1.15, 1e-12);

    // The view survives a save and a restore through the wrapper.
    CPlotvia3D* plot = w.Plot();
    // GetViewParams() gets no length, so the buffer must first be sized with GetViewParamCount().
    std::vector<float> saved(plot->GetViewParamCount());
    plot->GetViewParams(saved.data());
    GraphWidget3D other;
    ASSERT_TRUE(other.Plot()->SetViewParams(saved.data(), static_cast<int>(saved.size())));
    std::vector<float> again(saved.size());
    other.Plot()->GetViewParams(again.data());
    EXPECT_EQ(again, saved);
    // A count other than the full one is refused instead of restoring part of a view.
    EXPECT_FALSE(other.Plot()->SetViewParams(saved.data(), 3));
    SaveScreen(&w, "graph_3d_widget_rotated");
}

TEST(GraphWidgets, CameraFollowsTheKeyboard)
{
    GraphWidget3D w;
    w.resize(400, 300);
    BuildTestScene3D(w.Scene());
    EXPECT_EQ(w.focusPolicy(), Qt::StrongFocus) << "Tab reaches the view";
    const Camera start = w.Scene().View();
    // The turns and shifts are added to the start view, whereas zoom multiplies it, so 1 stands
    // for unchanged.
    struct Case
    {
        int key;
        Qt::KeyboardModifiers mods;
        double yaw, pitch, panX, panY, zoom;
    };
    const Case cases[] = {
        {Qt::Key_Right, {}, -5, 0, 0, 0, 1},
        {Qt::Key_Left, {}, 5, 0, 0, 0, 1},
        {Qt::Key_Down, {}, 0, 5, 0, 0, 1},
        {Qt::Key_Up, {}, 0, -5, 0, 0, 1},
        {Qt::Key_Right, Qt::ShiftModifier, 0, 0, 0.05, 0, 1},
        {Qt::Key_Up, Qt::ShiftModifier, 0, 0, 0, 0.05, 1},
        {Qt::Key_Plus, {}, 0, 0, 0, 0, 1.15},
        {Qt::Key_Equal, {}, 0, 0, 0, 0, 1.15},
        {Qt::Key_Minus, {}, 0, 0, 0, 0, 1 / 1.15},
    };
    for (const Case& c : cases) {
        // Each case starts from the same view; otherwise the steps would add up from key to key.
        w.Scene().View() = start;
        QTest::keyClick(&w, static_cast<Qt::Key>(c.key), c.mods);
        const Camera& v = w.Scene().View();
        // Yaw wraps at a full turn: a start of 358 plus 5 is expected as 3. Pitch stops short of
        // the poles instead: 88 plus 5 is expected as 89.
        EXPECT_NEAR(v.yaw, std::fmod(start.yaw + c.yaw, 360.0), 1e-9) << c.key;
        EXPECT_NEAR(v.pitch, std::clamp(start.pitch + c.pitch, -89.0, 89.0), 1e-9) << c.key;
        EXPECT_NEAR(v.panX, start.panX + c.panX, 1e-12) << c.key;
        EXPECT_NEAR(v.panY, start.panY + c.panY, 1e-12) << c.key;
        EXPECT_NEAR(v.zoom, start.zoom * c.zoom, 1e-12) << c.key;
    }
    // Other keys pass on to the parent, as the Menu key does to the menu.
    w.Scene().View() = start;
    QTest::keyClick(&w, Qt::Key_A);
    EXPECT_EQ(w.Scene().View().yaw, start.yaw);
}

TEST(GraphWidgets, ExportsThroughTheWrappers)
{
    // Removes the directory with both exported files when the test ends.
    QTemporaryDir dir;
    GraphWidget3D w3;
    w3.resize(500, 400);
    w3.show();
    CPlotvia3D* p3 = w3.Plot();
    const float tri[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    p3->DrawPolygonPtr(3, tri, true);
    const std::string bmp = dir.filePath("pos 13D.bmp").toStdString();
    ASSERT_TRUE(p3->SaveBitmap(bmp));
    EXPECT_EQ(QImage(QString::fromStdString(bmp)).size(), QSize(500, 400));

    GraphWidget2D w2;
    w2.resize(640, 480);
    w2.show();
    BuildTestScene2D(w2.Scene());
    const std::string emf = dir.filePath("pos 12D.emf").toStdString();
    ASSERT_TRUE(w2.Plot()->SaveMetafile(emf));
    QFile f(QString::fromStdString(emf));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const auto info = ReadEmf(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size()));
    ASSERT_TRUE(info);
    // The bounds are inclusive pixel positions, so a picture 640 wide ends at 639.
    EXPECT_EQ(info->bounds[2], 639);

    // A detached wrapper reaches no control: every call is a no-op answering 0.
    CPlotvia2D detached;
    double x1, y1, x2, y2;
    EXPECT_FALSE(detached.DrawLine(0, 0, 1, 1));
    EXPECT_FALSE(detached.GetExtents(x1, y1, x2, y2));
    EXPECT_EQ(detached.GetTextWidth(1, "abc"), 0.0);
    EXPECT_FALSE(detached.SaveMetafile(emf));
    CPlotvia3D detached3;
    EXPECT_EQ(detached3.CreateObject(3, tri), 0);
    EXPECT_EQ(detached3.GetViewParamCount(), 0);
    // Triangulation is computation, not drawing: bodies built without a window keep their faces.
    ASSERT_EQ(detached3.Triangulate(3, tri), 9);
    // Triangulate() answered the number of floats, 1 triangle x 3 corners x 3 coordinates = 9. The
    // wrapper holds the result until GetTriangulation() copies it into a buffer of that size.
    std::vector<float> out(9);
    detached3.GetTriangulation(out.data());
    // With the origin as first corner, the x and y of the other two add up to 1 + 0 + 0 + 1 = 2 in
    // either winding, so the check does not fix the direction.
    EXPECT_EQ(out[3] + out[4] + out[6] + out[7], 2.0f);
}

TEST(GraphWidgets, RecordersKeepTheCallSequenceAndStillDraw)
{
    Scene2D scene;
    // Calls are logged and also passed on to the scene given here.
    RecordingPlot2D plot(&scene);
    plot.BeginDrawing();
    plot.SetAttributes(0xFFFFFF, 4, 3, true);
    const double xs[] = {0, 1, 1}, ys[] = {0, 0, 1};
    plot.DrawPolygon(3, xs, ys);
    plot.EndDrawing();
    ASSERT_EQ(plot.calls.size(), 4u);
    // Arguments are kept as numbers in call order, so the flag true is stored as 1.
    EXPECT_EQ(plot.calls[1], (PlotCall{"SetAttributes", {0xFFFFFF, 4, 3, 1}, {}}));
    // The separate x and y arrays are logged as pairs after the count: 3, then (0,0), (1,0),
    // (1,1).
    EXPECT_EQ(plot.calls[2], (PlotCall{"DrawPolygon", {3, 0, 0, 1, 0, 1, 1}, {}}));
    // Only the polygon is an item of the picture; the other three calls leave none.
    EXPECT_EQ(scene.Current().size(), 1u);

    // Without a control behind it the recorder still hands out ids, counting from 1, where a plain
    // detached wrapper answers 0. Code that builds several objects can thus tell them apart in the
    // log.
    RecordingPlot3D detached;
    const float xy[] = {0, 0, 1, 0, 0, 1};
    EXPECT_EQ(detached.CreateObject(3, xy), 1);
    EXPECT_EQ(detached.CreateObject(3, xy), 2);
    const float from[] = {0, 0, 2}, to[] = {0, 0, 0};
    detached.SweepSection(from, to, 1, 2, 0);
    // Both points are flattened into the list, three numbers each, followed by the three plain
    // arguments.
    EXPECT_EQ(detached.calls.back(), (PlotCall{"SweepSection", {0, 0, 2, 0, 0, 0, 1, 2, 0}, {}}));
}
