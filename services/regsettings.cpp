#include "services/regsettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <ctime>
#include <fstream>
#include <mutex>
#include <set>

#include "base/file_error.h"
#include "platform/docstore/qvdom.h"
#include "platform/lingo/lingo.h"
#include "platform/os/os_message.h"
#include "platform/registry/qor_registry.h"
#include "platform/rtfout/rtf_output.h"
#include "platform/rtfout/rtf_settings.h"
#include "services/filesystem.h"
#include "services/folders.h"
#include "services/logfile.h"
#include "services/registry.h"

namespace {

const char* const kDefaultProductKey = "software\\QOR\\Tektra2005";
const char* const kNamedKeys[] = {"Lister", "Customer0", "Customer1", "Customer2", "Customer3", "Customer4", "Vorlage"};

CRegSettings::FolderBrowser& Browser()
{
    static CRegSettings::FolderBrowser browser;
    return browser;
}

std::string Localised(const std::string& text)
{
    return LingTranslate("QOR Eingabe", "tektra_i_common", "RegSettings", text);
}

// Fills the "%s" of a localised text in order.
std::string FillIn(std::string format, const std::vector<std::string>& args)
{
    size_t pos = 0;
    for (const std::string& arg : args) {
        pos = format.find("%s", pos);
        if (pos == std::string::npos)
            break;
        format.replace(pos, 2, arg);
        pos += arg.size();
    }
    return format;
}

// The number at the start of a text after blanks, as "%ld" reads it; false when there is none.
bool ParseLeadingInt(const std::string& text, int* out)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    const char* begin = text.data() + i;
    auto [ptr, ec] = std::from_chars(begin, text.data() + text.size(), value, 10);
    if (ptr == begin)
        return false;
    if (ec == std::errc::result_out_of_range)
        value = LLONG_MAX;
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;
    *out = static_cast<int>(value);
    return true;
}

// The floating-point number at the start of a text after blanks (a decimal comma counts as the
// point); false when there is none.
bool ParseLeadingDouble(const std::string& text, double* out)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    std::string rest = text.substr(i);
    if (!rest.empty() && rest[0] == '+')
        rest.erase(0, 1);
    for (char& c : rest)
        if (c == ',')
            c = '.';
    double value = 0;
    auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ptr == rest.data() || ec == std::errc::invalid_argument)
        return false;
    *out = value;
    return true;
}

// The shortest text that reads back as the same double.
std::string DoubleText(double value)
{
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

RegValue TextValue(const char* name, const std::string& text)
{
    RegValue v{name, REG_SZ, std::vector<std::uint8_t>(text.begin(), text.end())};
    v.data.push_back(0);
    return v;
}

RegValue DWordValue(const char* name, int value)
{
    const auto u = static_cast<std::uint32_t>(value);
    return RegValue{name, REG_DWORD,
                    {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
                     static_cast<std::uint8_t>(u >> 24)}};
}

RegValue MultiValue(const char* name, const StringArray& parts)
{
    RegValue v{name, REG_MULTI_SZ, {}};
    for (const std::string& part : parts) {
        v.data.insert(v.data.end(), part.begin(), part.end());
        v.data.push_back(0);
    }
    v.data.push_back(0);
    return v;
}

void ReadString(CRegistry& reg, const char* name, std::string* member)
{
    std::string value;
    if (reg.GetStringValue(name, &value))
        *member = value;
}

void ReadDWord(CRegistry& reg, const char* name, int* member)
{
    int value = 0;
    if (reg.GetDWordValue(name, &value))
        *member = value;
}

}  // namespace

