#pragma once
// Internal to platform/richedit/: writing a text read from RTF back as the bytes it was read from
// wherever it was not edited. The reader keeps, beside the document, the span of the source every
// paragraph outside tables and every table was read from and a print of what it was read as
// (content, formats, the source's id); the document's formats carry none of it, so a text of many
// paragraphs keeps few formats. The writer matches the paragraphs and tables of the text as it is
// to those spans by their prints, in order, as a diff would: the most that still match are written
// as their spans, the others anew, each in a group of its own. Between the spans it writes, the
// state a reader carries (character and paragraph formats set by words outside groups) is brought
// to what the next span expects by the words of the source skipped (StateWords).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QtGlobal>

class QCryptographicHash;
class QTextBlock;
class QTextDocument;
class QTextFormat;
class QTextFrame;
class QTextTable;

namespace richedit::spans {

// A paragraph or table of the text read: the source it was read from and its print.
struct Span
{
    qsizetype start = 0, end = 0;
    QByteArray print;
};

// The source of a text read, as the reader kept it on the document; id 0 when it has none.
struct Source
{
    quint64 id = 0;
    QByteArray bytes;
    qsizetype headEnd = 0;   // the first paragraph's span starts here
    qsizetype tailStart = 0; // the closing brace of the text; the last paragraph's span ends here
    // The closing brace of the font table, the colour table and the style sheet in the head; -1
    // for none there.
    qsizetype fontTableEnd = -1, colorTableEnd = -1, styleSheetEnd = -1;
    int defaultFont = 0; // \deff
    bool otherUc = false; // some \ucN other than \uc1
    // The spans of the paragraphs and tables, in the order of the text; shared by every copy.
    std::shared_ptr<const std::vector<Span>> spans;
};

Source SourceOf(const QTextDocument& doc);
void StoreSource(QTextDocument* doc, const Source& source);
// A new id for each text read.
quint64 NewSourceId();

// Prints of paragraphs and tables of one document, by what they hold and look like and by the
// source's id (a paragraph read from another source never matches).
class Prints
{
public:
    explicit Prints(quint64 sourceId) : sourceId_(sourceId) {}
    // `pieces`: the blocks of one paragraph (see kPieceOfProperty); `withMark`: it ends with a
    // paragraph mark (every paragraph but the text's last).
    QByteArray Paragraph(const std::vector<QTextBlock>& pieces, bool withMark);
    QByteArray Table(QTextTable* table);

private:
    void AddRuns(QCryptographicHash& h, const std::vector<QTextBlock>& pieces);
    void AddFrame(QCryptographicHash& h, QTextFrame* frame);
    void AddTable(QCryptographicHash& h, QTextTable* table);
    // The digest of a format of the document by its index there.
    const QByteArray& Digest(int index, const QTextFormat& format);

    quint64 sourceId_;
    QHash<int, QByteArray> digests_;
};

// A format's properties but the pieces', as bytes to compare.
QByteArray FormatBytes(const QTextFormat& format);

// A paragraph of a frame (its pieces) or a frame in it (a table or another one), as the writer
// writes them: the empty paragraph a table makes in front of itself is none.
struct Item
{
    std::vector<QTextBlock> pieces;
    QTextFrame* frame = nullptr;
};
std::vector<Item> FrameItems(QTextFrame* frame);

// For each item of the root frame, the index of the source's span it is written as, or -1: as many
// items as can be, whose prints are those of spans in the order of the source (a paragraph typed,
// deleted, moved or edited leaves the others theirs).
std::vector<int> KeptSpans(const std::vector<Item>& items, const Source& source, Prints& prints);

// The words of source[from, to) that change what a reader carries from one paragraph to the next,
// the text and the groups wholly inside left out (but the head's: headers, footers, tables), the
// braces of groups that open or close beyond the range kept. Ends with a space when it ends with a
// word, so the bytes that follow are not read as part of it.
std::string StateWords(const QByteArray& source, qsizetype from, qsizetype to);

// The colour the formula scanner sees at the end of a text fed to it: a run of a colour starts at
// its "\\cfN" and ends at the next "\\cf" word or where the group it was named in closes; "\\plain"
// and the groups around it do not end it.
class ScannedColor
{
public:
    void Feed(std::string_view text);
    int Color() const { return color_; }

private:
    int color_ = 0;
    int depth_ = 0;    // groups opened since the colour was named
};

} // namespace richedit::spans
