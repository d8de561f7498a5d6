#include "load_dialogs/common_results_dlg.h"

#include <algorithm>
#include <array>

#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "host/host_commands.h"
#include "host/last_data.h"
#include "load_dialogs/last_dlg.h"
#include "load_dialogs/last_preview_dlg.h"
#include "platform/lingo/lingo.h"
#include "platform/os/os_process.h"
#include "platform/rtfout/rtf_scan.h"
#include "ui_framework/shown_number.h"

namespace {

// Behind the line break the results' note marks as RTF does ("{\\par \\pard}") at `i`; npos
// where none stands.
size_t NoteLineBreakEnd(std::string_view note, size_t i)
{
    if (note[i] != '{' || i + 1 >= note.size())
        return std::string::npos;
    const rtfout::scan::Token par = rtfout::scan::TokenAt(note, i + 1);
    if (!rtfout::scan::IsWord(par, "par") || par.word.hasParam || par.end >= note.size())
        return std::string::npos;
    const rtfout::scan::Token pard = rtfout::scan::TokenAt(note, par.end);
    if (!rtfout::scan::IsWord(pard, "pard") || pard.word.hasParam || pard.end >= note.size() || note[pard.end] != '}')
        return std::string::npos;
    return pard.end + 1;
}

constexpr LingSection kCommonResultsTexts{"QOR Eingabe", "tektra_i_common", "CommonResultsDlg"};

std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = path.find('\\', start);
        parts.push_back(path.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

QTreeWidgetItem* FindChild(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& text)
{
    const int n = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* item = parent ? parent->child(i) : tree->topLevelItem(i);
        if (item->text(0) == text)
            return item;
    }
    return nullptr;
}

}  // namespace

QTreeWidgetItem* InsertTreePath(QTreeWidget* tree, const std::string& path)
{
    QTreeWidgetItem* parent = nullptr;
    for (const std::string& part : SplitPath(path)) {
        const QString text = QString::fromStdString(part);
        QTreeWidgetItem* item = FindChild(tree, parent, text);
        if (!item) {
            item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
            item->setText(0, text);
        }
        parent = item;
    }
    return parent;
}

CCommonResultsDlg::CCommonResultsDlg(QWidget* parent) : CDlgBase(parent)
{
    setWindowFlags(Qt::Widget);
    LoadTemplate(kTemplate);
    templateSize_ = size();
    for (int id : {kTree, kTitle, kList, kNote, kMakeDocument, kProofFiles})
        if (const QWidget* w = Item(id))
            templateRects_[id] = w->geometry();
    tree_ = ReplaceItem(kTree, new QTreeWidget(this));
    list_ = ReplaceItem(kList, new QTreeWidget(this));
    if (tree_) {
        tree_->setHeaderHidden(true);
        tree_->setRootIsDecorated(true);
        // Long result names stay readable: the column is as wide as its widest shown entry (at
        // least the tree's width), the tree scrolls sideways, and each entry's tooltip holds it whole.
        tree_->header()->setStretchLastSection(false);
        tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        tree_->viewport()->installEventFilter(this);
        connect(tree_, &QTreeWidget::expanded, this, [this] { FitTreeColumn(); });
        connect(tree_, &QTreeWidget::collapsed, this, [this] { FitTreeColumn(); });
        connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionChanged(); });
    }
    if (list_) {
        list_->setRootIsDecorated(false);
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        list_->header()->setSectionsClickable(false);
        list_->setColumnCount(0);
    }
}

void CCommonResultsDlg::resizeEvent(QResizeEvent* event)
{
    CDlgBase::resizeEvent(event);
    if (!layoutRegistered_) {
        layoutRegistered_ = true;
        for (int id : {kTree, kTitle, kList, kNote, kMakeDocument, kProofFiles})
            if (QWidget* w = Item(id))
                Layout().Add(w, 0, 0, 0, 0, 0, 0, 0, 0);
        ArrangeForNote();
    }
    Layout().Resize(rect());
}

