#include "platform/richedit/rich_text_ctrl.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QPixmap>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>
#include <QVariant>
#include <QWheelEvent>

#include "base/atomic_file.h"
#include "platform/os/os_message.h"
#include "platform/richedit/rtf_writer.h"

namespace {

// Every control of the process (made and used in the interface's thread): a file one of them shows
// as read is copied from there by another that is to show it.
std::vector<CRichTextCtrl*>& Controls()
{
    static std::vector<CRichTextCtrl*> controls;
    return controls;
}

}  // namespace

CRichTextCtrl::CRichTextCtrl(QWidget* parent) : QTextBrowser(parent)
{
    setReadOnly(true);
    setOpenLinks(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Lines, and the cells of a table made narrower than the file's widths, wrap between words only:
    // a column is never narrower than its longest word ("veränderlich", "Einw.").
    setWordWrapMode(QTextOption::WordWrap);
    Controls().push_back(this);
}

CRichTextCtrl::~CRichTextCtrl()
{
    std::erase(Controls(), this);
}

namespace {

// Where a fragment keeps the size the file gave it, so that zooming never drifts.
constexpr int kFileSizeProperty = QTextFormat::UserProperty + 71;
constexpr double kMinZoom = 0.5, kMaxZoom = 4.0;

// Every text from `from` to `to` at `factor` times the size the file gave it.
void ScaleRange(QTextDocument* doc, int from, int to, double factor)
{
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() <= to; block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.position() + fragment.length() <= from || fragment.position() >= to)
                continue;
            QTextCharFormat format = fragment.charFormat();
            double size = format.property(kFileSizeProperty).toDouble();
            if (size <= 0)
                size = format.fontPointSize() > 0 ? format.fontPointSize() : doc->defaultFont().pointSizeF();
            if (size <= 0)
                continue;
            QTextCharFormat scaled;
            scaled.setProperty(kFileSizeProperty, size);
            scaled.setFontPointSize(size * factor);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(scaled);
        }
    cursor.endEditBlock();
}

void ScaleDocument(QTextDocument* doc, double factor)
{
    ScaleRange(doc, 0, doc->characterCount(), factor);
}

// Joins a full stop between a letter and a digit to the digit: "NA.1" and "Tab. NA.A.1.1" keep
// together where a line wraps (the line breaking of Unicode allows a break there, though not after
// a full stop before a letter or between digits). The joiner shows as nothing and is left out of
// what is copied or written.
constexpr QChar kWordJoiner(0x2060);

void JoinWordsAtFullStops(QTextDocument* doc)
{
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (QTextBlock block = doc->lastBlock(); block.isValid(); block = block.previous()) {
        const QString text = block.text();
        for (int i = static_cast<int>(text.size()) - 2; i > 0; --i)
            if (text[i] == '.' && text[i - 1].isLetter() && text[i + 1].isDigit()) {
                cursor.setPosition(block.position() + i + 1);
                cursor.insertText(QString(kWordJoiner));
            }
    }
    cursor.endEditBlock();
}

void RemoveJoiners(QTextDocument* doc)
{
    QTextCursor found = doc->find(QString(kWordJoiner));
    while (!found.isNull()) {
        found.removeSelectedText();
        found = doc->find(QString(kWordJoiner), found);
    }
}

// Where a table keeps the column widths the file gave it, and a picture its size (pixels), so that
// fitting never drifts.
constexpr int kFileWidthsProperty = QTextFormat::UserProperty + 72;

void CollectTables(QTextFrame* frame, QList<QTextTable*>* tables)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            tables->append(table);
        CollectTables(child, tables);
    }
}

// The pictures as the screen draws them. Qt's image handler asks the document for a pixmap at every
// layout and paint of a picture: one kept as an image (as the reader, which may run without a screen,
// keeps it) is copied and converted each time, one kept as a pixmap is converted once, here.
// The name of each picture of the document, once.
QList<QUrl> PictureNames(const QTextDocument* doc)
{
    QSet<QString> seen;
    QList<QUrl> names;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            const QString name = fragment.charFormat().toImageFormat().name();
            if (!seen.contains(name)) {
                seen.insert(name);
                names << QUrl(name);
            }
        }
    return names;
}

void KeepPicturesAsPixmaps(QTextDocument* doc)
{
    for (const QUrl& name : PictureNames(doc)) {
        const QVariant picture = doc->resource(QTextDocument::ImageResource, name);
        if (picture.typeId() == QMetaType::QImage)
            doc->addResource(QTextDocument::ImageResource, name, QPixmap::fromImage(picture.value<QImage>()));
    }
}

