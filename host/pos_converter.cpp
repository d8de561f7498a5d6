#include "host/pos_converter.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/numtext.h"
#include "services/filesystem.h"
#include "services/folders.h"

namespace {

using CBaseConverter = CPosConverter::CBaseConverter;

// The document of a converter's file, closed whichever way the converter leaves.
class OpenDocument
{
public:
    explicit OpenDocument(const std::string& path) : m_doc(QVDOM_OpenDoc(path.c_str())) {}
    ~OpenDocument()
    {
        if (m_doc)
            QVDOM_CloseDoc(m_doc);
    }
    OpenDocument(const OpenDocument&) = delete;
    OpenDocument& operator=(const OpenDocument&) = delete;

    explicit operator bool() const { return m_doc != 0; }
    QVDOM_HDOC Doc() const { return m_doc; }
    QVDOM_HELEM Root() const { return QVDOM_GetRootElement(m_doc); }

    int IntAt(const char* path, const char* name) const
    {
        return QVDOM_GetIntByPath(m_doc, path, name, CPosConverter::kAbsent);
    }
    std::string Module() const { return QVDOM_GetString(Root(), "modulename"); }
    void SetModule(const std::string& module) const { QVDOM_SetString(Root(), "modulename", module.c_str()); }
    void SetProgram(const char* code) const { QVDOM_SetString(Root(), "progname", code); }
    void Save() const { QVDOM_SaveDoc(m_doc); }

private:
    QVDOM_HDOC m_doc;
};

struct Choice
{
    int value;
    const char* module;
};

// The module that a stored int selects; empty for any other value (an absent one too).
template <size_t N>
std::string ModuleBy(int value, const Choice (&table)[N])
{
    for (const Choice& c : table)
        if (c.value == value)
            return c.module;
    return std::string();
}

// The module of the roof programs by `dachtyp` of "input\steu".
std::string ModuleByRoofType(const OpenDocument& doc)
{
    static const Choice kRoofs[] = {{0, "H4"}, {1, "H2"}, {2, "H3"}, {3, "H1"}, {4, "H1"}, {5, "H5"}, {6, "H6"}};
    return ModuleBy(doc.IntAt("input\\steu", "dachtyp"), kRoofs);
}

// A converter that always gives the same module, optionally marking the document as modularised;
// with onlyUnmarked it acts only on a document whose `bModularisieren` reads 0 (not when absent).
class FixedModuleConverter : public CBaseConverter
{
public:
    void Convert(const std::string& path) override
    {
        OpenDocument doc(path);
        if (!doc)
            return;
        if (m_onlyUnmarked && doc.IntAt("info", "bModularisieren") != 0)
            return;
        if (m_modularise)
            CPosConverter::MarkModularised(doc.Doc());
        doc.SetModule(m_module);
        doc.Save();
    }