void CCommonResultsDlg::ArrangeForNote()
{
    const QWidget* note = Item(kNote);
    noteShown_ = note && !note->isHidden();
    const QRect tree = templateRects_[kTree], list = templateRects_[kList], noteRect = templateRects_[kNote];
    const int height = templateSize_.height();
    const int right = templateSize_.width() - noteRect.right() - 1;
    const int gap = list.left() - tree.right() - 1;
    for (int id : {kTree, kTitle, kList, kNote, kMakeDocument, kProofFiles}) {
        QWidget* w = Item(id);
        if (!w)
            continue;
        const QRect r = templateRects_[id];
        const bool button = id == kMakeDocument || id == kProofFiles;
        // Percent and offset of the left and right edges. With a note the list and the note share
        // the width beside the tree; without one the right part would stay empty while the tree's
        // entries are cut, so the tree takes two fifths of the width and the list and the buttons
        // under it move to its right.
        std::array<int, 4> across;
        if (id == kNote)
            across = {60, 100, 0, -right};
        else if (noteShown_)
            across = id == kTree || button ? std::array<int, 4>{0, 0, r.left(), r.right() + 1}
                                           : std::array<int, 4>{0, 60, r.left(), -2};
        else if (id == kTree)
            across = {0, 40, r.left(), 0};
        else if (button)
            across = {40, 40, gap + r.left() - list.left(), gap + r.right() + 1 - list.left()};
        else
            across = {40, 100, gap, -right};
        // Percent and offset of the top and bottom edges: the path keeps its height, a button its
        // distance to the page's bottom, the others take the height.
        const std::array<int, 4> down = id == kTitle ? std::array<int, 4>{0, 0, r.top(), r.bottom() + 1}
                                        : button     ? std::array<int, 4>{100, 100, r.top() - height, r.bottom() + 1 - height}
                                                     : std::array<int, 4>{0, 100, r.top(), r.bottom() + 1 - height};
        const int values[8] = {across[0], down[0], across[1], down[1], across[2], down[2], across[3], down[3]};
        Layout().SetLayout(w, values);
    }
}

bool CCommonResultsDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (tree_ && watched == tree_->viewport() && event->type() == QEvent::Resize)
        FitTreeColumn();
    return CDlgBase::eventFilter(watched, event);
}

void CCommonResultsDlg::FitTreeColumn()
{
    if (!tree_)
        return;
    tree_->resizeColumnToContents(0);
    if (tree_->columnWidth(0) < tree_->viewport()->width())
        tree_->setColumnWidth(0, tree_->viewport()->width());
}

void CCommonResultsDlg::OnInitDialog()
{
    kCommonResultsTexts.TranslateDialog(this);
    if (auto* b = ItemAs<QPushButton>(kMakeDocument)) {
        b->setText(QString::fromStdString(kCommonResultsTexts("Ergebnisdokument erzeugen")));
        connect(b, &QPushButton::clicked, this, [this] { OnMakeResultDocument(); });
    }
    if (auto* b = ItemAs<QPushButton>(kProofFiles))
        connect(b, &QPushButton::clicked, this, [this] { OnOpenProofFiles(); });
}

void CCommonResultsDlg::SetResults(CLastResults* results, CPlotvia2D* resultGraph)
{
    results_ = results;
    resultGraph_ = resultGraph;
}

void CCommonResultsDlg::FillResultTree(bool expandRoots)
{
    if (!results_ || !tree_)
        return;
    QSignalBlocker block(tree_);
    tree_->clear();
    QTreeWidgetItem* first = nullptr;
    for (const CResultTreeItem& item : results_->m_tree) {
        QTreeWidgetItem* node = InsertTreePath(tree_, item.path);
        node->setData(0, Qt::UserRole, item.id);
        if (item.path.find('\\') == std::string::npos) {
            QFont font = node->font(0);
            font.setBold(true);
            node->setFont(0, font);
            node->setExpanded(expandRoots);
            tree_->scrollToItem(node);
        }
        if (item.flag)
            tree_->scrollToItem(node);
        if (!first)
            first = node;
    }
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        (*it)->setToolTip(0, (*it)->text(0));
    if (first)
        tree_->setCurrentItem(first);
    block.unblock();
    FitTreeColumn();
    if (first)
        OnSelectionChanged();
    tree_->setStyleSheet(QStringLiteral("QTreeWidget { background: white; }"));
}

void CCommonResultsDlg::OnSelectionChanged()
{
    if (!results_ || !tree_ || !data_)
        return;
    QTreeWidgetItem* current = tree_->currentItem();
    if (!current)
        return;
    // A group item carries no number of its own: it selects the result 0, which the results give
    // to none, so the sketch draws nothing new and the list says where the values are.
    const QVariant data = current->data(0, Qt::UserRole);
    const int id = data.isValid() ? data.toInt() : 0;
    bool shown = false;
    for (CResultTreeItem& item : results_->m_tree)
        if (item.id == id) {
            ShowResult(item);
            SendRtfTip(item.caption);
            shown = true;
            break;
        }
    if (!shown && !data.isValid()) {
        CResultTreeItem group;
        group.path = current->text(0).toStdString();
        ShowResult(group);
    }
    if (id != data_->m_selectedResultItem) {
        data_->m_selectedResultItem = id;
        if (follows_)
            RedrawSketches();
    }
}

void CCommonResultsDlg::RedrawSketches()
{
    data_->UpdateSketch(0);
    data_->Update2DView(0);
    data_->Update3DView(0);
}