CRegSettings::CRegSettings()
{
    CLogFile log(GetStartupLogPath());
    m_productKey = kDefaultProductKey;
    log.WriteLine("CRegSettings():29");

    m_projectDir.clear();
    m_viewerProgram = GetExeDir() + "/Kolbe";
    m_templatePath = rtfout::DefaultOutputTemplatePath();
    m_userName = "unbekannt";
    m_userMaterialFile = "user.material.dat";
    m_defaultNorm = "DIN";
    log.WriteLine("CRegSettings():50");

    {
        CRegistry reg;
        reg.Connect(HKEY_CURRENT_USER);
        if (reg.Open(kLauncherKey, KEY_ALL_ACCESS) || reg.Create(kLauncherKey)) {
            ReadString(reg, "ProjectDir", &m_projectDir);
            ReadString(reg, "LastProject2005", &m_lastProject);
            ReadString(reg, "Name", &m_userName);
            ReadString(reg, "usermatdoc", &m_userMaterialFile);
            ReadDWord(reg, "CreatePosWithVText", &m_createPosWithVText);
            std::string norm;
            reg.GetStringValue("defaultNorm", &norm);
            m_defaultNorm = norm.empty() ? "DIN" : norm;
        }
        reg.Close();
    }
    log.WriteLine("CRegSettings():66");

    bool leftTopMissing = true;
    {
        CRegistry reg;
        reg.Connect(HKEY_CURRENT_USER);
        if (reg.Open(m_productKey.c_str(), KEY_ALL_ACCESS) || reg.Create(m_productKey.c_str())) {
            StringArray recent;
            if (reg.GetMultiStringValue("projectLRU", &recent))
                m_recentProjects = recent;
            ReadDWord(reg, "dispFlags", &m_dispFlags);
            ReadDWord(reg, "mainWinRectX1", &m_mainWinRect[0]);
            ReadDWord(reg, "mainWinRectY1", &m_mainWinRect[1]);
            ReadDWord(reg, "mainWinRectX2", &m_mainWinRect[2]);
            ReadDWord(reg, "mainWinRectY2", &m_mainWinRect[3]);
            ReadDWord(reg, "mainSplitterPos", &m_mainSplitterPos);
            ReadDWord(reg, "leftSplitterPos", &m_leftSplitterPos);
            int leftTop = 0;
            leftTopMissing = !reg.GetDWordValue("leftTopSplitterPos", &leftTop);
            if (!leftTopMissing)
                m_leftTopSplitterPos = leftTop;
            ReadDWord(reg, "animFlag", &m_animFlag);
            ReadDWord(reg, "posListCol", &m_posListCol);
        }
        reg.Close();
    }
    if (leftTopMissing) {
        m_mainSplitterPos = 200;
        m_leftSplitterPos = 540;
        m_leftTopSplitterPos = 210;
        SetInt("", "bLeftSplitterVertical", 0);
    }
    int showInfo = 1;
    GetInt("", "bShowInfoScreen", &showInfo, 1);
    m_showInfoScreen = showInfo ? 1 : 0;
    log.WriteLine("CRegSettings():86");

    rtfout::SettingsStore& store = rtfout::DefaultSettingsStore();
    m_viewerProgram = rtfout::GetNamedSetting(store, "Lister", m_viewerProgram);
    for (int i = 0; i < 5; ++i)
        m_customer[i] = rtfout::GetNamedSetting(store, kNamedKeys[1 + i], m_customer[i]);
    m_templatePath = rtfout::GetNamedSetting(store, "Vorlage", m_templatePath);
    log.WriteLine("CRegSettings():121");

    m_progVersion = 2.42;
    const std::string plugin = GetSuiteBaseDir() + "/pi/Kontoro.pi";
    if (const QVDOM_HDOC doc = QVDOM_OpenDoc(plugin.c_str())) {
        // A description without the attribute keeps the built-in version rather than reading as 0.
        if (const QVDOM_HELEM root = QVDOM_GetRootElement(doc))
            m_progVersion = QVDOM_GetDoubleWithDefault(root, "progVersion", 2.42, 0);
        QVDOM_CloseDoc(doc);
    }
}

CRegSettings::~CRegSettings()
{
    if (m_saveFlag)
        Save();
}

std::string CRegSettings::KeyFor(const std::string& subkey, const char* baseKey) const
{
    const std::string base = baseKey ? std::string(baseKey) : m_productKey;
    return subkey.empty() ? base : base + "\\" + subkey;
}

