#pragma once
// Internal to platform/richedit/: the source of a text read from a page with its characters, kept
// beside the document (its formats carry none of it, so a text of many paragraphs keeps few
// formats): the page's bytes, the places of its header tables and the text as read (rtf_splice.h),
// every element of it with the bytes it was read from. The paragraphs and tables of the text as
// read carry prints of what they hold and look like, so that the writer finds those not edited since
// by their prints, in order, as a diff does, and compares only the others element by element.
#include <memory>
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

namespace richedit::splice {
struct ReadText;
}

namespace richedit::spans {

// The source of a text read, as the reader kept it on the document; id 0 when it has none.
struct Source
{
    quint64 id = 0;
    QByteArray bytes;
    // The closing brace of the font table, the colour table and the style sheet in the head; -1
    // for none there.
    qsizetype fontTableEnd = -1, colorTableEnd = -1, styleSheetEnd = -1;
    int defaultFont = 0; // \deff
    // The text as read; shared by every copy.
    std::shared_ptr<const splice::ReadText> read;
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
    void AddTable(QCryptographicHash& h, QTextTable* table);
    // The digest of a format of the document by its index there; `make` gives the format where its
    // digest is not known yet.
    template <class MakeFormat>
    const QByteArray& Digest(int index, const MakeFormat& make);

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
// The item's print, empty for a frame that is no table.
QByteArray PrintOf(const Item& item, Prints& prints);

// The paragraphs and tables of the document shown that are those of the text as read, unchanged:
// each carries the number of its item of the text as read (a paragraph on its blocks, a table on its
// frame), and any change of the document takes the number from what it touches. Tagged once the
// text shown is the text as read: after reading, and after it was put into the document shown.
void TagReadItems(QTextDocument* doc, size_t readItems);
// The item of the text as read `item` is, unchanged; -1 for one changed or new.
int ReadItemOf(const Item& item);

// For each print of `now`, the index of the equal print of `read` it is matched to, or -1: as many
// as can be, in the order of both (a paragraph typed, deleted, moved or edited leaves the others
// theirs).
std::vector<int> MatchPrints(const std::vector<QByteArray>& now, const std::vector<QByteArray>& read);

} // namespace richedit::spans
