#include "platform/richedit/rtf_source_spans.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <utility>

#include <QCryptographicHash>
#include <QDataStream>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLength>
#include <QTextList>
#include <QTextOption>
#include <QTextTable>
#include <QVariantMap>

#include "platform/richedit/rtf_reader_parts.h"
#include "platform/richedit/rtf_splice.h"
#include "platform/richedit/rtf_writer.h"
#include "platform/rtfout/rtf_scan.h"

namespace richedit::spans {

namespace {

// Properties that say how a paragraph is cut up, not what it is.
bool Bookkeeping(int key)
{
    return key == kPieceOfProperty || key == kPieceIndexProperty || key == QTextFormat::ObjectIndex;
}

template <class T>
void Put(QByteArray& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A property's value as bytes, by hand for the types formats hold most (a data stream for each
// value would cost more than the rest of the reading).
void AddVariant(QByteArray& out, const QVariant& v)
{
    const int type = v.metaType().id();
    Put(out, type);
    switch (type) {
    case QMetaType::Int: Put(out, v.toInt()); return;
    case QMetaType::Bool: Put(out, v.toBool()); return;
    case QMetaType::Double: Put(out, v.toDouble()); return;
    case QMetaType::Float: Put(out, v.toFloat()); return;
    case QMetaType::QString: {
        const QString text = v.toString();
        Put(out, text.size());
        out.append(reinterpret_cast<const char*>(text.constData()), text.size() * 2);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        Put(out, bytes.size());
        out.append(bytes);
        return;
    }
    case QMetaType::QColor: {
        const QColor c = v.value<QColor>();
        Put(out, c.isValid());
        Put(out, c.rgba64());
        return;
    }
    case QMetaType::QBrush: {
        const QBrush b = v.value<QBrush>();
        if (b.style() == Qt::SolidPattern || b.style() == Qt::NoBrush) {
            Put(out, static_cast<int>(b.style()));
            Put(out, b.color().rgba64());
            return;
        }
        break;
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        const QVariantList list = v.toList();
        Put(out, list.size());
        for (const QVariant& item : list)
            AddVariant(out, item);
        return;
    }
    default: break;
    }
    if (v.metaType() == QMetaType::fromType<QTextOption::Tab>()) {
        const auto tab = v.value<QTextOption::Tab>();
        Put(out, tab.position);
        Put(out, static_cast<int>(tab.type));
        Put(out, tab.delimiter.unicode());
    } else if (v.metaType() == QMetaType::fromType<QTextLength>()) {
        const auto length = v.value<QTextLength>();
        Put(out, static_cast<int>(length.type()));
        Put(out, length.rawValue());
    } else if (v.metaType().hasRegisteredDataStreamOperators()) {
        QDataStream stream(&out, QIODevice::Append);
        stream << v;
    } else {
        out += QByteArray(v.typeName()) + v.toString().toUtf8();
    }
}

void AddNumber(QCryptographicHash& h, quint64 n) { h.addData(QByteArrayView(reinterpret_cast<const char*>(&n), sizeof n)); }

} // namespace

QByteArray FormatBytes(const QTextFormat& format)
{
    QByteArray bytes;
    Put(bytes, format.type());
    const QMap<int, QVariant> properties = format.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        if (Bookkeeping(it.key()))
            continue;
        Put(bytes, it.key());
        AddVariant(bytes, it.value());
    }
    return bytes;
}

template <class MakeFormat>
const QByteArray& Prints::Digest(int index, const MakeFormat& make)
{
    auto it = digests_.find(index);
    if (it == digests_.end())
        it = digests_.insert(index, QCryptographicHash::hash(FormatBytes(make()), QCryptographicHash::Md5));
    return *it;
}

// The text in runs of one format each; where a format changes within the text does not depend on
// how the document cut it into fragments or pieces.
void Prints::AddRuns(QCryptographicHash& h, const std::vector<QTextBlock>& pieces)
{
    QByteArray format;
    QString text;
    const auto flush = [&] {
        if (text.isEmpty())
            return;
        h.addData(format);
        AddNumber(h, static_cast<quint64>(text.size()));
        h.addData(QByteArrayView(reinterpret_cast<const char*>(text.constData()), text.size() * 2));
        text.clear();
    };
    for (const QTextBlock& piece : pieces)
        for (auto it = piece.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QByteArray& f = Digest(fragment.charFormatIndex(), [&] { return fragment.charFormat(); });
            if (f != format) {
                flush();
                format = f;
            }
            text += fragment.text();
        }
    flush();
}

QByteArray Prints::Paragraph(const std::vector<QTextBlock>& pieces, bool withMark)
{
    QCryptographicHash h(QCryptographicHash::Md5);
    AddNumber(h, sourceId_);
    AddNumber(h, withMark ? 1 : 0);
    const QTextBlock& head = pieces.front();
    if (pieces.size() == 1) {
        h.addData(Digest(head.blockFormatIndex(), [&] { return head.blockFormat(); }));
    } else {
        // A paragraph shown in pieces keeps the space below on its last piece only: the
        // paragraph's format is the first piece's with the last one's space below.
        QTextBlockFormat paragraph = head.blockFormat();
        const QTextBlockFormat last = pieces.back().blockFormat();
        if (last.hasProperty(QTextFormat::BlockBottomMargin))
            paragraph.setProperty(QTextFormat::BlockBottomMargin, last.property(QTextFormat::BlockBottomMargin));
        else
            paragraph.clearProperty(QTextFormat::BlockBottomMargin);
        h.addData(QCryptographicHash::hash(FormatBytes(paragraph), QCryptographicHash::Md5));
    }
    h.addData(Digest(head.charFormatIndex(), [&] { return head.charFormat(); }));
    if (const QTextList* list = head.textList())
        h.addData(FormatBytes(list->format()));
    AddRuns(h, pieces);
    return h.result();
}

void Prints::AddTable(QCryptographicHash& h, QTextTable* table)
{
    h.addData(FormatBytes(table->format()));
    AddNumber(h, static_cast<quint64>(table->rows()));
    AddNumber(h, static_cast<quint64>(table->columns()));
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            AddNumber(h, static_cast<quint64>(r) << 32 | static_cast<quint64>(c));
            AddNumber(h, static_cast<quint64>(cell.rowSpan()) << 32 | static_cast<quint64>(cell.columnSpan()));
            h.addData(Digest(cell.tableCellFormatIndex(), [&] { return cell.format(); }));
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (auto* inner = qobject_cast<QTextTable*>(it.currentFrame())) {
                    AddTable(h, inner);
                    continue;
                }
                const QTextBlock b = it.currentBlock();
                if (!b.isValid())
                    continue;
                h.addData(QByteArrayView("\x01paragraph"));
                h.addData(Digest(b.blockFormatIndex(), [&] { return b.blockFormat(); }));
                h.addData(Digest(b.charFormatIndex(), [&] { return b.charFormat(); }));
                if (const QTextList* list = b.textList())
                    h.addData(FormatBytes(list->format()));
                AddRuns(h, {b});
            }
        }
}

