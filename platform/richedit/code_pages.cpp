// The code pages of RTF text: which one a font's character set names and how its bytes become text.
#include "platform/richedit/code_pages.h"

#include <cerrno>

#include "base/textcore.h"

namespace richedit::codepages {

namespace {

// A code page as iconv names it.
std::string IconvName(int codePage)
{
    switch (codePage) {
    case 10000:
        return "MACINTOSH";
    // The Mac sets of East Asia are their region's standard sets with a few additions of Apple's.
    case 10001:
        return "SJIS";
    case 10002:
        return "BIG5";
    case 10003:
        return "EUC-KR";
    case 10008:
        return "GB2312";
    // Hebrew letters stand where ISO 8859-8 has them; Apple's punctuation around them differs.
    case 10005:
        return "ISO-8859-8";
    case 10007:
        return "MAC-CYRILLIC";
    case 10021:
        return "TIS-620";
    case 10029:
        return "MAC-CENTRALEUROPE";
    case 65001:
        return "UTF-8";
    case 20127:
        return "ASCII";
    case 28591:
        return "ISO-8859-1";
    default:
        return "CP" + std::to_string(codePage);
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

const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

// Converts all of `in` that the converter takes whole; answers false on a byte it refuses, with `in`
// at that byte (an incomplete character at the end is refused as well when `last`).
bool Convert(iconv_t cd, const char*& in, size_t& inLeft, std::string* out, bool* incomplete)
{
    char buf[256];
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        char* from = const_cast<char*>(in);
        const size_t r = iconv(cd, &from, &inLeft, &o, &oLeft);
        in = from;
        out->append(buf, static_cast<size_t>(o - buf));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            if (incomplete)
                *incomplete = errno == EINVAL;
            return false;
        }
    }
    return true;
}

}  // namespace

int CodePageOfCharset(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 2:
        return -1;
    case 77:
        return 10000;
    case 78:
        return 10001;
    case 79:
        return 10003;
    case 80:
        return 10008;
    case 81:
        return 10002;
    case 82:
        return 1361;
    case 83:
        return 10005;
    case 84:
        return 10004;
    case 85:
        return 10006;
    case 86:
        return 10081;
    case 87:
        return 10021;
    case 88:
        return 10029;
    case 89:
        return 10007;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

Decoder::~Decoder()
{
    for (auto& [cp, cd] : open_)
        if (cd != kNone)
            iconv_close(cd);
}

std::string Decoder::ToUtf8(std::string_view bytes, int codePage)
{
    std::string out;
    if (const MacPage* page = FindMacPage(codePage)) {
        out.reserve(bytes.size());
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            qor::AppendUtf8(out, b < 0x80 ? b : page->upper[b - 0x80]);
        }
        return out;
    }
    iconv_t cd = Open(codePage);
    if (cd == kNone)
        cd = Open(1252);
    if (cd == kNone) {
        for (const char c : bytes)
            qor::AppendUtf8(out, static_cast<unsigned char>(c));
        return out;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const char* in = bytes.data();
    size_t inLeft = bytes.size();
    while (!Convert(cd, in, inLeft, &out, nullptr)) {
        // A byte that is no character here (or a lead byte without its trail) stands as U+FFFD.
        out += "\xEF\xBF\xBD";
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

char32_t Decoder::First(std::string_view bytes, int codePage, size_t* used)
{
    *used = 1;
    if (bytes.empty())
        return 0xFFFD;
    if (const MacPage* page = FindMacPage(codePage)) {
        const auto b = static_cast<unsigned char>(bytes[0]);
        return b < 0x80 ? b : page->upper[b - 0x80];
    }
    iconv_t cd = Open(codePage);
    if (cd == kNone)
        cd = Open(1252);
    if (cd == kNone)
        return static_cast<unsigned char>(bytes[0]);
    for (size_t n = 1; n <= std::min<size_t>(2, bytes.size()); ++n) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const char* in = bytes.data();
        size_t inLeft = n;
        std::string out;
        bool incomplete = false;
        if (Convert(cd, in, inLeft, &out, &incomplete)) {
            size_t at = 0;
            uint32_t code = 0xFFFD;
            if (!qor::DecodeUtf8(out, at, &code) || at != out.size())
                return 0xFFFD;
            *used = n;
            return code;
        }
        if (!incomplete)
            return 0xFFFD;
    }
    return 0xFFFD;
}

iconv_t Decoder::Open(int codePage)
{
    const auto it = open_.find(codePage);
    if (it != open_.end())
        return it->second;
    const iconv_t cd = iconv_open("UTF-8", IconvName(codePage).c_str());
    open_[codePage] = cd;
    return cd;
}

}  // namespace richedit::codepages
