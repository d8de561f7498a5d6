#pragma once
// Reads script text into its tree. Every syntax error raises a ScriptError (number 1002) that names
// the line and column (both from 1) where the reader stopped.
#include <string>

#include "platform/script/script_ast.h"

namespace qvscript {

// Statements and procedures of a whole script (a macro file, a document's script, Execute text).
Program ParseProgram(const std::string& text);
// One expression and nothing after it (a call from a formula: "Name( 1.5, 2)").
ExprPtr ParseExpression(const std::string& text);

// Nesting deeper than this (brackets, operators, blocks) is refused as a syntax error, so that no
// text can exhaust the reader's stack.
inline constexpr int kMaxNesting = 200;
// An expression tree deeper than this (a chain like 1+1+1+...) is refused likewise: evaluating and
// freeing a tree walk down it.
inline constexpr int kMaxExpressionDepth = 1000;

}  // namespace qvscript
