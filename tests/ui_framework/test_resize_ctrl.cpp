#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "ui_framework/qor_dialog.h"
#include "ui_framework/resize_ctrl.h"

namespace {

TEST(ResizeCtrl, EdgesFollowTheirShareOfTheClientArea)
{
    QWidget parent;
    auto* tabs = new QWidget(&parent);
    auto* half = new QWidget(&parent);
    CResizeCtrl layout;
    layout.Add(tabs, 0, 0, 100, 100, 2, 2, -2, -2);
    layout.Add(half, 50, 0, 100, 100, 0, 0, 0, 0);

    layout.Resize(QRect(0, 0, 400, 300));
    EXPECT_EQ(tabs->geometry(), QRect(2, 2, 396, 296));
    layout.Resize(QRect(0, 0, 101, 50));
    EXPECT_EQ(half->x(), 50);  // 50 % of 101 is truncated
    EXPECT_EQ(half->width(), 51);

    // No area: nothing moves.
    layout.Resize(QRect(0, 0, 400, 0));
    EXPECT_EQ(half->geometry(), QRect(50, 0, 51, 50));
    layout.Resize(QRect(0, 0, 0, 300));
    EXPECT_EQ(half->geometry(), QRect(50, 0, 51, 50));
}

TEST(ResizeCtrl, LayoutValuesAndRepeatedOrDeletedRegistrations)
{
    QWidget parent;
    auto* edit = new QWidget(&parent);
    auto* gone = new QWidget(&parent);
    CResizeCtrl layout;
    layout.Add(edit, 0, 0, 50, 10, 1, 2, 3, 4);
    layout.Add(gone, 0, 0, 100, 100, 0, 0, 0, 0);
    layout.Add(edit, 10, 20, 30, 40, 5, 6, 7, 8);
    int values[8] = {};
    EXPECT_EQ(layout.GetLayout(edit, values), 2);
    EXPECT_EQ(std::vector<int>(values, values + 8), (std::vector<int>{10, 20, 30, 40, 5, 6, 7, 8}));
    const int replaced[8] = {0, 0, 100, 0, 10, 10, -10, 30};
    EXPECT_EQ(layout.SetLayout(edit, replaced), 2);
    EXPECT_EQ(layout.GetLayout(&parent, values), 0);

    delete gone;  // a deleted control is passed over
    layout.Resize(QRect(0, 0, 200, 100));
    EXPECT_EQ(edit->geometry(), QRect(10, 10, 180, 20));
}

// A resizable page that lays out its controls from its resize handler.
class ResizingPage : public CQorDialog
{
public:
    ResizingPage()
    {
        edit = new QLineEdit(this);
        ok = new QPushButton("OK", this);
        layout.Add(edit, 0, 0, 100, 0, 10, 10, -10, 34);
        layout.Add(ok, 100, 100, 100, 100, -90, -34, -10, -10);
        resize(300, 200);
    }
    QLineEdit* edit;
    QPushButton* ok;
    CResizeCtrl layout;

protected:
    void resizeEvent(QResizeEvent*) override { layout.Resize(rect()); }
};

TEST(ResizeCtrl, ADialogKeepsItsProportionsWhenTheUserResizesIt)
{
    ResizingPage page;
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(page.edit->geometry(), QRect(10, 10, 280, 24));
    EXPECT_EQ(page.ok->geometry(), QRect(210, 166, 80, 24));
    page.resize(500, 400);
    QApplication::processEvents();
    EXPECT_EQ(page.edit->geometry(), QRect(10, 10, 480, 24));
    EXPECT_EQ(page.ok->geometry(), QRect(410, 366, 80, 24));
}

TEST(ResizeCtrl, RectanglesInParentAndGrandparent)
{
    QWidget top;
    top.resize(300, 200);
    auto* page = new QWidget(&top);
    page->setGeometry(20, 30, 200, 100);
    auto* item = new QWidget(page);
    item->setGeometry(5, 6, 40, 12);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));

    QRect r;
    ASSERT_EQ(GetRectInParent(page, item, &r), 1);
    EXPECT_EQ(r, QRect(5, 6, 40, 12));
    int x = -1, y = -1;
    ASSERT_EQ(GetTopLeftInParent(page, item, &x, &y), 1);
    EXPECT_EQ(QPoint(x, y), QPoint(5, 6));
    EXPECT_EQ(GetWidthInParent(page, item), 40);
    EXPECT_EQ(GetHeightInParent(page, item), 12);
    EXPECT_EQ(GetRectInParent(nullptr, item, &r), 0);
    EXPECT_EQ(GetWidthInParent(page, nullptr), 0);
    // Relative to a window, its frame counts.
    ASSERT_EQ(GetRectInParent(&top, page, &r), 1);
    EXPECT_EQ(r.topLeft(), QPoint(20, 30) + (top.geometry().topLeft() - top.frameGeometry().topLeft()));

    item->setProperty("qorDlgId", 1001);
    ASSERT_EQ(GetItemRectInGrandparent(page, 1001, &r), 1);
    EXPECT_EQ(r.size(), QSize(40, 12));
    EXPECT_EQ(r.topLeft(), QPoint(25, 36) + (top.geometry().topLeft() - top.frameGeometry().topLeft()));
    EXPECT_EQ(GetItemRectInGrandparent(page, 1002, &r), 0);
    EXPECT_EQ(GetItemRectInGrandparent(&top, 1001, &r), 0);  // a window has no parent here
}

}  // namespace