// What the reader keeps on the document itself for the writer (the page's head, its style sheet):
// a copy of the text (QTextDocument::clone, QTextDocumentFragment) goes without it.
void CopyDocumentProperties(const QTextDocument& from, QTextDocument* to)
{
    for (const QByteArray& name : from.dynamicPropertyNames())
        to->setProperty(name.constData(), from.property(name.constData()));
}

// Pictures wider than `room` shrink to it in their proportions; the others take the file's size.
void FitPictures(QTextDocument* doc, double room)
{
    QTextCursor cursor(doc);
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            QVariantList file = image.property(kFileWidthsProperty).toList();
            if (file.size() != 2) {
                if (image.width() <= 0 || image.height() <= 0)
                    continue;
                file = {image.width(), image.height()};
                image.setProperty(kFileWidthsProperty, file);
            }
            const double w = file[0].toDouble(), h = file[1].toDouble();
            const double scale = room > 0 && w > room ? room / w : 1.0;
            if (fragment.charFormat().hasProperty(kFileWidthsProperty) && image.width() == w * scale)
                continue;
            image.setWidth(w * scale);
            image.setHeight(h * scale);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
}

}  // namespace

namespace {

// What fitting keeps of a table besides its widths: the cell padding the file gave it, and the
// factor its text was made smaller by (1: none).
constexpr int kFilePaddingProperty = QTextFormat::UserProperty + 73;
constexpr int kTextScaleProperty = QTextFormat::UserProperty + 74;
// Text between its cells' borders and smaller than that is not read well: such a table scrolls.
constexpr double kLeastCellPadding = 2, kLeastTextScale = 0.8;

// The table as the file has it (its widths, padding and text size), or sharing `room` in the file's
// proportions where it is wider; true when it shares.
bool ShareRoom(QTextDocument* doc, QTextTable* table, double room, double zoom, bool wider)
{
    QTextTableFormat format = table->format();
    QVariantList file = format.property(kFileWidthsProperty).toList();
    if (file.isEmpty()) {
        for (const QTextLength& w : format.columnWidthConstraints()) {
            if (w.type() != QTextLength::FixedLength)
                return false;
            file << w.rawValue();
        }
        if (file.isEmpty())
            return false;
        format.setProperty(kFileWidthsProperty, file);
        format.setProperty(kFilePaddingProperty, format.cellPadding());
    }
    format.setCellPadding(format.doubleProperty(kFilePaddingProperty));
    double total = 0;
    for (const QVariant& w : file)
        total += w.toDouble();
    // Borders, spacing and padding of each cell come on top of the columns' widths.
    const double extra = (format.cellSpacing() + 2 * format.cellPadding() + 2 * format.border()) * file.size();
    const double avail = room - format.leftMargin() - format.rightMargin();
    const bool shares = avail > 0 && total + extra > avail;
    // Text made smaller gets the file's size again when the pane grows (fitting makes it smaller
    // again where needed); on a narrower pane it stays as it is, so that a resize edits no text.
    if (!format.hasProperty(kTextScaleProperty) ||
        ((wider || !shares) && format.doubleProperty(kTextScaleProperty) != 1.0)) {
        if (format.hasProperty(kTextScaleProperty))
            ScaleRange(doc, table->firstPosition(), table->lastPosition(), zoom);
        format.setProperty(kTextScaleProperty, 1.0);
    }
    QList<QTextLength> widths;
    for (const QVariant& w : file)
        widths << (shares ? QTextLength(QTextLength::PercentageLength, 100.0 * w.toDouble() / total)
                          : QTextLength(QTextLength::FixedLength, w.toDouble()));
    format.setWidth(shares ? QTextLength(QTextLength::PercentageLength, 100.0 * avail / room) : QTextLength());
    format.setColumnWidthConstraints(widths);
    if (!(format == table->format()))
        table->setFormat(format);
    return shares;
}

// Of each column: the width its text takes as laid out, and the widest part of it no line may
// break (a word); -1 where no cell stands in that column alone.
struct ColumnText
{
    std::vector<double> shown, word;
};

ColumnText MeasureColumns(QTextDocument* doc, QTextTable* table)
{
    ColumnText m{std::vector<double>(table->columns(), -1), std::vector<double>(table->columns(), 0)};
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c || cell.columnSpan() != 1)
                continue;
            for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid() && b.position() <= cell.lastPosition();
                 b = b.next()) {
                const QTextBlockFormat f = b.blockFormat();
                if (b.layout())
                    m.word[c] = std::max(m.word[c], b.layout()->minimumWidth() + f.leftMargin() + f.rightMargin() +
                                                        std::max(0.0, f.textIndent()));
                if (b == cell.firstCursorPosition().block())
                    m.shown[c] = std::max(m.shown[c], doc->documentLayout()->blockBoundingRect(b).width());
            }
        }
    return m;
}

