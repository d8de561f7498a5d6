// The output of a load position. Everything is read straight from the document with the store's
// null-safe calls, so a missing element or attribute prints as empty or 0 and never stops the
// output; the results come through the load module's own reader, which bounds what it reads.
#include "suite/pevaout/pevaout.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <filesystem>
#include <optional>
#include <tuple>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/numtext.h"
#include "host/combination_norm_family.h"
#include "host/input_limits.h"
#include "host/last_results.h"
#include "host/roof_pitch_check.h"
#include "host/site_values.h"
#include "load_transfer/load_combination.h"
#include "platform/rtfout/rtf_output.h"
#include "sketches/output_pictures.h"
#include "suite/pevacalc/core/snow.h"
#include "suite/pevacalc/core/wind.h"
#include "suite/pevacalc/input/position_input.h"
#include "suite/pevacalc/input/transferred_loads.h"
#include "suite/quanto/quanto.h"
#include "suite/quanto/quanto_loads.h"
#include "suite/quanto/terrain_categories.h"

namespace pevaout {
namespace {

using rtfout::Align;
using rtfout::CharFormat;
using rtfout::FormattedText;
using rtfout::RtfOutput;

// A protocol file handed over in `rtfFiles` larger than this is left out, not read.
constexpr int kMaxEmbeddedRtf = 32 * 1024 * 1024;
constexpr double kSketchWidthCm = 16.0;
// The result pictures drawn for the output: narrower than the sketches, they stand beside tables.
constexpr double kResultPictureWidthCm = outputpictures::kPictureWidthCm;
constexpr double kDriftPictureWidthCm = 9.0;
// Tables up to this many rows are never split over two pages.
constexpr size_t kRowsKeptTogether = 30;

double Num(QVDOM_HELEM e, const char* name) { return e ? QVDOM_GetDouble(e, name) : 0.0; }
int Int(QVDOM_HELEM e, const char* name) { return e ? QVDOM_GetInt(e, name) : 0; }

// The element at a backslash path below `from`; 0 when a level is missing.
QVDOM_HELEM Find(QVDOM_HELEM from, std::string_view path)
{
    QVDOM_HELEM e = from;
    while (e && !path.empty()) {
        const size_t cut = path.find('\\');
        const std::string name(path.substr(0, cut));
        e = QVDOM_FindFirstChild(e, name.c_str());
        path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
    }
    return e;
}

std::string Number(double value, int decimals) { return FormatReportNumber(value, decimals); }

const CharFormat kBold{true};

// A text of this library's own with symbols written the plain way, "s_k", "c_pe,10", "x_a [m]",
// "(z/10)^0,37": what follows an underscore (a caret) up to the next blank, bracket, slash, equals
// sign, semicolon, colon or comma not followed by a digit is set as a subscript (superscript).
// Only the library's own labels go through here, never what a user typed.
FormattedText Rich(const std::string& text, CharFormat format = {})
{
    FormattedText out;
    CharFormat sub = format;
    sub.subscript = true;
    size_t p = 0;
    CharFormat super = format;
    super.superscript = true;
    while (p < text.size()) {
        const size_t u = text.find_first_of("_^", p);
        if (u == std::string::npos || u + 1 >= text.size()) {
            out.Add(text.substr(p), format);
            break;
        }
        if (u > p)
            out.Add(text.substr(p, u - p), format);
        size_t end = text.find_first_of(" ()]/=,;:", u + 1);
        // "c_pe,10": a comma followed by a digit belongs to the index.
        while (end != std::string::npos && text[end] == ',' && end + 1 < text.size() &&
               std::isdigit(static_cast<unsigned char>(text[end + 1])))
            end = text.find_first_of(" ()]/=,;:", end + 1);
        if (end == std::string::npos)
            end = text.size();
        out.Add(text.substr(u + 1, end - u - 1), text[u] == '_' ? sub : super);
        p = end;
    }
    return out;
}

class Printer
{
public:
    explicit Printer(RtfOutput& out) : m_out(out) {}

    void Heading(int style, const std::string& text) { m_out.AddParagraph(style, FormattedText(text)); }
    void Text(const std::string& text, CharFormat format = {}) { m_out.AddParagraph(rtfout::Normal, FormattedText(text, format)); }
    // A line of this library's own, symbols with subscripts.
    void Line(const std::string& text) { m_out.AddParagraph(rtfout::Normal, Rich(text)); }
    // The same, kept on one page with what follows (the table it introduces).
    void Intro(const std::string& text)
    {
        FormattedText t = Rich(text);
        t.keepWithNext = true;
        m_out.AddParagraph(rtfout::Normal, t);
    }
    // A bold label that stays with the table after it.
    void Label(const std::string& text)
    {
        FormattedText t(text, kBold);
        t.keepWithNext = true;
        m_out.AddParagraph(rtfout::Normal, t);
    }

    // A picture the output drew itself, in a paragraph of its own; nothing when it drew nothing.
    void Picture(const std::string& emf, double widthCm = kResultPictureWidthCm)
    {
        if (!emf.empty())
            m_out.InsertPictureData(emf, widthCm, 0.0);
    }

    // A framed table with a bold head row, repeated on every page the table runs onto. A column
    // without a value in any row is left out; its width goes to the first column. The head and the
    // first column are this library's own texts.
    // `grow`: the column that takes the width of the columns left out; `keepWithNext`: the table stays
    // on one page with what follows it (the next member's table of the same action).
    void Table(std::vector<double> widths, std::vector<std::string> head, std::vector<std::vector<std::string>> rows,
               size_t grow = 0, bool keepWithNext = false)
    {
        if (rows.empty())
            return;
        for (size_t c = widths.size(); c-- > 1;) {
            bool used = false;
            for (const auto& row : rows)
                used = used || (c < row.size() && !row[c].empty());
            if (used)
                continue;
            widths[grow < c ? grow : 0] += widths[c];
            widths.erase(widths.begin() + static_cast<long>(c));
            if (c < head.size())
                head.erase(head.begin() + static_cast<long>(c));
            for (auto& row : rows)
                if (c < row.size())
                    row.erase(row.begin() + static_cast<long>(c));
        }
        m_out.BeginTable(widths);
        m_out.SetTableBorders(1);
        m_out.SetTableHeadRows(1);
        for (size_t i = 0; i < widths.size(); ++i)
            m_out.AddCell(Rich(i < head.size() ? head[i] : std::string(), kBold));
        // A table that fits on a page is kept on one (every row but the last stays with the next);
        // a longer one breaks between rows, its head repeated.
        const bool together = rows.size() <= kRowsKeptTogether;
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t i = 0; i < widths.size(); ++i) {
                const std::string cell = i < rows[r].size() ? rows[r][i] : std::string();
                FormattedText text = i == 0 ? Rich(cell) : FormattedText(cell, {}, Align::Default);
                text.keepWithNext = together && (r + 1 < rows.size() || keepWithNext);
                m_out.AddCell(text);
            }
        m_out.EndTable();
    }

    // Label / value / unit rows.
    void Values(const std::vector<std::vector<std::string>>& rows)
    {
        Table({7.5, 5.0, 3.0}, {"Größe", "Wert", "Einheit"}, rows);
    }

    // Quantity / value / unit / origin rows: the traceable values.
    void Sources(const std::vector<std::vector<std::string>>& rows)
    {
        Table({7.0, 2.3, 1.7, 5.0}, {"Größe", "Wert", "Einheit", "Grundlage"}, rows);
    }

    RtfOutput& m_out;
};

struct Named
{
    const char* name;
    const char* label;
    const char* unit;
    int decimals;
};

// Rows of the numbers of `e` that are set (not 0); a position shows only the dimensions of its system.
std::vector<std::vector<std::string>> SetValues(QVDOM_HELEM e, const std::vector<Named>& names)
{
    std::vector<std::vector<std::string>> rows;
    for (const Named& n : names) {
        const double v = Num(e, n.name);
        if (v != 0.0)
            rows.push_back({n.label, Number(v, n.decimals), n.unit});
    }
    return rows;
}

std::string SystemText(int system)
{
    static const char* const texts[] = {"Wand",
                                        "Flachdach mit scharfkantigem Traufbereich",
                                        "Flachdach mit Attika",
                                        "Flachdach mit abgerundetem Traufbereich",
                                        "Flachdach mit abgeschrägtem Traufbereich",
                                        "Pultdach",
                                        "Satteldach",
                                        "Höhensprung zwischen Dächern"};
    if (system >= 0 && system < 8)
        return texts[system];
    return "unbekannt (" + std::to_string(system) + ")";
}

// The terrain code names a category of the list of the position's standard and annex.
std::string TerrainText(int normEC, int normNAD, int code)
{
    const quanto::TerrainCode* t = quanto::FindTerrainCode(quanto::TerrainFamilyOf(normEC, normNAD), code);
    return t ? t->label : "unbekannt (Code " + std::to_string(code) + ")";
}

// A code of the German list (DIN 1055, or DIN EN 1991 with the German annex).
std::string TerrainText(int code) { return TerrainText(0, 0, code); }

// The standards a position is calculated after.
struct Standard
{
    bool eurocode = false;  // DIN EN 1991 instead of DIN 1055
    bool germanAnnex = false;

