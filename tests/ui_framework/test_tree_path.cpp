/*
 * Exercises functions that address the items of a tree view by paths with backslashes between the
 * levels. The fixture ties a standard item model to a view; the functions get only the view and
 * reach the items through it. PathOf turns an item back into its path, so that insertions can be
 * checked by a round trip. The cases cover finding, positions, item data, deleting, collecting,
 * selecting and logging, and end with views that have no model.
 */
#include <QStandardItemModel>
#include <QTreeView>
#include <gtest/gtest.h>

#include "services/scratch.h"
#include "ui_framework/tree_path.h"

namespace {

struct TreePathTest : ::testing::Test
{
    TreePathTest() { tree.setModel(&model); }
    std::string PathOf(QStandardItem* item)
    {
        std::string path;
        GetTreeItemPath(&path, item, &tree);
        return path;
    }
    // The view does not own its model. Declared first, the model is destroyed last and outlives
    // the view that points to it.
    QStandardItemModel model;
    QTreeView tree;
};

TEST_F(TreePathTest, InsertMakesMissingParentsOnceAndFindsTheItemsAgain)
{
    QStandardItem* c = nullptr;
    ASSERT_EQ(InsertTreePath(&c, "A\\B\\C", &tree, TVI_LAST, false), 1);
    EXPECT_EQ(PathOf(c), "A\\B\\C");
    QStandardItem* d = nullptr;
    // A and B exist by now and are reused: still one top-level item, with C and D both under B.
    ASSERT_EQ(InsertTreePath(&d, "A\\B\\D", &tree, TVI_LAST, false), 1);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(d->parent(), c->parent());
    EXPECT_EQ(c->parent()->rowCount(), 2);
    QStandardItem* again = nullptr;
    // The last argument ignores case, so the existing item is returned instead of a second branch
    // being made.
    ASSERT_EQ(InsertTreePath(&again, "a\\b\\c", &tree, TVI_LAST, true), 1);
    EXPECT_EQ(again, c);

    QStandardItem* found = nullptr;
    EXPECT_EQ(FindTreePath(&found, nullptr, "a\\b", &tree, true), 1);
    EXPECT_EQ(found, c->parent());
    EXPECT_EQ(FindTreePath(&found, nullptr, "a\\b", &tree, false), 0);
    // With a start item the path is relative to it: from A, "B\D" leads to D.
    EXPECT_EQ(FindTreePath(&found, c->parent()->parent(), "B\\D", &tree, false), 1);
    EXPECT_EQ(found, d);
    EXPECT_EQ(InsertTreePath(&found, "", &tree, TVI_LAST, false), 0);
}

TEST_F(TreePathTest, InsertPositionsAndDataAndDelete)
{
    QStandardItem* item = nullptr;
    // M goes in first, B is sorted in before it, Z goes to the front and Q to the end, which gives
    // Z, B, M, Q. The result pointer may be null.
    InsertTreePath(nullptr, "M", &tree, TVI_LAST, false);
    InsertTreePath(nullptr, "B", &tree, TVI_SORT, false);
    InsertTreePath(nullptr, "Z", &tree, TVI_FIRST, false);
    // Leading blanks are dropped from the path, as the round trip shows.
    ASSERT_EQ(InsertTreePathEx(&item, "  Q\\w", 7, 173, &tree, TVI_LAST, false), 1);
    EXPECT_EQ(PathOf(item), "Q\\w");
    EXPECT_EQ(GetTreeItemData(item), 7);
    EXPECT_EQ(item->data(kTreeItemImageRole).toInt(), 173);
    EXPECT_EQ(model.item(0)->text(), "Z");
    EXPECT_EQ(model.item(1)->text(), "B");
    EXPECT_EQ(model.item(2)->text(), "M");

    // At the first level an item matches by its data as well.
    EXPECT_EQ(FindTreePathOrData(&item, nullptr, "nothing", 0, &tree, false), 1);
    EXPECT_EQ(item->text(), "Z");
    // A blank path finds nothing, even though the same data value matched just before.
    EXPECT_EQ(FindTreePathOrData(&item, nullptr, "   ", 0, &tree, false), 0);

    // Deleting Q takes its child along, so Z, B and M remain and the path "Q\w" no longer leads
    // anywhere.
    EXPECT_TRUE(DeleteTreePath("q", &tree, true));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_FALSE(DeleteTreePath("Q\\w", &tree, false));
}

TEST_F(TreePathTest, AComponentHoldingABackslashMisnestsWithoutHarm)
{
    // A folder described "a\b" becomes two levels; a path of empty and very many components too.
    QStandardItem* item = nullptr;
    ASSERT_EQ(InsertTreePath(&item, "Pos\\a\\b\\qk", &tree, TVI_LAST, true), 1);
    EXPECT_EQ(PathOf(item), "Pos\\a\\b\\qk");
    // Empty components become levels with empty text, so this path makes four levels and reads
    // back unchanged.
    EXPECT_EQ(InsertTreePath(&item, "\\\\x\\", &tree, TVI_LAST, true), 1);
    EXPECT_EQ(PathOf(item), "\\\\x\\");
    std::string deep;
    // Each "d" nests in the one before it, giving a single branch 5001 levels deep that collecting
    // and deleting have to get through.
    for (int i = 0; i < 5000; ++i)
        deep += "d\\";
    EXPECT_EQ(InsertTreePath(&item, deep + "leaf", &tree, TVI_LAST, false), 1);
    std::vector<QStandardItem*> all;
    EXPECT_TRUE(CollectTreeItems(nullptr, &tree, &all, true));
    EXPECT_GT(all.size(), 5000u);
    EXPECT_TRUE(DeleteTreePath("d", &tree, false));
}

TEST_F(TreePathTest, CollectOrdersAndSelection)
{
    for (const char* path : {"R\\A\\A1", "R\\A\\A2", "R\\B\\B1"})
        InsertTreePath(nullptr, path, &tree, TVI_LAST, false);
    auto texts = [](const std::vector<QStandardItem*>& items) {
        std::string out;
        for (QStandardItem* it : items)
            out += it->text().toStdString() + " ";
        return out;
    };
    std::vector<QStandardItem*> with, without;
    CollectTreeItems(model.item(0), &tree, &with, true);
    CollectTreeItems(model.item(0), &tree, &without, false);
    // With the flag the start item comes first and each branch is followed to its end. Without it
    // the start item is left out, and A and B come before their children.
    EXPECT_EQ(texts(with), "R A A1 A2 B B1 ");
    EXPECT_EQ(texts(without), "A B A1 A2 B1 ");

    tree.resize(200, 200);
    tree.expandAll();
    QStandardItem* selected = nullptr;
    EXPECT_TRUE(SelectTreePath(&selected, "R\\B\\B1", &tree, false));
    EXPECT_EQ(tree.currentIndex(), selected->index());
    // A failed selection clears the result pointer and makes the first top-level item current, so
    // the earlier selection is not kept.
    EXPECT_FALSE(SelectTreePath(&selected, "R\\X", &tree, false));
    EXPECT_EQ(selected, nullptr);
    EXPECT_EQ(tree.currentIndex(), model.item(0)->index());

    ScratchEnv env;
    EXPECT_TRUE(LogTreePaths(&tree, env.Path("tree.log")));
    const std::string log = ReadFileText(env.Path("tree.log"));
    EXPECT_NE(log.find(" R\\A\\A1\n"), std::string::npos);
    // A1 is logged with its full path, while the branch R gets no line of its own.
    EXPECT_EQ(log.find(" R\n"), std::string::npos);
}

TEST(TreePathNoModel, EveryFunctionRefusesAViewWithoutItsModel)
{
    QTreeView tree;
    QStandardItem* item = nullptr;
    std::vector<QStandardItem*> items;
    EXPECT_EQ(InsertTreePath(&item, "A", &tree, TVI_LAST, false), 0);
    EXPECT_EQ(InsertTreePath(&item, "A", nullptr, TVI_LAST, false), 0);
    EXPECT_EQ(FindTreePath(&item, nullptr, "A", &tree, false), 0);
    EXPECT_FALSE(SelectTreePath(&item, "A", &tree, false));
    EXPECT_FALSE(CollectTreeItems(nullptr, &tree, &items, true));
    EXPECT_FALSE(EndTreeUpdate(nullptr));
}

}  // namespace
