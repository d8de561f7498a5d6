#pragma once
// The host's commands, run by the entry once a call document has passed its checks. Objects come
// already looked up in the handle table with the type the command expects.
#include <string>
#include <vector>

#include "platform/docstore/qvdom.h"

// One record of the host's list of export targets.
struct ExportToStruct
{
    std::string progCode;
    std::string moduleName;
};
using vecExportToStruct = std::vector<ExportToStruct>;

// The host's tip function: shows an RTF tip file for the current tab, or none for "".
using TYPE_SHOWRTFTIP = void (*)(const char* tipFile);

// The host's procedure (among those it registers by name) that a calculation run asks right before
// it writes anything (the results through the calculation library, the output and its pictures),
// once every question of the run (the values taken over, the check) is answered: 0 stops the run
// there as the check's "Abbrechen" does, and nothing is written. A host without it lets every run
// write.
using TYPE_BEFORERUNWRITES = int (*)();
inline constexpr const char* kBeforeRunWrites = "BeforeRunWrites";

// The commands on the module's windows. The input dialogs install them when the module library
// loads; without them (the headless libraries, tests of this layer) no window is a main dialog:
// the commands answer 1, and 0 for the two that create dialogs and for CreateEmptyDoc. Windows
// travel as "CWnd*" objects of the handle table, each a QWidget.
class CDialogCommands
{
public:
    virtual ~CDialogCommands() = default;
    // Answers the new dialog's "CWnd*" id in the handle table, 0 when none was made.
    virtual int CreateInputDlg(void* parent) = 0;
    virtual int CreatePreviewDlg(void* parent, void* mainDlg, int flag) = 0;
    virtual int SetData(void* mainDlg, QVDOM_HDOC doc) = 0;
    virtual int GetData(void* mainDlg, QVDOM_HDOC doc) = 0;
    virtual int CreateEmptyDoc(void* mainDlg) = 0;
    virtual int Annotation(void* mainDlg, std::string* text, int set) = 0;
    virtual int PosAnnotation(void* mainDlg, std::string* text, int set) = 0;
};
// Installs the commands for the whole process (not owned); null removes them.
void SetDialogCommands(CDialogCommands* commands);

int ExecPreTranslateMessage(void* message);
int ExecCreateInputDlg(void* parent);
int ExecCreatePreviewDlg(void* parent, void* mainDlg, int flag);
int ExecSetData(void* mainDlg, QVDOM_HDOC doc);
int ExecGetData(void* mainDlg, QVDOM_HDOC doc);
int ExecCreateEmptyDoc(void* mainDlg);
int ExecSilentCalc(QVDOM_HDOC doc);
// What "SilentCalc" would do: 1 nothing (the results the document holds are those of its input and
// the output beside it is the one made from them), 2 write the output only (the results are
// current), 0 calculate. Nothing is written beside the position and no library is called, so a
// host can ask the user before a calculation replaces anything.
int ExecIsUpToDate(QVDOM_HDOC doc);
int ExecAnnotation(void* mainDlg, std::string* text, int set);
int ExecPosAnnotation(void* mainDlg, std::string* text, int set);
int ExecRegisterShowRtfTip(TYPE_SHOWRTFTIP function);
int ExecCanExportTo(vecExportToStruct* list, const std::string& moduleName);
int ExecExport(QVDOM_HDOC source, const std::string& progCode, const std::string& moduleName,
               const std::string& filePath);

// The tip slot: empty until the host registers its function.
TYPE_SHOWRTFTIP GetShowRtfTip();
void ShowRtfTip(const std::string& tipFile);
