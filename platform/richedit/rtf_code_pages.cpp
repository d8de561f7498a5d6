// The code pages of RTF text: which one a font's character set names and how its bytes become text.
#include <iconv.h>

#include <cerrno>
#include <map>
#include <string>

#include <QString>

#include "platform/richedit/rtf_reader_parts.h"
#include "resources/symbol_font.h"

namespace richedit::rtfread {

namespace {

// A code page as iconv names it; 0 stands for the Symbol font's own encoding.
std::string IconvName(int codePage)
{
    switch (codePage) {
    case 10000: return "MACINTOSH";
    // The Mac sets of East Asia are their region's standard sets with a few additions of Apple's.
    case 10001: return "SJIS";
    case 10002: return "BIG5";
    case 10003: return "EUC-KR";
    case 10008: return "GB2312";
    // Hebrew letters stand where ISO 8859-8 has them; Apple's punctuation around them differs.
    case 10005: return "ISO-8859-8";
    case 10007: return "MAC-CYRILLIC";
    case 10021: return "TIS-620";
    case 10029: return "MAC-CENTRALEUROPE";
    case 65001: return "UTF-8";
    case 20127: return "ASCII";
    case 28591: return "ISO-8859-1";
    default: return "CP" + std::to_string(codePage);
    }
}


// The upper halves of the Mac sets that iconv does not know.
struct MacPage
{
    int codePage;
    char16_t upper[128];
};
constexpr MacPage kMacPages[] = {
#include "platform/richedit/mac_code_pages.inc"
};

const MacPage* FindMacPage(int codePage)
{
    for (const MacPage& page : kMacPages)
        if (page.codePage == codePage)
            return &page;
    return nullptr;
}

} // namespace

int CodePageOfCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 2: return -1;
    case 77: return 10000;
    case 78: return 10001;
    case 79: return 10003;
    case 80: return 10008;
    case 81: return 10002;
    case 82: return 1361;
    case 83: return 10005;
    case 84: return 10004;
    case 85: return 10006;
    case 86: return 10081;
    case 87: return 10021;
    case 88: return 10029;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

Decoders::~Decoders()
{
    for (auto& [cp, cd] : open_)
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
}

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
    if (const MacPage* page = FindMacPage(codePage)) {
        QString out;
        out.reserve(static_cast<qsizetype>(bytes.size()));
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            out += b < 0x80 ? QChar(b) : QChar(page->upper[b - 0x80]);
        }
        return out;
    }
    iconv_t cd = Open(codePage);
    if (cd == reinterpret_cast<iconv_t>(-1))
        cd = Open(1252);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char buf[1024];
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, static_cast<size_t>(o - buf));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // A byte that is no character here (or a lead byte without its trail) stands as U+FFFD.
            out += "\xEF\xBF\xBD";
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}

iconv_t Decoders::Open(int codePage)
{
    const auto it = open_.find(codePage);
    if (it != open_.end())
        return it->second;
    const iconv_t cd = iconv_open("UTF-8", IconvName(codePage).c_str());
    open_[codePage] = cd;
    return cd;
}

} // namespace richedit::rtfread
