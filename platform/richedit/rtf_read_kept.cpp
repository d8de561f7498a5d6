// What the text document cannot show of an RTF text but a page must keep: the document's and its
// sections' words (paper, margins, page numbering), headers and footers, the style sheet, bookmarks
// and field instructions, kept as read for the writer to put back; footnotes, comments and shapes,
// shown as marks in their place that keep their bytes.
#include <algorithm>
#include <cstring>
#include <string>

#include <QFont>
#include <QImage>
#include <QUrl>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariantList>
#include <QVariantMap>

#include "platform/richedit/rtf_reader_parts.h"
#include "platform/rtfout/rtf_scan.h"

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
        if (!stack_.empty()) {
            stack_.back().chr.field = raw;
            // A shape in a field's result: the field holds the shape and nothing else.
            if (raw.contains("SHAPE"))
                stack_.back().pictureGroup = true;
        }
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

namespace {

// A mark drawn as a word processor draws such things in the text: a small framed label.
QImage MarkImage(const QString& text, const QColor& fill, const QColor& ink, bool raised)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(raised ? 9 : 11);
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(text) + 6, metrics.height() + 2);
    QImage image(std::max(1, static_cast<int>(size.width() + 0.5)), std::max(1, static_cast<int>(size.height() + 0.5)),
                 QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (fill.isValid()) {
        p.setPen(QPen(ink, 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(0.5, 0.5, image.width() - 1, image.height() - 1), 2, 2);
    }
    p.setPen(ink);
    p.setFont(font);
    p.drawText(QRectF(0, 0, image.width(), image.height()), Qt::AlignCenter, text);
    return image;
}

} // namespace

QString Reader::GroupText(size_t open, size_t end) const
{
    const std::string_view s(in_.constData(), static_cast<size_t>(in_.size()));
    // Behind the group's brace, its "\\*" and its word.
    size_t at = open + 1;
    rtfout::scan::Token t;
    for (int words = 0; words < 2 && rtfout::scan::NextToken(s.substr(0, end), &at, &t); ++words) {
        if (t.kind != rtfout::scan::Token::Word && !rtfout::scan::IsSymbol(s, t, '*'))
            break;
        at = t.end;
        if (t.kind == rtfout::scan::Token::Word)
            break;
    }
    QByteArray part = fontTableEnd_ >= 0 ? in_.left(fontTableEnd_ + 1) : QByteArray("{\\rtf1\\ansi");
    part += ' ';
    part += in_.mid(static_cast<qsizetype>(at), static_cast<qsizetype>(end) - static_cast<qsizetype>(at));
    QTextDocument text;
    RtfReadOptions options;
    options.maxDepth = 40;
    ReadRtf(part, &text, options);
    return text.toPlainText().simplified();
}

void Reader::EndMark(const State& closing)
{
    const size_t open = closing.open, end = groupEnd_;
    switch (closing.mark) {
    case State::Mark::CommentAuthor:
        commentAuthor_ = GroupText(open, end);
        return;
    case State::Mark::Footnote:
        EndFootnote(open, end);
        return;
    case State::Mark::Comment: {
        size_t begin = commentStart_ != std::string::npos && commentStart_ < open ? commentStart_ : open;
        commentStart_ = std::string::npos;
        size_t widened = end;
        Widen(&begin, &widened);
        const QString who = commentAuthor_.isEmpty() ? QString() : commentAuthor_ + QStringLiteral(": ");
        commentAuthor_.clear();
        PlaceMark(MarkImage(QStringLiteral("Kommentar"), QColor(0xFF, 0xF0, 0x90), QColor(0x80, 0x60, 0x00), false),
                  QStringLiteral("Kommentar von ") + who + GroupText(open, end), begin, widened, true);
        return;
    }
    case State::Mark::Shape:
        EndShape(closing);
        return;
    case State::Mark::None: return;
    }
}

void Reader::EndFootnote(size_t open, size_t end)
{
    const std::string_view s(in_.constData(), static_cast<size_t>(in_.size()));
    // The footnote's mark in the text goes with it.
    size_t begin = open;
    const auto blanks = [&](size_t at) {
        while (at < open && (s[at] == '\r' || s[at] == '\n'))
            ++at;
        return at;
    };
    if (footnoteMark_ != std::string::npos && footnoteMark_ < open) {
        size_t at = blanks(rtfout::scan::TokenAt(s, footnoteMark_).end);
        if (at == open) {
            begin = footnoteMark_;
        } else if (s[at] == '}' && blanks(at + 1) == open && footnoteMarkGroup_ < footnoteMark_) {
            // The mark in a group of its own before the footnote ("{\\super\\chftn}"): the
            // group goes with it when it holds words only.
            bool words = true;
            rtfout::scan::Token t;
            for (size_t p = footnoteMarkGroup_ + 1; words && rtfout::scan::NextToken(s.substr(0, footnoteMark_), &p, &t); p = t.end)
                words = t.kind == rtfout::scan::Token::Word;
            if (words)
                begin = footnoteMarkGroup_;
        }
    }
    footnoteMark_ = footnoteMarkGroup_ = std::string::npos;
    size_t widened = end;
    Widen(&begin, &widened);
    const QString number = QString::number(++footnotes_);
    PlaceMark(MarkImage(number, QColor(0xE8, 0xF0, 0xFF), QColor(0x20, 0x40, 0x90), true),
              QStringLiteral("Fußnote %1: %2").arg(number, GroupText(open, end)), begin, widened, true);
}

