#include "platform/script/script_interp.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/script/script_builtins.h"
#include "platform/script/script_parser.h"

namespace qvscript {

namespace {

// Nested calls and blocks use the C++ stack; beyond this much of it a run ends, whatever the
// limit of nested calls says, so that no script can overflow the host's stack.
constexpr ptrdiff_t kMaxStackBytes = 2 << 20;
// The largest room a session keeps for texts between calls (ScriptEngine::m_spareText): beyond
// it, building the text costs far more than paging its room in.
constexpr size_t kMaxSpareText = size_t{1} << 20;

// A value about to be stored: an array shared with a variable is copied, as assignment copies arrays.
Value Own(Value v)
{
    if (v.arr && v.arr.use_count() > 1)
        return v.Copy();
    return v;
}

}  // namespace

// ---- the interpreter ------------------------------------------------------------------------------

enum class Flow { Normal, ExitFor, ExitDo, ExitProc };

struct Interp
{
    ScriptEngine& e;

    void Tick()
    {
        if (++e.m_steps > e.m_limits.steps)
            OverBudget();
        if ((e.m_steps & 1023) == 0)
            CheckClock();
    }

    [[noreturn]] void OverBudget()
    {
        RaiseFatal(kErrStepBudget, "Schrittbudget von " + std::to_string(e.m_limits.steps) +
                             " Schritten erschöpft, Endlosschleife?");
    }

    void CheckClock()
    {
        if (std::chrono::steady_clock::now() > e.m_deadline)
            RaiseFatal(kErrTimeLimit, "Zeitlimit erschöpft, Endlosschleife?");
    }

    void CheckStack()
    {
        const char here = 0;
        if (e.m_stackBase && e.m_stackBase - &here > kMaxStackBytes)
            RaiseFatal(28, ErrorDescription(28));
    }

    // ---- variables ----
    // `create` makes a variable the name does not find; only a declaration (`declare`) may under
    // Option Explicit.
    Value* Lookup(const Expr* x, Frame& f, bool create, bool declare = false)
    {
        if (x->slot >= 0 && f.proc)
            return f.refs[static_cast<size_t>(x->slot)];
        if (f.proc) {
            const auto it = f.implicit.find(x->name);
            if (it != f.implicit.end())
                return &it->second;
        }
        const auto g = e.m_globals.find(x->name);
        if (g != e.m_globals.end())
            return &g->second;
        if (!create)
            return nullptr;
        if (e.m_procedures.count(x->name) || FindConstant(x->name) || FindBuiltin(x->name))
            Raise(501, x->display);
        if (f.explicitNames && !declare)
            Raise(500, x->display);
        return f.proc ? &f.implicit[x->name] : &e.m_globals[x->name];
    }

    bool IsLocal(const Expr* x, const Frame& f) const
    {
        return f.proc && ((x->slot >= 0) || f.implicit.count(x->name) != 0);
    }

    std::vector<int64_t> Subscripts(const std::vector<ExprPtr>& args, Frame& f)
    {
        std::vector<int64_t> subs;
        subs.reserve(args.size());
        for (const ExprPtr& a : args)
            subs.push_back(ToLong(Eval(a.get(), f)));
        return subs;
    }

    // The item that one subscript names, without a list of subscripts (the common case of a loop
    // over a one-dimensional array).
    Value& ItemAt(Value& array, int64_t sub, const Expr* x)
    {
        if (array.type != VType::Array || !array.arr)
            Raise(13, x->display);
        const ScriptArray& arr = *array.arr;
        if (arr.upper.size() != 1 || sub < 0 || sub > arr.upper[0])
            Raise(9, x->display);
        return array.arr->items[static_cast<size_t>(sub)];
    }

    Value& Item(Value& array, const std::vector<int64_t>& subs, const Expr* x)
    {
        if (array.type != VType::Array || !array.arr)
            Raise(13, x->display);
        const int64_t k = array.arr->Offset(subs);
        if (k < 0)
            Raise(9, x->display);
        return array.arr->items[static_cast<size_t>(k)];
    }

    bool IsOwnResult(const Expr* x, const Frame& f) const
    {
        return f.proc && f.proc->isFunction && x->slot == 0;
    }

