#include "ui_framework/tree_path.h"

#include <QStandardItemModel>
#include <QTreeView>

#include "base/numtext.h"
#include "base/textcore.h"
#include "services/logfile.h"

namespace {

QStandardItemModel* ModelOf(QTreeView* tree)
{
    return tree ? qobject_cast<QStandardItemModel*>(tree->model()) : nullptr;
}

// The item whose children a search starts from: the start, or the model's invisible root.
QStandardItem* Parent(QStandardItemModel* model, QStandardItem* start)
{
    return start ? start : model->invisibleRootItem();
}

bool SameText(const std::string& a, const std::string& b, bool ignoreCase)
{
    return ignoreCase ? qor::EqualsFolded(a, b) : a == b;
}

std::string TextOf(const QStandardItem* item)
{
    return item->text().toStdString();
}

QStandardItem* FindChild(QStandardItem* parent, const std::string& text, bool ignoreCase, const std::int64_t* data)
{
    for (int row = 0; row < parent->rowCount(); ++row) {
        QStandardItem* child = parent->child(row);
        if (!child)
            continue;
        if (SameText(TextOf(child), text, ignoreCase) || (data && GetTreeItemData(child) == *data))
            return child;
    }
    return nullptr;
}

// Walks the components of path from the children of parent; answers the item of the last one.
// firstData also matches an item of the first level by its data.
QStandardItem* Walk(QStandardItem* parent, const std::string& path, bool ignoreCase, const std::int64_t* firstData)
{
    size_t begin = 0;
    for (;;) {
        const size_t end = path.find('\\', begin);
        const std::string component = path.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        parent = FindChild(parent, component, ignoreCase, firstData);
        firstData = nullptr;
        if (!parent || end == std::string::npos)
            return parent;
        begin = end + 1;
    }
}

QStandardItem* InsertChild(QStandardItem* parent, const std::string& text, int insertAfter)
{
    auto* item = new QStandardItem(QString::fromStdString(text));
    item->setEditable(false);
    int row = parent->rowCount();
    if (insertAfter == TVI_FIRST) {
        row = 0;
    } else if (insertAfter == TVI_SORT) {
        for (row = 0; row < parent->rowCount(); ++row)
            if (parent->child(row) && parent->child(row)->text() > item->text())
                break;
    }
    parent->insertRow(row, item);
    return item;
}

void Repaint(QTreeView* tree)
{
    tree->setUpdatesEnabled(true);
    tree->viewport()->update();
    tree->update();
}

}  // namespace

std::int64_t GetTreeItemData(const QStandardItem* item)
{
    return item ? item->data(kTreeItemDataRole).toLongLong() : 0;
}

void SetTreeItemData(QStandardItem* item, std::int64_t data)
{
    if (item)
        item->setData(QVariant::fromValue<qlonglong>(data), kTreeItemDataRole);
}

int FindTreePath(QStandardItem** item, QStandardItem* start, const std::string& path, QTreeView* tree, bool ignoreCase)
{
    QStandardItemModel* model = ModelOf(tree);
    if (!model)
        return 0;
    QStandardItem* found = Walk(Parent(model, start), path, ignoreCase, nullptr);
    if (item)
        *item = found;
    return found ? 1 : 0;
}

int FindTreePathOrData(QStandardItem** item, QStandardItem* start, const std::string& path, std::int64_t data,
                       QTreeView* tree, bool ignoreCase)
{
    QStandardItemModel* model = ModelOf(tree);
    const std::string trimmed = TrimLeadingBlanks(path);
    if (!model || trimmed.empty())
        return 0;
    QStandardItem* found = Walk(Parent(model, start), trimmed, ignoreCase, &data);
    if (item)
        *item = found;
    return found ? 1 : 0;
}

bool GetTreeItemPath(std::string* text, QStandardItem* item, QTreeView* tree)
{
    if (!text)
        return false;
    text->clear();
    if (!ModelOf(tree) || !item)
        return false;
    std::vector<std::string> parts;
    for (QStandardItem* it = item; it; it = it->parent())
        parts.push_back(TextOf(it));
    for (size_t i = parts.size(); i-- > 0;) {
        *text += parts[i];
        if (i > 0)
            *text += '\\';
    }
    return true;
}