void Reader::EndShape(const State& closing)
{
    const size_t open = closing.open, end = groupEnd_;
    const std::string_view s(in_.constData(), static_cast<size_t>(in_.size()));
    // A picture placed from within the shape (its result for readers of pictures) shows it.
    if (result_.pictures > closing.picturesAtOpen)
        return;
    const std::string_view shape = s.substr(open, end - open);
    // Its picture: the value of its property "pib", the group behind "{\\sn pib}".
    size_t pict = std::string_view::npos;
    for (size_t sn = rtfout::scan::FindWord(shape, 0, "sn"); sn != std::string_view::npos;) {
        const size_t name = rtfout::scan::TokenAt(shape, sn).end;
        if (shape.substr(name, 4) == "pib}") {
            pict = rtfout::scan::FindWord(shape, name, "pict");
            break;
        }
        sn = rtfout::scan::FindWord(shape, name, "sn");
    }
    if (pict != std::string_view::npos && pict > 0 && shape[pict - 1] == '{') {
        const size_t pictEnd = rtfout::scan::GroupEnd(shape, pict - 1);
        if (pictEnd != std::string_view::npos) {
            QTextDocument picture;
            ReadRtf("{\\rtf1 " + QByteArray(shape.data() + pict - 1, static_cast<qsizetype>(pictEnd - pict + 1)) + "}",
                    &picture);
            for (QTextBlock b = picture.begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it)
                    if (it.fragment().charFormat().isImageFormat()) {
                        const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                        const QImage image = picture.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
                        if (!image.isNull()) {
                            PlaceMark(image.scaled(std::max(1, static_cast<int>(f.width())), std::max(1, static_cast<int>(f.height()))),
                                      QStringLiteral("Bild"), open, end, false);
                            return;
                        }
                    }
        }
    }
    const size_t text = rtfout::scan::FindWord(shape, 0, "shptxt");
    if (text != std::string_view::npos && text > 0 && shape[text - 1] == '{') {
        const size_t textEnd = rtfout::scan::GroupEnd(shape, text - 1);
        const QString inside = textEnd == std::string_view::npos ? QString() : GroupText(open + text - 1, open + textEnd);
        PlaceMark(MarkImage(QStringLiteral("Rahmen: ") + inside.left(40), QColor(0xF4, 0xF4, 0xF4), QColor(0x40, 0x40, 0x40), false),
                  QStringLiteral("Rahmen: ") + inside, open, end, false);
        return;
    }
    PlaceMark(MarkImage(QStringLiteral("Zeichnung"), QColor(0xF4, 0xF4, 0xF4), QColor(0x40, 0x40, 0x40), false),
              QStringLiteral("Zeichnung"), open, end, false);
}

void Reader::Widen(size_t* begin, size_t* end) const
{
    const std::string_view s(in_.constData(), static_cast<size_t>(in_.size()));
    const auto blanks = [&](size_t at) {
        while (at < s.size() && (s[at] == '\r' || s[at] == '\n'))
            ++at;
        return at;
    };
    // Not the document's group.
    for (size_t depth = stack_.size(); depth >= 2; --depth) {
        const size_t open = stack_[depth - 1].open;
        if (open >= *begin)
            return;
        rtfout::scan::Token t;
        for (size_t p = open + 1; p < *begin; p = t.end) {
            p = blanks(p);
            if (p >= *begin)
                break;
            t = rtfout::scan::TokenAt(s, p);
            if (t.kind != rtfout::scan::Token::Word)
                return;
        }
        const size_t close = blanks(*end);
        if (close >= s.size() || s[close] != '}')
            return;
        *begin = open;
        *end = close + 1;
    }
}

void Reader::PlaceMark(const QImage& image, const QString& tip, size_t begin, size_t end, bool spanKnown)
{
    FlushText();
    PrepareBlock();
    CommitSection();
    const QString name = QStringLiteral("rtfmark:%1:%2").arg(sourceId_).arg(marks_++);
    doc_->addResource(QTextDocument::ImageResource, QUrl(name), QVariant(image));
    // In the format of the text around it, which an edit may change with the text.
    QTextImageFormat f;
    f.merge(CharFormat());
    f.setName(name);
    f.setWidth(image.width());
    f.setHeight(image.height());
    f.setToolTip(tip);
    // Written anew, the mark is the bytes it stands for, in a group of their own.
    QByteArray bytes = in_.mid(static_cast<qsizetype>(begin), static_cast<qsizetype>(end - begin));
    if (!bytes.startsWith('{') || rtfout::scan::GroupEnd(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), 0) !=
                                          static_cast<size_t>(bytes.size()))
        bytes = "{" + bytes + "}";
    f.setProperty(kObjectRtfProperty, bytes);
    const QTextBlock block = cur_.block();
    cur_.insertImage(f);
    if (spanKnown)
        NoteMark(block, begin, end);
    else
        NotePicture(block, begin);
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
