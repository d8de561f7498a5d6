// The keys of the window: F9 answers whatever holds the focus, keys never reach a page the user does
// not see, F1 that no control answers opens the help of the tab in sight, and F1 answers with a combo
// box's list open too.
#include <algorithm>
#include <vector>

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>

#include "platform/gridkit/grid_ctrl.h"
#include "services/folders.h"
#include "suite/tektra/host_window.h"
#include "suite/tektra/position_list.h"
#include "ui_framework/help_page.h"

namespace {

// A field the user types a text or a number into.
bool IsTextField(QWidget* w)
{
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return !line->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(w))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return !plain->isReadOnly();
    return qobject_cast<CGridCtrl*>(w) != nullptr;
}

// A control whose value an arrow key changes (a radio button of a group switches to the next).
bool ArrowChanges(QWidget* w)
{
    auto* radio = qobject_cast<QRadioButton*>(w);
    return (radio && radio->autoExclusive()) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
           qobject_cast<QAbstractSlider*>(w);
}

}  // namespace

QWidget* HostWindow::FirstField() const
{
    if (!inputDlg_)
        return nullptr;
    // Along the order Tab walks, the controls of the page in sight that take the keys; of a group of
    // radio buttons the one that is checked, as Tab reaches it.
    std::vector<QWidget*> fields;
    int steps = 0;
    for (QWidget* w = inputDlg_->nextInFocusChain(); w && w != inputDlg_ && steps < 10000;
         w = w->nextInFocusChain(), ++steps) {
        if (!inputDlg_->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) ||
            qobject_cast<QTabBar*>(w))
            continue;
        if (auto* radio = qobject_cast<QRadioButton*>(w); radio && radio->autoExclusive() && !radio->isChecked()) {
            const QList<QRadioButton*> group = radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
            if (std::any_of(group.begin(), group.end(), [](QRadioButton* r) { return r->isChecked() && r->isVisible(); }))
                continue;
        }
        fields.push_back(w);
    }
    // The first text or number field, else the first control an arrow key does not change: a key
    // pressed by chance right after opening must not switch the standard or the building system.
    for (const auto take : {IsTextField, +[](QWidget* w) { return !ArrowChanges(w); }})
        for (QWidget* w : fields)
            if (take(w))
                return w;
    return fields.empty() ? nullptr : fields.front();
}

bool HostWindow::TakeWindowKey(QObject* watched, QEvent* event)
{
    // F1 with the list of a combo box open (which takes every key): the list closes, unchosen, and
    // the combo box asks for the help of the place it stands in, as with its list closed.
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_F1 &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
        if (QWidget* popup = QApplication::activePopupWidget()) {
            QWidget* combo = popup;
            while (combo && !qobject_cast<QComboBox*>(combo))
                combo = combo->parentWidget();
            if (combo) {
                static_cast<QComboBox*>(combo)->hidePopup();
                QKeyEvent help(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
                QApplication::sendEvent(combo, &help);
                return true;
            }
        }
    if (!watched->isWidgetType() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this)
        return false;
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // F9 is the window's, whatever holds the focus: the shortcut map alone lost it in some states
    // (an editor just closed, a dialog just gone), and a page's own F9 would calculate only that page.
    if (plain && key->key() == Qt::Key_F9) {
        event->accept();
        if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
            if (calc_->isEnabled() && busy_ == 0)
                calc_->trigger();
            else if (!doc_)
                status_->setText("„Berechnen“ (F9): es ist keine Position geöffnet.");
        }
        return true;
    }
    // Keys never reach a page the user does not see: they go to the page in sight.
    const bool ours = (inputDlg_ && inputDlg_->isAncestorOf(widget)) || (previewDlg_ && previewDlg_->isAncestorOf(widget));
    if (ours && !widget->isVisible()) {
        QWidget* field = FirstField();
        if (field && field != widget) {
            field->setFocus(Qt::OtherFocusReason);
            QApplication::sendEvent(field, event);
        }
        return true;
    }
    // F1 nobody below answered (the positions, the output, a tab bar, no position open): the help of
    // the input's tab in sight, or its contents.
    if (plain && key->key() == Qt::Key_F1 && event->type() == QEvent::KeyPress && widget == this) {
        // Without a position in sight (none opened yet, or a project just opened) the contents.
        if (!doc_ || !inputDlg_ || !inputDlg_->isVisible()) {
            OpenHelpPage(GetSuiteBaseDir(), "help\\Inhalt.html", "tektra_i_common", "Tektra");
            return true;
        }
        QKeyEvent help(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(inputDlg_, &help);
        return true;
    }
    return false;
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (watched == this)
            positionList_->CheckFolder();
        break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (TakeWindowKey(watched, event))
            return true;
        if (event->type() != QEvent::KeyRelease)
            break;
        [[fallthrough]];
    case QEvent::MouseButtonRelease:
    case QEvent::FocusOut:
        if (doc_ && busy_ == 0 && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if ((inputDlg_ && inputDlg_->isAncestorOf(widget)) || (previewDlg_ && previewDlg_->isAncestorOf(widget)))
                modifiedCheck_->start();
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