    // ---- expressions ----
    Value Eval(const Expr* x, Frame& f)
    {
        switch (x->kind) {
        case ExprKind::Const: return x->value;
        case ExprKind::Paren: return Eval(x->a.get(), f);
        default: break;
        }
        try {
            switch (x->kind) {
            case ExprKind::Ident: return EvalIdent(x, f);
            case ExprKind::Member: return EvalMember(x, f);
            case ExprKind::Index: {
                Value base = Eval(x->a.get(), f);
                const std::vector<int64_t> subs = Subscripts(x->args, f);
                return Item(base, subs, x);
            }
            case ExprKind::Unary: return Unary(x->op, Eval(x->a.get(), f));
            case ExprKind::Binary: {
                double number = 0;
                if (FastDouble(x, f, &number))
                    return Value::Dbl(number);
                if (x->op != Op::Concat) {
                    // Constants and the procedure's variables are read where they stand; the left
                    // side only when the right cannot change it, which is evaluated after it.
                    const Value* pa = Pure(x->b.get(), f) ? Peek(x->a.get(), f) : nullptr;
                    Value ta, tb;
                    if (!pa) {
                        ta = Eval(x->a.get(), f);
                        pa = &ta;
                    }
                    const Value* pb = Peek(x->b.get(), f);
                    if (!pb) {
                        tb = Eval(x->b.get(), f);
                        pb = &tb;
                    }
                    return Binary(x->op, *pa, *pb);
                }
                Value a = Eval(x->a.get(), f);
                Value b = Eval(x->b.get(), f);
                if (x->op == Op::Concat && a.type == VType::String && b.type != VType::Null) {
                    // Appends in place: building a long text stays one copy per step.
                    const std::string t = b.type == VType::String ? std::string() : ToStr(b);
                    const std::string& tail = b.type == VType::String ? b.s : t;
                    CheckStringSize(a.s.size() + tail.size());
                    a.s += tail;
                    return a;
                }
                return Binary(x->op, a, b);
            }
            default: return Value();
            }
        } catch (ScriptError& err) {
            if (err.line == 0) {
                err.line = x->line;
                err.column = x->column;
            }
            throw;
        }
    }

    // A constant, or a variable the procedure declares, read where it stands: reading either has no
    // side effects and needs no copy. Null for any other expression.
    static const Value* Peek(const Expr* x, Frame& f)
    {
        if (x->kind == ExprKind::Const)
            return &x->value;
        if (x->kind == ExprKind::Ident && x->slot >= 0 && f.proc)
            return x->hasArgs ? PeekItem(x, f) : f.refs[static_cast<size_t>(x->slot)];
        return nullptr;
    }

    // An item of the procedure's one-dimensional array read where it stands, when its subscript is a
    // whole number read in place and in range: no copy of the item, and nothing to raise. Null for
    // anything else (the function's own name, which calls it; a subscript that needs converting or
    // is out of range, whose error the full evaluation raises).
    static const Value* PeekItem(const Expr* x, Frame& f)
    {
        if (x->args.size() != 1 || (f.proc->isFunction && x->slot == 0))
            return nullptr;
        const Value* v = f.refs[static_cast<size_t>(x->slot)];
        if (v->type != VType::Array || !v->arr || v->arr->upper.size() != 1)
            return nullptr;
        const Expr* a = x->args[0].get();
        if (a->kind != ExprKind::Const && (a->kind != ExprKind::Ident || a->hasArgs || a->slot < 0))
            return nullptr;
        const Value* sub = Peek(a, f);
        if (sub->type != VType::Integer && sub->type != VType::Long)
            return nullptr;
        if (sub->i < 0 || sub->i > v->arr->upper[0])
            return nullptr;
        return &v->arr->items[static_cast<size_t>(sub->i)];
    }

    // A subscript as a whole number, read in place where it can be.
    int64_t Subscript(const Expr* a, Frame& f)
    {
        if (const Value* v = Peek(a, f))
            return ToLong(*v);
        return ToLong(Eval(a, f));
    }

    // An operand of FastDouble: a Double, Integer or Long read in place, or an arithmetic that
    // FastDouble itself computes (a Double); *isDouble tells which.
    static bool FastOperand(const Expr* x, Frame& f, double* value, bool* isDouble)
    {
        while (x->kind == ExprKind::Paren)
            x = x->a.get();
        if (const Value* v = Peek(x, f)) {
            if (v->type == VType::Double) {
                *value = v->d;
                *isDouble = true;
                return true;
            }
            if (v->type == VType::Integer || v->type == VType::Long) {
                *value = static_cast<double>(v->i);
                *isDouble = false;
                return true;
            }
            return false;
        }
        *isDouble = true;
        return x->kind == ExprKind::Binary && FastDouble(x, f, value);
    }

    // Add, Sub and Mul with a Double on one side and a Double, Integer or Long on the other answer
    // the Double of the two numbers (what Binary answers for them), here without making a Value of
    // either side. False, with nothing evaluated that has an effect, for anything else.
    static bool FastDouble(const Expr* x, Frame& f, double* out)
    {
        if (x->op != Op::Add && x->op != Op::Sub && x->op != Op::Mul)
            return false;
        double a = 0, b = 0;
        bool aDouble = false, bDouble = false;
        if (!FastOperand(x->a.get(), f, &a, &aDouble) || !FastOperand(x->b.get(), f, &b, &bDouble) ||
            !(aDouble || bDouble))
            return false;
        *out = x->op == Op::Add ? a + b : x->op == Op::Sub ? a - b : a * b;
        return true;
    }

