#pragma once
// The rich edit of the formula editor: COleRichEditCtrl with the formula colour and the markers
// the formula pass reads (formula text, parts hidden in the output, sum ranges), the text
// commands turned into their effect after every stream-in, and Ctrl with the wheel handed to the
// window's zoom.
#include <QColor>
#include <QStringList>
#include <QTextCharFormat>
#include <functional>

#include "platform/richedit/ole_rich_edit_ctrl.h"
#include "platform/rtfout/rtf_tables.h"

class CiPRAEditCtrl : public COleRichEditCtrl
{
    Q_OBJECT

public:
    explicit CiPRAEditCtrl(QWidget* parent = nullptr);

    // Formula text is text in this colour (the formula colour, `rtfout::kFormulaColour`).
    QColor FormulaColor() const { return m_formulaColor; }
    // The selection becomes formula text (on) or black text (off); without a selection, the line
    // of the cursor is switched.
    void SetFormulaMark(bool on);
    // The selection is enclosed in "/*" and "*/"; answers false (after a message) without one.
    bool HideInOutput();
    // The selection is enclosed in "/*S+*/" and "/*S-*/".
    bool SetSumRange();

    // The "$C_" commands found in the text at the last stream-in, each as its name and its
    // arguments joined by "|".
    const QStringList& CommandTexts() const { return m_commands; }
    static QStringList CollectCommands(const QString& text);

    // The format of the selection as the toolbar shows it; a "uniform" flag is false where the
    // selection mixes values.
    struct CSelectionFormat
    {
        bool bold = false, italic = false, underline = false, subscript = false, superscript = false;
        bool boldUniform = true, italicUniform = true, underlineUniform = true, offsetUniform = true;
        QString face;
        bool faceUniform = true;
        int twips = 0;
        bool sizeUniform = true;
        QColor color;
        bool colorUniform = true;
        int alignment = 0;  // 0 left, 1 centred, 2 right, 3 justified, -1 mixed
        int style = 0;      // 0 standard, 1 to 9 heading, -1 mixed
        int numbering = 0;  // 0 none, 1 bullets, 2 to 6 numbered
        bool numberingUniform = true;
        int startIndent = 0, offset = 0; // twips
        bool indentUniform = true;
        int lineSpacing = 0; // 0 single, 1 one and a half, 2 double, 255 mixed
    };
    CSelectionFormat SelectionFormat() const;

    void SetVerticalOffset(QTextCharFormat::VerticalAlignment offset);
    // 1 standard, 2 to 10 heading 1 to 9, on the selection's paragraphs.
    void SetParaStyle(int style);
    // 0 none, 1 bullets, 2 to 6 numbers (1, a, A, i, I); tab the indent of the text in twips.
    void SetNumbering(int numbering, int tab);
    // Start indent of the paragraphs and the hanging offset of their first line, in twips.
    void SetIndent(int startIndent, int offset);
    // 0 single, 1 one and a half, 2 double.
    void SetLineSpacing(int spacing);

Q_SIGNALS:
    // Ctrl with the wheel: the window shows the zoom instead of the control changing its fonts.
    void zoomWheel();

protected:
    void AfterStreamIn() override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Replaces every occurrence of the marker, searched from the start; answers the count.
    int ReplaceMarker(const QString& marker, const std::function<void(QTextCursor&)>& action);
    bool EncloseSelection(const QString& open, const QString& close, const char* emptyMessage);

    QColor m_formulaColor{rtfout::kFormulaColour.red, rtfout::kFormulaColour.green, rtfout::kFormulaColour.blue};
    QStringList m_commands;
};