QByteArray Prints::Table(QTextTable* table)
{
    QCryptographicHash h(QCryptographicHash::Md5);
    AddNumber(h, sourceId_);
    AddTable(h, table);
    return h.result();
}

namespace {

// Of pairs (i, j) in the order of i, the longest chain with j rising too.
std::vector<std::pair<size_t, size_t>> RisingChain(const std::vector<std::pair<size_t, size_t>>& pairs)
{
    std::vector<size_t> tails;                           // of the chains of each length, the pair ending the best
    std::vector<size_t> before(pairs.size(), SIZE_MAX);  // the pair before each one in its chain
    for (size_t k = 0; k < pairs.size(); ++k) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), pairs[k].second,
                                         [&](size_t t, size_t j) { return pairs[t].second < j; });
        if (at != tails.begin())
            before[k] = *(at - 1);
        if (at == tails.end())
            tails.push_back(k);
        else
            *at = k;
    }
    std::vector<std::pair<size_t, size_t>> chain;
    for (size_t k = tails.empty() ? SIZE_MAX : tails.back(); k != SIZE_MAX; k = before[k])
        chain.push_back(pairs[k]);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

struct Range
{
    size_t a0, a1, b0, b1;
};

// The longest common subsequence of a small range, by the table of its suffixes.
void MatchInFull(const std::vector<int>& a, const std::vector<int>& b, const Range& r, std::vector<int>& match)
{
    const size_t na = r.a1 - r.a0, nb = r.b1 - r.b0, w = nb + 1;
    std::vector<unsigned> length((na + 1) * w, 0);
    const auto same = [&](size_t i, size_t j) { return a[r.a0 + i] >= 0 && a[r.a0 + i] == b[r.b0 + j]; };
    for (size_t i = na; i-- > 0;)
        for (size_t j = nb; j-- > 0;)
            length[i * w + j] =
                same(i, j) ? length[(i + 1) * w + j + 1] + 1 : std::max(length[(i + 1) * w + j], length[i * w + j + 1]);
    for (size_t i = 0, j = 0; i < na && j < nb;) {
        if (same(i, j) && length[i * w + j] == length[(i + 1) * w + j + 1] + 1)
            match[r.a0 + i++] = static_cast<int>(r.b0 + j++);
        else if (length[(i + 1) * w + j] >= length[i * w + j + 1])
            ++i;
        else
            ++j;
    }
}

