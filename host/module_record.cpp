#include "host/module_record.h"

#include <filesystem>
#include <system_error>

#include "platform/os/os_library.h"
#include "services/folders.h"
#include "services/regsettings.h"

namespace {

constexpr const char* kHostExecutable = kQorHostLibrary;

bool IsRegularFile(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// A plug-in program as the description names it: absolute as it stands (a Windows drive path is
// kept as well, and then simply is not there), else relative to the host executable's folder.
std::string PlugInProgramPath(const std::string& program)
{
    if (program.empty())
        return std::string();
    if (program[0] == '/' || (program.size() > 1 && program[1] == ':'))
        return program;
    std::string relative = program;
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    return GetExeDir() + "/" + relative;
}

bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

CModuleRecord::CModuleRecord() : m_additionalFiles{"%s.rtf"} {}

CModuleRecord::~CModuleRecord()
{
    QorFreeLibrary(m_library);
}

bool CModuleRecord::IsInstalled() const
{
    switch (m_progType) {
    case kModuleKindLibrary:
        if (m_DLLName.empty() || EqualsNoCase(m_DLLName, kHostExecutable))
            return true;
        // A name the loader refuses (a folder part) maps to no file and counts as missing.
        return IsRegularFile(QorLibraryPath(m_DLLName));
    case kModuleKindProgram:
        // Programs carry no extension here.
        return IsRegularFile(GetExeDir() + "/" + GetModuleExeName(m_shortProgName));
    case kModuleKindExternal:
        return IsRegularFile(PlugInProgramPath(m_plugInExe));
    default:
        return true;
    }
}

std::string CModuleRecord::GetProductTitle() const
{
    const std::string& code = m_shortProgName;
    std::string title;
    if (m_shortModuleName == "classic" && code != "OSKA")
        title = "QV-" + code + " Classic";
    else if (!code.empty() && code[0] == '_')
        title = code.substr(1);
    else if (!m_shortModuleName.empty() && code != "OSKA")
        title = "QV-" + code + "/" + m_shortModuleName;
    else
        title = "QV-" + code;
    // The suite's own positions carry the suite's name.
    for (const char* own : {"QV-NOTAZE", "QV-PAGU", "QV-VELUMA", "QV-ZEPA", "QV-ZEPA/HAND"})
        if (title == own)
            return "QV-TEKTRA";
    return title;
}

std::string CModuleRecord::GetDisplayGroup() const
{
    int useNewGroups = 0;
    TheRegSettings().GetInt("", "bProgGroupNew", &useNewGroups, 0);
    if (useNewGroups && !m_progGroupNew.empty())
        return m_progGroupNew;
    return m_progGroup;
}

bool CModuleRecord::WritePlugInFile(const std::string& fileName) const
{
    if (m_progType != kModuleKindExternal || !IsPlainFileName(fileName))
        return false;
    const std::string folder = GetSuiteBaseDir() + "/pi";
    const QVDOM_HDOC doc = QVDOM_OpenDoc((folder + "/Plugin_pi.vor").c_str());
    if (!doc)
        return false;
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    QVDOM_SetString(root, "shortProgName", m_shortProgName.c_str());
    QVDOM_SetString(root, "progName", m_progName.c_str());
    QVDOM_SetString(root, "progGroup", m_progGroup.c_str());
    QVDOM_SetString(root, "progGroupNew", m_progGroupNew.c_str());
    QVDOM_SetString(root, "materialGroup", m_materialGroup.c_str());
    QVDOM_HELEM iface = QVDOM_FindFirstChild(root, "interface");
    if (!iface)
        iface = QVDOM_AddChildElement(root, "interface");
    QVDOM_SetString(iface, "plugInExe", m_plugInExe.c_str());
    QVDOM_SetString(iface, "plugInExt", m_plugInExt.c_str());
    QVDOM_SetString(iface, "plugInTemplate", m_plugInTemplate.c_str());
    QVDOM_SetInt(root, "bUserPlugIn", 1);
    const bool saved = QVDOM_SaveDocAs(doc, (folder + "/" + fileName).c_str()) != 0;
    QVDOM_CloseDoc(doc);
    return saved;
}

void CModuleRecord::SetWindow(int slot, CModuleWindow* window)
{
    if (slot == 0 || slot == 1)
        m_windows[slot] = window;
}

CModuleWindow* CModuleRecord::GetWindow(int slot) const
{
    return slot == 0 || slot == 1 ? m_windows[slot] : nullptr;
}

std::string GetModuleExeName(const std::string& moduleCode)
{
    static const struct
    {
        const char* code;
        const char* exe;
    } kRenamed[] = {
        {"SOKL/MS", "SOMS"}, {"BRIM/BT", "BRBT"}, {"BRIM/CH", "BRCH"}, {"BRIM/SC", "BRSC"},
        {"VELK/UD", "VEUD"}, {"VELK/Z2", "VEZ2"}, {"SOKL/KR", "SOKR"},
    };
    std::string code = moduleCode;
    if (code.size() >= 7) {
        const std::string last7 = code.substr(code.size() - 7);
        for (const auto& r : kRenamed) {
            if (EqualsNoCase(last7, r.code)) {
                code = r.exe;
                break;
            }
        }
    }
    const std::string last4 = code.size() > 4 ? code.substr(code.size() - 4) : code;
    return last4 + (EqualsNoCase(last4, "OSKA") ? "W" : "DW");
}
