#include "platform/rtfout/rtf_output.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "base/atomic_file.h"
#include "base/file_error.h"
#include "platform/os/os_folders.h"
#include "platform/rtfout/rtf_files.h"
#include "platform/rtfout/rtf_scan.h"
#include "platform/rtfout/rtf_settings.h"
#include "platform/rtfout/rtf_tables.h"

namespace rtfout {

namespace {

constexpr size_t kMaxPictureBytes = 64u << 20;
constexpr int kCustomerLines = 5;
constexpr size_t kMaxTemplateBytes = 8u << 20;

struct StyleDef
{
    int style;
    const char* name;
    const char* codes;  // paragraph and character properties besides the style, font and size
    int halfPoints;
};
constexpr StyleDef kStyles[] = {
    {Normal, "Normal", "\\sa60", 20},
    {Heading1, "heading 1", "\\keepn\\sb240\\sa120\\b", 28},
    {Heading2, "heading 2", "\\keepn\\sb240\\sa60\\b", 24},
    {Heading3, "heading 3", "\\keepn\\sb120\\sa60\\b", 20},
};

struct FontDef
{
    const char* name;
    const char* family;
};
constexpr FontDef kFonts[] = {{"Arial", "\\fswiss\\fcharset0"},
                              {"Symbol", "\\ftech\\fcharset2"},
                              {"Courier New", "\\fmodern\\fcharset0"},
                              {"Times New Roman", "\\froman\\fcharset0"}};

// The header tables of one output and the numbers under which it finds its own entries in them:
// the template's tables when there is one, with whatever the output needs and the template lacks
// added under free numbers. Without a template: Arial f0, Symbol f1, Courier New f2, Times New
// Roman f3; colours auto, black 1, pure blue 2 (the formula colour); styles Normal s0 and the
// headings s1 to s3.
struct Layout
{
    HeaderTables tables;
    int font = 0;  // Arial, the font of every text
    int colourText = 1;
    int colourFormula = 2;
    int styles[4] = {0, 1, 2, 3};
    int defaultFont = 0;

    Layout() : Layout(HeaderTables()) {}
    explicit Layout(HeaderTables from) : tables(std::move(from))
    {
        int fontNumbers[4];
        for (size_t i = 0; i < std::size(kFonts); ++i) {
            int n = tables.FindFont(kFonts[i].name);
            if (n < 0) {
                n = tables.FreeFontNumber();
                tables.fonts.push_back({n, kFonts[i].name,
                                        "{\\f" + std::to_string(n) + kFonts[i].family + " " + kFonts[i].name + ";}"});
            }
            fontNumbers[i] = n;
        }
        font = fontNumbers[0];
        defaultFont = font;
        for (const HeaderTables::Font& f : tables.fonts)
            if (f.number == tables.defaultFont)
                defaultFont = f.number;
        // What a text taken over writes in its default font prints in the output's.
        tables.defaultFont = defaultFont;

        if (tables.colours.empty())
            tables.colours.push_back(std::nullopt);  // entry 0 is the automatic colour
        colourText = Colour({0, 0, 0});
        colourFormula = Colour({0, 0, 255});

        for (size_t i = 0; i < std::size(kStyles); ++i) {
            int n = tables.FindStyle(kStyles[i].name);
            if (n < 0) {
                n = tables.FreeStyleNumber();
                std::string entry = "{" + Codes(n, kStyles[i]);
                if (i > 0)
                    entry += "\\sbasedon" + std::to_string(styles[0]) + "\\snext" + std::to_string(styles[0]);
                entry += std::string(" ") + kStyles[i].name + ";}";
                tables.styles.push_back({n, true, kStyles[i].name, entry});
            }
            styles[i] = n;
        }
    }

    int Colour(const HeaderTables::Rgb& rgb)
    {
        const int n = tables.FindColour(rgb);
        if (n >= 0)
            return n;
        tables.colours.push_back(rgb);
        return static_cast<int>(tables.colours.size()) - 1;
    }

