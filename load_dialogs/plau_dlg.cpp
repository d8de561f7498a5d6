#include "load_dialogs/plau_dlg.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "formula_editor/ipra_sub_dlg.h"
#include "load_dialogs/common_results_dlg.h"
#include "load_dialogs/dlg_var_def.h"
#include "load_dialogs/last_dlg.h"
#include "platform/lingo/lingo.h"
#include "platform/os/os_fontcache.h"
#include "platform/os/os_message.h"
#include "ui_framework/qor_grid_ctrl.h"
#include "ui_framework/qor_tab_ctrl.h"

namespace CPlauCtrlV2 {

namespace {

constexpr const char* kApp = "QOR Eingabe";
constexpr const char* kFile = "tektra_i_common";
constexpr const char* kSection = "PlauCtrlV2";
constexpr const char* kHelpPage = "Inhalt.html#plausibilitaet";

// A message wraps within what is left of the column beside its indentation and icon: the row is as
// high as its lines at that width (the view would measure it at the whole column's width).
class WrappingDelegate : public QStyledItemDelegate
{
public:
    explicit WrappingDelegate(QTreeView* tree) : QStyledItemDelegate(tree), tree_(tree) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        int depth = tree_->rootIsDecorated() ? 1 : 0;
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            ++depth;
        // The style wraps only within a valid rectangle: a height of its own is not asked for.
        o.rect = QRect(0, 0, std::max(1, tree_->header()->sectionSize(0) - depth * tree_->indentation()), 1);
        return QStyledItemDelegate::sizeHint(o, index);
    }

private:
    QTreeView* tree_;
};

QTreeWidget* MakeTree(CQorDialog* dlg, int id)
{
    auto* tree = dlg->ReplaceItem(id, new QTreeWidget(dlg));
    if (tree) {
        tree->setHeaderHidden(true);
        tree->setRootIsDecorated(false);
        tree->setItemsExpandable(false);
        tree->setIndentation(16);
        tree->setAllColumnsShowFocus(true);
        // A long message is read whole without scrolling sideways: the column is as wide as the
        // tree and the text wraps onto as many lines as it needs.
        tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        tree->header()->setStretchLastSection(true);
        tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tree->setTextElideMode(Qt::ElideNone);
        tree->setWordWrap(true);
        tree->setUniformRowHeights(false);
        tree->setItemDelegate(new WrappingDelegate(tree));
        // The rows take their heights anew when the width changes (the dialog resized).
        QObject::connect(tree->header(), &QHeaderView::sectionResized, tree, [tree] { tree->doItemsLayout(); });
    }
    return tree;
}

}  // namespace

CPlauDlg::CPlauDlg(QWidget* parent) : CQorDialog(parent)
{
    LoadTemplate(kTemplate);
    SetHelpPage(kHelpPage, kFile, kSection);
    tree_ = MakeTree(this, kTree);
    selected_.kind = kError;
    if (tree_) {
        connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { UpdateJumpButton(); });
        connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { OnJumpToInput(); });
    }
    if (auto* b = ItemAs<QPushButton>(kJump))
        connect(b, &QPushButton::clicked, this, [this] { OnJumpToInput(); });
    if (auto* b = ItemAs<QPushButton>(kStart))
        connect(b, &QPushButton::clicked, this, [this] { OnStartCalculation(); });
    if (auto* b = ItemAs<QPushButton>(kFix)) {
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this] { OnFix(); });
    }
    // OK jumps like the jump button; the template connects it to accept.
    if (auto* b = ItemAs<QPushButton>(kOk)) {
        b->disconnect(this);
        connect(b, &QPushButton::clicked, this, [this] { OnJumpToInput(); });
    }
}

const CPlauMessage* CPlauDlg::MessageOf(const void* item) const
{
    const auto* node = static_cast<const QTreeWidgetItem*>(item);
    if (!node || !list_)
        return nullptr;
    // A group item carries the index 0: it stands for the first message of the list.
    const int i = node->data(0, Qt::UserRole).toInt();
    return i >= 0 && i < static_cast<int>(list_->messages.size()) ? &list_->messages[static_cast<size_t>(i)] : nullptr;
}

void CPlauDlg::UpdateJumpButton()
{
    const QTreeWidgetItem* item = tree_ ? tree_->currentItem() : nullptr;
    const CPlauMessage* m = MessageOf(item);
    if (QWidget* b = Item(kJump))
        b->setEnabled(m && m->HasTarget());
    if (auto* b = ItemAs<QPushButton>(kFix)) {
        // A remedy belongs to its own message, never to the group above it.
        const bool fixable = m && m->fix && item->childCount() == 0;
        b->setVisible(fixable);
        if (fixable) {
            b->setText(QString::fromStdString(m->fixText));
            b->setToolTip(b->text());
        }
    }
}

