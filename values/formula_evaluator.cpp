#include "values/formula_evaluator.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "base/textcore.h"
#include "values/formula_cache.h"
#include "values/formula_program.h"
#include "values/parser_texts.h"

namespace pt = parser_texts;

// ================================================================================================
// Angle unit and random generator
// ================================================================================================

// Defined in angle_unit_setting.cpp: the text of the setting "angleUnit" ("" when it cannot be read).
std::string ReadAngleUnitSetting();

namespace {

int g_angleUnit = -1;  // -1 until first read
AngleUnitSource g_angleUnitSource = nullptr;

std::uint64_t g_randomState = 0x9E3779B97F4A7C15ull;

// splitmix64: small, fast and good enough for dice; the quality is not specified.
std::uint64_t NextRandom()
{
    std::uint64_t z = (g_randomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct RandomSeeder
{
    RandomSeeder() { SeedRandom(); }
} g_randomSeeder;

}  // namespace

int AngleUnitFromText(const std::string& text)
{
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    }
    return static_cast<int>(value);
}

int GetAngleUnit()
{
    if (g_angleUnit == -1)
        g_angleUnit = AngleUnitFromText(g_angleUnitSource ? g_angleUnitSource() : ReadAngleUnitSetting());
    return g_angleUnit;
}

void SetAngleUnitSource(AngleUnitSource source)
{
    g_angleUnitSource = source;
    g_angleUnit = -1;
    ++formula::g_angleUnitGeneration;
}

int TruncToInt32(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.0)
        return INT_MAX;
    if (x <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(x);
}

void SeedRandom()
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    g_randomState = static_cast<std::uint64_t>(seconds);
}

int RandomBelow(int n)
{
    if (n <= 0)
        return 0;
    return static_cast<int>((NextRandom() >> 33) % static_cast<std::uint64_t>(n));
}

bool PercentChance(int n)
{
    if (n <= 0)
        return false;
    if (n >= 100)
        return true;
    // n of the 100 outcomes 0..99 count as a hit.
    return RandomBelow(100) >= 100 - n;
}

int RollDice(int count, int sides)
{
    const int draws = std::min(count, kMaxDice);
    long long sum = 0;
    for (int i = 0; i < draws; ++i)
        sum += static_cast<long long>(RandomBelow(sides)) + 1;
    return static_cast<int>(std::min<long long>(sum, INT_MAX));
}

// ================================================================================================
// Function tables
// ================================================================================================

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;

double ToRadians(double x)
{
    switch (GetAngleUnit()) {
    case 1:
        return x * 0.017453292519943295;
    case 2:
        return x * 0.015707963267948967;
    default:
        return x;
    }
}

double FromRadians(double r)
{
    switch (GetAngleUnit()) {
    case 1:
        return r * 57.29577951308232;
    case 2:
        return r * 63.66197723675813;
    default:
        return r;
    }
}

#define FN1(name, expr)                               \
    double name(double x, const char** /*fail*/)      \
    {                                                 \
        return (expr);                                \
    }

FN1(FnAbs, std::fabs(x))
FN1(FnAtan, FromRadians(std::atan(x)))
FN1(FnAcot, FromRadians(1.5707963267948966 - std::atan(x)))
FN1(FnArcosh, std::log(x + std::sqrt(x * x - 1)))
FN1(FnArsinh, std::log(x + std::sqrt(x * x + 1)))
FN1(FnArtanh, 0.5 * std::log((x + 1) / (1 - x)))
FN1(FnArcoth, 0.5 * std::log((x + 1) / (x - 1)))
FN1(FnCeil, std::ceil(x))
FN1(FnFloor, std::floor(x))
FN1(FnExp, std::exp(x))
FN1(FnCos, std::cos(ToRadians(x)))
FN1(FnSin, std::sin(ToRadians(x)))
FN1(FnTan, std::tan(ToRadians(x)))
FN1(FnCot, 1 / std::tan(ToRadians(x)))
FN1(FnCosh, std::cosh(x))
FN1(FnSinh, std::sinh(x))
FN1(FnTanh, std::tanh(x))
FN1(FnCoth, 1 / std::tanh(x))
FN1(FnInt, static_cast<double>(TruncToInt32(x)))
FN1(FnRand, static_cast<double>(RandomBelow(TruncToInt32(x))))
FN1(FnPercent, PercentChance(TruncToInt32(x)) ? 1.0 : 0.0)
FN1(FnRad, x * 3.141592653589793 / 180)
FN1(FnGrad, x * 180 / 3.141592653589793)
#undef FN1

