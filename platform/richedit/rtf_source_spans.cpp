#include "platform/richedit/rtf_source_spans.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <utility>

#include <QCryptographicHash>
#include <QDataStream>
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

const QByteArray& Prints::Digest(int index, const QTextFormat& format)
{
    auto it = digests_.find(index);
    if (it == digests_.end())
        it = digests_.insert(index, QCryptographicHash::hash(FormatBytes(format), QCryptographicHash::Md5));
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
            const QByteArray& f = Digest(fragment.charFormatIndex(), fragment.charFormat());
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
        h.addData(Digest(head.blockFormatIndex(), head.blockFormat()));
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
    h.addData(Digest(head.charFormatIndex(), head.charFormat()));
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
            h.addData(FormatBytes(cell.format()));
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (auto* inner = qobject_cast<QTextTable*>(it.currentFrame())) {
                    AddTable(h, inner);
                    continue;
                }
                const QTextBlock b = it.currentBlock();
                if (!b.isValid())
                    continue;
                h.addData(QByteArrayView("\x01paragraph"));
                h.addData(FormatBytes(b.blockFormat()));
                h.addData(FormatBytes(b.charFormat()));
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

std::vector<int> KeptSpans(const std::vector<Item>& items, const Source& source, Prints& prints)
{
    std::vector<int> kept(items.size(), -1);
    if (source.id == 0 || !source.spans)
        return kept;
    const std::vector<Span>& spans = *source.spans;
    // Prints as numbers, the same for the same print; a span outside the body or out of order
    // matches nothing.
    QHash<QByteArray, int> ids;
    std::vector<int> spanIds(spans.size(), -1), itemIds(items.size(), -1);
    qsizetype at = source.headEnd;
    for (size_t j = 0; j < spans.size(); ++j) {
        const Span& s = spans[j];
        if (s.print.isEmpty() || s.start < at || s.end < s.start || s.end > source.tailStart)
            continue;
        at = s.end;
        spanIds[j] = *ids.insert(s.print, ids.value(s.print, static_cast<int>(ids.size())));
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        QByteArray print;
        if (auto* table = qobject_cast<QTextTable*>(item.frame))
            print = prints.Table(table);
        else if (!item.frame)
            print = prints.Paragraph(item.pieces, item.pieces.back().next().isValid());
        itemIds[i] = print.isEmpty() ? -1 : ids.value(print, -1);
    }
    return Align(itemIds, spanIds, static_cast<int>(ids.size()));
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
    s.headEnd = map.value(QStringLiteral("headEnd")).toLongLong();
    s.tailStart = map.value(QStringLiteral("tailStart")).toLongLong();
    s.fontTableEnd = map.value(QStringLiteral("fontTableEnd"), -1).toLongLong();
    s.colorTableEnd = map.value(QStringLiteral("colorTableEnd"), -1).toLongLong();
    s.styleSheetEnd = map.value(QStringLiteral("styleSheetEnd"), -1).toLongLong();
    s.defaultFont = map.value(QStringLiteral("defaultFont")).toInt();
    s.otherUc = map.value(QStringLiteral("otherUc")).toBool();
    s.spans = map.value(QStringLiteral("spans")).value<std::shared_ptr<const std::vector<Span>>>();
    if (s.headEnd < 0 || s.headEnd > s.tailStart || s.tailStart > s.bytes.size())
        return Source{};
    return s;
}

void StoreSource(QTextDocument* doc, const Source& s)
{
    QVariantMap map;
    map.insert(QStringLiteral("id"), s.id);
    map.insert(QStringLiteral("bytes"), s.bytes);
    map.insert(QStringLiteral("headEnd"), static_cast<qlonglong>(s.headEnd));
    map.insert(QStringLiteral("tailStart"), static_cast<qlonglong>(s.tailStart));
    map.insert(QStringLiteral("fontTableEnd"), static_cast<qlonglong>(s.fontTableEnd));
    map.insert(QStringLiteral("colorTableEnd"), static_cast<qlonglong>(s.colorTableEnd));
    map.insert(QStringLiteral("styleSheetEnd"), static_cast<qlonglong>(s.styleSheetEnd));
    map.insert(QStringLiteral("defaultFont"), s.defaultFont);
    map.insert(QStringLiteral("otherUc"), s.otherUc);
    map.insert(QStringLiteral("spans"), QVariant::fromValue(s.spans));
    doc->setProperty(kSourceRtfProperty, map);
}

// ------------------------------------------------------------------------------- state words

namespace {

using rtfout::scan::Token;

// The token at source[i, n); a "\\bin" word takes its bytes with it.
Token TokenAt(const char* p, qsizetype n, qsizetype i)
{
    return rtfout::scan::TokenAt(std::string_view(p, static_cast<size_t>(n)), static_cast<size_t>(i));
}

// Words that stand for content (a character, a break, a cell's or row's end) or that put a
// paragraph into a table; a paragraph written between the spans brings its own.
bool ContentWord(std::string_view w)
{
    static const char* const kWords[] = {
        "par",    "sect",    "page",    "line",    "tab",      "cell",    "row",     "nestcell", "nestrow",
        "u",      "emdash",  "endash",  "emspace", "enspace",  "qmspace", "bullet",  "lquote",   "rquote",
        "ldblquote", "rdblquote", "zwj", "zwnj",   "zwbo",     "zwnbo",   "ltrmark", "rtlmark",  "chftn",
        "chdate", "chtime",  "chpgn",   "sectnum", "softline", "softpage", "softcol", "column",  "lbr",
        "bin",    "intbl",   "itap",    "chatn",   "chftnsep", "chftnsepc", "objattph"};
    for (const char* k : kWords)
        if (w == k)
            return true;
    return false;
}

// Groups of the head that may stand between paragraphs: kept whole.
bool HeadGroup(std::string_view w)
{
    return rtfout::scan::IsHeaderGroupWord(w) || rtfout::scan::IsPageHeadWord(w);
}

} // namespace

std::string StateWords(const QByteArray& source, qsizetype from, qsizetype to)
{
    const char* p = source.constData();
    const qsizetype n = std::min(to, source.size());
    // Where each group opened in the range closes in it.
    QHash<qsizetype, qsizetype> closes;
    std::vector<qsizetype> open;
    for (qsizetype i = from; i < n;) {
        const Token t = TokenAt(p, n, i);
        if (t.kind == Token::Open)
            open.push_back(static_cast<qsizetype>(t.begin));
        else if (t.kind == Token::Close && !open.empty()) {
            closes.insert(open.back(), static_cast<qsizetype>(t.end));
            open.pop_back();
        }
        i = static_cast<qsizetype>(t.end);
    }
    std::string out;
    bool word = false;
    const std::string_view src(p, static_cast<size_t>(n));
    for (qsizetype i = from; i < n;) {
        const Token t = TokenAt(p, n, i);
        const auto start = static_cast<qsizetype>(t.begin);
        i = static_cast<qsizetype>(t.end);
        switch (t.kind) {
        case Token::Open: {
            const auto closed = closes.constFind(start);
            if (closed == closes.cend()) {
                out += '{';
                word = false;
                break;
            }
            // A group of the head is kept; any other one inside the range changes nothing beyond it.
            if (HeadGroup(rtfout::scan::GroupWord(src, t.begin))) {
                out.append(p + start, static_cast<size_t>(*closed - start));
                word = false;
            }
            i = *closed;
            break;
        }
        case Token::Close:
            out += '}';
            word = false;
            break;
        case Token::Word:
            if (ContentWord(t.word.word))
                break;
            {
                qsizetype e = i;
                while (e > start && p[e - 1] == ' ')
                    --e;
                out.append(p + start, static_cast<size_t>(e - start));
                word = true;
            }
            break;
        case Token::Symbol:
            if (rtfout::scan::IsSymbol(src, t, '*')) {
                out += "\\*";
                word = false;
            }
            break;
        case Token::Text: break;
        }
    }
    if (word)
        out += ' ';
    return out;
}

void ScannedColor::Feed(std::string_view text)
{
    const char* p = text.data();
    const qsizetype n = static_cast<qsizetype>(text.size());
    // Fed at the ends of spans and groups: no token stands across the end of a feed.
    qsizetype i = 0;
    while (i < n) {
        const Token t = TokenAt(p, n, i);
        if (t.kind == Token::Open) {
            ++depth_;
        } else if (t.kind == Token::Close) {
            if (depth_ == 0)
                color_ = 0;
            else
                --depth_;
        } else if (rtfout::scan::IsWord(t, "cf")) {
            color_ = static_cast<int>(std::clamp<long long>(t.word.param, 0, 1000000));
            depth_ = 0;
        }
        i = static_cast<qsizetype>(t.end);
    }
}

} // namespace richedit::spans

