#include "formula_doc/ipra_script.h"

namespace {

// Until the engine is part of the build a session holds nothing: every call answers 0 and no
// error, so documents read, calculate and write as without macros.
class CNoScript : public CiPRAScript
{
public:
    void Clear() override {}
    void LoadMacroFile(const std::string&) override {}
    void AddMacro(const std::string&) override {}
    std::string GetLastError(int* line, int* column) override
    {
        if (line)
            *line = -1;
        if (column)
            *column = -1;
        return {};
    }
    std::string EditMacro(const std::string& text, const std::string&, int, int) override { return text; }
    double Execute(const std::string&) override { return 0; }
    std::string GetStrResult() override { return {}; }
};

}  // namespace

std::unique_ptr<CiPRAScript> CreateIpraScript()
{
    return std::make_unique<CNoScript>();
}

std::string IpraStringLiteral(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

std::string IpraCallText(const std::string& name, const std::vector<std::string>& arguments)
{
    std::string call = name;
    for (size_t i = 0; i < arguments.size(); ++i)
        call += (i == 0 ? "( " : ", ") + arguments[i];
    if (!arguments.empty())
        call += ")";
    return call;
}

std::string IpraHookCall(const std::string& hook, const std::string& fullFileName)
{
    const size_t slash = fullFileName.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : fullFileName.substr(0, slash);
    std::string title = slash == std::string::npos ? fullFileName : fullFileName.substr(slash + 1);
    // The title is the file name without its extension.
    const size_t dot = title.rfind('.');
    if (dot != std::string::npos && dot > 0)
        title.erase(dot);
    return IpraCallText(hook, {IpraStringLiteral(title), IpraStringLiteral(folder)});
}