    // Whether evaluating the expression can neither call anything nor change a variable: constants,
    // the procedure's declared variables and operators on them.
    static bool Pure(const Expr* x, const Frame& f)
    {
        switch (x->kind) {
        case ExprKind::Const: return true;
        case ExprKind::Ident: return !x->hasArgs && x->slot >= 0 && f.proc;
        case ExprKind::Paren:
        case ExprKind::Unary: return Pure(x->a.get(), f);
        case ExprKind::Binary: return Pure(x->a.get(), f) && Pure(x->b.get(), f);
        default: return false;
        }
    }

    // "s = s & tail" on a declared text variable: the tail appended where the text stands, instead of
    // a copy of the whole text made for the operator and another for the assignment, which makes
    // building a long text cost the square of its length. Only for a tail that cannot touch the
    // variable, so that evaluating it after the text is read changes nothing. False when the
    // statement is not of that form (nothing done then).
    bool AppendInPlace(const Stmt& s, Frame& f)
    {
        const Expr* target = s.target.get();
        const Expr* value = s.value.get();
        if (value->kind != ExprKind::Binary || value->op != Op::Concat || target->kind != ExprKind::Ident ||
            target->hasArgs || target->slot < 0 || !f.proc)
            return false;
        const Expr* left = value->a.get();
        if (left->kind != ExprKind::Ident || left->hasArgs || left->slot != target->slot || !Pure(value->b.get(), f))
            return false;
        Value* text = f.refs[static_cast<size_t>(target->slot)];
        if (text->type != VType::String)
            return false;
        const Value tail = Eval(value->b.get(), f);
        if (tail.type == VType::Null)
            return true;  // a text & Null is the text
        try {
            // The frame's texts are charged with what the text grows by, as an assignment of the
            // longer text would charge them.
            if (tail.type == VType::String) {
                CheckStringSize(text->s.size() + tail.s.size());
                f.texts.Set(f.texts.Bytes() + static_cast<int64_t>(tail.s.size()));
                GrowInSpare(text->s, tail.s.size());
                text->s += tail.s;
            } else {
                const std::string t = ToStr(tail);
                CheckStringSize(text->s.size() + t.size());
                f.texts.Set(f.texts.Bytes() + static_cast<int64_t>(t.size()));
                GrowInSpare(text->s, t.size());
                text->s += t;
            }
        } catch (ScriptError& err) {
            if (err.line == 0) {
                err.line = value->line;
                err.column = value->column;
            }
            throw;
        }
        return true;
    }

    Value EvalIdent(const Expr* x, Frame& f)
    {
        if (!x->hasArgs) {
            if (Value* v = Lookup(x, f, false))
                return *v;
            if (const auto p = FindProc(x->name))
                return Call(*p, x, f);
            if (const Value* c = FindConstant(x->name))
                return *c;
            if (FindBuiltin(x->name))
                return CallBuiltin(x, f);
            if (x->name == "err")
                return Value::Int(e.m_errNumber);  // the Err object's default property
            if (f.explicitNames)
                Raise(500, x->display);
            return Value();  // a variable never assigned reads as Empty
        }
        if (!IsOwnResult(x, f)) {
            if (Value* v = Lookup(x, f, false)) {
                if (v->type == VType::Array) {
                    if (x->args.size() == 1) {
                        const int64_t sub = Subscript(x->args[0].get(), f);
                        return ItemAt(*Lookup(x, f, false), sub, x);  // the subscript may have changed it
                    }
                    const std::vector<int64_t> subs = Subscripts(x->args, f);
                    return Item(*Lookup(x, f, false), subs, x);  // the subscripts may have changed it
                }
                if (!FindProc(x->name) && !FindBuiltin(x->name))
                    Raise(13, x->display);
            }
        }
        if (const auto p = FindProc(x->name))
            return Call(*p, x, f);
        if (FindBuiltin(x->name))
            return CallBuiltin(x, f);
        Raise(35, x->display);
    }

    Value EvalMember(const Expr* x, Frame& f)
    {
        if (x->name != "err")
            Raise(424, x->display);
        if (x->member == "number" && x->args.empty())
            return Value::Int(e.m_errNumber);
        if (x->member == "description" && x->args.empty())
            return Value::Str(e.m_errDescription);
        if (x->member == "source" && x->args.empty())
            return Value::Str(e.m_errSource);
        if (x->member == "clear" && x->args.empty()) {
            ClearErr();
            return Value();
        }
        if (x->member == "raise") {
            if (x->args.empty() || x->args.size() > 3)
                Raise(450, "Err.Raise");
            ScriptError err;
            err.number = static_cast<int>(ToLong(Eval(x->args[0].get(), f)));
            if (err.number == 0)
                Raise(5, "Err.Raise 0");
            if (x->args.size() > 1)
                e.m_errSource = ToStr(Eval(x->args[1].get(), f));
            err.description = x->args.size() > 2 ? ToStr(Eval(x->args[2].get(), f)) : ErrorDescription(err.number);
            throw err;
        }
        Raise(438, "Err." + x->member);
    }

