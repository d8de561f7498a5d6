#pragma once
// The earth-pressure page (tab 4 of an "L2" position): the soil grid (kind of earth pressure,
// soil kind from a built-in table or typed by hand) and the geometry grid (wall, terrain,
// surcharges). Every change reaches the load document at once and redraws the sketch.
#include "load_dialogs/last_page.h"
#include "position_ui/dlg_base.h"
#include "values/choice_list.h"

// "Lastübernahme" (command 6) on a value cell: a value exported by another position becomes the
// cell's formula, and the variable definitions of the grid's document learn it, those of `keeper`
// too when the grid works on a copy of it; the main dialog's variable page then shows it.
void TakeOverValue(CQORGridCtrlLast* grid, CLastData* data, int row, int col, CBaseData* keeper = nullptr);

class CLastErddruckGrid01 : public CQORGridCtrlLast
{
    Q_OBJECT
public:
    enum Row { kKind = 1, kFactor, kManual, kName, kSoil, kGammaE, kGammaA, kPhi, kC, kRows };
    explicit CLastErddruckGrid01(QWidget* parent = nullptr) : CQORGridCtrlLast(parent) {}

    void BuildGrid() override;
    void InitRow(int row) override;
    bool ExchangeData(bool toData) override;
    void EnableRows();
    void SetSoilValues(double gammaE, double gammaA, double phi, double c);
    void OnCellSelecting(int row, int col) override;
    void OnContextMenuCommand(int row, int col, int id) override;
    bool CheckCellValue(int row, int col, double value, std::string* why) override;
    std::string CellName(int row, int col) override;

private:
    void FillChoiceLists();
    CChoiceList kinds_, soils_;
};

class CLastErddruckGrid02 : public CQORGridCtrlLast
{
    Q_OBJECT
public:
    enum Row { kAlpha = 1, kBeta, kDelta, kHE, kHW, kGv, kQv, kRows };
    explicit CLastErddruckGrid02(QWidget* parent = nullptr) : CQORGridCtrlLast(parent) {}

    void BuildGrid() override;
    void InitRow(int row) override;
    bool ExchangeData(bool toData) override;
    void OnCellSelecting(int row, int col) override;
    void OnContextMenuCommand(int row, int col, int id) override;
    bool CheckCellValue(int row, int col, double value, std::string* why) override;
    std::string CellName(int row, int col) override;
    // The 2D sketch object of a geometry row; 0 for none.
    static int SketchObject(int row);
};

class CLastErddruckDlg : public CDlgBaseLast, public CLastPage
{
    Q_OBJECT
public:
    static constexpr int kTemplate = 7026;
    static constexpr int kSoilGrid = 24152;
    static constexpr int kOutput = 24153;
    static constexpr int kGeometryGrid = 24154;

    explicit CLastErddruckDlg(QWidget* parent = nullptr);
    CLastErddruckGrid01* SoilGrid() const { return soil_; }
    CLastErddruckGrid02* GeometryGrid() const { return geometry_; }

    bool ExchangeData(bool toData) override;
    CQORGridCtrl* Grid(CLastGrid grid) override;
    void RedrawSketch();
    void OnOutputControl();
    void EnableRows() { soil_->EnableRows(); }

protected:
    void OnInitDialog() override;
    void accept() override {}
    void reject() override {}

private:
    CLastErddruckGrid01* soil_ = nullptr;
    CLastErddruckGrid02* geometry_ = nullptr;
};
