#pragma once
// The interpreter of a session's parsed scripts: the frames it runs in and the entries that the
// session (script_engine.cpp) calls.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/script/script_ast.h"
#include "platform/script/script_engine.h"
#include "platform/script/script_value.h"

namespace qvscript {

// The errors that spend a run's shared budget of steps and time.
inline constexpr int kErrStepBudget = 1900;
inline constexpr int kErrTimeLimit = 1901;

struct Frame
{
    Frame() = default;
    // A procedure's frame for `argCount` arguments; each slot its own local until a ByRef argument
    // takes it.
    Frame(const Procedure& p, size_t argCount)
        : proc(&p), locals(static_cast<size_t>(p.slotCount)), refs(static_cast<size_t>(p.slotCount))
    {
        if (argCount != p.params.size())
            Raise(450, p.display);
        for (size_t k = 0; k < locals.size(); ++k)
            refs[k] = &locals[k];
        explicitNames = p.explicitNames;
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    const Procedure* proc = nullptr;  // nullptr: top-level code
    std::vector<Value> locals;
    std::vector<Value*> refs;         // each slot: its own local or a caller's variable (ByRef)
    std::unordered_map<std::string, Value> implicit;
    bool resumeNext = false;
    bool explicitNames = false;  // Option Explicit: a name must be declared before it is used
    MemoryCharge texts;          // the texts assigned to the frame's own variables
};

// Work that one step does not cover, counted as `steps` more.
void ChargeSteps(ScriptEngine& e, int64_t steps);
// Runs a script's top-level statements in `f`.
void ExecTopLevel(ScriptEngine& e, const Block& block, Frame& f);
Value EvalExpression(ScriptEngine& e, const Expr* x, Frame& f);
// Calls a procedure with the frame its arguments were put into.
Value InvokeProcedure(ScriptEngine& e, const Procedure& p, Frame& f);

}  // namespace qvscript