double FnAcos(double x, const char** fail)
{
    if (std::fabs(x) > 1) {
        *fail = pt::kFailAcos;
        return 0;
    }
    return FromRadians(std::acos(x));
}
double FnAsin(double x, const char** fail)
{
    if (std::fabs(x) > 1) {
        *fail = pt::kFailAsin;
        return 0;
    }
    return FromRadians(std::asin(x));
}
double FnLog(double x, const char** fail)
{
    if (x < 0) {
        *fail = pt::kFailLog;
        return 0;
    }
    return std::log(x);
}
double FnLog10(double x, const char** fail)
{
    if (x < 0) {
        *fail = pt::kFailLog10;
        return 0;
    }
    return std::log10(x);
}
double FnSqrt(double x, const char** fail)
{
    if (x < 0) {
        *fail = pt::kFailSqrt;
        return 0;
    }
    return std::sqrt(x);
}

double FnMin(const double* a, const char**) { return a[0] > a[1] ? a[1] : a[0]; }
double FnMax(const double* a, const char**) { return a[1] > a[0] ? a[1] : a[0]; }
double FnMod(const double* a, const char** fail)
{
    if (a[1] == 0) {
        *fail = pt::kFailMod;
        return 0;
    }
    return std::fmod(a[0], a[1]);
}
double FnPow(const double* a, const char**) { return std::pow(a[0], a[1]); }
double FnRoll(const double* a, const char**)
{
    return static_cast<double>(RollDice(TruncToInt32(a[0]), TruncToInt32(a[1])));
}

double FnIf(const double* a, const char**) { return a[0] != 0 ? a[1] : a[2]; }
double FnNdate(const double* a, const char**)
{
    const double d = a[0], m = a[1], y = a[2];
    double Y, M;
    if (m > 2) {
        Y = y;
        M = m + 1;
    } else {
        Y = y - 1;
        M = m + 13;
    }
    // Both truncations are 32-bit; their difference is taken without overflow.
    const long long days = static_cast<long long>(TruncToInt32(Y * 365.25)) - TruncToInt32(M * -30.6);
    return static_cast<double>(days) + d - 621049;
}

struct FunctionEntry
{
    FunctionEntry(formula::Function1 f, bool isRandom = false) : arity(1), fn1(f), random(isRandom) {}
    FunctionEntry(int n, formula::Function f, bool isRandom = false) : arity(n), fn(f), random(isRandom) {}
    int arity;
    formula::Function fn = nullptr;
    formula::Function1 fn1 = nullptr;
    bool random;
};

// Filled once when the program starts; never changed.
const std::unordered_map<std::string_view, FunctionEntry> g_functions = {
    {"abs", {FnAbs}},               {"acos", {FnAcos}},             {"asin", {FnAsin}},             {"atan", {FnAtan}},
    {"acot", {FnAcot}},             {"arcosh", {FnArcosh}},         {"arsinh", {FnArsinh}},         {"artanh", {FnArtanh}},
    {"arcoth", {FnArcoth}},         {"ceil", {FnCeil}},             {"floor", {FnFloor}},           {"exp", {FnExp}},
    {"cos", {FnCos}},               {"sin", {FnSin}},               {"tan", {FnTan}},               {"cot", {FnCot}},
    {"cosh", {FnCosh}},             {"sinh", {FnSinh}},             {"tanh", {FnTanh}},             {"coth", {FnCoth}},
    {"log", {FnLog}},               {"log10", {FnLog10}},           {"sqrt", {FnSqrt}},             {"int", {FnInt}},
    {"rand", {FnRand, true}},       {"percent", {FnPercent, true}}, {"rad", {FnRad}},               {"grad", {FnGrad}},
    {"min", {2, FnMin}},            {"max", {2, FnMax}},            {"mod", {2, FnMod}},            {"pow", {2, FnPow}},
    {"roll", {2, FnRoll, true}},    {"if", {3, FnIf}},              {"ndate", {3, FnNdate}},
};

}  // namespace

