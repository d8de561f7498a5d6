// What the text document cannot show of an RTF text but a page must keep: the document's and its
// sections' words (paper, margins, page numbering), headers and footers, the style sheet,
// footnotes, bookmarks and field instructions. Kept as read, for the writer to put back.
#include <algorithm>
#include <cstring>
#include <string>

#include <QTextBlock>
#include <QTextCursor>
#include <QVariantList>
#include <QVariantMap>

#include "platform/richedit/rtf_reader_parts.h"

namespace richedit::rtfread {

namespace {

bool StartsWith(const std::string& w, const char* prefix) { return w.compare(0, std::strlen(prefix), prefix) == 0; }

} // namespace

// Words of the document's and a section's format: paper, margins, columns, line numbers, page
// numbers, footnote placement, the section's kind of break and its headers' distances.
bool Reader::IsSectionWord(const std::string& w)
{
    static const char* const kPrefixes[] = {"pgn", "marg", "paper", "sbk", "sect", "ftn", "aftn", "sftn", "saftn",
                                            "pgbrdr", "vertal"};
    static const char* const kWords[] = {"cols",     "colsx",     "colno",     "colsr",      "colw",    "linebetcol",
                                         "linex",    "linemod",   "linestart", "linestarts", "linerestart",
                                         "lineppage", "linecont", "gutter",    "gutterprl",  "rtlgutter",
                                         "landscape", "lndscpsxn", "titlepg",  "headery",    "footery", "pgwsxn",
                                         "pghsxn",   "psz",       "facingp",   "deftab",     "endnhere", "guttersxn",
                                         "twoonone", "stextflow", "widowctrl", "enddoc",     "endnotes"};
    for (const char* p : kPrefixes)
        if (StartsWith(w, p))
            return true;
    for (const char* k : kWords)
        if (w == k)
            return true;
    return false;
}

void Reader::KeepSectionWord(const std::string& w, bool hasParam, long param)
{
    const QByteArray word = QByteArray("\\") + w.c_str() + (hasParam ? QByteArray::number(static_cast<qlonglong>(param)) : QByteArray());
    if (!pendingSection_.isEmpty())
        pendingSection_ += word;
    else if (!bodyStarted_)
        head_ += word;
    // A section's words in the middle of its text change nothing a reader would show there.
}

void Reader::KeepGroup(const State& closing, const QByteArray& raw)
{
    switch (closing.keep) {
    case State::Keep::Head:
        if (!pendingSection_.isEmpty())
            pendingSection_ += raw;
        else
            head_ += raw;
        break;
    case State::Keep::Inline:
        // A footnote inside its mark's group (or a bookmark in a header) goes with that group, once.
        if (std::none_of(stack_.begin(), stack_.end(), [](const State& s) { return s.keep != State::Keep::None; }))
            pendingInline_ += raw;
        break;
    case State::Keep::Field:
        if (!stack_.empty())
            stack_.back().chr.field = raw;
        break;
    case State::Keep::None: break;
    }
}

// "\\sect" ends its paragraph; the words and groups behind it up to the next content belong to
// the section it starts.
void Reader::BeginSection()
{
    EndParagraph(true);
    pendingSection_ = "\\sect";
    const QTextBlock ended = cur_.block().previous();
    sectionBlock_ = ended.isValid() ? ended.blockNumber() : -1;
}

void Reader::CommitSection()
{
    bodyStarted_ = true;
    if (pendingSection_.isEmpty())
        return;
    const QTextBlock block = doc_->findBlockByNumber(sectionBlock_);
    if (block.isValid()) {
        QTextBlockFormat f;
        f.setProperty(kSectionProperty, pendingSection_);
        QTextCursor(block).mergeBlockFormat(f);
    }
    pendingSection_.clear();
    sectionBlock_ = -1;
}

void Reader::PlaceInlineAtEnd()
{
    if (pendingInline_.isEmpty())
        return;
    const QTextBlock block = cur_.block();
    // In an empty paragraph the groups wait for the next run.
    if (block.length() <= 1 || cur_.position() <= block.position())
        return;
    QTextCursor c(cur_);
    c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setProperty(kRawAfterProperty, c.charFormat().property(kRawAfterProperty).toByteArray() + pendingInline_);
    c.mergeCharFormat(f);
    pendingInline_.clear();
}

void Reader::StoreKept()
{
    QVariantMap kept;
    if (!head_.isEmpty())
        kept.insert(QStringLiteral("head"), head_);
    if (!stylesheet_.isEmpty())
        kept.insert(QStringLiteral("stylesheet"), stylesheet_);
    QVariantMap fonts;
    for (const auto& [number, font] : fonts_)
        fonts.insert(QString::number(number), font.name);
    kept.insert(QStringLiteral("fonts"), fonts);
    QVariantList colors;
    for (const QColor& c : colors_)
        colors << c;
    kept.insert(QStringLiteral("colors"), colors);
    QVariantMap styles;
    for (const auto& [number, level] : styleLevels_)
        styles.insert(QString::number(number), level);
    kept.insert(QStringLiteral("styles"), styles);
    doc_->setProperty(kKeptRtfProperty, kept);
}

} // namespace richedit::rtfread
