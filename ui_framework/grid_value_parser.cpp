#include "ui_framework/grid_value_parser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "base/numtext.h"
#include "base/textcore.h"
#include "ui_framework/cell_format.h"
#include "ui_framework/shown_number.h"
#include "values/qor_parser.h"

namespace {

using cellInfo = GridCellTable::cellInfo;

std::string CommaToPoint(const std::string& text)
{
    return ReplaceInString(text, ",", ".");
}

bool IsFormulaCell(const cellInfo* info)
{
    return info && info->kind == GridCellTable::typeCDouble && info->value && !info->value->IsPlain();
}

// Whether the message of an unknown name ("'x' ...") names a name the formula assigns to.
bool AssignsName(const std::string& formula, const std::string& message)
{
    const size_t open = message.find('\'');
    const size_t close = open == std::string::npos ? open : message.find('\'', open + 1);
    if (close == std::string::npos || close == open + 1)
        return false;
    const std::string name = message.substr(open + 1, close - open - 1);
    const auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t at = formula.find(name); at != std::string::npos; at = formula.find(name, at + 1)) {
        if (at > 0 && isNameChar(formula[at - 1]))
            continue;
        size_t i = at + name.size();
        if (i < formula.size() && isNameChar(formula[i]))
            continue;
        while (i < formula.size() && formula[i] == ' ')
            ++i;
        if (i < formula.size() && formula[i] == '=' && (i + 1 >= formula.size() || formula[i + 1] != '='))
            return true;
    }
    return false;
}