// ================================================================================================
// Translation
// ================================================================================================

namespace formula {

unsigned g_angleUnitGeneration = 0;

bool BuiltinConstant(std::string_view name, double* value)
{
    if (name == "pi") {
        *value = kPi;
        return true;
    }
    if (name == "e") {
        *value = kE;
        return true;
    }
    return false;
}

namespace {

using qor::IsDigit;
using qor::IsSpace;
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool ParseDecimal(std::string_view text, double* out, bool* overflow)
{
    *overflow = false;
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    double v = 0;
    const auto res = std::from_chars(first, last, v);
    if (res.ptr != last || first == last)
        return false;
    if (res.ec == std::errc()) {
        *out = v;
        return true;
    }
    if (res.ec != std::errc::result_out_of_range)
        return false;
    // Out of range: the position of the first significant digit relative to the point, plus the
    // exponent, tells a number too large from one too small.
    const char* p = first;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    long long magnitude = 0;
    bool seenPoint = false, significant = false;
    for (; p != last && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            seenPoint = true;
            continue;
        }
        if (!significant && *p == '0') {
            if (seenPoint)
                --magnitude;
            continue;
        }
        if (!significant) {
            significant = true;
            if (seenPoint) {
                --magnitude;
                break;
            }
        }
        if (!seenPoint)
            ++magnitude;
    }
    while (p != last && *p != 'e' && *p != 'E')
        ++p;
    long long exponent = 0;
    if (p != last) {
        ++p;
        bool negExp = false;
        if (p != last && (*p == '+' || *p == '-'))
            negExp = *p++ == '-';
        for (; p != last; ++p)
            exponent = std::min<long long>(exponent * 10 + (*p - '0'), 1000000000);
        if (negExp)
            exponent = -exponent;
    }
    if (magnitude + exponent > 0) {
        *overflow = true;
        *out = negative ? -HUGE_VAL : HUGE_VAL;
    } else {
        *out = negative ? -0.0 : 0.0;
    }
    return true;
}

namespace {

// The number a literal stands for, accepting exactly what a stream extraction of a double in the
// classic locale accepts on the whole literal: too large fails, too small becomes zero.
bool ConvertLiteral(std::string_view literal, double* out)
{
    bool overflow = false;
    return ParseDecimal(literal, out, &overflow) && !overflow;
}

// The UTF-8 character at text[pos], or U+FFFD when the bytes there are not one.
std::string Utf8CharAt(std::string_view text, size_t pos)
{
    const auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned c = byte(pos);
    size_t len = 0;
    unsigned lo = 0x80, hi = 0xBF;  // range of the second byte
    if (c < 0x80)
        len = 1;
    else if (c >= 0xC2 && c <= 0xDF)
        len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0)
            lo = 0xA0;
        if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0)
            lo = 0x90;
        if (c == 0xF4)
            hi = 0x8F;
    }
    bool valid = len > 0 && pos + len <= text.size();
    for (size_t i = 1; valid && i < len; ++i) {
        const unsigned b = byte(pos + i);
        valid = i == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
    }
    if (!valid)
        return "\xEF\xBF\xBD";
    return std::string(text.substr(pos, len));
}

