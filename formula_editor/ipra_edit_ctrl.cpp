#include "formula_editor/ipra_edit_ctrl.h"

#include <QAbstractTextDocumentLayout>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QWheelEvent>
#include <utility>
#include <vector>

#include "formula_editor/page_characters.h"
#include "platform/lingo/lingo.h"
#include "platform/os/os_message.h"
#include "platform/richedit/rtf_writer.h"
#include "resources/symbol_font.h"

namespace {

constexpr unsigned char kDiameterSymbol = 198;

} // namespace

CiPRAEditCtrl::CiPRAEditCtrl(QWidget* parent) : COleRichEditCtrl(parent)
{
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Handing the page to its document ends nothing of the edit: the window's mark of changes
    // follows the typing.
    setProperty(kTextTakenWhileTyping, true);
    SetSourceReader(PageCharacters);
}

void CiPRAEditCtrl::SetFormulaMark(bool on)
{
    const QColor color = on ? m_formulaColor : QColor(Qt::black);
    QTextCursor c = textCursor();
    if (c.hasSelection()) {
        SetTextColor(color);
        setFocus();
        return;
    }
    // Nothing selected: the line the cursor stands in is switched, every piece of it, as one edit;
    // what is typed next follows. Switched off, only the formula colour goes: the user's other
    // colours in the line stay.
    QTextBlock first = c.block(), last = c.block();
    while (richedit::JoinsPrevious(first) && first.previous().isValid())
        first = first.previous();
    while (last.next().isValid() && richedit::JoinsPrevious(last.next()))
        last = last.next();
    std::vector<std::pair<int, int>> runs;  // collected first: a merge joins the fragments it walks
    std::vector<int> marks;
    for (QTextBlock b = first;; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.isValid() && (on || f.charFormat().foreground().color() == m_formulaColor))
                runs.emplace_back(f.position(), f.position() + f.length());
        }
        marks.push_back(b.position());
        if (b == last)
            break;
    }
    QTextCharFormat mark;
    mark.setForeground(color);
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (const auto& [from, to] : runs) {
        edit.setPosition(from);
        edit.setPosition(to, QTextCursor::KeepAnchor);
        edit.mergeCharFormat(mark);
    }
    for (const int at : marks) {
        edit.setPosition(at);
        edit.mergeBlockCharFormat(mark);
    }
    edit.endEditBlock();
    mergeCurrentCharFormat(mark);
    setFocus();
}

bool CiPRAEditCtrl::EncloseSelection(const QString& open, const QString& close, const char* emptyMessage)
{
    QTextCursor c = textCursor();
    if (!c.hasSelection()) {
        QorMessageBox(LingTranslate("QOR Eingabe", "tektra_i_iPRA", "RichEditCtrl", emptyMessage), "QV-iPRA",
                      MB_OK | MB_ICONINFORMATION);
        return false;
    }
    const int start = c.selectionStart();
    const int end = c.selectionEnd();
    // The markers are read left to right, each where it starts: a '*' before "/*" would read as
    // "*/", a '/' at the end of the marked text before "*/" as "/*". A blank keeps them apart.
    const QString opening = start > 0 && document()->characterAt(start - 1) == QLatin1Char('*') ? " " + open : open;
    const QString closing = document()->characterAt(end - 1) == QLatin1Char('/') ? " " + close : close;
    c.beginEditBlock();
    c.setPosition(end);
    c.insertText(closing);
    c.setPosition(start);
    c.insertText(opening);
    c.endEditBlock();
    SelectRange(start, end + static_cast<int>(opening.size() + closing.size()));
    return true;
}

bool CiPRAEditCtrl::HideInOutput()
{
    return EncloseSelection(QStringLiteral("/*"), QStringLiteral("*/"),
                            "Bitte markieren Sie zunächst den zu verbergenden Text");
}

