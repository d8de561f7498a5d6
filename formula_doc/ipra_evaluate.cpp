// The formula pass: every formula of the page evaluated from top to bottom with one parser, its
// result written back with the decimals written there, warnings marked in the line.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "base/numtext.h"
#include "base/textcore.h"
#include "formula_doc/ipra_formulas.h"
#include "platform/lingo/lingo.h"
#include "platform/rtfout/rtf_text.h"
#include "platform/script/qvscript.h"
#include "services/regsettings.h"
#include "values/cdouble.h"

namespace {

std::string Translated(const char* text)
{
    return LingTranslate("QOR Eingabe", "tektra_i_iPRA", "RichEditCtrl", text);
}

// A number read from the start of a result; a decimal comma counts as a point.
double LeadingNumber(std::string text)
{
    std::replace(text.begin(), text.end(), ',', '.');
    const size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos)
        return 0;
    double value = 0;
    const char* first = text.data() + b;
    if (*first == '+')
        ++first;
    std::from_chars(first, text.data() + text.size(), value);
    return value;
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to)
{
    qor::ReplaceAllText(s, from, to);
}

double Evaluate(CQORParser* parser, const std::string& text)
{
    CDouble value(0.0, parser);
    value = text.c_str();
    return value.GetValue();
}

int Setting(const char* name)
{
    int value = 1;
    TheRegSettings().GetInt("iPRA", name, &value, 1);
    return value;
}

bool IsIdentifier(const std::string& name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// The annotation takes the place of the line's last bracketed part, or is appended.
void Annotate(CiPRARichEditCtrl::CFormula& f, const std::string& annotation)
{
    const size_t open = f.rtf.rfind('[');
    const size_t close = open == std::string::npos ? std::string::npos : f.rtf.find(']', open);
    if (open == std::string::npos || close == std::string::npos) {
        f.rtf += annotation;
        return;
    }
    f.rtf.replace(open, close + 1 - open, annotation);
    if (f.resultPos >= 0 && static_cast<int>(open) < f.resultPos)
        f.resultPos += static_cast<int>(annotation.size()) - static_cast<int>(close + 1 - open);
}

struct Call
{
    std::string name;
    std::vector<std::string> arguments;
    bool parentheses = false;
    size_t end = 0;
};

// The call at `at` ('@'): the name up to the first '(', the arguments split at ';' on the first
// level, up to the matching ')' (the end of the expression when there is none).
Call ReadCall(const std::string& e, size_t at)
{
    Call call;
    const size_t open = e.find('(', at);
    size_t nameEnd = open;
    if (open == std::string::npos) {
        nameEnd = at + 1;
        while (nameEnd < e.size() && (std::isalnum(static_cast<unsigned char>(e[nameEnd])) || e[nameEnd] == '_'))
            ++nameEnd;
    }
    call.name = e.substr(at + 1, nameEnd - at - 1);
    while (!call.name.empty() && call.name.back() == ' ')
        call.name.pop_back();
    call.end = nameEnd;
    if (open == std::string::npos)
        return call;
    call.parentheses = true;
    int depth = 0;
    std::string argument;
    size_t p = open + 1;
    for (; p < e.size(); ++p) {
        const char c = e[p];
        if (c == '(')
            ++depth;
        else if (c == ')' && depth-- == 0)
            break;
        if (c == ';' && depth == 0) {
            call.arguments.push_back(argument);
            argument.clear();
        } else {
            argument += c;
        }
    }
    if (!argument.empty() || !call.arguments.empty())
        call.arguments.push_back(argument);
    call.end = std::min(p + 1, e.size());
    return call;
}

}  // namespace

