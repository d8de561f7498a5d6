#include "platform/lingo/lingo.h"

#include <sys/stat.h>

#include <array>
#include <fstream>
#include <map>
#include <mutex>

#include <QLocale>

#include "platform/lingo/lingo_catalogue.h"
#include "platform/os/os_folders.h"
#include "platform/registry/qor_registry.h"

namespace {

struct CachedCatalogue
{
    bool exists = false;
    int64_t mtime = 0;
    int64_t mtimeNs = 0;
    int64_t size = -1;
    LingCatalogue catalogue;
};

std::mutex g_mutex;
// Kept by path, a missing file too (as missing), so that an answer remembered for a look stays valid.
std::map<std::string, CachedCatalogue> g_catalogues;
std::array<std::string, 16> g_answers;
size_t g_nextAnswer = 0;

// What one look of the registry (QorRegOneLook) has found so far: its language and, by file name,
// the catalogue checked in it (null: no usable catalogue).
uint64_t g_look = 0;
std::string g_lookLanguage;
std::map<std::string, const CachedCatalogue*, std::less<>> g_lookFiles;

// A name that can stand as one component of a path and nothing more.
bool IsPlainName(const std::string& name)
{
    if (name.empty() || name.size() > 255 || name[0] == '.')
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    return true;
}

std::string CurrentLanguage()
{
    RegValue value;
    if (QorRegQueryValue(HKEY_CURRENT_USER, "software\\QOR\\LING", "QOR Eingabe", &value) == 0 &&
        (value.type == REG_SZ || value.type == REG_EXPAND_SZ)) {
        std::string text(value.data.begin(), value.data.end());
        const size_t zero = text.find('\0');
        if (zero != std::string::npos)
            text.resize(zero);
        if (!text.empty())
            return text;
    }
    return "deutsch";
}

// The catalogue of a file of the language as it stands on disk now (with g_mutex held); null when
// there is none.
const CachedCatalogue* CheckCatalogue(const std::string& language, const std::string& file)
{
    if (!IsPlainName(language) || !IsPlainName(file))
        return nullptr;
    const std::string path = QorSuiteBaseDir() + "/lang/" + language + "/" + file + ".ini";
    CachedCatalogue& cached = g_catalogues[path];
    struct stat st{};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        cached = CachedCatalogue();
        return nullptr;
    }
    if (!cached.exists || cached.size != static_cast<int64_t>(st.st_size) || cached.mtime != st.st_mtim.tv_sec ||
        cached.mtimeNs != st.st_mtim.tv_nsec) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        cached.catalogue = LingParseCatalogue(bytes);
        cached.exists = true;
        cached.size = static_cast<int64_t>(st.st_size);
        cached.mtime = st.st_mtim.tv_sec;
        cached.mtimeNs = st.st_mtim.tv_nsec;
    }
    return &cached;
}

// The catalogue of a file (with g_mutex held): within a look of the registry the language and each
// file are checked once, as the registry's own files are; outside one, at every call.
const LingCatalogue* CatalogueFor(const std::string& file)
{
    const uint64_t look = QorRegCurrentLook();
    if (!look) {
        const CachedCatalogue* cached = CheckCatalogue(CurrentLanguage(), file);
        return cached ? &cached->catalogue : nullptr;
    }
    if (look != g_look) {
        g_lookFiles.clear();
        g_lookLanguage = CurrentLanguage();
        g_look = look;
    }
    auto memo = g_lookFiles.find(file);
    if (memo == g_lookFiles.end())
        memo = g_lookFiles.emplace(file, CheckCatalogue(g_lookLanguage, file)).first;
    return memo->second ? &memo->second->catalogue : nullptr;
}

}  // namespace

bool LingLookup(const std::string& file, const std::string& section, const std::string& text, std::string* out)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const LingCatalogue* catalogue = CatalogueFor(file);
    if (!catalogue)
        return false;
    const std::string* found = LingFind(*catalogue, section, text);
    if (!found)
        return false;
    *out = *found;
    return true;
}

std::string LingTranslate(const std::string& application, const std::string& file, const std::string& section,
                          const std::string& text)
{
    (void)application;  // every caller is the same application; catalogues are per file
    std::string translated;
    return LingLookup(file, section, text, &translated) ? translated : text;
}

const char* LING_Translate(const char* application, const char* file, const char* section, const char* text)
{
    const std::string answer =
        LingTranslate(application ? application : "", file ? file : "", section ? section : "", text ? text : "");
    std::lock_guard<std::mutex> lock(g_mutex);
    std::string& slot = g_answers[g_nextAnswer];
    g_nextAnswer = (g_nextAnswer + 1) % g_answers.size();
    slot = answer;
    return slot.c_str();
}

std::string LingInterfaceLanguage()
{
    return CurrentLanguage();
}

char UsersDecimalSeparator()
{
    return QLocale().decimalPoint() == QStringLiteral(",") ? ',' : '.';
}
