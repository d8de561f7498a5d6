// Running a translated formula: with its bookkeeping (Run) or, for a formula that assigns nothing,
// straight through (RunCached); and CFormulaEvaluator, which translates and runs one text.
#include "values/formula_evaluator.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "values/formula_cache.h"
#include "values/formula_parts.h"
#include "values/formula_program.h"
#include "values/parser_texts.h"

namespace pt = parser_texts;

namespace formula {

namespace {

void RecordUndefined(const Program& p, std::uint32_t slot, std::vector<FormulaMessage>* messages)
{
    messages->push_back({32, "'" + Quoted(p.slotNames[slot]) + pt::kNotDefined});
}

// The first use of a slot: an unknown name is recorded and counts as 0 from here on.
inline void CheckDefined(const Program& p, std::uint32_t slot, double* slots, std::uint8_t* defined,
                         std::vector<FormulaMessage>* messages)
{
    if (!defined[slot]) {
        RecordUndefined(p, slot, messages);
        defined[slot] = 1;
        slots[slot] = 0;
    }
}

}  // namespace

bool Run(const Program& p, double* slots, std::uint8_t* defined, std::vector<FormulaMessage>* messages,
         double* result, std::string* failText)
{
    double small[32];
    std::vector<double> large;
    double* stack = small;
    if (p.maxStack > 32) {
        large.resize(p.maxStack);
        stack = large.data();
    }
    double* sp = stack;  // one past the top
    for (const Instr& in : p.code) {
        switch (in.op) {
        case Op::Const:
            *sp++ = in.number;
            break;
        case Op::LoadFirst:
            if (!defined[in.index]) {
                RecordUndefined(p, in.index, messages);
                defined[in.index] = 1;
                slots[in.index] = 0;
            }
            [[fallthrough]];
        case Op::Load:
            *sp++ = slots[in.index];
            break;
        case Op::Touch:
            if (!defined[in.index]) {
                RecordUndefined(p, in.index, messages);
                defined[in.index] = 1;
                slots[in.index] = 0;
            }
            break;
        case Op::Store:
            slots[in.index] = sp[-1];
            break;
        case Op::AddTo:
            sp[-1] = slots[in.index] += sp[-1];
            break;
        case Op::SubFrom:
            sp[-1] = slots[in.index] -= sp[-1];
            break;
        case Op::MulBy:
            sp[-1] = slots[in.index] *= sp[-1];
            break;
        case Op::DivBy:
            if (sp[-1] == 0) {
                messages->push_back({64, pt::kDivByZero});
                *failText = pt::kDivByZeroFail;
                return false;
            }
            sp[-1] = slots[in.index] /= sp[-1];
            break;
        case Op::Add:
            --sp;
            sp[-1] += *sp;
            break;
        case Op::Sub:
            --sp;
            sp[-1] -= *sp;
            break;
        case Op::Mul:
            --sp;
            sp[-1] *= *sp;
            break;
        case Op::Div:
            --sp;
            if (*sp == 0) {
                messages->push_back({64, pt::kDivByZero});
                *failText = pt::kDivByZeroFail;
                return false;
            }
            sp[-1] /= *sp;
            break;
        case Op::Pow:
            --sp;
            sp[-1] = std::pow(sp[-1], *sp);
            break;
        case Op::Square:
            sp[-1] *= sp[-1];
            break;
        case Op::AddC:
            sp[-1] += in.number;
            break;
        case Op::SubC:
            sp[-1] -= in.number;
            break;
        case Op::MulC:
            sp[-1] *= in.number;
            break;
        case Op::DivC:
            sp[-1] /= in.number;
            break;
        case Op::AddV:
            if (in.arity)
                CheckDefined(p, in.index, slots, defined, messages);
            sp[-1] += slots[in.index];
            break;
        case Op::SubV:
            if (in.arity)
                CheckDefined(p, in.index, slots, defined, messages);
            sp[-1] -= slots[in.index];
            break;
        case Op::MulV:
            if (in.arity)
                CheckDefined(p, in.index, slots, defined, messages);
            sp[-1] *= slots[in.index];
            break;
        case Op::DivV:
            if (in.arity)
                CheckDefined(p, in.index, slots, defined, messages);
            if (slots[in.index] == 0) {
                messages->push_back({64, pt::kDivByZero});
                *failText = pt::kDivByZeroFail;
                return false;
            }
            sp[-1] /= slots[in.index];
            break;
        case Op::Neg:
            sp[-1] = -sp[-1];
            break;
        case Op::Not:
            sp[-1] = sp[-1] == 0 ? 1.0 : 0.0;
            break;
        case Op::Lt:
            --sp;
            sp[-1] = sp[-1] < *sp ? 1.0 : 0.0;
            break;
        case Op::Gt:
            --sp;
            sp[-1] = sp[-1] > *sp ? 1.0 : 0.0;
            break;
        case Op::Le:
            --sp;
            sp[-1] = sp[-1] <= *sp ? 1.0 : 0.0;
            break;
        case Op::Ge:
            --sp;
            sp[-1] = sp[-1] >= *sp ? 1.0 : 0.0;
            break;
        case Op::Eq:
            --sp;
            sp[-1] = sp[-1] == *sp ? 1.0 : 0.0;
            break;
        case Op::Ne:
            --sp;
            sp[-1] = sp[-1] != *sp ? 1.0 : 0.0;
            break;
        case Op::And:
            --sp;
            sp[-1] = (sp[-1] != 0 && *sp != 0) ? 1.0 : 0.0;
            break;
        case Op::Or:
            --sp;
            sp[-1] = (sp[-1] != 0 || *sp != 0) ? 1.0 : 0.0;
            break;
        case Op::Call: {
            sp -= in.arity;
            const char* fail = nullptr;
            const double v = in.fn(sp, &fail);
            if (fail) {
                *failText = fail;
                return false;
            }
            *sp++ = v;
            break;
        }
        case Op::Call1: {
            const char* fail = nullptr;
            const double v = in.fn1(sp[-1], &fail);
            if (fail) {
                *failText = fail;
                return false;
            }
            sp[-1] = v;
            break;
        }
        case Op::MulCV:
            if (in.arity)
                CheckDefined(p, in.index, slots, defined, messages);
            *sp++ = in.number * slots[in.index];
            break;
        case Op::LoadSquare:
            if (in.arity)
                CheckDefined(p, in.index, slots, defined, messages);
            *sp++ = slots[in.index] * slots[in.index];
            break;
        case Op::LoadCall1: {
            if (in.arity)
                CheckDefined(p, in.index, slots, defined, messages);
            const char* fail = nullptr;
            const double v = in.fn1(slots[in.index], &fail);
            if (fail) {
                *failText = fail;
                return false;
            }
            *sp++ = v;
            break;
        }
        case Op::Pop:
            --sp;
            break;
        case Op::Raise: {
            const Error& e = p.errors[in.index];
            if (e.code != 0)
                messages->push_back({e.code, e.message});
            *failText = e.failText;
            return false;
        }
        case Op::End:
            *result = sp[-1];
            return true;
        }
    }
    *result = sp[-1];
    return true;
}

// The steps of Run without its bookkeeping, with the top of the stack held in a local and each
// instruction jumping straight to the next one's code: a formula read after every change of its
// variables spends most of its time here. The checks before the run are in the same function, since
// a function of this form is never inlined and a read should be one call.
bool RunCached(CFormulaCache* cache, const CQORParser* parser, double* result)
{
    if (!cache->pure || cache->parser != parser || cache->bindEpoch != g_bindEpoch)
        return false;
    const unsigned angleGeneration = g_angleUnitGeneration;
    if (cache->valueEpoch != g_valueEpoch) {
        // A slot's own counter is left as it was: EvaluateBound then counts the slot as changed and
        // runs again, which gives the same outcome.
        CSlotBindings& b = cache->bindings;
        const size_t n = b.size();
        const double** const sources = b.sources();
        double* const values = b.values();
        for (size_t i = 0; i < n; ++i)
            if (const double* value = sources[i])
                values[i] = *value;
        cache->valueEpoch = g_valueEpoch;
        cache->haveOutcome = false;  // an outcome of the values before
    } else if (cache->haveOutcome && cache->angleGeneration == angleGeneration) {
        // A failure is told by the full evaluation, with its messages.
        if (!cache->ok)
            return false;
        *result = cache->result;
        return true;
    }
    const Program& p = cache->program;
    const double* const slots = cache->bindings.values();
    static const void* const kSteps[] = {
        &&Const, &&Load,  &&Load,  &&Impure, &&Impure, &&Impure, &&Impure, &&Impure, &&Impure,
        &&Add,   &&Sub,   &&Mul,   &&Div,    &&Pow,    &&Square, &&AddC,   &&SubC,   &&MulC,
        &&DivC,  &&AddV,  &&SubV,  &&MulV,   &&DivV,   &&Neg,    &&Not,    &&Lt,     &&Gt,
        &&Le,    &&Ge,    &&Eq,    &&Ne,     &&And,    &&Or,     &&Call,   &&Call1,  &&Pop,    &&Impure,
        &&MulCV, &&LoadSquare, &&LoadCall1, &&End,
    };
    static_assert(sizeof(kSteps) / sizeof(kSteps[0]) == static_cast<size_t>(Op::End) + 1);
    double stack[kPureStack + 1];
    double* sp = stack;  // one past the values below the top
    double top = 0;
    const Instr* in = p.code.data();
#define QOR_NEXT goto* kSteps[static_cast<int>((++in)->op)]
    goto* kSteps[static_cast<int>(in->op)];
Const:
    *sp++ = top;
    top = in->number;
    QOR_NEXT;
Load:
    *sp++ = top;
    top = slots[in->index];
    QOR_NEXT;
Add:
    top = *--sp + top;
    QOR_NEXT;
Sub:
    top = *--sp - top;
    QOR_NEXT;
Mul:
    top = *--sp * top;
    QOR_NEXT;
Div:
    if (top == 0)
        return false;
    top = *--sp / top;
    QOR_NEXT;
Pow:
    top = std::pow(*--sp, top);
    QOR_NEXT;
Square:
    top *= top;
    QOR_NEXT;
AddC:
    top += in->number;
    QOR_NEXT;
SubC:
    top -= in->number;
    QOR_NEXT;
MulC:
    top *= in->number;
    QOR_NEXT;
DivC:
    top /= in->number;
    QOR_NEXT;
AddV:
    top += slots[in->index];
    QOR_NEXT;
SubV:
    top -= slots[in->index];
    QOR_NEXT;
MulV:
    top *= slots[in->index];
    QOR_NEXT;
DivV:
    if (slots[in->index] == 0)
        return false;
    top /= slots[in->index];
    QOR_NEXT;
Neg:
    top = -top;
    QOR_NEXT;
Not:
    top = top == 0 ? 1.0 : 0.0;
    QOR_NEXT;
Lt:
    top = *--sp < top ? 1.0 : 0.0;
    QOR_NEXT;
Gt:
    top = *--sp > top ? 1.0 : 0.0;
    QOR_NEXT;
Le:
    top = *--sp <= top ? 1.0 : 0.0;
    QOR_NEXT;
Ge:
    top = *--sp >= top ? 1.0 : 0.0;
    QOR_NEXT;
Eq:
    top = *--sp == top ? 1.0 : 0.0;
    QOR_NEXT;
Ne:
    top = *--sp != top ? 1.0 : 0.0;
    QOR_NEXT;
And: {
    const double left = *--sp;
    top = (left != 0 && top != 0) ? 1.0 : 0.0;
    QOR_NEXT;
}
Or: {
    const double left = *--sp;
    top = (left != 0 || top != 0) ? 1.0 : 0.0;
    QOR_NEXT;
}
Call: {
    // The arguments in a row: the top joins those below it (hence one place more than maxStack).
    *sp = top;
    double* args = sp - (in->arity - 1);
    const char* fail = nullptr;
    top = in->fn(args, &fail);
    if (fail)
        return false;
    sp = args;
    QOR_NEXT;
}
Call1: {
    const char* fail = nullptr;
    top = in->fn1(top, &fail);
    if (fail)
        return false;
    QOR_NEXT;
}
Pop:
    top = *--sp;
    QOR_NEXT;
MulCV:
    *sp++ = top;
    top = in->number * slots[in->index];
    QOR_NEXT;
LoadSquare:
    *sp++ = top;
    top = slots[in->index] * slots[in->index];
    QOR_NEXT;
LoadCall1: {
    *sp++ = top;
    const char* fail = nullptr;
    top = in->fn1(slots[in->index], &fail);
    if (fail)
        return false;
    QOR_NEXT;
}
#undef QOR_NEXT
End:
    // A successful run of such a program records no message.
    cache->haveOutcome = true;
    cache->angleGeneration = angleGeneration;
    cache->ok = true;
    cache->result = top;
    cache->messages.reset();
    *result = top;
    return true;
Impure:
    return false;
}

}  // namespace formula