void CiPRARichEditCtrl::ApplyBuiltIns(std::vector<CFormula>& formulas, size_t index, CiPRAScript* session,
                                      CQORParser* parser)
{
    CFormula& f = formulas[index];
    std::string& e = f.expression;
    // Sums over earlier lines.
    for (const char* keyword : {"SUMME", "Summe", "summe"}) {
        const size_t at = e.find(keyword);
        if (at == std::string::npos)
            continue;
        long n = 0;
        size_t end = at + 5;
        if (end < e.size() && e[end] == '(') {
            const char* first = e.data() + end + 1;
            std::from_chars(first, e.data() + e.size(), n);
            const size_t close = e.find(')', end);
            end = close == std::string::npos ? e.size() : close + 1;
        }
        double sum = 0;
        if (n != 0) {
            for (long i = static_cast<long>(index) - std::labs(n); i < static_cast<long>(index); ++i)
                if (i >= 0)
                    sum += LeadingNumber(formulas[static_cast<size_t>(i)].result);
        } else {
            long i = static_cast<long>(index);
            while (i >= 0 && !formulas[static_cast<size_t>(i)].inSumRange)
                --i;
            for (; i >= 0 && formulas[static_cast<size_t>(i)].inSumRange; --i)
                sum += LeadingNumber(formulas[static_cast<size_t>(i)].result);
        }
        e.replace(at, end - at, FormatDouble(sum, 6));
    }

    // Calls of built-in and script functions.
    for (size_t at = e.find('@'); at != std::string::npos; at = e.find('@')) {
        const Call call = ReadCall(e, at);
        if (call.name.empty()) {
            e.erase(at, 1);
            continue;
        }
        if (!IsIdentifier(call.name)) {
            f.warning = {0, Translated("Ungültiger Funktionsname: ") + call.name};
            e.erase(at, 1);
            continue;
        }
        std::vector<double> args;
        std::vector<std::string> texts;
        for (const std::string& a : call.arguments) {
            args.push_back(Evaluate(parser, a));
            texts.push_back(FormatGeneral(args.back()));
        }
        std::string name = call.name;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        const size_t needed = name == "checkmax" || name == "checkmin" ? 1
                              : name == "druckeas"                   ? 2
                              : name == "druckeasb"                  ? 3
                                                                     : 0;
        std::string value;
        if (needed && (!call.parentheses || args.size() < needed)) {
            f.warning = {0, Translated("Zu wenige Argumente oder fehlende Klammern: @") + call.name};
            value = "0";
        } else if (name == "checkmax" || name == "checkmin") {
            const double limit = args.size() > 1 ? args[1] : 1;
            const double tolerance = 0.5 * std::pow(10.0, -f.decimals);
            const bool ok = name == "checkmax" ? limit + tolerance > args[0] : limit - tolerance < args[0];
            const std::string sign = name == "checkmax" ? "<" : ">";
            value = FormatGeneral(args[0]);
            Annotate(f, "[" + sign + FormatDouble(limit, f.decimals) +
                            (ok ? std::string() : " " + rtfout::EscapeText(Translated("Nicht erfüllt!"))) + "]");
        } else if (name == "druckeas" || name == "druckeasb") {
            // Bar counts and diameters as whole numbers; a number no bar has stays a number.
            const auto whole = [](double x) {
                return std::isfinite(x) ? static_cast<long>(std::clamp(x + 0.5, -1e15, 1e15)) : 0L;
            };
            const long n = whole(args[0]);
            const double d = args[1] / 10;
            const long mm = whole(d * 10);
            const double area = (d / 2) * (d / 2) * 3.1415927 * static_cast<double>(n);
            // The diameter sign: character 198 of the Symbol font, or a marker the editor resolves.
            const std::string sign = f.symbolFont >= 0 && f.arialFont >= 0
                                         ? "\\f" + std::to_string(f.symbolFont) + " \\'c6\\f" +
                                               std::to_string(f.arialFont) + " "
                                         : "$SYMBOL_D$";
            if (name == "druckeas") {
                value = FormatGeneral(area);
                Annotate(f, "[" + rtfout::EscapeText(Translated("gewählt:")) + " " + std::to_string(n) + " " + sign +
                                " " + std::to_string(mm) + "]");
            } else {
                value = FormatGeneral(args[2] != 0 ? area * 100 / args[2] : 0);
                Annotate(f, "[" + std::to_string(n) + rtfout::EscapeText(Translated("-schnittig,")) + " " + sign + " " +
                                std::to_string(mm) + " " + rtfout::EscapeText(Translated("alle")) + " " +
                                FormatDouble(args[2], 1) + " cm]");
            }
        } else if (name == "max" || name == "min") {
            if (!args.empty())
                value = FormatGeneral(name == "max" ? *std::max_element(args.begin(), args.end())
                                                    : *std::min_element(args.begin(), args.end()));
        } else {
            double result = 0;
            if (session) {
                result = session->CallOnce(QVSCRIPT_CallText(call.name, texts));
                int line = 0, column = 0;
                const std::string error = session->GetLastError(&line, &column);
                if (!error.empty())
                    f.warning = {0, error};
                const std::string text = session->GetStrResult();
                if (!text.empty())
                    Annotate(f, "[" + rtfout::EscapeText(text) + "]");
            }
            value = FormatDouble(result, 6);
        }
        e.replace(at, call.end - at, value);
    }
}