    std::string Codes(int number, const StyleDef& def) const
    {
        return "\\s" + std::to_string(number) + def.codes + "\\f" + std::to_string(font) + "\\fs" +
               std::to_string(def.halfPoints);
    }

    // The properties a paragraph of the style repeats, as RTF readers expect.
    std::string StyleCodes(int style) const
    {
        for (size_t i = 0; i < std::size(kStyles); ++i)
            if (kStyles[i].style == style)
                return Codes(styles[i], kStyles[i]);
        return Codes(styles[0], kStyles[0]);
    }

    std::string Tables() const { return tables.FontTable() + tables.ColourTable() + tables.StyleSheet(); }
};

const char* AlignCode(Align a)
{
    switch (a) {
    case Align::Left:
        return "\\ql";
    case Align::Center:
        return "\\qc";
    case Align::Right:
        return "\\qr";
    case Align::Justify:
        return "\\qj";
    default:
        return "";
    }
}

std::string Spans(const Layout& layout, const FormattedText& text)
{
    std::string out;
    for (const Span& span : text.spans) {
        if (span.text.empty())
            continue;
        std::string codes;
        if (span.format.bold)
            codes += "\\b";
        if (span.format.italic)
            codes += "\\i";
        if (span.format.underline)
            codes += "\\ul";
        if (span.format.subscript)
            codes += "\\sub";
        else if (span.format.superscript)
            codes += "\\super";
        if (span.format.halfPoints > 0)
            codes += "\\fs" + std::to_string(std::min(span.format.halfPoints, 3276));
        if (span.format.colour == Colour::Text)
            codes += "\\cf" + std::to_string(layout.colourText);
        else if (span.format.colour == Colour::Formula)
            codes += "\\cf" + std::to_string(layout.colourFormula);
        out += '{';
        if (!codes.empty())
            out += codes + ' ';
        out += EscapeText(span.text);
        out += '}';
    }
    return out;
}

void WriteParagraph(std::string& out, const Layout& layout, int style, const FormattedText& content)
{
    out += "\\pard\\plain";
    out += layout.StyleCodes(style);
    out += AlignCode(content.align);
    if (content.keepWithNext)
        out += "\\keepn";
    out += ' ';
    out += Spans(layout, content);
    out += "\\par\n";
}

// A column from a document's widths: every column keeps a width (no two cells share an edge), and
// none is wider than 100 cm.
long ColumnTwips(double cm)
{
    return CmToTwips(std::isfinite(cm) ? std::clamp(cm, 0.1, 100.0) : 0.1);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

}  // namespace

std::string DefaultOutputTemplatePath()
{
    return QorDataSubfolderOrBase("/qor") + "/Standard Vorlage.rtf";
}

OutputTemplate ReadOutputTemplate(SettingsStore& settings)
{
    OutputTemplate t;
    t.path = GetNamedSetting(settings, "Vorlage", "");
    const bool chosen = !t.path.empty();
    if (!chosen)
        t.path = DefaultOutputTemplatePath();
    int error = ReadRegularFile(t.path, &t.rtf, kMaxTemplateBytes);
    // A path through a file leads to nothing, as a missing file does.
    if (error == ENOTDIR)
        error = ENOENT;
    if (error == ENOENT && !chosen)
        return t;
    std::string cause;
    if (error == EINVAL)
        cause = "keine Datei";
    else if (error == EFBIG)
        cause = "größer als " + std::to_string(kMaxTemplateBytes >> 20) + " MB";
    else if (error)
        cause = FileErrorCause(error, t.path);
    else if (!scan::IsRtfDocument(t.rtf))
        cause = "keine RTF-Datei";
    if (!cause.empty()) {
        t.rtf.clear();
        t.error = "Die Ausgabevorlage '" + t.path + "' kann nicht gelesen werden (" + cause +
                  "); die Ausgabe verwendet die eingebaute Vorlage.";
    }
    return t;
}

std::string StandardTemplate()
{
    const Layout layout;
    return "{\\rtf1\\ansi\\ansicpg1252\\deff" + std::to_string(layout.defaultFont) + "\\uc1\\deflang1031\n" +
           layout.Tables() + "\\pard\\plain" + layout.StyleCodes(Normal) + "\\par\n}\n";
}

DocumentOptions DocumentOptions::FromBlock(std::string_view block)
{
    DocumentOptions options;
    size_t p = 0;
    while (p < block.size()) {
        size_t end = block.find('\0', p);
        if (end == std::string_view::npos)
            end = block.size();
        const std::string_view item = block.substr(p, end - p);
        if (item.empty())
            break;
        if (StartsWithNoCase(item, "nologo") && item.size() == 6)
            options.noLogo = true;
        else if (StartsWithNoCase(item, "name="))
            options.name = ParseSimpleRtf(item.substr(5));
        else if (StartsWithNoCase(item, "titel="))
            options.title = std::string(item.substr(6));
        else if (StartsWithNoCase(item, "version="))
            options.version = std::string(item.substr(8));
        p = end + 1;
    }
    return options;
}

struct RtfWriter::State
{
    SettingsStore* settings = nullptr;
    std::string outputFile;
    Layout layout;
    std::string path;
    bool open = false;
    DocumentOptions options;
    // The document's text behind its header, which is written last: the tables grow with what the
    // text takes over.
    std::string text;
    mutable std::string whole;  // header and text, for Text()