void CPlauDlg::OnFix()
{
    QTreeWidgetItem* item = tree_ ? tree_->currentItem() : nullptr;
    const CPlauMessage* m = MessageOf(item);
    if (!m || !m->fix || item->childCount() != 0)
        return;
    const bool warning = m->kind == kWarning;
    const bool error = m->kind == kError;
    m->fix();
    if (m->undo)
        undos_.push_back(m->undo);
    // The pages show what the remedy set.
    if (auto* lastDlg = dynamic_cast<CLastDlg*>(list_->mainDlg))
        lastDlg->UpdateAllPages(false);
    delete item;
    auto lower = [this](int id) {
        if (auto* e = ItemAs<QLineEdit>(id))
            e->setText(QString::number(std::max(0, e->text().toInt() - 1)));
    };
    if (warning)
        lower(kWarnings);
    if (error)
        lower(kErrors);
    if (auto* e = ItemAs<QLineEdit>(kErrors); e && e->text().toInt() == 0)
        ShowEndButtons(false, true);
    UpdateJumpButton();
}

void CPlauDlg::OnInitDialog()
{
    LING_HWNDTranslate(kApp, kFile, kSection, this);
    setWindowTitle(QString::fromStdString(LingTranslate(kApp, kFile, kSection, "Plausibilitätskontrolle v.2.0")));
    if (!tree_)
        return;
    tree_->clear();
    const QIcon errorIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warningIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    tree_->setIconSize(QSize(24, 24));
    QTreeWidgetItem* first = nullptr;
    const int count = list_ ? static_cast<int>(list_->messages.size()) : 0;
    for (int i = 0; i < count; ++i) {
        const CPlauMessage& m = list_->messages[static_cast<size_t>(i)];
        QTreeWidgetItem* item = InsertTreePath(tree_, m.text);
        item->setData(0, Qt::UserRole, i);
        item->setIcon(0, m.notAnError ? warningIcon : errorIcon);
        item->setToolTip(0, item->text(0));
        if (QTreeWidgetItem* parent = item->parent())
            parent->setExpanded(true);
        if (!first)
            first = item;
    }
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if (!(*it)->data(0, Qt::UserRole).isValid())
            (*it)->setData(0, Qt::UserRole, 0);
    tree_->expandAll();
    if (first) {
        tree_->setCurrentItem(first);
        tree_->scrollToItem(first);
    }
    const int errors = list_ ? list_->CountErrors() : 0;
    const int warnings = list_ ? list_->CountWarnings() : 0;
    if (QWidget* b = Item(kJump))
        b->show();
    if (QWidget* b = Item(kOk))
        b->hide();
    for (int id : {kErrors, kWarnings, kErrorsLabel, kWarningsLabel})
        if (QWidget* w = Item(id))
            w->show();
    if (auto* e = ItemAs<QLineEdit>(kErrors))
        e->setText(QString::number(errors));
    if (auto* e = ItemAs<QLineEdit>(kWarnings))
        e->setText(QString::number(warnings));
    // Without errors the window's close box and Escape cancel: the button is for errors. Errors of
    // the formula page's proof stop no calculation of the loads.
    ShowEndButtons(errors != 0, !list_ || list_->CountStopping() == 0);
    UpdateJumpButton();
    if (auto* heading = ItemAs<QLabel>(kHeading)) {
        QFont font = heading->font();
        font.setBold(true);
        heading->setFont(font);
    }
}

void CPlauDlg::ShowEndButtons(bool cancel, bool start)
{
    QWidget* cancelButton = Item(kCancel);
    QWidget* startButton = Item(kStart);
    if (!cancelButton || !startButton)
        return;
    if (startX_ < 0)
        startX_ = startButton->x();
    cancelButton->setVisible(cancel);
    startButton->setVisible(start);
    // Alone, the start takes the place of "Abbrechen": the first button of the row.
    startButton->move(cancel ? startX_ : cancelButton->x(), startButton->y());
}

void CPlauDlg::OnJumpToInput()
{
    QTreeWidgetItem* item = tree_ ? tree_->currentItem() : nullptr;
    if (!item)
        return;
    const CPlauMessage* m = MessageOf(item);
    selected_ = m ? *m : CPlauMessage();
    done(kPlauOk);
}