// The names in a formula: runs of letters, digits, '_' and non-ASCII bytes (umlauts) that do not
// start with a digit.
std::vector<std::string> NamesIn(const std::string& formula)
{
    std::vector<std::string> words;
    std::string word;
    for (size_t i = 0; i <= formula.size(); ++i) {
        const unsigned char c = i < formula.size() ? static_cast<unsigned char>(formula[i]) : ' ';
        if (std::isalnum(c) || c == '_' || c >= 0x80) {
            word += static_cast<char>(c);
        } else {
            if (!word.empty() && !std::isdigit(static_cast<unsigned char>(word[0])))
                words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// The first warning of the parser's last evaluation that makes the formula no formula of the
// position. An unknown name evaluates as 0 with a message: that is none either, unless the formula
// defines the name itself ("x = 2; x*3").
std::string ReasonOfWarnings(const CQORParser& parser, const std::string& formula)
{
    for (const auto& w : parser.GetWarnings())
        if (w.code >= 2 && !w.message.empty() && !(w.code == 32 && AssignsName(formula, w.message)))
            return w.message;
    return std::string();
}

}  // namespace

std::string GridValueParser::Display(const cellInfo& info, double value) const
{
    // Numbers are shown with the user's decimal separator (a German user reads "2,50 m"); typed
    // commas are read back as points.
    return ShownCellNumber(info.displayFormat, value);
}

bool GridValueParser::ReadText(const cellInfo& info, const std::string& text, double* value) const
{
    return ScanCellText(info.editFormat, CommaToPoint(text), value);
}

std::string GridValueParser::StartEdit(int row, int col, const cellInfo* info, const std::string& shown)
{
    // The editor starts on the plain number, not on its display form, with the separator the cell
    // shows. A number cell holds only what it shows; a CDouble keeps its value, and the editor shows
    // all of it, so that opening the editor and leaving it with Return does not round the stored number.
    std::string start = shown;
    const int kind = info ? info->kind : GridCellTable::typeText;
    if (kind == GridCellTable::typeDouble) {
        double v = 0;
        if (ReadText(*info, shown, &v))
            start = WithUsersDecimalPoint(FormatCellText("%lg", v));
    } else if (kind == GridCellTable::typeCDouble && info->value && info->value->IsPlain()) {
        start = WithUsersDecimalPoint(FormatCellText("%.15lg", info->value->GetValue()));
    }
    // A formula is offered as the user writes it: "h+1,5", however the document stores it.
    if (IsFormulaCell(info))
        start = FormulaWithUsersDecimalPoint(info->value->GetText());
    editRow_ = row, editCol_ = col;
    editText_ = start;
    return start;
}

bool GridValueParser::IsUnchanged(int row, int col, const std::string& text) const
{
    return row == editRow_ && col == editCol_ && text == editText_;
}

GridValueParser::Taken GridValueParser::TakeEditedText(cellInfo* info, const std::string& text) const
{
    const int kind = info ? info->kind : GridCellTable::typeText;
    Taken taken{text, std::nullopt};
    if (kind == GridCellTable::typeDouble) {
        taken.shown = CommaToPoint(text);
        double v = 0;
        if (ScanCellText("%lf", taken.shown, &v))
            taken.shown = Display(*info, v);
    } else if (kind == GridCellTable::typeCDouble && !text.empty()) {
        double v = 0;
        if (info->value) {
            *info->value = text.c_str();
            v = info->value->GetValue();
            taken.underline = !info->value->IsPlain();
        } else {
            ReadText(*info, text, &v);
        }
        taken.shown = Display(*info, v);
    } else if (kind == GridCellTable::typeCDouble) {
        if (info->value)
            *info->value = 0.0;
        taken.underline = false;
    }
    return taken;
}

bool GridValueParser::ParseTypedValue(const cellInfo* info, const std::string& text, double* value,
                                      std::string* why) const
{
    std::string t = CommaToPoint(text);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.pop_back();
    t = TrimLeadingBlanks(t);
    if (t.empty()) {
        *value = 0.0;
        return true;
    }
    double v = 0.0;
    const char* end = qor::ReadNumber(t.data(), t.data() + t.size(), &v);
    if (end != t.data() + t.size()) {
        CQORParser* parser = info && info->value ? info->value->GetParser() : nullptr;
        if (!parser)
            parser = &DefaultParser();
        const bool evaluated = parser->Evaluate(t, &v) != 0;
        const std::string reason = ReasonOfWarnings(*parser, t);
        if (!evaluated || !reason.empty()) {
            *why = "„" + text + "“ ist weder eine Zahl noch eine Formel, die sich mit den Variablen der Position "
                   "berechnen lässt" + (reason.empty() ? std::string() : " (" + reason + ")") + ".";
            return false;
        }
    }
    if (!std::isfinite(v)) {
        *why = "„" + text + "“ ergibt keinen endlichen Zahlenwert.";
        return false;
    }
    *value = v;
    return true;
}

std::string GridValueParser::RefusalMessage(const cellInfo& info, const std::string& cellName, const std::string& why,
                                            bool editorStaysOpen) const
{
    const bool named = cellName.empty() || why.compare(0, cellName.size(), cellName) == 0;
    std::string message = (named ? std::string() : cellName + ": ") + why + " Der bisherige Wert " +
                          (info.value ? Display(info, info.value->GetValue()) : std::string()) + " bleibt";
    message += editorStaysOpen ? "; bitte die Eingabe korrigieren oder mit Esc verwerfen." : ".";
    return message;
}

std::string GridValueParser::TipText(const cellInfo* info) const
{
    if (!IsFormulaCell(info))
        return std::string();
    const std::string formula = info->value->GetText();
    std::string tip = "Formel: " + FormulaWithUsersDecimalPoint(formula) + "\nWert: " + Display(*info, info->value->GetValue());
    const std::vector<std::string> words = NamesIn(formula);
    const CQORParser& parser = info->value->GetParser() ? *info->value->GetParser() : DefaultParser();
    StringArray names, descriptions, units;
    std::vector<double> values;
    parser.GetVariables(&names, &descriptions, &units, &values);
    std::vector<std::string> listed;
    for (size_t i = 0; i < names.size() && i < values.size(); ++i) {
        const std::string shortName = names[i].substr(names[i].rfind('\\') + 1);
        if (std::find(words.begin(), words.end(), shortName) == words.end() ||
            std::find(listed.begin(), listed.end(), shortName) != listed.end())
            continue;
        listed.push_back(shortName);
        tip += "\n" + shortName + " = " + WithUsersDecimalPoint(FormatCellText("%.4lg", values[i]));
        if (i < units.size() && !units[i].empty())
            tip += " " + units[i];
        if (i < descriptions.size() && !descriptions[i].empty())
            tip += " (" + descriptions[i] + ")";
    }
    return tip;
}