    void ClearErr()
    {
        e.m_errNumber = 0;
        e.m_errDescription.clear();
        e.m_errSource.clear();
    }

    std::shared_ptr<Procedure> FindProc(const std::string& name)
    {
        const auto it = e.m_procedures.find(name);
        return it == e.m_procedures.end() ? nullptr : it->second;
    }

    Value CallBuiltin(const Expr* x, Frame& f)
    {
        const Builtin* b = FindBuiltin(x->name);
        const int n = static_cast<int>(x->args.size());
        if (n < b->minArgs || n > b->maxArgs)
            Raise(450, x->display);
        std::vector<Value> args;
        args.reserve(x->args.size());
        for (const ExprPtr& a : x->args)
            args.push_back(Eval(a.get(), f));
        Tick();
        return b->fn(e, args);
    }

    // A call of a script procedure with the arguments written at `x`: ByRef arguments that name a
    // variable are passed as that variable; an array item is copied in and written back after the call.
    Value Call(const Procedure& p, const Expr* x, Frame& caller)
    {
        Frame nf(p, x->args.size());
        struct WriteBack
        {
            const Expr* arg;
            size_t slot;
        };
        std::vector<WriteBack> writeBacks;
        for (size_t k = 0; k < p.params.size(); ++k) {
            const Expr* a = x->args[k].get();
            const size_t slot = k + 1;
            if (!p.params[k].byVal && a->kind == ExprKind::Ident) {
                Value* v = Lookup(a, caller, false);
                if (!a->hasArgs) {
                    // A name that is no variable but a procedure or constant is a value, not a reference.
                    if (v || (!FindProc(a->name) && !FindConstant(a->name) && !FindBuiltin(a->name))) {
                        nf.refs[slot] = v ? v : Lookup(a, caller, true);
                        continue;
                    }
                } else if (v && v->type == VType::Array && !IsOwnResult(a, caller)) {
                    nf.locals[slot] = Own(Eval(a, caller));
                    writeBacks.push_back({a, slot});
                    continue;
                }
            }
            nf.locals[slot] = Own(Eval(a, caller));
        }
        Value result = Invoke(p, nf);
        for (const WriteBack& w : writeBacks) {
            Value* v = Lookup(w.arg, caller, false);
            if (!v || v->type != VType::Array)
                continue;
            const std::vector<int64_t> subs = Subscripts(w.arg->args, caller);
            v = Lookup(w.arg, caller, false);
            if (v && v->arr) {
                const int64_t off = v->arr->Offset(subs);
                if (off >= 0)
                    v->arr->Store(static_cast<size_t>(off), std::move(*nf.refs[w.slot]));
            }
        }
        return result;
    }

    Value Invoke(const Procedure& p, Frame& nf)
    {
        if (++e.m_depth > e.m_limits.depth) {
            --e.m_depth;
            RaiseFatal(28, ErrorDescription(28) + " (mehr als " + std::to_string(e.m_limits.depth) +
                               " verschachtelte Aufrufe)");
        }
        struct Leave
        {
            int& depth;
            ~Leave() { --depth; }
        } leave{e.m_depth};
        CheckStack();
        try {
            ExecBlock(p.body, nf);
        } catch (ScriptError& err) {
            if (err.source.empty() && err.line > 0)
                err.source = p.source;
            // A run that ran out names the procedure it ran out in, not the hook that called it.
            if ((err.number == kErrStepBudget || err.number == kErrTimeLimit) &&
                err.description.find(" in der Prozedur ") == std::string::npos)
                err.description += " in der Prozedur " + (p.display.empty() ? p.name : p.display);
            throw;
        }
        Value result = p.isFunction ? std::move(nf.locals[0]) : Value();
        KeepRoom(nf);
        return result;
    }

    // The largest room of the frame's texts becomes the session's spare when it is larger (and not
    // too large to keep): the frame is done with them.
    void KeepRoom(Frame& f)
    {
        for (Value& v : f.locals) {
            const size_t room = v.s.capacity();
            if (room > e.m_spareText.capacity() && room <= kMaxSpareText) {
                e.m_spareText.swap(v.s);
                e.m_spareText.clear();
            }
        }
    }

    // Grows a text for `more` bytes in the spare room when it would have to move anyway and the
    // spare holds it.
    void GrowInSpare(std::string& text, size_t more)
    {
        const size_t need = text.size() + more;
        if (need <= text.capacity() || need > e.m_spareText.capacity())
            return;
        e.m_spareText.assign(text);
        text.swap(e.m_spareText);
        std::string().swap(e.m_spareText);  // the text's former room, too small to keep
    }