// Matches elements of `a` to equal ones of `b` (ids from 0 below `ids`; -1 matches nothing), both
// in rising order, as a diff does: the equal runs at both ends of a range; inside, a small range
// in full, a large one by the ids found once on either side as anchors (the longest chain of them
// in order) with the ranges between alike. The work is bounded by a multiple of the sizes: beyond
// it, ranges keep only their equal ends, and what they hold is written anew.
std::vector<int> Align(const std::vector<int>& a, const std::vector<int>& b, int ids)
{
    constexpr long long kFullCells = 1 << 18;
    std::vector<int> match(a.size(), -1);
    std::vector<int> inA(static_cast<size_t>(ids), 0), inB(static_cast<size_t>(ids), 0);
    std::vector<size_t> whereB(static_cast<size_t>(ids), 0);
    long long budget = 32 * static_cast<long long>(a.size() + b.size()) + 4096;
    std::vector<Range> todo{{0, a.size(), 0, b.size()}};
    while (!todo.empty()) {
        Range r = todo.back();
        todo.pop_back();
        for (; r.a0 < r.a1 && r.b0 < r.b1 && a[r.a0] >= 0 && a[r.a0] == b[r.b0]; ++r.a0, ++r.b0)
            match[r.a0] = static_cast<int>(r.b0);
        for (; r.a0 < r.a1 && r.b0 < r.b1 && a[r.a1 - 1] >= 0 && a[r.a1 - 1] == b[r.b1 - 1]; --r.a1, --r.b1)
            match[r.a1 - 1] = static_cast<int>(r.b1 - 1);
        if (r.a0 == r.a1 || r.b0 == r.b1)
            continue;
        const long long cells = static_cast<long long>((r.a1 - r.a0) * (r.b1 - r.b0));
        if (cells <= kFullCells && cells <= budget) {
            budget -= cells;
            MatchInFull(a, b, r, match);
            continue;
        }
        budget -= static_cast<long long>(r.a1 - r.a0 + r.b1 - r.b0);
        if (budget < 0)
            continue;
        for (size_t j = r.b0; j < r.b1; ++j)
            if (b[j] >= 0)
                ++inB[static_cast<size_t>(b[j])], whereB[static_cast<size_t>(b[j])] = j;
        for (size_t i = r.a0; i < r.a1; ++i)
            if (a[i] >= 0)
                ++inA[static_cast<size_t>(a[i])];
        std::vector<std::pair<size_t, size_t>> anchors;
        for (size_t i = r.a0; i < r.a1; ++i)
            if (a[i] >= 0 && inA[static_cast<size_t>(a[i])] == 1 && inB[static_cast<size_t>(a[i])] == 1)
                anchors.emplace_back(i, whereB[static_cast<size_t>(a[i])]);
        for (size_t j = r.b0; j < r.b1; ++j)
            if (b[j] >= 0)
                inB[static_cast<size_t>(b[j])] = 0;
        for (size_t i = r.a0; i < r.a1; ++i)
            if (a[i] >= 0)
                inA[static_cast<size_t>(a[i])] = 0;
        const std::vector<std::pair<size_t, size_t>> chain = RisingChain(anchors);
        if (chain.empty())
            continue;
        size_t a0 = r.a0, b0 = r.b0;
        for (const auto& [i, j] : chain) {
            match[i] = static_cast<int>(j);
            todo.push_back({a0, i, b0, j});
            a0 = i + 1;
            b0 = j + 1;
        }
        todo.push_back({a0, r.a1, b0, r.b1});
    }
    return match;
}

}  // namespace

