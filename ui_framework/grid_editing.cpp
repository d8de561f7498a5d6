#include "ui_framework/grid_editing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "base/numtext.h"
#include "base/textcore.h"
#include "platform/os/os_message.h"
#include "ui_framework/cell_format.h"
#include "ui_framework/shown_number.h"
#include "values/qor_parser.h"

namespace {

std::string CommaToPoint(const std::string& text)
{
    return ReplaceInString(text, ",", ".");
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

}  // namespace

void GridEditing::OnBeginEditCell(int row, int col, int kind)
{
    (void)kind;
    SetFocusCell(row, col);
    SetFocusActive(true);
}

void GridEditing::OnEditCell(int row, int col, const QPoint& point, int key)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return;
    cellInfo* info = Info(row, col);
    const int kind = info ? info->kind : typeText;
    const bool opens = IsEditable() && !cell->IsReadOnly() && row >= CGridCtrl::GetFixedRowCount() &&
                       col >= CGridCtrl::GetFixedColumnCount() && !IsEditing();
    if ((kind == typeComboText || kind == typeComboIndex) && (key == Qt::Key_Tab || key == Qt::Key_Backtab))
        return;
    if (kind == typeRichText)
        return;  // shown as formatted text, never edited in place
    if (!opens)
        return;
    // The editor starts on the plain number, not on its display form, with the separator the cell shows.
    // A number cell holds only what it shows; a CDouble keeps its value, and the editor shows all of it,
    // so that opening the editor and leaving it with Return does not round the stored number.
    if (kind == typeDouble) {
        double v = 0;
        if (ReadText(*info, cell->GetText(), &v))
            cell->SetText(WithUsersDecimalPoint(FormatCellText("%lg", v)));
    } else if (kind == typeCDouble && info->value && info->value->IsPlain()) {
        cell->SetText(WithUsersDecimalPoint(FormatCellText("%.15lg", info->value->GetValue())));
    }
    // A formula is offered as the user writes it: "h+1,5", however the document stores it.
    if (kind == typeCDouble && info->value && !info->value->IsPlain())
        cell->SetText(FormulaWithUsersDecimalPoint(info->value->GetText()));
    editStartRow_ = row, editStartCol_ = col;
    editStartText_ = cell->GetText();
    GridNavigation::OnEditCell(row, col, point, key);
    if (IsEditing()) {
        // The editor shows the formula; what its names stand for stays at hand in the tip.
        if (QWidget* editor = GetEditWnd())
            editor->setToolTip(QString::fromStdString(GetCellTipText(row, col)));
        OnBeginEditCell(row, col, kind);
    }
}

std::string GridEditing::GetCellTipText(int row, int col)
{
    const cellInfo* info = Info(row, col);
    if (!info || info->kind != typeCDouble || !info->value || info->value->IsPlain())
        return std::string();
    const std::string formula = info->value->GetText();
    std::string tip = "Formel: " + FormulaWithUsersDecimalPoint(formula) + "\nWert: " + Display(*info, info->value->GetValue());
    // The names in the formula: runs of letters, digits, '_' and non-ASCII bytes (umlauts).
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

void GridEditing::OnEndEditCell(int row, int col, const std::string& text)
{
    if (inEndEdit_)
        return;
    inEndEdit_ = true;
    cellInfo* info = Info(row, col);
    const int kind = info ? info->kind : typeText;
    std::string shown = text;
    if (kind == typeDouble) {
        shown = CommaToPoint(text);
        double v = 0;
        if (ScanCellText("%lf", shown, &v))
            shown = Display(*info, v);
    } else if (kind == typeCDouble && row == editStartRow_ && col == editStartCol_ && text == editStartText_) {
        // Left as it was opened (Escape, or Return on the unchanged text): the value stays exactly
        // what it was, however many digits its edit form dropped.
        editStartRow_ = editStartCol_ = -1;
        GridNavigation::OnEndEditCell(row, col, info->value ? Display(*info, info->value->GetValue()) : text);
        inEndEdit_ = false;
        return;
    } else if (kind == typeCDouble) {
        if (!text.empty()) {
            double v = 0;
            if (info->value) {
                *info->value = text.c_str();
                v = info->value->GetValue();
                SetUnderline(row, col, !info->value->IsPlain());
            } else {
                ReadText(*info, text, &v);
            }
            shown = Display(*info, v);
        } else {
            if (info->value)
                *info->value = 0.0;
            SetUnderline(row, col, false);
        }
    }
    GridNavigation::OnEndEditCell(row, col, shown);
    OnCellEdited(row, col, kind);
    inEndEdit_ = false;
}

std::string GridEditing::CellName(int row, int col)
{
    std::string name = TrimLeadingBlanks(GetItemText(row, 0));
    const std::string head = CGridCtrl::GetFixedRowCount() > 0 && IsRowShown(0) && col > 0
                                 ? TrimLeadingBlanks(GetItemText(0, col)) : std::string();
    if (!head.empty())
        name += (name.empty() ? "" : ", ") + head;
    return name;
}

bool GridEditing::ParseTypedValue(int row, int col, const std::string& text, double* value, std::string* why)
{
    const cellInfo* info = Info(row, col);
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
        // An unknown name evaluates as 0 with a message: that is no formula of this position
        // either, unless the formula defines the name itself ("x = 2; x*3").
        const bool evaluated = parser->Evaluate(t, &v) != 0;
        std::string reason;
        for (const auto& w : parser->GetWarnings())
            if (w.code >= 2 && !w.message.empty() && reason.empty() && !(w.code == 32 && AssignsName(t, w.message)))
                reason = w.message;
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

bool GridEditing::AcceptEditedText(int row, int col, const std::string& text, bool editorStaysOpen)
{
    cellInfo* info = Info(row, col);
    if (!info || info->kind != typeCDouble)
        return true;
    if (row == editStartRow_ && col == editStartCol_ && text == editStartText_)
        return true;
    double v = 0.0;
    std::string why;
    if (ParseTypedValue(row, col, text, &v, &why) && CheckCellValue(row, col, v, &why))
        return true;
    // The cell shows its stored value again under the editor, or instead of it.
    if (info->value)
        SetItemText(row, col, Display(*info, info->value->GetValue()));
    const std::string name = CellName(row, col);
    const bool named = name.empty() || why.compare(0, name.size(), name) == 0;
    std::string message = (named ? std::string() : name + ": ") + why + " Der bisherige Wert " +
                          (info->value ? Display(*info, info->value->GetValue()) : std::string()) + " bleibt";
    message += editorStaysOpen ? "; bitte die Eingabe korrigieren oder mit Esc verwerfen." : ".";
    QorMessageBox(message, "Eingabe", MB_OK | MB_ICONWARNING);
    if (!editorStaysOpen)
        editStartRow_ = editStartCol_ = -1;
    return false;
}