// Widths that add up to `target`, each at least its `least`, the rest shared in the file's proportions.
std::vector<double> ShareAroundWords(const QVariantList& file, const std::vector<double>& least, double target)
{
    const size_t n = least.size();
    std::vector<double> width(n, 0);
    std::vector<bool> held(n, false);
    for (bool again = true; again;) {
        again = false;
        double rest = target, weight = 0;
        for (size_t c = 0; c < n; ++c)
            held[c] ? rest -= least[c] : weight += file[static_cast<int>(c)].toDouble();
        for (size_t c = 0; c < n; ++c) {
            width[c] = held[c] || weight <= 0 ? least[c] : rest * file[static_cast<int>(c)].toDouble() / weight;
            if (!held[c] && width[c] < least[c])
                held[c] = again = true;
        }
    }
    return width;
}

// A shared table that runs past `limit` (its columns widened to their words, or its margin taken
// from the room twice), as its layout stands: the format that makes it narrower by the excess, its
// shares made again around the words, with less padding and then smaller text (the factor under
// kTextScaleProperty) where the words alone are wider than the room. False when it fits, when it
// cannot be measured, or when nothing is left to give.
bool PlanFit(QTextDocument* doc, QTextTable* table, double limit, QTextTableFormat* format)
{
    const QRectF frame = doc->documentLayout()->frameBoundingRect(table);
    const double excess = frame.right() - limit;
    *format = table->format();
    const QVariantList file = format->property(kFileWidthsProperty).toList();
    const int columns = table->columns();
    // A pixel beyond is as good as none: chasing it would lay the document out once more.
    if (excess <= 1 || file.size() != columns)
        return false;
    const ColumnText text = MeasureColumns(doc, table);
    double padding = format->cellPadding(), target = -excess, words = 0;
    for (int c = 0; c < columns; ++c) {
        if (text.shown[c] < 0)
            return false;
        target += text.shown[c] + 2 * padding;
        words += text.word[c] + 1;
    }
    if (words + 2 * padding * columns > target)
        padding = std::max(kLeastCellPadding, (target - words) / (2 * columns));
    // The text's size against the file's that lets the words fit (the words measured at its size
    // now), with a little room to spare: the widths of text do not scale exactly with its size.
    const double scale = format->doubleProperty(kTextScaleProperty);
    double smaller = 1;
    if (words + 2 * padding * columns > target)
        smaller = std::max(kLeastTextScale / scale, 0.98 * (target - 2 * padding * columns) / words);
    std::vector<double> least(columns);
    for (int c = 0; c < columns; ++c)
        least[c] = (text.word[c] + 1) * smaller + 2 * padding;
    const std::vector<double> width = ShareAroundWords(file, least, target);
    double sum = 0;
    for (double w : width)
        sum += w;
    QList<QTextLength> widths;
    for (double w : width)
        widths << QTextLength(QTextLength::PercentageLength, 100.0 * w / sum);
    format->setColumnWidthConstraints(widths);
    // The table's own width is a share of the page that ran past the pane as well (by its margin):
    // it gives up the excess too.
    if (format->width().type() == QTextLength::PercentageLength && frame.width() > excess)
        format->setWidth(QTextLength(QTextLength::PercentageLength,
                                     format->width().rawValue() * (frame.width() - excess) / frame.width()));
    format->setCellPadding(padding);
    format->setProperty(kTextScaleProperty, scale * smaller);
    return !(*format == table->format());
}

}  // namespace

void CRichTextCtrl::FitTables()
{
    // Fitting may show or hide a scroll bar, which resizes the text area: a new width is fitted
    // again (a few times at most), a new height alone is not (it would only undo and redo the fit,
    // the horizontal scroll bar going and coming).
    if (fitting_)
        return;
    fitting_ = true;
    for (int turn = 0; turn < 3 && (turn == 0 || viewport()->width() != fittedWidth_); ++turn) {
        const bool wider = viewport()->width() > fittedWidth_;
        fittedWidth_ = viewport()->width();
        FitTablesToWidth(wider);
    }
    fitting_ = false;
}

