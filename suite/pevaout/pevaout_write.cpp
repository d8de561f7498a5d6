// The output of a load position. Everything is read straight from the document with the store's
// null-safe calls, so a missing element or attribute prints as empty or 0 and never stops the
// output; the results come through the load module's own reader, which bounds what it reads.
#include "suite/pevaout/pevaout.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/last_results.h"
#include "platform/rtfout/rtf_output.h"
#include "services/numtext.h"
#include "suite/pevacalc/position_input.h"
#include "suite/pevacalc/transferred_loads.h"

namespace pevaout {
namespace {

using rtfout::Align;
using rtfout::CharFormat;
using rtfout::FormattedText;
using rtfout::RtfOutput;

// A protocol file handed over in `rtfFiles` larger than this is left out, not read.
constexpr int kMaxEmbeddedRtf = 32 * 1024 * 1024;
constexpr double kSketchWidthCm = 16.0;

std::string Str(QVDOM_HELEM e, const char* name)
{
    const char* s = e ? QVDOM_GetString(e, name) : nullptr;
    return s ? std::string(s) : std::string();
}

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

std::string Number(double value, int decimals)
{
    if (!std::isfinite(value))
        return "-";
    return FormatDouble(value, decimals);
}

const CharFormat kBold{true};

class Printer
{
public:
    explicit Printer(RtfOutput& out) : m_out(out) {}

    void Heading(int style, const std::string& text) { m_out.AddParagraph(style, FormattedText(text)); }
    void Text(const std::string& text, CharFormat format = {}) { m_out.AddParagraph(rtfout::Normal, FormattedText(text, format)); }

    // A framed table with a bold head row.
    void Table(const std::vector<double>& widths, const std::vector<std::string>& head,
               const std::vector<std::vector<std::string>>& rows)
    {
        if (rows.empty())
            return;
        m_out.BeginTable(widths);
        m_out.SetTableBorders(1);
        for (const std::string& h : head)
            m_out.AddCell(FormattedText(h, kBold));
        for (const auto& row : rows)
            for (size_t i = 0; i < widths.size(); ++i)
                m_out.AddCell(FormattedText(i < row.size() ? row[i] : std::string(), {},
                                            i == 0 ? Align::Left : Align::Default));
        m_out.EndTable();
    }