// ================================================================================================
// CFormulaEvaluator
// ================================================================================================

CFormulaEvaluator::CFormulaEvaluator(const std::string& text) : m_text(text)
{
    m_symbols["pi"] = formula::kPi;
    m_symbols["e"] = formula::kE;
}

void CFormulaEvaluator::SetSymbol(const std::string& name, double value) { m_symbols[name] = value; }

bool CFormulaEvaluator::GetSymbol(const std::string& name, double* value) const
{
    const auto it = m_symbols.find(name);
    if (it == m_symbols.end())
        return false;
    *value = it->second;
    return true;
}

double CFormulaEvaluator::Evaluate()
{
    formula::Program compiled;
    formula::Compile(m_text, &compiled);
    const formula::Program* program = &compiled;
    const size_t n = program->slotNames.size();
    std::vector<double> slots(n, 0.0);
    std::vector<std::uint8_t> defined(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const auto it = m_symbols.find(program->slotNames[i]);
        if (it != m_symbols.end()) {
            slots[i] = it->second;
            defined[i] = 1;
        }
    }
    std::vector<FormulaMessage> messages;
    double result = 0;
    std::string failText;
    const bool ok = formula::Run(*program, slots.data(), defined.data(), &messages, &result, &failText);
    for (size_t i = 0; i < n; ++i)
        if (defined[i])
            m_symbols[program->slotNames[i]] = slots[i];
    for (auto& m : messages) {
        m_messages.push_back(std::move(m.message));
        m_codes.push_back(m.code);
    }
    if (!ok)
        throw CFormulaException(failText);
    return result;
}

double CFormulaEvaluator::EvaluateText(const std::string& text)
{
    m_text = text;
    return Evaluate();
}
