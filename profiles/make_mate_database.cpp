// Writes the standard material database qvmate.qzm: concrete (EN 1992-1-1 Table 3.1: fck given,
// fcm, fctm, its fractiles and Ecm by the table's formulas), reinforcing steel (EN 1992-1-1
// Annex C), structural steel (EN 1993-1-1 Table 3.1 for EN 10025-2 and -3, values of 3.2.6), solid
// softwood (EN 338:2009 Table 1) and glued laminated timber (EN 14080:2013 Table 5).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/docstore/qvdom.h"

namespace {

struct Prop
{
    const char* name;
    const char* shortName;
    std::string value;
    std::string formula;
    const char* unit;
};

QVDOM_HELEM Add(QVDOM_HELEM parent, const char* element, const std::string& name, int priority)
{
    const QVDOM_HELEM e = QVDOM_AddChildElement(parent, element);
    QVDOM_SetString(e, "Name", name.c_str());
    QVDOM_SetInt(e, "Prioritaet", priority);
    return e;
}

void Props(QVDOM_HELEM parent, const std::vector<Prop>& props)
{
    for (const Prop& p : props)
    {
        const QVDOM_HELEM e = QVDOM_AddChildElement(parent, "Eigenschaft");
        QVDOM_SetString(e, "Name", p.name);
        QVDOM_SetString(e, "Kurzname", p.shortName);
        QVDOM_SetString(e, "Wert01", p.value.c_str());
        QVDOM_SetString(e, "Formel", p.formula.c_str());
        QVDOM_SetString(e, "Einheit", p.unit);
    }
}

std::string Num(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

void Concrete(QVDOM_HELEM norm)
{
    const struct
    {
        const char* name;
        int fck, cube;
    } classes[] = {{"C12/15", 12, 15}, {"C16/20", 16, 20}, {"C20/25", 20, 25}, {"C25/30", 25, 30},
                   {"C30/37", 30, 37}, {"C35/45", 35, 45}, {"C40/50", 40, 50}, {"C45/55", 45, 55},
                   {"C50/60", 50, 60}, {"C55/67", 55, 67}, {"C60/75", 60, 75}, {"C70/85", 70, 85},
                   {"C80/95", 80, 95}, {"C90/105", 90, 105}};
    int priority = 0;
    for (const auto& c : classes)
    {
        const QVDOM_HELEM obj = Add(norm, "Objekt", c.name, priority++);
        if (std::string(c.name) == "C30/37")
            QVDOM_SetInt(obj, "default", 1);
        const bool high = c.fck > 50;
        Props(obj, {{"Zylinderdruckfestigkeit, charakteristisch", "fck", Num(c.fck), "", "N/mm²"},
                    {"Würfeldruckfestigkeit, charakteristisch", "fckcube", Num(c.cube), "", "N/mm²"},
                    {"Zylinderdruckfestigkeit, Mittelwert", "fcm", "", "fck+8", "N/mm²"},
                    {"Zugfestigkeit, Mittelwert", "fctm", "", high ? "2.12*log(1+fcm/10)" : "0.30*fck^(2/3)", "N/mm²"},
                    {"Zugfestigkeit, 5%-Quantil", "fctk005", "", "0.7*fctm", "N/mm²"},
                    {"Zugfestigkeit, 95%-Quantil", "fctk095", "", "1.3*fctm", "N/mm²"},
                    {"Elastizitätsmodul, Sekante", "Ecm", "", "22000*(fcm/10)^0.3", "N/mm²"}});
    }
}

void ReinforcingSteel(QVDOM_HELEM norm)
{
    Props(norm, {{"Elastizitätsmodul", "Es", "200000", "", "N/mm²"}});
    const struct
    {
        const char* name;
        const char* k;
        const char* euk;
    } grades[] = {{"B500A", "1.05", "2.5"}, {"B500B", "1.08", "5.0"}};
    int priority = 0;
    for (const auto& g : grades)
    {
        const QVDOM_HELEM obj = Add(norm, "Objekt", g.name, priority++);
        if (std::string(g.name) == "B500B")
            QVDOM_SetInt(obj, "default", 1);
        Props(obj, {{"Streckgrenze, charakteristisch", "fyk", "500", "", "N/mm²"},
                    {"Verhältnis Zugfestigkeit zu Streckgrenze", "k", g.k, "", ""},
                    {"Zugfestigkeit, charakteristisch", "ftk", "", "k*fyk", "N/mm²"},
                    {"Dehnung unter Höchstlast, charakteristisch", "euk", g.euk, "", "%"}});
    }
}

void StructuralSteel(QVDOM_HELEM norm)
{
    const struct
    {
        const char* name;
        int fy, fu, fy80, fu80;
    } grades[] = {{"S235", 235, 360, 215, 360}, {"S275", 275, 430, 255, 410}, {"S355", 355, 510, 335, 470},
                  {"S450", 440, 550, 410, 550}, {"S275N", 275, 390, 255, 370}, {"S355N", 355, 490, 335, 470},
                  {"S420N", 420, 520, 390, 520}, {"S460N", 460, 540, 430, 540}};
    int priority = 0;
    for (const auto& g : grades)
    {
        const QVDOM_HELEM obj = Add(norm, "Objekt", g.name, priority++);
        if (std::string(g.name) == "S235")
            QVDOM_SetInt(obj, "default", 1);
        Props(obj, {{"Streckgrenze, t <= 40 mm", "fy", Num(g.fy), "", "N/mm²"},
                    {"Zugfestigkeit, t <= 40 mm", "fu", Num(g.fu), "", "N/mm²"},
                    {"Streckgrenze, 40 mm < t <= 80 mm", "fy80", Num(g.fy80), "", "N/mm²"},
                    {"Zugfestigkeit, 40 mm < t <= 80 mm", "fu80", Num(g.fu80), "", "N/mm²"}});
    }
}

void Softwood(QVDOM_HELEM norm)
{
    // fm, ft0, ft90, fc0, fc90, fv (N/mm2), E0mean, E005, E90mean, Gmean (N/mm2), rhok, rhomean (kg/m3)
    const struct
    {
        const char* name;
        double v[12];
    } classes[] = {
        {"C14", {14, 8, 0.4, 16, 2.0, 3.0, 7000, 4700, 230, 440, 290, 350}},
        {"C16", {16, 10, 0.4, 17, 2.2, 3.2, 8000, 5400, 270, 500, 310, 370}},
        {"C18", {18, 11, 0.4, 18, 2.2, 3.4, 9000, 6000, 300, 560, 320, 380}},
        {"C20", {20, 12, 0.4, 19, 2.3, 3.6, 9500, 6400, 320, 590, 330, 390}},
        {"C22", {22, 13, 0.4, 20, 2.4, 3.8, 10000, 6700, 330, 630, 340, 410}},
        {"C24", {24, 14, 0.4, 21, 2.5, 4.0, 11000, 7400, 370, 690, 350, 420}},
        {"C27", {27, 16, 0.4, 22, 2.6, 4.0, 11500, 7700, 380, 720, 370, 450}},
        {"C30", {30, 18, 0.4, 23, 2.7, 4.0, 12000, 8000, 400, 750, 380, 460}},
        {"C35", {35, 21, 0.4, 25, 2.8, 4.0, 13000, 8700, 430, 810, 400, 480}},
        {"C40", {40, 24, 0.4, 26, 2.9, 4.0, 14000, 9400, 470, 880, 420, 500}},
        {"C45", {45, 27, 0.4, 27, 3.1, 4.0, 15000, 10000, 500, 940, 440, 520}},
        {"C50", {50, 30, 0.4, 29, 3.2, 4.0, 16000, 10700, 530, 1000, 460, 550}},
    };
    int priority = 0;
    for (const auto& c : classes)
    {
        const QVDOM_HELEM obj = Add(norm, "Objekt", c.name, priority++);
        if (std::string(c.name) == "C24")
            QVDOM_SetInt(obj, "default", 1);
        Props(obj, {{"Biegefestigkeit", "fmk", Num(c.v[0]), "", "N/mm²"},
                    {"Zugfestigkeit parallel", "ft0k", Num(c.v[1]), "", "N/mm²"},
                    {"Zugfestigkeit rechtwinklig", "ft90k", Num(c.v[2]), "", "N/mm²"},
                    {"Druckfestigkeit parallel", "fc0k", Num(c.v[3]), "", "N/mm²"},
                    {"Druckfestigkeit rechtwinklig", "fc90k", Num(c.v[4]), "", "N/mm²"},
                    {"Schubfestigkeit", "fvk", Num(c.v[5]), "", "N/mm²"},
                    {"Elastizitätsmodul parallel, Mittelwert", "E0mean", Num(c.v[6]), "", "N/mm²"},
                    {"Elastizitätsmodul parallel, 5%-Quantil", "E005", Num(c.v[7]), "", "N/mm²"},
                    {"Elastizitätsmodul rechtwinklig, Mittelwert", "E90mean", Num(c.v[8]), "", "N/mm²"},
                    {"Schubmodul, Mittelwert", "Gmean", Num(c.v[9]), "", "N/mm²"},
                    {"Rohdichte, charakteristisch", "rhok", Num(c.v[10]), "", "kg/m³"},
                    {"Rohdichte, Mittelwert", "rhomean", Num(c.v[11]), "", "kg/m³"}});
    }
}

void Glulam(QVDOM_HELEM norm)
{
    // fm, ft0, ft90, fc0, fc90, fv (N/mm2), E0mean, E005, E90mean, Gmean (N/mm2), rhok, rhomean (kg/m3)
    const struct
    {
        const char* name;
        double v[12];
    } classes[] = {
        {"GL24h", {24, 19.2, 0.5, 24, 2.5, 3.5, 11500, 9600, 300, 650, 385, 420}},
        {"GL28h", {28, 22.3, 0.5, 28, 2.5, 3.5, 12600, 10500, 300, 650, 425, 460}},
        {"GL32h", {32, 25.6, 0.5, 32, 2.5, 3.5, 14200, 11800, 300, 650, 440, 490}},
    };
    int priority = 0;
    for (const auto& c : classes)
    {
        const QVDOM_HELEM obj = Add(norm, "Objekt", c.name, priority++);
        Props(obj, {{"Biegefestigkeit", "fmgk", Num(c.v[0]), "", "N/mm²"},
                    {"Zugfestigkeit parallel", "ft0gk", Num(c.v[1]), "", "N/mm²"},
                    {"Zugfestigkeit rechtwinklig", "ft90gk", Num(c.v[2]), "", "N/mm²"},
                    {"Druckfestigkeit parallel", "fc0gk", Num(c.v[3]), "", "N/mm²"},
                    {"Druckfestigkeit rechtwinklig", "fc90gk", Num(c.v[4]), "", "N/mm²"},
                    {"Schubfestigkeit", "fvgk", Num(c.v[5]), "", "N/mm²"},
                    {"Elastizitätsmodul parallel, Mittelwert", "E0gmean", Num(c.v[6]), "", "N/mm²"},
                    {"Elastizitätsmodul parallel, 5%-Quantil", "E0g05", Num(c.v[7]), "", "N/mm²"},
                    {"Elastizitätsmodul rechtwinklig, Mittelwert", "E90gmean", Num(c.v[8]), "", "N/mm²"},
                    {"Schubmodul, Mittelwert", "Ggmean", Num(c.v[9]), "", "N/mm²"},
                    {"Rohdichte, charakteristisch", "rhogk", Num(c.v[10]), "", "kg/m³"},
                    {"Rohdichte, Mittelwert", "rhogmean", Num(c.v[11]), "", "kg/m³"}});
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string path = std::string(argc > 1 ? argv[1] : ".") + "/qvmate.qzm";
    const QVDOM_HDOC doc = QVDOM_CreateDoc(path.c_str());
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);

    const QVDOM_HELEM beton = Add(root, "Kategorie", "Beton", 0);
    const QVDOM_HELEM normal = Add(beton, "Unterkategorie", "Normalbeton", 0);
    Props(normal, {{"Wichte, unbewehrt", "gamma", "24", "", "kN/m³"}});
    Concrete(Add(normal, "Norm", "EC2", 0));
    Concrete(Add(normal, "Norm", "EC2 NA (DE)", 1));

    const QVDOM_HELEM stahl = Add(root, "Kategorie", "Stahl", 1);
    const QVDOM_HELEM betonstahl = Add(stahl, "Unterkategorie", "Betonstahl", 0);
    ReinforcingSteel(Add(betonstahl, "Norm", "EC2", 0));
    ReinforcingSteel(Add(betonstahl, "Norm", "EC2 NA (DE)", 1));
    const QVDOM_HELEM baustahl = Add(stahl, "Unterkategorie", "Baustahl", 1);
    Props(baustahl, {{"Elastizitätsmodul", "E", "210000", "", "N/mm²"},
                     {"Schubmodul", "G", "81000", "", "N/mm²"},
                     {"Querdehnzahl", "nu", "0.3", "", ""},
                     {"Wärmeausdehnungskoeffizient", "alphaT", "1.2e-05", "", "1/K"},
                     {"Dichte", "rho", "7850", "", "kg/m³"}});
    StructuralSteel(Add(baustahl, "Norm", "EC 3", 0));
    StructuralSteel(Add(baustahl, "Norm", "EC3 NA (DE)", 1));

    const QVDOM_HELEM holz = Add(root, "Kategorie", "Holz", 2);
    const QVDOM_HELEM nadelholz = Add(holz, "Unterkategorie", "Nadelholz", 0);
    Softwood(Add(nadelholz, "Norm", "EC5", 0));
    Softwood(Add(nadelholz, "Norm", "EC5 NA (DE)", 1));
    const QVDOM_HELEM bsh = Add(holz, "Unterkategorie", "Brettschichtholz", 1);
    Glulam(Add(bsh, "Norm", "EC5", 0));
    Glulam(Add(bsh, "Norm", "EC5 NA (DE)", 1));

    if (!QVDOM_SaveDoc(doc))
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