std::vector<Item> FrameItems(QTextFrame* frame)
{
    std::vector<Item> items;
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            items.push_back({{}, child});
            continue;
        }
        if (!it.currentBlock().isValid())
            continue;
        std::vector<QTextBlock> pieces{it.currentBlock()};
        auto next = it;
        for (++next; !next.atEnd() && !next.currentFrame() && JoinsPrevious(next.currentBlock()); ++next) {
            pieces.push_back(next.currentBlock());
            it = next;
        }
        // A table always follows a paragraph of its own: the paragraph mark before the table makes
        // it, so an empty one is not written (it would come back doubled).
        if (!next.atEnd() && next.currentFrame() && pieces.size() == 1 && pieces.back().length() <= 1)
            continue;
        items.push_back({std::move(pieces), nullptr});
    }
    return items;
}

QByteArray PrintOf(const Item& item, Prints& prints)
{
    if (auto* table = qobject_cast<QTextTable*>(item.frame))
        return prints.Table(table);
    if (item.frame)
        return {};
    return prints.Paragraph(item.pieces, item.pieces.back().next().isValid());
}

std::vector<int> MatchPrints(const std::vector<QByteArray>& now, const std::vector<QByteArray>& read)
{
    // Prints as numbers, the same for the same print; an empty one matches nothing.
    QHash<QByteArray, int> ids;
    std::vector<int> readIds(read.size(), -1), nowIds(now.size(), -1);
    for (size_t j = 0; j < read.size(); ++j)
        if (!read[j].isEmpty())
            readIds[j] = *ids.insert(read[j], ids.value(read[j], static_cast<int>(ids.size())));
    for (size_t i = 0; i < now.size(); ++i)
        nowIds[i] = now[i].isEmpty() ? -1 : ids.value(now[i], -1);
    return Align(nowIds, readIds, static_cast<int>(ids.size()));
}

namespace {

// The item of the text as read a paragraph's block belongs to, unchanged.
struct ReadTag : QTextBlockUserData
{
    explicit ReadTag(int item) : item(item) {}
    int item;
};

constexpr const char* kReadItemProperty = "richeditReadItem";

// The outermost table the block stands in, or none.
QTextTable* OutermostTable(const QTextBlock& block)
{
    QTextTable* outermost = nullptr;
    for (QTextFrame* f = QTextCursor(block).currentFrame(); f && f->parentFrame(); f = f->parentFrame())
        if (auto* table = qobject_cast<QTextTable*>(f))
            outermost = table;
    return outermost;
}

// Takes the tags from what a change of the document touches.
class ReadTagKeeper : public QObject
{
public:
    static constexpr const char* kName = "richeditReadTagKeeper";

    explicit ReadTagKeeper(QTextDocument* doc) : QObject(doc), doc_(doc)
    {
        setObjectName(QLatin1String(kName));
        // A document tells of its changes once it has a layout.
        doc->documentLayout();
        connect(doc, &QTextDocument::contentsChange, this, [this](int from, int, int added) {
            for (QTextBlock b = doc_->findBlock(from); b.isValid() && b.position() <= from + added; b = b.next()) {
                if (b.userData())
                    b.setUserData(nullptr);
                if (QTextTable* table = OutermostTable(b))
                    table->setProperty(kReadItemProperty, QVariant());
            }
        });
    }

private:
    QTextDocument* doc_;
};

} // namespace

void TagReadItems(QTextDocument* doc, size_t readItems)
{
    for (QObject* keeper : doc->findChildren<QObject*>(QLatin1String(ReadTagKeeper::kName), Qt::FindDirectChildrenOnly))
        delete keeper;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (b.userData())
            b.setUserData(nullptr);
    const std::vector<Item> items = FrameItems(doc->rootFrame());
    // A text shown that is not the text as read item for item gets no tags: all of it is compared.
    if (items.size() == readItems) {
        for (size_t i = 0; i < items.size(); ++i) {
            const int item = static_cast<int>(i);
            if (items[i].frame)
                items[i].frame->setProperty(kReadItemProperty, item);
            else
                for (QTextBlock piece : items[i].pieces)
                    piece.setUserData(new ReadTag(item));
        }
    }
    new ReadTagKeeper(doc);
}