namespace {

// Leads to the input of the message: its tab, then its cell, control or line.
void JumpNow(CMainDlgBase* main, CQORTabCtrl* tabCtrl, const CPlauMessage& m)
{
    auto* lastDlg = dynamic_cast<CLastDlg*>(main);
    if (lastDlg)
        lastDlg->SelectTab(m.page);
    else
        main->SelectTab(m.page, tabCtrl);
    // A line of the formula page: the editor's cursor goes to it.
    if (lastDlg && !m.formulaLine.empty()) {
        if (CDlgVarDef* page = lastDlg->VarDefPage(); page && page->FormulaEditor())
            page->FormulaEditor()->GoToLine(m.formulaLine);
        return;
    }
    // A value of the snow and wind load dialog: the dialog opens with its cell in focus.
    if (lastDlg && m.loadDialog && m.row >= 0 && m.column >= 0) {
        lastDlg->ShowLoadInputDlg(1, m.row, m.column);
        return;
    }
    if (m.grid)
        m.grid->GotoCell(m.row, m.column);
    auto* control = static_cast<QWidget*>(m.control);
    if (control) {
        control->setFocus();
        if (m.click)
            if (auto* button = qobject_cast<QAbstractButton*>(control))
                button->click();
    }
    main->update();
    // The closing check window gives the focus back to where it was taken from (the position
    // list): the field is focused once that has happened, so that typing goes into it.
    QWidget* target = control ? control : static_cast<QWidget*>(m.grid);
    if (target)
        QTimer::singleShot(0, target, [target] {
            target->window()->activateWindow();
            target->setFocus(Qt::OtherFocusReason);
        });
}

}  // namespace

void CPlauDlg::UndoFixes()
{
    if (undos_.empty())
        return;
    for (auto undo = undos_.rbegin(); undo != undos_.rend(); ++undo)
        (*undo)();
    undos_.clear();
    if (auto* lastDlg = dynamic_cast<CLastDlg*>(list_ ? list_->mainDlg : nullptr))
        lastDlg->UpdateAllPages(false);
}

void InstallPlauDialog()
{
    SetPlauDialogRunner([](CPlauMessageList& list, CPlauMessage* selected) {
        // A host without widgets (the command line) gets the messages as lines.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return kPlauNoDialog;
        QWidget* parent = list.mainDlg ? static_cast<QWidget*>(static_cast<QDialog*>(list.mainDlg)) : nullptr;
        CPlauDlg dlg(parent ? parent->window() : nullptr);
        dlg.SetMessageList(&list);
        const int answer = QorRunModal(&dlg);
        if (answer == kPlauOk && selected)
            *selected = dlg.GetSelectedMessage();
        // Cancelled, by the button, Esc or the title bar's X: nothing of it stays, remedies included.
        if (answer != kPlauOk && answer != kPlauCalculate)
            dlg.UndoFixes();
        return answer == kPlauOk || answer == kPlauCalculate ? answer : kPlauCancel;
    });
    SetJumpToInputHandler([](CPlauMessageList& list, const CPlauMessage& message) {
        // The jump follows the run it ends: the calculation returns first (the window says how it
        // ended), then the field is reached, with what the jump opens (the load dialog) no longer
        // inside the calculation.
        CMainDlgBase* owner = list.mainDlg;
        CQORTabCtrl* tabCtrl = list.tabCtrl;
        QTimer::singleShot(0, static_cast<QDialog*>(owner), [owner, tabCtrl, message] { JumpNow(owner, tabCtrl, message); });
    });
}

}  // namespace CPlauCtrlV2

CPlausibilitaetDlg::CPlausibilitaetDlg(QWidget* parent) : CQorDialog(parent)
{
    LoadTemplate(CPlauCtrlV2::CPlauDlg::kTemplate);
    SetHelpPage(CPlauCtrlV2::kHelpPage, CPlauCtrlV2::kFile, CPlauCtrlV2::kSection);
    tree_ = CPlauCtrlV2::MakeTree(this, CPlauCtrlV2::CPlauDlg::kTree);
}

void CPlausibilitaetDlg::OnInitDialog()
{
    if (!tree_)
        return;
    tree_->clear();
    tree_->setIconSize(QSize(16, 16));
    const QIcon errorIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    QTreeWidgetItem* last = nullptr;
    for (size_t i = 0; i < texts_.size(); ++i) {
        last = InsertTreePath(tree_, texts_[i]);
        last->setData(0, Qt::UserRole, static_cast<int>(i));
        last->setIcon(0, errorIcon);
    }
    tree_->expandAll();
    if (last)
        tree_->scrollToItem(last);
    if (QWidget* b = Item(CPlauCtrlV2::CPlauDlg::kJump))
        b->hide();
    if (QWidget* b = Item(CPlauCtrlV2::CPlauDlg::kOk))
        b->show();
    // The older dialog counts nothing and cannot cancel.
    for (int id : {CPlauCtrlV2::CPlauDlg::kCancel, CPlauCtrlV2::CPlauDlg::kErrors, CPlauCtrlV2::CPlauDlg::kWarnings,
                   CPlauCtrlV2::CPlauDlg::kErrorsLabel, CPlauCtrlV2::CPlauDlg::kWarningsLabel})
        if (QWidget* w = Item(id))
            w->hide();
}
