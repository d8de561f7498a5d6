#include "platform/rtfout/rtf_tables.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "base/textcore.h"
#include "platform/rtfout/rtf_scan.h"
#include "platform/rtfout/rtf_text.h"

namespace rtfout {

namespace {

using scan::HexValue;

constexpr long long kMaxNumber = 32767;

}  // namespace

std::string_view FindTable(std::string_view rtf, std::string_view keyword)
{
    const std::string_view word = keyword.substr(keyword.find_first_not_of('\\'));
    for (size_t p = 0; p < rtf.size();) {
        const scan::Token t = scan::TokenAt(rtf, p);
        if (t.kind == scan::Token::Open && scan::GroupWord(rtf, p) == word) {
            const size_t end = scan::GroupEnd(rtf, p);
            if (end == std::string_view::npos)
                return {};
            return rtf.substr(p, end - p);
        }
        p = t.end;
    }
    return {};
}

namespace {

// An entry copied into the output: ASCII, balanced, no binary data; nullopt otherwise.
std::optional<std::string> CleanEntry(std::string_view entry)
{
    std::string out;
    int depth = 0;
    for (size_t p = 0; p < entry.size();) {
        const scan::Token t = scan::TokenAt(entry, p);
        const char c = entry[p];
        const auto u = static_cast<unsigned char>(c);
        if (c == '\0' || scan::IsWord(t, "bin"))
            return std::nullopt;
        if (t.kind == scan::Token::Word) {
            out.append(entry.substr(p, t.end - p));
            p = t.end;
            continue;
        }
        if (t.kind == scan::Token::Symbol) {
            // A backslash before a raw byte escapes nothing a reader knows.
            if (static_cast<unsigned char>(entry[p + 1]) < 0x80 && entry[p + 1] != '\0')
                out.append(entry.substr(p, t.end - p));
            p = t.end;
            continue;
        }
        if (c == '\\') {
            ++p;
            continue;
        }
        if (u >= 0x80) {
            size_t q = p;
            while (q < entry.size() && static_cast<unsigned char>(entry[q]) >= 0x80)
                ++q;
            out += EscapeText(entry.substr(p, q - p));
            p = q;
            continue;
        }
        if (c == '{')
            ++depth;
        if (c == '}' && --depth < 0)
            return std::nullopt;
        out += c;
        ++p;
    }
    if (depth != 0)
        return std::nullopt;
    return out;
}

}  // namespace

std::string EntryName(std::string_view entry)
{
    std::string name;
    size_t p = entry.empty() || entry[0] != '{' ? 0 : 1;
    while (p < entry.size()) {
        const char c = entry[p];
        if (c == ';' || c == '}')
            break;
        const scan::Token t = scan::TokenAt(entry, p);
        if (t.kind == scan::Token::Open) {
            const size_t end = scan::GroupEnd(entry, p);
            if (end == std::string_view::npos)
                break;
            p = end;
            continue;
        }
        if (t.kind == scan::Token::Symbol) {
            const char n = entry[p + 1];
            if (n == '\'' && t.end == p + 4)
                name += static_cast<char>(HexValue(entry[p + 2]) * 16 + HexValue(entry[p + 3]));
            else if (n != '\'')
                name += n;
        } else if (t.kind == scan::Token::Text && c != '\\') {
            name += c;
        }
        p = t.end;
    }
    // Bytes from \'hh are Windows-1252: decoding turns them (and any UTF-8) into UTF-8.
    std::string utf8;
    for (char32_t ch : DecodeText(name))
        qor::AppendUtf8(utf8, ch);
    return qor::TrimBlanks(utf8);
}

namespace {

// The number behind the first of `words` directly in the entry (not in nested groups).
std::optional<long long> EntryNumber(std::string_view entry, std::initializer_list<std::string_view> words,
                                     std::string_view* which)
{
    size_t p = entry.empty() || entry[0] != '{' ? 0 : 1;
    while (p < entry.size()) {
        const scan::Token t = scan::TokenAt(entry, p);
        if (t.kind == scan::Token::Open) {
            const size_t end = scan::GroupEnd(entry, p);
            if (end == std::string_view::npos)
                return std::nullopt;
            p = end;
            continue;
        }
        if (t.kind == scan::Token::Word) {
            for (std::string_view w : words)
                if (t.word.word == w && t.word.hasParam) {
                    if (which)
                        *which = w;
                    return t.word.param;
                }
        } else if (t.kind == scan::Token::Close || (t.kind == scan::Token::Text && entry[p] == ';')) {
            break;
        }
        p = t.end;
    }
    return std::nullopt;
}

// The entry groups directly inside a table group.
std::vector<std::string_view> EntryGroups(std::string_view table)
{
    std::vector<std::string_view> entries;
    size_t p = 1;
    while (p + 1 < table.size() && entries.size() < kMaxTableEntries) {
        const scan::Token t = scan::TokenAt(table, p);
        if (t.kind == scan::Token::Open) {
            const size_t end = scan::GroupEnd(table, p);
            if (end == std::string_view::npos)
                break;
            entries.push_back(table.substr(p, end - p));
            p = end;
            continue;
        }
        p = t.end;
    }
    return entries;
}

int FreeNumber(const std::set<int>& used)
{
    int n = 0;
    while (used.count(n))
        ++n;
    return n;
}

}  // namespace

ColourTable ReadColourTable(std::string_view rtf)
{
    ColourTable table;
    const std::string_view group = FindTable(rtf, "\\colortbl");
    if (group.empty())
        return table;
    table.begin = static_cast<size_t>(group.data() - rtf.data());
    table.end = table.begin + group.size();
    std::optional<HeaderTables::Rgb> current;
    // Behind the word that opens the group.
    size_t p = scan::TokenAt(group, scan::FindWord(group, 0, "colortbl")).end;
    while (p + 1 < group.size()) {
        const scan::Token t = scan::TokenAt(group, p);
        p = t.end;
        if (t.kind == scan::Token::Text && group[t.begin] == ';') {
            table.colours.push_back(current);
            current.reset();
        } else if (t.kind == scan::Token::Word &&
                   (t.word.word == "red" || t.word.word == "green" || t.word.word == "blue")) {
            if (!current)
                current = HeaderTables::Rgb{};
            const int v = static_cast<int>(std::clamp<long long>(t.word.param, 0, 255));
            (t.word.word == "red" ? current->red : t.word.word == "green" ? current->green : current->blue) = v;
        }
    }
    table.unterminated = current.has_value();
    return table;
}

HeaderTables ReadHeaderTables(std::string_view rtf)
{
    HeaderTables t;
    if (const size_t p = scan::FindWord(rtf, 0, "deff"); p != std::string_view::npos) {
        const scan::ControlWord w = scan::TokenAt(rtf, p).word;
        if (w.hasParam && w.param >= 0 && w.param <= kMaxNumber)
            t.defaultFont = static_cast<int>(w.param);
    }
    std::set<int> fontNumbers;
    for (std::string_view entry : EntryGroups(FindTable(rtf, "\\fonttbl"))) {
        const auto number = EntryNumber(entry, {"f"}, nullptr);
        auto clean = CleanEntry(entry);
        if (!number || *number < 0 || *number > kMaxNumber || !clean || fontNumbers.count(static_cast<int>(*number)))
            continue;
        fontNumbers.insert(static_cast<int>(*number));
        t.fonts.push_back({static_cast<int>(*number), EntryName(entry), std::move(*clean)});
    }
    std::set<int> styleNumbers;
    for (std::string_view entry : EntryGroups(FindTable(rtf, "\\stylesheet"))) {
        std::string_view kind = "s";
        const auto number = EntryNumber(entry, {"s", "cs", "ts", "ds"}, &kind);
        const long long n = number.value_or(0);
        auto clean = CleanEntry(entry);
        if (n < 0 || n > kMaxNumber || !clean || styleNumbers.count(static_cast<int>(n)))
            continue;
        bool starred = false;
        scan::GroupWord(entry, 0, &starred);
        if (!number && starred)
            continue;  // a destination of its own, not a style
        styleNumbers.insert(static_cast<int>(n));
        t.styles.push_back({static_cast<int>(n), kind == "s", EntryName(entry), std::move(*clean), std::string(kind)});
    }
    ColourTable colours = ReadColourTable(rtf);
    if (colours.colours.size() > kMaxTableEntries)
        colours.colours.resize(kMaxTableEntries);
    t.colours = std::move(colours.colours);
    return t;
}

int HeaderTables::FreeFontNumber() const
{
    std::set<int> used;
    for (const Font& f : fonts)
        used.insert(f.number);
    return FreeNumber(used);
}

int HeaderTables::FreeStyleNumber() const
{
    std::set<int> used;
    for (const Style& s : styles)
        used.insert(s.number);
    return FreeNumber(used);
}

int HeaderTables::FindFont(std::string_view name) const
{
    const std::string wanted = qor::AsciiLower(name);
    for (const Font& f : fonts)
        if (qor::AsciiLower(f.name) == wanted)
            return f.number;
    return -1;
}

int HeaderTables::FindStyle(std::string_view name) const
{
    const std::string wanted = qor::AsciiLower(name);
    for (const Style& s : styles)
        if (s.paragraph && qor::AsciiLower(s.name) == wanted)
            return s.number;
    return -1;
}

int HeaderTables::FindColour(const Rgb& rgb) const
{
    for (size_t i = 0; i < colours.size(); ++i)
        if (colours[i] && *colours[i] == rgb)
            return static_cast<int>(i);
    return -1;
}

NumberedTable TableNamedBy(std::string_view w)
{
    static constexpr std::string_view kColours[] = {"cf",         "cb",         "highlight", "ulc",     "chcbpat",
                                                    "chcfpat",    "cbpat",      "cfpat",     "clcbpat", "clcfpat",
                                                    "clcbpatraw", "clcfpatraw", "trcbpat",   "trcfpat", "brdrcf"};
    static constexpr std::string_view kStyles[] = {"s", "cs", "ds", "ts", "sbasedon", "snext", "slink"};
    for (std::string_view c : kColours)
        if (w == c)
            return NumberedTable::Colour;
    for (std::string_view s : kStyles)
        if (w == s)
            return NumberedTable::Style;
    return w == "f" || w == "af" || w == "deff" ? NumberedTable::Font : NumberedTable::None;
}

std::string Renumber(std::string_view s, const Renumbering& numbers)
{
    std::string out;
    out.reserve(s.size());
    size_t done = 0;
    for (size_t p = 0; p < s.size();) {
        const scan::Token t = scan::TokenAt(s, p);
        p = t.end;
        if (t.kind != scan::Token::Word || !t.word.hasParam)
            continue;
        const NumberedTable table = TableNamedBy(t.word.word);
        if (table == NumberedTable::None)
            continue;
        const auto& map = table == NumberedTable::Colour ? numbers.colours
                          : table == NumberedTable::Font ? numbers.fonts
                                                         : numbers.styles;
        const auto found = map.find(t.word.param);
        const int number = found != map.end()               ? found->second
                           : table == NumberedTable::Colour ? numbers.defaultColour
                           : table == NumberedTable::Font   ? numbers.defaultFont
                                                            : numbers.defaultStyle;
        // The word again with the new number, and the blank that ended it.
        out.append(s.substr(done, t.begin - done));
        out += '\\';
        out.append(t.word.word);
        out += std::to_string(number);
        if (s[t.end - 1] == ' ')
            out += ' ';
        done = t.end;
    }
    out.append(s.substr(std::min(done, s.size())));
    return out;
}

namespace {

// Looked up by what matches, and the numbers in use counted once: tables of thousands of entries
// are merged in time n log n.

void MergeColours(HeaderTables& into, const HeaderTables& from, Renumbering* n)
{
    std::map<std::tuple<int, int, int>, int> colourIndex;
    int automatic = -1;
    for (size_t k = 0; k < into.colours.size(); ++k) {
        const auto& c = into.colours[k];
        if (c)
            colourIndex.emplace(std::tuple{c->red, c->green, c->blue}, static_cast<int>(k));
        else if (automatic < 0)
            automatic = static_cast<int>(k);
    }
    for (size_t i = 0; i < from.colours.size(); ++i) {
        const auto& c = from.colours[i];
        int index = automatic;
        if (c) {
            const auto found = colourIndex.find({c->red, c->green, c->blue});
            index = found == colourIndex.end() ? -1 : found->second;
        }
        if (index < 0) {
            into.colours.push_back(c);
            index = static_cast<int>(into.colours.size()) - 1;
            if (c)
                colourIndex.emplace(std::tuple{c->red, c->green, c->blue}, index);
            else
                automatic = index;
        }
        n->colours[static_cast<long long>(i)] = index;
    }
    n->defaultColour = std::max(automatic, 0);
}

// Fonts by name; an added one gets its number now, its entry is translated once all are known.
// Answers the indices of the added ones in `into`.
std::vector<size_t> MergeFonts(HeaderTables& into, const HeaderTables& from, Renumbering* n)
{
    std::map<std::string, int> byName;
    std::set<int> used;
    for (const HeaderTables::Font& f : into.fonts) {
        byName.emplace(qor::AsciiLower(f.name), f.number);
        used.insert(f.number);
    }
    int free = 0;
    std::vector<size_t> added;
    for (const HeaderTables::Font& f : from.fonts) {
        const auto [it, isNew] = byName.emplace(qor::AsciiLower(f.name), 0);
        if (isNew) {
            while (used.count(free))
                ++free;
            it->second = free;
            used.insert(free);
            into.fonts.push_back({free, f.name, f.entry});
            added.push_back(into.fonts.size() - 1);
        }
        n->fonts[f.number] = it->second;
    }
    n->defaultFont = used.count(into.defaultFont) ? into.defaultFont : into.fonts.empty() ? 0 : into.fonts.front().number;
    return added;
}

// Styles by kind and name, as fonts.
std::vector<size_t> MergeStyles(HeaderTables& into, const HeaderTables& from, Renumbering* n)
{
    std::map<std::pair<std::string, std::string>, int> byName;
    std::set<int> used;
    for (const HeaderTables::Style& t : into.styles) {
        byName.emplace(std::pair{t.kind, qor::AsciiLower(t.name)}, t.number);
        used.insert(t.number);
    }
    int free = 0;
    std::vector<size_t> added;
    for (const HeaderTables::Style& t : from.styles) {
        const auto [it, isNew] = byName.emplace(std::pair{t.kind, qor::AsciiLower(t.name)}, 0);
        if (isNew) {
            while (used.count(free))
                ++free;
            it->second = free;
            used.insert(free);
            into.styles.push_back({free, t.paragraph, t.name, t.entry, t.kind});
            added.push_back(into.styles.size() - 1);
        }
        n->styles[t.number] = it->second;
    }
    const auto normal = byName.find({"s", "normal"});
    n->defaultStyle = normal == byName.end() ? 0 : normal->second;
    return added;
}

}  // namespace

Renumbering MergeTables(HeaderTables& into, const HeaderTables& from)
{
    Renumbering n;
    MergeColours(into, from, &n);
    const std::vector<size_t> fonts = MergeFonts(into, from, &n);
    const std::vector<size_t> styles = MergeStyles(into, from, &n);
    // The entries taken over name their own number, fonts, colours and base styles in the numbers
    // of the document they came from.
    for (size_t i : fonts)
        into.fonts[i].entry = Renumber(into.fonts[i].entry, n);
    for (size_t i : styles)
        into.styles[i].entry = Renumber(into.styles[i].entry, n);
    return n;
}

std::string HeaderTables::FontTable() const
{
    std::string out = "{\\fonttbl";
    for (const Font& f : fonts)
        out += f.entry;
    return out + "}\n";
}

std::string ColourEntry(const std::optional<HeaderTables::Rgb>& colour)
{
    if (!colour)
        return ";";
    return "\\red" + std::to_string(colour->red) + "\\green" + std::to_string(colour->green) + "\\blue" +
           std::to_string(colour->blue) + ";";
}

std::string HeaderTables::ColourTable() const
{
    std::string out = "{\\colortbl";
    for (const auto& c : colours)
        out += ColourEntry(c);
    return out + "}\n";
}

std::string HeaderTables::StyleSheet() const
{
    std::string out = "{\\stylesheet";
    for (const Style& s : styles)
        out += s.entry;
    return out + "}\n";
}

}  // namespace rtfout
