#pragma once
// The code pages of RTF text, without a widget library: which code page a font's character set
// names, and what the bytes of a code page stand for (through iconv, the Mac sets it lacks through
// tables of their own). The rich edit's reader and the formula page's reader read bytes by it alike.
#include <iconv.h>

#include <map>
#include <string>
#include <string_view>

namespace richedit::codepages {

// The code page of a font's \fcharset; 0 for "the document's", -1 for Symbol.
int CodePageOfCharset(int charset);

// Converters by code page, opened once and kept while the decoder lives.
class Decoder
{
public:
    Decoder() = default;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder();

    // The bytes as UTF-8; a byte that is no character of the page (or a lead byte without its
    // trail) stands as U+FFFD. An unknown code page reads as 1252.
    std::string ToUtf8(std::string_view bytes, int codePage);
    // The character `bytes` start with, and in `used` how many bytes it takes: 2 for a character of
    // a double-byte page whose lead and trail byte both stand there, else 1 (U+FFFD for a byte that
    // is no character).
    char32_t First(std::string_view bytes, int codePage, size_t* used);

private:
    iconv_t Open(int codePage);

    std::map<int, iconv_t> open_;
};

}  // namespace richedit::codepages