int ReadItemOf(const Item& item)
{
    if (item.frame) {
        const QVariant tag = item.frame->property(kReadItemProperty);
        return tag.isValid() ? tag.toInt() : -1;
    }
    int read = -1;
    for (const QTextBlock& piece : item.pieces) {
        const auto* tag = static_cast<const ReadTag*>(piece.userData());
        if (!tag || (read >= 0 && tag->item != read))
            return -1;
        read = tag->item;
    }
    return read;
}

quint64 NewSourceId()
{
    static std::atomic<quint64> next{0};
    return ++next;
}

Source SourceOf(const QTextDocument& doc)
{
    const QVariantMap map = doc.property(kSourceRtfProperty).toMap();
    Source s;
    s.id = map.value(QStringLiteral("id")).toULongLong();
    if (s.id == 0)
        return Source{};
    s.bytes = map.value(QStringLiteral("bytes")).toByteArray();
    s.fontTableEnd = map.value(QStringLiteral("fontTableEnd"), -1).toLongLong();
    s.colorTableEnd = map.value(QStringLiteral("colorTableEnd"), -1).toLongLong();
    s.styleSheetEnd = map.value(QStringLiteral("styleSheetEnd"), -1).toLongLong();
    s.defaultFont = map.value(QStringLiteral("defaultFont")).toInt();
    s.read = map.value(QStringLiteral("read")).value<std::shared_ptr<const splice::ReadText>>();
    if (!s.read)
        return Source{};
    return s;
}

void StoreSource(QTextDocument* doc, const Source& s)
{
    QVariantMap map;
    map.insert(QStringLiteral("id"), s.id);
    map.insert(QStringLiteral("bytes"), s.bytes);
    map.insert(QStringLiteral("fontTableEnd"), static_cast<qlonglong>(s.fontTableEnd));
    map.insert(QStringLiteral("colorTableEnd"), static_cast<qlonglong>(s.colorTableEnd));
    map.insert(QStringLiteral("styleSheetEnd"), static_cast<qlonglong>(s.styleSheetEnd));
    map.insert(QStringLiteral("defaultFont"), s.defaultFont);
    map.insert(QStringLiteral("read"), QVariant::fromValue(s.read));
    doc->setProperty(kSourceRtfProperty, map);
}

} // namespace richedit::spans

namespace richedit {

void KeepTextAsRead(QTextDocument* doc)
{
    const spans::Source source = spans::SourceOf(*doc);
    if (source.read)
        spans::TagReadItems(doc, source.read->items.size());
}

} // namespace richedit

// ------------------------------------------------------------------ the reader's side

namespace richedit::rtfread {

namespace {

// Where the characters of a block and its mark were read from, while the text is being read.
struct BlockSources : QTextBlockUserData
{
    std::vector<int> chars;
    int mark = -1;
};

BlockSources* SourcesOf(QTextBlock block)
{
    auto* data = static_cast<BlockSources*>(block.userData());
    if (!data) {
        data = new BlockSources;
        block.setUserData(data);
    }
    return data;
}

class ReadSources : public splice::ElementSources
{
public:
    ReadSources(const std::map<const QTextTable*, std::vector<int>>& rows,
                const std::map<const QTextTable*, std::vector<std::vector<int>>>& cells)
        : rows_(rows), cells_(cells)
    {
    }
    int Char(const QTextBlock& block, int index) const override
    {
        const auto* data = static_cast<const BlockSources*>(block.userData());
        return data && index >= 0 && static_cast<size_t>(index) < data->chars.size() ? data->chars[static_cast<size_t>(index)] : -1;
    }
    int Mark(const QTextBlock& block) const override
    {
        const auto* data = static_cast<const BlockSources*>(block.userData());
        return data ? data->mark : -1;
    }
    int RowEnd(const QTextTable* table, int row) const override
    {
        const auto it = rows_.find(table);
        return it != rows_.end() && row >= 0 && static_cast<size_t>(row) < it->second.size() ? it->second[static_cast<size_t>(row)] : -1;
    }