bool CiPRAEditCtrl::SetSumRange()
{
    return EncloseSelection(QStringLiteral("/*S+*/"), QStringLiteral("/*S-*/"),
                            "Bitte markieren Sie zunächst den Bereich, der aufsummiert werden soll");
}

int CiPRAEditCtrl::ReplaceMarker(const QString& marker, const std::function<void(QTextCursor&)>& action)
{
    int count = 0;
    QTextCursor found = document()->find(marker, 0, QTextDocument::FindCaseSensitively);
    while (!found.isNull()) {
        action(found);
        ++count;
        found = document()->find(marker, found.position(), QTextDocument::FindCaseSensitively);
    }
    return count;
}

void CiPRAEditCtrl::AfterStreamIn()
{
    // The diameter sign, a Symbol-font character the text cannot spell in plain letters: the
    // character itself, in the text's font.
    ReplaceMarker(QStringLiteral("$SYMBOL_D$"), [](QTextCursor& c) {
        c.insertText(QString(QChar(static_cast<char16_t>(SymbolToUnicode(kDiameterSymbol)))), c.charFormat());
    });
    // Text between "$FC2$" and the next "$FC0$" becomes formula text.
    for (;;) {
        QTextCursor open = document()->find(QStringLiteral("$FC2$"), 0, QTextDocument::FindCaseSensitively);
        if (open.isNull())
            break;
        open.removeSelectedText();
        const int start = open.position();
        QTextCursor close = document()->find(QStringLiteral("$FC0$"), start, QTextDocument::FindCaseSensitively);
        int end = document()->characterCount() - 1;
        if (!close.isNull()) {
            close.removeSelectedText();
            end = close.position();
        }
        QTextCursor run(document());
        run.setPosition(start);
        run.setPosition(end, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setForeground(m_formulaColor);
        run.mergeCharFormat(f);
        run.setPosition(end);
        setTextCursor(run);
    }
    // "$R$" aligns its paragraph to the right.
    ReplaceMarker(QStringLiteral("$R$"), [](QTextCursor& c) {
        c.removeSelectedText();
        QTextBlockFormat f;
        f.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        c.mergeBlockFormat(f);
    });
    m_commands = CollectCommands(document()->toPlainText());
}

QStringList CiPRAEditCtrl::CollectCommands(const QString& text)
{
    QStringList commands;
    const QString start = QStringLiteral("$C_");
    for (qsizetype at = text.indexOf(start); at >= 0; at = text.indexOf(start, at)) {
        at += start.size();
        const qsizetype open = text.indexOf(QLatin1Char('('), at);
        if (open < 0 || open - at > 31)
            continue;
        QString command = text.mid(at, open - at);
        qsizetype pos = open + 1;
        for (;;) {
            const qsizetype quote = text.indexOf(QLatin1Char('"'), pos);
            const qsizetype close = text.indexOf(QLatin1Char(')'), pos);
            if (close >= 0 && (quote < 0 || close < quote)) {
                pos = close + 1;
                break;
            }
            if (quote < 0) {
                pos = text.size();
                break;
            }
            const qsizetype endQuote = text.indexOf(QLatin1Char('"'), quote + 1);
            if (endQuote < 0) {
                pos = text.size();
                break;
            }
            command += QLatin1Char('|') + text.mid(quote + 1, endQuote - quote - 1);
            pos = endQuote + 1;
        }
        commands << command;
        at = pos;
    }
    return commands;
}

void CiPRAEditCtrl::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        Q_EMIT zoomWheel();
        event->accept();
        return;
    }
    COleRichEditCtrl::wheelEvent(event);
}

// ---- formats of the selection ---------------------------------------------------------------------

