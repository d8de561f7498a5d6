// The bytes of RTF text as a document's text: the Symbol font's by its glyphs, every other code
// page's through the code pages' one home.
#include <string>

#include <QString>

#include "platform/richedit/rtf_reader_parts.h"
#include "resources/symbol_font.h"

namespace richedit::rtfread {

QString Decoders::Decode(const std::string& bytes, int codePage)
{
    if (codePage < 0) {
        QString out;
        for (const char c : bytes) {
            const char32_t u = SymbolToUnicode(static_cast<unsigned char>(c));
            out += QString::fromUcs4(&u, 1);
        }
        return out;
    }
    const std::string text = decoder_.ToUtf8(bytes, codePage);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace richedit::rtfread