    // ---- statements ----
    Flow ExecBlock(const Block& block, Frame& f)
    {
        for (const StmtPtr& s : block) {
            Flow flow;
            try {
                Tick();
                flow = Exec(*s, f);
            } catch (ScriptError& err) {
                if (err.line == 0) {
                    err.line = s->line;
                    err.column = s->column;
                }
                if (err.fatal || !f.resumeNext)
                    throw;
                e.m_errNumber = err.number;
                e.m_errDescription = err.description;
                continue;
            }
            if (flow != Flow::Normal)
                return flow;
        }
        return Flow::Normal;
    }

    void Assign(const Expr* target, Value value, Frame& f)
    {
        if (target->kind == ExprKind::Member) {
            if (target->name == "err" && target->member == "number" && target->args.empty()) {
                e.m_errNumber = static_cast<int>(ToLong(value));
                return;
            }
            if (target->name == "err" && target->member == "description" && target->args.empty()) {
                e.m_errDescription = ToStr(value);
                return;
            }
            Raise(424, target->display);
        }
        if (target->kind == ExprKind::Index)
            Raise(501, target->display);
        if (!target->hasArgs) {
            Value* slot = Lookup(target, f, true);
            if (PutPlain(slot, value))
                return;
            // The old array goes before the new one is copied, so that assigning a large array
            // anew needs its room once (an array assigned to itself stays as it is).
            if (slot->arr && slot->arr != value.arr)
                slot->arr.reset();
            // A text stays charged while its variable lives: the frame's until the call returns,
            // a global's until the session is cleared.
            MemoryCharge& tally = IsLocal(target, f) ? f.texts : e.m_globalTexts;
            tally.Set(std::max<int64_t>(0, tally.Bytes() + TextBytes(value) - TextBytes(*slot)));
            *slot = Own(std::move(value));
            return;
        }
        Value* v = Lookup(target, f, false);
        if (!v)
            Raise(13, target->display);
        if (target->args.size() == 1) {
            const int64_t sub = Subscript(target->args[0].get(), f);
            v = Lookup(target, f, false);
            Value& item = ItemAt(*v, sub, target);
            v->arr->Store(static_cast<size_t>(&item - v->arr->items.data()), Own(std::move(value)));
            return;
        }
        const std::vector<int64_t> subs = Subscripts(target->args, f);
        v = Lookup(target, f, false);
        Value& item = Item(*v, subs, target);
        v->arr->Store(static_cast<size_t>(&item - v->arr->items.data()), Own(std::move(value)));
    }

    // A value without text or array put where none stood: its fields copied, with nothing to
    // charge or give back (what a counter or a sum in a loop does on every turn). False, with
    // nothing done, for anything else.
    static bool PutPlain(Value* slot, const Value& v)
    {
        if (slot->arr || !slot->s.empty() || v.arr || !v.s.empty())
            return false;
        slot->type = v.type;
        slot->i = v.i;
        slot->d = v.d;
        return true;
    }

    void Dimension(Value* v, const DimItem& item, Frame& f, bool preserve)
    {
        std::vector<int64_t> upper;
        int64_t count = 1;
        for (const ExprPtr& b : item.bounds) {
            const int64_t u = ToLong(Eval(b.get(), f));
            if (u < -1)
                Raise(9, item.target->display);
            upper.push_back(u);
            count *= u + 1;
            if (count > kMaxArrayItems)
                Raise(7, "Datenfeld mit mehr als " + std::to_string(kMaxArrayItems) + " Elementen");
        }
        Charge(count / 64);
        // What the variable held goes first, so that making a large array anew needs its room once.
        if (!preserve)
            *v = Value();
        auto arr = std::make_shared<ScriptArray>();
        arr->upper = upper;
        if (preserve && v->arr)
            arr->nesting = v->arr->nesting;
        arr->ChargeItems(std::max<int64_t>(count, 0));
        arr->items.resize(static_cast<size_t>(std::max<int64_t>(count, 0)));
        if (preserve && v->type == VType::Array && v->arr) {
            const ScriptArray& old = *v->arr;
            if (old.upper.size() != upper.size())
                Raise(9, item.target->display);
            for (size_t k = 0; k + 1 < upper.size(); ++k)
                if (old.upper[k] != upper[k])
                    Raise(9, item.target->display + " (nur die letzte Dimension darf sich ändern)");
            const size_t keep = std::min(old.items.size(), arr->items.size());
            for (size_t k = 0; k < keep; ++k)
                arr->items[k] = std::move(v->arr->items[k]);
            arr->Account();
        }
        v->type = VType::Array;
        v->arr = std::move(arr);
    }

    // Work that one step does not cover (long texts, large arrays) counts as `steps` more, and
    // looks at the clock.
    void Charge(int64_t steps)
    {
        if (steps <= 0)
            return;
        e.m_steps += steps;
        if (e.m_steps > e.m_limits.steps)
            OverBudget();
        CheckClock();
    }

