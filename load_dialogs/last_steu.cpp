#include "load_dialogs/last_steu.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QtMath>

#include "host/last_data.h"
#include "host/position_codes.h"
#include "load_dialogs/last_dlg.h"
#include "load_dialogs/last_ausg_dlgs.h"
#include "platform/lingo/lingo.h"
#include "platform/os/os_message.h"
#include "position_ui/dlg_allg.h"
#include "suite/quanto/load_standard.h"
#include "ui_framework/simple_grid.h"

namespace {

constexpr LingSection kLastSteuTexts{"QOR Eingabe", "tektra_i_last", "LastSteu"};
constexpr LingSection kLastNormSteuTexts{"QOR Eingabe", "tektra_i_last", "LastNormSteu"};

// The radio index of the standard: the stored `NormEC` for the first two, the German annex on top.
enum StandardChoice : int
{
    kChoiceDin1055 = 0,
    kChoiceDinEn = 1,
    kChoiceDinEnGermanAnnex = 2,
};
static_assert(kChoiceDin1055 == quanto::StoredNormEC(quanto::LoadStandard::Din1055) &&
              kChoiceDinEn == quanto::StoredNormEC(quanto::LoadStandard::DinEn1991));

// The picture of a standard: the flag of its issuer over its short name.
QPixmap StandardPicture(QSize size, bool european, const QString& caption)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = size.width();
    const QRect flag(2, 4, w - 4, (w - 4) * 3 / 5);
    if (european) {
        p.fillRect(flag, QColor(0x00, 0x33, 0x99));
        p.setBrush(QColor(0xff, 0xcc, 0x00));
        p.setPen(Qt::NoPen);
        const QPointF c = QRectF(flag).center();
        const double r = flag.height() / 3.0, star = flag.height() / 14.0;
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            const QPointF at(c.x() + r * std::sin(a), c.y() - r * std::cos(a));
            QPainterPath path;
            for (int k = 0; k < 10; ++k) {
                const double rr = k % 2 ? star * 0.4 : star;
                const double b = k * M_PI / 5;
                const QPointF q(at.x() + rr * std::sin(b), at.y() - rr * std::cos(b));
                k ? path.lineTo(q) : path.moveTo(q);
            }
            path.closeSubpath();
            p.drawPath(path);
        }
    } else {
        const int h = flag.height() / 3;
        p.fillRect(QRect(flag.left(), flag.top(), flag.width(), h), Qt::black);
        p.fillRect(QRect(flag.left(), flag.top() + h, flag.width(), h), QColor(0xdd, 0x00, 0x00));
        p.fillRect(QRect(flag.left(), flag.top() + 2 * h, flag.width(), flag.height() - 2 * h), QColor(0xff, 0xce, 0x00));
    }
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(std::max(10, size.height() / 6));
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, flag.bottom() + 4, w, size.height() - flag.bottom() - 4), Qt::AlignHCenter | Qt::AlignTop, caption);
    return pixmap;
}

}  // namespace

CLastSteu::CLastSteu(QWidget* parent) : CQorDialog(parent)
{
    LoadTemplate(kTemplate);
    // The combos hold their entries from the start, so a page stored before it was shown keeps
    // what the document says.
    if (QComboBox* nad = NadCombo())
        nad->addItem(QString::fromStdString(kLastSteuTexts("Deutschland")));
    if (QComboBox* system = SystemCombo())
        for (const char* text : {"Wand", "Flachdach mit scharfkantiger Traufe", "Flachdach mit Attika",
                                 "Flachdach mit abgerundetem Traufbereich", "Flachdach mit abgeschrägtem Traufbereich",
                                 "Pultdach", "Satteldach", "Höhensprung an Dächern"})
            system->addItem(QString::fromStdString(kLastSteuTexts(text)));
    // Nothing is selected until the page is filled from the document.
    if (QComboBox* system = SystemCombo())
        system->setCurrentIndex(-1);
}

QComboBox* CLastSteu::SystemCombo() const
{
    return ItemAs<QComboBox>(kSystem);
}

QComboBox* CLastSteu::NadCombo() const
{
    return ItemAs<QComboBox>(kNad);
}

