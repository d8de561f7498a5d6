#include "load_dialogs/last_einzel_btl.h"

#include <QResizeEvent>

#include "host/last_data.h"
#include "platform/lingo/lingo.h"

namespace {

constexpr const char* kApp = "QOR Eingabe";
constexpr const char* kFile = "tektra_i_last";
constexpr const char* kSection = "LastEinzelBtl";

std::string Tr(const char* text)
{
    return LingTranslate(kApp, kFile, kSection, text);
}

// Sets the field to the limit when it lies beyond it; answers whether it changed. A computed
// limit makes the field a plain number.
bool ClampBelow(CDouble& field, double limit)
{
    if (field.GetValue() < limit) {
        field = limit;
        return true;
    }
    return false;
}

bool ClampAbove(CDouble& field, double limit)
{
    if (field.GetValue() > limit) {
        field = limit;
        return true;
    }
    return false;
}

// e > a: e = a, keeping a formula a formula.
bool ClampToField(CDouble& e, const CDouble& a)
{
    if (e.GetValue() > a.GetValue()) {
        e = a;
        return true;
    }
    return false;
}

}  // namespace

void CLastEinzelBtlGrid::BuildGrid()
{
    Clear();
    SetHasTitleStrip(true);
    SetTitle(Tr("Lastermittlung für Einzelbauteil"));
    if (!data_)
        return;
    CLastData::CEinzelBtl& e = data_->m_einzelBtl;
    AddRowCheck(Tr("Last für Einzelbauteil ermitteln"), &e.Calc);
    AddRowComboIndex(Tr("Ausrichtung des Einzelbautels"), &e.Dir, {Tr("Stütze"), Tr("Riegel")});
    AddRowComboIndex(Tr("Lage in Wand"), &e.Pos, {Tr("Luvseite"), Tr("Leeseite"), Tr("Seitenwand")});
    AddRowCDouble(Tr("Lage des Einzelbauteils a1 ="), &e.Dist1, "%.2lf m");
    AddRowCDouble(Tr("Lage des Einzelbauteils a2 ="), &e.Dist2, "%.2lf m");
    AddRowCDouble(Tr("Einflussbreite links e1 ="), &e.WidthE1, "%.2lf m");
    AddRowCDouble(Tr("Einflussbreite rechts e2 ="), &e.WidthE2, "%.2lf m");
    AddRowCDouble(Tr("Einflussbreite vorne e3 ="), &e.WidthE3, "%.2lf m");
    AddRowCDouble(Tr("Einflussbreite hinten e4 ="), &e.WidthE4, "%.2lf m");
    CSimpleGrid::BuildGrid();
    SetColumnWeight(0, 60);
    SetColumnWeight(1, 40);
    LayoutGrid();
}

bool CLastEinzelBtlGrid::ExchangeData(bool toData)
{
    if (!data_ || GetRowCount() < kRows)
        return true;
    if (toData)
        CSimpleGrid::ExchangeData(true);
    const CLastData::CEinzelBtl& e = data_->m_einzelBtl;
    const int s = data_->m_wind.systemTyp;
    std::vector<std::string> options;
    std::string e1 = "Einflussbreite links e1 =", e2 = "Einflussbreite rechts e2 =";
    std::string e3 = "Einflussbreite vorne e3 =", e4 = "Einflussbreite hinten e4 =";
    if (s == 0) {
        options = {Tr("Stütze"), Tr("Riegel")};
        if (e.Dir == 1)
            e1 = "Einflussbreite unten e1 =", e2 = "Einflussbreite oben e2 =";
    } else if (s >= 1 && s <= 4) {
        options = {Tr("senkrecht zur Gebäudelänge"), Tr("parallel zur Gebäudelänge"), Tr("Einzelstütze")};
        if (e.Dir == 0)
            e1 = "Einflussbreite vorne e1 =", e2 = "Einflussbreite hinten e2 =";
    } else if (s == 5 || s == 6) {
        options = {Tr("Pfette")};
    } else {
        options = {Tr("parallel zur Dachbreite"), Tr("senkrecht zur Dachbreite"), Tr("Einzelstütze")};
    }
    SetCellText(kE1, 0, Tr(e1.c_str()));
    SetCellText(kE2, 0, Tr(e2.c_str()));
    SetCellText(kE3, 0, Tr(e3.c_str()));
    SetCellText(kE4, 0, Tr(e4.c_str()));
    SetCellComboOptions(kDir, 1, options);
    SetCellComboIndex(kDir, 1, e.Dir);

    const bool calc = e.Calc != 0;
    ShowRow(kCalc, true);
    ShowRow(kDir, calc);
    ShowRow(kPos, calc && s == 0);
    ShowRow(kDist1, calc && !(s == 7 && e.Dir == 0));
    ShowRow(kDist2, calc && s != 7 && e.Dir == 2);
    ShowRow(kE1, calc);
    ShowRow(kE2, calc);
    ShowRow(kE3, calc && e.Dir == 2);
    ShowRow(kE4, calc && e.Dir == 2);

    if (!toData)
        CSimpleGrid::ExchangeData(false);
    RedrawGrid(true);
    data_->UpdateSketch(0);
    return true;
}

