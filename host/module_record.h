#pragma once
// CModuleRecord: one module of the suite as the program database knows it (titles, icon, kind,
// libraries and entry procedures, result-file masks, plug-in settings), and the calls into that
// module's interface entry.
#include <ctime>
#include <string>

#include "base/numtext.h"
#include "host/host_commands.h"
#include "platform/docstore/qvdom.h"
#include "platform/os/os_handles.h"
#include "platform/os/os_library.h"

// Kinds of module (`progType`).
inline constexpr int kModuleKindLibrary = 0;        // a module library with `interfaceFunc`
inline constexpr int kModuleKindFreeTextPos = 1;    // the free-text position "NOTAZE"
inline constexpr int kModuleKindProgram = 2;        // a built-in module with an executable of its own
inline constexpr int kModuleKindFreeText = 4;       // the free text "VELUMA"
inline constexpr int kModuleKindExternal = 6;       // an external program described by a user plug-in

// A window made for a module (its input or preview dialog). The database destroys the windows it
// was given when it goes, unless the module asks it never to.
class CModuleWindow
{
public:
    virtual ~CModuleWindow() = default;
    virtual void DestroyWindow() = 0;
};

class CModuleRecord
{
public:
    CModuleRecord();
    ~CModuleRecord();
    CModuleRecord(const CModuleRecord&) = delete;
    CModuleRecord& operator=(const CModuleRecord&) = delete;

    // Whether the module's files are there, relative to the host executable's folder: the interface
    // library for a module library (no library named, or the host itself, counts as there), the
    // executable for a built-in module (GetModuleExeName), the plug-in program for an external
    // program; other kinds always.
    bool IsInstalled() const;
    // "QV-PEVA/L1", "QV-RAVO Classic", ...; the suite's own pseudo modules answer "QV-TEKTRA".
    std::string GetProductTitle() const;
    // The new program group when the setting "bProgGroupNew" is on and that group is not empty.
    std::string GetDisplayGroup() const;
    // An external program's description written from the template "pi/Plugin_pi.vor" of the suite
    // as pi/<fileName>, marked as the user's. Other kinds write nothing (false). A name with a
    // folder part is refused.
    bool WritePlugInFile(const std::string& fileName) const;

    // ---- calls into the module through its interface entry ----
    // Sends the call document to the module's entry and closes it afterwards in every case; the
    // entry's answer, 0 when the library or the entry cannot be found (reported in a message box).
    int CallInterface(QVDOM_HDOC callDoc);

    // One wrapper per command. Windows and messages are handle-table ids the caller holds; texts,
    // lists and the tip function are registered for the length of the call.
    int Annotation(QorHandle mainDlg, std::string& text, int set);
    int CanExportTo(vecExportToStruct& list, std::string& moduleName);
    int CreateEmptyDoc(QorHandle mainDlg);
    int CreateInputDlg(QorHandle parent);
    int CreatePreviewDlg(QorHandle parent, QorHandle mainDlg, int flag);
    int Export(QVDOM_HDOC source, std::string& progCode, std::string& moduleName, std::string& filePath);
    int GetData(QorHandle mainDlg, QVDOM_HDOC doc);
    int PosAnnotation(QorHandle mainDlg, std::string& text, int set);
    int PreTranslateMessage(QorHandle message);
    int RegisterShowRtfTip(TYPE_SHOWRTFTIP function);
    int SetData(QorHandle mainDlg, QVDOM_HDOC doc);
    int SilentCalc(QVDOM_HDOC doc);

    // ---- the two window slots (0 input dialog, 1 preview dialog) ----
    // The record takes the window over; the program database destroys it at its end.
    void SetWindow(int slot, CModuleWindow* window);
    CModuleWindow* GetWindow(int slot) const;

    // ---- the description ----
    std::string m_shortProgName;     // program code, "PEVA"
    std::string m_progName;          // program title, localised
    std::string m_rawProgName;       // the same, as it stands in the description
    std::string m_shortModuleName;   // "L1"; "classic" for built-in modules
    std::string m_moduleName;        // module title, localised
    std::string m_rawModuleName;     // the same, as it stands in the description (a document's `progDesc`)
    std::string m_progGroup;         // localised
    std::string m_progGroupNew;      // localised
    std::string m_materialGroup;
    std::string m_defaultTemplate;
    std::string m_plugInExt;         // external programs only
    std::string m_plugInExe;         // external programs only; registry placeholders expanded
    std::string m_plugInTemplate;    // external programs only; registry placeholders expanded
    std::string m_projectPath;       // external programs only
    std::string m_versionDoc;
    StringArray m_additionalFiles;   // result-file masks, "%s.rtf", ...
    StringArray m_contextMenuTexts;
    StringArray m_contextMenuCommands;  // parallel to the texts
    std::string m_calcDLLName;
    std::string m_calcProcName;
    std::string m_rtfDLLName;
    std::string m_rtfProcName;
    std::string m_DLLName;           // the library of the module's `interfaceFunc`
    std::string m_ProcName;
    int m_iconId = 101;              // icon resource id; -1: the plug-in program's own icon
    int m_progType = kModuleKindLibrary;
    int m_bNeverDeleteWnds = 0;
    int m_bInvisiblePos = 0;
    int m_bModularisieren = 0;
    int m_bUserPlugIn = 0;
    int m_bOnlyForUpdate = 0;
    int m_bNoQuotation = 0;          // external programs only
    int m_bIncSubDir = 0;            // external programs only
    double m_progVersion = 0.01;
    std::time_t m_descriptionTime = 0;  // modification time of the description file

private:
    friend class CProgDB;  // collects the windows at its end
    using Entry = int (*)(QVDOM_HDOC);

    // The interface library stays loaded for later calls; the entry is looked up on every call.
    QorLibraryHandle m_library = nullptr;
    Entry m_entry = nullptr;
    CModuleWindow* m_windows[2] = {nullptr, nullptr};
};

// The base name of a built-in module's executable: "PEVADW" for "PEVA", "OSKAW" for "OSKA",
// "BRBTDW" for "BRIM/BT".
std::string GetModuleExeName(const std::string& moduleCode);