void CRichTextCtrl::FitTablesToWidth(bool wider)
{
    const bool modified = document()->isModified();
    // What a table or picture may take: the text area less the document's margins.
    const double room = viewport()->width() - 2 * document()->documentMargin() - 4;
    FitPictures(document(), room);
    QList<QTextTable*> tables;
    CollectTables(document()->rootFrame(), &tables);
    // The changes of one step are one edit: the document is laid out anew once for them all.
    QTextCursor edit(document());
    edit.beginEditBlock();
    QList<QTextTable*> shared;
    for (QTextTable* table : tables)
        if (ShareRoom(document(), table, room, zoom_, wider))
            shared << table;
    edit.endEditBlock();
    // A table sharing the room is never wider than it: a collapsed border may reach a pixel beyond.
    // Every table is measured on one layout of the document and changed after, a few rounds at most:
    // a table changed first would have the document laid out anew for each one measured after it.
    const double limit = viewport()->width() - document()->documentMargin() - 2;
    for (int round = 0; round < 3; ++round) {
        std::vector<std::pair<QTextTable*, QTextTableFormat>> plans;
        for (QTextTable* table : shared)
            if (QTextTableFormat format; PlanFit(document(), table, limit, &format))
                plans.emplace_back(table, format);
        edit.beginEditBlock();
        for (const auto& [table, format] : plans) {
            const double scale = format.doubleProperty(kTextScaleProperty);
            const bool resized = scale != table->format().doubleProperty(kTextScaleProperty);
            table->setFormat(format);
            if (resized)
                ScaleRange(document(), table->firstPosition(), table->lastPosition(), zoom_ * scale);
        }
        edit.endEditBlock();
        if (plans.empty())
            break;
    }
    document()->setModified(modified);
}

void CRichTextCtrl::resizeEvent(QResizeEvent* event)
{
    QTextBrowser::resizeEvent(event);
    if (viewport()->width() != fittedWidth_)
        FitTables();
}

void CRichTextCtrl::SetZoom(double factor)
{
    zoom_ = std::clamp(factor, kMinZoom, kMaxZoom);
    ApplyZoom();
    FitTables();
}

void CRichTextCtrl::ApplyZoom()
{
    const bool modified = document()->isModified();
    ScaleDocument(document(), zoom_);
    // A table whose text was made smaller to fit keeps that share of the zoom.
    QList<QTextTable*> tables;
    CollectTables(document()->rootFrame(), &tables);
    for (QTextTable* table : tables)
        if (const double scale = table->format().doubleProperty(kTextScaleProperty); scale > 0 && scale != 1.0)
            ScaleRange(document(), table->firstPosition(), table->lastPosition(), zoom_ * scale);
    document()->setModified(modified);
}

void CRichTextCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            SetZoom(zoom_ * 1.2);
            return;
        case Qt::Key_Minus:
            SetZoom(zoom_ / 1.2);
            return;
        case Qt::Key_0:
            SetZoom(1.0);
            return;
        default:
            break;
        }
    }
    QTextBrowser::keyPressEvent(event);
}

void CRichTextCtrl::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0)
            SetZoom(zoom_ * std::pow(1.2, steps));
        event->accept();
        return;
    }
    QTextBrowser::wheelEvent(event);
}

void CRichTextCtrl::SetText(const QString& text)
{
    lastRead_ = {};
    shownFile_.clear();
    // In the control's own type: not in the format where the cursor stood in the document shown
    // before (a large bold title).
    clear();
    setCurrentCharFormat(QTextCharFormat());
    setPlainText(text);
}

bool CRichTextCtrl::LoadRtfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !ShowRtf(file.readAll())) {
        SetText(QStringLiteral("Die Datei '%1' kann nicht gelesen werden.").arg(QFileInfo(path).fileName()));
        return false;
    }
    return true;
}

bool CRichTextCtrl::ShowsAsRead(const std::string& path, const FileIdentity& identity) const
{
    // No other text put in its place by another way than this control's own.
    return !shownFile_.empty() && shownFile_ == path && document()->characterCount() == shownCharacters_ &&
           identity == shownIdentity_;
}

