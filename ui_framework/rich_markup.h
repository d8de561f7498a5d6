#pragma once
// The markup of rich-text cells: RTF-like control words ("l\sub L\sub0", "\symbol a\symbol0") that
// are first rewritten into the RTF words they stand for, then interpreted as a small RTF subset
// into runs of equally formatted text. Nothing here needs a widget, so the interpreter can be
// driven by any input on its own.
#include <string>
#include <vector>

// The markup rewritten, rule after rule, into the RTF words it stands for.
std::string ConvertRichMarkup(const std::string& markup);

struct RichRun
{
    std::u32string text;
    int font = 0;         // 0 the grid's font, 1 Arial, 2 Symbol, 3 Times New Roman
    int halfPoints = 16;  // font size in half points, 2..192
    int script = 0;       // 1 superscript, -1 subscript
    int colour = 1;       // colour-table index: 1 text, 2 background, 3 black ... 7 blue
    bool bold = false, italic = false, underline = false;
    bool SameFormat(const RichRun& o) const
    {
        return font == o.font && halfPoints == o.halfPoints && script == o.script && colour == o.colour &&
               bold == o.bold && italic == o.italic && underline == o.underline;
    }
};

// Interprets rewritten markup (plain text in the grid's font, 8 pt, to begin with). Groups keep
// the format of their start; unbalanced braces and unknown words are passed over; text in the
// Symbol font becomes the Unicode characters it shows.
std::vector<RichRun> ParseRichRtf(const std::string& rtf);
