#include "host/host_commands.h"

#include <memory>

#include "base/numtext.h"
#include "host/last_data.h"
#include "host/module_context.h"
#include "platform/lingo/lingo.h"
#include "platform/os/os_message.h"

namespace {
CDialogCommands* g_dialogCommands = nullptr;
}

void SetDialogCommands(CDialogCommands* commands)
{
    g_dialogCommands = commands;
}

int ExecPreTranslateMessage(void* message)
{
    return ModuleContext::Get().App().PreTranslateMessage(message);
}

int ExecCreateInputDlg(void* parent)
{
    return g_dialogCommands ? g_dialogCommands->CreateInputDlg(parent) : 0;
}

int ExecCreatePreviewDlg(void* parent, void* mainDlg, int flag)
{
    return g_dialogCommands ? g_dialogCommands->CreatePreviewDlg(parent, mainDlg, flag) : 0;
}

int ExecSetData(void* mainDlg, QVDOM_HDOC doc)
{
    return g_dialogCommands ? g_dialogCommands->SetData(mainDlg, doc) : 1;
}

int ExecGetData(void* mainDlg, QVDOM_HDOC doc)
{
    return g_dialogCommands ? g_dialogCommands->GetData(mainDlg, doc) : 1;
}

int ExecCreateEmptyDoc(void* mainDlg)
{
    return g_dialogCommands ? g_dialogCommands->CreateEmptyDoc(mainDlg) : 0;
}

int ExecAnnotation(void* mainDlg, std::string* text, int set)
{
    return g_dialogCommands ? g_dialogCommands->Annotation(mainDlg, text, set) : 1;
}

int ExecPosAnnotation(void* mainDlg, std::string* text, int set)
{
    return g_dialogCommands ? g_dialogCommands->PosAnnotation(mainDlg, text, set) : 1;
}

namespace {

// The load document of a command that works on the host's document without a dialog; null, and
// said, when the handle names no open document (a caller's mistake, or a document closed meanwhile).
std::unique_ptr<CLastData> ReadForCommand(const char* command, QVDOM_HDOC doc, bool keepResults)
{
    if (!QVDOM_GetRootElement(doc)) {
        QorMessageBox(std::string(command) + ": Zur Kennung " + std::to_string(static_cast<unsigned>(doc)) +
                          " ist kein Dokument geöffnet; es wird nichts gerechnet.",
                      "", MB_OK | MB_ICONWARNING);
        return nullptr;
    }
    auto data = std::make_unique<CLastData>();
    data->m_keepResults = keepResults;
    data->SetDocHandle(doc);
    data->ReadDocument(doc);
    return data;
}

}  // namespace

// The host's document stays open: the host saves and closes it when it wants to.
int ExecSilentCalc(QVDOM_HDOC doc)
{
    // The results in memory serve a window that shows the position; without one, nothing reads them.
    CLastDlgInterface* const shown = CLastData::DialogShowing(doc);
    const std::unique_ptr<CLastData> data = ReadForCommand("SilentCalc", doc, shown != nullptr);
    if (!data)
        return 0;
    // Wired only after reading: reading would hide tabs of that dialog.
    data->SetMainDlg(shown);
    data->CalcExports();
    data->SetMainDlg(nullptr);
    // A position whose takeovers were refused at reading is not calculated: whatever results it
    // holds are not those of its input. Nor is one whose check refused it, whose calculation was
    // cancelled or sent the user to an input field, whose run gave no results, or whose output was
    // not written whole.
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    const bool results = QVDOM_FindFirstChild(root, "result") || QVDOM_FindFirstChild(root, "results");
    return data->m_luData.Refused().empty() && data->LastRunUpToDate() && results ? 1 : 0;
}

int ExecIsUpToDate(QVDOM_HDOC doc)
{
    const std::unique_ptr<CLastData> data = ReadForCommand("IsUpToDate", doc, false);
    // Loads that could not be taken over at reading leave results that are not those of the input.
    if (!data || !data->m_luData.Refused().empty())
        return 0;
    switch (data->ExportRunNeed()) {
    case CBaseData::RunNeed::Nothing: return 1;
    case CBaseData::RunNeed::Output: return 2;
    case CBaseData::RunNeed::Calculation: break;
    }
    return 0;
}

int ExecExport(QVDOM_HDOC source, const std::string& progCode, const std::string& moduleName,
               const std::string& filePath)
{
    // Only a position of this module is read whole by the load document: another module's position
    // would come out as a file of neither kind, its own input lost. Nothing is written for it.
    const QVDOM_HELEM sourceRoot = QVDOM_GetRootElement(source);
    const std::string sourceProgram = sourceRoot ? QVDOM_GetString(sourceRoot, "progname") : "";
    const std::string sourceModule = sourceRoot ? QVDOM_GetString(sourceRoot, "modulename") : "";
    if (sourceProgram != "PEVA" || (sourceModule != "L1" && sourceModule != "L2")) {
        const std::string kind = OneLineExcerpt(sourceProgram.empty() ? std::string("-") : sourceProgram, 40) + " " +
                                 OneLineExcerpt(sourceModule.empty() ? std::string("-") : sourceModule, 40);
        QorMessageBox("Die Position '" + filePath + "' wird nicht geschrieben: die Quelle ist eine Position von " +
                          kind + ", das Lastmodul liest und schreibt nur Positionen von PEVA L1 und L2.",
                      "", MB_OK | MB_ICONWARNING);
        return 0;
    }
    const QVDOM_HDOC target = QVDOM_CreateDoc(filePath.c_str());
    if (!target)
        return 0;
    bool matched = false;
    {
        auto data = std::make_unique<CLastData>();
        data->SetDocHandle(target);
        data->ReadDocument(source);
        std::string kind = progCode + moduleName;
        for (char& c : kind)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        if (kind == "PEVAL1") {
            data->m_moduleName = "L1";
            matched = true;
        } else if (kind == "PEVAL2") {
            data->m_moduleName = "L2";
            matched = true;
        }
        data->WriteDocument(target);
    }
    // Nobody else holds the new document: it is closed once saved, also when saving failed. A
    // kind this module does not take is written all the same, keeping the source's module name;
    // the answer 0 tells the caller it is not of the kind asked for. Whether an existing file may be
    // replaced is the caller's decision, taken before it asks.
    const bool saved = QVDOM_SaveDocAs(target, filePath.c_str()) == 1;
    if (!saved) {
        std::string text = LingTranslate("QOR Eingabe", "tektra_i_common", "BaseData",
                                         "Die Datei '%s' konnte nicht gespeichert werden!");
        const size_t at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, filePath);
        QorMessageBox(text, "", MB_OK | MB_ICONWARNING);
    }
    QVDOM_CloseDoc(target);
    return saved && matched ? 1 : 0;
}

namespace {
TYPE_SHOWRTFTIP g_showRtfTip = nullptr;
}

int ExecRegisterShowRtfTip(TYPE_SHOWRTFTIP function)
{
    g_showRtfTip = function;
    return 1;
}

TYPE_SHOWRTFTIP GetShowRtfTip() { return g_showRtfTip; }

void ShowRtfTip(const std::string& tipFile)
{
    if (g_showRtfTip)
        g_showRtfTip(tipFile.c_str());
}

int ExecCanExportTo(vecExportToStruct* list, const std::string& moduleName)
{
    list->clear();
    if (EqualsNoCase(moduleName, "L1"))
        list->push_back({"PEVA", "L1"});
    if (EqualsNoCase(moduleName, "L2"))
        list->push_back({"PEVA", "L2"});
    return 1;
}
