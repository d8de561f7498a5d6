#include "ui_framework/browse_for_folder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTreeView>

#include "base/numtext.h"
#include "platform/os/os_message.h"
#include "services/regsettings.h"
#include "ui_framework/qor_dialog.h"

namespace {

QString Cleaned(const std::string& path)
{
    return QDir::cleanPath(QString::fromStdString(path));
}

bool IsAtOrBelow(const QString& path, const QString& root)
{
    return root.isEmpty() || root == QLatin1String("/") || path == root || path.startsWith(root + '/');
}

// Shows the root folder, the folders below it, and the folders on the way down to it.
class RootFilter : public QSortFilterProxyModel
{
public:
    explicit RootFilter(const QString& root, QObject* parent) : QSortFilterProxyModel(parent), root_(root) {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* model = static_cast<const QFileSystemModel*>(sourceModel());
        const QString path = model->filePath(model->index(row, 0, parent));
        return IsAtOrBelow(path, root_) || root_.startsWith(path == "/" ? path : path + '/');
    }

private:
    QString root_;
};

QWidget* ApplicationMainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w))
            return w;
    return nullptr;
}

}  // namespace

std::string PathToItemList(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    if (path.empty() || !info.isDir()) {
        QorMessageBox("Fehler beim Erzeugen der ItemIDList", "", MB_OK);
        return std::string();
    }
    return QDir::cleanPath(info.absoluteFilePath()).toStdString();
}

CBrowseForFolder::CBrowseForFolder(QWidget* owner, const std::string& root, const std::string& title)
    : owner_(owner), root_(root), title_(title)
{
}

CBrowseForFolder::CBrowseForFolder(QWidget* owner, const std::string& root, int titleId) : owner_(owner), root_(root)
{
    if (titleId > 0)
        SetTitle(titleId);
}

CBrowseForFolder::~CBrowseForFolder() = default;

void CBrowseForFolder::SetFlags(unsigned flags)
{
    if (!dialog_)
        flags_ = flags;
}

void CBrowseForFolder::SetOwner(QWidget* owner)
{
    if (!dialog_)
        owner_ = owner;
}

void CBrowseForFolder::SetRoot(const std::string& root)
{
    if (!dialog_)
        root_ = root;
}

void CBrowseForFolder::SetTitle(const std::string& title)
{
    if (!dialog_)
        title_ = title;
}

bool CBrowseForFolder::SetTitle(int titleId)
{
    if (dialog_ || titleId <= 0)
        return false;
    const std::string text = LoadResourceString(static_cast<unsigned>(titleId));
    if (text.empty())
        return false;
    title_ = text;
    return true;
}

void CBrowseForFolder::EnableOK(bool on)
{
    if (dialog_)
        if (QWidget* ok = dialog_->Item(1))
            ok->setEnabled(on);
}

void CBrowseForFolder::SetStatusText(const std::string& text)
{
    if (dialog_)
        if (auto* label = dialog_->ItemAs<QLabel>(kStatus))
            label->setText(QString::fromStdString(text));
}

void CBrowseForFolder::SetSelectionPath(const std::string& path)
{
    if (!dialog_)
        return;
    auto* tree = dialog_->ItemAs<QTreeView>(kTree);
    const QString wanted = Cleaned(path);
    if (!tree || !QFileInfo(wanted).isDir() || !IsAtOrBelow(wanted, Cleaned(root_)))
        return;
    auto* proxy = static_cast<QSortFilterProxyModel*>(tree->model());
    auto* model = static_cast<QFileSystemModel*>(proxy->sourceModel());
    const QModelIndex index = proxy->mapFromSource(model->index(wanted));
    if (index.isValid()) {
        tree->setCurrentIndex(index);
        tree->scrollTo(index);
    }
    Select(wanted.toStdString());
}

void CBrowseForFolder::Select(const std::string& path)
{
    if (path == selected_)
        return;
    selected_ = path;
    EnableOK(!selected_.empty());
    OnSelChanged(selected_);
}

bool CBrowseForFolder::Browse()
{
    CQorDialog dialog(owner_);
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dialog.LoadTemplate("BrowseForFolder");
    if (auto* label = dialog.ItemAs<QLabel>(kTitle))
        label->setText(QString::fromStdString(title_));
    if (auto* label = dialog.ItemAs<QLabel>(kStatus))
        label->setVisible(flags_ & BIF_STATUSTEXT);

    const QString root = Cleaned(root_);
    auto* model = new QFileSystemModel(&dialog);
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model->setRootPath(root.isEmpty() ? QStringLiteral("/") : root);
    auto* proxy = new RootFilter(root, &dialog);
    proxy->setSourceModel(model);
    auto* tree = dialog.ItemAs<QTreeView>(kTree);
    if (tree) {
        tree->setModel(proxy);
        tree->setHeaderHidden(true);
        for (int column = 1; column < model->columnCount(); ++column)
            tree->hideColumn(column);
        // The root's parent is the top of the tree, so that the root itself is its one entry.
        const QString top = root.isEmpty() || root == "/" ? QString() : QFileInfo(root).absolutePath();
        tree->setRootIndex(top.isEmpty() ? QModelIndex() : proxy->mapFromSource(model->index(top)));
        QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, &dialog,
                         [this, model, proxy](const QModelIndex& current) {
                             Select(current.isValid() ? model->filePath(proxy->mapToSource(current)).toStdString()
                                                      : std::string());
                         });
    }

    dialog_ = &dialog;
    selected_.clear();
    EnableOK(false);
    if (!root.isEmpty())
        SetSelectionPath(root_);
    OnInit();
    const int answer = QorRunModal(&dialog);
    dialog_ = nullptr;
    if (answer != IDOK || selected_.empty())
        return false;
    result_ = selected_;
    return true;
}

CProjectBrowser::CProjectBrowser(const std::string& prompt, const std::string& startFolder)
    : CBrowseForFolder(ApplicationMainWindow(), std::string(), prompt), prompt_(prompt)
{
    SetFlags(BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_RETURNFSANCESTORS);
    if (!startFolder.empty())
        SetRoot(PathToItemList(startFolder.back() == '/' ? startFolder : startFolder + "/"));
}

void InstallProjectFolderBrowser()
{
    CRegSettings::SetFolderBrowser([](const std::string& prompt, std::string* folder) {
        CProjectBrowser browser(prompt, std::string());
        if (!browser.Browse())
            return false;
        *folder = browser.GetFolderPath();
        return true;
    });
}
