#include "suite/pevaout/pevaout_sections.h"

#include <cmath>
#include <string>
#include <vector>

#include "host/site_values.h"
#include "platform/rtfout/rtf_output.h"
#include "services/numtext.h"

namespace pevaout {
namespace {

using rtfout::FormattedText;

const rtfout::CharFormat kBold{true};

std::string Str(QVDOM_HELEM e, const char* name)
{
    const char* s = e ? QVDOM_GetString(e, name) : nullptr;
    return s ? std::string(s) : std::string();
}

std::string Number(double value, int decimals)
{
    return std::isfinite(value) ? FormatDouble(value, decimals) : "-";
}

void Table(rtfout::RtfOutput& out, const std::vector<double>& widths, const std::vector<std::string>& head,
           const std::vector<std::vector<std::string>>& rows)
{
    if (rows.empty())
        return;
    out.BeginTable(widths);
    out.SetTableBorders(1);
    for (const std::string& h : head)
        out.AddCell(FormattedText(h, kBold));
    for (const auto& row : rows)
        for (size_t i = 0; i < widths.size(); ++i)
            out.AddCell(FormattedText(i < row.size() ? row[i] : std::string(), {},
                                      i == 0 ? rtfout::Align::Left : rtfout::Align::Default));
    out.EndTable();
}

void Text(rtfout::RtfOutput& out, const std::string& text)
{
    out.AddParagraph(rtfout::Normal, FormattedText(text));
}

std::string RafterName(int rafter, int system)
{
    if (system == 6)
        return rafter == 1 ? "Sparren links" : "Sparren rechts";
    return "Sparren";
}

}  // namespace

void PrintMemberPlacement(rtfout::RtfOutput& out, QVDOM_HELEM result)
{
    const QVDOM_HELEM table = result ? QVDOM_FindFirstChild(result, "bauteilLage") : 0;
    std::vector<std::vector<std::string>> rows;
    for (QVDOM_HELEM e = table ? QVDOM_FindFirstChild(table, "lage") : 0; e; e = QVDOM_FindNextChild(e, "lage")) {
        const bool edge = Str(e, "bereich") == "Randbereich";
        rows.push_back({Str(e, "desc"), Str(e, "achse") + " = " + Number(QVDOM_GetDouble(e, "pos"), 2) + " m",
                        edge ? "mit dem Zusatz (Randbereich)" : "ohne Zusatz", Str(e, "zonen")});
    }
    if (rows.empty())
        return;
    out.AddParagraph(rtfout::Heading2, FormattedText("Lage der belasteten Bauteile"));
    Text(out, "Die Windlasten je Einwirkung gelten für das Bauteil an der angegebenen Stelle; es erhält den Druck "
              "der Windbereiche, in denen es liegt.");
    Table(out, {4.4, 2.4, 3.2, 5.5}, {"Bauteil", "Lage", "Einwirkungen", "Windbereiche"}, rows);
}

void PrintSupportForces(rtfout::RtfOutput& out, QVDOM_HELEM result, int system)
{
    const QVDOM_HELEM table = result ? QVDOM_FindFirstChild(result, "auflager") : 0;
    struct Row {
        int action;
        std::string actionText, support;
        int rafter;
        double x, av, ah;
    };
    std::vector<Row> forces;
    for (QVDOM_HELEM e = table ? QVDOM_FindFirstChild(table, "auflagerkraft") : 0; e;
         e = QVDOM_FindNextChild(e, "auflagerkraft"))
        forces.push_back({QVDOM_GetInt(e, "einw"), Str(e, "einwDesc"), Str(e, "lager"), QVDOM_GetInt(e, "bauteil"),
                          QVDOM_GetDouble(e, "x"), QVDOM_GetDouble(e, "Av"), QVDOM_GetDouble(e, "Ah")});
    if (forces.empty())
        return;
    out.AddParagraph(rtfout::Heading2, FormattedText("Auflagerkräfte je Einwirkung"));
    Text(out, "Kräfte der Sparren auf ihre Auflager je Meter Gebäudelänge: A_v lotrecht, nach unten positiv; A_h "
              "waagerecht in Richtung des Sparrens von seiner Traufe zum oberen Ende. Sie stehen unter dem Namen des "
              "Auflagers zur Lastübernahme bereit.");
    std::vector<std::vector<std::string>> supports;
    for (const Row& r : forces)
        if (r.action == forces.front().action)
            supports.push_back({r.support, RafterName(r.rafter, system), Number(r.x, 2)});
    Table(out, {2.5, 4.0, 3.0}, {"Auflager", "Bauteil", "x [m]"}, supports);
    std::vector<std::vector<std::string>> rows;
    int action = 0;
    for (const Row& r : forces) {
        const std::string name = r.action != action ? std::to_string(r.action) + ": " + r.actionText : std::string();
        action = r.action;
        rows.push_back({name, r.support, Number(r.av, 3), Number(r.ah, 3)});
    }
    Table(out, {8.5, 2.0, 2.5, 2.5}, {"Einwirkung", "Auflager", "A_v [kN/m]", "A_h [kN/m]"}, rows);
}

void PrintSiteValueCheck(rtfout::RtfOutput& out, QVDOM_HELEM input)
{
    if (!input)
        return;
    const std::vector<SiteValueDifference> differences = CompareSiteValues(ReadSiteInput(input));
    if (differences.empty())
        return;
    std::vector<std::vector<std::string>> rows;
    for (const SiteValueDifference& d : differences)
        rows.push_back({d.label, Number(d.entered, 3), Number(d.standard, 3), "kN/m²", d.basis});
    out.AddParagraph(rtfout::Heading3, FormattedText("Abweichende Standortwerte"));
    Text(out, "Die eingegebenen Werte passen nicht zum Standort; gerechnet wird mit dem eingegebenen Wert.");
    Table(out, {4.2, 2.6, 2.4, 1.6, 4.7}, {"Größe", "eingegeben", "nach Norm", "Einheit", "Standort"}, rows);
}

}  // namespace pevaout