namespace {

// A setting's text as CRegistry reads a string value (REG_SZ or REG_EXPAND_SZ, up to its first zero
// byte), in one look-up of the store: a sketch reads many settings on every redraw, and opening the key
// first (with its statistics and the computer's name) would cost more than the value.
// A damaged settings file is read as far as it can be, or not at all: the user learns that settings
// may stand at their defaults, once for each state of the file.
void TellSettingsDamage()
{
    for (std::string notice = QorRegTakeDamageNotice(); !notice.empty(); notice = QorRegTakeDamageNotice())
        QorMessageBox(FillIn(Localised("Die Einstellungsdatei ist beschädigt oder nicht lesbar (%s). Was lesbar ist, "
                                       "gilt; die übrigen Einstellungen haben ihre Vorgaben."),
                             {notice}),
                      Localised("Einstellungen lesen"), MB_OK | MB_ICONWARNING);
}

bool ReadSettingText(const std::string& key, const std::string& name, std::string* text)
{
    RegValue value;
    const long read = QorRegQueryValue(HKEY_CURRENT_USER, key, name, &value);
    TellSettingsDamage();
    if (read != QOR_ERROR_SUCCESS ||
        (value.type != REG_SZ && value.type != REG_EXPAND_SZ))
        return false;
    text->assign(value.data.begin(), std::find(value.data.begin(), value.data.end(), 0));
    return true;
}

}  // namespace

void CRegSettings::GetInt(const std::string& subkey, const std::string& name, int* out, int defaultValue)
{
    *out = defaultValue;
    std::string text;
    if (ReadSettingText(KeyFor(subkey, nullptr), name, &text))
        ParseLeadingInt(text, out);
}

void CRegSettings::GetDouble(const std::string& subkey, const std::string& name, double* out, double defaultValue)
{
    *out = defaultValue;
    std::string text;
    if (ReadSettingText(KeyFor(subkey, nullptr), name, &text))
        ParseLeadingDouble(text, out);
}

void CRegSettings::GetString(const std::string& subkey, const std::string& name, std::string* out,
                             const std::string& defaultValue, const char* baseKey)
{
    *out = defaultValue;
    std::string text;
    if (ReadSettingText(KeyFor(subkey, baseKey), name, &text))
        *out = text;
}

namespace {

// A setting that could not be written is told with the file and the system's reason. The same
// cause (a file and a reason) is told once: every later setting fails for it too (a dialog writes several at once), until
// a setting is written again.
void TellUnsavedSetting(const std::string& name, const std::string& key, long code)
{
    static std::mutex mutex;
    static std::set<std::string> told;
    const QorRegFileFault fault = QorRegLastWriteFault();
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (code == 0) {
            told.clear();
            return;
        }
        // Only a cause the message names (a file and the system's reason) is told once; any other
        // failure names its setting each time, as nothing says the next one failed for the same cause.
        if (fault.error &&
            !told.insert(fault.file + '\0' + std::to_string(fault.error) + '\0' + std::to_string(code)).second)
            return;
    }
    std::string text = FillIn(Localised("Fehler beim Schreiben des Registry-Werts '%s' in '%s'"), {name, key});
    if (fault.error) {
        const std::string store = QorRegUserStorePath();
        const std::string cause = FileErrorCause(fault.error, fault.file);
        text += fault.file == store
                    ? FillIn(Localised(": die Einstellungsdatei '%s' kann nicht geschrieben werden (%s)."), {store, cause})
                    : FillIn(Localised(": die Einstellungsdatei '%s' kann nicht geschrieben werden ('%s': %s)."),
                             {store, fault.file, cause});
        text += " " + Localised("Solange das so bleibt, werden auch andere Einstellungen nicht gespeichert; das wird "
                                "nicht noch einmal gemeldet.");
    }
    QorMessageBox(text, Localised("Einstellungen speichern"), MB_OK | MB_ICONWARNING);
}

}  // namespace

bool CRegSettings::WriteText(const std::string& key, const std::string& name, const std::string& text)
{
    CRegistry reg;
    bool ok = reg.Connect(HKEY_CURRENT_USER) &&
              (reg.Open(key.c_str(), KEY_ALL_ACCESS) ||
               reg.Create(key.c_str(), nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS));
    // A key that cannot be made and a value that cannot be written are told alike, naming the value
    // and its key: either way the setting is not kept, and the user should know.
    if (ok)
        ok = reg.SetStringValue(name.c_str(), text);
    TellSettingsDamage();
    TellUnsavedSetting(name, key, ok ? 0 : reg.GetLastErrorCode() ? reg.GetLastErrorCode() : -1);
    return ok;
}

bool CRegSettings::SetInt(const std::string& subkey, const std::string& name, int value)
{
    return WriteText(KeyFor(subkey, nullptr), name, IntToString(value, 10));
}

