#include "platform/script/script_engine.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <type_traits>

#include "base/atomic_file.h"
#include "base/textcore.h"
#include "platform/os/os_message.h"
#include "platform/script/script_interp.h"
#include "platform/script/script_parser.h"

namespace qvscript {

namespace {

class QorMessageBoxService : public ScriptMessageBox
{
public:
    int Show(const std::string& text, const std::string& title, int buttons) override
    {
        return QorMessageBox(text, title, static_cast<unsigned>(buttons));
    }
};

}  // namespace

ScriptMessageBox& ProcessMessageBox()
{
    static QorMessageBoxService service;
    return service;
}

// ---- the session ----------------------------------------------------------------------------------

namespace {

// Marks a session as running for one entry, so that a service called from the script cannot run
// the same session again underneath it.
struct Running
{
    explicit Running(bool* flag) : flag(flag) { *flag = true; }
    ~Running() { *flag = false; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    bool* flag;
};

}  // namespace

ScriptEngine::ScriptEngine() : m_budget(std::make_shared<MemoryBudget>(kMaxSessionBytes)) {}

ScriptEngine::~ScriptEngine()
{
    const BudgetScope scope(m_budget);
    m_globals.clear();
}

void ScriptEngine::Clear()
{
    m_procedures.clear();
    m_unloaded.clear();
    {
        // Arrays give their charge back as they go; the budget stays the session's.
        const BudgetScope scope(m_budget);
        m_globals.clear();
        m_globalTexts.Set(0);
    }
    std::string().swap(m_spareText);
    m_errNumber = 0;
    m_errDescription.clear();
    m_errSource.clear();
    m_hasError = false;
    m_lastError = ScriptError();
}

bool ScriptEngine::Enter()
{
    if (m_running) {
        Fail(ScriptError{5, "Das Skript ruft die Skriptmaschine nicht erneut auf", 0, 0, {}, true});
        return false;
    }
    m_hasError = false;
    m_lastError = ScriptError();
    if (m_inRun) {
        if (m_runSpent) {
            Fail(m_runSpentError);
            return false;
        }
        return true;
    }
    m_steps = 0;
    m_messages = 0;
    m_deadline = std::chrono::steady_clock::now() +
                 std::chrono::microseconds(static_cast<int64_t>(m_limits.seconds * 1e6));
    return true;
}

void ScriptEngine::BeginRun()
{
    m_inRun = false;
    m_runSpent = false;
    m_runSpentError = ScriptError();
    Enter();
    m_inRun = true;
}

void ScriptEngine::EndRun()
{
    m_inRun = false;
    m_runSpent = false;
}

void ScriptEngine::Fail(const ScriptError& e)
{
    m_hasError = true;
    m_lastError = e;
}

void ScriptEngine::Charge(int64_t steps)
{
    ChargeSteps(*this, steps);
}

template <class Body>
bool ScriptEngine::Guarded(const std::string& source, Body&& body)
{
    if (!Enter())
        return false;
    const Running running(&m_running);
    m_budget->SetLimit(m_limits.memoryBytes);
    const BudgetScope scope(m_budget);
    const char base = 0;
    m_stackBase = &base;
    try {
        body();
        return true;
    } catch (ScriptError& e) {
        if (e.source.empty())
            e.source = source;
        Fail(e);
        if (m_inRun && (e.number == kErrStepBudget || e.number == kErrTimeLimit)) {
            m_runSpent = true;
            m_runSpentError = e;
            m_runSpentError.description += " – weitere Skriptaufrufe dieser Berechnung werden übersprungen";
            m_runSpentError.line = m_runSpentError.column = 0;
            m_runSpentError.source.clear();
        }
        return false;
    }
}

namespace {

// The names of the procedures a text declares, read line by line without parsing it (it may not
// parse): "[Public|Private] Function|Sub <name>" at a line's start.
std::vector<std::string> DeclaredProcedures(const std::string& text)
{
    std::vector<std::string> names;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        word = qor::AsciiLower(word);
        if (word == "public" || word == "private")
            words >> word, word = qor::AsciiLower(word);
        if (word != "function" && word != "sub")
            continue;
        std::string name;
        words >> name;
        const size_t end = name.find_first_of("( ");
        name = qor::AsciiLower(name.substr(0, end));
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

}  // namespace

bool ScriptEngine::AddCode(const std::string& text, const std::string& source)
{
    const bool added = Guarded(source, [&] {
        Program prog = ParseProgram(text);
        for (const auto& p : prog.procedures) {
            p->source = source;
            m_procedures[p->name] = p;
            m_unloaded.erase(p->name);
        }
        // The top-level statements run once and go; the procedures stay with the session.
        Frame top;
        top.explicitNames = prog.explicitNames;
        ExecTopLevel(*this, prog.top, top);
    });
    constexpr int kSyntaxError = 1002;
    if (!added && m_lastError.number == kSyntaxError)
        for (const std::string& name : DeclaredProcedures(text))
            m_unloaded[name] = m_lastError;
    return added;
}

const ScriptError* ScriptEngine::UnloadedProcedure(const std::string& name) const
{
    const auto it = m_unloaded.find(qor::AsciiLower(name));
    return it == m_unloaded.end() ? nullptr : &it->second;
}

bool ScriptEngine::LoadFile(const std::string& path)
{
    // A device or a pipe named as a macro file would be read without end, or wait for a writer.
    std::string text;
    if (const int error = ReadRegularFile(path, &text, kMaxMacroFileBytes)) {
        Enter();
        const std::string why = error == EINVAL ? "Keine gewöhnliche Datei: "
                                : error == EFBIG ? "Datei zu groß: "
                                                 : "Datei nicht gefunden: ";
        Fail(ScriptError{53, why + path, 0, 0, {}, false});
        return false;
    }
    const size_t slash = path.rfind('/');
    return AddCode(qor::Utf8OrCp1252(text), slash == std::string::npos ? path : path.substr(slash + 1));
}

bool ScriptEngine::Eval(const std::string& expression, Value* result)
{
    return Guarded(std::string(), [&] {
        ExprPtr x = ParseExpression(expression);
        Frame top;
        Value v = EvalExpression(*this, x.get(), top);
        if (result)
            *result = std::move(v);
    });
}

bool ScriptEngine::Run(const std::string& name, const std::vector<Value>& args, Value* result)
{
    return Guarded(std::string(), [&] {
        const auto it = m_procedures.find(qor::AsciiLower(name));
        if (it == m_procedures.end())
            Raise(35, name);
        Frame nf(*it->second, args.size());
        for (size_t k = 0; k < args.size(); ++k)
            nf.locals[k + 1] = args[k].Copy();
        Value v = InvokeProcedure(*this, *it->second, nf);
        if (result)
            *result = std::move(v);
    });
}

bool ScriptEngine::HasProcedure(const std::string& name) const
{
    return m_procedures.count(qor::AsciiLower(name)) != 0;
}

int ScriptEngine::ShowMessage(const std::string& text, const std::string& title, int buttons)
{
    if (m_silent)
        return QorDefaultButton(static_cast<unsigned>(buttons));
    ScriptMessageBox& service = m_messageBox ? *m_messageBox : ProcessMessageBox();
    // Without a person to answer, a script in a loop would write its messages without end.
    if (QorIsHeadless() && ++m_messages > m_limits.messages) {
        if (m_messages == m_limits.messages + 1)
            service.Show("Das Skript hat mehr als " + std::to_string(m_limits.messages) +
                             " Meldungen ausgegeben; weitere werden in dieser Berechnung nicht angezeigt.",
                         title, MB_OK);
        return QorDefaultButton(static_cast<unsigned>(buttons));
    }
    return service.Show(text, title, buttons);
}

double ScriptEngine::NextRandom(double arg)
{
    // The language's own generator: a 24-bit linear congruence, so a seed repeats its sequence.
    if (arg < 0) {
        const float f = static_cast<float>(arg);
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        m_rnd = (bits + (bits >> 24)) & 0xFFFFFFu;
    } else if (arg == 0) {
        return m_lastRnd;
    }
    m_rnd = (m_rnd * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    m_lastRnd = static_cast<double>(m_rnd) / 16777216.0;
    return m_lastRnd;
}

void ScriptEngine::Randomize(double seed)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &seed, sizeof bits);
    m_rnd = static_cast<uint32_t>((bits >> 32) ^ bits) & 0xFFFFFFu;
}

}  // namespace qvscript
