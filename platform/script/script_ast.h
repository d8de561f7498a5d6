#pragma once
// The parsed form of a script: expressions and statements as trees, procedures with their local
// slots resolved, and a program's top-level code. Names are kept lower-cased (the language ignores
// case); `display` keeps the spelling for error texts.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/script/script_value.h"

namespace qvscript {

enum class Op {
    // binary
    Add, Sub, Mul, Div, IntDiv, Mod, Pow, Concat,
    Eq, Ne, Lt, Le, Gt, Ge,
    And, Or, Xor, Eqv, Imp,
    // unary
    Neg, Not,
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

enum class ExprKind {
    Const,   // value
    Ident,   // name, optionally with an argument list: variable, array item, function call or built-in
    Member,  // name.member, optionally with arguments (only the Err object has members)
    Paren,   // (a): a value, never a reference
    Index,   // a(args) of a value that is no variable: Split(t)(0), a(1)(2)
    Unary,
    Binary,
};

struct Expr
{
    ExprKind kind = ExprKind::Const;
    int line = 0, column = 0;
    Value value;
    std::string name, display, member;
    bool hasArgs = false;
    std::vector<ExprPtr> args;
    Op op = Op::Add;
    ExprPtr a, b;
    // Resolution of an Ident inside a procedure: its local slot, or -1 for a name the procedure does
    // not declare (looked up among implicit locals and globals at run time).
    int slot = -1;
    // Levels of the tree below and including this node (the reader keeps it bounded).
    int depth = 1;
};

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct DimItem
{
    ExprPtr target;  // an Ident without arguments
    bool hasBounds = false;
    std::vector<ExprPtr> bounds;
};

struct CaseItem
{
    enum Kind { Equal, Range, Compare } kind = Equal;
    Op op = Op::Eq;
    ExprPtr a, b;
};

struct CaseClause
{
    bool isElse = false;
    std::vector<CaseItem> items;
    Block body;
};

struct IfBranch
{
    ExprPtr cond;
    Block body;
};

enum class StmtKind {
    Assign, Call, Dim, ReDim, Const, If, Select, For, ForEach, Do, While, Exit, OnErrorResumeNext, OnErrorGoto0,
};

enum class ExitKind { For, Do, Function, Sub };

struct Stmt
{
    StmtKind kind = StmtKind::Call;
    int line = 0, column = 0;
    ExprPtr target;            // Assign, For, ForEach (loop variable), Call (the called Ident or Member)
    ExprPtr value;             // Assign, For (start), ForEach (group), Select (subject), Do/While (condition)
    ExprPtr limit, step;       // For
    std::vector<DimItem> dims; // Dim, ReDim, Const (value in bounds[0])
    bool preserve = false;     // ReDim Preserve
    std::vector<IfBranch> branches;
    Block elseBody;            // If
    std::vector<CaseClause> cases;
    Block body;                // loops
    bool condAtTop = true, until = false, hasCond = false;  // Do
    ExitKind exit = ExitKind::For;
};

struct Param
{
    std::string name;
    bool byVal = false;
};

struct Procedure
{
    std::string name, display;
    bool isFunction = false;
    std::vector<Param> params;  // slots 1..n; slot 0 is a Function's result
    int slotCount = 1;
    Block body;
    int line = 0;
    std::string source;  // the name of the text it was read from
    bool explicitNames = false;  // its text says Option Explicit
};

struct Program
{
    bool explicitNames = false;  // Option Explicit: every variable must be declared before use
    Block top;
    std::vector<std::shared_ptr<Procedure>> procedures;
};

}  // namespace qvscript