bool CRegSettings::SetDouble(const std::string& subkey, const std::string& name, double value)
{
    return WriteText(KeyFor(subkey, nullptr), name, DoubleText(value));
}

bool CRegSettings::SetString(const std::string& subkey, const std::string& name, const std::string& value,
                             const char* baseKey)
{
    return WriteText(KeyFor(subkey, baseKey), name, value);
}

void CRegSettings::ExpandRegPlaceholder(std::string& text)
{
    const size_t start = text.find("[$");
    if (start == std::string::npos)
        return;
    const size_t end = text.find(']', start + 2);
    if (end == std::string::npos)
        return;
    std::string reference = text.substr(start + 2, end - start - 2);
    if (!reference.empty())
        text = ReplaceInString(text, reference, "");
    const HKEY root = reference.find("HLM\\") != std::string::npos ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    reference = ReplaceInString(ReplaceInString(reference, "HLM\\", ""), "HCU\\", "");
    const size_t slash = reference.rfind('\\');
    const std::string keyPath = slash == std::string::npos ? std::string() : reference.substr(0, slash);
    const std::string valueName = slash == std::string::npos ? reference : reference.substr(slash + 1);
    std::string value;
    CRegistry reg;
    if (reg.Connect(root) && reg.Open(keyPath.c_str(), KEY_READ))
        reg.GetStringValue(valueName.c_str(), &value);
    text = ReplaceInString(text, "[$]", value);
}

void CRegSettings::Save()
{
    // Each key's values go to the store in one write.
    const std::vector<RegValue> launcher = {
        TextValue("ProjectDir", m_projectDir),   TextValue("LastProject2005", m_lastProject),
        TextValue("Name", m_userName),           TextValue("defaultNorm", m_defaultNorm),
        DWordValue("CreatePosWithVText", m_createPosWithVText),
    };
    if (QorRegOpenKey(HKEY_CURRENT_USER, kLauncherKey) == 0)
        QorRegSetValues(HKEY_CURRENT_USER, kLauncherKey, launcher);
    const std::vector<RegValue> product = {
        DWordValue("dispFlags", m_dispFlags),
        MultiValue("projectLRU", m_recentProjects),
        DWordValue("mainWinRectX1", m_mainWinRect[0]),
        DWordValue("mainWinRectY1", m_mainWinRect[1]),
        DWordValue("mainWinRectX2", m_mainWinRect[2]),
        DWordValue("mainWinRectY2", m_mainWinRect[3]),
        DWordValue("mainSplitterPos", m_mainSplitterPos),
        DWordValue("leftSplitterPos", m_leftSplitterPos),
        DWordValue("leftTopSplitterPos", m_leftTopSplitterPos),
        DWordValue("animFlag", m_animFlag),
        DWordValue("posListCol", m_posListCol),
        TextValue("bShowInfoScreen", IntToString(m_showInfoScreen, 10)),
    };
    if (QorRegOpenKey(HKEY_CURRENT_USER, m_productKey) == 0)
        QorRegSetValues(HKEY_CURRENT_USER, m_productKey, product);
    rtfout::SettingsStore& store = rtfout::DefaultSettingsStore();
    rtfout::SetNamedSetting(store, "Lister", m_viewerProgram);
    for (int i = 0; i < 5; ++i)
        rtfout::SetNamedSetting(store, kNamedKeys[1 + i], m_customer[i]);
    rtfout::SetNamedSetting(store, "Vorlage", m_templatePath);
}

void CRegSettings::AddRecentProject(const std::string& path)
{
    StringArray list = {path};
    for (const std::string& entry : m_recentProjects)
        if (!EqualsNoCase(entry, path))
            list.push_back(entry);
    m_recentProjects = list;
}

int CRegSettings::GetRecentProjects(StringArray* out) const
{
    *out = m_recentProjects;
    return static_cast<int>(out->size());
}

void CRegSettings::MakeProjectPath(std::string& path) const
{
    if (!path.empty() && path[0] != '/')
        path = m_projectDir + "/" + path;
}

bool CRegSettings::StripProjectDir(std::string& path) const
{
    std::string dir = m_projectDir;
    while (!dir.empty() && dir.back() == '/')
        dir.pop_back();
    if (dir.empty() || path.size() < dir.size() || !EqualsNoCase(path.substr(0, dir.size()), dir))
        return false;
    path.erase(0, std::min(path.size(), dir.size() + 1));
    return true;
}