void CiPRARichEditCtrl::EvaluateFormula(std::vector<CFormula>& formulas, size_t index, CiPRAScript* session,
                                        CQORParser* parser)
{
    CFormula& f = formulas[index];
    f.warning = {0, ""};
    ApplyBuiltIns(formulas, index, session, parser);
    auto format = [&f](double v) { f.result = FormatDouble(v, std::clamp(f.decimals, 0, 15)); };
    auto define = [&f, parser](double v) { parser->SetVariable(f.name, f.name, f.unit, v); };
    switch (f.kind) {
    case 2:
        define(Evaluate(parser, f.expression));
        format(Evaluate(parser, f.expression));
        break;
    case 3:
        format(Evaluate(parser, f.expression));
        break;
    case 4:
        format(Evaluate(parser, f.expression));
        define(Evaluate(parser, f.expression));
        break;
    default:
        return;
    }
    std::string& rtf = f.rtf;
    if (f.resultPos >= 0 && static_cast<size_t>(f.resultPos) <= rtf.size())
        rtf.replace(static_cast<size_t>(f.resultPos), static_cast<size_t>(f.resultLen), "$$RESULT$$");
    // The marks of the last run go.
    if (rtf.rfind("\\ulwave ", 0) == 0)
        rtf.erase(0, 8);
    if (rtf.size() >= 8 && rtf.compare(rtf.size() - 8, 8, "\\ulnone ") == 0)
        rtf.erase(rtf.size() - 8);
    ReplaceAll(rtf, "\\ulwave \\", "\\");
    ReplaceAll(rtf, "\\ulwave", "");
    ReplaceAll(rtf, "\\ulnone \\", "\\");
    ReplaceAll(rtf, "\\ulnone ", "");
    ReplaceAll(rtf, "\\ulnone", "");
    const size_t old = rtf.find("[(");
    const size_t oldEnd = old == std::string::npos ? old : rtf.find(")]", old);
    if (oldEnd != std::string::npos)
        rtf.erase(old, oldEnd + 2 - old);

    const auto& warnings = parser->GetWarnings();
    // A fault of a call says more than what the parser makes of the text left behind.
    if (!warnings.empty() && f.warning.message.empty())
        f.warning = warnings.front();
    if (!f.warning.message.empty()) {
        const bool shown = Setting("bGenErrors") && (f.warning.code != 1 || Setting("bVariableOverwritten")) &&
                           (f.warning.code != 32 || Setting("bUnknownVar"));
        if (shown) {
            // Behind the colour that opens the line, so that the next scan finds the mark in it.
            size_t at = 0;
            if (rtf.rfind("\\cf", 0) == 0) {
                at = 3;
                while (at < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[at])))
                    ++at;
            }
            rtf.insert(at, at < rtf.size() && rtf[at] == '\\' ? "\\ulwave" : "\\ulwave ");
            rtf += "\\ulnone ";
            f.result += "[(" + rtfout::EscapeText(f.warning.message) + ")]";
        }
    }
    ReplaceAll(rtf, "$$RESULT$$", f.result);
}

namespace {

// The page with each formula's line replaced by its new text, put together in one pass (the
// formulas stand in the order of the text).
std::string JoinFormulas(const std::string& text, const std::vector<CiPRARichEditCtrl::CFormula>& formulas)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    size_t done = 0;
    for (const CiPRARichEditCtrl::CFormula& f : formulas) {
        if (f.start < 0 || f.end < f.start || static_cast<size_t>(f.end) > text.size() ||
            static_cast<size_t>(f.start) < done)
            continue;
        out.append(text, done, static_cast<size_t>(f.start) - done);
        out += f.rtf;
        done = static_cast<size_t>(f.end);
    }
    out.append(text, done, std::string::npos);
    return out;
}

}  // namespace

void CiPRARichEditCtrl::WriteBackFormulas(CRtfBufferArray& rtf, const std::vector<CFormula>& formulas)
{
    const std::string out = JoinFormulas(rtf.Text(), formulas);
    rtf.RemoveAll();
    rtf.AddCopy(out);
}

std::string CiPRARichEditCtrl::ResultsWithDecimalComma(const std::string& rtf, unsigned long formulaColor)
{
    std::vector<CFormula> formulas;
    FindFormulas(rtf, &formulas, formulaColor);
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    for (CFormula& f : formulas) {
        ClassifyFormula(f);
        if (f.kind < 2 || f.resultPos < 0 || f.resultLen <= 0)
            continue;
        const size_t from = static_cast<size_t>(f.resultPos);
        const size_t to = std::min(f.rtf.size(), from + static_cast<size_t>(f.resultLen));
        for (size_t i = from + 1; i + 1 < to; ++i)
            if (f.rtf[i] == '.' && digit(f.rtf[i - 1]) && digit(f.rtf[i + 1]))
                f.rtf[i] = ',';
    }
    return JoinFormulas(rtf, formulas);
}

bool CiPRARichEditCtrl::CalculateFormulas(CRtfBufferArray& rtf, unsigned long formulaColor,
                                          std::vector<CFormula>* formulas, CiPRAScript* session, CQORParser* parser,
                                          const CiPRASubData::CancelPoll& cancelled)
{
    CQORParser own;
    if (!parser)
        parser = &own;
    const std::string text = rtf.Text();
    FindFormulas(text, formulas, formulaColor);
    for (size_t i = 0; i < formulas->size(); ++i) {
        if (cancelled && cancelled())
            return false;
        ClassifyFormula((*formulas)[i]);
        EvaluateFormula(*formulas, i, session, parser);
    }
    rtf.RemoveAll();
    rtf.AddCopy(JoinFormulas(text, *formulas));
    return true;
}
