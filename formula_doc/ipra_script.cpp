#include "formula_doc/ipra_script.h"

#include "platform/script/qvscript.h"

namespace {

// A session of the suite's script engine (sandboxed: no objects, files, processes or network;
// every load and call within its step budget and recursion limit).
class CEngineScript : public CiPRAScript
{
public:
    CEngineScript() : m_session(QVSCRIPT_StartSession()) {}
    ~CEngineScript() override { QVSCRIPT_EndSession(m_session); }
    CEngineScript(const CEngineScript&) = delete;
    CEngineScript& operator=(const CEngineScript&) = delete;

    void Clear() override { QVSCRIPT_ClearSession(m_session); }
    void LoadMacroFile(const std::string& path) override { QVSCRIPT_LoadMacroFile(m_session, path); }
    void AddMacro(const std::string& text) override { QVSCRIPT_AddMacro(m_session, text); }
    std::string GetLastError(int* line, int* column) override { return QVSCRIPT_GetLastError(m_session, line, column); }
    std::string EditMacro(const std::string& text, const std::string& error, int line, int column) override
    {
        return QVSCRIPT_EditMacro(m_session, text, error, line, column);
    }
    double Execute(const std::string& callText) override { return QVSCRIPT_Execute(m_session, callText); }
    std::string GetStrResult() override { return QVSCRIPT_GetStrResult(m_session); }

private:
    QVSCRIPT_HSESSION m_session;
};

}  // namespace

std::unique_ptr<CiPRAScript> CreateIpraScript()
{
    return std::make_unique<CEngineScript>();
}
