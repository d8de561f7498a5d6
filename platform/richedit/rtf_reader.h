#pragma once
// Reading RTF into a QTextDocument: what our own output library writes and what word processors
// commonly write. Fonts with their character sets (text in every code page the font table names),
// colours, bold, italic, underline, strike-through, sizes, sub- and superscript, paragraph alignment,
// indents, spacing and line spacing, headings (paragraph styles named "heading N"), bullets and
// numbering of the rich edit's {\*\pn ...} form (one level), tab stops, tables with their cell widths and borders, page breaks, and
// pictures: PNG and JPEG as they are, Enhanced Metafiles drawn by our own player, any other picture
// kind as a framed placeholder that names its kind and size. An embedded object shows the picture
// of its result and keeps its own RTF with it. Headers, footers, the document
// information, field instructions and unknown {\*\...} groups are not shown; a field shows its result.
// What the text document cannot show but the page must keep is kept with the document for the
// writer (see the properties below): headers and footers, the paper size, the margins and the
// sections with their page numbering, the style sheet, footnotes, bookmarks and the instructions of
// fields.
//
// The reader never throws and never crashes on damaged input: groups nested deeper than the limit
// are skipped whole, a missing closing brace ends the document, bytes that are no text in their
// code page become U+FFFD.
#include <functional>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace richedit {

// The picture of an embedded object carries the object's whole RTF group (a QByteArray) in this
// property of its image format; the writer writes that group in place of the picture.
constexpr int kObjectRtfProperty = 0x100000 + 0x4F42; // QTextFormat::UserProperty + ...
// The first number of a numbered list (an int on its QTextListFormat; 1 when absent): the text
// document numbers every list from 1, so the start is kept here for the writer.
constexpr int kListStartProperty = 0x100000 + 0x4C53;
// Hidden text ("\\v") and text a tracked change took out ("\\deleted"): the editor shows them
// marked as such, and they stay hidden and deleted for the output (bool properties).
constexpr int kHiddenTextProperty = 0x100000 + 0x4F43;
constexpr int kDeletedTextProperty = 0x100000 + 0x4F44;
// Text a tracked change put in ("\\revised", a bool property), and the number of the author of a
// tracked change in the page's table of them ("\\revauth", "\\revauthdel", an int): the editor
// shows each author's changes in a colour of their own, as a word processor does.
constexpr int kInsertedTextProperty = 0x100000 + 0x4F45;
constexpr int kRevisionAuthorProperty = 0x100000 + 0x4F41;

// A long table is shown as tables of a few rows one below the other (the text document lays a table
// out whole on every key typed into it); on the block format of the empty paragraph between two of
// them, which shows as a hairline (a bool property). The writer writes such tables as one.
constexpr int kTableGapProperty = 0x100000 + 0x4B47;
// On the block format of a page's paragraph: its tab stops with a leader (dots, a hyphen's or an
// underline's line up to the stop), a QVariantList of QPointF (the stop in pixels, the leader's
// character), which the editor draws, the text document knowing no leaders.
constexpr int kTabLeadersProperty = 0x100000 + 0x4B4C;
// On the document (a QObject property, true): some paragraph of it has such leaders.
constexpr const char* kHasLeadersProperty = "richeditHasLeaders";
constexpr int kRowsShownTogether = 12;

// RTF groups that stand in front of a run: footnotes with their mark, bookmarks (a QByteArray on
// the run's character format). A group at the end of a paragraph stands behind its last run.
constexpr int kRawBeforeProperty = 0x100000 + 0x4B42;
constexpr int kRawAfterProperty = 0x100000 + 0x4B41;
// The instruction group ({\*\fldinst ...}) of the field whose result the run is (a QByteArray).
constexpr int kFieldProperty = 0x100000 + 0x4B46;
// On a paragraph's block format: "\sect" with the words and groups of the section that follows,
// written in place of the paragraph's mark (a QByteArray).
constexpr int kSectionProperty = 0x100000 + 0x4B53;
// On a paragraph's block format: the number of its paragraph style in the text read (an int).
constexpr int kStyleProperty = 0x100000 + 0x4B59;
// On the document (a QObject property, a QVariantMap): "head" the document's and first section's
// words and groups (paper, margins, headers, footers), "stylesheet" the style sheet group, "fonts"
// the font names by their number, "colors" the colour table by index, "styles" the paragraph
// styles' heading levels by number (0 for a style that is no heading). The RTF kept refers to the
// fonts and colours by the numbers of the text read; the writer renumbers it.
constexpr const char* kKeptRtfProperty = "richeditKeptRtf";
// A text read from a page with its characters (RtfReadOptions::characters) keeps its source on the
// document (a QObject property, a QVariantMap: the bytes, an id of this reading, the places of its
// header tables) with the text as read: every character, paragraph mark, cell and row end and
// picture with the bytes it was read from. Writing it back changes the bytes of what was edited
// and nothing else (rtf_writer.h).
constexpr const char* kSourceRtfProperty = "richeditSourceRtf";

// A character of a page as the reader of the formula page reads it: the bytes it was read from, the
// character it shows, and whether it ends a cell or a paragraph or row.
struct SourceChar
{
    enum Kind : unsigned char { Text, CellEnd, Break };
    int begin = 0, end = 0;   // its bytes in the source
    char32_t shown = 0;       // a letter of the Symbol font as the Greek letter it shows
    Kind kind = Text;
    bool symbol = false;      // written in the Symbol font: a letter typed there would be Greek
    int uc = 1, ucAfter = 1;  // the \uc in force before it and behind it
};
using SourceCharacters = std::function<std::vector<SourceChar>(std::string_view rtf)>;

struct RtfReadResult
{
    bool ok = false;           // the input started with {\rtf
    int paragraphs = 0;        // paragraph ends read (\par, \cell, \row, \page)
    int tables = 0;            // tables made
    int pictures = 0;          // pictures placed, placeholders included
    int placeholders = 0;      // pictures shown as a framed placeholder
    bool depthExceeded = false; // some groups nested deeper than the limit were skipped
};

struct RtfReadOptions
{
    int maxDepth = 200; // deepest group nesting read; deeper groups are skipped
    // A page's reader: the text shown is the characters it reads, each where it reads it and with
    // the bytes it was read from, so that what is shown, what is saved and what a calculation reads
    // are one reading. Without it, the text as this reader decodes it.
    SourceCharacters characters;
    // False where the caller changes the document read before it shows it and then calls
    // KeepTextAsRead: the paragraphs are not marked as unchanged here, which would have the
    // document lay itself out at once only to be marked again.
    bool keepAsRead = true;
};

// Replaces the content of `doc` by the RTF's. Pictures become image resources of the document.
RtfReadResult ReadRtf(const QByteArray& rtf, QTextDocument* doc, const RtfReadOptions& options = {});

// The document holds the text it was read with again, unchanged (cut into pieces, or put into the
// document shown): the writer knows its paragraphs and tables as unchanged until they are edited.
void KeepTextAsRead(QTextDocument* doc);

// Reads the file; false when it cannot be read or is no RTF.
bool ReadRtfFile(const QString& path, QTextDocument* doc, const RtfReadOptions& options = {});

} // namespace richedit