    Flow Exec(const Stmt& s, Frame& f)
    {
        switch (s.kind) {
        case StmtKind::Assign:
            if (!AppendInPlace(s, f))
                Assign(s.target.get(), Eval(s.value.get(), f), f);
            return Flow::Normal;
        case StmtKind::Call: Eval(s.target.get(), f); return Flow::Normal;
        case StmtKind::Dim:
            for (const DimItem& item : s.dims) {
                Value* v = Lookup(item.target.get(), f, true, true);
                if (item.hasBounds && !item.bounds.empty())
                    Dimension(v, item, f, false);
                else if (item.hasBounds) {
                    *v = Value();
                    v->type = VType::Array;
                    v->arr = std::make_shared<ScriptArray>();
                    v->arr->upper = {-1};
                }
            }
            return Flow::Normal;
        case StmtKind::ReDim:
            for (const DimItem& item : s.dims)
                Dimension(Lookup(item.target.get(), f, true, true), item, f, s.preserve);
            return Flow::Normal;
        case StmtKind::Const:
            for (const DimItem& item : s.dims)
                *Lookup(item.target.get(), f, true, true) = Own(Eval(item.bounds[0].get(), f));
            return Flow::Normal;
        case StmtKind::If:
            for (const IfBranch& b : s.branches)
                if (Condition(b.cond.get(), f))
                    return ExecBlock(b.body, f);
            return ExecBlock(s.elseBody, f);
        case StmtKind::Select: return ExecSelect(s, f);
        case StmtKind::For: return ExecFor(s, f);
        case StmtKind::ForEach: return ExecForEach(s, f);
        case StmtKind::Do: return ExecDo(s, f);
        case StmtKind::While:
            while (Condition(s.value.get(), f)) {
                Tick();
                // While has no Exit of its own: every Exit leaves it for the loop or procedure around.
                const Flow flow = ExecBlock(s.body, f);
                if (flow != Flow::Normal)
                    return flow;
            }
            return Flow::Normal;
        case StmtKind::Exit:
            switch (s.exit) {
            case ExitKind::For: return Flow::ExitFor;
            case ExitKind::Do: return Flow::ExitDo;
            default:
                if (!f.proc || f.proc->isFunction != (s.exit == ExitKind::Function))
                    Raise(1002, s.exit == ExitKind::Function ? "'Exit Function' außerhalb einer Function"
                                                             : "'Exit Sub' außerhalb einer Sub");
                return Flow::ExitProc;
            }
        case StmtKind::OnErrorResumeNext:
            f.resumeNext = true;
            ClearErr();
            return Flow::Normal;
        case StmtKind::OnErrorGoto0:
            f.resumeNext = false;
            ClearErr();
            return Flow::Normal;
        }
        return Flow::Normal;
    }

    bool Condition(const Expr* x, Frame& f)
    {
        const Value v = Eval(x, f);
        if (v.type == VType::Null)
            return false;
        return ToBool(v);
    }

    Flow ExecSelect(const Stmt& s, Frame& f)
    {
        const Value subject = Eval(s.value.get(), f);
        for (const CaseClause& c : s.cases) {
            bool match = c.isElse;
            for (const CaseItem& item : c.items) {
                if (match)
                    break;
                int order = 0;
                const Value a = Eval(item.a.get(), f);
                if (item.kind == CaseItem::Equal) {
                    match = Compare(subject, a, false, &order).type == VType::Boolean && order == 0;
                } else if (item.kind == CaseItem::Range) {
                    const Value b = Eval(item.b.get(), f);
                    int upper = 0;
                    match = Compare(subject, a, false, &order).type == VType::Boolean && order >= 0 &&
                            Compare(subject, b, false, &upper).type == VType::Boolean && upper <= 0;
                } else {
                    const Value r = Binary(item.op, subject, a);
                    match = r.type != VType::Null && ToBool(r);
                }
            }
            if (match)
                return ExecBlock(c.body, f);
        }
        return Flow::Normal;
    }

    // After a turn of a loop: whether the loop ends, and the flow it hands on (its own kind of Exit
    // ends just the loop).
    static bool Leaves(Flow flow, Flow own, Flow* out)
    {
        if (flow == Flow::Normal)
            return false;
        *out = flow == own ? Flow::Normal : flow;
        return true;
    }

    Flow ExecFor(const Stmt& s, Frame& f)
    {
        const Value start = Eval(s.value.get(), f);
        const Value limit = Eval(s.limit.get(), f);
        const Value step = s.step ? Eval(s.step.get(), f) : Value::Int(1);
        if (start.IsIntegral() && limit.IsIntegral() && step.IsIntegral())
            return Count<int64_t>(s, f, start.i, limit.i, step.i);
        return Count<double>(s, f, ToDouble(start), ToDouble(limit), ToDouble(step));
    }

