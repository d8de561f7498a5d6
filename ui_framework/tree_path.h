#pragma once
// The items of a tree control as a hierarchy of backslash paths: "group\subgroup\entry", each
// component the text of one item. The value-import dialogs, the project and plausibility views and
// the material import fill their trees this way.
//
// A tree control is a QTreeView whose model is a QStandardItemModel; every function answers false
// (or 0) when the view is missing or has another model. Paths are split at every '\', so a text that
// itself holds a '\' nests one level deeper than meant; nothing worse comes of it. The walks are
// iterative: a path of any depth costs no stack.
#include <cstdint>
#include <string>
#include <vector>

class QStandardItem;
class QTreeView;

// Where InsertTreePath puts a new item among its siblings.
inline constexpr int TVI_FIRST = 0;
inline constexpr int TVI_LAST = 1;
inline constexpr int TVI_SORT = 2;  // before the first sibling whose text sorts after it

// The item data (an integer the caller chooses) and the image (an icon index) of an item.
inline constexpr int kTreeItemDataRole = 0x0100 + 1;  // Qt::UserRole + 1
inline constexpr int kTreeItemImageRole = 0x0100 + 2;
std::int64_t GetTreeItemData(const QStandardItem* item);
void SetTreeItemData(QStandardItem* item, std::int64_t data);

// Follows the path from the children of start (the top level when start is null): 1 and the item of
// the last component, 0 when a component is not found.
int FindTreePath(QStandardItem** item, QStandardItem* start, const std::string& path, QTreeView* tree,
                 bool ignoreCase);
// The path trimmed on the left (empty: 0); at the first level an item also matches by its data.
int FindTreePathOrData(QStandardItem** item, QStandardItem* start, const std::string& path, std::int64_t data,
                       QTreeView* tree, bool ignoreCase);
// The texts of the item's parents, outermost first, each followed by '\', then its own text. The text
// is emptied first; false without an item.
bool GetTreeItemPath(std::string* text, QStandardItem* item, QTreeView* tree);
// The item of the path, made with every missing item above it (text only) at the insert position.
// An empty path answers 0.
int InsertTreePath(QStandardItem** item, const std::string& path, QTreeView* tree, int insertAfter, bool ignoreCase);
// InsertTreePath for the left-trimmed path, then the item's data and image are set.
int InsertTreePathEx(QStandardItem** item, const std::string& path, std::int64_t data, int image, QTreeView* tree,
                     int insertAfter, bool ignoreCase);
// Deletes the item of the path with everything below it; false when the path is not found.
bool DeleteTreePath(const std::string& path, QTreeView* tree, bool ignoreCase);
// Selects the item of the path (scrolled into view), else the first visible item, and repaints.
// Answers whether the path was found; item is the found item or null.
bool SelectTreePath(QStandardItem** item, const std::string& path, QTreeView* tree, bool ignoreCase);
// Turns redraw on and repaints. Callers turn it off before filling a tree.
bool EndTreeUpdate(QTreeView* tree);
// With includeStart the start and then each child's subtree, pre-order; without, first all children
// of the start, then each child's subtree built the same way. A null start stands for the top level.
bool CollectTreeItems(QStandardItem* start, QTreeView* tree, std::vector<QStandardItem*>* items, bool includeStart);
// Writes the path of every item below the first top-level item as one line of the log file.
bool LogTreePaths(QTreeView* tree, const std::string& logPath);