void CLastSteu::OnInitDialog()
{
    kLastSteuTexts.TranslateDialog(this);
    const struct { int id; bool european; const char* caption; } pictures[] = {
        {kPictureDin, false, "DIN"}, {kPictureEc, true, "EC"}, {kPictureNad, true, "NA (DE)"}};
    for (const auto& pic : pictures)
        if (auto* label = ItemAs<QLabel>(pic.id)) {
            label->setPixmap(StandardPicture(label->size(), pic.european, pic.caption));
            label->setAlignment(Qt::AlignCenter);
        }
    const int radios[] = {kDin1055, kDinEn, kDinEnNad};
    for (int i = 0; i < 3; ++i)
        if (auto* radio = ItemAs<QAbstractButton>(radios[i]))
            connect(radio, &QAbstractButton::clicked, this, [this, i] { OnStandardClicked(i); });
    if (QComboBox* nad = NadCombo())
        connect(nad, &QComboBox::activated, this, [this] {
            Store();
            ShowPicture(kPictureNad);
        });
    if (QComboBox* system = SystemCombo())
        connect(system, &QComboBox::activated, this, [this] { OnSystemChanged(); });
    if (auto* b = ItemAs<QPushButton>(kNormButton))
        connect(b, &QPushButton::clicked, this, [this] { OnNormButton(); });
    if (auto* b = ItemAs<QPushButton>(kAllgButton))
        connect(b, &QPushButton::clicked, this, [this] { OnAllgButton(); });
    if (auto* b = ItemAs<QPushButton>(kOutputButton))
        connect(b, &QPushButton::clicked, this, [this] { OnOutputButton(); });
}

void CLastSteu::ShowPicture(int id)
{
    for (int picture : {kPictureDin, kPictureEc, kPictureNad})
        if (QWidget* w = Item(picture))
            w->setVisible(picture == id);
    if (QComboBox* nad = NadCombo())
        nad->setEnabled(id == kPictureNad);
}

void CLastSteu::ReadControls()
{
    const int radios[] = {kDin1055, kDinEn, kDinEnNad};
    for (int i = 0; i < 3; ++i)
        if (auto* radio = ItemAs<QAbstractButton>(radios[i]); radio && radio->isChecked())
            standard_ = i;
}

void CLastSteu::Store()
{
    ReadControls();
    if (!data_)
        return;
    CLastData::CLast& last = data_->m_wind.last;
    if (standard_ >= 0) {
        const int normEC = last.NormEC, normNAD = last.NormNAD;
        using quanto::LoadStandard, quanto::NationalAnnex;
        last.NormEC = quanto::StoredNormEC(standard_ == kChoiceDin1055 ? LoadStandard::Din1055 : LoadStandard::DinEn1991);
        last.NormNAD =
            quanto::StoredNormNAD(standard_ == kChoiceDinEnGermanAnnex ? NationalAnnex::Germany : NationalAnnex::None);
        // The terrain code keeps its category in the new standard's list.
        const std::string confirm = data_->CarryTerrainCategory(normEC, normNAD);
        if (!confirm.empty())
            QorMessageBox(confirm, "", MB_OK | MB_ICONINFORMATION);
    }
    if (QComboBox* system = SystemCombo(); system && system->currentIndex() >= 0)
        data_->m_wind.systemTyp = system->currentIndex();
}

bool CLastSteu::ExchangeData(bool toData)
{
    if (toData) {
        Store();
        return true;
    }
    if (!data_)
        return true;
    const CLastData::CLast& last = data_->m_wind.last;
    const bool germanAnnex = quanto::LoadStandardOf(last.NormEC) == quanto::LoadStandard::DinEn1991 &&
                             quanto::NationalAnnexOf(last.NormNAD) != quanto::NationalAnnex::None;
    standard_ = germanAnnex ? kChoiceDinEnGermanAnnex : last.NormEC;
    const int radios[] = {kDin1055, kDinEn, kDinEnNad};
    for (int i = 0; i < 3; ++i)
        if (auto* radio = ItemAs<QAbstractButton>(radios[i]))
            radio->setChecked(i == standard_);
    if (QComboBox* nad = NadCombo())
        nad->setCurrentIndex(0);
    if (QComboBox* system = SystemCombo())
        system->setCurrentIndex(data_->m_wind.systemTyp < 0 ? 0 : std::min(data_->m_wind.systemTyp, system->count() - 1));
    return true;
}

