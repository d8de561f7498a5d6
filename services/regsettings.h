#pragma once
// CRegSettings: the module's access to the suite's configuration in the per-user registry.
//
// The constructor reads a fixed group once (the launcher's folders and user data, the main window's
// layout, the output viewer, header lines and template) and logs its progress to the start-up log;
// every other setting is a named, typed value read or written at the moment of each request, with
// a default from the caller. Typed settings live under the product key "software\QOR\Tektra2005"
// (followed by "\<subkey>" when the subkey is not empty) and are stored as text.
//
//     int saveAlways = 0;
//     TheRegSettings().GetInt("", "bSaveAlways", &saveAlways, 0);
//     TheRegSettings().SetInt("iPRA", "iZoom", 9);
#include <functional>
#include <string>

#include "base/numtext.h"

class CRegSettings
{
public:
    CRegSettings();
    virtual ~CRegSettings();
    CRegSettings(const CRegSettings&) = delete;
    CRegSettings& operator=(const CRegSettings&) = delete;

    // *out is the default unless the value exists and its text starts with a number.
    void GetInt(const std::string& subkey, const std::string& name, int* out, int defaultValue);
    void GetDouble(const std::string& subkey, const std::string& name, double* out, double defaultValue);
    // baseKey, when given, stands in place of the product key.
    void GetString(const std::string& subkey, const std::string& name, std::string* out,
                   const std::string& defaultValue, const char* baseKey = nullptr);
    // Write the value as text, creating the key when it is missing. A failure shows "Fehler beim
    // Schreiben des Registry-Werts '<name>' in '<key>'" and answers false.
    bool SetInt(const std::string& subkey, const std::string& name, int value);
    bool SetDouble(const std::string& subkey, const std::string& name, double value);
    bool SetString(const std::string& subkey, const std::string& name, const std::string& value,
                   const char* baseKey = nullptr);

    // Replaces the first registry reference "[$<key>\<value>]" of a text by that value
    // ("HLM\" in front reads the machine root, "HCU\" the user's).
    void ExpandRegPlaceholder(std::string& text);
    // Writes the fixed group back (the destructor does it when m_saveFlag is set).
    void Save();

    void AddRecentProject(const std::string& path);
    int GetRecentProjects(StringArray* out) const;
    // A relative path becomes project folder + "/" + path.
    void MakeProjectPath(std::string& path) const;
    // Removes a leading project folder (compared without regard to case) and the character after it.
    bool StripProjectDir(std::string& path) const;
    // The project folder: the stored one when it exists, else the machine's, else the user's choice
    // in the folder browser, else the documents folder. The choice is kept in m_projectDir.
    std::string ChooseProjectDir();
    // Appends the files of a support request: template, user material file, user section catalogue,
    // and (setting "bAddInfo") the registry exports "localMachine.reg" and "currentUser.reg" and the
    // listing of the suite folder "version.dat", written into the current folder.
    void CollectSupportInfo(StringArray* files);
    // One line per file of the folder and, depth first, of its subfolders.
    static void AppendFolderListing(const std::string& folder, StringArray* lines);

    // The folder browser of ChooseProjectDir, installed by the dialog layer: shows the prompt,
    // answers true and the folder when the user chose one.
    using FolderBrowser = std::function<bool(const std::string& prompt, std::string* folder)>;
    static void SetFolderBrowser(FolderBrowser browser);

    // The fixed group.
    std::string m_projectDir;
    std::string m_productKey;
    std::string m_viewerProgram;
    std::string m_templatePath;
    std::string m_customer[5];
    std::string m_lastProject;
    std::string m_userName;
    std::string m_userMaterialFile;
    std::string m_defaultNorm;
    StringArray m_recentProjects;
    int m_mainWinRect[4] = {0, 0, 0, 0};
    int m_mainSplitterPos = 200;
    int m_leftSplitterPos = 540;
    int m_leftTopSplitterPos = 210;
    int m_dispFlags = 127;
    int m_animFlag = 0;
    int m_posListCol = 31;
    int m_createPosWithVText = 0;
    int m_saveFlag = 0;
    int m_showInfoScreen = 1;
    double m_progVersion = 2.42;

private:
    std::string KeyFor(const std::string& subkey, const char* baseKey) const;
    bool WriteText(const std::string& key, const std::string& name, const std::string& text);
};

// The settings object of the module. The module's context builds it first and installs it here
// (ModuleContext), so that a host loading the module again, or a test resetting the context, gets
// a fresh one; a program or test that uses this layer without the context gets one made on first
// use.
CRegSettings& TheRegSettings();
// Installs the object TheRegSettings answers; nullptr returns to the one made on first use.
void InstallRegSettings(CRegSettings* settings);

// The launcher's key.
inline constexpr const char* kLauncherKey = "software\\QOR\\Kickbay";