    std::string Name() const { return LoadStandardName(eurocode ? 1 : 0, germanAnnex ? 1 : 0); }
    std::string GroundSnow() const
    {
        if (!eurocode)
            return "DIN 1055-5:2005, Abschnitt 4";
        return germanAnnex ? "DIN EN 1991-1-3/NA, NA.1" : "EN 1991-1-3, Anhang C, Tabelle C.1";
    }
    std::string RoofSnow() const { return eurocode ? "EN 1991-1-3, 5.2" : "DIN 1055-5:2005"; }
    std::string AccidentalSnow() const { return eurocode ? "EN 1991-1-3, 4.3" : "DIN 1055-5:2005"; }
    std::string Drift() const { return eurocode ? "EN 1991-1-3, 5.3.6" : "DIN 1055-5:2005"; }
    std::string VelocityPressure() const
    {
        if (!eurocode)
            return "DIN 1055-4:2005, Tabelle 2";
        return germanAnnex ? "DIN EN 1991-1-4/NA, Anhang NA.B" : "EN 1991-1-4, 4.5";
    }
    // The German rule for sites above 800 m (the simplified pressures and the profiles alike).
    std::string AltitudeRule() const { return eurocode ? "DIN EN 1991-1-4/NA, NA.B.3.1" : "DIN 1055-4:2005, 10.1"; }
    std::string PressureCoefficients() const { return eurocode ? "EN 1991-1-4, Abschnitt 7" : "DIN 1055-4:2005"; }
};

void PrintHead(Printer& p, QVDOM_HELEM input, const std::string& path, bool earth)
{
    std::string title = QvdomText(input, "posDesc");
    if (title.empty())
        title = "Position " + std::filesystem::path(path).stem().string();
    p.Heading(rtfout::Heading1, title);
    p.Text(earth ? "Lastermittlung: Erddruck" : "Lastermittlung: Schnee- und Windlasten", kBold);

    // One text attribute per annotation; the empty ones print nothing.
    const QVDOM_HELEM annotations = Find(input, "annotations");
    std::vector<std::string> notes;
    for (QVDOM_HATTR a = annotations ? QVDOM_GetFirstAttrHandle(annotations) : 0; a; a = QVDOM_GetNextAttrHandle(a)) {
        const char* s = QVDOM_GetStringByHandle(a);
        if (s && *s)
            notes.emplace_back(s);
    }
    if (!notes.empty()) {
        p.Heading(rtfout::Heading2, "Anmerkungen");
        for (const std::string& n : notes)
            p.Text(n);
    }
}

// The dimensions each building system is entered with; a position shows only those of its system.
std::vector<Named> GeometryOf(int system)
{
    switch (system) {
    case 0:
        return {{"wandBreite", "Wandbreite b", "m", 2}, {"windBauH", "Gebäudehöhe h", "m", 2},
                {"windHausT", "Gebäudetiefe d", "m", 2}};
    case 1:
    case 2:
    case 3:
    case 4:
        return {{"windBauH", "Gebäudehöhe h", "m", 2},        {"windHausL", "Gebäudelänge", "m", 2},
                {"windHausB", "Gebäudebreite", "m", 2},       {"attikahoehe", "Attikahöhe h_p", "m", 2},
                {"ausrundungsradius", "Ausrundungsradius r", "m", 2},
                {"abschraegungswinkel", "Abschrägungswinkel α", "°", 1},
                {"stuetzweite", "Stützweite", "m", 2},        {"kragarm_unten", "Kragarm unten", "m", 2},
                {"kragarm_oben", "Kragarm oben", "m", 2}};
    case 5:
        return {{"windBauH", "Gebäudehöhe h_w (obere Traufe)", "m", 2}, {"windHausL", "Gebäudelänge", "m", 2},
                {"stuetzweite", "Stützweite", "m", 2},
                {"kragarm_unten", "Kragarm unten", "m", 2}, {"kragarm_oben", "Kragarm oben", "m", 2},
                {"dachHoehe", "Dachhöhe", "m", 2},       {"dachneigung", "Dachneigung α", "°", 1}};
    case 6:
        // Named as the input names it, so the printed page and the dialog read alike.
        return {{"windBauH", "Gebäudehöhe h_w (First)", "m", 2}, {"windHausL", "Gebäudelänge", "m", 2},
                {"stuetzweiteL", "Stützweite links", "m", 2},
                {"stuetzweiteR", "Stützweite rechts", "m", 2}, {"kragarmL", "Kragarm links", "m", 2},
                {"kragarmR", "Kragarm rechts", "m", 2},        {"dachHoeheL", "Dachhöhe links", "m", 2},
                {"dachHoeheR", "Dachhöhe rechts", "m", 2},     {"dachneigungL", "Dachneigung links α_L", "°", 1},
                {"dachneigungR", "Dachneigung rechts α_R", "°", 1}};
    case 7:
        return {{"windBauH", "Gebäudehöhe", "m", 2},          {"hoehe", "Höhe des Sprungs h", "m", 2},
                {"breite1", "Breite oberes Dach b_1", "m", 2}, {"breite2", "Breite unteres Dach b_2", "m", 2},
                {"al1", "Dachneigung oberes Dach α_1", "°", 1}, {"al2", "Dachneigung unteres Dach α_2", "°", 1}};
    default:
        return {};
    }
}

void PrintSnowWindInput(Printer& p, QVDOM_HELEM input, const pevacalc::PositionInput& in, const Standard& standard,
                        int system, int lknorm)
{
    const QVDOM_HELEM wind = Find(input, "wind");
    const QVDOM_HELEM geometry = Find(wind, "system");
    const QVDOM_HELEM last = Find(wind, "last");

    p.Heading(rtfout::Heading2, "Eingabe");
    p.Heading(rtfout::Heading3, "Norm und System");
    p.Table({6.0, 9.5}, {"Angabe", "Wahl"},
            {{"Norm", standard.Name()},
             {"Norm der Lastüberlagerung", CombinationNormName(lknorm)},
             {"Bauwerk", SystemText(system)},
             {"Haupttragwerk", Int(Find(wind, "norm"), "windHaupttragwerk") ? "ja" : "nein"}});
    if (const auto mismatch = CombinationNormMismatch(lknorm, standard.eurocode ? 1 : 0, standard.germanAnnex ? 1 : 0))
        p.Text("Warnung: " + *mismatch, kBold);

    p.Heading(rtfout::Heading3, "Geometrie");
    auto rows = SetValues(geometry, GeometryOf(system));
    // A pitched roof's building is as wide as its rafters reach: the width its wind is taken with.
    if (const double width = pevacalc::PitchedRoofWidth(in); width > 0.0)
        rows.insert(rows.begin() + std::min<std::ptrdiff_t>(2, static_cast<std::ptrdiff_t>(rows.size())),
                    {system == 5 ? "Gebäudebreite b = l_ku + l + l_ko" : "Gebäudebreite b = l_kL + l_L + l_R + l_kR",
                     Number(width, 2), "m"});
    if (rows.empty())
        p.Text("Keine Abmessungen eingegeben.");
    p.Values(rows);
    // The height of a pitched roof the wind is reckoned with, since a roof has more than one.
    if (system == 5)
        p.Line("Gebäudehöhe h_w: Höhe des höchsten Punktes des Pultdaches (obere Traufe) über Gelände; Bezugshöhe "
               "z_e = h_w für q_p und die Windbereiche (" +
               std::string(standard.eurocode ? "EN 1991-1-4, 7.2.4, Bild 7.7" : "DIN 1055-4:2005") + ").");
    else if (system == 6)
        p.Line("Gebäudehöhe h_w: Höhe des Firstes über Gelände; Bezugshöhe z_e = h_w für q_p und die Windbereiche (" +
               std::string(standard.eurocode ? "EN 1991-1-4, 7.2.5, Bild 7.8" : "DIN 1055-4:2005") + ").");
    for (const std::string& mismatch : RoofPitchMismatches(ReadRoofPitchInput(input)))
        p.Text("Warnung: " + mismatch, kBold);

    p.Heading(rtfout::Heading3, "Standort");
    std::vector<std::vector<std::string>> site;
    for (const auto& [name, label] : {std::pair{"txtbundesland", "Bundesland"}, std::pair{"txtlandkreis", "Landkreis"},
                                      std::pair{"txtgemeinde", "Gemeinde"}}) {
        const std::string s = QvdomText(last, name);
        if (!s.empty())
            site.push_back({label, s, ""});
    }
    site.push_back({"Geländehöhe über NN A", Number(Num(geometry, "schneeGelaendeH"), 1), "m"});
    p.Values(site);

    p.Heading(rtfout::Heading3, "Zonen");
    p.Table({6.0, 9.5}, {"Angabe", "Wahl"},
            {{"Schneelastzone", SnowZoneText(Int(last, "schneeZone"))},
             {"Windzone", WindZoneText(Int(last, "iWindZone"))},
             {"Geländekategorie", TerrainText(Int(last, "NormEC"), Int(last, "NormNAD"), Int(last, "windGelKat"))}});

    const auto loads = SetValues(last, {{"g_l", system == 6 ? "Eigenlast links" : "Eigenlast", "kN/m²", 2},
                                        {"g_r", "Eigenlast rechts", "kN/m²", 2},
                                        {"g_K1", "Eigenlast Kragarm 1", "kN/m²", 2},
                                        {"g_K2", "Eigenlast Kragarm 2", "kN/m²", 2},
                                        {"q_K1", "Nutzlast Kragarm 1", "kN/m²", 2},
                                        {"q_K2", "Nutzlast Kragarm 2", "kN/m²", 2}});
    if (!loads.empty()) {
        p.Heading(rtfout::Heading3, "Ständige und weitere Lasten");
        p.Values(loads);
        p.Line("Eigenlast je m² Dachfläche (in Dachneigung gemessen).");
    }
}

// A clause of the Eurocodes as a position under DIN 1055 cites it: the part of DIN 1055 that holds
// the same rule (DIN 1055-5 snow, DIN 1055-4 wind), whose clause numbers differ.
void CiteFor(const Standard& standard, std::vector<std::vector<std::string>>* rows)
{
    if (standard.eurocode)
        return;
    for (auto& row : *rows) {
        if (row.size() < 4)
            continue;
        if (row[3].rfind("EN 1991-1-3", 0) == 0)
            row[3] = "DIN 1055-5:2005";
        else if (row[3].rfind("EN 1991-1-4", 0) == 0)
            row[3] = "DIN 1055-4:2005";
    }
}

// How s_k follows from the zone and the altitude: the standard's formula beside the value it gives;
// a stored value the formula does not give is printed as entered, with the standard's value beside it.
std::vector<std::vector<std::string>> GroundSnowRows(const pevacalc::PositionInput& in, const SiteInput& site,
                                                     const Standard& standard)
{
    constexpr double kSame = 0.0005;  // kN/m²: what does not show with three decimals
    const int zone = site.schneeZone;
    std::string formula = "s_k";
    quanto::GermanSnowTerms t;
    if (standard.germanAnnex || !standard.eurocode) {
        if (quanto::GermanSnowTermsOf(zone, &t)) {
            formula = "s_k = " + std::string(t.increase != 1.0 ? Number(t.increase, 2) + " · " : "") + "max(" +
                      Number(t.constant, 2) + " + " + Number(t.factor, 2) + " · ((A + 140) / 760)²; " +
                      Number(t.minimum, 2) + ") mit A = " + Number(std::max(in.schneeGelaendeH, 0.0), 0) + " m";
        }
    }
    const std::string basis = standard.GroundSnow() + ", " + SnowZoneText(zone);
    double value = 0.0;
    const bool known = quanto::GroundSnowLoad(site.schneeZone, site.altitude, site.normEC, site.normNAD,
                                              site.schneeKlima, &value) == QUANTO_OK;
    const std::optional<double> norm = known ? std::optional<double>(value) : std::nullopt;
    if (norm && std::abs(in.sk - *norm) <= kSame)
        return {{formula, Number(in.sk, 3), "kN/m²", basis}};
    return {{"s_k eingegeben", Number(in.sk, 3), "kN/m²", "Eingabe"},
            {"nach Norm: " + formula, norm ? Number(*norm, 3) : "-", "kN/m²", basis}};
}

// The shape coefficient μ_1 of a slope with its pitch.
std::vector<std::string> Mu1Row(const std::string& which, double alpha, bool retained)
{
    const auto mu = pevacalc::ShapeMu1(alpha, retained);
    std::string text = "μ_1" + which + " (α = " + Number(alpha, 1) + "°)";
    if (mu.ok() && !retained && alpha > 30.0 && alpha < 60.0)
        text += " = 0,8 · (60° − α) / 30°";
    return {text, mu.ok() ? Number(mu.value(), 3) : "-", "-", "EN 1991-1-3, 5.3.2, Tab. 5.2"};
}

// How the drift at a height step is formed, so that each value can be followed: the sliding share
// of the upper roof's load spread over l_s, the wind drift by the widths and its bound, and the limit
// of μ_2 where it governs.
void HeightStepRows(const pevacalc::PositionInput& in, const pevacalc::HeightStepSnow& d, const Standard& standard,
                    double unitLoad, std::vector<std::vector<std::string>>* rows)
{
    using Limit = pevacalc::HeightStepSnow::Limit;
    const std::string clause = standard.Drift();
    const bool annex = standard.eurocode ? standard.germanAnnex : true;
    rows->push_back({"l_s = 2h = 2 · " + Number(in.hoehe, 2) + " m, 5 m ≤ l_s ≤ 15 m", Number(d.ls, 2), "m",
                     clause + ", Gl. (5.9)"});
    if (d.muS == 0.0) {
        rows->push_back({in.anschluss != 0 ? "μ_s = 0 (unteres Dach an einer Giebelwand: kein Abrutschen)"
                                           : "μ_s = 0 (α_1 = " + Number(in.al1, 1) + "° ≤ 15°: kein Abrutschen)",
                         Number(0.0, 3), "-", clause});
    } else {
        const auto mu1 = pevacalc::ShapeMu1(in.al1);
        const double upper = mu1.ok() ? mu1.value() : 0.0;
        rows->push_back({"μ_1(α_1 = " + Number(in.al1, 1) + "°) des oberen Daches", Number(upper, 3), "-",
                         "EN 1991-1-3, 5.3.2, Tab. 5.2"});
        rows->push_back({"oberes Dach als Satteldach, First in der Mitte: zur Stufe geneigte Dachfläche b_s = "
                         "b_1 / 2 = " + Number(in.breite1, 2) + " / 2",
                         Number(d.slidingWidth, 2), "m", clause});
        rows->push_back({"μ_s: 50 % der Last der zur Stufe geneigten Dachfläche, 0,5 · μ_1(α_1) · s · b_s, als Dreieck "
                         "über l_s (½ · μ_s · s · l_s): μ_s = μ_1(α_1) · b_s / l_s = " +
                             Number(upper, 3) + " · " + Number(d.slidingWidth, 2) + " / " + Number(d.ls, 2),
                         Number(d.muS, 3), "-", clause + ", Bild 5.7"});
    }
    const std::string depth = annex ? "γ · h / s_k − μ_s" : "γ · h / s_k";
    rows->push_back({"μ_w aus den Breiten = (b_1 + b_2) / (2h) = (" + Number(in.breite1, 2) + " + " +
                         Number(in.breite2, 2) + ") / (2 · " + Number(in.hoehe, 2) + ")",
                     Number(d.muWByWidths, 3), "-", clause + ", Gl. (5.8)"});
    rows->push_back({"Grenze aus der Schneehöhe: μ_w ≤ " + depth + " (γ = 2 kN/m³)", Number(d.muWByDepth, 3), "-",
                     clause + ", Gl. (5.8)"});
    std::string muW = "μ_w angesetzt";
    std::string mu2 = annex ? "μ_2 = μ_s + μ_w, 0,8 ≤ μ_2 ≤ 2,4" : "μ_2 = μ_s + μ_w, 0,8 ≤ μ_w ≤ 4,0";
    switch (d.limit) {
    case Limit::Upper:
        if (annex) {
            muW += " = 2,4 − μ_s; Obergrenze von μ_2 maßgebend";
            mu2 = "μ_2 = μ_s + μ_w = 2,4 (Obergrenze maßgebend; μ_s + μ_w aus den Breiten = " +
                  Number(d.muS + std::min(d.muWByWidths, d.muWByDepth), 3) + ")";
        } else {
            muW += " = 4,0; Obergrenze maßgebend";
        }
        break;
    case Limit::Lower:
        if (annex) {
            muW += " = 0,8 − μ_s; Untergrenze von μ_2 maßgebend";
            mu2 = "μ_2 = μ_s + μ_w = 0,8 (Untergrenze maßgebend)";
        } else {
            muW += " = 0,8; Untergrenze maßgebend";
        }
        break;
    case Limit::Depth: muW += " = " + depth + "; Grenze aus der Schneehöhe maßgebend"; break;
    case Limit::NoDrift: muW += " = 0 (Höhensprung ≤ 0,5 m: keine Verwehung)"; break;
    case Limit::Undrifted: mu2 = "μ_2 = μ_1 des unteren Daches (größer als μ_s + μ_w, maßgebend)"; break;
    case Limit::None: muW += " = (b_1 + b_2) / (2h)"; break;
    }
    rows->push_back({muW, Number(d.muW, 3), "-", clause + ", Gl. (5.8)"});
    rows->push_back({mu2, Number(d.mu2, 3), "-", annex ? "DIN EN 1991-1-3/NA, NDP zu 5.3.6(1)" : clause});
    const double ce = in.schneeCe > 0 ? in.schneeCe : 1.0, ct = in.schneeCt > 0 ? in.schneeCt : 1.0;
    const std::string factors = standard.eurocode ? " · C_e · C_t" : "";
    const std::string values = standard.eurocode ? " · " + Number(ce, 2) + " · " + Number(ct, 2) : "";
    rows->push_back({"berechnet: s_a = μ_2" + factors + " · s_k = " + Number(d.mu2, 3) + values + " · " + Number(in.sk, 3),
                     Number(d.mu2 * unitLoad, 3), "kN/m²", clause});
}

void PrintSnowValues(Printer& p, const pevacalc::PositionInput& in, const SiteInput& site, const Standard& standard,
                     int system)
{
    const pevacalc::Standard calcStandard = pevacalc::StandardFromFlags(in.NormEC, in.NormNAD);
    const pevacalc::SnowClimate climate = pevacalc::SnowClimateOf(in);
    const auto unit = pevacalc::SnowLoadForUnitShape(calcStandard, climate);
    const double ce = in.schneeCe > 0 ? in.schneeCe : 1.0, ct = in.schneeCt > 0 ? in.schneeCt : 1.0;
    std::vector<std::vector<std::string>> rows = GroundSnowRows(in, site, standard);
    if (standard.eurocode) {
        rows.push_back({"Umgebungskoeffizient C_e", Number(ce, 2), "-", "EN 1991-1-3, 5.2(7)"});
        rows.push_back({"Temperaturkoeffizient C_t", Number(ct, 2), "-", "EN 1991-1-3, 5.2(8)"});
    }
    // The accidental situation only where the site asks for it; then its factor and its load.
    if (in.schneeZusatzBetrachtung != 0) {
        const double cesl = in.schneeCest > 0 ? in.schneeCest : 2.3;
        rows.push_back({"Außergewöhnliche Schneelast C_esl", Number(cesl, 2), "-", standard.AccidentalSnow()});
        rows.push_back({"s_Ad = C_esl · s_k", Number(pevacalc::AccidentalGroundSnow(in.sk, in.schneeCest), 3), "kN/m²",
                        standard.AccidentalSnow() + ", Gl. (4.1)"});
    }
    const auto roofLoad = [&](const std::string& which, double mu) {
        const std::string factors = standard.eurocode ? " · C_e · C_t" : "";
        rows.push_back({"s" + which + " = μ_1" + factors + " · s_k", unit.ok() ? Number(mu * unit.value(), 3) : "-", "kN/m²",
                        standard.eurocode ? "EN 1991-1-3, 5.2(3), Gl. (5.1)" : "DIN 1055-5, 4.1"});
    };
    const auto mu = [](double alpha, bool retained) {
        const auto m = pevacalc::ShapeMu1(alpha, retained);
        return m.ok() ? m.value() : 0.0;
    };
    if (system >= 1 && system <= 4) {
        rows.push_back(Mu1Row("", 0.0, false));
        roofLoad("", mu(0.0, false));
    } else if (system == 5) {
        rows.push_back(Mu1Row("", in.dachneigung, in.schneeGitterL > 0.0));
        roofLoad("", mu(in.dachneigung, in.schneeGitterL > 0.0));
    } else if (system == 6) {
        rows.push_back(Mu1Row(",L", in.dachneigungL, in.schneeGitterL > 0.0));
        rows.push_back(Mu1Row(",R", in.dachneigungR, in.schneeGitterR > 0.0));
        roofLoad("_L", mu(in.dachneigungL, in.schneeGitterL > 0.0));
        roofLoad("_R", mu(in.dachneigungR, in.schneeGitterR > 0.0));
        rows.push_back({"Fälle (ii) und (iii): 0,5 · μ_1 auf einer Dachseite", "", "", "EN 1991-1-3, 5.3.3, Bild 5.3"});
    } else if (system == 7) {
        const auto d = pevacalc::HeightStepSnowLoad(calcStandard, climate, pevacalc::HeightStepGeometryOf(in));
        rows.push_back(Mu1Row(" unteres Dach", in.al2, false));
        roofLoad("", mu(in.al2, false));
        if (d.ok())
            HeightStepRows(in, d.value(), standard, unit.ok() ? unit.value() : 0.0, &rows);
    }
    // Drift at a parapet, like at a build-up.
    if (system == 2 && in.attikahoehe > 0.0) {
        const auto d = pevacalc::ObstructionDriftLoad(calcStandard, climate, in.attikahoehe, mu(0.0, false));
        if (d.ok() && d->present) {
            rows.push_back({"Attika: μ_2 = γ · h_p / s_k, 0,8 ≤ μ_2 ≤ 2,0", Number(d->mu2, 3), "-", "EN 1991-1-3, 6.2, Gl. (6.1)"});
            rows.push_back({"Attika: l_s = 2 h_p, 5 m ≤ l_s ≤ 15 m", Number(d->ls, 2), "m", "EN 1991-1-3, 6.2, Gl. (6.2)"});
        }
    }
    for (const auto& [h, which] : {std::pair{in.schneeAnsammHL, std::string(system == 6 ? " links" : "")},
                                   std::pair{in.schneeAnsammHR, std::string(" rechts")}}) {
        if (!(h > 0.0) || system == 7 || system == 0)
            continue;
        const auto d = pevacalc::ObstructionDriftLoad(calcStandard, climate, h, mu(0.0, false));
        if (d.ok() && d->present)
            rows.push_back({"Aufbau" + which + " (h = " + Number(h, 2) + " m): μ_2 = γ · h / s_k; l_s = " + Number(d->ls, 2) + " m",
                            Number(d->mu2, 3), "-", "EN 1991-1-3, 6.2"});
    }
    if (in.schneeAbminderung > 0.0 && in.schneeAbminderung != 1.0)
        rows.push_back({"Abminderungsfaktor der Schneelast", Number(in.schneeAbminderung, 2), "-", "Eingabe"});
    CiteFor(standard, &rows);
    p.Heading(rtfout::Heading3, "Schnee");
    p.Sources(rows);
}

// The peak velocity pressure as the calculation used it, with its basis: the annex's simplified
// table (its row) where the stored value is that table's; the height profile's formula where the
// stored value is its result; otherwise the entered value, with the profile's value beside it. A
// site above 800 m raises both by the altitude factor, printed with its clause.
std::vector<std::vector<std::string>> VelocityPressureRows(const pevacalc::PositionInput& in, const SiteInput& site,
                                                           QVDOM_HELEM last, const Standard& standard)
{
    constexpr double kSame = 0.0005;  // kN/m²: what does not show with three decimals
    const int zone = Int(last, "iWindZone"), terrain = Int(last, "windGelKat");
    const double z = in.windBauH, co = Num(last, "windCo") > 0.0 ? Num(last, "windCo") : 1.0;
    const std::string origin = standard.VelocityPressure();
    const std::string height = "h = " + Number(z, 2) + " m";
    const bool german = standard.germanAnnex || !standard.eurocode;
    quanto::GermanProfileBand band;
    if (!german || !quanto::GermanProfileBandOf(zone, terrain, z, &band))
        return {{"q_p eingegeben, " + height, Number(in.q, 3), "kN/m²", "Eingabe"}};

    const double factor = quanto::AltitudeFactorGermany(site.altitude);
    const std::string raised = factor != 1.0 ? " · (0,2 + H_s/1000)" : "";
    const auto withFactor = [&](std::vector<std::vector<std::string>> rows) {
        if (factor != 1.0)
            rows.push_back({"Höhenlage H_s = " + Number(site.altitude, 0) + " m über NN > 800 m: Faktor 0,2 + H_s/1000",
                            Number(factor, 3), "-", standard.AltitudeRule()});
        return rows;
    };
    quanto::SimplifiedPressure simplified;
    if (quanto::SimplifiedPressureGermany(zone, terrain, z, &simplified) &&
        std::abs(in.q - simplified.qp * factor) <= kSame) {
        const std::string range = (simplified.from > 0.0 ? Number(simplified.from, 0) + " m < h ≤ " : "h ≤ ") +
                                  Number(simplified.upTo, 0) + " m";
        const std::string table = standard.eurocode ? "DIN EN 1991-1-4/NA, Tab. NA.B.3" : "DIN 1055-4:2005, Tabelle 2";
        const std::string value = factor != 1.0 ? " = " + Number(simplified.qp, 2) + " kN/m²" + raised : "";
        return withFactor({{"q_p vereinfacht (" + height + "): " + WindZoneText(zone) + ", " +
                                (simplified.coast ? "Küste und Inseln der Ostsee" : "Binnenland") + ", " + range + value,
                            Number(in.q, 3), "kN/m²", table}});
    }

    std::string range = band.from > 0.0 ? Number(band.from, 0) + " m < z" : "z";
    range += band.upTo < 1e299 ? " ≤ " + Number(band.upTo, 0) + " m" : "";
    if (band.from == 0.0 && band.upTo > 1e299)
        range = band.zMin > 0.0 ? "z ≥ z_min = " + Number(band.zMin, 0) + " m" : "alle z";
    const std::string formula = "q_p, z = h = " + Number(z, 2) + " m (" + range + "): q_p = " + Number(band.factor, 1) +
                                " · q_b,0" + (band.exponent != 0.0 ? " · (z/10)^" + Number(band.exponent, 2) : "") +
                                (co != 1.0 ? " · c_o²" : "") + raised + ", q_b,0 = " + Number(band.qb0, 2) + " kN/m²";
    const std::string basis = origin + ", " + WindZoneText(zone) + ", " + TerrainText(terrain);
    double profile = 0.0;
    const bool known = quanto::PeakPressureGermany(zone, terrain, z, co, &profile) == QUANTO_OK;
    profile *= factor;
    if (known && std::abs(in.q - profile) <= kSame)
        return withFactor({{formula, Number(profile, 3), "kN/m²", basis}});
    return withFactor({{"q_p eingegeben, " + height, Number(in.q, 3), "kN/m²", "Eingabe"},
                       {"nach Norm: " + formula, known ? Number(profile, 3) : "-", "kN/m²", basis}});
}

// Which rows of Tab. 7.2 a flat roof's eaves ratio is read from: between two rows interpolated,
// beyond the last row that row itself, below the first between sharp eaves and it (the table's rows
// for sharp eaves stand for a ratio of 0).
std::string TableRowsUsed(double ratio, const std::string& name, const std::vector<double>& rows, int decimals)
{
    const auto text = [&](double v) {
        std::string s = Number(v, decimals);
        while (s.size() > 3 && s.back() == '0' && s[s.size() - 2] != ',')
            s.pop_back();
        return s;
    };
    constexpr double kSame = 1e-9;
    if (ratio >= rows.back() - kSame)
        return ratio > rows.back() + kSame ? name + " über " + text(rows.back()) + ": Zeile " + text(rows.back()) + " verwendet"
                                           : "Zeile " + text(rows.back());
    if (ratio <= kSame)
        return "Zeile scharfkantiger Traufbereich";
    double below = 0.0;
    for (const double r : rows) {
        if (std::abs(ratio - r) <= kSame)
            return "Zeile " + text(r);
        if (ratio < r)
            return below == 0.0 ? "zwischen scharfkantigem Traufbereich und Zeile " + text(r) + " interpoliert"
                                : "zwischen den Zeilen " + text(below) + " und " + text(r) + " interpoliert";
        below = r;
    }
    return {};
}

void PrintWindValues(Printer& p, const pevacalc::PositionInput& in, const SiteInput& site, QVDOM_HELEM last,
                     const Standard& standard)
{
    std::vector<std::vector<std::string>> rows = VelocityPressureRows(in, site, last, standard);
    rows.push_back({"Orographiebeiwert c_o", Number(Num(last, "windCo"), 2), "-", standard.VelocityPressure()});
    const bool main = in.windHaupttragwerk != 0;
    rows.push_back({main ? "c_pe,10: Lasteinzugsfläche ≥ 10 m² (Haupttragwerk)" : "c_pe,1: Lasteinzugsfläche ≤ 1 m² (Bauteil)",
                    "", "", "EN 1991-1-4, 7.2.1, Bild 7.2"});
    // The eaves parameter the flat-roof coefficients are read with, and the rows of the table it takes.
    if (in.systemTyp == 2 && in.windBauH > 0.0) {
        const double ratio = in.attikahoehe / in.windBauH;
        rows.push_back({"Attika: h_p / h = " + Number(in.attikahoehe, 2) + " / " + Number(in.windBauH, 2) + " (" +
                            TableRowsUsed(ratio, "h_p / h", {0.025, 0.05, 0.1}, 3) + ")",
                        Number(ratio, 3), "-", "EN 1991-1-4, 7.2.3, Tab. 7.2"});
    }
    if (in.systemTyp == 3 && in.windBauH > 0.0) {
        const double ratio = in.ausrundungsradius / in.windBauH;
        rows.push_back({"Ausrundung: r / h = " + Number(in.ausrundungsradius, 2) + " / " + Number(in.windBauH, 2) + " (" +
                            TableRowsUsed(ratio, "r / h", {0.05, 0.1, 0.2}, 2) + ")",
                        Number(ratio, 3), "-", "EN 1991-1-4, 7.2.3, Tab. 7.2"});
    }
    if (in.systemTyp == 4)
        rows.push_back({"Abschrägung α", Number(in.abschraegungswinkel, 1), "°", "EN 1991-1-4, 7.2.3, Tab. 7.2"});
    if (in.windAbminderung > 0.0 && in.windAbminderung != 1.0)
        rows.push_back({"Abminderungsfaktor der Windlast", Number(in.windAbminderung, 2), "-", "Eingabe"});
    CiteFor(standard, &rows);
    p.Heading(rtfout::Heading3, "Wind");
    p.Sources(rows);
}

void PrintSnowWindValues(Printer& p, QVDOM_HDOC doc, QVDOM_HELEM input, const Standard& standard, int system)
{
    const pevacalc::PositionInput in = pevacalc::ReadPositionInput(doc);
    const QVDOM_HELEM last = Find(input, "wind\\last");
    const SiteInput site = ReadSiteInput(input);
    p.Heading(rtfout::Heading2, "Charakteristische Werte");
    if (system != 0)
        PrintSnowValues(p, in, site, standard, system);
    PrintWindValues(p, in, site, last, standard);
}

void PrintEarthInput(Printer& p, QVDOM_HELEM input, int lknorm)
{
    const QVDOM_HELEM earth = Find(input, "erddruck");
    const EarthPressureValues v = ReadEarthPressureValues(input);
    p.Heading(rtfout::Heading2, "Eingabe");
    p.Heading(rtfout::Heading3, "Boden");
    // The soil as the calculation takes it: the kind from the table, or with values typed by hand
    // the designation typed with them.
    const std::string soil = SoilNameOf(v);
    std::vector<std::vector<std::string>> rows;
    if (!soil.empty())
        rows.push_back({"Boden", soil, ""});
    const std::vector<std::vector<std::string>> values = {
        {"Wichte des Bodens γ", Number(Num(earth, "gammaE"), 2), "kN/m³"},
        {"Wichte unter Auftrieb γ'", Number(Num(earth, "gammaA"), 2), "kN/m³"},
        {"Reibungswinkel φ", Number(Num(earth, "phi"), 1), "°"},
        {"Kohäsion c", Number(Num(earth, "c"), 2), "kN/m²"},
        {"Wandneigung α", Number(Num(earth, "alpha"), 1), "°"},
        {"Geländeneigung β", Number(Num(earth, "beta"), 1), "°"},
        {"Wandreibungswinkel δ", Number(Num(earth, "delta"), 1), "°"},
        {"Höhe des Erdreichs h_E", Number(Num(earth, "hE"), 2), "m"},
        {"Höhe des Grundwassers h_W", Number(Num(earth, "hW"), 2), "m"},
        {"Ständige Auflast g", Number(Num(earth, "gv"), 2), "kN/m²"},
        {"Veränderliche Auflast q", Number(Num(earth, "qv"), 2), "kN/m²"}};
    rows.insert(rows.end(), values.begin(), values.end());
    // The increase factor counts only for the raised earth pressure; the values below print it there.
    if (v.kind == 3)
        rows.push_back({"Erhöhungsfaktor f", Number(v.factor > 0.0 ? v.factor : 50.0, 0), "%"});
    rows.push_back({"Norm der Lastüberlagerung", CombinationNormName(lknorm), ""});
    p.Values(rows);
    // What the input check says about these inputs, as it said it before the calculation.
    for (const InputFinding& f : CheckEarthPressureInput(v))
        p.Text((f.error ? "Fehler: " : "Warnung: ") + f.text, kBold);
    p.Text("Erddruck nach DIN 4085.");
}

// The coefficients and resultants behind the ordinates, recomputed from the input with the same
// library the calculation uses, so the printed values can never disagree with the loads. The
// ordinates are given at the points where their course changes (top, water table, foot); between
// them they run linearly.
void PrintEarthValues(Printer& p, QVDOM_HDOC doc)
{
    const pevacalc::PositionInput in = pevacalc::ReadPositionInput(doc);
    const int kind = in.indexErddruck;
    static const char* const kinds[] = {"keine Erddruckermittlung", "aktiver Erddruck", "Erdruhedruck",
                                        "erhöhter aktiver Erddruck"};
    static const char* const why[] = {"", "sich die Wand so weit vom Boden weg verformen darf, dass der Grenzzustand eintritt",
                                      "die Wand unnachgiebig gestützt ist und sich nicht verformt",
                                      "sich die Wand nur eingeschränkt verformt"};
    if (kind < 1 || kind > 3)
        return;
    p.Heading(rtfout::Heading2, "Charakteristische Werte");
    const std::vector<InputFinding> findings = CheckEarthPressureInput(ReadEarthPressureValues(Find(QVDOM_GetRootElement(doc), "input")));
    if (std::any_of(findings.begin(), findings.end(), [](const InputFinding& f) { return f.error; })) {
        p.Text("Nicht ermittelt: die Eingabe enthält die oben genannten Fehler.");
        return;
    }
    const auto r = pevacalc::EarthPressure(pevacalc::EarthPressureInputOf(in));
    if (!r.ok()) {
        p.Text(r.message());
        return;
    }
    const pevacalc::EarthPressureResult& v = r.value();
    p.Line(std::string("Gewählt: ") + kinds[kind] + ", weil " + why[kind] + " (Eingabe; DIN 4085).");
    std::vector<std::vector<std::string>> rows = {
        {"Wandreibungswinkel δ", Number(in.delta, 2), "°", "Eingabe, DIN 4085"},
        {"Erddruckbeiwert K_a (Coulomb)", Number(v.Ka, 4), "-", "DIN 4085, Coulomb"},
        {"horizontal K_ah = K_a · cos(α + δ)", Number(v.Kah, 4), "-", "DIN 4085"},
        {"Kohäsionsbeiwert K_ach = 2 · cos(α − β) · cos φ · cos(α + δ) / ((1 + sin(φ + α + δ − β)) · cos α)",
         Number(v.Kach, 4), "-", "DIN 4085"},
        {"Auflastbeiwert K_aph", Number(v.Kaph, 4), "-", "DIN 4085"},
        {"Erdruhedruckbeiwert K_0 = 1 − sin φ", Number(v.K0, 4), "-", "DIN 4085, Jáky"},
        {"angesetzter Beiwert K", Number(v.K, 4), "-", "DIN 4085"}};
    if (kind == 3)
        rows.push_back({"Erhöhungsfaktor f: E = E_a + f · (E_0 − E_a)", Number(in.faktorErddruck > 0 ? in.faktorErddruck : 50.0, 0),
                        "%", "DIN 4085"});
    if (v.KahMin > 0.0)
        rows.push_back({"Mindesterddruck: K_ah,min für φ = " + Number(pevacalc::kMinimumEarthPressurePhi, 0) + "°, c = 0",
                        Number(v.KahMin, 4), "-", "DIN 4085, EAB"});
    p.Sources(rows);

    // Resultants: horizontal from the ordinates, vertical from the wall friction, and the height of
    // their line of action above the foot.
    const double tanAD = std::tan((in.alpha + in.delta) * M_PI / 180.0);
    double eah = 0, moment = 0, water = 0, waterMoment = 0;
    for (size_t i = 0; i + 1 < v.ordinates.size(); ++i) {
        const auto& a = v.ordinates[i];
        const auto& b = v.ordinates[i + 1];
        const double dz = b.z - a.z;
        const double ea = a.soil + a.permanent + a.variable, eb = b.soil + b.permanent + b.variable;
        const double f = 0.5 * (ea + eb) * dz;
        // Centroid of a trapezoid below its top.
        const double c = ea + eb != 0.0 ? dz * (ea + 2 * eb) / (3 * (ea + eb)) : 0.5 * dz;
        eah += f;
        moment += f * (in.hE - (a.z + c));
        const double fw = 0.5 * (a.water + b.water) * dz;
        const double cw = a.water + b.water != 0.0 ? dz * (a.water + 2 * b.water) / (3 * (a.water + b.water)) : 0.5 * dz;
        water += fw;
        waterMoment += fw * (in.hE - (a.z + cw));
    }
    std::vector<std::vector<std::string>> forces = {
        {"E_ah aus Boden und Auflasten", Number(eah, 2), "kN/m", "Summe der Ordinaten"},
        {"davon aus Boden", Number(v.Esoil, 2), "kN/m", ""},
        {"davon aus ständiger Auflast", Number(v.Epermanent, 2), "kN/m", ""},
        {"davon aus veränderlicher Auflast", Number(v.Evariable, 2), "kN/m", ""},
        {"E_av = E_ah · tan(α + δ)", Number(eah * tanAD, 2), "kN/m", "DIN 4085"},
        {"Hebelarm von E_ah über dem Wandfuß z_E", eah != 0.0 ? Number(moment / eah, 2) : "-", "m", ""}};
    if (water != 0.0) {
        forces.push_back({"Wasserdruckkraft W (γ_w = 10 kN/m³)", Number(water, 2), "kN/m", ""});
        forces.push_back({"Hebelarm von W über dem Wandfuß", Number(waterMoment / water, 2), "m", ""});
    }
    if (v.KahMin > 0.0) {
        forces.push_back({"aktiver Erddruck mit Kohäsion (Boden, ständige Auflast)", Number(v.Ecohesive, 2), "kN/m", "DIN 4085"});
        forces.push_back({"Mindesterddruck (φ = " + Number(pevacalc::kMinimumEarthPressurePhi, 0) +
                              "°, c = 0; Boden, ständige Auflast)",
                          Number(v.Eminimum, 2), "kN/m", "DIN 4085, EAB"});
    }
    p.Heading(rtfout::Heading3, "Resultierende je Meter Wand");
    p.Sources(forces);
    if (v.KahMin > 0.0) {
        static const char* const governs[] = {
            "Maßgebend ist der aktive Erddruck mit Kohäsion: er ist in jeder Tiefe größer als der Mindesterddruck.",
            "Maßgebend ist der Mindesterddruck: er ist in jeder Tiefe größer als der aktive Erddruck mit Kohäsion.",
            "Maßgebend ist in jeder Tiefe der größere von aktivem Erddruck mit Kohäsion und Mindesterddruck."};
        p.Line(governs[static_cast<int>(v.governs)]);
    }

    // Ordinates at the key points; the calculation's finer pieces lie on the lines between them.
    std::vector<std::pair<double, std::string>> keys = {{0.0, "Geländeoberkante"}};
    if (in.hW > 0.0 && in.hW < in.hE)
        keys.push_back({in.hE - in.hW, "Grundwasserspiegel"});
    keys.push_back({in.hE, "Wandfuß"});
    std::vector<std::vector<std::string>> ords;
    std::vector<outputpictures::EarthPressureKey> figure;
    for (const auto& [z, name] : keys) {
        const pevacalc::EarthPressureOrdinate* o = nullptr;
        for (const auto& candidate : v.ordinates)
            if (std::abs(candidate.z - z) < 1e-6)
                o = &candidate;
        if (!o)
            continue;
        figure.push_back({z, o->total});
        // A cause the input does not have gets no column.
        ords.push_back({name, Number(z, 2), Number(o->soil, 2), in.gv != 0.0 ? Number(o->permanent, 2) : "",
                        in.qv != 0.0 ? Number(o->variable, 2) : "", in.hW > 0.0 ? Number(o->water, 2) : "",
                        Number(o->total, 2)});
    }
    p.Heading(rtfout::Heading3, "Erddruckordinaten (horizontal)");
    p.Intro("z von der Geländeoberkante abwärts; zwischen den Punkten verlaufen die Ordinaten linear. "
           "Die Auflasten wirken auf der ganzen Geländeoberfläche.");
    p.Table({3.6, 1.6, 2.2, 2.2, 2.2, 2.0, 2.2},
            {"Punkt", "z [m]", "e_Boden [kN/m²]", "e_g [kN/m²]", "e_q [kN/m²]", "w [kN/m²]", "Summe [kN/m²]"}, ords);
    p.Picture(outputpictures::RenderEmf([&](CPlotvia2D* c, double textFactor) {
        outputpictures::DrawEarthPressureFigure(c, in.hE, in.hW, in.alpha, in.beta, in.gv, in.qv, {figure}, textFactor);
    }));
}

const char* DirectionText(int code)
{
    static const char* const texts[] = {"",
                                        "vertikal (SGZ)",
                                        "horizontal (SGX)",
                                        "senkr. auf Lastfläche (SLZ)",
                                        "globale Einzellast (FGS)",
                                        "Einzellast senkr. auf Lastfläche (FLS)",
                                        "Projektion (SPZ)"};
    return code >= 0 && code < 7 ? texts[code] : "";
}

// The name of a member, the same in every table: `member` 1 or 2 as the result numbers them.
std::string MemberName(int system, int member, bool earth)
{
    if (earth || system == 0)
        return "Wand";
    if (system == 6)
        return member == 1 ? "Sparren links" : "Sparren rechts";
    if (system == 5)
        return "Sparren";
    if (system == 7)
        return "Unteres Dach";
    return "Dachträger";
}

// The wind on the underside of an overhang, as the calculation marked it (`unterseite`): the load,
// and the wall zone below the eaves with the c_pe it takes from it.
struct Underside
{
    ResultLoad load;
    std::string zone;
    double cp = 0;
};

// A line of the load tables; the wind on the underside of an overhang is named as such.
std::vector<std::vector<std::string>> LoadRows(const std::vector<ResultLoad>& loads,
                                               const std::vector<Underside>& undersides = {})
{
    std::vector<std::vector<std::string>> rows;
    for (const ResultLoad& l : loads) {
        bool below = false;
        for (const Underside& under : undersides) {
            const ResultLoad& u = under.load;
            below = below || (u.kind == l.kind && u.direction == l.direction && u.xa == l.xa && u.xl == l.xl &&
                              u.qa == l.qa && u.qe == l.qe);
        }
        const char* kind = below ? "Unterseite Kragarm" : l.kind == 1 ? "Linienlast" : l.kind == 2 ? "Einzellast" : "-";
        // A line load has no point values and a point load no length or ordinates.
        const bool line = l.kind != 2, point = l.kind != 1;
        rows.push_back({kind, DirectionText(l.direction), Number(l.xa, 2), line ? Number(l.xl, 2) : "",
                        line ? Number(l.qa, 3) : "", line ? Number(l.qe, 3) : "", point ? Number(l.Px, 3) : "",
                        point ? Number(l.Pz, 3) : ""});
    }
    return rows;
}

// The loads the calculation marked as wind on the underside of an overhang, of one action and
// member (0: both).
std::vector<Underside> Undersides(QVDOM_HELEM root, const CLastResults& results, int action, int member)
{
    std::vector<Underside> out;
    QVDOM_HELEM e = QVDOM_FindFirstChild(Find(root, "result\\lasten"), "last");
    for (size_t i = 0; e && i < results.m_loads.size(); ++i, e = QVDOM_FindNextChild(e, "last"))
        if (Int(e, "unterseite") == 1 && results.m_loads[i].action == action &&
            (member == 0 || results.m_loads[i].load.component == member))
            out.push_back({results.m_loads[i].load, QvdomText(e, "unterseiteZone"), Num(e, "unterseiteCpe")});
    return out;
}

// Where the wind on the overhangs' undersides of one action comes from: the wall zone below each
// eaves and its c_pe, from the wall table of the position's standard.
void PrintUndersideBasis(Printer& p, const std::vector<Underside>& undersides, const pevacalc::PositionInput& in,
                         int system)
{
    if (undersides.empty())
        return;
    const bool eurocode = in.NormEC != 0;
    const std::string rule = eurocode ? "EN 1991-1-4, 7.2.1(3), Bild 7.3" : "DIN 1055-4:2005";
    const std::string table = !eurocode ? "Tabelle der Wände" : in.NormNAD == 1 ? "DIN EN 1991-1-4/NA, Tab. NA.1"
                                                                              : "EN 1991-1-4, Tab. 7.1";
    const bool reduced = in.windAbminderung > 0.0 && in.windAbminderung != 1.0;
    std::vector<std::vector<std::string>> rows;
    for (const Underside& u : undersides)
        rows.push_back({MemberName(system, u.load.component, false), Number(u.load.xa, 2), Number(u.load.xl, 2),
                        u.zone.empty() ? "-" : u.zone, Number(u.cp, 2), Number(u.load.qa, 3)});
    p.Intro("Unterseite Kragarm: c_pe des Wandbereichs unter der Traufe (" + rule + "; " + table +
            "); q = −c_pe · q_p" + (reduced ? " · Abminderungsfaktor" : "") + ", senkrecht zur Lastfläche, nach oben:");
    p.Table({3.2, 1.6, 1.6, 3.0, 1.8, 2.4}, {"Bauteil", "x_a [m]", "l [m]", "Wandbereich", "c_pe", "q [kN/m]"}, rows);
}

const std::vector<double> kLoadWidths = {3.6, 2.8, 1.4, 1.4, 1.8, 1.8, 1.6, 1.6};
// The head of the load tables; the text before each table names where x is measured from.
const std::vector<std::string> kLoadHead = {"Art", "Richtung", "x_a [m]", "l [m]", "q_a [kN/m]", "q_e [kN/m]", "P_x [kN]",
                                            "P_z [kN]"};

bool SameLoads(const std::vector<ResultLoad>& a, const std::vector<ResultLoad>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const ResultLoad& x = a[i];
        const ResultLoad& y = b[i];
        if (x.kind != y.kind || x.direction != y.direction || x.xa != y.xa || x.xl != y.xl || x.qa != y.qa ||
            x.qe != y.qe || x.Px != y.Px || x.Pz != y.Pz)
            return false;
    }
    return true;
}