    bool tableOpen = false;
    std::vector<long> rightEdges;
    int borders = 0;
    int headRows = 0;
    int headMarks = 0;  // head rows marked so far in the document
    int row = 0;      // index of the current row in the table
    size_t cell = 0;  // index of the next cell in the current row
    bool rowWritten = false;
    // Readers join rows that follow each other into one table. A table of another layout right
    // after an ended one is kept apart by a paragraph too small to see; one of the same layout
    // simply continues it.
    bool afterTable = false;
    std::vector<long> lastEdges;
    int lastBorders = 0;

    void BeginRowIfNeeded()
    {
        if (cell != 0)
            return;
        if (!rowWritten && afterTable && (rightEdges != lastEdges || borders != lastBorders))
            text += "\\pard\\plain" + layout.StyleCodes(Normal) + "\\sb0\\sa0\\sl-20\\slmult0\\fs2\\par\n";
        rowWritten = true;
        afterTable = false;
        text += "\\trowd\\trgaph70\\trleft0\\trkeep";
        if (row < headRows)
            text += "\\trhdr";
        for (long edge : rightEdges) {
            if (borders)
                text += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                        "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
            text += "\\cellx" + std::to_string(edge);
        }
        text += '\n';
    }

    void Cell(const FormattedText& content)
    {
        BeginRowIfNeeded();
        text += "\\pard\\plain\\intbl";
        text += layout.StyleCodes(Normal);
        text += AlignCode(content.align);
        if (content.keepWithNext || row < headRows)
            text += "\\keepn";
        text += ' ';
        if (row < headRows && cell == 0) {
            const std::string mark = std::string(kHeadRowMark) + std::to_string(++headMarks);
            text += "{\\*\\bkmkstart " + mark + "}{\\*\\bkmkend " + mark + "}";
        }
        text += Spans(layout, content);
        text += "\\cell\n";
        if (++cell == rightEdges.size()) {
            text += "\\row\n";
            cell = 0;
            ++row;
        }
    }

    void EndTable()
    {
        if (!tableOpen)
            return;
        while (cell != 0)
            Cell(FormattedText());
        tableOpen = false;
        if (rowWritten) {
            afterTable = true;
            lastEdges = rightEdges;
            lastBorders = borders;
        }
        rowWritten = false;
        rightEdges.clear();
        headRows = 0;
        row = 0;
    }

    void Paragraph(int style, const FormattedText& content)
    {
        afterTable = false;
        WriteParagraph(text, layout, style, content);
    }

