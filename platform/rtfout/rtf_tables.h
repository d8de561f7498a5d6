#pragma once
// The font, colour and style tables of an output. An output is written "into" the user's template:
// it takes over the template's three tables, so that a text whose numbers were translated to the
// template's numbering (the formula page) finds its fonts, colours and styles, and adds the
// entries it needs itself where the template lacks them.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rtfout {

struct HeaderTables
{
    struct Font
    {
        int number = 0;
        std::string name;   // for matching, without case
        std::string entry;  // the complete entry group, ASCII, balanced
    };
    struct Rgb
    {
        int red = 0, green = 0, blue = 0;
        bool operator==(const Rgb&) const = default;
    };
    struct Style
    {
        int number = 0;
        bool paragraph = true;  // \s (or no number); character and table styles are kept, not used
        std::string name;
        std::string entry;
        std::string kind = "s";  // the word that numbers it: "s", "cs", "ds" or "ts"
    };

    std::vector<Font> fonts;
    std::vector<std::optional<Rgb>> colours;  // index = colour number; nullopt = the automatic colour
    std::vector<Style> styles;
    int defaultFont = -1;  // \deff of the template, -1 without one

    int FreeFontNumber() const;
    int FreeStyleNumber() const;
    // The number of the font / paragraph style of that name (without case), or -1.
    int FindFont(std::string_view name) const;
    int FindStyle(std::string_view name) const;
    // The index of the colour, or -1.
    int FindColour(const Rgb& rgb) const;

    std::string FontTable() const;
    std::string ColourTable() const;
    std::string StyleSheet() const;
};

// One entry of a colour table as written: the colour's values and the ';' that ends the entry (the
// automatic colour: the ';' alone). Every colour table written (`HeaderTables::ColourTable`) and
// every entry added to one is written so.
std::string ColourEntry(const std::optional<HeaderTables::Rgb>& colour);

// The colour of a formula document's formulas: every line written in it is a formula.
inline constexpr HeaderTables::Rgb kFormulaColour{7, 13, 255};

// The header table's group that starts with `{` + `keyword` ("\\colortbl", "\\fonttbl",
// "\\stylesheet"; optionally behind `\\*`), as text; empty when missing or never closed.
std::string_view FindTable(std::string_view rtf, std::string_view keyword);

// The name of a font or style entry (its group, or the text of one): its own text up to the ';',
// without nested groups and control words, as UTF-8 without surrounding blanks.
std::string EntryName(std::string_view entry);

// Reads the three tables of an RTF document (a template); a table that is missing or damaged
// stays empty, an entry that cannot be read is left out. At most kMaxTableEntries per table.
HeaderTables ReadHeaderTables(std::string_view rtf);

constexpr size_t kMaxTableEntries = 4096;

// The colour table of an RTF text, read by the one reader of it: its entries in order (nullopt for
// the automatic colour), where its group stands ([begin, end), npos both without one) and whether
// a colour stands behind its last ";" (an entry not ended yet).
struct ColourTable
{
    std::vector<std::optional<HeaderTables::Rgb>> colours;
    size_t begin = std::string_view::npos;
    size_t end = std::string_view::npos;
    bool unterminated = false;
};
ColourTable ReadColourTable(std::string_view rtf);

// How the colour, font and style numbers of one document become those of another's tables: old
// number to new. A number the first document's tables lack has no entry here.
struct Renumbering
{
    std::map<long long, int> colours, fonts, styles;
    // Where a number has no entry: the automatic colour, the default font, the style "Normal".
    int defaultColour = 0, defaultFont = 0, defaultStyle = 0;
};

// Takes the entries of `from` into `into`: a colour of the same values (the automatic one for the
// automatic one), a font of the same name, a style of the same kind and name (without case) is
// the entry `into` has; any other is added under a free number, the numbers in its entry (its own,
// its font, colour and base style) translated. Answers the translation.
Renumbering MergeTables(HeaderTables& into, const HeaderTables& from);

// The header table whose entry the number behind a control word names: \cf, \clcbpat, \brdrcf and the
// other colour words; \f, \af, \deff; \s, \cs and the other style words. None for any other word.
enum class NumberedTable { None, Colour, Font, Style };
NumberedTable TableNamedBy(std::string_view word);

// The RTF with every number of a colour, font or style translated; a number the translation lacks
// becomes its default, as a reader shows a number without an entry.
std::string Renumber(std::string_view rtf, const Renumbering& numbers);

}  // namespace rtfout