// The earlier action whose loads on the members are the same as those of action `index`; 0 for none.
// (The single component's loads are printed in a section of their own.)
int SameAsEarlier(const CLastResults& results, size_t index)
{
    const ResultLoadGroup& g = results.m_actionGroups[index];
    if (g.loads1.empty() && g.loads2.empty())
        return 0;
    for (size_t k = 0; k < index; ++k) {
        const ResultLoadGroup& e = results.m_actionGroups[k];
        if (SameLoads(e.loads1, g.loads1) && SameLoads(e.loads2, g.loads2))
            return e.action;
    }
    return 0;
}

std::string ActionTitle(int action, const std::string& text)
{
    return "Einwirkung " + std::to_string(action) + (text.empty() ? "" : ": " + text);
}

// Whether an action is permanent, variable or accidental, and its load-duration class, which the
// design of timber members needs with every action.
struct ActionClass
{
    std::string kind;  // "ständig", "veränderlich", "außergewöhnlich"
    std::string kled;  // "ständig", "lang", "mittel", "kurz", "sehr kurz"
    std::string why;   // what the class follows from
    std::string rows;  // its rows in the ψ and γ tables of the combination protocol
};

// The class of an action the calculation forms, by its text; a transferred action carries the kind
// and class of the combination-data action it stands for.
ActionClass ClassOfAction(const std::string& text, const std::vector<pevacalc::TransferredAction>& transferred,
                          double altitude)
{
    std::vector<std::string> kled;
    CLKData::GetKLEDNames(kled);
    for (const pevacalc::TransferredAction& a : transferred)
        if (a.Desc() == text && a.defined)
            return {a.KindName(), a.kled >= 0 && a.kled < static_cast<int>(kled.size()) ? kled[a.kled] : "-",
                    "Lastüberlagerung", "wie die Einwirkung " + std::to_string(a.einw) + " der Lastüberlagerung"};
    const auto starts = [&](const char* prefix) { return text.rfind(prefix, 0) == 0; };
    const std::string permanent = "γ: Ständige Einwirkungen", variable = "; γ: Veränderliche Einwirkungen";
    if (starts("Eigengewicht") || starts("Erddruck aus Boden") || starts("Erddruck aus ständiger Auflast"))
        return {"ständig", "ständig", "", permanent};
    if (starts("Schnee außergewöhnlich"))
        return {"außergewöhnlich", "sehr kurz", "", "γ: Außergewöhnliche Einwirkung"};
    if (starts("Schnee"))
        return {"veränderlich", altitude > 1000.0 ? "mittel" : "kurz",
                altitude > 1000.0 ? "Geländehöhe über 1000 m" : "Geländehöhe bis 1000 m",
                std::string("ψ: Schnee- und Eislasten, Orte ") + (altitude > 1000.0 ? "über" : "bis") + " NN +1000 m" +
                    variable};
    if (starts("Wind"))
        return {"veränderlich", "kurz", "", "ψ: Windlasten" + variable};
    // The surcharge's use is not entered, nor is the water a load of a listed category: both take
    // the row of the other actions.
    if (starts("Erddruck aus veränderlicher Auflast"))
        return {"veränderlich", "mittel", "Verkehrslast auf dem Gelände",
                "ψ: Sonstige Einwirkungen (Nutzung der Auflast nicht eingegeben)" + variable};
    if (starts("Wasserdruck"))
        return {"veränderlich", "lang", "Grundwasserstand", "ψ: Sonstige Einwirkungen" + variable};
    return {"-", "-", "", ""};
}