    // The page line: its text on the left, "Seite x von y" at the right margin (a right tab stop at
    // the text width of A4 with the margins below), a rule beneath. y counts the pages of this file
    // from the first page's number on.
    std::string PageLine(const DocumentOptions& options) const
    {
        std::string head;
        if (!options.headText.empty())
            head = "\\pard\\plain" + layout.StyleCodes(Normal) + "\\fs16 " + EscapeText(options.headText) + "\\par";
        if (options.pageLine.empty())
            return head;
        const int first = std::max(options.firstPage, 1);
        std::string total = "{\\field{\\*\\fldinst NUMPAGES }{\\fldrslt 1}}";
        // The sum's result is left empty: a reader that cannot calculate it (LibreOffice) shows the
        // page count of the file in its place, which agrees with the page numbers it shows; a
        // stored result would stand glued to that count.
        if (first > 1)
            total = "{\\field{\\*\\fldinst = {\\field{\\*\\fldinst NUMPAGES }{\\fldrslt 1}} + " +
                    std::to_string(first - 1) + " }{\\fldrslt }}";
        return head + "\\pard\\plain" + layout.StyleCodes(Normal) + "\\sa120\\fs16\\brdrb\\brdrs\\brdrw10\\brsp20\\tqr\\tx9354 {\\fs16 " +
               EscapeText(options.pageLine) + "\\tab " + EscapeText("Seite ") + "{\\field{\\*\\fldinst PAGE }{\\fldrslt " +
               std::to_string(first) + "}}" + EscapeText(" von ") + total + "}\\par";
    }