    FixedModuleConverter(const char* module, bool modularise, bool onlyUnmarked)
        : m_module(module), m_modularise(modularise), m_onlyUnmarked(onlyUnmarked)
    {
    }

private:
    const char* m_module;
    bool m_modularise;
    bool m_onlyUnmarked;
};

// The converters that always give the same module: the key, the module, whether the document is
// marked as modularised, whether only a document not yet marked is converted.
struct FixedModule
{
    const char* key;
    const char* module;
    bool modularise;
    bool onlyUnmarked;
};

constexpr FixedModule kFixedModules[] = {
    {"BRIMST", "S2", false, false},
    {"VELKST", "S2", false, false},
    {"SOKLKR", "G5", false, false},
    {"SOKLMS", "G6", false, false},
    {"KOLV", "B1", false, false},
    {"VELKSB", "B2", true, false},
    {"VELKHO", "H2", true, false},
    {"BRIMSB", "B2", true, false},
    {"BRIMHO", "H3", true, false},
    {"VELKB1", "B1", true, true},
    {"VELKH1", "H1", true, true},
    {"VELKS1", "S1", true, true},
    {"BELKB1", "B1", true, true},
    {"DOVA", "B1", true, false},
    {"ZEPA", "HAND", true, false},
};

// Converters that open the document, change it and save it: each change one function.
void SoklModule(const OpenDocument& doc)
{
    static const Choice kForms[] = {{0, "G3"}, {1, "G4"}, {2, "G2"}, {3, "G1"}};
    doc.SetModule(ModuleBy(doc.IntAt("input\\geom", "form"), kForms));
}

void LanoModule(const OpenDocument& doc)
{
    static const Choice kSystems[] = {{0, "G7"}, {1, "G9"}, {2, "G8"}};
    doc.SetProgram("SOKL");
    doc.SetModule(ModuleBy(doc.IntAt("input\\steu", "system"), kSystems));
}

void RetoModule(const OpenDocument& doc)
{
    static const Choice kKinds[] = {{3, "G2"}, {0, "G1"}, {1, "G1"}, {2, "G1"}, {4, "G1"}};
    doc.SetModule(ModuleBy(doc.IntAt("input\\steu", "berart"), kKinds));
}

void BelkModule(const OpenDocument& doc)
{
    static const Choice kMethods[] = {{0, "M2"}, {1, "M1"}};
    doc.SetModule(ModuleBy(doc.IntAt("input\\nago", "vereinfacht"), kMethods));
}

void RavoModule(const OpenDocument& doc)
{
    CPosConverter::MarkModularised(doc.Doc());
    doc.SetModule(doc.IntAt("input\\system", "Querschnitt") > 1 ? "B2" : "B1");
}

void VunoModule(const OpenDocument& doc)
{
    CPosConverter::MarkModularised(doc.Doc());
    doc.SetModule(doc.IntAt("input\\system", "Typ") == 0 ? "B1" : "B2");
}

void JokaModule(const OpenDocument& doc)
{
    static const struct
    {
        const char* from;
        const char* to;
    } kModules[] = {{"AH", "H1"}, {"BL", "H2"}, {"DK", "H3"}, {"LA", "H4"}, {"SB", "H5"}, {"VE", "H6"}, {"ZA", "H7"}};
    CPosConverter::MarkModularised(doc.Doc());
    const std::string module = doc.Module();
    for (const auto& m : kModules)
        if (module == m.from)
            doc.SetModule(m.to);
}

class EditingConverter : public CBaseConverter
{
public:
    explicit EditingConverter(void (*edit)(const OpenDocument&)) : m_edit(edit) {}
    void Convert(const std::string& path) override
    {
        OpenDocument doc(path);
        if (!doc)
            return;
        m_edit(doc);
        doc.Save();
    }

private:
    void (*m_edit)(const OpenDocument&);
};

const struct
{
    const char* key;
    void (*edit)(const OpenDocument&);
} kEdits[] = {
    {"SOKL", SoklModule},   {"LANO", LanoModule},   {"RETO", RetoModule},   {"BELK", BelkModule},
    {"RAVO", RavoModule},   {"VUNO", VunoModule},   {"JOKAAH", JokaModule}, {"JOKABL", JokaModule},
    {"JOKADK", JokaModule}, {"JOKALA", JokaModule}, {"JOKASB", JokaModule}, {"JOKAVE", JokaModule},
    {"JOKAZA", JokaModule},
};

// The path with `insert` put before its final ".qvx" (any letter case); empty without one.
std::string InsertBeforeExtension(const std::string& path, const std::string& insert)
{
    if (path.size() < 4 || !EqualsNoCase(path.substr(path.size() - 4), ".qvx"))
        return std::string();
    return path.substr(0, path.size() - 4) + insert + path.substr(path.size() - 4);
}

// Whether a file of that name, or one that differs only in letter case, is in the path's folder.
bool NameTaken(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) == 0)
        return true;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return true;  // the folder cannot be read: nothing is known to be free
    bool taken = false;
    while (const dirent* entry = readdir(dir))
        if (EqualsNoCase(entry->d_name, name)) {
            taken = true;
            break;
        }
    closedir(dir);
    return taken;
}

}  // namespace

// ---- the converters -------------------------------------------------------------------------------

// Documents that need nothing: the base converter's Convert.
class CPosConverter::CPirnConverter : public CBaseConverter
{
};

class CPosConverter::CKepo88Converter : public CBaseConverter
{
public:
    void Convert(const std::string& path) override
    {
        OpenDocument doc(path);
        if (doc)
            ToKepo1988(doc);
    }

protected:
    static void ToKepo1988(const OpenDocument& doc)
    {
        doc.SetProgram("KEPO1988");
        QVDOM_SetIntByPath(doc.Doc(), "info", "norm", 5);
        doc.SetModule(ModuleByRoofType(doc));
        doc.Save();
    }
};

// The old roof program's documents move to the 1988 program only in a suite that still carries the
// old program's marker file; without it they stay as they are.
class CPosConverter::CKepoConverter : public CKepo88Converter
{
public:
    void Convert(const std::string& path) override
    {
        CFileSystem fs;
        if (!fs.FileExists(GetSuiteBaseDir() + "/" + kKepoMarkerFile))
            return;
        OpenDocument doc(path);
        if (!doc)
            return;
        const int norm = doc.IntAt("info", "norm");
        if (norm == 3 || norm == 4 || norm == 5 || norm == 32)
            return;
        ToKepo1988(doc);
    }
};