std::string ClassSuffix(const ActionClass& c)
{
    return c.kind == "-" ? std::string() : " (" + c.kind + ", KLED " + c.kled + ")";
}

// Every action of the position with its class, its own and the transferred ones.
void PrintActionClasses(Printer& p, const CLastResults& results, const std::vector<pevacalc::TransferredAction>& transferred,
                        double altitude, int lknorm)
{
    std::vector<std::vector<std::string>> rows;
    for (const ResultLoadGroup& g : results.m_actionGroups) {
        if (g.loads1.empty() && g.loads2.empty())
            continue;
        const ActionClass c = ClassOfAction(g.actionText, transferred, altitude);
        rows.push_back({std::to_string(g.action), g.actionText, c.kind, c.kled,
                        CLKData::PsiCategoryOfAction(lknorm, g.actionText, altitude), c.why, c.rows});
    }
    if (rows.empty())
        return;
    p.Heading(rtfout::Heading2, "Einwirkungen");
    p.Intro("Art, Klasse der Lasteinwirkungsdauer (KLED) und Kategorie der Kombinationsbeiwerte ψ (" +
            CombinationNormName(lknorm) + ") jeder Einwirkung, mit ihren Zeilen in den Tabellen der "
            "Teilsicherheits- und Kombinationsbeiwerte (ψ, γ) am Ende:");
    p.Table({1.1, 3.7, 2.0, 1.4, 2.8, 2.2, 2.8}, {"Einw.", "Einwirkung", "Art", "KLED", "ψ-Kategorie", "Grundlage", "Zeile ψ / γ"},
            rows, 1);
}

