#pragma once
// Internal to values/: what the translation of a formula, its function tables and its runner
// share. formula_functions.cpp holds the tables, formula_literals.cpp the reading of literals and
// the quoting of formula text, formula_compiler.cpp the translation, formula_evaluator.cpp the runner.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "values/formula_program.h"

namespace formula {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kE = 2.718281828459045;

struct FunctionEntry
{
    FunctionEntry(formula::Function1 f, bool isRandom = false) : arity(1), fn1(f), random(isRandom) {}
    FunctionEntry(int n, formula::Function f, bool isRandom = false) : arity(n), fn(f), random(isRandom) {}
    int arity;
    formula::Function fn = nullptr;
    formula::Function1 fn1 = nullptr;
    bool random;
};

// The functions a formula may call, by name.
extern const std::unordered_map<std::string_view, FunctionEntry> g_functions;

// The number a literal stands for, accepting exactly what a stream extraction of a double in the
// classic locale accepts on the whole literal: too large fails, too small becomes zero.
bool ConvertLiteral(std::string_view literal, double* out);

// The UTF-8 character at text[pos], or U+FFFD when the bytes there are not one.
std::string Utf8CharAt(std::string_view text, size_t pos);

// `text` as a message quotes it: its first kMaxQuoted characters (never cutting a UTF-8 sequence),
// followed by "..." when it was longer.
std::string Quoted(std::string_view text);

}  // namespace formula