int InsertTreePath(QStandardItem** item, const std::string& path, QTreeView* tree, int insertAfter, bool ignoreCase)
{
    QStandardItemModel* model = ModelOf(tree);
    if (!model || path.empty())
        return 0;
    // Down the existing items as far as they go, then every missing component is made in turn.
    QStandardItem* parent = model->invisibleRootItem();
    size_t begin = 0;
    bool making = false;
    for (;;) {
        const size_t end = path.find('\\', begin);
        const std::string component = path.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        QStandardItem* child = making ? nullptr : FindChild(parent, component, ignoreCase, nullptr);
        if (!child) {
            making = true;
            child = InsertChild(parent, component, insertAfter);
        }
        parent = child;
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    if (item)
        *item = parent;
    return 1;
}

int InsertTreePathEx(QStandardItem** item, const std::string& path, std::int64_t data, int image, QTreeView* tree,
                     int insertAfter, bool ignoreCase)
{
    QStandardItem* made = nullptr;
    if (!InsertTreePath(&made, TrimLeadingBlanks(path), tree, insertAfter, ignoreCase))
        return 0;
    SetTreeItemData(made, data);
    made->setData(image, kTreeItemImageRole);
    if (item)
        *item = made;
    return 1;
}

bool DeleteTreePath(const std::string& path, QTreeView* tree, bool ignoreCase)
{
    QStandardItem* found = nullptr;
    if (!FindTreePath(&found, nullptr, path, tree, ignoreCase))
        return false;
    QStandardItem* parent = found->parent() ? found->parent() : ModelOf(tree)->invisibleRootItem();
    parent->removeRow(found->row());
    return true;
}

bool SelectTreePath(QStandardItem** item, const std::string& path, QTreeView* tree, bool ignoreCase)
{
    QStandardItemModel* model = ModelOf(tree);
    if (item)
        *item = nullptr;
    if (!model)
        return false;
    QStandardItem* found = nullptr;
    FindTreePath(&found, nullptr, path, tree, ignoreCase);
    QModelIndex index;
    if (found) {
        index = found->index();
        tree->scrollTo(index);
    } else {
        index = tree->indexAt(QPoint(1, 1));
        if (!index.isValid())
            index = model->index(0, 0);
    }
    if (index.isValid() && tree->selectionModel())
        tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Repaint(tree);
    if (item)
        *item = found;
    return found != nullptr;
}

bool EndTreeUpdate(QTreeView* tree)
{
    if (!ModelOf(tree))
        return false;
    Repaint(tree);
    return true;
}

bool CollectTreeItems(QStandardItem* start, QTreeView* tree, std::vector<QStandardItem*>* items, bool includeStart)
{
    QStandardItemModel* model = ModelOf(tree);
    if (!model || !items)
        return false;
    QStandardItem* root = Parent(model, start);
    auto children = [](QStandardItem* parent) {
        std::vector<QStandardItem*> list;
        for (int row = 0; row < parent->rowCount(); ++row)
            if (QStandardItem* child = parent->child(row))
                list.push_back(child);
        return list;
    };
    std::vector<QStandardItem*> stack{root};
    while (!stack.empty()) {
        QStandardItem* current = stack.back();
        stack.pop_back();
        const std::vector<QStandardItem*> below = children(current);
        if (includeStart) {
            if (current != model->invisibleRootItem())
                items->push_back(current);
        } else {
            items->insert(items->end(), below.begin(), below.end());
        }
        stack.insert(stack.end(), below.rbegin(), below.rend());
    }
    return true;
}

bool LogTreePaths(QTreeView* tree, const std::string& logPath)
{
    QStandardItemModel* model = ModelOf(tree);
    if (!model)
        return false;
    std::vector<QStandardItem*> items;
    if (QStandardItem* first = model->item(0))
        CollectTreeItems(first, tree, &items, false);
    CLogFile log(logPath);
    for (QStandardItem* it : items) {
        std::string path;
        GetTreeItemPath(&path, it, tree);
        log.WriteLine(path);
    }
    return true;
}
