#pragma once
// Up-down arrows beside an edit: each arrow (or the Up and Down keys in the edit) steps the integer
// in the edit by one within the range. A number typed into the edit stays as typed, also outside
// the range: only the arrows keep to it.
#include <QWidget>

class QLineEdit;
class QToolButton;

class QorSpinButton : public QWidget
{
public:
    explicit QorSpinButton(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* buddy);
    QLineEdit* Buddy() const { return buddy_; }
    void SetRange(int lower, int upper);
    int Lower() const { return lower_; }
    int Upper() const { return upper_; }
    // Steps the buddy's number by `delta` arrows; a number outside the range (or none) starts from
    // the nearest bound.
    void Step(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* buddy_ = nullptr;
    QToolButton* up_;
    QToolButton* down_;
    int lower_ = 0;
    int upper_ = 100;
};
