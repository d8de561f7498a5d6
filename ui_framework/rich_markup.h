#pragma once
// The markup of rich-text cells: RTF-like control words ("l\sub L\sub0", "\symbol a\symbol0") that
// are first rewritten into the RTF words they stand for, then wrapped into a complete RTF document
// (font table, colour table, plain 8-pt text, the cell's alignment) that a small RTF reader turns
// into runs of equally formatted text. Nothing here needs a widget, so the reader can be driven by
// any input on its own.
#include <cstdint>
#include <string>
#include <vector>

// The markup with each of its words, as the RTF scanner reads them, rewritten into the RTF words it
// stands for; everything else stays as written.
std::string ConvertRichMarkup(const std::string& markup);

enum class RichAlign
{
    Left,
    Centre,
    Right,
};

// The document a cell shows: fonts 0 the grid's face (Tahoma when it has none), 1 Arial, 2 Symbol,
// 3 Times New Roman; colours 1 the text, 2 the background (0x00BBGGRR), 3 black, 4 white, 5 red,
// 6 green, 7 blue; then the converted markup in the grid's face, 8 pt, colour 1.
std::string BuildRichRtfDocument(const std::string& markup, const std::string& faceName, std::uint32_t textColour,
                                 std::uint32_t backColour, RichAlign align);

struct RichFont
{
    int number = 0;
    std::string face;
    int charset = 0;  // 2: the Symbol encoding
};

struct RichRun
{
    std::u32string text;
    int font = 0;         // number in the font table
    int halfPoints = 24;  // font size in half points, 2..192
    int script = 0;       // 1 superscript, -1 subscript
    int colour = 0;       // index in the colour table; 0 the automatic colour
    bool bold = false, italic = false, underline = false;
    bool SameFormat(const RichRun& o) const
    {
        return font == o.font && halfPoints == o.halfPoints && script == o.script && colour == o.colour &&
               bold == o.bold && italic == o.italic && underline == o.underline;
    }
};

struct RichDocument
{
    std::vector<RichFont> fonts;
    std::vector<std::uint32_t> colours;  // 0x00BBGGRR; entry 0 stands for the automatic colour
    RichAlign align = RichAlign::Left;
    std::vector<RichRun> runs;  // a run's colour indexes `colours` (or is 0); its font is in `fonts`
    const RichFont* Font(int number) const;
};

// Reads the RTF subset: font and colour tables, groups that keep the format of their start,
// \plain \f \fs \cf \b \i \ul \super \sub \nosupersub \ql \qc \qr \par \line \tab and the escaped
// characters. Unbalanced braces and unknown words are passed over, {\*...} groups skipped; text in
// a font of the Symbol charset becomes the Unicode characters it shows. The paragraph mark that
// ends the document makes no empty line.
RichDocument ParseRichRtf(const std::string& rtf);