// The static system and the width the loads are given for.
void PrintStaticSystem(Printer& p, const pevacalc::PositionInput& in, int system)
{
    std::string text;
    if (system == 0)
        text = "Wand: senkrechter Streifen in Wandmitte über die Höhe h = " + Number(in.windBauH, 2) + " m.";
    else if (system >= 1 && system <= 5) {
        const bool mono = system == 5;
        text = std::string(mono ? "Sparren" : "Dachträger") + " als Einfeldträger, Stützweite l = " + Number(in.stuetzweite, 2) + " m";
        if (in.kragarm_unten > 0.0)
            text += std::string(mono ? ", Kragarm an der unteren Traufe " : ", Kragarm am Anfang ") + Number(in.kragarm_unten, 2) + " m";
        if (in.kragarm_oben > 0.0)
            text += std::string(mono ? ", Kragarm an der oberen Traufe " : ", Kragarm am Ende ") + Number(in.kragarm_oben, 2) + " m";
        text += std::string("; festes Lager ") + (mono ? "unten, verschiebliches oben." : "am Anfang, verschiebliches am Ende.");
    }
    else if (system == 6)
        text = "Sparren links und rechts je als Einfeldträger mit Kragarm an der Traufe: l_L = " +
               Number(in.stuetzweiteL, 2) + " m, l_R = " + Number(in.stuetzweiteR, 2) + " m, Kragarme " +
               Number(in.kragarmL, 2) + " m und " + Number(in.kragarmR, 2) + " m; Auflager an Traufe und First.";
    else if (system == 7)
        text = "Unteres Dach als Einfeldträger von der Stufe (x = 0) bis zur Traufe, l = b_2 = " +
               Number(in.breite2, 2) + " m.";
    if (text.empty())
        return;
    p.Intro("Statisches System: " + text);
    p.Intro(std::string("Lasten je Meter Lasteinzugsbreite (Lasteinzugsbreite 1,00 m; ein Achsabstand ist nicht "
                        "eingegeben): kN/m entspricht kN/m² · 1 m. ") +
            (system == 0 ? "x vom Wandfuß aufwärts." : "x in der Horizontalprojektion vom Anfang des Bauteils."));
    p.Intro("Lastrichtungen: SGZ lotrecht (globale z-Richtung), je Meter Bauteillänge; SGX waagerecht (globale "
            "x-Richtung); SLZ senkrecht zur Lastfläche, je Meter Bauteillänge; SPZ lotrecht, je Meter der "
            "Horizontalprojektion; FGS Einzellast in globaler Richtung; FLS Einzellast senkrecht zur Lastfläche.");
}