    // The turns of a For loop in whole numbers while every bound is one, else in doubles.
    template <class N>
    Flow Count(const Stmt& s, Frame& f, N x, N to, N by)
    {
        for (;;) {
            // The variable holds the first value beyond the limit when the loop ends.
            const Value next = std::is_same_v<N, int64_t> ? Value::Int(static_cast<int64_t>(x))
                                                          : Value::Dbl(static_cast<double>(x));
            Value* variable = Lookup(s.target.get(), f, true);
            if (!PutPlain(variable, next))
                *variable = next;
            if ((by >= 0 && x > to) || (by < 0 && x < to))
                return Flow::Normal;
            Tick();
            Flow out;
            if (Leaves(ExecBlock(s.body, f), Flow::ExitFor, &out))
                return out;
            // The body may change the loop variable; the next turn counts on from it.
            const Value& now = *Lookup(s.target.get(), f, true);  // read before anything else looks up
            if constexpr (std::is_same_v<N, int64_t>) {
                if (now.type == VType::Double)
                    return Count<double>(s, f, now.d + static_cast<double>(by), static_cast<double>(to),
                                         static_cast<double>(by));
                x = ToLong(now) + by;
                if (x > INT32_MAX || x < INT32_MIN)
                    Raise(6, s.target->display);
            } else {
                x = ToDouble(now) + by;
            }
        }
    }

    Flow ExecForEach(const Stmt& s, Frame& f)
    {
        const Value group = Eval(s.value.get(), f);
        if (group.type != VType::Array || !group.arr)
            Raise(451, s.value->display.empty() ? "For Each" : s.value->display);
        const std::shared_ptr<ScriptArray> items = group.arr;  // kept alive while the body runs
        for (size_t k = 0; k < items->items.size(); ++k) {
            Tick();
            *Lookup(s.target.get(), f, true) = Own(items->items[k]);
            Flow out;
            if (Leaves(ExecBlock(s.body, f), Flow::ExitFor, &out))
                return out;
        }
        return Flow::Normal;
    }

    Flow ExecDo(const Stmt& s, Frame& f)
    {
        for (;;) {
            Tick();
            if (s.hasCond && s.condAtTop && Condition(s.value.get(), f) == s.until)
                return Flow::Normal;
            Flow out;
            if (Leaves(ExecBlock(s.body, f), Flow::ExitDo, &out))
                return out;
            if (s.hasCond && !s.condAtTop && Condition(s.value.get(), f) == s.until)
                return Flow::Normal;
        }
    }

    // ---- operators ----
    static bool IsNull(const Value& v) { return v.type == VType::Null; }

    static Value IntResult(int64_t n, const Value& a, const Value& b)
    {
        // Integer op Integer stays Integer while it fits, else widens to Long, then Double.
        if (a.type == VType::Integer && b.type == VType::Integer)
            return Value::Int(n);
        if (n >= INT32_MIN && n <= INT32_MAX) {
            Value v = Value::Int(n);
            if (v.type == VType::Integer)
                v.type = VType::Long;
            if (a.type != VType::Long && b.type != VType::Long && (a.type == VType::Integer || b.type == VType::Integer))
                return Value::Int(n);
            return v;
        }
        return Value::Dbl(static_cast<double>(n));
    }

    static Value Numeric(const Value& v)
    {
        // Empty counts as 0, a numeric string as its number.
        if (v.IsNumeric())
            return v.type == VType::Boolean ? Value::Int(v.i) : v;
        if (v.type == VType::Empty)
            return Value::Int(0);
        return Value::Dbl(ToDouble(v));
    }

    static Value Unary(Op op, const Value& a)
    {
        if (IsNull(a))
            return a;
        if (op == Op::Neg) {
            const Value n = Numeric(a);
            if (n.IsIntegral())
                return IntResult(-n.i, n, n);
            return n.type == VType::Date ? Value::Date(-n.d) : Value::Dbl(-n.d);
        }
        if (a.type == VType::Boolean)
            return Value::Bool(a.i == 0);
        return Value::Int(~ToLong(a));
    }

    static Value Logical(Op op, const Value& a, const Value& b)
    {
        if (IsNull(a) || IsNull(b)) {
            // Null And False is False, Null Or True is True; otherwise Null.
            const Value& other = IsNull(a) ? b : a;
            if (!IsNull(other) && other.type == VType::Boolean) {
                if (op == Op::And && other.i == 0)
                    return Value::Bool(false);
                if (op == Op::Or && other.i != 0)
                    return Value::Bool(true);
            }
            return Value::Null();
        }
        const bool boolean = (a.type == VType::Boolean || a.type == VType::String) &&
                             (b.type == VType::Boolean || b.type == VType::String);
        const int64_t x = a.type == VType::String ? (ToBool(a) ? -1 : 0) : ToLong(a);
        const int64_t y = b.type == VType::String ? (ToBool(b) ? -1 : 0) : ToLong(b);
        int64_t r = 0;
        switch (op) {
        case Op::And: r = x & y; break;
        case Op::Or: r = x | y; break;
        case Op::Xor: r = x ^ y; break;
        case Op::Eqv: r = ~(x ^ y); break;
        default: r = ~x | y; break;  // Imp
        }
        if (boolean)
            return Value::Bool(r != 0);
        return IntResult(static_cast<int32_t>(r), a.type == VType::Boolean ? Value::Int(0) : Numeric(a),
                         b.type == VType::Boolean ? Value::Int(0) : Numeric(b));
    }