int CLastEinzelBtlGrid::ClampFields()
{
    if (!data_)
        return 0;
    CLastData::CEinzelBtl& e = data_->m_einzelBtl;
    const CLastData::CSystem& sys = data_->m_wind.system;
    const int s = data_->m_wind.systemTyp;
    CDouble &a1 = e.Dist1, &a2 = e.Dist2, &e1 = e.WidthE1, &e2 = e.WidthE2, &e3 = e.WidthE3, &e4 = e.WidthE4;
    // Each rule may move a value another rule reads: they repeat until none changes anything.
    // a1 is limited before the widths are measured against it.
    int changes = 0;
    for (int pass = 0; pass < 8; ++pass) {
        int n = 0;
        const auto limitFromA = [&](CDouble& width, const CDouble& a, double length) {
            if (width.GetValue() + a.GetValue() > length) {
                width = length - a.GetValue();
                return true;
            }
            return false;
        };
        if (s == 0) {
            n += ClampBelow(a1, 0.0);
            if (e.Dir == 0 && e.Pos == 2) {
                n += ClampAbove(a1, sys.windHausT.GetValue());
                n += ClampToField(e2, a1);
                n += limitFromA(e1, a1, sys.windHausT.GetValue());
            } else if (e.Dir == 0) {
                n += ClampAbove(a1, sys.wandBreite.GetValue());
                n += ClampToField(e1, a1);
                n += limitFromA(e2, a1, sys.wandBreite.GetValue());
            } else {
                n += ClampAbove(a1, sys.windBauH.GetValue());
                n += ClampToField(e1, a1);
                n += limitFromA(e2, a1, sys.windBauH.GetValue());
            }
        } else if (s >= 1 && s <= 4) {
            n += ClampBelow(a1, 0.0);
            if (e.Dir == 0 || e.Dir == 1) {
                const double length = (e.Dir == 0 ? sys.windHausL : sys.windHausB).GetValue();
                n += ClampAbove(a1, length);
                n += ClampToField(e1, a1);
                n += limitFromA(e2, a1, length);
            } else {
                n += ClampAbove(a1, sys.windHausB.GetValue());
                n += ClampBelow(a2, 0.0);
                n += ClampAbove(a2, sys.windHausL.GetValue());
                n += ClampToField(e1, a1);
                n += ClampToField(e3, a2);
                n += limitFromA(e4, a2, sys.windHausL.GetValue());
                n += limitFromA(e2, a1, sys.windHausB.GetValue());
            }
        } else if (s == 5 || s == 6) {
            const double kragL = sys.kragarmL.GetValue();
            const double length = s == 5 ? sys.stuetzweiteL.GetValue()
                                         : sys.stuetzweiteL.GetValue() + sys.stuetzweiteR.GetValue() +
                                               sys.kragarmR.GetValue();
            n += ClampBelow(a1, -kragL);
            n += ClampAbove(a1, length);
            if (e1.GetValue() > a1.GetValue() + kragL) {
                e1 = a1.GetValue() + kragL;
                ++n;
            }
            n += limitFromA(e2, a1, length);
        } else if (s == 7 && e.Dir != 0) {
            n += ClampBelow(a1, 0.0);
            n += ClampAbove(a1, sys.breite2.GetValue());
            n += ClampToField(e1, a1);
            n += limitFromA(e2, a1, sys.breite2.GetValue());
        }
        changes += n;
        if (n == 0)
            break;
    }
    return changes;
}

void CLastEinzelBtlGrid::OnCellEdited(int, int, int)
{
    ExchangeData(true);
    if (ClampFields())
        ExchangeData(false);
}

void CLastEinzelBtlGrid::OnCheckCellClicked(int, int)
{
    ExchangeData(true);
}

void CLastEinzelBtlGrid::OnComboCellSelChanged(int, int, int)
{
    ExchangeData(true);
}

// ---- the page -------------------------------------------------------------------------------------

CLastEinzelBtl::CLastEinzelBtl(QWidget* parent) : CQorDialog(parent)
{
    setWindowFlags(Qt::Widget);
    LoadTemplate(kTemplate);
    grid_ = ReplaceItem(kGrid, new CLastEinzelBtlGrid(this));
}

void CLastEinzelBtl::SetData(CLastData* data)
{
    if (grid_)
        grid_->SetData(data);
}

void CLastEinzelBtl::OnInitDialog()
{
    LING_HWNDTranslate(kApp, kFile, kSection, this);
    if (grid_)
        grid_->BuildGrid();
}

bool CLastEinzelBtl::ExchangeData(bool toData)
{
    // A grid never filled holds nothing of the document to store.
    if (!grid_ || (toData && !filled_))
        return true;
    if (!toData)
        filled_ = true;
    return grid_->ExchangeData(toData);
}

CQORGridCtrl* CLastEinzelBtl::Grid(CLastGrid grid)
{
    return grid == CLastGrid::EinzelBtl ? grid_ : nullptr;
}

void CLastEinzelBtl::showEvent(QShowEvent* event)
{
    CQorDialog::showEvent(event);
    ExchangeData(false);
}

void CLastEinzelBtl::hideEvent(QHideEvent* event)
{
    CQorDialog::hideEvent(event);
    ExchangeData(true);
}

void CLastEinzelBtl::resizeEvent(QResizeEvent* event)
{
    CQorDialog::resizeEvent(event);
    if (grid_) {
        // The group title strip stands above the grid, inside the page.
        const int strip = grid_->GetTitleStrip() ? grid_->GetTitleStripHeight() + 1 : 0;
        grid_->setGeometry(rect().adjusted(5, 5 + strip, -5, -5));
        grid_->LayoutGrid();
    }
}
