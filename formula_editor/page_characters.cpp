#include "formula_editor/page_characters.h"

#include <set>

#include "base/textcore.h"
#include "formula_doc/page_text.h"
#include "platform/rtfout/rtf_tables.h"
#include "resources/symbol_font.h"

std::vector<richedit::SourceChar> PageCharacters(std::string_view rtf)
{
    std::set<int> symbolFonts;
    for (const rtfout::HeaderTables::Font& f : rtfout::ReadHeaderTables(rtf).fonts)
        if (qor::AsciiLower(f.name) == "symbol")
            symbolFonts.insert(f.number);
    pagetext::Reader reader(rtf);
    // A paragraph at a time; the \uc in force around each character once the page is read (a word
    // right behind a paragraph's end is read with the next paragraph).
    std::vector<pagetext::Char> read;
    std::vector<richedit::SourceChar> chars;
    chars.reserve(rtf.size() / 2);
    while (reader.ReadParagraph(&read)) {
        for (const pagetext::Char& c : read) {
            richedit::SourceChar out;
            out.begin = c.begin;
            out.end = c.end;
            out.symbol = symbolFonts.count(c.font) > 0 && c.byte >= 0;
            out.shown = out.symbol ? SymbolToUnicode(static_cast<unsigned char>(c.byte)) : c.code;
            out.kind = c.flags & pagetext::kBreak     ? richedit::SourceChar::Break
                       : c.flags & pagetext::kCellEnd ? richedit::SourceChar::CellEnd
                                                      : richedit::SourceChar::Text;
            chars.push_back(out);
        }
        read.clear();
    }
    for (richedit::SourceChar& c : chars) {
        c.uc = static_cast<int>(reader.UnicodeSkipAt(c.begin));
        c.ucAfter = static_cast<int>(reader.UnicodeSkipAt(c.end));
    }
    return chars;
}
