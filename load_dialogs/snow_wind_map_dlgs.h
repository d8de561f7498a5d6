#pragma once
// The map pop-ups of the snow and wind load dialog under DIN EN 1991 without the German annex:
// CDachLastSchneeECPopupDlg (7039), in which the user picks the European climate region of the site
// and can look at the region's snow-load zones, and CDachLastMapDlg, one dialog for every map (the
// snow-load zones of a region, 7052, or the wind zones of Germany, 7063). Only the climate-region
// pop-up answers something: the radio index of the chosen region, -1 for none.
#include <memory>

#include "ui_framework/qor_dialog.h"

class QLabel;

class CDachLastMapDlg : public CQorDialog
{
public:
    static constexpr int kRegionTemplate = 7052, kWindTemplate = 7063;
    static constexpr int kPicture = 24165;

    // The snow-load zones of climate region 0..8; another region shows an empty picture.
    static std::unique_ptr<CDachLastMapDlg> RegionMap(int region, QWidget* parent = nullptr);
    // Germany with the wind zones of its states, coloured from the wind list of the suite folder.
    static std::unique_ptr<CDachLastMapDlg> WindZoneMap(QWidget* parent = nullptr);

    // The region shown, -1 for the wind-zone map.
    int Region() const { return m_region; }

protected:
    void OnInitDialog() override;

private:
    CDachLastMapDlg(int templateId, int region, QWidget* parent);
    int m_region;
};

class CDachLastSchneeECPopupDlg : public CQorDialog
{
public:
    static constexpr int kTemplate = 7039;
    static constexpr int kFirstRadio = 24164, kShowRegion = 24163, kPicture = 24173;
    // The radio buttons in template order: the order is the region index.
    static constexpr int kRadioIds[9] = {24164, 24165, 24166, 24167, 24168, 24170, 24169, 24171, 24172};

    explicit CDachLastSchneeECPopupDlg(QWidget* parent = nullptr);

    // The radio index: set by the caller to the stored region before the dialog runs, read after
    // it; -1 when no button is checked.
    int m_nRegion = 0;

    // save: the checked button into m_nRegion; otherwise the button of m_nRegion is checked (none
    // for an index outside 0..8).
    void UpdateData(bool save);
    // "Gewählte Region zeigen": the snow-load map of the checked region; the region counts as
    // chosen from now on, whether the pop-up ends with OK or not.
    void OnShowRegion();
    void accept() override;

protected:
    void OnInitDialog() override;
};