// A console with a beam becomes two positions, one per module. The split writes two new files and
// never overwrites one, also one made after the names were checked: when either name is taken, the
// document stays as it was and no part of the split remains. The old file goes only after both
// copies are saved.
class CPosConverter::CMeruConverter : public CBaseConverter
{
public:
    void Convert(const std::string& path) override
    {
        OpenDocument doc(path);
        if (!doc)
            return;
        const bool console = doc.IntAt("input\\geom", "mitkonsole") != 0;
        const bool beam = doc.IntAt("input\\geom", "mitbalken") != 0;
        if (console && beam) {
            const std::string consolePath = InsertBeforeExtension(path, " (konsole)");
            const std::string beamPath = InsertBeforeExtension(path, " (balken)");
            if (consolePath.empty() || beamPath.empty() || NameTaken(consolePath) || NameTaken(beamPath))
                return;
            doc.SetModule("B1");
            if (!QVDOM_SaveDocAsNew(doc.Doc(), consolePath.c_str()))
                return;
            doc.SetModule("B2");
            if (!QVDOM_SaveDocAsNew(doc.Doc(), beamPath.c_str())) {
                unlink(consolePath.c_str());
                return;
            }
            unlink(path.c_str());
            return;
        }
        if (console)
            doc.SetModule("B1");
        else if (beam)
            doc.SetModule("B2");
        doc.Save();
    }
};

// Crane girders written before the version that split the standards name the German one.
class CPosConverter::CHoviConverter : public CBaseConverter
{
public:
    void Convert(const std::string& path) override
    {
        const double version = StringToDouble(m_version);
        if (!(version > 1.0 && version < 2012.019))
            return;
        OpenDocument doc(path);
        if (!doc)
            return;
        doc.SetModule(doc.Module() + "DIN");
        doc.Save();
    }
};

// ---- the registry -----------------------------------------------------------------------------------

namespace {

// Every key gets an object of its own, also where keys share a class.
template <class T>
void Register(std::map<std::string, std::unique_ptr<CBaseConverter>>& converters, const char* key)
{
    converters[key] = std::make_unique<T>();
}

}  // namespace

CPosConverter::CPosConverter()
{
    for (const FixedModule& f : kFixedModules)
        m_converters[f.key] = std::make_unique<FixedModuleConverter>(f.module, f.modularise, f.onlyUnmarked);
    for (const auto& e : kEdits)
        m_converters[e.key] = std::make_unique<EditingConverter>(e.edit);
    for (const char* key : {"KEPO", "KEPOH1", "KEPOH2", "KEPOH3", "KEPOH4", "KEPOH5", "KEPOH6"})
        Register<CKepoConverter>(m_converters, key);
    for (const char* key : {"KEPO88", "KEPO88H1", "KEPO88H2", "KEPO88H3", "KEPO88H4", "KEPO88H5", "KEPO88H6"})
        Register<CKepo88Converter>(m_converters, key);
    Register<CMeruConverter>(m_converters, "MERU");
    Register<CPirnConverter>(m_converters, "PIRN");
    Register<CPirnConverter>(m_converters, "BELKDE");
    Register<CHoviConverter>(m_converters, "HOVIS1");
    Register<CHoviConverter>(m_converters, "HOVIS2");
}

CPosConverter::~CPosConverter() = default;

CPosConverter::CBaseConverter* CPosConverter::Find(const std::string& key) const
{
    const auto it = m_converters.find(key);
    return it == m_converters.end() ? nullptr : it->second.get();
}

bool CPosConverter::Convert(const std::string& path, const std::string& progCode, const std::string& moduleName,
                            const std::string& version)
{
    CBaseConverter* converter = Find(progCode + moduleName);
    if (!converter)
        return false;
    converter->m_version = version;
    converter->Convert(path);
    return true;
}

void CPosConverter::MarkModularised(QVDOM_HDOC doc) { QVDOM_SetIntByPath(doc, "info", "bModularisieren", 1); }

bool CPosConverter::SetNorm9AndSave(QVDOM_HDOC doc)
{
    const int norm = QVDOM_GetIntByPath(doc, "info", "norm", kAbsent);
    if (norm != 9 && norm != 10)
        QVDOM_SetIntByPath(doc, "info", "norm", 9);
    return QVDOM_SaveDoc(doc) != 0;
}