std::string CRegSettings::ChooseProjectDir()
{
    CFileSystem fs;
    if (!m_projectDir.empty() && fs.FolderExists(m_projectDir))
        return m_projectDir;
    {
        CRegistry reg;
        std::string machine;
        if (reg.Connect(HKEY_LOCAL_MACHINE) && reg.Open(kLauncherKey, KEY_READ) &&
            reg.GetStringValue("ProjectDir", &machine)) {
            m_projectDir = machine;
            if (!m_projectDir.empty() && fs.FolderExists(m_projectDir))
                return m_projectDir;
        }
    }
    std::string chosen;
    const std::string prompt =
        Localised("Wählen Sie bitte das Verzeichnis, unter dem Ihre Projekte abgelegt werden sollen");
    if (Browser() && Browser()(prompt, &chosen))
        m_projectDir = chosen;
    else
        m_projectDir = GetCommonDocumentsDir();
    return m_projectDir;
}

void CRegSettings::AppendFolderListing(const std::string& folder, StringArray* lines)
{
    CFileSystem fs;
    const std::string withSlash = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    const StringArray entries = fs.FindFiles(withSlash + "*.*", 0);
    if (entries.empty())
        return;
    lines->push_back(folder);
    for (const std::string& entry : entries) {
        if (EntryAttributes(entry) & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        std::string stamp;
        std::time_t modified = 0;
        if (fs.GetModificationTime(entry, &modified)) {
            tm local{};
            char buf[64];
            if (localtime_r(&modified, &local) && std::strftime(buf, sizeof buf, "%d/%m/%y %H:%M:%S", &local))
                stamp = buf;
        }
        std::int64_t size = 0;
        fs.GetFileLength(entry, &size);
        lines->push_back("\t" + PadString(stamp, 18, 0, ' ', false, false) +
                         PadString(Int64ToString(size, 10), 9, 1, ' ', false, false) + " " + fs.GetFileName(entry));
    }
    for (const std::string& sub : fs.ListSubfolders(folder, true))
        AppendFolderListing(sub, lines);
}

void CRegSettings::CollectSupportInfo(StringArray* files)
{
    files->push_back(rtfout::GetNamedSetting(rtfout::DefaultSettingsStore(), "vorlage", std::string()));
    files->push_back(m_userMaterialFile);
    std::string userProfile;
    {
        CRegistry reg;
        userProfile = GetSuiteBaseDir() + "/userProfil.qzw";
        if (reg.Connect(HKEY_CURRENT_USER) && reg.Open(kLauncherKey, KEY_READ))
            userProfile = reg.GetStringValueOr("userProfil", userProfile);
    }
    files->push_back(userProfile);

    int addInfo = 1;
    GetInt("", "bAddInfo", &addInfo, 1);
    if (!addInfo)
        return;
    QorMessageBox(Localised("Es werden zunächst einige Systeminformationen ermittelt.\nDies kann einen Moment dauern."),
                  std::string(), MB_OK | MB_ICONINFORMATION);
    // The registry is exported by the store itself, in the text form of a Windows registry export.
    if (QorRegExportKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\QOR", "localMachine.reg") == 0)
        files->push_back("localMachine.reg");
    if (QorRegExportKey(HKEY_CURRENT_USER, "SOFTWARE\\QOR", "currentUser.reg") == 0)
        files->push_back("currentUser.reg");
    StringArray listing;
    AppendFolderListing(GetSuiteBaseDir(), &listing);
    std::ofstream out("version.dat", std::ios::trunc);
    for (const std::string& line : listing)
        out << line << "\n";
    if (out.good())
        files->push_back("version.dat");
}

void CRegSettings::SetFolderBrowser(FolderBrowser browser)
{
    Browser() = std::move(browser);
}

namespace {
CRegSettings* g_installedSettings = nullptr;
}  // namespace

CRegSettings& TheRegSettings()
{
    if (g_installedSettings)
        return *g_installedSettings;
    static CRegSettings settings;
    return settings;
}

void InstallRegSettings(CRegSettings* settings)
{
    g_installedSettings = settings;
}