// What the position's output control asks to be printed (`input\wind\ausg`). A position that never
// stored it wants everything, as the output always held.
struct OutputParts
{
    bool system = true;        // the input and the static system
    bool loads = true;         // the loads: values, actions, loads per action, curves, support forces
    bool generated = true;     // where the loaded members lie and which zones generated their loads
    bool zones = true;         // the wind zone tables
    bool loadPictures = true;  // a picture of the loads of each action
    bool zonePictures = true;  // the wind zone plans
};

OutputParts OutputPartsOf(QVDOM_HELEM input)
{
    OutputParts parts;
    const QVDOM_HELEM ausg = Find(input, "wind\\ausg");
    if (!ausg)
        return parts;
    const auto on = [&](const char* name) { return QVDOM_GetIntWithDefault(ausg, name, 1, 0) != 0; };
    parts.system = on("protSyst");
    parts.loads = on("protLast");
    parts.generated = on("protLastGen");
    parts.zones = on("protWindEinw");
    parts.loadPictures = on("plotLast");
    parts.zonePictures = on("plotWindEinw");
    return parts;
}

void PrintLoads(Printer& p, QVDOM_HDOC doc, QVDOM_HELEM root, const CLastResults& results,
                const pevacalc::PositionInput& in, int system, bool earth, const OutputParts& parts)
{
    if (!parts.loads && !parts.loadPictures)
        return;
    const ResultSketchSystem sketchSystem = outputpictures::SystemOfDocument(doc);
    if (results.m_actionGroups.empty())
        return;
    const std::vector<pevacalc::TransferredAction> transferred = pevacalc::ReadTransferredActions(doc);
    p.Heading(rtfout::Heading2, "Lasten je Einwirkung");
    if (parts.loads)
        PrintStaticSystem(p, in, system);
    for (size_t i = 0; i < results.m_actionGroups.size(); ++i) {
        const ResultLoadGroup& g = results.m_actionGroups[i];
        if (g.loads1.empty() && g.loads2.empty())
            continue;
        p.Heading(rtfout::Heading3, ActionTitle(g.action, g.actionText) + ClassSuffix(ClassOfAction(g.actionText, transferred, in.schneeGelaendeH)));
        if (const int same = SameAsEarlier(results, i)) {
            p.Text("Lasten wie Einwirkung " + std::to_string(same) + ".");
            continue;
        }
        // The loads of the action on the system, both members, as the result page shows them. A wall
        // is tall and narrow: its picture takes half the width, so that several actions share a page.
        if (parts.loadPictures) {
            const bool wall = system == 0;
            const double widthCm = wall ? kResultPictureWidthCm / 2 : kResultPictureWidthCm;
            p.Picture(outputpictures::RenderEmf([&](CPlotvia2D* c, double textFactor) {
                          ResultSketchSystem scaled = sketchSystem;
                          scaled.textFactor *= textFactor;
                          DrawLoadResultPicture(c, scaled, results.m_actionGroups,
                                                kResultIdLoads | static_cast<int>((i + 1) << 8));
                      },
                                                wall ? outputpictures::kPictureWidth / 2 : outputpictures::kPictureWidth,
                                                wall ? outputpictures::kPictureHeight * 7 / 10 : outputpictures::kPictureHeight,
                                                widthCm),
                      widthCm);
        }
        if (!parts.loads)
            continue;
        if (!g.loads1.empty()) {
            p.Label(MemberName(system, 1, earth));
            p.Table(kLoadWidths, kLoadHead, LoadRows(g.loads1, Undersides(root, results, g.action, 1)), 1,
                    !g.loads2.empty());
        }
        if (!g.loads2.empty()) {
            p.Label(MemberName(system, 2, earth));
            p.Table(kLoadWidths, kLoadHead, LoadRows(g.loads2, Undersides(root, results, g.action, 2)), 1);
        }
        PrintUndersideBasis(p, Undersides(root, results, g.action, 0), in, system);
    }
}

// Each earth-pressure action on the wall: its many short pieces drawn as one outline, labelled at the
// key points.
void PrintEarthLoads(Printer& p, QVDOM_HDOC doc, const CLastResults& results)
{
    if (results.m_actionGroups.empty())
        return;
    const pevacalc::PositionInput in = pevacalc::ReadPositionInput(doc);
    p.Intro("Einwirkungen als horizontale Linienlasten auf die Wand nach den Ordinaten oben, z von der "
            "Geländeoberkante abwärts:");
    for (const ResultLoadGroup& g : results.m_actionGroups) {
        if (g.loads1.empty())
            continue;
        p.Label(ActionTitle(g.action, g.actionText) + ClassSuffix(ClassOfAction(g.actionText, {}, 0.0)));
        const std::vector<outputpictures::EarthPressureStretch> stretches = outputpictures::MergeEarthPressureLoads(g.loads1);
        p.Picture(outputpictures::RenderEmf([&](CPlotvia2D* c, double textFactor) {
            outputpictures::DrawEarthPressureFigure(c, in.hE, in.hW, in.alpha, in.beta, in.gv, in.qv, stretches,
                                                    textFactor);
        }));
    }
}

// The loads taken over from other positions' support reactions, each with its source. They are
// calculated as actions of their own after the position's own ones, one per action of the
// combination data that they were mapped to; the first table tells which is which.
void PrintTransferredLoads(Printer& p, QVDOM_HDOC doc, const CLastResults& results, int system)
{
    const std::vector<pevacalc::TransferredAction> actions = pevacalc::ReadTransferredActions(doc);
    const std::vector<std::string> failures = pevacalc::ReadTransferFailures(doc);
    if (actions.empty() && failures.empty())
        return;
    p.Heading(rtfout::Heading2, "Übernommene Auflagerlasten");
    for (const std::string& line : failures)
        p.Text(line);
    if (actions.empty())
        return;
    std::vector<std::string> kled;
    CLKData::GetKLEDNames(kled);
    std::vector<std::vector<std::string>> actionRows;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::vector<std::string>> uncalculated;
    for (const pevacalc::TransferredAction& a : actions) {
        // The calculated action is found by its text, which names the combination-data action.
        std::string number = "–";
        for (const ResultLoadGroup& g : results.m_actionGroups)
            if (g.actionText == a.Desc())
                number = std::to_string(g.action);
        std::string title = a.title.empty() ? "nicht definiert" : a.title;
        actionRows.push_back({number, std::to_string(a.einw), title, a.defined ? a.KindName() : "",
                              a.defined && a.kled >= 0 && a.kled < static_cast<int>(kled.size()) ? kled[a.kled] : ""});
        // The first column takes symbols; the position and support names are the user's, so they stand later.
        for (const pevacalc::TransferredLoad& t : a.loads) {
            rows.push_back({number, "Pos. " + t.position, t.auflager, t.desc, Number(t.xa, 2), Number(t.val[0], 3),
                            Number(t.val[1], 3), Number(t.val[2], 3)});
            if (t.HasUncalculatedValues())
                uncalculated.push_back({number, "Pos. " + t.position, t.auflager, Number(t.val[1], 3),
                                        Number(t.val[3], 3), Number(t.val[4], 3), Number(t.val[5], 3)});
        }
    }
    p.Intro("Je Einwirkung der Lastüberlagerung, in die Lasten übernommen wurden, eine eigene Einwirkung der "
            "Berechnung nach ihren eigenen Einwirkungen:");
    p.Table({1.3, 2.2, 7.2, 3.2, 2.3}, {"Einw.", "Lastüb. Einw.", "Titel", "Art", "KLED"}, actionRows);
    p.Label(std::string("Lasten je Quelle, Einzellasten an der Stelle x ") +
            (system == 0 ? "vom Wandfuß aufwärts" : "vom Anfang des Bauteils"));
    p.Table({1.3, 2.8, 2.0, 3.9, 1.4, 1.6, 1.6, 1.6},
            {"Einw.", "Quelle", "Auflager", "Beschreibung", "x_a [m]", "P_x [kN]", "P_y [kN]", "P_z [kN]"}, rows);
    if (!uncalculated.empty()) {
        p.Text("Nicht berücksichtigt: P_y und die Momente der übernommenen Lasten. Das ebene Stabmodell der "
               "Berechnung nimmt nur P_x und P_z als Einzellasten auf.");
        p.Table({1.3, 2.8, 2.0, 2.0, 2.0, 2.0, 2.0},
                {"Einw.", "Quelle", "Auflager", "P_y [kN]", "M_x [kNm]", "M_y [kNm]", "M_z [kNm]"}, uncalculated);
    }
}

// The single component (`bauteil` 3): where it lies and its loads per action. The module's reader
// keeps its records in the list of every load but groups only the rafters'.
void PrintSingleComponent(Printer& p, QVDOM_HELEM input, const CLastResults& results, int system)
{
    std::vector<const ResultLoadRecord*> records;
    for (const ResultLoadRecord& r : results.m_loads)
        if (r.load.component == 3)
            records.push_back(&r);
    if (records.empty())
        return;
    const QVDOM_HELEM btl = Find(input, "einzelBtl");
    const int dir = Int(btl, "Dir"), pos = Int(btl, "Pos");
    const bool wall = system == 0, flat = system >= 1 && system <= 4, pitched = system == 5 || system == 6;
    const bool column = (flat || system == 7) && dir == 2;
    std::string orientation;
    if (wall)
        orientation = dir == 0 ? "Stütze" : "Riegel";
    else if (flat)
        orientation = dir == 0 ? "senkrecht zur Gebäudelänge" : dir == 1 ? "parallel zur Gebäudelänge" : "Einzelstütze";
    else if (pitched)
        orientation = "Pfette";
    else if (system == 7)
        orientation = dir == 0 ? "parallel zur Dachbreite" : dir == 1 ? "senkrecht zur Dachbreite" : "Einzelstütze";

    p.Heading(rtfout::Heading2, "Einzelbauteil");
    std::vector<std::vector<std::string>> rows = {{"Ausrichtung", orientation, ""}};
    if (wall)
        rows.push_back({"Lage in Wand", pos == 0 ? "Luvseite" : pos == 1 ? "Leeseite" : "Seitenwand", ""});
    if (!(system == 7 && dir == 0))
        rows.push_back({"Lage des Einzelbauteils a1", Number(Num(btl, "Dist1"), 2), "m"});
    if (flat && dir == 2)
        rows.push_back({"Lage des Einzelbauteils a2", Number(Num(btl, "Dist2"), 2), "m"});
    const bool upDown = wall && dir != 0, frontBack = flat && dir == 0;
    rows.push_back({upDown ? "Einflussbreite unten e1" : frontBack ? "Einflussbreite vorne e1" : "Einflussbreite links e1",
                    Number(Num(btl, "WidthE1"), 2), "m"});
    rows.push_back({upDown ? "Einflussbreite oben e2" : frontBack ? "Einflussbreite hinten e2" : "Einflussbreite rechts e2",
                    Number(Num(btl, "WidthE2"), 2), "m"});
    if (column) {
        rows.push_back({"Einflussbreite vorne e3", Number(Num(btl, "WidthE3"), 2), "m"});
        rows.push_back({"Einflussbreite hinten e4", Number(Num(btl, "WidthE4"), 2), "m"});
    }
    p.Values(rows);
    p.Line("Lasten aus den Flächenlasten über die Einflussbreiten; x_a vom Anfang des Bauteils.");
    if (system == 7 && dir == 1)
        p.Text("Die Länge des Bauteils ist nicht bekannt: die Linienlast gilt je Meter.");

    for (size_t i = 0; i < records.size();) {
        const ResultLoadRecord& first = *records[i];
        std::vector<ResultLoad> loads;
        for (; i < records.size() && records[i]->action == first.action; ++i)
            loads.push_back(records[i]->load);
        p.Heading(rtfout::Heading3, ActionTitle(first.action, first.actionText));
        p.Table(kLoadWidths, kLoadHead, LoadRows(loads), 1);
    }
}