    int CellEnd(const QTextTable* table, int row, int column) const override
    {
        const auto it = cells_.find(table);
        if (it == cells_.end() || row < 0 || static_cast<size_t>(row) >= it->second.size())
            return -1;
        const std::vector<int>& ends = it->second[static_cast<size_t>(row)];
        return column >= 0 && static_cast<size_t>(column) < ends.size() ? ends[static_cast<size_t>(column)] : -1;
    }

private:
    const std::map<const QTextTable*, std::vector<int>>& rows_;
    const std::map<const QTextTable*, std::vector<std::vector<int>>>& cells_;
};

} // namespace

Reader::GroupNote Reader::NoteClosing() const
{
    GroupNote note;
    if (stack_.empty())
        return note;
    note.root = stack_.size() == 2;
    note.dest = stack_.back().dest;
    note.open = stack_.back().open;
    return note;
}

// A group closed at `end`: the tables of the head are found, a picture's groups end.
void Reader::NoteGroupEnd(const GroupNote& note, size_t end)
{
    if (stack_.empty())
        textEnd_ = end - 1;
    while (!openPictures_.empty() && openPictures_.back().depth >= stack_.size()) {
        lastPicture_ = openPictures_.back().source;
        sources_[static_cast<size_t>(lastPicture_)].end = static_cast<int>(end);
        openPictures_.pop_back();
    }
    // A picture's form for readers that know no shapes, right behind it, goes with it.
    if (lastPicture_ >= 0 && note.dest == Dest::Skip) {
        SourceChar& picture = sources_[static_cast<size_t>(lastPicture_)];
        const std::string_view s(in_.constData(), static_cast<size_t>(in_.size()));
        size_t at = static_cast<size_t>(picture.end);
        while (at < note.open && (s[at] == '\r' || s[at] == '\n'))
            ++at;
        if (at == note.open && rtfout::scan::GroupWord(s, note.open) == "nonshppict")
            picture.end = static_cast<int>(end);
    }
    if (!note.root)
        return;
    if (note.dest == Dest::FontTable)
        fontTableEnd_ = static_cast<qsizetype>(end) - 1;
    else if (note.dest == Dest::ColorTable)
        colorTableEnd_ = static_cast<qsizetype>(end) - 1;
    else if (note.dest == Dest::StyleSheet)
        styleSheetEnd_ = static_cast<qsizetype>(end) - 1;
}

void Reader::CatchUp(size_t at)
{
    for (; next_ < pageChars_ && static_cast<size_t>(sources_[next_].begin) < at; ++next_) {
        const SourceChar& c = sources_[next_];
        if (c.kind != SourceChar::Text)
            continue;
        DecodeBytes();
        const char32_t shown = Displayed(c);
        if (QChar::requiresSurrogates(shown)) {
            text_ += QChar(QChar::highSurrogate(shown));
            text_ += QChar(QChar::lowSurrogate(shown));
        } else {
            text_ += QChar(static_cast<char16_t>(shown));
        }
        // One source for each code point.
        textSources_.push_back(static_cast<int>(next_));
    }
}

// The character as the text shows it: a tab, a line break, a non-breaking space or hyphen as such
// (the page's reader reads them as a blank or a hyphen); a character the text document cannot hold
// as text as the replacement character.
char32_t Reader::Displayed(const SourceChar& c) const
{
    char32_t u = c.shown;
    if ((u == ' ' || u == '-') && c.begin >= 0 && c.begin + 1 < in_.size() && in_[c.begin] == '\\') {
        const std::string_view s(in_.constData(), static_cast<size_t>(in_.size()));
        const rtfout::scan::Token t = rtfout::scan::TokenAt(s, static_cast<size_t>(c.begin));
        if (rtfout::scan::IsWord(t, "tab"))
            u = '\t';
        else if (rtfout::scan::IsWord(t, "line"))
            u = QChar::LineSeparator;
        else if (rtfout::scan::IsSymbol(s, t, '~'))
            u = 0xA0;
        else if (rtfout::scan::IsSymbol(s, t, '_'))
            u = 0x2011;
    }
    if ((u < 0x20 && u != '\t') || u == 0x7F || u == QChar::ParagraphSeparator || u == QChar::ObjectReplacementCharacter ||
        (u >= 0xFDD0 && u <= 0xFDEF) || (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF)
        u = 0xFFFD;
    return u;
}

int Reader::MarkSource()
{
    if (!page_)
        return -1;
    if (next_ < pageChars_ && static_cast<size_t>(sources_[next_].begin) == tokenStart_ &&
        sources_[next_].kind != SourceChar::Text)
        return static_cast<int>(next_);
    SourceChar mark;
    mark.begin = static_cast<int>(tokenStart_);
    mark.end = static_cast<int>(wordEnd_);
    mark.kind = SourceChar::Break;
    sources_.push_back(mark);
    return static_cast<int>(sources_.size()) - 1;
}

void Reader::SetMark(const QTextBlock& block, int source)
{
    if (page_ && block.isValid())
        SourcesOf(block)->mark = source;
}

int Reader::MarkCursorBlock()
{
    if (!page_)
        return -1;
    const int source = MarkSource();
    SetMark(cur_.block(), source);
    return source;
}

void Reader::SourcesOfBlock(const QTextBlock& block, const std::vector<int>& sources)
{
    std::vector<int>& chars = SourcesOf(block)->chars;
    chars.insert(chars.end(), sources.begin(), sources.end());
}

void Reader::NotePicture(const QTextBlock& block, size_t pictureOpen)
{
    if (!page_)
        return;
    // The outermost of the groups around the picture's group (which closed) that hold nothing but
    // it: it closes when the stack is back to `depth`.
    size_t depth = stack_.size();
    while (depth > 1 && stack_[depth - 1].pictureGroup)
        --depth;
    SourceChar picture;
    picture.begin = static_cast<int>(depth < stack_.size() ? stack_[depth].open : pictureOpen);
    picture.end = static_cast<int>(in_.size());
    picture.kind = SourceChar::Text;
    sources_.push_back(picture);
    const int source = static_cast<int>(sources_.size()) - 1;
    openPictures_.push_back({source, depth});
    SourcesOf(block)->chars.push_back(source);
}

void Reader::NoteMark(const QTextBlock& block, size_t begin, size_t end)
{
    if (!page_)
        return;
    SourceChar mark;
    mark.begin = static_cast<int>(begin);
    mark.end = static_cast<int>(end);
    sources_.push_back(mark);
    SourcesOf(block)->chars.push_back(static_cast<int>(sources_.size()) - 1);
}

void Reader::StoreRead()
{
    if (!page_)
        return;
    // The text's end, where the last paragraph's words end.
    SourceChar end;
    end.begin = end.end = static_cast<int>(textEnd_ < 0 ? in_.size() : static_cast<qsizetype>(textEnd_));
    end.kind = SourceChar::Break;
    sources_.push_back(end);
    const int endSource = static_cast<int>(sources_.size()) - 1;
    QTextBlock last = doc_->lastBlock();
    if (auto* data = static_cast<BlockSources*>(last.userData()); !data || data->mark < 0)
        SetMark(last, endSource);

    auto read = std::make_shared<splice::ReadText>();
    const QString defaultFamily = fonts_.count(defaultFont_) ? fonts_.at(defaultFont_).name : QString();
    read->keys = std::make_shared<splice::Keys>(defaultFamily);
    const ReadSources sources(rowEnds_, cellEnds_);
    spans::Prints prints(sourceId_);
    splice::FormatKeys known;
    // An element for each character and each mark read, near enough.
    read->elements.reserve(sources_.size() + static_cast<size_t>(doc_->blockCount()));
    for (const spans::Item& item : spans::FrameItems(doc_->rootFrame())) {
        splice::ReadText::Item kept;
        kept.begin = read->elements.size();
        splice::AppendElements(item, *read->keys, &read->elements, &sources, &known);
        kept.end = read->elements.size();
        kept.print = spans::PrintOf(item, prints);
        read->items.push_back(std::move(kept));
    }
    read->sources = std::move(sources_);
    if (options_.keepAsRead) {
        spans::TagReadItems(doc_, read->items.size());
    } else {
        // The blocks' sources were the reading's own.
        for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next())
            if (b.userData())
                b.setUserData(nullptr);
    }

    spans::Source source;
    source.id = sourceId_;
    source.bytes = in_;
    source.fontTableEnd = fontTableEnd_;
    source.colorTableEnd = colorTableEnd_;
    source.styleSheetEnd = styleSheetEnd_;
    source.defaultFont = defaultFont_;
    source.read = std::move(read);
    spans::StoreSource(doc_, source);
}

} // namespace richedit::rtfread