namespace {

constexpr double kTwipsPerPixel = 15.0; // at 96 dpi
constexpr int kHeadingPoints[] = {16, 14, 13, 12, 12, 11, 11, 11, 11};
constexpr int kStandardPoints = 10;

int Twips(double pixels) { return static_cast<int>(pixels * kTwipsPerPixel + 0.5); }
double Pixels(int twips) { return twips / kTwipsPerPixel; }

// Calls f for the character format of every fragment under the selection (the format at the
// caret when nothing is selected).
template <typename F>
void ForEachCharFormat(const QTextCursor& cursor, F f)
{
    if (!cursor.hasSelection()) {
        f(cursor.charFormat());
        return;
    }
    const int start = cursor.selectionStart(), end = cursor.selectionEnd();
    for (QTextBlock b = cursor.document()->findBlock(start); b.isValid() && b.position() < end; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (fr.position() + fr.length() > start && fr.position() < end)
                f(fr.charFormat());
        }
}

template <typename F>
void ForEachBlock(const QTextCursor& cursor, F f)
{
    const QTextDocument* doc = cursor.document();
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    for (QTextBlock b = doc->findBlock(cursor.selectionStart()); b.isValid(); b = b.next()) {
        f(b);
        if (b == last)
            break;
    }
}

template <typename T>
void Merge(bool& uniform, bool& first, T& into, const T& value)
{
    if (first)
        into = value;
    else if (!(into == value))
        uniform = false;
}

int AlignmentOf(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return 1;
    if (a & Qt::AlignRight)
        return 2;
    if (a & Qt::AlignJustify)
        return 3;
    return 0;
}

int NumberingOf(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    if (!list)
        return 0;
    switch (list->format().style()) {
    case QTextListFormat::ListDecimal: return 2;
    case QTextListFormat::ListLowerAlpha: return 3;
    case QTextListFormat::ListUpperAlpha: return 4;
    case QTextListFormat::ListLowerRoman: return 5;
    case QTextListFormat::ListUpperRoman: return 6;
    default: return 1;
    }
}

int LineSpacingOf(const QTextBlockFormat& f)
{
    if (f.lineHeightType() != QTextBlockFormat::ProportionalHeight)
        return 0;
    const double h = f.lineHeight();
    return h >= 175 ? 2 : h >= 125 ? 1 : 0;
}

} // namespace

CiPRAEditCtrl::CSelectionFormat CiPRAEditCtrl::SelectionFormat() const
{
    CSelectionFormat s;
    const QTextCursor cursor = textCursor();
    bool first = true;
    const double defaultPoints = document()->defaultFont().pointSizeF();
    ForEachCharFormat(cursor, [&](const QTextCharFormat& f) {
        const bool sub = f.verticalAlignment() == QTextCharFormat::AlignSubScript;
        const bool super = f.verticalAlignment() == QTextCharFormat::AlignSuperScript;
        bool offsetSame = true;
        Merge(s.boldUniform, first, s.bold, f.fontWeight() >= QFont::DemiBold);
        Merge(s.italicUniform, first, s.italic, f.fontItalic());
        Merge(s.underlineUniform, first, s.underline, f.fontUnderline());
        Merge(offsetSame, first, s.subscript, sub);
        Merge(offsetSame, first, s.superscript, super);
        s.offsetUniform = s.offsetUniform && offsetSame;
        const QStringList families = f.fontFamilies().toStringList();
        Merge(s.faceUniform, first, s.face, families.isEmpty() ? document()->defaultFont().family() : families.front());
        const double points = f.fontPointSize() > 0 ? f.fontPointSize() : defaultPoints;
        Merge(s.sizeUniform, first, s.twips, static_cast<int>(points * 20 + 0.5));
        const QColor color = f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor(Qt::black);
        Merge(s.colorUniform, first, s.color, color);
        first = false;
    });
    bool firstBlock = true, alignUniform = true, styleUniform = true, spacingUniform = true;
    ForEachBlock(cursor, [&](const QTextBlock& b) {
        const QTextBlockFormat f = b.blockFormat();
        Merge(alignUniform, firstBlock, s.alignment, AlignmentOf(f.alignment()));
        Merge(styleUniform, firstBlock, s.style, f.headingLevel());
        Merge(s.numberingUniform, firstBlock, s.numbering, NumberingOf(b));
        const int start = Twips(f.leftMargin() + f.textIndent()), offset = Twips(-f.textIndent());
        Merge(s.indentUniform, firstBlock, s.startIndent, start);
        Merge(s.indentUniform, firstBlock, s.offset, offset);
        Merge(spacingUniform, firstBlock, s.lineSpacing, LineSpacingOf(f));
        firstBlock = false;
    });
    if (!alignUniform)
        s.alignment = -1;
    if (!styleUniform)
        s.style = -1;
    if (!spacingUniform)
        s.lineSpacing = 255;
    return s;
}