    // Label / value / unit rows.
    void Values(const std::vector<std::vector<std::string>>& rows)
    {
        Table({7.5, 5.0, 3.0}, {"Größe", "Wert", "Einheit"}, rows);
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

std::string SnowZoneText(int zone)
{
    static const char* const texts[] = {"Schneezone 1", "Schneezone 1a", "Schneezone 2", "Schneezone 2a", "Schneezone 3"};
    return zone >= 0 && zone < 5 ? texts[zone] : "-";
}

std::string WindZoneText(int zone)
{
    static const char* const texts[] = {"Windzone 1", "Windzone 2", "Windzone 3", "Windzone 4"};
    return zone >= 0 && zone < 4 ? texts[zone] : "-";
}

std::string TerrainText(int category)
{
    static const char* const texts[] = {"Geländekategorie I",   "Mischprofil Küste",     "Geländekategorie II",
                                        "Mischprofil Binnenland", "Geländekategorie III", "Geländekategorie IV"};
    return category >= 0 && category < 6 ? texts[category] : "-";
}

// The standards a position is calculated after.
struct Standard
{
    bool eurocode = false;  // DIN EN 1991 instead of DIN 1055
    bool germanAnnex = false;

    std::string Name() const
    {
        if (!eurocode)
            return "DIN 1055-4/-5:2005";
        return germanAnnex ? "DIN EN 1991-1-3/-1-4 mit Nationalem Anhang Deutschland" : "EN 1991-1-3/-1-4 (ohne Nationalen Anhang)";
    }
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
    std::string PressureCoefficients() const { return eurocode ? "EN 1991-1-4, Abschnitt 7" : "DIN 1055-4:2005"; }
};

void PrintHead(Printer& p, QVDOM_HELEM input, const std::string& path, bool earth)
{
    std::string title = Str(input, "posDesc");
    if (title.empty())
        title = "Position " + std::filesystem::path(path).stem().string();
    p.Heading(rtfout::Heading1, title);
    p.Text(earth ? "Lastermittlung: Erddruck" : "Lastermittlung: Schnee- und Windlasten", kBold);
    const std::string freeText = Str(input, "freeText");
    if (!freeText.empty())
        p.Text(freeText);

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

void PrintSnowWindInput(Printer& p, QVDOM_HELEM input, const Standard& standard, int system)
{
    const QVDOM_HELEM wind = Find(input, "wind");
    const QVDOM_HELEM geometry = Find(wind, "system");
    const QVDOM_HELEM last = Find(wind, "last");

    p.Heading(rtfout::Heading2, "Eingabe");
    p.Heading(rtfout::Heading3, "Norm und System");
    p.Table({6.0, 9.5}, {"Angabe", "Wahl"},
            {{"Norm", standard.Name()},
             {"Bauwerk", SystemText(system)},
             {"Haupttragwerk", Int(Find(wind, "norm"), "windHaupttragwerk") ? "ja" : "nein"}});

    p.Heading(rtfout::Heading3, "Geometrie");
    const auto rows = SetValues(geometry, {{"wandBreite", "Wandbreite", "m", 2},
                                           {"windBauH", "Bauwerkshöhe", "m", 2},
                                           {"windHausT", "Gebäudetiefe", "m", 2},
                                           {"windHausL", "Gebäudelänge", "m", 2},
                                           {"windHausB", "Gebäudebreite", "m", 2},
                                           {"attikahoehe", "Attikahöhe", "m", 2},
                                           {"ausrundungsradius", "Ausrundungsradius", "m", 2},
                                           {"abschraegungswinkel", "Abschrägungswinkel", "°", 1},
                                           {"stuetzweite", "Stützweite", "m", 2},
                                           {"kragarm_unten", "Kragarm unten", "m", 2},
                                           {"kragarm_oben", "Kragarm oben", "m", 2},
                                           {"dachHoehe", "Dachhöhe", "m", 2},
                                           {"dachneigung", "Dachneigung", "°", 1},
                                           {"stuetzweiteL", "Stützweite links", "m", 2},
                                           {"stuetzweiteR", "Stützweite rechts", "m", 2},
                                           {"kragarmL", "Kragarm links", "m", 2},
                                           {"kragarmR", "Kragarm rechts", "m", 2},
                                           {"dachHoeheL", "Dachhöhe links", "m", 2},
                                           {"dachHoeheR", "Dachhöhe rechts", "m", 2},
                                           {"dachneigungL", "Dachneigung links", "°", 1},
                                           {"dachneigungR", "Dachneigung rechts", "°", 1},
                                           {"hoehe", "Höhe des Sprungs", "m", 2},
                                           {"breite1", "Breite oberes Dach", "m", 2},
                                           {"breite2", "Breite unteres Dach", "m", 2},
                                           {"al1", "Abstand a1", "m", 2},
                                           {"al2", "Abstand a2", "m", 2}});
    if (rows.empty())
        p.Text("Keine Abmessungen eingegeben.");
    p.Values(rows);

    p.Heading(rtfout::Heading3, "Standort");
    std::vector<std::vector<std::string>> site;
    for (const auto& [name, label] : {std::pair{"txtbundesland", "Bundesland"}, std::pair{"txtlandkreis", "Landkreis"},
                                      std::pair{"txtgemeinde", "Gemeinde"}}) {
        const std::string s = Str(last, name);
        if (!s.empty())
            site.push_back({label, s, ""});
    }
    site.push_back({"Geländehöhe über NN", Number(Num(geometry, "schneeGelaendeH"), 1), "m"});
    p.Values(site);

    p.Heading(rtfout::Heading3, "Zonen");
    p.Table({6.0, 9.5}, {"Angabe", "Wahl"},
            {{"Schneelastzone", SnowZoneText(Int(last, "schneeZone"))},
             {"Windzone", WindZoneText(Int(last, "iWindZone"))},
             {"Geländekategorie", TerrainText(Int(last, "windGelKat"))}});

    const auto loads = SetValues(last, {{"g_l", "Eigenlast links", "kN/m²", 2},
                                        {"g_r", "Eigenlast rechts", "kN/m²", 2},
                                        {"g_K1", "Eigenlast Kragarm 1", "kN/m²", 2},
                                        {"g_K2", "Eigenlast Kragarm 2", "kN/m²", 2},
                                        {"q_K1", "Nutzlast Kragarm 1", "kN/m²", 2},
                                        {"q_K2", "Nutzlast Kragarm 2", "kN/m²", 2}});
    if (!loads.empty()) {
        p.Heading(rtfout::Heading3, "Ständige und weitere Lasten");
        p.Values(loads);
    }
}

void PrintSnowWindValues(Printer& p, QVDOM_HELEM input, const Standard& standard)
{
    const QVDOM_HELEM last = Find(input, "wind\\last");
    p.Heading(rtfout::Heading2, "Charakteristische Werte");
    p.Table({5.5, 2.5, 2.0, 5.5}, {"Größe", "Wert", "Einheit", "Grundlage"},
            {{"Schneelast am Boden s_k", Number(Num(last, "sk"), 3), "kN/m²", standard.GroundSnow()},
             {"Umgebungskoeffizient C_e", Number(Num(last, "schneeCe"), 2), "-", standard.RoofSnow()},
             {"Temperaturkoeffizient C_t", Number(Num(last, "schneeCt"), 2), "-", standard.RoofSnow()},
             {"Außergewöhnliche Schneelast C_esl", Number(Num(last, "schneeCest"), 2), "-", standard.AccidentalSnow()},
             {"Geschwindigkeitsdruck q", Number(Num(last, "q"), 3), "kN/m²", standard.VelocityPressure()},
             {"Orographiebeiwert c_o", Number(Num(last, "windCo"), 2), "-", standard.VelocityPressure()}});
}

void PrintEarthInput(Printer& p, QVDOM_HELEM input)
{
    const QVDOM_HELEM earth = Find(input, "erddruck");
    p.Heading(rtfout::Heading2, "Eingabe");
    p.Heading(rtfout::Heading3, "Boden");
    std::string soil = Str(earth, "nameBoden");
    if (soil.empty())
        soil = Str(earth, "nameBodenCombo");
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
        {"Veränderliche Auflast q", Number(Num(earth, "qv"), 2), "kN/m²"},
        {"Erddruckfaktor", Number(Num(earth, "faktorErddruck"), 2), "-"}};
    rows.insert(rows.end(), values.begin(), values.end());
    p.Values(rows);
    p.Text("Erddruck nach DIN 4085.");
}

// The coefficients and resultants behind the ordinates, recomputed from the input with the same
// library the calculation uses, so the printed values can never disagree with the loads.
void PrintEarthValues(Printer& p, QVDOM_HDOC doc)
{
    const pevacalc::PositionInput in = pevacalc::ReadPositionInput(doc);
    const int kind = in.indexErddruck;
    static const char* const kinds[] = {"keine Erddruckermittlung", "aktiver Erddruck", "Erdruhedruck",
                                        "Mittel aus aktivem Erddruck und Erdruhedruck"};
    if (kind < 1 || kind > 3)
        return;
    const auto r = pevacalc::EarthPressure(pevacalc::EarthPressureInputOf(in));
    p.Heading(rtfout::Heading2, "Charakteristische Werte");
    if (!r.ok()) {
        p.Text(r.message());
        return;
    }
    const pevacalc::EarthPressureResult& v = r.value();
    p.Table({5.5, 2.5, 2.0, 5.5}, {"Größe", "Wert", "Einheit", "Grundlage"},
            {{"Ermittlung", kinds[kind], "", "DIN 4085"},
             {"Erddruckbeiwert K_a (Coulomb)", Number(v.Ka, 4), "-", "DIN 4085, Coulomb"},
             {"horizontal K_ah", Number(v.Kah, 4), "-", "DIN 4085"},
             {"Kohäsionsbeiwert K_ach", Number(v.Kach, 4), "-", "DIN 4085"},
             {"Auflastbeiwert K_aph", Number(v.Kaph, 4), "-", "DIN 4085"},
             {"Erdruhedruckbeiwert K_0", Number(v.K0, 4), "-", "DIN 4085, Jáky"},
             {"angesetzter Beiwert K", Number(v.K, 4), "-", "DIN 4085"},
             {"Erddruckkraft aus Boden E", Number(v.Esoil, 2), "kN/m", ""},
             {"aus ständiger Auflast", Number(v.Epermanent, 2), "kN/m", ""},
             {"aus veränderlicher Auflast", Number(v.Evariable, 2), "kN/m", ""},
             {"Wasserdruckkraft W", Number(v.Ewater, 2), "kN/m", "γ_w = 10 kN/m³"}});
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

std::vector<std::vector<std::string>> LoadRows(const std::vector<ResultLoad>& loads)
{
    std::vector<std::vector<std::string>> rows;
    for (const ResultLoad& l : loads) {
        const char* kind = l.kind == 1 ? "Linienlast" : l.kind == 2 ? "Einzellast" : "-";
        // A line load has no point values and a point load no length or ordinates.
        const bool line = l.kind != 2, point = l.kind != 1;
        rows.push_back({kind, DirectionText(l.direction), Number(l.xa, 2), line ? Number(l.xl, 2) : "",
                        line ? Number(l.qa, 3) : "", line ? Number(l.qe, 3) : "", point ? Number(l.Px, 3) : "",
                        point ? Number(l.Pz, 3) : ""});
    }
    return rows;
}

void PrintLoads(Printer& p, const CLastResults& results, int system, bool earth)
{
    if (results.m_actionGroups.empty())
        return;
    p.Heading(rtfout::Heading2, earth ? "Erddruckordinaten" : "Lasten je Einwirkung");
    if (earth)
        p.Text("Ordinaten nach DIN 4085; x_a Anfang, l Länge des Lastabschnitts.");
    const std::vector<double> widths = {2.2, 3.2, 1.5, 1.5, 1.9, 1.9, 1.7, 1.7};
    const std::vector<std::string> head = {"Art", "Richtung", "x_a [m]", "l [m]", "q_a [kN/m]", "q_e [kN/m]",
                                           "P_x [kN]", "P_z [kN]"};
    const bool gable = system == 6;
    for (const ResultLoadGroup& g : results.m_actionGroups) {
        if (g.loads1.empty() && g.loads2.empty())
            continue;
        p.Heading(rtfout::Heading3, "Einwirkung " + std::to_string(g.action) + (g.actionText.empty() ? "" : ": " + g.actionText));
        if (!g.loads1.empty()) {
            p.Text(earth ? "Wand" : gable ? "Sparren links" : "Bauteil 1", kBold);
            p.Table(widths, head, LoadRows(g.loads1));
        }
        if (!g.loads2.empty()) {
            p.Text(gable ? "Sparren rechts" : "Bauteil 2", kBold);
            p.Table(widths, head, LoadRows(g.loads2));
        }
    }
}

// The loads taken over from other positions' support reactions, each with its source.
void PrintTransferredLoads(Printer& p, QVDOM_HDOC doc)
{
    const std::vector<pevacalc::TransferredLoad> loads = pevacalc::ReadTransferredLoads(doc);
    if (loads.empty())
        return;
    p.Heading(rtfout::Heading2, "Übernommene Auflagerlasten");
    std::vector<std::vector<std::string>> rows;
    for (const pevacalc::TransferredLoad& t : loads)
        rows.push_back({"Pos. " + t.position, t.auflager, std::to_string(t.einw), t.desc, Number(t.xa, 2),
                        Number(t.val[0], 3), Number(t.val[1], 3), Number(t.val[2], 3)});
    p.Table({2.8, 2.0, 1.3, 3.9, 1.4, 1.6, 1.6, 1.6},
            {"Quelle", "Auflager", "Einw.", "Beschreibung", "x_a [m]", "P_x [kN]", "P_y [kN]", "P_z [kN]"}, rows);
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
    p.Text("Lasten aus den Flächenlasten über die Einflussbreiten; x_a vom Anfang des Bauteils.");
    if (system == 7 && dir == 1)
        p.Text("Die Länge des Bauteils ist nicht bekannt: die Linienlast gilt je Meter.");

    const std::vector<double> widths = {2.2, 3.2, 1.5, 1.5, 1.9, 1.9, 1.7, 1.7};
    const std::vector<std::string> head = {"Art", "Richtung", "x_a [m]", "l [m]", "q_a [kN/m]", "q_e [kN/m]",
                                           "P_x [kN]", "P_z [kN]"};
    for (size_t i = 0; i < records.size();) {
        const ResultLoadRecord& first = *records[i];
        std::vector<ResultLoad> loads;
        for (; i < records.size() && records[i]->action == first.action; ++i)
            loads.push_back(records[i]->load);
        p.Heading(rtfout::Heading3, "Einwirkung " + std::to_string(first.action) +
                                        (first.actionText.empty() ? "" : ": " + first.actionText));
        p.Table(widths, head, LoadRows(loads));
    }
}

void PrintCurveExtremes(Printer& p, const CLastResults& results)
{
    const ResultCurveSet& set = results.m_extremals;
    std::vector<std::vector<std::string>> rows;
    auto add = [&](const ResultQuantityGroup& g, const ResultCurve& c, const char* member) {
        if (!c.present || c.points.empty())
            return;
        float lo = c.points.front().zmin, hi = c.points.front().zmax;
        for (const ResultCurvePoint& pt : c.points) {
            lo = std::min({lo, pt.zmin, pt.zmax});
            hi = std::max({hi, pt.zmin, pt.zmax});
        }
        rows.push_back({g.title, member, g.unit.empty() ? "-" : g.unit, Number(lo, 3), Number(hi, 3)});
    };
    for (const ResultQuantityGroup& g : set.groups) {
        if (!g.present)
            continue;
        add(g, g.left, "links");
        add(g, g.right, "rechts");
    }
    if (rows.empty())
        return;
    p.Heading(rtfout::Heading2, set.title.empty() ? "Extremalwerte der Zustandslinien" : set.title);
    p.Table({4.5, 2.5, 2.5, 3.0, 3.0}, {"Größe", "Sparren", "Einheit", "min", "max"}, rows);
}

void PrintWind(Printer& p, const CLastResults& results, const Standard& standard)
{
    if (results.m_windDirections.empty())
        return;
    p.Heading(rtfout::Heading2, "Windbereiche je Windrichtung");
    p.Text("Außendruckbeiwerte nach " + standard.PressureCoefficients() + ".");
    for (const WindDirectionResult& d : results.m_windDirections) {
        p.Heading(rtfout::Heading3, d.desc.empty() ? "Windrichtung" : d.desc);
        for (const WindPressureCaseResult& c : d.pressureCases) {
            if (!c.desc.empty())
                p.Text(c.desc, kBold);
            std::vector<std::vector<std::string>> rows;
            for (const WindZoneResult& z : c.areas)
                rows.push_back({z.zone, Number(z.xa, 2), Number(z.ya, 2), Number(z.xe, 2), Number(z.ye, 2),
                                Number(z.cp, 2), Number(z.w, 3)});
            p.Table({2.0, 2.0, 2.0, 2.0, 2.0, 2.5, 3.0},
                    {"Bereich", "x_a [m]", "y_a [m]", "x_e [m]", "y_e [m]", "c_pe", "w [kN/m²]"}, rows);
        }
    }
}

void PrintDrift(Printer& p, const CLastResults& results, const Standard& standard, int system)
{
    const HeightStepResult& h = results.m_heightStep;
    if (system != 7 && h.sa == 0.0 && h.se == 0.0 && h.ls == 0.0)
        return;
    p.Heading(rtfout::Heading2, "Schneeverwehung am Höhensprung");
    p.Table({5.5, 2.5, 2.0, 5.5}, {"Größe", "Wert", "Einheit", "Grundlage"},
            {{"Schneelast am Höhensprung", Number(h.sa, 3), "kN/m²", standard.Drift()},
             {"Schneelast am Ende der Verwehung", Number(h.se, 3), "kN/m²", standard.Drift()},
             {"Länge der Verwehung l_s", Number(h.ls, 2), "m", standard.Drift()}});
}

// The protocols of the run, handed over as RTF files.
void PrintRtfFiles(Printer& p, QVDOM_HELEM root)
{
    const QVDOM_HELEM files = Find(root, "rtfFiles");
    if (!files)
        return;
    static const std::pair<const char*, const char*> kFiles[] = {
        {"lastueberlagerung_gammaPsi", "Teilsicherheits- und Kombinationsbeiwerte"},
        {"lastueberlagerung_kombRegeln", "Kombinationsregeln"},
        {"vardef", "Variablen"}};
    for (const auto& [name, title] : kFiles) {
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

void PrintSketches(Printer& p, const std::string& outputPath)
{
    const std::string base = outputPath.substr(0, outputPath.size() - 4);
    bool any = false;
    for (const auto& [suffix, title] : {std::pair{"2D.emf", "Systemskizze"}, std::pair{"3D.bmp", "Räumliche Darstellung"}}) {
        const std::string file = base + suffix;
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
    const bool earth = EqualsNoCase(Str(root, "modulename"), "L2");
    const QVDOM_HELEM last = Find(input, "wind\\last");
    const Standard standard{Int(last, "NormEC") != 0, Int(last, "NormNAD") != 0};
    const int system = earth ? 0 : Int(Find(input, "wind"), "systemTyp");

    rtfout::DocumentOptions options;
    options.name = FormattedText("PEVA Lastermittlung", kBold);
    options.title = Str(input, "posDesc");
    options.firstPage = std::max(1, Int(input, "nPage"));
    if (!out.BeginDocument(path, options))
        return false;

    Printer p(out);
    PrintHead(p, input, path, earth);
    if (!input)
        p.Text("Die Position enthält keine Eingabe.");
    else if (earth) {
        PrintEarthInput(p, input);
        PrintEarthValues(p, doc);
    }
    else {
        PrintSnowWindInput(p, input, standard, system);
        PrintSnowWindValues(p, input, standard);
    }

    const QVDOM_HELEM result = Find(root, "result");
    p.Heading(rtfout::Heading2, "Ergebnisse");
    if (!result) {
        p.Text("Für diese Position liegen keine Ergebnisse vor.");
    } else {
        CLastResults results;
        results.ReadLoadResults(root);
        if (!results.m_message.empty())
            p.Text(results.m_message);
        PrintLoads(p, results, system, earth);
        PrintTransferredLoads(p, doc);
        if (!earth) {
            PrintSingleComponent(p, input, results, system);
            PrintWind(p, results, standard);
            PrintDrift(p, results, standard, system);
        }
        PrintCurveExtremes(p, results);
    }
    PrintRtfFiles(p, root);
    PrintSketches(p, path);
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
