#pragma once
// The control page "Steuerwerte" (tab 1 of an "L1" position): the load standard, the building
// system, and the buttons of the code parameters, the general output settings and the wind output
// control. CLastNormsteu edits the code parameters in a property grid.
#include "load_dialogs/last_page.h"
#include "ui_framework/qor_dialog.h"

class CLastData;
class CSimpleGrid;
class QComboBox;

class CLastSteu : public CQorDialog, public CLastPage
{
    Q_OBJECT

public:
    static constexpr int kTemplate = 7033;
    static constexpr int kDin1055 = 26054, kDinEn = 26053, kDinEnNad = 26057, kNad = 26276;
    static constexpr int kPictureDin = 24165, kPictureEc = 24162, kPictureNad = 24161;
    static constexpr int kSystem = 24163, kNormButton = 26048, kAllgButton = 26047, kOutputButton = 26008;

    explicit CLastSteu(QWidget* parent = nullptr);
    void SetData(CLastData* data) { data_ = data; }

    bool ExchangeData(bool toData) override;
    // The radio index of the standard: 0 DIN 1055, 1 DIN EN 1991, 2 with the national annex; -1
    // before the page was first filled.
    int StandardIndex() const { return standard_; }

    void OnStandardClicked(int index);
    void OnSystemChanged();
    void OnNormButton();
    void OnAllgButton();
    // The wind output control: dialog 7028 for the height step (system 7), else 7013.
    void OnOutputButton();

protected:
    void OnInitDialog() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowPicture(int id);
    void ReadControls();
    void Store();
    QComboBox* SystemCombo() const;
    QComboBox* NadCombo() const;

    CLastData* data_ = nullptr;
    int standard_ = -1;
};

class CLastNormsteu : public CQorDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplate = 7037;
    static constexpr int kGrid = 24165;

    explicit CLastNormsteu(QWidget* parent = nullptr);
    void SetData(CLastData* data) { data_ = data; }
    CSimpleGrid* Grid() const { return grid_; }
    void accept() override;

protected:
    void OnInitDialog() override;
    void showEvent(QShowEvent* event) override;

private:
    CLastData* data_ = nullptr;
    CSimpleGrid* grid_ = nullptr;
};