enum Tok : int {
    TNone = 0,
    TEnd,
    TNumber,
    TName,
    TNot,     // !
    TLParen,  // (
    TRParen,  // )
    TMul,     // *
    TPlus,    // +
    TMinus,   // -
    TDiv,     // /
    TSemi,    // ;
    TLt,      // <
    TAssign,  // =
    TGt,      // >
    TPow,     // ^
    TLe,
    TGe,
    TEq,
    TNe,
    TAnd,
    TOr,
    TPlusEq,
    TMinusEq,
    TMulEq,
    TDivEq,
};

struct Stop
{
};

// A message quotes at most this many characters of the formula's text: a pasted column of digits or
// a long tail must not swamp the message list.
constexpr size_t kMaxQuoted = 60;

// `text` as a message quotes it: its first kMaxQuoted characters (never cutting a UTF-8 sequence),
// followed by "..." when it was longer.
std::string Quoted(std::string_view text)
{
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (chars == kMaxQuoted)
            return std::string(text.substr(0, i)) + "...";
        ++chars;
    }
    return std::string(text);
}

class Compiler
{
public:
    Compiler(std::string_view text, Program* program) : m_text(text), m_prog(program) {}

    void Run()
    {
        try {
            Scan(false);
            ParseSequence();
            if (m_kind != TEnd) {
                const std::string rest = Quoted(m_text.substr(m_tokStart));
                Raise(256, pt::kTrailing + rest, pt::kTrailingFail + rest);
            }
        } catch (const Stop&) {
        }
    }

private:
    // ---- emitting -------------------------------------------------------------------------------
    void Emit(Op op, int stackChange)
    {
        Instr in;
        in.op = op;
        m_prog->code.push_back(in);
        m_stack += stackChange;
        m_prog->maxStack = std::max<std::uint32_t>(m_prog->maxStack, static_cast<std::uint32_t>(m_stack));
    }
    void EmitConst(double v)
    {
        Emit(Op::Const, 1);
        m_prog->code.back().number = v;
    }
    void EmitSlot(Op op, std::uint32_t slot, int stackChange)
    {
        Emit(op, stackChange);
        m_prog->code.back().index = slot;
    }
    // A binary operator of arithmetic. Folded into what stands before it where the outcome cannot
    // differ: two constants become their result (no division by zero, which fails at run time
    // with its message), a square becomes a product, and a constant or variable as the right
    // operand joins the operator. An operand that is one instruction is always the last one
    // emitted, since operators follow their operands.
    void EmitArithmetic(Op op)
    {
        auto& code = m_prog->code;
        Instr& right = code.back();
        const bool divides = op == Op::Div;
        if (right.op == Op::Const && code.size() >= 2 && code[code.size() - 2].op == Op::Const &&
            !(divides && right.number == 0)) {
            const double b = right.number;
            code.pop_back();
            double& a = code.back().number;
            switch (op) {
            case Op::Add: a += b; break;
            case Op::Sub: a -= b; break;
            case Op::Mul: a *= b; break;
            case Op::Div: a /= b; break;
            default: a = std::pow(a, b); break;
            }
            m_stack -= 1;
            return;
        }
        if (op == Op::Pow) {
            if (right.op == Op::Const && right.number == 2) {
                m_stack -= 1;
                Instr& base = code[code.size() - 2];
                if (base.op == Op::Load || base.op == Op::LoadFirst) {
                    base.arity = base.op == Op::LoadFirst ? 1 : 0;
                    base.op = Op::LoadSquare;
                    code.pop_back();
                    return;
                }
                right.op = Op::Square;
                right.number = 0;
                return;
            }
            Emit(op, -1);
            return;
        }
        if (right.op == Op::Const && !(divides && right.number == 0)) {
            right.op = op == Op::Add ? Op::AddC : op == Op::Sub ? Op::SubC : op == Op::Mul ? Op::MulC : Op::DivC;
            m_stack -= 1;
            return;
        }
        if (right.op == Op::Load || right.op == Op::LoadFirst) {
            const std::uint8_t first = right.op == Op::LoadFirst ? 1 : 0;
            m_stack -= 1;
            Instr& left = code[code.size() - 2];
            if (op == Op::Mul && left.op == Op::Const) {
                left.op = Op::MulCV;
                left.arity = first;
                left.index = right.index;
                code.pop_back();
                return;
            }
            right.arity = first;
            right.op = op == Op::Add ? Op::AddV : op == Op::Sub ? Op::SubV : op == Op::Mul ? Op::MulV : Op::DivV;
            return;
        }
        Emit(op, -1);
    }
    void EmitNegate()
    {
        if (m_prog->code.back().op == Op::Const) {
            m_prog->code.back().number = -m_prog->code.back().number;
            return;
        }
        Emit(Op::Neg, 0);
    }
    [[noreturn]] void Raise(int code, std::string message, std::string failText)
    {
        m_prog->errors.push_back({code, std::move(message), std::move(failText)});
        Emit(Op::Raise, 0);
        m_prog->code.back().index = static_cast<std::uint32_t>(m_prog->errors.size() - 1);
        throw Stop();
    }

