#pragma once
// A dialog's combo box as a choice list fills it (CChoiceList::FillComboBox).
#include <QComboBox>
#include <QListWidget>

#include "base/numtext.h"

#include "values/choice_list.h"

class CComboBoxChoices : public CChoiceComboInterface
{
public:
    explicit CComboBoxChoices(QComboBox* box) : box_(box) {}
    void ResetContent() override { box_->clear(); }
    void AddString(const std::string& text) override { box_->addItem(QString::fromStdString(text)); }
    void SetCurSel(int index) override { box_->setCurrentIndex(index); }

private:
    QComboBox* box_;
};

// Every entry of a list added in order to a combo box or a list box (after what it holds already).
inline void AddToComboBox(QComboBox* box, const StringArray& list)
{
    for (const std::string& text : list)
        box->addItem(QString::fromStdString(text));
}

inline void AddToListBox(QListWidget* box, const StringArray& list)
{
    for (const std::string& text : list)
        box->addItem(QString::fromStdString(text));
}
