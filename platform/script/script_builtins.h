#pragma once
// The built-in functions and constants of the script language.
#include <string>
#include <vector>

#include "platform/script/script_value.h"

namespace qvscript {

class ScriptEngine;

using BuiltinFn = Value (*)(ScriptEngine&, std::vector<Value>&);

struct Builtin
{
    int minArgs = 0;
    int maxArgs = 0;
    BuiltinFn fn = nullptr;
};

// Names are lower-case.
const Builtin* FindBuiltin(const std::string& name);
const Value* FindConstant(const std::string& name);

// Operators shared by the interpreter and the built-ins.
Value Compare(const Value& a, const Value& b, bool textCompare, int* order);  // order: -1, 0, 1; Null -> false
int CompareText(const std::string& a, const std::string& b, bool ignoreCase);

}  // namespace qvscript