    std::string Header(const DocumentOptions& options)
    {
        std::string h = "{\\rtf1\\ansi\\ansicpg1252\\deff" + std::to_string(layout.defaultFont) + "\\uc1\\deflang1031\n";
        h += layout.Tables();
        if (!options.title.empty())
            h += "{\\info{\\title " + EscapeText(options.title) + "}}\n";
        // A4 with the margins of a printed calculation.
        // Widow and orphan control: no single line of a paragraph left alone on a page.
        h += "\\paperw11906\\paperh16838\\margl1418\\margr1134\\margt1134\\margb1134\\widowctrl\\viewkind1\n";
        h += "\\sectd\\pgndec\\pgnrestart\\pgnstarts" + std::to_string(std::max(options.firstPage, 1)) + "\n";
        if (!options.noLogo) {
            SettingsStore& store = settings ? *settings : DefaultSettingsStore();
            FormattedText lines;
            for (int i = 0; i < kCustomerLines; ++i) {
                const std::string line = GetNamedSetting(store, "Customer" + std::to_string(i), "");
                if (line.empty())
                    continue;
                if (!lines.spans.empty())
                    lines.Add("\n");
                lines.Add(line);
            }
            FormattedText program = options.name;
            if (!options.version.empty())
                program.Add(" " + options.version);
            h += "{\\header";
            if (!lines.spans.empty())
                WriteParagraph(h, layout, Normal, lines);
            program.align = Align::Right;
            if (!program.spans.empty())
                WriteParagraph(h, layout, Normal, program);
            if (options.pageLine.empty() && options.headText.empty())
                h += "\\pard\\plain" + layout.StyleCodes(Normal) + "\\par";
            h += PageLine(options);
            h += "}\n";
        } else if (!options.pageLine.empty() || !options.headText.empty()) {
            h += "{\\header" + PageLine(options) + "}\n";
        }
        if (options.pageNumbers && options.pageLine.empty())
            h += "{\\footer\\pard\\plain" + layout.StyleCodes(Normal) + "\\qc\\fs16 {\\field{\\*\\fldinst PAGE }{\\fldrslt " +
                 std::to_string(std::max(options.firstPage, 1)) + "}}\\par}\n";
        return h;
    }
};

RtfWriter::RtfWriter(SettingsStore* settings) : m(std::make_unique<State>())
{
    m->settings = settings;
}

RtfWriter::~RtfWriter() = default;

void RtfWriter::Reset()
{
    SettingsStore* settings = m->settings;
    *m = State();
    m->settings = settings;
}

void RtfWriter::SetOutputFile(const std::string& path)
{
    m->outputFile = path;
}

bool RtfWriter::BeginDocument(const std::string& path, const DocumentOptions& options)
{
    const std::string target = path.empty() ? m->outputFile : path;
    // A document begun and not finished is dropped.
    State fresh;
    fresh.settings = m->settings;
    fresh.outputFile = std::move(m->outputFile);
    *m = std::move(fresh);
    if (target.empty())
        return false;
    m->path = target;
    const OutputTemplate templ = ReadOutputTemplate(m->settings ? *m->settings : DefaultSettingsStore());
    m->layout = templ.rtf.empty() ? Layout() : Layout(ReadHeaderTables(templ.rtf));
    m->options = options;
    // A template that is there and cannot be used is said where the whole print starts; a part
    // printed into another output leaves that to it.
    if (!templ.error.empty() && !options.noLogo)
        m->Paragraph(Normal, FormattedText(templ.error, CharFormat{.bold = true}));
    m->open = true;
    return true;
}

bool RtfWriter::EndDocument()
{
    if (!m->open)
        return false;
    m->EndTable();
    m->text = m->Header(m->options) + m->text + "}\n";
    m->open = false;
    return WriteFileAtomically(m->path, m->text);
}

void RtfWriter::AppendRtf(std::string_view fragment)
{
    if (!m->open)
        return;
    m->EndTable();
    m->afterTable = false;
    m->text += SanitizeFragment(fragment);
    m->text += '\n';
}

void RtfWriter::AppendNumberedRtf(std::string_view fragment, std::string_view numbering)
{
    if (!m->open)
        return;
    const Renumbering numbers = MergeTables(m->layout.tables, ReadHeaderTables(numbering));
    AppendRtf(Renumber(fragment, numbers));
}

void RtfWriter::PageBreak()
{
    AppendRtf("\\page");
}

void RtfWriter::AddParagraph(int style, const FormattedText& text)
{
    if (!m->open)
        return;
    m->EndTable();
    m->Paragraph(style, text);
}

bool RtfWriter::InsertPicture(const std::string& path, double widthCm, double heightCm)
{
    if (!m->open)
        return false;
    std::string bytes;
    if (!ReadWholeFile(path, &bytes, kMaxPictureBytes))
        return false;
    return InsertPictureData(bytes, widthCm, heightCm);
}

bool RtfWriter::InsertPictureData(const std::string& bytes, double widthCm, double heightCm)
{
    if (!m->open || bytes.size() > static_cast<size_t>(kMaxPictureBytes))
        return false;
    const std::string group = PictureGroup(bytes, widthCm, heightCm);
    if (group.empty())
        return false;
    m->EndTable();
    m->afterTable = false;
    m->text += "\\pard\\plain";
    m->text += m->layout.StyleCodes(Normal);
    m->text += ' ';
    m->text += group;
    m->text += "\\par\n";
    return true;
}

void RtfWriter::BeginTable(const std::vector<double>& widthsCm)
{
    if (!m->open)
        return;
    m->EndTable();
    long edge = 0;
    const size_t count = std::min(widthsCm.size(), static_cast<size_t>(kMaxColumns));
    for (size_t i = 0; i < count; ++i)
        m->rightEdges.push_back(edge += ColumnTwips(widthsCm[i]));
    if (m->rightEdges.empty())
        m->rightEdges.push_back(ColumnTwips(16.0));
    m->borders = 0;
    m->cell = 0;
    m->tableOpen = true;
}

void RtfWriter::SetTableBorders(int borders)
{
    m->borders = borders;
}

void RtfWriter::SetTableHeadRows(int rows)
{
    m->headRows = std::max(rows, 0);
}

void RtfWriter::EndTable()
{
    if (m->open)
        m->EndTable();
}

void RtfWriter::AddCell(const FormattedText& text)
{
    if (!m->open)
        return;
    if (!m->tableOpen) {
        m->Paragraph(Normal, text);
        return;
    }
    m->Cell(text);
}

const std::string& RtfWriter::Text() const
{
    if (!m->open)
        return m->text;
    m->whole = m->Header(m->options) + m->text;
    return m->whole;
}

}  // namespace rtfout