void CLastSteu::showEvent(QShowEvent* event)
{
    CQorDialog::showEvent(event);
    if (!data_)
        return;
    const CLastData::CLast& last = data_->m_wind.last;
    ShowPicture(quanto::LoadStandardOf(last.NormEC) == quanto::LoadStandard::Din1055             ? kPictureDin
                : quanto::NationalAnnexOf(last.NormNAD) != quanto::NationalAnnex::None ? kPictureNad
                                                                                         : kPictureEc);
    ExchangeData(false);
}

void CLastSteu::hideEvent(QHideEvent* event)
{
    CQorDialog::hideEvent(event);
    Store();
}

void CLastSteu::OnStandardClicked(int index)
{
    Store();
    ShowPicture(index == 0 ? kPictureDin : index == 1 ? kPictureEc : kPictureNad);
}

void CLastSteu::OnSystemChanged()
{
    Store();
    if (data_)
        data_->UpdateSketch(0);
    if (QWidget* b = Item(kNormButton))
        b->setEnabled(!data_ || data_->m_wind.systemTyp != kSystemHeightStep);
}

void CLastSteu::OnNormButton()
{
    Store();
    CLastNormsteu dlg(this);
    dlg.SetData(data_);
    QorRunModal(&dlg);
}

void CLastSteu::OnAllgButton()
{
    Store();
    CDlgAllg dlg(this);
    dlg.SetDocument(data_);
    QorRunModal(&dlg);
    // The pre-text switched to the formula document takes the variable table along, and the values
    // linked to its variables keep what they were.
    if (data_ && data_->StartFormulaDocFromVarDef())
        data_->UpdateVariables();
    if (auto* main = data_ ? dynamic_cast<CLastDlg*>(data_->GetMainDlg()) : nullptr) {
        main->RefreshPreTextTitle();
        main->UpdateAllPages(false);
        data_->UpdateSketch(0);
    }
}

void CLastSteu::OnOutputButton()
{
    Store();
    if (!data_)
        return;
    // The dialog works on a copy of the document and copies it back at OK.
    if (data_->m_wind.systemTyp == kSystemHeightStep) {
        CLastWindAusgN2Dlg dlg(this);
        dlg.SetData(data_);
        QorRunModal(&dlg);
    } else {
        CLastWindAusgDlg dlg(this);
        dlg.SetData(data_);
        QorRunModal(&dlg);
    }
    data_->UpdateSketch(0);
}

// ---- CLastNormsteu -------------------------------------------------------------------------------

CLastNormsteu::CLastNormsteu(QWidget* parent) : CQorDialog(parent)
{
    LoadTemplate(kTemplate);
    grid_ = ReplaceItem(kGrid, new CSimpleGrid(this));
    SetHelpPage("Normsteuerwerte.html", kLastNormSteuTexts.file, kLastNormSteuTexts.section);
}

void CLastNormsteu::OnInitDialog()
{
    if (!grid_ || !data_)
        return;
    grid_->SetHasTitleStrip(true);
    grid_->SetTitle("Normsteuerwerte");
    grid_->AddRowComboIndex(kLastNormSteuTexts("Außendruckbeiwert cpe"), &data_->m_wind.windHaupttragwerk,
                            {kLastNormSteuTexts("cpe,1 Lasteinzugsfläche<1m²"),
                             kLastNormSteuTexts("cpe,10 Lasteinzugsfläche>10m²")});
    grid_->BuildGrid();
}

void CLastNormsteu::showEvent(QShowEvent* event)
{
    CQorDialog::showEvent(event);
    setWindowTitle(QString::fromStdString(kLastNormSteuTexts("Normsteuerwerte")));
    if (!grid_ || !data_)
        return;
    grid_->ExchangeData(false);
    // The options are longer than the label: the value column takes the larger share.
    grid_->SetColumnWeight(0, 45);
    grid_->SetColumnWeight(1, 55);
    grid_->LayoutGrid();
}

void CLastNormsteu::accept()
{
    if (grid_ && data_)
        grid_->ExchangeData(true);
    CQorDialog::accept();
}