// Where each region's loaded members lie and the wind zones they meet (`result\bauteilLage`).
void PrintMemberPlacement(Printer& p, QVDOM_HELEM result)
{
    std::vector<std::vector<std::string>> rows;
    for (QVDOM_HELEM e = QVDOM_FindFirstChild(Find(result, "bauteilLage"), "lage"); e; e = QVDOM_FindNextChild(e, "lage")) {
        const bool edge = QvdomText(e, "bereich") == "Randbereich";
        rows.push_back({QvdomText(e, "desc"), QvdomText(e, "achse") + " = " + Number(Num(e, "pos"), 2) + " m",
                        edge ? "mit dem Zusatz (Randbereich)" : "ohne Zusatz", QvdomText(e, "zonen")});
    }
    if (rows.empty())
        return;
    p.Heading(rtfout::Heading2, "Lage der belasteten Bauteile");
    p.Intro("Die Windlasten je Einwirkung gelten für das Bauteil an der angegebenen Stelle; es erhält den Druck "
            "der Windbereiche, in denen es liegt.");
    p.Table({4.4, 2.4, 3.2, 5.5}, {"Bauteil", "Lage", "Einwirkungen", "Windbereiche"}, rows);
}

// The rafters' supports and their forces per action (`result\auflager`).
void PrintSupportForces(Printer& p, QVDOM_HELEM result, int system)
{
    struct Row {
        int action;
        std::string actionText, support;
        int rafter;
        double x, av, ah;
    };
    std::vector<Row> forces;
    for (QVDOM_HELEM e = QVDOM_FindFirstChild(Find(result, "auflager"), "auflagerkraft"); e;
         e = QVDOM_FindNextChild(e, "auflagerkraft"))
        forces.push_back({Int(e, "einw"), QvdomText(e, "einwDesc"), QvdomText(e, "lager"), Int(e, "bauteil"), Num(e, "x"),
                          Num(e, "Av"), Num(e, "Ah")});
    if (forces.empty())
        return;
    p.Heading(rtfout::Heading2, "Auflagerkräfte je Einwirkung");
    const std::string member = system == 6 ? "Sparren" : MemberName(system, 1, false);
    p.Intro("Kräfte der Bauteile (" + member + ") auf ihre Auflager je Meter Gebäudelänge: A_v lotrecht, nach unten "
            "positiv; A_h waagerecht in Richtung des Bauteils von seinem Anfang (der Traufe) zum Ende. Sie stehen unter "
            "dem Namen des Auflagers zur Lastübernahme bereit.");
    std::vector<std::vector<std::string>> supports;
    for (const Row& r : forces)
        if (r.action == forces.front().action)
            supports.push_back({r.support, MemberName(system, system == 6 ? r.rafter : 1, false), Number(r.x, 2)});
    p.Table({2.5, 4.0, 3.0}, {"Auflager", "Bauteil", "x [m]"}, supports);
    std::vector<std::vector<std::string>> rows;
    int action = 0;
    for (const Row& r : forces) {
        rows.push_back({r.action != action ? ActionTitle(r.action, r.actionText) : std::string(), r.support,
                        Number(r.av, 3), Number(r.ah, 3)});
        action = r.action;
    }
    p.Table({8.5, 2.0, 2.5, 2.5}, {"Einwirkung", "Auflager", "A_v [kN/m]", "A_h [kN/m]"}, rows);
}

// The stored `sk` and `q` below the standard's values for the stored site (the check refuses to
// calculate them), and sites the standard's values do not cover.
void PrintSiteValueCheck(Printer& p, QVDOM_HELEM input)
{
    const SiteInput site = ReadSiteInput(input);
    const std::vector<SiteValueDifference> differences = CompareSiteValues(site);
    const std::vector<std::string> warnings = SiteWarnings(site);
    if (differences.empty() && warnings.empty())
        return;
    p.Heading(rtfout::Heading3, "Standortwerte");
    if (!differences.empty()) {
        std::vector<std::vector<std::string>> rows;
        for (const SiteValueDifference& d : differences)
            rows.push_back({d.label, Number(d.entered, 3), Number(d.standard, 3), "kN/m²", d.basis});
        p.Intro("Die eingegebenen Werte liegen unter denen der Norm für den Standort, auf der unsicheren Seite: mit "
                "ihnen wird die Position nicht gerechnet.");
        p.Table({4.2, 2.6, 2.4, 1.6, 4.7}, {"Größe", "eingegeben", "nach Norm", "Einheit", "Standort"}, rows);
    }
    for (const std::string& w : warnings)
        p.Line("Warnung: " + w);
}

// The extremes of each internal force on each member over all actions, with where they lie and
// the action that gives them: characteristic values of single actions, not of combinations.
void PrintCurveExtremes(Printer& p, const CLastResults& results, int system)
{
    struct Extreme {
        double value = 0;
        double x = 0;
        int action = 0;
        bool found = false;
    };
    // Without the curves of single actions, the envelope alone (no governing action known).
    std::vector<const ResultCurveSet*> sets;
    for (const ResultCurveSet& set : results.m_actionCurves)
        sets.push_back(&set);
    const bool envelope = sets.empty();
    if (envelope)
        sets.push_back(&results.m_extremals);
    std::vector<std::vector<std::string>> rows;
    for (int q = kNormalForce; q <= kDeformation; ++q) {
        for (int member = 1; member <= 2; ++member) {
            Extreme lo, hi;
            std::string title, unit;
            for (size_t a = 0; a < sets.size(); ++a) {
                const ResultQuantityGroup& g = sets[a]->groups[static_cast<size_t>(q)];
                const ResultCurve& c = member == 1 ? g.left : g.right;
                if (!g.present || !c.present)
                    continue;
                title = g.title;
                unit = g.unit;
                for (const ResultCurvePoint& pt : c.points)
                    for (const float v : {pt.zmin, pt.zmax}) {
                        if (!lo.found || v < lo.value)
                            lo = {v, pt.x, static_cast<int>(a) + 1, true};
                        if (!hi.found || v > hi.value)
                            hi = {v, pt.x, static_cast<int>(a) + 1, true};
                    }
            }
            if (!lo.found)
                continue;
            // A value that prints as zero has no place or action that governs it.
            const auto place = [&](const Extreme& x) {
                return std::abs(x.value) < 5e-4 ? std::pair<std::string, std::string>{"-", "-"}
                                                : std::pair{Number(x.x, 2), envelope ? std::string("-") : std::to_string(x.action)};
            };
            const auto [loX, loAction] = place(lo);
            const auto [hiX, hiAction] = place(hi);
            rows.push_back({title, MemberName(system, member, false), Number(lo.value, 3), loX, loAction,
                            Number(hi.value, 3), hiX, hiAction,
                            unit.empty() || unit == "-" ? "-" : unit});
        }
    }
    if (rows.empty())
        return;
    p.Heading(rtfout::Heading2, "Extremalwerte der Schnittgrößen (charakteristisch)");
    p.Intro("Je Größe der kleinste und der größte Wert über alle Einwirkungen, mit der Stelle x [m] und der "
           "maßgebenden Einwirkung; Werte einzelner Einwirkungen ohne Teilsicherheits- und Kombinationsbeiwerte.");
    p.Table({2.8, 2.6, 1.6, 1.2, 1.2, 1.6, 1.2, 1.2, 1.6},
            {"Größe", "Bauteil", "min", "x [m]", "Einw.", "max", "x [m]", "Einw.", "Einheit"}, rows);
    p.Line("Verformung als EI · w in kNm³: die Durchbiegung w [m] ist dieser Wert geteilt durch die "
           "Biegesteifigkeit EI [kNm²] des Bauteils.");
    // The curves of each member, the envelope over all actions, extremes labelled.
    const ResultCurveSet& curves = results.m_extremals.present || results.m_actionCurves.empty()
                                       ? results.m_extremals
                                       : results.m_actionCurves.front();
    for (int member = 1; member <= 2; ++member) {
        if (!outputpictures::DrawMemberCurves(nullptr, curves, member))
            continue;
        p.Label("Schnittgrößen " + MemberName(system, member, false) +
                (curves.present ? " (Umhüllende aller Einwirkungen)" : ""));
        p.Picture(outputpictures::RenderEmf([&](CPlotvia2D* c, double textFactor) {
                      outputpictures::DrawMemberCurves(c, curves, member, textFactor);
                  },
                                            outputpictures::kPictureWidth, 2 * outputpictures::kPictureHeight,
                                            kSketchWidthCm),
                  kSketchWidthCm);
    }
}

void PrintWind(Printer& p, QVDOM_HELEM root, const CLastResults& results, const Standard& standard, int system,
               const OutputParts& parts)
{
    if (results.m_windDirections.empty() || (!parts.zones && !parts.zonePictures))
        return;
    p.Heading(rtfout::Heading2, "Windbereiche je Windrichtung");
    static const char* const tables[] = {"Tab. 7.1 (NA: Tab. NA.1)", "Tab. 7.2", "Tab. 7.2", "Tab. 7.2", "Tab. 7.2",
                                         "Tab. 7.3a/b", "Tab. 7.4a/b"};
    const bool eurocode = standard.eurocode;
    p.Intro("Außendruckbeiwerte c_pe nach " + standard.PressureCoefficients() +
            (eurocode && system >= 0 && system < 7 ? ", " + std::string(tables[system]) : std::string()) +
            "; w = c_pe · q_p" + (eurocode ? " (EN 1991-1-4, 5.2, Gl. (5.1))." : "."));
    // The coefficients are the outside pressures only; whether the building is closed the input does
    // not say, so the internal pressure is named as left to the engineer.
    const std::string internalClause = eurocode ? "EN 1991-1-4, 7.2.9" : "DIN 1055-4:2005";
    p.Line("Innendruck nicht enthalten: die Lasten gelten für ein geschlossenes Gebäude. Wo es nicht geschlossen "
           "ist (Öffnungen, Tore), ist der Innendruck c_pi nach " + internalClause + " zusätzlich anzusetzen.");
    // A wall without the building's depth: with the wind along the wall the depth stands across the
    // wind, and e = 2h is assumed for it (the greatest e, when b ≥ 2h).
    const QVDOM_HELEM geometry = Find(root, "input\\wind\\system");
    const bool depthUnknown =
        system == 0 && !(Int(geometry, "windHausRechteckig") != 0 && Num(geometry, "windHausT") > 0.0);
    QVDOM_HELEM stored = QVDOM_FindFirstChild(Find(root, "result\\windBereiche"), "windRichtung");
    for (size_t di = 0; di < results.m_windDirections.size(); ++di) {
        const WindDirectionResult& d = results.m_windDirections[di];
        p.Heading(rtfout::Heading3, d.desc.empty() ? "Windrichtung" : d.desc);
        // The dimensions the zones were laid out with, as the calculation stored them.
        const double b = Num(stored, "b"), depth = Num(stored, "d"), h = Num(stored, "h"), e = Num(stored, "e");
        const bool assumedWidth = depthUnknown && d.desc.find(" 90°") != std::string::npos;
        if (b > 0.0 && assumedWidth) {
            p.Intro("Annahme: die Gebäudetiefe quer zum Wind ist nicht angegeben; angesetzt b ≥ 2h, also e = 2h = 2 · " +
                    Number(h, 2) + " m = " + Number(e, 2) + " m (der größte Wert von e). d = " + Number(depth, 2) +
                    " m (Wandbreite in Windrichtung), h/d = " + Number(h / depth, 2) +
                    (eurocode ? " (EN 1991-1-4, 7.2.2, Bild 7.5)." : "."));
        } else if (b > 0.0) {
            std::string line = "b = " + Number(b, 2) + " m (quer zum Wind), h = " + Number(h, 2) + " m, e = min(b; 2h) = " +
                               Number(e, 2) + " m";
            if (depth > 0.0)
                line += ", d = " + Number(depth, 2) + " m, h/d = " + Number(h / depth, 2);
            else
                line += "; Gebäudetiefe d nicht angegeben: ungünstigste Werte über alle h/d";
            p.Intro(line + (eurocode ? " (EN 1991-1-4, 7.2)." : "."));
        }
        stored = stored ? QVDOM_FindNextChild(stored, "windRichtung") : 0;
        // The zone plan of each case with c_pe and w of every zone, and the e of the direction.
        WindZoneExtras extras;
        extras.showW = true, extras.caption = false;
        if (e > 0.0)
            extras.captionTail = "e = " + Number(e, 2) + " m", extras.e = e;
        extras.depth = depth;
        for (size_t ci = 0; ci < d.pressureCases.size(); ++ci) {
            const WindPressureCaseResult& c = d.pressureCases[ci];
            if (!c.desc.empty())
                p.Label(c.desc);
            if (parts.zonePictures)
                p.Picture(outputpictures::RenderEmf([&](CPlotvia2D* control, double textFactor) {
                    DrawWindZonePicture(control, textFactor, results.m_windDirections, di, ci, extras);
                }));
            if (!parts.zones)
                continue;
            std::vector<std::vector<std::string>> rows;
            for (const WindZoneResult& z : c.areas)
                rows.push_back({z.zone, Number(z.xa, 2), Number(z.ya, 2), Number(z.xe, 2), Number(z.ye, 2),
                                Number(z.cp, 2), Number(z.w, 3)});
            p.Table({2.0, 2.0, 2.0, 2.0, 2.0, 2.5, 3.0},
                    {"Bereich", "x_a [m]", "y_a [m]", "x_e [m]", "y_e [m]", "c_pe", "w [kN/m²]"}, rows);
        }
    }
}