bool CRichTextCtrl::ShowRtfFile(const std::string& path, const QString& noRtf)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        const FileIdentity now = FileIdentity::Of(st);
        if (ShowsAsRead(path, now))
            return lastRead_.ok;
        // The file as another control read it, unchanged since, is not read a second time.
        for (const CRichTextCtrl* other : Controls())
            if (other != this && other->ShowsAsRead(path, now)) {
                ShowCopyOf(*other);
                shownFile_ = path;
                shownIdentity_ = now;
                shownCharacters_ = document()->characterCount();
                return true;
            }
    }
    // The identity of what is read, not of a file put in its place meanwhile.
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    const int fd = OpenRegularFile(path);
    std::string bytes;
    const int failed = fd < 0 ? errno : fstat(fd, &st) != 0 ? errno : ReadWholeFile(fd, &bytes, kMaxShownFile);
    if (fd >= 0)
        ::close(fd);
    if (failed == EFBIG) {
        SetText(QStringLiteral("Die Datei '%1' ist zu groß für die Anzeige hier (%2 MB).").arg(name).arg(st.st_size >> 20));
        return false;
    }
    if (failed != 0) {
        SetText(QStringLiteral("Die Datei '%1' kann nicht gelesen werden.").arg(name));
        return false;
    }
    if (!ShowRtf(QByteArray::fromStdString(bytes))) {
        SetText(noRtf.isEmpty() ? QStringLiteral("Die Datei '%1' ist kein RTF-Dokument.").arg(name) : noRtf);
        return false;
    }
    shownFile_ = path;
    shownIdentity_ = FileIdentity::Of(st);
    shownCharacters_ = document()->characterCount();
    return true;
}

bool CRichTextCtrl::ShowRtf(const QByteArray& rtf)
{
    shownFile_.clear();
    // The scroll bars that come and go while the document is read resize the text area: its tables
    // are fitted once, when it is read.
    fitting_ = true;
    lastRead_ = richedit::ReadRtf(rtf, document());
    const bool modified = document()->isModified();
    if (lastRead_.ok) {
        JoinWordsAtFullStops(document());
        KeepPicturesAsPixmaps(document());
    }
    document()->setModified(modified);
    fitting_ = false;
    if (!lastRead_.ok)
        return false;
    ShowNewDocument(1.0);
    return true;
}

void CRichTextCtrl::ShowCopyOf(const CRichTextCtrl& shown)
{
    shownFile_.clear();
    fitting_ = true;
    QTextDocument* doc = document();
    const QTextDocument* from = shown.document();
    const bool modified = doc->isModified(), undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    // The pictures (the same pixmaps) before the text that shows them: a picture laid out before
    // its resource is there would be looked for as a file of its name.
    for (const QUrl& name : PictureNames(from))
        doc->addResource(QTextDocument::ImageResource, name, from->resource(QTextDocument::ImageResource, name));
    // One edit, as a reading is: the layout hears of the text once.
    QTextCursor edit(doc);
    edit.beginEditBlock();
    edit.insertFragment(QTextDocumentFragment(from));
    edit.endEditBlock();
    // The last paragraph was there before the text came in front of it: the layout hears only of
    // the text put in, and would leave that paragraph without a line (the document a line short).
    doc->markContentsDirty(doc->lastBlock().position(), 1);
    CopyDocumentProperties(*from, doc);
    doc->setUndoRedoEnabled(undo);
    doc->setModified(modified);
    lastRead_ = shown.lastRead_;
    fitting_ = false;
    ShowNewDocument(shown.zoom_);
}

void CRichTextCtrl::ShowNewDocument(double zoom)
{
    // The user's zoom stays with the control from one output to the next.
    if (zoom_ != zoom)
        ApplyZoom();
    // Its tables and pictures are fitted to this control's width as new, whatever they were fitted to before.
    fittedWidth_ = -1;
    FitTables();
    // The view opens at the top of the document, whatever was shown before.
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

int CRichTextCtrl::SaveRtfFile(const QString& path) const
{
    if (path.isEmpty())
        return ENOENT;
    // Written at the file's sizes, whatever the zoom shown, and without the joiners of the view.
    const std::unique_ptr<QTextDocument> file(document()->clone());
    CopyDocumentProperties(*document(), file.get());
    ScaleDocument(file.get(), 1.0);
    RemoveJoiners(file.get());
    const QByteArray rtf = richedit::WriteRtf(*file);
    return SaveFileAtomically(path.toStdString(), std::string_view(rtf.constData(), static_cast<size_t>(rtf.size())));
}

QMimeData* CRichTextCtrl::createMimeDataFromSelection() const
{
    QMimeData* data = QTextBrowser::createMimeDataFromSelection();
    if (!data)
        return data;
    // What is copied reads as the file does: the joiners kept words whole only on screen.
    const QString joiner(kWordJoiner);
    if (data->hasHtml())
        data->setHtml(data->html().remove(joiner));
    if (data->hasText())
        data->setText(data->text().remove(joiner));
    return data;
}

void CRichTextCtrl::AboutBox()
{
    QorMessageBox("RTF-Anzeige der Ausgabe\n\nZeigt Text, Tabellen und Bilder eines RTF-Dokuments, nur zum Lesen.",
                  "Info", MB_OK | MB_ICONINFORMATION);
}
