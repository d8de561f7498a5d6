#include "host/interface_entry.h"

#include <array>
#include <string>
#include <vector>

#include "host/call_document.h"
#include "host/host_commands.h"
#include "host/module_context.h"
#include "platform/os/os_handles.h"
#include "platform/os/os_message.h"

namespace {

using Params = std::vector<CallParam>;

// Objects travel as handle-table ids; this is the one place that turns an id back into an object.
// A refused id (unknown, released, or registered under another type) never reaches a command.
class ObjectArgs
{
public:
    explicit ObjectArgs(const Params& params) : m_params(params) {}

    template <class T>
    T* Get(size_t index, const char* type)
    {
        void* object = QorLookupObject(static_cast<QorHandle>(m_params[index].value), type);
        if (!object)
            m_refused = true;
        return static_cast<T*>(object);
    }
    int Int(size_t index) const { return m_params[index].value; }
    bool refused() const { return m_refused; }

private:
    const Params& m_params;
    bool m_refused = false;
};

int TypeMismatch()
{
    QorMessageBox("Type mismatch!", "", MB_OK);
    return 0;
}

struct Command
{
    const char* action;
    std::vector<const char*> types;
    bool checkFirstTypeOnly;
    int (*run)(ObjectArgs& args);
};

// `run` does not reach the command when an object was refused; the entry then reports the mismatch.
const std::vector<Command>& Commands()
{
    static const std::vector<Command> table = {
        {"PreTranslateMessage", {"MSG*"}, false,
         [](ObjectArgs& a) {
             void* msg = a.Get<void>(0, "MSG*");
             return a.refused() ? 0 : ExecPreTranslateMessage(msg);
         }},
        {"CreateInputDlg", {"CWnd*"}, false,
         [](ObjectArgs& a) {
             void* parent = a.Get<void>(0, "CWnd*");
             return a.refused() ? 0 : ExecCreateInputDlg(parent);
         }},
        {"CreatePreviewDlg", {"CWnd*", "CWnd*", "BOOL"}, false,
         [](ObjectArgs& a) {
             void* parent = a.Get<void>(0, "CWnd*");
             void* mainDlg = a.Get<void>(1, "CWnd*");
             return a.refused() ? 0 : ExecCreatePreviewDlg(parent, mainDlg, a.Int(2));
         }},
        {"SetData", {"CWnd*", "int"}, false,
         [](ObjectArgs& a) {
             void* dlg = a.Get<void>(0, "CWnd*");
             return a.refused() ? 0 : ExecSetData(dlg, static_cast<QVDOM_HDOC>(a.Int(1)));
         }},
        {"GetData", {"CWnd*", "int"}, false,
         [](ObjectArgs& a) {
             void* dlg = a.Get<void>(0, "CWnd*");
             return a.refused() ? 0 : ExecGetData(dlg, static_cast<QVDOM_HDOC>(a.Int(1)));
         }},
        {"CreateEmptyDoc", {"CWnd*"}, false,
         [](ObjectArgs& a) {
             void* dlg = a.Get<void>(0, "CWnd*");
             return a.refused() ? 0 : ExecCreateEmptyDoc(dlg);
         }},
        {"SilentCalc", {"int"}, false,
         [](ObjectArgs& a) { return ExecSilentCalc(static_cast<QVDOM_HDOC>(a.Int(0))); }},
        {"IsUpToDate", {"int"}, false,
         [](ObjectArgs& a) { return ExecIsUpToDate(static_cast<QVDOM_HDOC>(a.Int(0))); }},
        {"Annotation", {"CWnd*", "CString*", "BOOL"}, false,
         [](ObjectArgs& a) {
             void* dlg = a.Get<void>(0, "CWnd*");
             auto* text = a.Get<std::string>(1, "CString*");
             return a.refused() ? 0 : ExecAnnotation(dlg, text, a.Int(2));
         }},
        {"PosAnnotation", {"CWnd*", "CString*", "BOOL"}, false,
         [](ObjectArgs& a) {
             void* dlg = a.Get<void>(0, "CWnd*");
             auto* text = a.Get<std::string>(1, "CString*");
             return a.refused() ? 0 : ExecPosAnnotation(dlg, text, a.Int(2));
         }},
        {"RegisterShowRtfTip", {"TYPE_SHOWRTFTIP"}, false,
         [](ObjectArgs& a) {
             void* fn = a.Get<void>(0, "TYPE_SHOWRTFTIP");
             return a.refused() ? 0 : ExecRegisterShowRtfTip(reinterpret_cast<TYPE_SHOWRTFTIP>(fn));
         }},
        // The module name's declared type is not checked, but the object is still looked up as
        // the text it must be.
        {"CanExportTo", {"vecExportToStruct*", "CString*"}, true,
         [](ObjectArgs& a) {
             auto* list = a.Get<vecExportToStruct>(0, "vecExportToStruct*");
             auto* moduleName = a.Get<std::string>(1, "CString*");
             return a.refused() ? 0 : ExecCanExportTo(list, *moduleName);
         }},
        {"Export", {"int", "CString*", "CString*", "CString*"}, false,
         [](ObjectArgs& a) {
             auto* progCode = a.Get<std::string>(1, "CString*");
             auto* moduleName = a.Get<std::string>(2, "CString*");
             auto* path = a.Get<std::string>(3, "CString*");
             return a.refused() ? 0
                                : ExecExport(static_cast<QVDOM_HDOC>(a.Int(0)), *progCode, *moduleName, *path);
         }},
    };
    return table;
}

}  // namespace

int DispatchInterfaceCall(QVDOM_HDOC callDoc)
{
    const std::string action = CallDocAction(callDoc);

    for (const Command& command : Commands()) {
        if (action != command.action)
            continue;
        const int count = static_cast<int>(command.types.size());
        if (CallDocParamCount(callDoc) != count) {
            QorMessageBox("Wrong number of parameters!", "", MB_OK);
            return 0;
        }
        Params params;
        for (int i = 0; i < count; ++i)
            params.push_back(CallDocParam(callDoc, i));
        const int checked = command.checkFirstTypeOnly ? 1 : count;
        for (int i = 0; i < checked; ++i)
            if (params[static_cast<size_t>(i)].type != command.types[static_cast<size_t>(i)])
                return TypeMismatch();
        ObjectArgs args(params);
        const int answer = command.run(args);
        return args.refused() ? TypeMismatch() : answer;
    }

    if (CallDocWantsNotImplementedWarning(callDoc))
        QorMessageBox("Funktion '" + action + "' nicht implementiert!", "", MB_OK);
    return 0;
}