void CiPRAEditCtrl::SetVerticalOffset(QTextCharFormat::VerticalAlignment offset)
{
    QTextCharFormat f;
    f.setVerticalAlignment(offset);
    QTextCursor c = textCursor();
    c.mergeCharFormat(f);
    mergeCurrentCharFormat(f);
}

void CiPRAEditCtrl::SetParaStyle(int style)
{
    const int level = std::clamp(style - 1, 0, 9);
    QTextCursor c = textCursor();
    c.beginEditBlock();
    ForEachBlock(c, [&](const QTextBlock& b) {
        QTextCursor bc(b);
        // A standard paragraph carries no heading level at all: the text control starts the paragraph
        // after any block with a level with a blank character format, which would drop the formula
        // colour on Return (in list items too).
        QTextBlockFormat bf = b.blockFormat();
        if (level)
            bf.setHeadingLevel(level);
        else
            bf.clearProperty(QTextFormat::HeadingLevel);
        bc.setBlockFormat(bf);
        // A heading is bold and larger; the standard style plain text of the document's size.
        QTextCharFormat cf;
        cf.setFontWeight(level ? QFont::Bold : QFont::Normal);
        cf.setFontItalic(level == 2);
        cf.setFontPointSize(level ? kHeadingPoints[level - 1] : kStandardPoints);
        bc.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        bc.mergeCharFormat(cf);
        if (b.contains(c.position()))
            mergeCurrentCharFormat(cf);
    });
    c.endEditBlock();
}

void CiPRAEditCtrl::SetNumbering(int numbering, int tab)
{
    QTextCursor c = textCursor();
    c.beginEditBlock();
    if (numbering <= 0) {
        ForEachBlock(c, [&](const QTextBlock& b) {
            if (QTextList* list = b.textList())
                list->remove(b);
            QTextCursor bc(b);
            QTextBlockFormat bf;
            bf.setIndent(0);
            bc.mergeBlockFormat(bf);
        });
    } else {
        const QTextListFormat::Style styles[] = {QTextListFormat::ListDisc,       QTextListFormat::ListDecimal,
                                                 QTextListFormat::ListLowerAlpha, QTextListFormat::ListUpperAlpha,
                                                 QTextListFormat::ListLowerRoman, QTextListFormat::ListUpperRoman};
        QTextListFormat lf;
        lf.setStyle(styles[std::clamp(numbering, 1, 6) - 1]);
        if (numbering > 1)
            lf.setNumberSuffix(QStringLiteral("."));
        lf.setIndent(0);
        document()->setIndentWidth(Pixels(tab));
        c.createList(lf);
    }
    c.endEditBlock();
}

void CiPRAEditCtrl::SetIndent(int startIndent, int offset)
{
    QTextBlockFormat f;
    f.setLeftMargin(Pixels(startIndent + offset));
    f.setTextIndent(-Pixels(offset));
    MergeParagraphFormat(f);
}

void CiPRAEditCtrl::SetLineSpacing(int spacing)
{
    QTextBlockFormat f;
    f.setLineHeight(spacing == 1 ? 150 : spacing == 2 ? 200 : 100, QTextBlockFormat::ProportionalHeight);
    MergeParagraphFormat(f);
}