void PrintDrift(Printer& p, QVDOM_HDOC doc, const CLastResults& results, const Standard& standard, int system)
{
    const HeightStepResult& h = results.m_heightStep;
    if (system != 7 && h.sa == 0.0 && h.se == 0.0 && h.ls == 0.0)
        return;
    p.Heading(rtfout::Heading2, "Schneeverwehung am Höhensprung");
    // The two buildings with the drift on the lower roof, under its heading as the load pictures are;
    // narrower than they are, since the buildings stand about as high as they are wide.
    const SnowResultFrame frame = outputpictures::HeightStepFrameOfDocument(doc, h);
    p.Picture(outputpictures::RenderEmf([&](CPlotvia2D* c, double textFactor) {
                  DrawSnowResultPicture(c, textFactor, frame, h, false);
              },
                                        outputpictures::kPictureWidth, outputpictures::kPictureHeight, kDriftPictureWidthCm),
              kDriftPictureWidthCm);
    p.Sources(
            {{"Schneelast am Höhensprung s_a = μ_2 · s (berechnet)", Number(h.sa, 3), "kN/m²", standard.Drift()},
             {"am Ende der Verwehung s_e", Number(h.se, 3), "kN/m²", standard.Drift()},
             {"Länge der Verwehung l_s", Number(h.ls, 2), "m", standard.Drift()}});
}

// Embeds the RTF files of the run that `rtfFiles` names, each under its heading.
void PrintRtfFiles(Printer& p, QVDOM_HELEM root, const std::vector<std::pair<const char*, const char*>>& names)
{
    const QVDOM_HELEM files = Find(root, "rtfFiles");
    if (!files)
        return;
    for (const auto& [name, title] : names) {
        const int length = QVDOM_GetBinDataLength(files, name);
        if (length <= 0 || length > kMaxEmbeddedRtf)
            continue;
        std::string bytes(static_cast<size_t>(length), '\0');
        const int got = QVDOM_GetBinData(files, name, bytes.data(), length);
        if (got <= 0)
            continue;
        bytes.resize(static_cast<size_t>(std::min(got, length)));
        p.Heading(rtfout::Heading2, title);
        p.m_out.AppendRtf(bytes);
    }
}

// The position's pre-text (its variable table or its formula page) stands before the input and the
// results that use its values; a page break the table asks for ends it.
void PrintPreText(Printer& p, QVDOM_HELEM root)
{
    // With a formula page, `vardef` holds the page (the run says so) and `vardefTabelle` the variable
    // table it reads, when the position has one.
    const QVDOM_HELEM files = Find(root, "rtfFiles");
    const bool formulaPage = files && (Int(files, "vardefFormelblatt") == 1 ||
                                       QVDOM_GetBinDataLength(files, "vardefTabelle") > 0);
    PrintRtfFiles(p, root, {{"vardefTabelle", "Variablen"}, {"vardef", formulaPage ? "Formelblatt" : "Variablen"}});
}

// The combination protocols of the run, after the results.
void PrintProtocols(Printer& p, QVDOM_HELEM root)
{
    PrintRtfFiles(p, root, {{"lastueberlagerung_gammaPsi", "Teilsicherheits- und Kombinationsbeiwerte"},
                            {"lastueberlagerung_kombRegeln", "Kombinationsregeln"}});
}

// The sketches the run wrote beside the output file for this output, as `rtfFiles` names them. A
// picture that merely lies there is an earlier run's (perhaps of other input, kept because it is
// write-protected) and is left out, as is one the user turned off. A position that never stored the
// options wants both (their default).
void PrintSketches(Printer& p, QVDOM_HELEM root, QVDOM_HELEM input, const std::string& outputPath)
{
    const std::string base = outputPath.substr(0, outputPath.size() - 4);
    const QVDOM_HELEM steu = Find(input, "steu");
    const QVDOM_HELEM made = Find(root, "rtfFiles");
    bool any = false;
    static const std::tuple<const char*, const char*, const char*> kSketches[] = {
        {"2D.emf", "Systemskizze", "skizze2d"}, {"3D.bmp", "Räumliche Darstellung", "skizze3d"}};
    for (const auto& [suffix, title, option] : kSketches) {
        if (steu && QVDOM_GetIntWithDefault(steu, option, 1, 0) == 0)
            continue;
        const std::string file = base + suffix;
        if (QvdomText(made, option) != file)
            continue;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec))
            continue;
        if (!any)
            p.Heading(rtfout::Heading2, "Skizzen");
        any = true;
        p.Heading(rtfout::Heading3, title);
        if (!p.m_out.InsertPicture(file, kSketchWidthCm, 0.0))
            p.Text("Die Skizze konnte nicht gelesen werden.");
    }
}

// Why a case the input seems to ask for is not formed.
void PrintCasesNotFormed(Printer& p, const pevacalc::PositionInput& in, int system)
{
    std::vector<std::string> notes;
    if (system == 7)
        notes.push_back("Keine Windeinwirkung: diese Position ermittelt am Höhensprung nur die Schneelasten mit der "
                        "Verwehung auf dem unteren Dach. Die Windlasten der beiden Dächer kommen aus deren eigenen "
                        "Positionen (Flach-, Pult- oder Satteldach), deren Außendruckbeiwerte EN 1991-1-4, Abschnitt 7, "
                        "je Dachform gibt; am Höhensprung selbst gibt sie keine eigenen.");
    if (system != 0 && in.g_l == 0.0 && in.g_r == 0.0)
        notes.push_back("Kein Eigengewicht: keine Eigenlast eingegeben.");
    if (system != 0 && in.schneeZusatzBetrachtung == 0)
        notes.push_back("Keine außergewöhnliche Schneelast: der Standort verlangt sie nicht (kein norddeutsches Tiefland gewählt).");
    if (system == 0)
        notes.push_back(in.transferred.empty()
                            ? "Kein Schnee und kein Eigengewicht: die Wand trägt nur Wind."
                            : "Kein Schnee und kein Eigengewicht aus der Wand selbst: sie trägt Wind und die "
                              "übernommenen Auflagerlasten.");
    if (system == 5 || system == 6) {
        const std::string near = system == 5 ? "niedrige" : "linke", far = system == 5 ? "hohe" : "rechte";
        const std::pair<int, std::string> leftOut[] = {
            {in.windLNicht, "Wind auf die " + near + " Traufe (0°)"},
            {in.windRNicht, "Wind auf die " + far + " Traufe (180°)"},
            {in.windGNicht, "Wind auf den Giebel (90°)"},
            {in.windRandNicht, "Sparren im Randbereich am Giebel"},
            {in.windMitteNicht, "Sparren im Mittelbereich"}};
        for (const auto& [flag, what] : leftOut)
            if (flag != 0)
                notes.push_back(what + ": in der Eingabe als nicht erforderlich angegeben.");
    }
    if (notes.empty())
        return;
    p.Heading(rtfout::Heading3, "Nicht gebildete Lastfälle");
    for (const std::string& n : notes)
        p.Text(n);
}

std::string Today()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%d.%m.%Y", &local);
    return text;
}

}  // namespace

std::string OutputFileName(const std::string& positionPath)
{
    if (positionPath.size() < 5 || !EqualsNoCase(positionPath.substr(positionPath.size() - 4), ".qvx"))
        return {};
    return positionPath.substr(0, positionPath.size() - 4) + ".rtf";
}

bool WriteOutput(QVDOM_HDOC doc, RtfOutput& out, const std::string& path)
{
    const QVDOM_HELEM root = doc ? QVDOM_GetRootElement(doc) : 0;
    const QVDOM_HELEM input = Find(root, "input");
    const bool earth = EqualsNoCase(QvdomText(root, "modulename"), "L2");
    const QVDOM_HELEM last = Find(input, "wind\\last");
    const Standard standard{Int(last, "NormEC") != 0, Int(last, "NormNAD") == 1};
    const int system = earth ? 0 : Int(Find(input, "wind"), "systemTyp");
    const pevacalc::PositionInput in = pevacalc::ReadPositionInput(doc);
    const int lknorm = Int(Find(root, "info"), "lknorm");

    rtfout::DocumentOptions options;
    options.name = FormattedText("PEVA Lastermittlung", kBold);
    options.title = QvdomText(input, "posDesc");
    options.firstPage = std::max(1, Int(input, "nPage"));
    // Every page names the project (the folder the position lies in), the position and the date.
    const std::filesystem::path file(path);
    options.pageLine = "Projekt: " + file.parent_path().filename().string() + "   Position: " + file.stem().string() +
                       "   Datum: " + Today();
    // The free text line stands in the head of every page.
    options.headText = QvdomText(input, "freeText");
    if (!out.BeginDocument(path, options))
        return false;

    Printer p(out);
    PrintHead(p, input, path, earth);
    PrintPreText(p, root);
    // The earth-pressure output keeps its own parts whole.
    const OutputParts parts = earth ? OutputParts{} : OutputPartsOf(input);
    if (!input)
        p.Text("Die Position enthält keine Eingabe.");
    else if (earth) {
        PrintEarthInput(p, input, lknorm);
        PrintEarthValues(p, doc);
    } else {
        if (parts.system) {
            PrintSnowWindInput(p, input, in, standard, system, lknorm);
            PrintSiteValueCheck(p, input);
        }
        if (parts.loads)
            PrintSnowWindValues(p, doc, input, standard, system);
    }

    const QVDOM_HELEM result = Find(root, "result");
    const bool anyResult = earth || parts.loads || parts.generated || parts.zones || parts.loadPictures ||
                           parts.zonePictures;
    if (anyResult || !result)
        p.Heading(rtfout::Heading2, "Ergebnisse");
    if (!result) {
        p.Text("Für diese Position liegen keine Ergebnisse vor.");
    } else {
        CLastResults results;
        results.ReadLoadResults(root);
        // Why the results are missing or incomplete is always said.
        if (!results.m_message.empty())
            p.Text(results.m_message);
        if (parts.loads)
            PrintActionClasses(p, results, pevacalc::ReadTransferredActions(doc), in.schneeGelaendeH, lknorm);
        if (!earth) {
            if (parts.generated)
                PrintMemberPlacement(p, result);
            PrintLoads(p, doc, root, results, in, system, earth, parts);
            if (input && parts.loads)
                PrintCasesNotFormed(p, in, system);
            if (parts.loads)
                PrintSingleComponent(p, input, results, system);
            PrintWind(p, root, results, standard, system, parts);
            if (parts.loads)
                PrintDrift(p, doc, results, standard, system);
        }
        if (earth)
            PrintEarthLoads(p, doc, results);
        if (parts.loads) {
            PrintTransferredLoads(p, doc, results, system);
            PrintCurveExtremes(p, results, system);
            PrintSupportForces(p, result, system);
        }
    }
    PrintProtocols(p, root);
    PrintSketches(p, root, input, path);
    return out.EndDocument();
}

bool WriteOutputFile(QVDOM_HDOC doc)
{
    const char* name = doc ? QVDOM_GetCompleteFileName(doc) : nullptr;
    const std::string path = OutputFileName(name ? name : "");
    if (path.empty())
        return false;
    rtfout::RtfWriter writer;
    return WriteOutput(doc, writer, path);
}

}  // namespace pevaout
