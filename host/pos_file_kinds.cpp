#include "host/pos_file_kinds.h"

#include <algorithm>
#include <cstring>

#include <unzip.h>

#include "base/numtext.h"
#include "host/module_context.h"
#include "host/pos_converter.h"
#include "host/prog_db.h"
#include "values/project_position.h"

namespace {

bool EqualsAsciiNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// ---- zip archives in memory, for minizip ----

struct MemoryZip
{
    std::string_view bytes;
    ZPOS64_T position = 0;
};

voidpf ZCALLBACK MemOpen(voidpf opaque, const void*, int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    auto* zip = static_cast<MemoryZip*>(opaque);
    zip->position = 0;
    return zip;
}

uLong ZCALLBACK MemRead(voidpf, voidpf stream, void* buf, uLong size)
{
    auto* zip = static_cast<MemoryZip*>(stream);
    if (zip->position >= zip->bytes.size())
        return 0;
    const size_t n = std::min<ZPOS64_T>(size, zip->bytes.size() - zip->position);
    std::memcpy(buf, zip->bytes.data() + zip->position, n);
    zip->position += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK MemWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK MemTell(voidpf, voidpf stream) { return static_cast<MemoryZip*>(stream)->position; }

long ZCALLBACK MemSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* zip = static_cast<MemoryZip*>(stream);
    ZPOS64_T base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = zip->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = zip->bytes.size();
        break;
    default:
        return -1;
    }
    if (offset > zip->bytes.size() || base > zip->bytes.size() - offset)
        return -1;
    zip->position = base + offset;
    return 0;
}

int ZCALLBACK MemClose(voidpf, voidpf) { return 0; }
int ZCALLBACK MemError(voidpf, voidpf) { return 0; }

// The walk over an open archive; closes it.
int ModuleTypeOfArchive(unzFile zip)
{
    if (!zip)
        return 0;
    int type = 0;
    unz_global_info64 global;
    if (unzGetGlobalInfo64(zip, &global) == UNZ_OK) {
        int res = unzGoToFirstFile(zip);
        for (ZPOS64_T i = 0; i < global.number_entry && res == UNZ_OK; ++i, res = unzGoToNextFile(zip)) {
            unz_file_info64 info;
            char name[64] = {};
            if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
                break;
            if (info.size_filename < 10 || std::strncmp(name, "ZBim", 4) != 0)
                continue;
            if (unzOpenCurrentFile(zip) == UNZ_OK) {
                std::string text(kExchangeEntryBytes, '\0');
                size_t got = 0;
                bool ok = true;
                while (got < text.size()) {
                    const int n = unzReadCurrentFile(zip, text.data() + got, static_cast<unsigned>(text.size() - got));
                    if (n < 0)
                        ok = false;
                    if (n <= 0)
                        break;
                    got += static_cast<size_t>(n);
                }
                text.resize(got);
                if (ok)
                    type = ExchangeModuleTypeOfEntry(text);
                unzCloseCurrentFile(zip);
            }
            break;  // later entries are not examined
        }
    }
    unzClose(zip);
    return type;
}

}  // namespace

std::string OldPosProgramCodeOfLine(std::string_view firstBytes)
{
    std::string_view line = TextBeforeNul(firstBytes.substr(0, std::min(firstBytes.size(), kOldPosLineBytes)));
    line = line.substr(0, std::min(line.find('\n'), line.size()));

    std::string code;
    if (const size_t quote = line.find('\''); quote != std::string_view::npos) {
        code = line.substr(quote + 1, 7);
    } else if (const size_t dash = line.find('-'); dash != std::string_view::npos) {
        // A '-' in the first two characters leaves no room for the two before it: no code.
        if (dash >= 2)
            code = line.substr(dash - 2, 7);
    } else if (line.find("OSKA") != std::string_view::npos) {
        code = "QV-OSKA";
    }

    static const struct
    {
        const char* tail;
        const char* code;
    } kSubPrograms[] = {
        {"SOMS", "QV-SOKL/MS"}, {"BRBT", "QV-BRIM/BT"}, {"BRCH", "QV-BRIM/CH"}, {"BRSC", "QV-BRIM/SC"},
        {"VEUD", "QV-VELK/UD"}, {"VEZ2", "QV-VELK/Z2"}, {"SOKR", "QV-SOKL/KR"},
    };
    if (code.size() >= 4) {
        const std::string_view tail = std::string_view(code).substr(code.size() - 4);
        for (const auto& s : kSubPrograms)
            if (EqualsAsciiNoCase(tail, s.tail)) {
                code = s.code;
                break;
            }
    }
    return code;
}

