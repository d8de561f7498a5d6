// The variable table as RTF: the protocol that becomes part of the calculation output, and the
// layout from which an empty formula document gets its first text. Every user text (names,
// descriptions, units, formulas, paths) travels as plain text in a FormattedText and is escaped by
// the output library; only the entry's own format bits become formats.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/rtfout/rtf_files.h"
#include "platform/rtfout/rtf_output.h"
#include "platform/rtfout/rtf_scan.h"
#include "platform/rtfout/rtf_tables.h"
#include "values/stale_sources.h"
#include "values/unit_reader.h"
#include "values/var_def.h"
#include "values/var_def_text_target.h"

namespace {

using rtfout::Align;
using rtfout::CharFormat;
using rtfout::FormattedText;

constexpr size_t kMaxOutputBytes = 256u << 20;
const std::vector<double> kVariableColumns = {6.0, 10.0};
const std::vector<double> kImportColumns = {10.0, 6.0};

// The number with the entry's decimals (a negative count means the six of a plain "%lf"), with the
// decimal comma of the printed output.
std::string Number(double value, int digits)
{
    return FormatReportNumber(value, digits < 0 ? 6 : digits);
}

// The entry's text in its format: bold, italic, underline, the alignment of its bits (centred
// before right-aligned before justified) and its height. A cell without an alignment bit is
// left-aligned; a heading or text keeps its style's alignment.
FormattedText Coded(const CVarDef::CVarDefEntry& entry, const std::string& text, bool cell)
{
    CharFormat format;
    format.bold = (entry.format & CVarDef::FormatBold) != 0;
    format.italic = (entry.format & CVarDef::FormatItalic) != 0;
    format.underline = (entry.format & CVarDef::FormatUnderline) != 0;
    if (entry.textHeight > 0)
        format.halfPoints = 2 * std::min(entry.textHeight, 1638);
    Align align = cell ? Align::Left : Align::Default;
    if (entry.format & CVarDef::FormatCentred)
        align = Align::Center;
    else if (entry.format & CVarDef::FormatRight)
        align = Align::Right;
    else if (entry.format & CVarDef::FormatJustified)
        align = Align::Justify;
    return FormattedText(text, format, align);
}

// The second cell: the name-and-value part, then a blank and the unit. In the formula-document
// layout the first part stands in the formula colour.
FormattedText ValueCell(const std::string& value, const std::string& unit, bool formulaDoc)
{
    if (!formulaDoc)
        return FormattedText(value + " " + unit, CharFormat(), Align::Left);
    CharFormat formula;
    formula.colour = rtfout::Colour::Formula;
    CharFormat text;
    text.colour = rtfout::Colour::Text;
    FormattedText cell(value, formula, Align::Left);
    cell.Add(" " + unit, text);
    return cell;
}

std::string PathCell(const std::string& varPath) { return ReplaceInString(varPath, "\\", " - "); }

// The expression of a calculation: its formula, or the number of a plain value.
std::string Expression(const CDouble& value)
{
    return value.IsPlain() ? FormatGeneral(value.GetValue()) : value.GetExpression();
}

// The two cells of a row, or nothing for an entry that is no row.
bool RowCells(CVarDef::CVarDefEntry& slot, bool formulaDoc, FormattedText* first, FormattedText* second)
{
    switch (slot.kind) {
    case CVarDef::KindVariable: {
        auto& v = static_cast<CVarDef::CVarDefVariable&>(slot);
        const std::string number = Number(v.val.GetValue(), v.digits);
        *first = Coded(v, v.desc, true);
        if (v.val.IsPlain())
            *second = ValueCell(v.varName + " = " + number, v.unit, formulaDoc);
        else
            *second = ValueCell(v.varName + " = " + v.val.GetExpression() + " = " + number, v.unit, formulaDoc);
        return true;
    }
    case CVarDef::KindFormula: {
        auto& f = static_cast<CVarDef::CVarDefFormula&>(slot);
        const std::string number = Number(f.val.GetValue(), f.digits);
        *first = Coded(f, f.desc, true);
        *second = ValueCell(Expression(f.val) + " = " + number, f.unit, formulaDoc);
        return true;
    }
    case CVarDef::KindTableSum: {
        auto& s = static_cast<CVarDef::CVarDefTableSum&>(slot);
        *first = Coded(s, s.desc, true);
        *second = ValueCell(s.varName + " = " + Number(s.sum, s.digits), s.unit, formulaDoc);
        return true;
    }
    case CVarDef::KindImpVal: {
        auto& i = static_cast<CVarDef::CVarDefImpVal&>(slot);
        const CImportData::ImpVal& imp = i.impVal;
        *first = Coded(i, PathCell(imp.varPath), true);
        // A value taken over is marked by "==" in a formula document.
        const char* is = formulaDoc ? " == " : " = ";
        *second = ValueCell(imp.varName + is + Number(imp.value, i.digits), imp.unit, formulaDoc);
        return true;
    }
    default:
        return false;
    }
}

// A row's name and value as the page may print them: a variable, a table sum, a value taken over.
bool NamedValue(const CVarDef::CVarDefEntry& slot, std::string* name, double* value, std::string* unit, int* digits)
{
    switch (slot.kind) {
    case CVarDef::KindVariable: {
        const auto& v = static_cast<const CVarDef::CVarDefVariable&>(slot);
        *name = v.varName, *value = v.val.GetValue(), *unit = v.unit, *digits = v.digits;
        return true;
    }
    case CVarDef::KindTableSum: {
        const auto& t = static_cast<const CVarDef::CVarDefTableSum&>(slot);
        *name = t.varName, *value = t.sum, *unit = t.unit, *digits = t.digits;
        return true;
    }
    case CVarDef::KindImpVal: {
        const auto& i = static_cast<const CVarDef::CVarDefImpVal&>(slot);
        *name = i.impVal.varName, *value = i.impVal.value, *unit = i.impVal.unit, *digits = i.digits;
        return true;
    }
    default:
        return false;
    }
}

bool SameNumber(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

enum class OnPage { No, AsInTable, Overridden };

// Whether the formula page printed the row's value itself; an overriding page's value goes into
// *second, with the unit the page gave it, and the table's own beside it.
OnPage PrintedByPage(const CVarDef::CVarDefEntry& slot, const PagePrinted* page, FormattedText* second)
{
    std::string name, unit;
    double own = 0;
    int digits = 2;
    if (!page || !NamedValue(slot, &name, &own, &unit, &digits))
        return OnPage::No;
    const auto it = page->find(name);
    if (it == page->end())
        return OnPage::No;
    const PageValue& printed = it->second;
    // A unit only one of them writes is the other's.
    const bool otherUnit = !printed.unit.empty() && !unit.empty() && !SameUnit(printed.unit, unit);
    if (!otherUnit && SameNumber(printed.value, own))
        return OnPage::AsInTable;
    const auto withUnit = [](const std::string& number, const std::string& u) { return u.empty() ? number : number + " " + u; };
    const std::string pageUnit = otherUnit || unit.empty() ? printed.unit : unit;
    *second = FormattedText(name + " = " + withUnit(Number(printed.value, digits), pageUnit) +
                                (otherUnit ? " (auf dem Formelblatt mit anderer Einheit überschrieben, "
                                           : " (auf dem Formelblatt überschrieben, ") +
                                "Tabellenwert " + withUnit(Number(own, digits), unit) + ")",
                            CharFormat(), Align::Left);
    return OnPage::Overridden;
}

void WriteRow(rtfout::RtfOutput& out, const FormattedText& first, const FormattedText& second)
{
    out.AddCell(first);
    out.AddCell(second);
}

// A value taken over that its source no longer gives is printed with the number it keeps, and one
// from a source that is not current (changed after its calculation, or calculated by other rules)
// with the number of the source's old results: each said to be so in the line below it; empty for
// every other row.
std::string TakenOverNote(const CVarDef::CVarDefEntry& slot)
{
    if (slot.kind != CVarDef::KindImpVal)
        return std::string();
    const CImportData::ImpVal& imp = static_cast<const CVarDef::CVarDefImpVal&>(slot).impVal;
    const std::string reason = imp.VanishedReason();
    if (!reason.empty())
        return "Warnung: Wertübernahme nicht möglich, " + reason + ". Gerechnet ist mit dem letzten übernommenen Wert " +
               imp.NamedNumber(slot.digits) + ".";
    SourcesNotCurrent source;
    const std::string position = imp.varPath.substr(0, imp.varPath.find('\\'));
    if (imp.sourceStale)
        source.changed.push_back(position);
    else if (imp.sourceOfOtherRules)
        source.otherRules.push_back(position);
    return TakenOverNotCurrentNote(source, "der übernommene Wert ist");
}

// Inserts picture bytes through a file of the private temporary folder (made on first use).
void InsertBytes(rtfout::RtfOutput& out, std::optional<rtfout::TempFolder>& folder, const std::string& bytes,
                 const std::string& fileName, double width, double height)
{
    if (!folder)
        folder.emplace();
    if (!folder->Ok())
        return;
    const std::string path = folder->File(fileName);
    if (!rtfout::WriteFileAtomically(path, bytes))
        return;
    out.InsertPicture(path, width, height);
    std::remove(path.c_str());
}

}  // namespace

bool CVarDef::WriteRtf(const std::string& path, int formulaDocLayout, const PagePrinted* pagePrinted)
{
    rtfout::RtfWriter writer;
    return WriteRtf(writer, path, formulaDocLayout, pagePrinted);
}

bool CVarDef::WriteRtf(rtfout::RtfOutput& out, const std::string& path, int formulaDocLayout,
                       const PagePrinted* pagePrinted)
{
    rtfout::DocumentOptions options;
    options.noLogo = true;
    options.pageNumbers = false;
    if (!out.BeginDocument(path, options))
        return false;
    // Printed values are those of the table as it stands: a table just read has not been
    // evaluated, and its formulas would otherwise print against variables not yet defined.
    CalcEntries();

    const bool formulaDoc = formulaDocLayout != 0;
    std::optional<rtfout::TempFolder> folder;
    bool variableTable = false;
    bool importTable = false;
    // Beside the page, a heading waits for a row of its own: the page may print all of them.
    const CVarDefEntry* heading = nullptr;
    for (const auto& slot : m_entries) {
        if (!slot)
            continue;
        FormattedText first, second;
        const bool row = RowCells(*slot, formulaDoc, &first, &second);
        if (!formulaDoc && pagePrinted) {
            if (slot->kind == KindHeader) {
                heading = slot.get();
                continue;
            }
            if (row && TakenOverNote(*slot).empty() && PrintedByPage(*slot, pagePrinted, &second) == OnPage::AsInTable)
                continue;
            const bool emptyPicture =
                (slot->kind == KindPicture && static_cast<CVarDefPicture&>(*slot).fileBuffer.empty()) ||
                (slot->kind == KindSkizze && static_cast<CVarDefSkizze&>(*slot).fileBuffer.empty());
            if (heading && !emptyPicture) {
                if (variableTable || importTable) {
                    out.EndTable();
                    variableTable = importTable = false;
                }
                out.AddParagraph(rtfout::Heading2, Coded(*heading, static_cast<const CVarDefHeader&>(*heading).title, false));
                heading = nullptr;
            }
        }

        if (formulaDoc) {
            // Every row a table of its own; pictures and sketches are left out.
            if (row) {
                out.BeginTable(slot->kind == KindImpVal ? kImportColumns : kVariableColumns);
                out.SetTableBorders(0);
                WriteRow(out, first, second);
                out.EndTable();
            } else if (slot->kind == KindHeader) {
                out.AddParagraph(rtfout::Heading2, Coded(*slot, static_cast<CVarDefHeader&>(*slot).title, false));
            } else if (slot->kind == KindText) {
                out.AddParagraph(rtfout::Normal, Coded(*slot, static_cast<CVarDefText&>(*slot).text, false));
            }
            continue;
        }

        // Protocol: rows of variables, calculations and sums share one table, values taken over
        // another; anything else ends the table that is open.
        const bool importRow = slot->kind == KindImpVal;
        if (row) {
            bool& open = importRow ? importTable : variableTable;
            bool& other = importRow ? variableTable : importTable;
            if (other) {
                out.EndTable();
                other = false;
            }
            if (!open) {
                out.BeginTable(importRow ? kImportColumns : kVariableColumns);
                out.SetTableBorders(0);
                open = true;
            }
            WriteRow(out, first, second);
            if (const std::string note = TakenOverNote(*slot); !note.empty()) {
                out.EndTable();
                open = false;
                CharFormat bold;
                bold.bold = true;
                out.AddParagraph(rtfout::Normal, FormattedText(note, bold, Align::Default));
            }
            continue;
        }
        const std::string* pictureBytes = nullptr;
        if (slot->kind == KindPicture)
            pictureBytes = &static_cast<CVarDefPicture&>(*slot).fileBuffer;
        else if (slot->kind == KindSkizze)
            pictureBytes = &static_cast<CVarDefSkizze&>(*slot).fileBuffer;
        if (pictureBytes && pictureBytes->empty())
            continue;
        if (variableTable || importTable) {
            out.EndTable();
            variableTable = importTable = false;
        }
        switch (slot->kind) {
        case KindHeader:
            out.AddParagraph(rtfout::Heading2, Coded(*slot, static_cast<CVarDefHeader&>(*slot).title, false));
            break;
        case KindText:
            out.AddParagraph(rtfout::Normal, Coded(*slot, static_cast<CVarDefText&>(*slot).text, false));
            break;
        case KindPicture: {
            const auto& p = static_cast<CVarDefPicture&>(*slot);
            InsertBytes(out, folder, p.fileBuffer, "temp" + rtfout::SafeExtension(p.fileName), p.width, p.height);
            break;
        }
        case KindSkizze: {
            const auto& s = static_cast<CVarDefSkizze&>(*slot);
            InsertBytes(out, folder, s.fileBuffer, "temp.emf", s.width, s.height);
            break;
        }
        default:
            break;
        }
    }
    if (!formulaDoc) {
        out.EndTable();
        if (pageBreak)
            out.PageBreak();
    }
    return out.EndDocument();
}

bool CVarDef::CreateRtfText(CVarDefTextTarget* data)
{
    if (!data)
        return false;
    rtfout::TempFolder folder;
    if (!folder.Ok())
        return false;
    const std::string path = folder.File("vardef.tmp.rtf");
    std::string text;
    if (!WriteRtf(path, 1) || !rtfout::ReadWholeFile(path, &text, kMaxOutputBytes)) {
        std::remove(path.c_str());
        return false;
    }
    std::remove(path.c_str());
    // The output's blue becomes the formula colour of the formula document.
    const rtfout::ColourTable table = rtfout::ReadColourTable(text);
    if (table.begin != std::string::npos) {
        rtfout::HeaderTables tables;
        for (const auto& c : table.colours)
            tables.colours.push_back(c && *c == rtfout::HeaderTables::Rgb{0, 0, 255} ? rtfout::kFormulaColour : c);
        std::string group = tables.ColourTable();
        group.pop_back();  // its line break
        rtfout::scan::Splice(text, table.begin, table.end - table.begin, group);
    }
    data->TakeVarDefText(text);
    return true;
}
