#include "platform/kombo/kombo_protocol.h"

#include <algorithm>

#include "base/numtext.h"
#include "platform/rtfout/rtf_output.h"

namespace kombo {

namespace {

using rtfout::FormattedText;

const rtfout::CharFormat kBold{true, false, false, 0, rtfout::Colour::Default};
// Tables up to this many rows are kept on one page.
constexpr size_t kRowsKeptTogether = 30;

double ValueOf(const Factor& f, const VariableValues& variables)
{
    if (f.variable.empty())
        return f.value;
    const auto it = variables.find(f.variable);
    return it == variables.end() ? f.value : it->second;
}

std::string Text(const Factor& f, const VariableValues& variables)
{
    return FormatReportNumber(ValueOf(f, variables), 2);
}

// Factors stand right-aligned in their columns, so that their decimal commas line up.
bool IsFactor(const std::string& cell)
{
    return !cell.empty() && (IsAllDigits(cell.substr(0, 1)) || cell[0] == '-') &&
           cell.find_first_not_of("-0123456789,") == std::string::npos;
}

class Protocol
{
public:
    explicit Protocol(const Norm& norm) : m_norm(norm) {}

    bool Begin(const std::string& path, std::string* message)
    {
        rtfout::DocumentOptions options;
        options.noLogo = true;
        options.pageNumbers = false;
        options.title = m_norm.title;
        if (!m_out.BeginDocument(path, options)) {
            *message = "Das Protokoll " + path + " kann nicht begonnen werden.";
            return false;
        }
        FormattedText head = FormattedText("Norm: ").Add(m_norm.title, kBold);
        head.keepWithNext = true;
        Paragraph(head);
        return true;
    }

    bool End(const std::string& path, std::string* message)
    {
        if (m_out.EndDocument())
            return true;
        *message = "Das Protokoll " + path + " kann nicht geschrieben werden.";
        return false;
    }

    void Paragraph(const FormattedText& text) { m_out.AddParagraph(rtfout::Normal, text); }
    void Heading(const std::string& text) { m_out.AddParagraph(rtfout::Heading3, FormattedText(text)); }

    void Table(const std::vector<double>& widths, const std::vector<std::string>& head,
               const std::vector<std::vector<std::string>>& rows)
    {
        m_out.BeginTable(widths);
        m_out.SetTableBorders(1);
        // The head row repeats on every page the table runs onto and never stands alone: it keeps with
        // the first row, and a short table keeps on one page.
        m_out.SetTableHeadRows(1);
        for (const std::string& cell : head)
            m_out.AddCell(FormattedText(cell, kBold));
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t i = 0; i < rows[r].size(); ++i) {
                FormattedText cell(rows[r][i], {}, IsFactor(rows[r][i]) ? rtfout::Align::Right : rtfout::Align::Left);
                cell.keepWithNext = r + 1 < rows.size() && rows.size() <= kRowsKeptTogether;
                m_out.AddCell(cell);
            }
        m_out.EndTable();
    }

private:
    const Norm& m_norm;
    rtfout::RtfWriter m_out;
};

bool IsUsed(const Norm& norm, const std::string& name)
{
    for (const Group& g : norm.groups)
        for (const Category& c : g.categories)
            for (const Factor& f : c.psi)
                if (f.variable == name)
                    return true;
    for (const Gamma& g : norm.gammas)
        if (g.first.variable == name || g.second.variable == name)
            return true;
    return false;
}

// The queries of the three design situations of a structure on soil, for its equilibrium (6 to 8),
// for the soil's and the structure's failure (9 to 11), and there for the permanent actions from
// earth pressure at rest (12 to 14).
bool IsSoilQuery(const Gamma& g) { return g.b >= 6 && g.b <= 14; }

bool HasRange(const Norm& norm, const std::string& name)
{
    return std::any_of(norm.ranges.begin(), norm.ranges.end(), [&](const Range& r) { return r.variable == name; });
}

double CurrentValue(const Variable& v, const VariableValues& variables)
{
    const auto it = variables.find(v.name);
    return it == variables.end() ? v.value : it->second;
}

// The variables the factors depend on or are bounded by, with their values; then a warning for
// every value outside the range the factors hold for.
void PrintVariables(Protocol& p, const Norm& norm, const VariableValues& variables)
{
    std::vector<std::vector<std::string>> rows;
    for (const Variable& v : norm.variables)
        if (IsUsed(norm, v.name) || HasRange(norm, v.name))
            rows.push_back({v.name, FormatReportNumber(CurrentValue(v, variables), 2), v.meaning});
    if (rows.empty())
        return;
    p.Heading("Vorgaben");
    p.Table({3.5, 2.0, 10.5}, {"Variable", "Wert", "Bedeutung"}, rows);
    for (const Range& r : norm.ranges) {
        const double value = CurrentValue(*norm.FindVariable(r.variable), variables);
        if (value >= r.lowest && value <= r.highest)
            continue;
        p.Paragraph(FormattedText("Achtung: ", kBold)
                        .Add(r.variable + " = " + FormatReportNumber(value, 2) + " liegt außerhalb von " +
                             FormatReportNumber(r.lowest, 2) + " bis " + FormatReportNumber(r.highest, 2) + ". " + r.meaning));
    }
}

void PrintBasis(Protocol& p, const Norm& norm)
{
    if (norm.basis.empty())
        return;
    p.Heading("Grundlage der Werte");
    for (const std::string& line : norm.basis)
        p.Paragraph(FormattedText(line));
}

}  // namespace

