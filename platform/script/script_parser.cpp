/*
 * Turns script text into a syntax tree. Lex first splits the whole text into tokens; Parser then
 * walks them by recursive descent, with methods for the statements and one table-driven loop for
 * the binary operators. Inside a procedure it also collects the plain names it meets and, once the
 * body is read, binds them to the numbered slots a Frame allocates. The first error throws a
 * ScriptError with its line and column, so no partial tree gets out. ParseProgram and
 * ParseExpression are the ways in, and each builds a fresh Parser.
 */
#include "platform/script/script_parser.h"

#include <charconv>
#include <unordered_set>

#include "base/textcore.h"

namespace qvscript {
namespace {

// Sep stands for a line end or a ':'. Keywords have no kind of their own: they arrive as Ident,
// and the parser tells them apart by their lower-cased text.
enum class Tok { End, Sep, Ident, Number, String, Symbol };

struct Token
{
    Tok kind = Tok::End;
    std::string text;  // Ident: lower-cased; Symbol: the symbol; String: the value
    std::string raw;   // Ident as written
    Value number;
    bool colon = false;  // a Sep written as ':'
    int line = 1, column = 1;
};

// Nothing in the parser catches this, so the first error ends the parse, and the tokens and nodes
// built so far are freed by their owners during unwinding.
[[noreturn]] void SyntaxError(int line, int column, const std::string& what)
{
    ScriptError e;
    e.number = 1002;
    e.description = ErrorDescription(1002) + ": " + what;
    e.line = line;
    e.column = column;
    throw e;
}

// Names are ASCII letters, digits and underscores, and begin with a letter. That leaves a leading
// '_' free to mark a line continuation.
bool IsIdentStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsIdentChar(unsigned char c) { return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '_'; }
using qor::IsDigit;

// Blanks and comments yield no token. The list ends in a Sep and an End even for empty text, and
// the parser relies on both.
std::vector<Token> Lex(const std::string& src)
{
    std::vector<Token> out;
    size_t p = 0;
    int line = 1;
    size_t lineStart = 0;
    size_t colPos = 0;
    int colValue = 1;
    // In the line `"ä" + 1` the plus sign is at byte offset 5, but ä takes two bytes, so its
    // column is 5 and not 6. The cached position is dropped when it lies before the current line
    // or beyond the place asked for.
    auto column = [&](size_t at) {
        // Columns count characters, not bytes; counted on from the last place asked for.
        if (colPos < lineStart || colPos > at) {
            colPos = lineStart;
            colValue = 1;
        }
        for (; colPos < at; ++colPos)
            if ((static_cast<unsigned char>(src[colPos]) & 0xC0) != 0x80)
                ++colValue;
        return colValue;
    };
    // The reference points into `out` and holds until the next push, so a branch must finish
    // filling its token before it pushes another.
    auto push = [&](Tok kind, size_t at) -> Token& {
        Token t;
        t.kind = kind;
        t.line = line;
        t.column = column(at);
        out.push_back(std::move(t));
        return out.back();
    };
    auto newline = [&](size_t at) {
        // Blank lines collapse into one Sep, but a line end after a ':' still gets its own. A
        // one-line If skips colons and stops at a line end, so without that second Sep "If a Then
        // b:" would run on into the next line.
        if (out.empty() || out.back().kind != Tok::Sep || out.back().colon)
            push(Tok::Sep, at);
        ++line;
        lineStart = at + 1;
    };
    while (p < src.size()) {
        const char c = src[p];
        if (c == '\n') {
            newline(p);
            ++p;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++p;
        } else if (c == '\'') {
            // The line end itself is left for the next round, so that a statement followed by a
            // comment still gets its Sep.
            while (p < src.size() && src[p] != '\n')
                ++p;
        } else if (c == '_' && (p + 1 >= src.size() || src[p + 1] == '\n' || src[p + 1] == '\r' || src[p + 1] == ' ' ||
                                src[p + 1] == '\t')) {
            // A line continuation: the rest of the line must be blank.
            size_t q = p + 1;
            // An underscore inside a word is taken by the name branch, so a continuation needs
            // something else before it: "a _" goes on in the next line, while "a_" is a name.
            while (q < src.size() && (src[q] == ' ' || src[q] == '\t' || src[q] == '\r'))
                ++q;
            if (q < src.size() && src[q] != '\n')
                SyntaxError(line, column(p), "ungültiges Zeichen '_'");
            // No Sep is pushed, which is what joins the two lines. The line counters must still
            // move, or later tokens would report the wrong place.
            if (q < src.size()) {
                ++line;
                lineStart = q + 1;
            }
            p = q + 1;
        } else if (c == ':') {
            push(Tok::Sep, p).colon = true;
            ++p;
        } else if (c == '"') {
            Token& t = push(Tok::String, p);
            ++p;
            std::string value;
            for (;;) {
                // A string can't span lines; the error points at its opening quote, not at the
                // place where the text ran out.
                if (p >= src.size() || src[p] == '\n')
                    SyntaxError(t.line, t.column, "Zeichenfolge ohne abschließendes '\"'");
                if (src[p] == '"') {
                    // A doubled quote stands for one quote inside the text: "a""b" has the value
                    // a"b.
                    if (p + 1 < src.size() && src[p + 1] == '"') {
                        value += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                value += src[p++];
            }
            t.text = std::move(value);
        } else if (IsDigit(c) || (c == '.' && p + 1 < src.size() && IsDigit(src[p + 1]))) {
            Token& t = push(Tok::Number, p);
            const size_t b = p;
            bool real = false;
            while (p < src.size() && IsDigit(src[p]))
                ++p;
            if (p < src.size() && src[p] == '.') {
                real = true;
                ++p;
                while (p < src.size() && IsDigit(src[p]))
                    ++p;
            }
            if (p < src.size() && (src[p] == 'e' || src[p] == 'E')) {
                size_t q = p + 1;
                if (q < src.size() && (src[q] == '+' || src[q] == '-'))
                    ++q;
                // The exponent is taken only if a digit follows. In "1e" or "1e+" the number ends
                // before the letter, which then fails the check at the end of this branch.
                if (q < src.size() && IsDigit(src[q])) {
                    real = true;
                    p = q;
                    while (p < src.size() && IsDigit(src[p]))
                        ++p;
                }
            }
            double x = 0;
            std::string digits = src.substr(b, p - b);
            // ".5" is handed on as "0.5".
            if (digits[0] == '.')
                digits.insert(digits.begin(), '0');
            qor::ReadNumber(digits.data(), digits.data() + digits.size(), &x);
            // A literal without point or exponent stays an integer up to 2147483647; 2147483648
            // becomes a double, and so does 1.0 because of its point.
            if (!real && x <= 2147483647.0)
                t.number = Value::Int(static_cast<int64_t>(x));
            else
                t.number = Value::Dbl(x);
            // "12ab" would otherwise fall apart into a number and a name.
            if (p < src.size() && IsIdentChar(static_cast<unsigned char>(src[p])))
                SyntaxError(line, column(p), "ungültige Zahl");
        } else if (c == '&' && p + 1 < src.size() && (src[p + 1] == 'h' || src[p + 1] == 'H' || src[p + 1] == 'o' ||
                                                      src[p + 1] == 'O')) {
            Token& t = push(Tok::Number, p);
            // An '&' directly before h or o starts a number here, so a concatenation with a name
            // that begins with one of these letters needs a blank after the operator.
            const int radix = (src[p + 1] == 'h' || src[p + 1] == 'H') ? 16 : 8;
            p += 2;
            const size_t b = p;
            while (p < src.size() && std::isxdigit(static_cast<unsigned char>(src[p])))
                ++p;
            uint64_t n = 0;
            const auto r = std::from_chars(src.data() + b, src.data() + p, n, radix);
            // The loop above takes hexadecimal digits for octal numbers too. In "&O19" from_chars
            // stops at the 9, short of the end, and that is an error, as are an empty digit list
            // and a value beyond 32 bits.
            if (r.ec != std::errc() || r.ptr != src.data() + p || n > 0xFFFFFFFFull)
                SyntaxError(t.line, t.column, "ungültige Zahl");
            if (p < src.size() && src[p] == '&')
                ++p;
            // Hexadecimal literals are 16 or 32 bits wide with their sign bit.
            int64_t v = static_cast<int64_t>(n);
            // The length includes a closing '&', which is how that suffix picks the 32-bit form:
            // &HFFFF has length 4 and gives -1, while &HFFFF& has length 5 and gives 65535.
            // &H0FFFF gives 65535 too, and &HFFFFFFFF gives -1.
            if (n <= 0xFFFF && p - b <= 4)
                v = static_cast<int16_t>(n);
            else
                v = static_cast<int32_t>(static_cast<uint32_t>(n));
            t.number = Value::Int(v);
        } else if (IsIdentStart(static_cast<unsigned char>(c))) {
            const size_t b = p;
            while (p < src.size() && IsIdentChar(static_cast<unsigned char>(src[p])))
                ++p;
            std::string raw = src.substr(b, p - b);
            std::string low = qor::AsciiLower(raw);
            // Rem is a comment only as a whole word; "remark" is an ordinary name. As with the
            // apostrophe, the line end is left to produce the Sep.
            if (low == "rem") {
                while (p < src.size() && src[p] != '\n')
                    ++p;
                continue;
            }
            Token& t = push(Tok::Ident, b);
            t.text = std::move(low);
            t.raw = std::move(raw);
        } else {
            static const char* const kTwo[] = {"<>", "<=", ">=", "=<", "=>"};
            std::string sym(1, c);
            // The pairs are tried before the single character is accepted; otherwise "<=" would
            // come out as "<" and "=". The reversed spellings are folded afterwards, so the
            // parser's tables need one form of each.
            for (const char* two : kTwo)
                if (src.compare(p, 2, two) == 0)
                    sym = two;
            if (sym == "=<")
                sym = "<=";
            if (sym == "=>")
                sym = ">=";
            if (sym.size() == 1 && std::string("+-*/\\^&=<>(),.").find(c) == std::string::npos) {
                // Report the whole character, not its first byte.
                size_t q = p;
                uint32_t cp = 0;
                std::string shown = qor::DecodeUtf8(src, q, &cp) ? src.substr(p, q - p) : std::string("?");
                SyntaxError(line, column(p), "ungültiges Zeichen '" + shown + "'");
            }
            push(Tok::Symbol, p).text = sym;
            p += sym.size();
        }
    }
    // The Sep closes a last line that has no line end. The End stays the last token, which lets
    // the parser look at the current token without a bounds check.
    push(Tok::Sep, p);
    push(Tok::End, p);
    return out;
}

// Words that TakeName refuses as names. Words such as error, resume and explicit are missing on
// purpose of the grammar: they count as keywords just in their place within a statement and can
// otherwise name a variable.
const std::unordered_set<std::string>& Reserved()
{
    static const std::unordered_set<std::string> words = {
        "and", "byref", "byval", "call", "case", "const", "dim", "do", "each", "else", "elseif", "empty", "end",
        "eqv", "exit", "false", "for", "function", "if", "imp", "in", "is", "loop", "mod", "next", "not",
        "nothing", "null", "on", "or", "preserve", "private", "public", "redim", "select", "set", "step", "sub",
        "then", "to", "true", "until", "wend", "while", "xor"};
    return words;
}

// Each Parse method expects the current token to be the first of its construct and leaves the
// position on the first token after it. A Parser serves one text: its position is never set back
// to the start.
class Parser
{
public:
    explicit Parser(const std::string& text) : m_toks(Lex(text)) {}

    Program ParseAll()
    {
        Program prog;
        // Option Explicit and finished procedures reach the program through this pointer, which is
        // valid only while `prog` is being filled here.
        m_program = &prog;
        SkipSeps();
        while (!At(Tok::End)) {
            ParseTopItem(prog.top);
            SkipSeps();
        }
        // Copied at the end because Option Explicit may stand below a procedure and still applies
        // to it.
        for (const auto& p : prog.procedures)
            p->explicitNames = prog.explicitNames;
        return prog;
    }

    // The separators after the expression have to be skipped because Lex puts one before the End.
    // Names keep the slot that a new Expr starts with, as no procedure binds them.
    ExprPtr ParseOnlyExpression()
    {
        SkipSeps();
        ExprPtr e = ParseExpr();
        SkipSeps();
        if (!At(Tok::End))
            Fail("Anweisungsende erwartet");
        return e;
    }

private:
    // ---- tokens ----
    const Token& Cur() const { return m_toks[m_pos]; }
    bool At(Tok k) const { return Cur().kind == k; }
    bool AtWord(const char* w) const { return Cur().kind == Tok::Ident && Cur().text == w; }
    bool AtSym(const char* s) const { return Cur().kind == Tok::Symbol && Cur().text == s; }
    bool AtWordAhead(size_t k, const char* w) const
    {
        return m_pos + k < m_toks.size() && m_toks[m_pos + k].kind == Tok::Ident && m_toks[m_pos + k].text == w;
    }
    // Stays on the End token once it is reached, so repeated calls can't leave the list.
    void Next()
    {
        if (m_pos + 1 < m_toks.size())
            ++m_pos;
    }
    [[noreturn]] void Fail(const std::string& what) const { SyntaxError(Cur().line, Cur().column, what); }
    void ExpectWord(const char* w)
    {
        if (!AtWord(w))
            Fail(std::string("'") + w + "' erwartet");
        Next();
    }
    void ExpectSym(const char* s)
    {
        if (!AtSym(s))
            Fail(std::string("'") + s + "' erwartet");
        Next();
    }
    bool AcceptWord(const char* w)
    {
        if (!AtWord(w))
            return false;
        Next();
        return true;
    }
    bool AcceptSym(const char* s)
    {
        if (!AtSym(s))
            return false;
        Next();
        return true;
    }
    void SkipSeps()
    {
        while (At(Tok::Sep))
            Next();
    }
    void EndOfStatement()
    {
        if (!At(Tok::Sep) && !At(Tok::End))
            Fail("Anweisungsende erwartet");
    }

    // Bounds the recursion of the parser itself, and so its use of the native stack. An
    // expression, a Not, a sign, a statement and a block each take one level, so an If within an
    // If costs two: one for the statement and one for the body.
    struct Depth
    {
        explicit Depth(Parser* p) : parser(p)
        {
            if (++parser->m_depth > kMaxNesting)
                parser->Fail("zu tief verschachtelt");
        }
        ~Depth() { --parser->m_depth; }
        Parser* parser;
    };

    ExprPtr NewExpr(ExprKind kind, const Token& at)
    {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->line = at.line;
        e->column = at.column;
        return e;
    }

    // Returns the lower-cased name, which is what makes names case-insensitive. A caller that
    // wants the spelling for messages must read `raw` before this call moves on.
    std::string TakeName(const char* what)
    {
        if (!At(Tok::Ident) || Reserved().count(Cur().text))
            Fail(std::string(what) + " erwartet");
        std::string name = Cur().text;
        Next();
        return name;
    }

    // ---- expressions ----
    void Deepen(Expr* e, const Expr* below)
    {
        // Depth limits the recursion, but a chain such as 1+1+1+1 is built in a loop and still
        // gives a tree one level deeper per operator. This second limit covers it. The depth of
        // `below` must be final when it is passed in.
        if (below && below->depth + 1 > e->depth) {
            e->depth = below->depth + 1;
            if (e->depth > kMaxExpressionDepth)
                SyntaxError(e->line, e->column, "Ausdruck zu tief verschachtelt");
        }
    }

    ExprPtr Binary(Op op, ExprPtr a, ExprPtr b, const Token& at)
    {
        ExprPtr e = NewExpr(ExprKind::Binary, at);
        // The operands are measured before they are moved into the node; afterwards `a` and `b`
        // are empty and would count for nothing.
        Deepen(e.get(), a.get());
        Deepen(e.get(), b.get());
        e->op = op;
        e->a = std::move(a);
        e->b = std::move(b);
        return e;
    }

    ExprPtr ParseExpr()
    {
        Depth d(this);
        return ParseLevel(0);
    }

    // The binary operators from the loosest: Imp, Eqv, Xor, Or, And, (Not), comparisons, &, + -,
    // Mod, \, * /, (unary -, ^). All bind to the left.
    struct LevelOp
    {
        const char* text;
        bool word;
        Op op;
    };
    static const std::vector<std::vector<LevelOp>>& Levels()
    {
        static const std::vector<std::vector<LevelOp>> levels = {
            {{"imp", true, Op::Imp}},
            {{"eqv", true, Op::Eqv}},
            {{"xor", true, Op::Xor}},
            {{"or", true, Op::Or}},
            {{"and", true, Op::And}},
            {{"=", false, Op::Eq}, {"<>", false, Op::Ne}, {"<", false, Op::Lt}, {"<=", false, Op::Le},
             {">", false, Op::Gt}, {">=", false, Op::Ge}},
            {{"&", false, Op::Concat}},
            {{"+", false, Op::Add}, {"-", false, Op::Sub}},
            {{"mod", true, Op::Mod}},
            {{"\\", false, Op::IntDiv}},
            {{"*", false, Op::Mul}, {"/", false, Op::Div}},
        };
        return levels;
    }
    // The index of "and" in Levels(). Not sits between And and the comparisons without a row of
    // its own, so this number has to follow when a row is added or removed above it.
    static constexpr size_t kAndLevel = 4;

    // The right operand comes from the next tighter level and can't take in a further operator of
    // this one. So 10 - 3 - 2 first makes 10 - 3, then loops and makes (10 - 3) - 2, which is 5.
    ExprPtr ParseLevel(size_t level)
    {
        ExprPtr e = ParseOperand(level);
        for (;;) {
            const LevelOp* hit = nullptr;
            for (const LevelOp& o : Levels()[level])
                if (o.word ? AtWord(o.text) : AtSym(o.text))
                    hit = &o;
            if (!hit)
                return e;
            const Token at = Cur();
            Next();
            e = Binary(hit->op, std::move(e), ParseOperand(level), at);
        }
    }

    // Picks what lies one step tighter than `level`: Not below And, signs and powers below the
    // last row, and the next row in between.
    ExprPtr ParseOperand(size_t level)
    {
        if (level == kAndLevel)
            return ParseNot();
        if (level + 1 == Levels().size())
            return ParseSigned(false);
        return ParseLevel(level + 1);
    }

    // The operand of Not reaches down to the comparisons: "Not a = b" is Not (a = b), and "Not a
    // And b" is (Not a) And b. Below this level Not is a reserved word where a name is expected,
    // so "1 + Not a" needs brackets.
    ExprPtr ParseNot()
    {
        if (AtWord("not")) {
            Depth d(this);
            ExprPtr e = NewExpr(ExprKind::Unary, Cur());
            Next();
            e->op = Op::Not;
            e->a = ParseNot();
            Deepen(e.get(), e->a.get());
            return e;
        }
        return ParseLevel(kAndLevel + 1);
    }

    // A sign binds looser than ^ (-2^2 is -4) and tighter than * and /; the exponent of ^ may carry
    // one of its own (2^-1).
    ExprPtr ParseSigned(bool exponent)
    {
        if (AtSym("-") || AtSym("+")) {
            Depth d(this);
            const Token at = Cur();
            const bool minus = AtSym("-");
            Next();
            ExprPtr operand = ParseSigned(exponent);
            // A plus sign leaves no node in the tree.
            if (!minus)
                return operand;
            ExprPtr e = NewExpr(ExprKind::Unary, at);
            e->op = Op::Neg;
            e->a = std::move(operand);
            Deepen(e.get(), e->a.get());
            return e;
        }
        // Within an exponent the operand stops at a primary, so that the loop in ParsePow takes
        // the next '^' itself. That keeps powers binding to the left: 2^3^2 is (2^3)^2, which is
        // 64.
        return exponent ? ParsePrimary() : ParsePow();
    }

    ExprPtr ParsePow()
    {
        ExprPtr e = ParsePrimary();
        while (AtSym("^")) {
            const Token at = Cur();
            Next();
            e = Binary(Op::Pow, std::move(e), ParseSigned(true), at);
        }
        return e;
    }

    // Called with the current token on '('. hasArgs is set even for empty brackets, which keeps
    // "F()" distinct from "F". An argument can't be left out: in "F(a,,b)" the second comma fails
    // as an expression.
    void ParseArgs(Expr* e)
    {
        e->hasArgs = true;
        Next();  // (
        if (AcceptSym(")"))
            return;
        for (;;) {
            e->args.push_back(ParseExpr());
            Deepen(e, e->args.back().get());
            if (AcceptSym(")"))
                return;
            ExpectSym(",");
        }
    }

    ExprPtr ParsePrimary()
    {
        const Token at = Cur();
        if (At(Tok::Number) || At(Tok::String)) {
            ExprPtr e = NewExpr(ExprKind::Const, at);
            e->value = At(Tok::Number) ? Cur().number : Value::Str(Cur().text);
            Next();
            return e;
        }
        if (AtSym("(")) {
            Next();
            // Brackets keep a node of their own instead of vanishing, so a bracketed name can be
            // told from a bare one: the bare one can be passed on as a variable, the bracketed one
            // is a value.
            ExprPtr e = NewExpr(ExprKind::Paren, at);
            e->a = ParseExpr();
            Deepen(e.get(), e->a.get());
            ExpectSym(")");
            return e;
        }
        if (At(Tok::Ident)) {
            const std::string& w = Cur().text;
            Value constant;
            bool isConstant = true;
            if (w == "true")
                constant = Value::Bool(true);
            else if (w == "false")
                constant = Value::Bool(false);
            else if (w == "empty")
                constant = Value();
            else if (w == "null")
                constant = Value::Null();
            else
                isConstant = false;
            if (isConstant) {
                Next();
                ExprPtr e = NewExpr(ExprKind::Const, at);
                e->value = constant;
                return e;
            }
            if (w == "nothing")
                Fail("Objekte stehen Skripten nicht zur Verfügung");
            return ParseReference();
        }
        if (At(Tok::Sep) || At(Tok::End))
            Fail("Ausdruck erwartet");
        Fail("Ausdruck erwartet statt '" + (At(Tok::Symbol) ? Cur().text : Cur().raw) + "'");
    }

    // name [ (args) ] [ .member [ (args) ] ]
    ExprPtr ParseReference()
    {
        const Token at = Cur();
        const std::string display = Cur().raw;
        ExprPtr e = NewExpr(ExprKind::Ident, at);
        e->name = TakeName("Name");
        e->display = display;
        if (AtSym("("))
            ParseArgs(e.get());
        if (AtSym(".")) {
            // A member can follow a bare name but not a call or an indexed element: a.b(1) is
            // read, a(1).b is refused.
            if (e->hasArgs)
                Fail("Anweisungsende erwartet");
            Next();
            if (!At(Tok::Ident))
                Fail("Name erwartet");
            e->kind = ExprKind::Member;
            e->member = Cur().text;
            Next();
            if (AtSym("("))
                ParseArgs(e.get());
        }
        // The node is noted while `e` still owns it directly. Wrapping it in Index nodes below
        // moves the pointer but not the node, so the noted address stays good. The name before a
        // dot isn't noted and gets no slot.
        if (e->kind == ExprKind::Ident)
            m_idents.push_back(e.get());
        // Further brackets apply to the result of the ones before: f(1)(2) becomes an Index with
        // argument 2 over the call f(1). Deepen bounds this chain, since it grows in a loop.
        while (e->hasArgs && AtSym("(")) {
            ExprPtr index = NewExpr(ExprKind::Index, Cur());
            index->display = e->display;
            index->a = std::move(e);
            Deepen(index.get(), index->a.get());
            ParseArgs(index.get());
            e = std::move(index);
        }
        return e;
    }

    // ---- statements ----
    StmtPtr NewStmt(StmtKind kind, const Token& at)
    {
        auto s = std::make_unique<Stmt>();
        s->kind = kind;
        s->line = at.line;
        s->column = at.column;
        return s;
    }

    void ParseTopItem(Block& top)
    {
        // Public and Private open variable declarations as well as procedures, so the word after
        // them decides.
        if (AtWord("sub") || AtWord("function") ||
            ((AtWord("public") || AtWord("private")) && (AtWordAhead(1, "sub") || AtWordAhead(1, "function")))) {
            if (AtWord("public") || AtWord("private"))
                Next();
            ParseProcedure();
            return;
        }
        ParseStatementInto(top);
    }

    void ParseProcedure()
    {
        const Token at = Cur();
        const bool isFunction = AtWord("function");
        Next();
        auto proc = std::make_shared<Procedure>();
        proc->isFunction = isFunction;
        proc->line = at.line;
        proc->display = Cur().raw;
        proc->name = TakeName("Name der Prozedur");
        m_locals.clear();
        m_idents.clear();
        m_inProcedure = true;
        // Slot 0 belongs to the procedure's own name, the parameters follow from 1, and declared
        // variables come after them. For Function F(a, b) with Dim c in its body: F 0, a 1, b 2, c
        // 3, and slotCount is 4.
        m_locals[proc->name] = 0;
        if (AcceptSym("(")) {
            if (!AcceptSym(")")) {
                for (;;) {
                    Param param;
                    if (AcceptWord("byval"))
                        param.byVal = true;
                    else
                        AcceptWord("byref");
                    param.name = TakeName("Parametername");
                    // Empty brackets after a parameter are accepted and leave no trace in the
                    // tree.
                    if (AcceptSym("("))
                        ExpectSym(")");
                    // The procedure's name is already in the map, so a parameter of the same name
                    // is refused as well.
                    if (m_locals.count(param.name))
                        Fail("Name mehrfach definiert: " + param.name);
                    m_locals[param.name] = static_cast<int>(proc->params.size()) + 1;
                    proc->params.push_back(param);
                    if (AcceptSym(")"))
                        break;
                    ExpectSym(",");
                }
            }
        }
        EndOfStatement();
        // Must be set before the body is read, because Declare hands out slots from here.
        m_slotCount = static_cast<int>(proc->params.size()) + 1;
        proc->body = ParseBlock();
        ExpectWord("end");
        ExpectWord(isFunction ? "function" : "sub");
        EndOfStatement();
        // Bound after the whole body, so a Dim further down also covers uses above it. A name that
        // the procedure doesn't declare gets -1. The pointers are into the tree that `proc` owns
        // and are dropped right after.
        for (Expr* e : m_idents) {
            const auto it = m_locals.find(e->name);
            e->slot = it == m_locals.end() ? -1 : it->second;
        }
        proc->slotCount = m_slotCount;
        m_inProcedure = false;
        m_locals.clear();
        m_idents.clear();
        m_program->procedures.push_back(std::move(proc));
    }

    // Variables belong to the whole procedure, not to the block they stand in, and a repeated
    // declaration keeps its first slot. Outside a procedure there are no slots to give.
    void Declare(const std::string& name)
    {
        if (m_inProcedure && !m_locals.count(name))
            m_locals[name] = m_slotCount++;
    }

    // Tells that a word closes some block, not which one. The caller's ExpectWord checks whether
    // it fits, and also reports the missing end when the text runs out.
    bool AtBlockEnd() const
    {
        if (At(Tok::End))
            return true;
        if (!At(Tok::Ident))
            return false;
        const std::string& w = Cur().text;
        return w == "end" || w == "else" || w == "elseif" || w == "case" || w == "next" || w == "loop" || w == "wend";
    }

    Block ParseBlock()
    {
        Depth d(this);
        Block block;
        SkipSeps();
        while (!AtBlockEnd()) {
            if (AtWord("sub") || AtWord("function"))
                Fail("Prozeduren nur außerhalb von Prozeduren und Blöcken");
            ParseStatementInto(block);
            SkipSeps();
        }
        return block;
    }

    // Option Explicit yields no statement, hence the null check. The separator is checked but not
    // consumed; callers skip it.
    void ParseStatementInto(Block& block)
    {
        StmtPtr s = ParseStatement();
        if (s)
            block.push_back(std::move(s));
        EndOfStatement();
    }

    // Statements of a one-line If: up to the end of the line, or to its Else.
    Block ParseLineStatements()
    {
        Block block;
        for (;;) {
            while (At(Tok::Sep) && Cur().colon)
                Next();
            // An Else is left to the caller. In "If a Then If b Then c Else d" the inner If
            // returns from here first and takes the Else, so d belongs to b.
            if (At(Tok::Sep) || At(Tok::End) || AtWord("else"))
                return block;
            StmtPtr s = ParseStatement();
            if (s)
                block.push_back(std::move(s));
            if (!At(Tok::Sep) && !At(Tok::End) && !AtWord("else"))
                Fail("Anweisungsende erwartet");
        }
    }

    StmtPtr ParseStatement()
    {
        Depth d(this);
        const Token at = Cur();
        if (!At(Tok::Ident))
            Fail("Anweisung erwartet");
        const std::string w = Cur().text;
        if (w == "dim" || w == "public" || w == "private") {
            Next();
            return ParseDim(at, StmtKind::Dim);
        }
        if (w == "redim") {
            Next();
            StmtPtr s = NewStmt(StmtKind::ReDim, at);
            s->preserve = AcceptWord("preserve");
            ParseDimItems(s.get(), true);
            return s;
        }
        if (w == "const") {
            Next();
            StmtPtr s = NewStmt(StmtKind::Const, at);
            for (;;) {
                DimItem item;
                item.target = ParseDeclaredName();
                ExpectSym("=");
                // A constant has no bounds; its value travels as the single entry of that list.
                item.bounds.push_back(ParseExpr());
                s->dims.push_back(std::move(item));
                if (!AcceptSym(","))
                    break;
            }
            return s;
        }
        if (w == "if")
            return ParseIf(at);
        if (w == "select")
            return ParseSelect(at);
        if (w == "for")
            return ParseFor(at);
        if (w == "do")
            return ParseDo(at);
        if (w == "while") {
            Next();
            StmtPtr s = NewStmt(StmtKind::While, at);
            s->value = ParseExpr();
            EndOfStatement();
            s->body = ParseBlock();
            ExpectWord("wend");
            return s;
        }
        if (w == "exit") {
            Next();
            StmtPtr s = NewStmt(StmtKind::Exit, at);
            if (AcceptWord("for"))
                s->exit = ExitKind::For;
            else if (AcceptWord("do"))
                s->exit = ExitKind::Do;
            else if (AcceptWord("function"))
                s->exit = ExitKind::Function;
            else if (AcceptWord("sub"))
                s->exit = ExitKind::Sub;
            else
                Fail("'For', 'Do', 'Function' oder 'Sub' erwartet");
            return s;
        }
        if (w == "on") {
            Next();
            ExpectWord("error");
            if (AcceptWord("resume")) {
                ExpectWord("next");
                return NewStmt(StmtKind::OnErrorResumeNext, at);
            }
            ExpectWord("goto");
            // The literal must be an integer zero: "GoTo 0.0" is refused because its point makes
            // it a double.
            if (!At(Tok::Number) || Cur().number.type != VType::Integer || Cur().number.i != 0)
                Fail("'0' erwartet");
            Next();
            return NewStmt(StmtKind::OnErrorGoto0, at);
        }
        if (w == "option") {
            Next();
            ExpectWord("explicit");
            // Sets the flag for the whole program wherever the statement stands; nothing is left
            // to run.
            if (m_program)
                m_program->explicitNames = true;
            return nullptr;
        }
        if (w == "call") {
            Next();
            StmtPtr s = NewStmt(StmtKind::Call, at);
            // After Call the brackets are an argument list, so in "Call F(x)" the argument stays
            // the plain name x, unlike in "F (x)".
            s->target = ParseReference();
            return s;
        }
        if (w == "set") {
            Next();  // no objects: the right side's own error tells why
            return ParseAssignOrCall(Cur(), true);
        }
        // ParseTopItem and ParseBlock deal with these words themselves; this catches a procedure
        // in the body of a one-line If.
        if (w == "sub" || w == "function")
            Fail("Prozeduren nur außerhalb von Prozeduren und Blöcken");
        if (Reserved().count(w))
            Fail("Anweisung erwartet statt '" + Cur().raw + "'");
        return ParseAssignOrCall(at, false);
    }

    // Reads a reference first and lets the next token decide: '=' makes an assignment, the end of
    // the statement makes a call, and anything else means the arguments stand without brackets.
    // `at` may refer to an element of m_toks, as that list doesn't change after lexing.
    StmtPtr ParseAssignOrCall(const Token& at, bool mustAssign)
    {
        const size_t start = m_pos;
        const size_t identsBefore = m_idents.size();
        ExprPtr target = ParseReference();
        if (AtSym("=")) {
            Next();
            StmtPtr s = NewStmt(StmtKind::Assign, at);
            s->target = std::move(target);
            s->value = ParseExpr();
            return s;
        }
        if (mustAssign)
            Fail("'=' erwartet");
        StmtPtr s = NewStmt(StmtKind::Call, at);
        if (At(Tok::Sep) || At(Tok::End) || AtWord("else")) {
            // "Name (x)" without Call: the brackets belong to the argument, which is then a value.
            if (target->kind == ExprKind::Ident && target->args.size() == 1) {
                ExprPtr inner = std::move(target->args[0]);
                target->args[0] = NewExpr(ExprKind::Paren, Token{Tok::Symbol, "(", "", Value(), false, inner->line, inner->column});
                target->args[0]->a = std::move(inner);
            }
            s->target = std::move(target);
            return s;
        }
        // A call without brackets: "Name a, b". Everything after the name is its argument list, so
        // "MsgBox (x) & y" passes one argument.
        m_idents.resize(identsBefore);
        target.reset();
        m_pos = start;
        ExprPtr head = NewExpr(ExprKind::Ident, Cur());
        head->display = Cur().raw;
        head->name = TakeName("Name");
        if (AcceptSym(".")) {
            if (!At(Tok::Ident))
                Fail("Name erwartet");
            head->kind = ExprKind::Member;
            head->member = Cur().text;
            Next();
        } else {
            m_idents.push_back(head.get());
        }
        head->hasArgs = true;
        for (;;) {
            head->args.push_back(ParseExpr());
            if (!AcceptSym(","))
                break;
        }
        s->target = std::move(head);
        return s;
    }

    // The node is noted before the name is declared, which is fine because slots are bound at the
    // end of the procedure.
    ExprPtr ParseDeclaredName()
    {
        ExprPtr e = ParseDeclaredNameUse();
        Declare(e->name);
        return e;
    }

    // Dim declares its names; ReDim (needBounds) works on the variable the name finds, a global one
    // included, and declares nothing.
    void ParseDimItems(Stmt* s, bool needBounds)
    {
        for (;;) {
            DimItem item;
            item.target = needBounds ? ParseDeclaredNameUse() : ParseDeclaredName();
            if (AcceptSym("(")) {
                // Keeps "Dim a()" apart from "Dim a": both have an empty list of bounds, but the
                // first is marked as an array. "Dim a(3, 4)" gives two bounds.
                item.hasBounds = true;
                if (!AcceptSym(")")) {
                    for (;;) {
                        item.bounds.push_back(ParseExpr());
                        if (AcceptSym(")"))
                            break;
                        ExpectSym(",");
                    }
                }
            }
            if (needBounds && item.bounds.empty())
                Fail("'(' mit den Obergrenzen erwartet");
            s->dims.push_back(std::move(item));
            if (!AcceptSym(","))
                break;
        }
    }

    StmtPtr ParseDim(const Token& at, StmtKind kind)
    {
        StmtPtr s = NewStmt(kind, at);
        ParseDimItems(s.get(), false);
        return s;
    }

    StmtPtr ParseIf(const Token& at)
    {
        Next();
        StmtPtr s = NewStmt(StmtKind::If, at);
        IfBranch first;
        first.cond = ParseExpr();
        ExpectWord("then");
        // A line end after Then opens the block form. A colon there still counts as the one-line
        // form, which needs no End If.
        if (!At(Tok::Sep) || Cur().colon) {
            // One line: If c Then a: b Else d
            first.body = ParseLineStatements();
            s->branches.push_back(std::move(first));
            if (AcceptWord("else"))
                s->elseBody = ParseLineStatements();
            return s;
        }
        first.body = ParseBlock();
        s->branches.push_back(std::move(first));
        for (;;) {
            if (AcceptWord("elseif")) {
                IfBranch b;
                b.cond = ParseExpr();
                ExpectWord("then");
                EndOfStatement();
                b.body = ParseBlock();
                s->branches.push_back(std::move(b));
            } else if (AcceptWord("else")) {
                // No separator is demanded after Else, so its first statement may stand on the
                // same line.
                s->elseBody = ParseBlock();
                ExpectWord("end");
                ExpectWord("if");
                return s;
            } else {
                ExpectWord("end");
                ExpectWord("if");
                return s;
            }
        }
    }

    StmtPtr ParseSelect(const Token& at)
    {
        Next();
        ExpectWord("case");
        StmtPtr s = NewStmt(StmtKind::Select, at);
        s->value = ParseExpr();
        EndOfStatement();
        SkipSeps();
        // A Select without any Case is accepted and goes straight to End Select.
        while (AcceptWord("case")) {
            CaseClause clause;
            if (AcceptWord("else")) {
                clause.isElse = true;
            } else {
                for (;;) {
                    CaseItem item;
                    // "Case 1, 3 To 5, Is > 10" gives three items: a plain value, a Range with
                    // both ends, and a Compare with its operator.
                    if (AcceptWord("is")) {
                        item.kind = CaseItem::Compare;
                        static const std::pair<const char*, Op> kOps[] = {{"=", Op::Eq}, {"<>", Op::Ne}, {"<", Op::Lt},
                                                                          {"<=", Op::Le}, {">", Op::Gt}, {">=", Op::Ge}};
                        bool found = false;
                        for (const auto& [sym, op] : kOps)
                            if (AtSym(sym)) {
                                item.op = op;
                                found = true;
                            }
                        if (!found)
                            Fail("Vergleichsoperator erwartet");
                        Next();
                        item.a = ParseExpr();
                    } else {
                        item.a = ParseExpr();
                        if (AcceptWord("to")) {
                            item.kind = CaseItem::Range;
                            item.b = ParseExpr();
                        }
                    }
                    clause.items.push_back(std::move(item));
                    if (!AcceptSym(","))
                        break;
                }
            }
            EndOfStatement();
            clause.body = ParseBlock();
            // Saved first, because the clause is moved into the list before the flag is needed.
            // Case Else has to be the last one: a further Case fails where End Select is expected.
            const bool isElse = clause.isElse;
            s->cases.push_back(std::move(clause));
            if (isElse)
                break;
        }
        ExpectWord("end");
        ExpectWord("select");
        return s;
    }

    StmtPtr ParseFor(const Token& at)
    {
        Next();
        if (AcceptWord("each")) {
            StmtPtr s = NewStmt(StmtKind::ForEach, at);
            s->target = ParseDeclaredNameUse();
            ExpectWord("in");
            s->value = ParseExpr();
            EndOfStatement();
            s->body = ParseBlock();
            ExpectWord("next");
            // The name after Next is optional. A reserved word there is not taken for one: in a
            // one-line If it can be the Else that belongs to the If.
            if (At(Tok::Ident) && !Reserved().count(Cur().text))
                Next();
            return s;
        }
        StmtPtr s = NewStmt(StmtKind::For, at);
        s->target = ParseDeclaredNameUse();
        ExpectSym("=");
        s->value = ParseExpr();
        ExpectWord("to");
        s->limit = ParseExpr();
        // Without Step the field stays unset, which is how the tree shows that none was written.
        if (AcceptWord("step"))
            s->step = ParseExpr();
        EndOfStatement();
        s->body = ParseBlock();
        ExpectWord("next");
        if (At(Tok::Ident) && !Reserved().count(Cur().text)) {
            // Both sides are lower-cased, so "Next I" closes "For i".
            if (Cur().text != s->target->name)
                Fail("'Next " + s->target->display + "' erwartet");
            Next();
        }
        return s;
    }

    // A loop variable: a plain name, used like any other reference to it.
    ExprPtr ParseDeclaredNameUse()
    {
        const Token at = Cur();
        ExprPtr e = NewExpr(ExprKind::Ident, at);
        e->display = Cur().raw;
        e->name = TakeName("Variablenname");
        // Noted for binding like any other use, so a loop variable that is declared anywhere in
        // the procedure gets that slot; the loop itself declares nothing.
        m_idents.push_back(e.get());
        return e;
    }

    // The condition may stand after Do or after Loop, but not both. With neither, hasCond stays
    // unset and the loop has no condition of its own.
    StmtPtr ParseDo(const Token& at)
    {
        Next();
        StmtPtr s = NewStmt(StmtKind::Do, at);
        if (AtWord("while") || AtWord("until")) {
            s->hasCond = true;
            s->condAtTop = true;
            s->until = AtWord("until");
            Next();
            s->value = ParseExpr();
        }
        EndOfStatement();
        s->body = ParseBlock();
        ExpectWord("loop");
        if (AtWord("while") || AtWord("until")) {
            if (s->hasCond)
                Fail("Bedingung nur am Anfang oder am Ende der Schleife");
            s->hasCond = true;
            s->condAtTop = false;
            s->until = AtWord("until");
            Next();
            s->value = ParseExpr();
        }
        return s;
    }

    std::vector<Token> m_toks;
    size_t m_pos = 0;
    int m_depth = 0;
    // Null while a lone expression is parsed.
    Program* m_program = nullptr;
    bool m_inProcedure = false;
    // Lower-cased names of the procedure being read, with their slots; empty at top level.
    std::unordered_map<std::string, int> m_locals;
    int m_slotCount = 1;
    // Plain name nodes waiting for their slot. The tree owns them, so a node that is thrown away
    // must be taken out here first.
    std::vector<Expr*> m_idents;
};

}  // namespace

// Throws ScriptError on the first syntax error. An empty text gives a program without statements
// or procedures.
Program ParseProgram(const std::string& text)
{
    Parser p(text);
    return p.ParseAll();
}

// The text must hold exactly one expression; line ends and colons around it are skipped, and an
// empty text is an error.
ExprPtr ParseExpression(const std::string& text)
{
    Parser p(text);
    return p.ParseOnlyExpression();
}

}  // namespace qvscript