    static Value Binary(Op op, const Value& a, const Value& b)
    {
        switch (op) {
        case Op::Concat: {
            if (IsNull(a) && IsNull(b))
                return Value::Null();
            std::string s = IsNull(a) ? std::string() : ToStr(a);
            const std::string t = IsNull(b) ? std::string() : ToStr(b);
            CheckStringSize(s.size() + t.size());
            s += t;
            return Value::Str(std::move(s));
        }
        case Op::Eq:
        case Op::Ne:
        case Op::Lt:
        case Op::Le:
        case Op::Gt:
        case Op::Ge: {
            int order = 0;
            const Value r = Compare(a, b, false, &order);
            if (r.type == VType::Null)
                return r;
            switch (op) {
            case Op::Eq: return Value::Bool(order == 0);
            case Op::Ne: return Value::Bool(order != 0);
            case Op::Lt: return Value::Bool(order < 0);
            case Op::Le: return Value::Bool(order <= 0);
            case Op::Gt: return Value::Bool(order > 0);
            default: return Value::Bool(order >= 0);
            }
        }
        case Op::And:
        case Op::Or:
        case Op::Xor:
        case Op::Eqv:
        case Op::Imp: return Logical(op, a, b);
        default: break;
        }
        if (IsNull(a) || IsNull(b))
            return Value::Null();
        if (op == Op::Add && a.type == VType::String && b.type == VType::String) {
            CheckStringSize(a.s.size() + b.s.size());
            return Value::Str(a.s + b.s);
        }
        const bool whole = (a.type == VType::Integer || a.type == VType::Long) &&
                           (b.type == VType::Integer || b.type == VType::Long);
        if (whole && op != Op::Div && op != Op::Pow) {
            // Two whole numbers answer what the general path below answers for them, without its
            // copies of the operands: a counter's arithmetic in a loop is most of the loop.
            switch (op) {
            case Op::Add: return IntResult(a.i + b.i, a, b);
            case Op::Sub: return IntResult(a.i - b.i, a, b);
            case Op::Mul: return IntResult(a.i * b.i, a, b);
            case Op::IntDiv:
            case Op::Mod:
                if (b.i == 0)
                    Raise(11);
                return IntResult(op == Op::IntDiv ? a.i / b.i : a.i % b.i, a, b);
            default: break;
            }
        }
        const Value x = Numeric(a), y = Numeric(b);
        const bool integral = x.IsIntegral() && y.IsIntegral();
        switch (op) {
        case Op::Add:
            if (integral)
                return IntResult(x.i + y.i, x, y);
            if (x.type == VType::Date || y.type == VType::Date)
                return Value::Date(ToDouble(x) + ToDouble(y));
            return Value::Dbl(ToDouble(x) + ToDouble(y));
        case Op::Sub:
            if (integral)
                return IntResult(x.i - y.i, x, y);
            return Value::Dbl(ToDouble(x) - ToDouble(y));
        case Op::Mul:
            if (integral)
                return IntResult(x.i * y.i, x, y);
            return Value::Dbl(ToDouble(x) * ToDouble(y));
        case Op::Div: {
            const double d = ToDouble(y);
            if (d == 0)
                Raise(11);
            return Value::Dbl(ToDouble(x) / d);
        }
        case Op::Pow: {
            const double base = ToDouble(x), exponent = ToDouble(y);
            if (base < 0 && exponent != std::floor(exponent))
                Raise(5, "negative Basis mit gebrochenem Exponenten");
            return Value::Dbl(std::pow(base, exponent));
        }
        case Op::IntDiv:
        case Op::Mod: {
            const int64_t p = ToLong(x), q = ToLong(y);
            if (q == 0)
                Raise(11);
            const int64_t r = op == Op::IntDiv ? p / q : p % q;
            const Value lx = x.IsIntegral() ? x : Value::Int(p), ly = y.IsIntegral() ? y : Value::Int(q);
            return IntResult(r, lx.type == VType::Double ? Value::Int(p) : lx, ly.type == VType::Double ? Value::Int(q) : ly);
        }
        default: return Value();
        }
    }
};

// ---- what the session calls -----------------------------------------------------------------------

void ChargeSteps(ScriptEngine& e, int64_t steps) { Interp{e}.Charge(steps); }

void ExecTopLevel(ScriptEngine& e, const Block& block, Frame& f) { Interp{e}.ExecBlock(block, f); }

Value EvalExpression(ScriptEngine& e, const Expr* x, Frame& f) { return Interp{e}.Eval(x, f); }

Value InvokeProcedure(ScriptEngine& e, const Procedure& p, Frame& f) { return Interp{e}.Invoke(p, f); }

}  // namespace qvscript