void CCommonResultsDlg::ShowResult(CResultTreeItem& item)
{
    if (list_ && !item.HasRows()) {
        // A group holds no values of its own: say where they are rather than show an empty list.
        list_->clear();
        list_->setColumnCount(1);
        list_->setHeaderLabels({QString::fromStdString(kCommonResultsTexts("Gruppe"))});
        auto* line = new QTreeWidgetItem(list_);
        line->setText(0, QString::fromStdString(kCommonResultsTexts("Die Werte stehen bei den Einträgen dieser Gruppe.")));
        line->setFlags(Qt::ItemIsEnabled);
        list_->setColumnWidth(0, 320);
    } else if (list_) {
        list_->clear();
        // A curve's points are written as rows now that they are in sight.
        const std::vector<CResultRow> rows = item.Rows();
        const size_t n = rows.empty() ? 0 : rows.front().size();
        QStringList headers;
        for (size_t i = 0; i < n; ++i)
            headers << (i == 0 ? QString::fromStdString(kCommonResultsTexts("Größe"))
                        : i == 1 ? QString::fromStdString(kCommonResultsTexts("Wert"))
                                 : QStringLiteral(" "));
        list_->setColumnCount(static_cast<int>(n));
        list_->setHeaderLabels(headers);
        for (size_t i = 0; i < n; ++i)
            list_->setColumnWidth(static_cast<int>(i), i == 0 ? 170 : 150);
        // The results hold their numbers locale-independent ("2.50 m"); the list writes them with the
        // user's separator, as the grids and sketches beside it do.
        for (const CResultRow& row : rows) {
            auto* line = new QTreeWidgetItem(list_);
            for (size_t j = 0; j < row.size() && j < std::max<size_t>(n, 1); ++j)
                line->setText(static_cast<int>(j), QString::fromStdString(FormulaWithUsersDecimalPoint(row[j])));
        }
    }
    // The note is shown with Windows line ends, as the field expects them.
    std::string& note = results_->m_message;
    std::string clean;
    for (char c : note)
        if (c != '\r')
            clean += c;
    std::string shown;
    for (size_t i = 0; i < clean.size(); ++i) {
        if (const size_t end = NoteLineBreakEnd(clean, i); end != std::string::npos) {
            shown += "\r\n";
            i = end - 1;
        } else if (clean[i] == '\n') {
            shown += "\r\n";
        } else {
            shown += clean[i];
        }
    }
    note = shown;
    const std::string text = ageNote_.empty() ? note : note.empty() ? ageNote_ : ageNote_ + "\r\n\r\n" + note;
    if (auto* field = ItemAs<QPlainTextEdit>(kNote)) {
        field->setVisible(!text.empty());
        field->setPlainText(QString::fromStdString(text).remove('\r'));
        if (layoutRegistered_ && noteShown_ != !field->isHidden()) {
            ArrangeForNote();
            Layout().Resize(rect());
        }
    }
    if (auto* title = ItemAs<QLineEdit>(kTitle))
        title->setText(QString::fromStdString(item.path));
}

void CCommonResultsDlg::ShowNoResults()
{
    if (!resultGraph_ || !tree_)
        return;
    const QSignalBlocker block(tree_);
    tree_->clear();
    auto* item = new QTreeWidgetItem(tree_);
    item->setText(0, QString::fromStdString(kCommonResultsTexts("Keine Rechenergebnisse")));
    FitTreeColumn();
    if (data_)
        if (auto* preview = dynamic_cast<CLastPreviewDlg*>(data_->GetPreviewDlg()))
            preview->DrawNote(CLastPreviewDlg::NoResultsNote());
}

void CCommonResultsDlg::RefreshResults()
{
    // Filled again when the tab is opened, which calculates the document read.
    ageNote_.clear();
    if (tree_) {
        const QSignalBlocker block(tree_);
        tree_->clear();
    }
    if (list_)
        list_->clear();
    if (auto* title = ItemAs<QLineEdit>(kTitle))
        title->clear();
}

void CCommonResultsDlg::OnMakeResultDocument()
{
    if (!data_)
        return;
    const int selected = data_->m_selectedResultItem;
    data_->PrepareResultDocument();
    data_->OpenOutput();
    data_->m_selectedResultItem = -1;
    data_->m_resultSketchDrawn = -1;
    if (selected != -1) {
        data_->m_selectedResultItem = selected;
        if (follows_)
            RedrawSketches();
    }
}

void CCommonResultsDlg::SetProofFiles(bool show, const std::vector<std::string>& files)
{
    if (QWidget* b = Item(kProofFiles))
        b->setVisible(show);
    proofFiles_ = files;
}

void CCommonResultsDlg::OnOpenProofFiles()
{
    for (const std::string& file : proofFiles_)
        QorOpenWithDesktop(file);
}