    std::uint32_t SlotOf(const std::string& name, bool* first)
    {
        // Formulas name few variables: a plain search, with a map only for long lists.
        auto& names = m_prog->slotNames;
        if (names.size() <= 16) {
            for (size_t i = 0; i < names.size(); ++i) {
                if (names[i] == name) {
                    *first = false;
                    return static_cast<std::uint32_t>(i);
                }
            }
        } else {
            if (m_slots.empty())
                for (size_t i = 0; i < names.size(); ++i)
                    m_slots.emplace(names[i], static_cast<std::uint32_t>(i));
            const auto it = m_slots.find(name);
            if (it != m_slots.end()) {
                *first = false;
                return it->second;
            }
        }
        const auto slot = static_cast<std::uint32_t>(names.size());
        if (names.empty())
            names.reserve(4);  // once, rather than growing one by one
        names.push_back(name);
        if (!m_slots.empty())
            m_slots.emplace(name, slot);
        *first = true;
        return slot;
    }

    // ---- scanner --------------------------------------------------------------------------------
    void Scan(bool signsAreOperators)
    {
        m_tokText.clear();
        const size_t n = m_text.size();
        while (m_pos < n && IsSpace(m_text[m_pos]))
            ++m_pos;
        m_tokStart = m_pos;
        if (m_pos >= n) {
            if (m_kind == TEnd)
                Raise(2, pt::kUnexpectedEnd, pt::kUnexpectedEndFail);
            m_kind = TEnd;
            m_tokText = pt::kEndToken;
            return;
        }
        const char c = m_text[m_pos];
        const char next = m_pos + 1 < n ? m_text[m_pos + 1] : '\0';
        if (IsDigit(c) || (!signsAreOperators && (c == '+' || c == '-') && IsDigit(next))) {
            const size_t start = m_pos;
            if (!IsDigit(c))
                ++m_pos;
            while (m_pos < n && (IsDigit(m_text[m_pos]) || m_text[m_pos] == '.'))
                ++m_pos;
            if (m_pos < n && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
                ++m_pos;
                if (m_pos < n && (m_text[m_pos] == '+' || m_text[m_pos] == '-'))
                    ++m_pos;
                while (m_pos < n && IsDigit(m_text[m_pos]))
                    ++m_pos;
            }
            const std::string_view literal = m_text.substr(start, m_pos - start);
            if (!ConvertLiteral(literal, &m_number)) {
                const std::string lit = Quoted(literal);
                Raise(4, pt::kBadNumber + lit + "'", pt::kBadNumberFail + lit);
            }
            m_kind = TNumber;
            m_tokText.assign(literal);
            return;
        }
        if (next == '=' && std::strchr("!*+-/<=>", c)) {
            switch (c) {
            case '!': m_kind = TNe; break;
            case '*': m_kind = TMulEq; break;
            case '+': m_kind = TPlusEq; break;
            case '-': m_kind = TMinusEq; break;
            case '/': m_kind = TDivEq; break;
            case '<': m_kind = TLe; break;
            case '=': m_kind = TEq; break;
            default: m_kind = TGe; break;
            }
            m_tokText.assign(m_text.substr(m_pos, 2));
            m_pos += 2;
            return;
        }
        if ((c == '&' || c == '|') && next == c) {
            m_kind = c == '&' ? TAnd : TOr;
            m_tokText.assign(m_text.substr(m_pos, 2));
            m_pos += 2;
            return;
        }
        int single = TNone;
        switch (c) {
        case '!': single = TNot; break;
        case '(': single = TLParen; break;
        case ')': single = TRParen; break;
        case '*': single = TMul; break;
        case '+': single = TPlus; break;
        case '-': single = TMinus; break;
        case '/': single = TDiv; break;
        case ';': single = TSemi; break;
        case '<': single = TLt; break;
        case '=': single = TAssign; break;
        case '>': single = TGt; break;
        case '^': single = TPow; break;
        default: break;
        }
        if (single != TNone) {
            m_kind = single;
            m_tokText.assign(1, c);
            ++m_pos;
            return;
        }
        if (IsLetter(c)) {
            const size_t start = m_pos;
            while (m_pos < n && (IsLetter(m_text[m_pos]) || IsDigit(m_text[m_pos]) || m_text[m_pos] == '_'))
                ++m_pos;
            m_kind = TName;
            m_tokText.assign(m_text.substr(start, m_pos - start));
            return;
        }
        const unsigned code = static_cast<unsigned char>(c);
        if (code >= 32) {
            const std::string ch = Utf8CharAt(m_text, m_pos);
            Raise(8, pt::kBadChar + ch + "')", pt::kBadCharFail + ch);
        }
        const std::string dec = std::to_string(code);
        Raise(8, pt::kBadControl + dec + ")", pt::kBadControlFail + dec + ")");
    }