// ------------------------------------------------------------------ the reader's side

namespace richedit::rtfread {

size_t Reader::PastLineEnds(size_t at) const
{
    const size_t n = static_cast<size_t>(in_.size());
    while (at < n && (in_[static_cast<qsizetype>(at)] == '\r' || in_[static_cast<qsizetype>(at)] == '\n'))
        ++at;
    return at;
}

Reader::GroupNote Reader::NoteClosing() const
{
    GroupNote note;
    if (stack_.empty())
        return note;
    note.root = stack_.size() == 2;
    note.dest = stack_.back().dest;
    note.inline_ = stack_.back().keep == State::Keep::Inline;
    note.section = pendingSection_.size();
    return note;
}

// A group closed at `end`: the head grows over the groups before the body, the tables of the
// head are found, a section's groups belong to the mark that starts the section.
void Reader::NoteGroupEnd(const GroupNote& note, size_t end)
{
    if (stack_.empty()) {
        tailStart_ = end - 1;
        return;
    }
    if (!note.root)
        return;
    if (note.dest == Dest::FontTable)
        fontTableEnd_ = static_cast<qsizetype>(end) - 1;
    else if (note.dest == Dest::ColorTable)
        colorTableEnd_ = static_cast<qsizetype>(end) - 1;
    else if (note.dest == Dest::StyleSheet)
        styleSheetEnd_ = static_cast<qsizetype>(end) - 1;
    if (!pendingSection_.isEmpty() && pendingSection_.size() != note.section)
        sectionEnd_ = end;
    // Not once the first paragraph's or row's own words began: the head never holds a part of it.
    if (!bodyStarted_ && !headClosed_ && !note.inline_ && text_.isEmpty() && bytes_.empty())
        spanStart_ = PastLineEnds(end);
}

void Reader::NoteWord(const std::string& w, bool hasParam, long param, qsizetype sectionBefore)
{
    if (w == "uc" && (!hasParam || param != 1))
        otherUc_ = true;
    if (!pendingSection_.isEmpty() && pendingSection_.size() != sectionBefore)
        sectionEnd_ = wordEnd_;
    if (stack_.size() != 1 || bodyStarted_ || headClosed_)
        return;
    // The words of the head (document and section formats) up to the first paragraph's own.
    if (w == "pard" || w == "plain" || w == "trowd" || w == "intbl" || w == "itap" || !text_.isEmpty() || !bytes_.empty())
        headClosed_ = true;
    else
        spanStart_ = PastLineEnds(wordEnd_);
}

// The paragraph ending is complete but for a section that may start behind it; a paragraph mark
// always makes the next block.
void Reader::EndSpan()
{
    const size_t end = PastLineEnds(wordEnd_);
    if (headEnd_ < 0)
        headEnd_ = static_cast<qsizetype>(spanStart_);
    if (depth_ > 0)
        return;
    if (!spanBroken_)
        SetSpan(cur_.block(), spanStart_, end, true);
    spanBroken_ = false;
    spanStart_ = end;
}

void Reader::SetSpan(const QTextBlock& block, size_t start, size_t end, bool withMark)
{
    spans::Span span{static_cast<qsizetype>(start), static_cast<qsizetype>(end), prints_.Paragraph({block}, withMark)};
    if (lastSpan_ == block && lastSpanIndex_ < spans_.size()) {
        spans_[lastSpanIndex_] = std::move(span);
    } else {
        lastSpanIndex_ = spans_.size();
        spans_.push_back(std::move(span));
    }
    lastSpan_ = block;
    lastSpanEnd_ = end;
}

void Reader::EndSectionSpan(const QTextBlock& block)
{
    if (lastSpan_ != block || lastSpanEnd_ != spanStart_ || sectionEnd_ <= spanStart_)
        return;
    const size_t start = static_cast<size_t>(spans_[lastSpanIndex_].start);
    spanStart_ = PastLineEnds(sectionEnd_);
    SetSpan(block, start, spanStart_, true);
}

void Reader::BeginTableSpan()
{
    if (outer_.empty() && !table_) {
        if (headEnd_ < 0)
            headEnd_ = static_cast<qsizetype>(spanStart_);
        tableStart_ = spanStart_;
    }
    cellsAfterRow_ = true;
}

void Reader::EndRowSpan()
{
    if (!outer_.empty())
        return;
    spanStart_ = PastLineEnds(wordEnd_);
    cellsAfterRow_ = false;
}

void Reader::EndTableSpan(QTextTable* outermost)
{
    if (!outermost)
        return;
    if (cellsAfterRow_ || spanBroken_ || spanStart_ <= tableStart_) {
        // Where the table's bytes end is not known: the text behind it is written anew too.
        spanBroken_ = true;
        return;
    }
    // Its print once the document is complete.
    tableSpans_.emplace_back(spans_.size(), outermost);
    spans_.push_back({static_cast<qsizetype>(tableStart_), static_cast<qsizetype>(spanStart_), {}});
}

void Reader::StoreSpans()
{
    if (headEnd_ < 0)
        headEnd_ = static_cast<qsizetype>(spanStart_);
    spans::Source source;
    source.id = sourceId_;
    source.bytes = in_;
    source.tailStart = tailStart_ < 0 ? in_.size() : tailStart_;
    source.headEnd = std::min(headEnd_, source.tailStart);
    source.fontTableEnd = fontTableEnd_;
    source.colorTableEnd = colorTableEnd_;
    source.styleSheetEnd = styleSheetEnd_;
    source.defaultFont = defaultFont_;
    source.otherUc = otherUc_;
    if (depth_ == 0 && !spanBroken_ && static_cast<qsizetype>(spanStart_) <= source.tailStart)
        SetSpan(cur_.block(), spanStart_, static_cast<size_t>(source.tailStart), false);
    for (const auto& [index, table] : tableSpans_)
        if (table)
            spans_[index].print = prints_.Table(table);
    source.spans = std::make_shared<const std::vector<spans::Span>>(std::move(spans_));
    spans_.clear();
    spans::StoreSource(doc_, source);
}

} // namespace richedit::rtfread