bool WriteFactorsProtocol(const Norm& norm, const VariableValues& variables, const std::string& path,
                          std::string* message, const std::set<std::string>& categories, bool soil)
{
    Protocol p(norm);
    if (!p.Begin(path, message))
        return false;
    for (const Group& g : norm.groups) {
        if (g.categories.empty() || !g.sharesWith.empty())
            continue;
        std::vector<std::vector<std::string>> rows;
        for (const Category& c : g.categories)
            if (categories.empty() || categories.count(c.name))
                rows.push_back({c.name, Text(c.psi[0], variables), Text(c.psi[1], variables),
                                Text(c.psi[2], variables), c.source});
        if (rows.empty())
            continue;
        p.Heading("Kombinationsbeiwerte ψ: " + g.name);
        p.Table({6.6, 1.3, 1.3, 1.3, 5.5}, {"Kategorie", "ψ0", "ψ1", "ψ2", "Quelle"}, rows);
    }
    if (!norm.gammas.empty()) {
        p.Heading("Teilsicherheitsbeiwerte γ");
        std::vector<std::vector<std::string>> rows;
        for (const Gamma& g : norm.gammas) {
            if (!soil && IsSoilQuery(g))
                continue;
            // A norm without load cases answers its three queries alike: the row is shown once.
            std::vector<std::string> row = {g.situation, Text(g.first, variables), Text(g.second, variables), g.source};
            if (std::find(rows.begin(), rows.end(), row) == rows.end())
                rows.push_back(std::move(row));
        }
        p.Table({5.0, 2.75, 2.75, 5.5}, {"Einwirkung und Nachweis", "günstig", "ungünstig", "Quelle"}, rows);
    }
    PrintVariables(p, norm, variables);
    PrintBasis(p, norm);
    return p.End(path, message);
}

bool WriteRulesProtocol(const Norm& norm, const std::string& path, std::string* message)
{
    Protocol p(norm);
    if (!p.Begin(path, message))
        return false;
    std::vector<std::vector<std::string>> rows;
    for (const Rule& r : norm.rules)
        rows.push_back({r.situation, r.combination, r.source});
    if (rows.empty())
        p.Paragraph(FormattedText("Die Norm gibt keine Kombinationsregeln an."));
    else
        p.Table({4.6, 7.4, 4.0}, {"Bemessungssituation", "Kombination", "Quelle"}, rows);
    return p.End(path, message);
}

}  // namespace kombo