    void Expect(char c)
    {
        if (m_kind != (c == ')' ? TRParen : TSemi))
            Raise(512, std::string("'") + c + pt::kExpected, std::string("'") + c + pt::kExpectedFail);
    }

    // ---- grammar --------------------------------------------------------------------------------
    void ParseSequence()
    {
        ParseLogical();
        while (m_kind == TSemi) {
            Emit(Op::Pop, -1);
            Scan(false);
            ParseLogical();
        }
    }

    void ParseLogical()
    {
        ParseComparison();
        while (m_kind == TAnd || m_kind == TOr) {
            const Op op = m_kind == TAnd ? Op::And : Op::Or;
            Scan(false);
            ParseComparison();
            Emit(op, -1);
        }
    }

    void ParseComparison()
    {
        ParseSum();
        for (;;) {
            Op op;
            switch (m_kind) {
            case TLt: op = Op::Lt; break;
            case TGt: op = Op::Gt; break;
            case TLe: op = Op::Le; break;
            case TGe: op = Op::Ge; break;
            case TEq: op = Op::Eq; break;
            case TNe: op = Op::Ne; break;
            default: return;
            }
            Scan(false);
            ParseSum();
            Emit(op, -1);
        }
    }

    void ParseSum()
    {
        ParseProduct();
        while (m_kind == TPlus || m_kind == TMinus) {
            const Op op = m_kind == TPlus ? Op::Add : Op::Sub;
            Scan(false);
            ParseProduct();
            EmitArithmetic(op);
        }
    }

    void ParseProduct()
    {
        ParsePower();
        while (m_kind == TMul || m_kind == TDiv) {
            const Op op = m_kind == TMul ? Op::Mul : Op::Div;
            Scan(false);
            ParsePower();
            EmitArithmetic(op);
        }
    }

    void ParsePower()
    {
        ParseOperand();
        while (m_kind == TPow) {
            Scan(false);
            ParseOperand();
            EmitArithmetic(Op::Pow);
        }
    }

