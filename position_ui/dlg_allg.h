#pragma once
// "Allgemeine Einstellungen": the general output options of a position document (a free text line,
// the first page number, a page break after the pre-text tables, thicker lines in graphics), and
// the user's setting "biPRA": the pre-text written as a formula document instead of the table.
// The caller sets the document, then runs the dialog modally; Cancel changes nothing.
#include <string>

#include "ui_framework/qor_dialog.h"

class CBaseData;

class CDlgAllg : public CQorDialog
{
public:
    static constexpr int kTemplate = 517;
    static constexpr int kFreeText = 11071;
    static constexpr int kFirstPage = 11072;
    static constexpr int kPageSpin = 11073;
    static constexpr int kPageBreak = 11075;
    static constexpr int kThickLines = 11138;
    static constexpr int kFormulaDoc = 11139;
    static constexpr int kHelp = 9;
    // The spin arrows stay within this range; a typed number is kept as typed.
    static constexpr int kMaxPage = 16960;

    explicit CDlgAllg(QWidget* parent = nullptr);

    // The document whose options are edited; null edits nothing.
    void SetDocument(CBaseData* document) { m_document = document; }
    // Whether the check box "Höhere Strichstärke bei Grafiken" is offered (0 at construction).
    void SetOfferLineWidth(int offer) { m_offerLineWidth = offer; }

    // OK: a page number that is not a whole number is refused with a message and the dialog stays
    // open; otherwise the options are written into the document (thicker lines only when offered).
    void accept() override;
    void OnHelp();

    int m_firstPage = 0;
    std::string m_freeText;
    bool m_pageBreak = false;
    bool m_thickLines = false;
    bool m_formulaDoc = false;

protected:
    void OnInitDialog() override;

private:
    CBaseData* m_document = nullptr;
    int m_offerLineWidth = 0;
};
