#include "platform/gridkit/grid_inplace.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include "platform/gridkit/grid_cell.h"
#include "platform/gridkit/grid_ctrl.h"

namespace {

bool IsLeaveKey(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Up || key == Qt::Key_Down ||
           key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

// Tab must reach the editor instead of moving the focus to the next widget.
bool IsTabPress(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

}  // namespace

bool CInPlaceEdit::event(QEvent* event)
{
    if (IsTabPress(event)) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QLineEdit::event(event);
}

bool CInPlaceList::event(QEvent* event)
{
    if (IsTabPress(event)) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QComboBox::event(event);
}

// ---- line editor --------------------------------------------------------------------------------

CInPlaceEdit::CInPlaceEdit(CGridCtrl* grid, int row, int col, const std::string& text, int key, const QString& typed)
    : QLineEdit(grid->viewport()), grid_(grid), row_(row), col_(col), original_(text), exitOnArrows_(!typed.isEmpty())
{
    setProperty(kEditorOriginalText, QString::fromStdString(text));
    setFrame(false);
    setFont(grid->font());
    if (!typed.isEmpty()) {
        setText(typed);
    } else {
        setText(QString::fromStdString(text));
        // F2 and Return ask to change the text: the caret waits at its end. A click opens the
        // editor with the text selected, so that what is typed next replaces it, as it does in a
        // cell that was only selected.
        if (key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter)
            end(false);
        else
            selectAll();
    }
}

void CInPlaceEdit::End(int key, Qt::KeyboardModifiers modifiers)
{
    if (ended_)
        return;
    ended_ = true;
    const std::string value = key == Qt::Key_Escape ? original_ : text().toStdString();
    grid_->EditorEnded(row_, col_, value, key, modifiers);
}

void CInPlaceEdit::Resume()
{
    ended_ = false;
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool arrowsLeave = exitOnArrows_ || (event->modifiers() & Qt::ControlModifier);
    if (IsLeaveKey(key) || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
        (arrowsLeave && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End))) {
        End(key, event->modifiers());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        End(0, Qt::NoModifier);
}

void CInPlaceEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        grid_->OnRButtonUp(event->modifiers(), mapTo(grid_->viewport(), event->position().toPoint()));
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

bool EditorTextChanged(const QWidget* editor)
{
    const QVariant original = editor ? editor->property(kEditorOriginalText) : QVariant();
    if (!original.isValid())
        return true;
    if (const auto* edit = qobject_cast<const QLineEdit*>(editor))
        return edit->text() != original.toString();
    if (const auto* list = qobject_cast<const QComboBox*>(editor))
        return list->currentText() != original.toString();
    return true;
}

// ---- combo list ---------------------------------------------------------------------------------

CInPlaceList::CInPlaceList(CGridCtrl* grid, int row, int col, bool editable, const std::string& text)
    : QComboBox(grid->viewport()), grid_(grid), row_(row), col_(col), original_(text)
{
    setProperty(kEditorOriginalText, QString::fromStdString(text));
    setEditable(editable);
    setFont(grid->font());
    setFrame(true);
    if (lineEdit())
        lineEdit()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
}

void CInPlaceList::End(int key, Qt::KeyboardModifiers modifiers)
{
    if (ended_)
        return;
    ended_ = true;
    const std::string text = currentText().toStdString();
    grid_->EditorEnded(row_, col_, text, key, modifiers);
}

void CInPlaceList::hidePopup()
{
    QComboBox::hidePopup();
    if (ended_)
        return;
    // A click or Enter on an item closes the drop-down part first and selects the item only after
    // that: the choice is read once the closing event is over.
    QTimer::singleShot(0, this, [this] { TakeChoice(); });
}

void CInPlaceList::TakeChoice()
{
    if (ended_)
        return;
    const int index = currentIndex();
    // Closed on the entry it opened with (Escape, F1 for the help, a click beside it): nothing was
    // chosen, and nobody is told of a choice that would take values anew.
    if (index >= 0 && itemText(index).toStdString() == original_) {
        End(0, Qt::NoModifier);
        return;
    }
    if (index >= 0) {
        // The choice is in the cell before anyone hears of it, and the edit ends after the hook.
        QPointer<CInPlaceList> self(this);
        grid_->SetItemText(row_, col_, itemText(index).toStdString());
        grid_->OnComboCellSelChanged(row_, col_, index);
        if (self)
            End(0, Qt::NoModifier);
    }
}

bool CInPlaceList::HandleKey(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        setEditText(QString::fromStdString(original_));
        if (!isEditable()) {
            const int i = findText(QString::fromStdString(original_));
            setCurrentIndex(i);
        }
        ended_ = true;
        grid_->EditorEnded(row_, col_, original_, Qt::Key_Escape, event->modifiers());
        return true;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter) {
        End(key == Qt::Key_Backtab ? Qt::Key_Backtab : Qt::Key_Return, event->modifiers());
        return true;
    }
    if ((event->modifiers() & Qt::ControlModifier) && (key == Qt::Key_Up || key == Qt::Key_Down ||
                                                       key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
        End(key, event->modifiers());
        return true;
    }
    return false;
}

void CInPlaceList::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKey(event))
        QComboBox::keyPressEvent(event);
}

bool CInPlaceList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == lineEdit())
        return HandleKey(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::MouseButtonRelease && watched == view()->viewport()) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::RightButton) {
            grid_->OnRButtonUp(me->modifiers(),
                               grid_->viewport()->mapFromGlobal(me->globalPosition().toPoint()));
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void CInPlaceList::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // The focus moving into the own edit part or the dropped-down list is no leaving.
    QWidget* now = QApplication::focusWidget();
    if (now && (now == lineEdit() || now == view() || view()->isAncestorOf(now) || isAncestorOf(now)))
        return;
    End(0, Qt::NoModifier);
}
