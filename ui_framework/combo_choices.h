#pragma once
// A dialog's combo box as a choice list fills it (CChoiceList::FillComboBox).
#include <QComboBox>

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