    void ParseOperand()
    {
        if (m_depth >= kMaxNesting)
            RaiseUnexpectedToken();
        ++m_depth;
        switch (m_kind) {
        case TNumber:
            EmitConst(m_number);
            Scan(true);
            break;
        case TName:
            ParseName();
            break;
        case TNot:
            Scan(false);
            ParseOperand();
            Emit(Op::Not, 0);
            break;
        case TLParen:
            Scan(false);
            ParseSequence();
            Expect(')');
            Scan(true);
            break;
        case TMinus:
            Scan(false);
            ParsePower();
            EmitNegate();
            break;
        default:
            RaiseUnexpectedToken();
        }
        --m_depth;
    }

    [[noreturn]] void RaiseUnexpectedToken()
    {
        // The user reads German: the end of the text is not named by the English token.
        Raise(128, m_kind == TEnd ? std::string(pt::kUnexpectedEnd) : pt::kUnexpectedToken + Quoted(m_tokText),
              pt::kUnexpectedTokenFail + Quoted(m_tokText));
    }

    void ParseName()
    {
        const std::string name = m_tokText;
        Scan(true);
        if (m_kind == TLParen) {
            const auto it = g_functions.find(name);
            if (it == g_functions.end())
                Raise(16, "'" + Quoted(name) + pt::kNotImplemented, "Function '" + Quoted(name) + pt::kNotImplementedFail);
            const FunctionEntry& f = it->second;
            Scan(false);
            ParseLogical();
            for (int i = 1; i < f.arity; ++i) {
                Expect(';');
                Scan(false);
                ParseLogical();
            }
            Expect(')');
            Scan(true);
            if (f.arity == 1) {
                Instr& last = m_prog->code.back();
                if (last.op == Op::Load || last.op == Op::LoadFirst) {
                    last.arity = last.op == Op::LoadFirst ? 1 : 0;
                    last.op = Op::LoadCall1;
                    last.fn1 = f.fn1;
                } else {
                    Emit(Op::Call1, 0);
                    m_prog->code.back().fn1 = f.fn1;
                }
            } else {
                Emit(Op::Call, 1 - f.arity);
                m_prog->code.back().arity = static_cast<std::uint8_t>(f.arity);
                m_prog->code.back().fn = f.fn;
            }
            m_prog->usesRandom = m_prog->usesRandom || f.random;
            return;
        }
        bool first = false;
        const std::uint32_t slot = SlotOf(name, &first);
        Op assign;
        switch (m_kind) {
        case TAssign: assign = Op::Store; break;
        case TPlusEq: assign = Op::AddTo; break;
        case TMinusEq: assign = Op::SubFrom; break;
        case TMulEq: assign = Op::MulBy; break;
        case TDivEq: assign = Op::DivBy; break;
        default:
            EmitSlot(first ? Op::LoadFirst : Op::Load, slot, 1);
            return;
        }
        m_prog->assigns = true;
        if (first)
            EmitSlot(Op::Touch, slot, 0);
        Scan(false);
        ParseLogical();
        EmitSlot(assign, slot, 0);
    }

    std::string_view m_text;
    Program* m_prog;
    size_t m_pos = 0;
    size_t m_tokStart = 0;
    int m_kind = TNone;
    std::string m_tokText;
    double m_number = 0;
    int m_stack = 0;
    int m_depth = 0;
    std::unordered_map<std::string, std::uint32_t> m_slots;
};

}  // namespace

void Compile(std::string_view text, Program* program)
{
    *program = Program();
    program->code.reserve(text.size() / 4 + 4);  // about one instruction for every four characters
    Compiler(text, program).Run();
    program->code.emplace_back();
    program->code.back().op = Op::End;
    // Kept as long as the formula: no room to spare in a table of many of them.
    program->code.shrink_to_fit();
    program->slotNames.shrink_to_fit();
}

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
    m_symbols["pi"] = kPi;
    m_symbols["e"] = kE;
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