std::string ReadOldPosProgramCode(const std::string& path)
{
    std::string bytes;
    if (!ReadFilePrefix(path, kOldPosLineBytes, &bytes))
        return std::string();
    return OldPosProgramCodeOfLine(bytes);
}

int ExchangeModuleTypeOfEntry(std::string_view entryText)
{
    const size_t at = entryText.find("ModuleType");
    if (at == std::string_view::npos || at + 12 > entryText.size())
        return 0;
    const std::string_view digits = entryText.substr(at + 12, 3);
    // As "%d" reads it: blanks, a sign, then digits.
    size_t i = 0;
    while (i < digits.size() && (digits[i] == ' ' || (digits[i] >= '\t' && digits[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < digits.size() && (digits[i] == '-' || digits[i] == '+'))
        negative = digits[i++] == '-';
    int value = 0;
    for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i)
        value = value * 10 + (digits[i] - '0');
    return negative ? -value : value;
}

int GetExchangeModuleTypeOfBytes(std::string_view zipBytes)
{
    MemoryZip memory{zipBytes, 0};
    zlib_filefunc64_def functions{};
    functions.zopen64_file = MemOpen;
    functions.zread_file = MemRead;
    functions.zwrite_file = MemWrite;
    functions.ztell64_file = MemTell;
    functions.zseek64_file = MemSeek;
    functions.zclose_file = MemClose;
    functions.zerror_file = MemError;
    functions.opaque = &memory;
    return ModuleTypeOfArchive(unzOpen2_64("memory", &functions));
}

int GetExchangeModuleType(const std::string& path)
{
    return ModuleTypeOfArchive(unzOpen64(path.c_str()));
}

std::string ExchangeProgramCode(int moduleType)
{
    // The six programs of the exchange format. None of them is a module of this suite's program
    // database, so none gives a program code; a record added for one of them gets its code here.
    static const struct
    {
        int type;
        const char* code;
    } kExchangePrograms[] = {{100, ""}, {101, ""}, {102, ""}, {200, ""}, {600, ""}, {650, ""}};
    for (const auto& p : kExchangePrograms)
        if (p.type == moduleType)
            return p.code;
    return std::string();
}

// ---- the program database's test of a file ------------------------------------------------------

CModuleRecord* CProgDB::GetModuleOfPosFile(const std::string& path) const
{
    return GetModuleOfPosFile(path, ModuleContext::Get().PosConverter());
}

CModuleRecord* CProgDB::GetModuleOfPosFile(const std::string& path, CPosConverter& converters) const
{
    const std::string name = path.substr(path.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    std::string ext = ".";
    if (dot != std::string::npos && dot != 0 && dot + 1 != name.size())
        for (char c : name.substr(dot + 1))
            ext += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;

    std::string progCode, moduleName;
    if (ext == ".qvx") {
        std::string version;
        ReadPosDocHeader(path, &progCode, &moduleName, &version);
        if (converters.Convert(path, progCode, moduleName, version))
            ReadPosDocHeader(path, &progCode, &moduleName, nullptr);
    } else if (ext == ".qv1") {
        progCode = ReadOldPosProgramCode(path);
        if (progCode.rfind("QV-", 0) == 0)
            progCode.erase(0, 3);
        moduleName = "classic";
    } else if (ext == ".rtf") {
        progCode = "NOTAZE";
    } else if (ext == ".vrdx") {
        progCode = ExchangeProgramCode(GetExchangeModuleType(path));
    }

    if (ext != ".vrdx") {
        // The last matching plug-in in the database's order decides.
        for (const auto& [key, record] : m_modules)
            if (record->m_progType == kModuleKindExternal && !record->m_plugInExt.empty() &&
                EqualsNoCase(record->m_plugInExt, ext))
                progCode = record->m_shortProgName;
    }
    if (progCode.empty())
        return nullptr;
    return FindModule(progCode, moduleName);
}
