// What `tektra calc` prints for the loads a checking engineer recomputes: every snow load the product
// of the factors printed beside it (the accidental drift at a parapet with s_Ad), the rule for a site
// above 1500 m beside s_k, the snow overhanging the eaves where the standard asks for it, the soil's
// values beside the suggestions they replace, the rule that forms no drift at a low height step, and
// the correlation factor of a main structure's walls said not to be applied; each with the exit
// status of the calculation.
#include <sys/wait.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/docstore/qvdom.h"
#include "support/doc_path.h"
#include "suite/tektra/printed_text.h"
#include "suite/tektra/tektra_run.h"

namespace {

struct Value
{
    const char* element;  // backslash path below the root
    const char* name;
    double value;
};

// Writes numbers into a position file; `formulas` names attributes whose formula goes, so that the
// number stands as typed.
void Edit(const std::string& path, const std::vector<Value>& values, const std::vector<Value>& formulas = {})
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    ASSERT_NE(doc, 0u) << path;
    const auto find = [&](const std::string& element) { return ElementAtPath(doc, element); };
    for (const Value& v : values) {
        const QVDOM_HELEM e = find(v.element);
        ASSERT_NE(e, 0u) << v.element;
        // A stored code stays a whole number.
        if (v.value == static_cast<int>(v.value))
            QVDOM_SetInt(e, v.name, static_cast<int>(v.value));
        else
            QVDOM_SetDouble(e, v.name, v.value);
    }
    for (const Value& f : formulas)
        QVDOM_DeleteAllElements(find(f.element), f.name);
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    QVDOM_CloseDoc(doc);
}

class CalcPrinted : public TektraProject
{
protected:
    // Calculates the position and answers its printed text; the exit status stays in `status`.
    std::string Calculate(const std::string& name)
    {
        const RunResult run = Tektra("calc " + Quoted(name));
        status = WEXITSTATUS(run.status);
        EXPECT_NE(run.out.find(name + " | PEVA "), std::string::npos) << run.out << run.err;
        // Empty cells leave runs of blanks: one blank stands for each.
        std::string text;
        for (const char c : ReadText(ReadFile(folder + "/" + name.substr(0, name.size() - 4) + ".rtf")))
            if (c != ' ' || text.empty() || text.back() != ' ')
                text += c;
        return text;
    }

    int status = -1;
};

::testing::AssertionResult Prints(const std::string& text, const std::string& line)
{
    if (text.find(line) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not printed: " << line << "\n" << text;
}

// Pos01 in the North German Plain at sea level with the accidental situation: the parapet's drift
// coefficient is that of EN 1991-1-3, 6.2(2), with s_k (2 · 0,80 / 0,85 = 1,882), and the accidental
// drift applies it to s_Ad = 2,3 · 0,85 = 1,955: 3,680 kN/m² at the parapet, no bound by γ · h_p. Every
// load stands as the product of the factors printed with it, and the loads table carries it.
TEST_F(CalcPrinted, TheAccidentalDriftAtTheParapetIsTheProductOfItsPrintedFactors)
{
    const std::string name = "Pos01_Flachdach_Attika.qvx";
    Edit(folder + "/" + name, {{"input\\wind\\system", "schneeGelaendeH", 0.0},
                               {"input\\wind\\last", "sk", 0.85},
                               {"input\\wind\\last", "schneeZusatzBetrachtung", 1.0}});
    const std::string text = Calculate(name);
    EXPECT_EQ(status, 0);
    for (const char* line : {
             "sAd = Cesl · sk = 2,30 · 0,850 1,955 kN/m² EN 1991-1-3, 4.3, Gl. (4.1)",
             "s außergewöhnlich = μ1 · Ce · Ct · sAd = 0,800 · 1,00 · 1,00 · 1,955 1,564 kN/m² EN 1991-1-3, 5.2(3), Gl. (5.2)",
             "Attika: μ2 = γ · hp / sk = 2 · 0,80 / 0,850 = 1,882, 0,8 ≤ μ2 ≤ 2,0 1,882 - EN 1991-1-3, 6.2(2), Gl. (6.1)",
             "Attika: s2 = μ2 · Ce · Ct · sk = 1,882 · 1,00 · 1,00 · 0,850 1,600 kN/m²",
             "Attika: s2 außergewöhnlich = μ2 · Ce · Ct · sAd = 1,882 · 1,00 · 1,00 · 1,955 3,680 kN/m² EN 1991-1-3, "
             "5.2(3), Gl. (5.2)",
             "keine Regel der Norm begrenzt diese Verwehung auf γ · hp",
             "EN 1991-1-3, Anhang A, Tab. A.1, Fall B1; DIN EN 1991-1-3/NA, NDP zu 3.3(1)",
         })
        EXPECT_TRUE(Prints(text, line));
    const size_t action = text.find("Einwirkung 5: Schnee außergewöhnlich mit Schneesack an der Attika");
    ASSERT_NE(action, std::string::npos) << text;
    EXPECT_TRUE(Prints(text.substr(action, 400), "Linienlast Projektion (SPZ) 0,00 5,00 3,680 1,564"));
}

// Zone 2 at 1600 m: s_k is the formula's value, which the standard does not cover there; the row of
// s_k says so, the rule stands beside it with its clause, and a warning below the table.
TEST_F(CalcPrinted, ASiteAbove1500MetresSaysBesideSkThatTheAuthoritySetsTheSnowLoad)
{
    const std::string name = "Pos01_Flachdach_Attika.qvx";
    Edit(folder + "/" + name, {{"input\\wind\\system", "schneeGelaendeH", 1600.0},
                               {"input\\wind\\last", "sk", 10.262},
                               {"input\\wind\\last", "q", 1.073}});
    const std::string text = Calculate(name);
    EXPECT_EQ(status, 0);
    for (const char* line : {
             "sk = max(0,25 + 1,91 · ((A + 140) / 760)²; 0,85) mit A = 1600 m – Warnung: über 1500 m von der Norm "
             "nicht abgedeckt, sk bei der zuständigen Behörde erfragen 10,262 kN/m²",
             "Geländehöhe A = 1600 m über NN > 1500 m: die Schneelast legt die zuständige Behörde im Einzelfall fest; "
             "sk oben ist der Wert der Formel, mit dem gerechnet ist DIN EN 1991-1-3/NA, NDP zu 1.1(2)",
             "Warnung: Der Standort liegt 1600 m über NN, höher als 1500 m",
         })
        EXPECT_TRUE(Prints(text, line));
}

// A site at 900 m: the mono-pitch roof with its overhang of 0,40 m takes the snow overhanging the
// eaves, s_e = k · s² / γ = 0,4 · 3,062² / 3 = 1,250 kN/m (k of the German annex), printed with its
// formula, where it acts, and in the loads table; the height step, entered without an overhang,
// names the rule under the cases not formed.
TEST_F(CalcPrinted, TheSnowOverhangingTheEavesIsCalculatedOrNamed)
{
    const std::string roof = "Pos03_Pultdach.qvx", step = "Pos04_Hoehensprung.qvx";
    for (const std::string& name : {roof, step})
        Edit(folder + "/" + name, {{"input\\wind\\system", "schneeGelaendeH", 900.0},
                                   {"input\\wind\\last", "sk", 3.827},
                                   {"input\\wind\\last", "q", 0.715}});
    std::string text = Calculate(roof);
    EXPECT_EQ(status, 0);
    for (const char* line : {
             "Schneeüberhang an der Traufe: Geländehöhe A = 900 m > 800 m; γ = 3 kN/m³",
             "se = k · s² / γ = 0,40 · 3,062² / 3 1,250 kN/m EN 1991-1-3, 6.3(2), Gl. (6.4); k: DIN EN 1991-1-3/NA, "
             "NDP zu 6.3(2)",
             "se wirkt lotrecht an der Traufe (x = 0, Ende des Kragarms von 0,40 m) als Einzellast FGS je Meter Traufe",
             "Einzellast globale Einzellast (FGS) 0,00 0,000 1,250",
         })
        EXPECT_TRUE(Prints(text, line));
    text = Calculate(step);
    EXPECT_EQ(status, 0);
    const size_t notFormed = text.find("Nicht gebildete Lastfälle");
    ASSERT_NE(notFormed, std::string::npos) << text;
    EXPECT_TRUE(Prints(text.substr(notFormed),
                       "Kein Schneeüberhang an der Traufe: die Geländehöhe A = 900 m liegt über 800 m, das untere "
                       "Dach ist aber ohne Kragarm eingegeben. Kragt es über die Wand aus, ist an seiner Traufe "
                       "se = k · s² / γ = 0,40 · 3,062² / 3 = 1,250 kN/m je Meter Traufe gesondert anzusetzen "
                       "(EN 1991-1-3, 6.3(2), Gl. (6.4))."));
}

// The basement wall with φ = 45° typed by hand: the soil is named as the user's designation, each
// value says whether it is the suggestion of the soil kind chosen, φ with the suggestion beside it,
// and the page says where the suggestions come from.
TEST_F(CalcPrinted, SoilValuesChangedFromTheSuggestionAreMarked)
{
    const std::string name = "Pos06_Kellerwand_Erddruck.qvx";
    Edit(folder + "/" + name, {{"input\\erddruck", "phi", 45.0}}, {{"input\\erddruck", "phi", 0.0}});
    const std::string text = Calculate(name);
    EXPECT_EQ(status, 0);
    for (const char* line : {
             "Boden Sand, mitteldicht (Bezeichnung und Kennwerte eingegeben)",
             "Reibungswinkel φ (eingegeben; Vorschlag für Sand-gleichkörnig: 40,0°) 45,0 °",
             "Wichte des Bodens γ (eingegeben, gleich dem Vorschlag für Sand-gleichkörnig) 19,00 kN/m³",
             "Vorschläge der Kennwerte: Tabelle der 15 Bodenarten dieses Programms. Sie sind keiner Norm entnommen, "
             "ihre Herkunft ist nicht belegt",
         })
        EXPECT_TRUE(Prints(text, line));
}

// A height step of 0,30 m: the German annex forms no wind drift up to 0,5 m; the rule stands with its
// clause, no bound of μ_w from the snow depth nor a μ_w raised by the lower bound of μ_2 follows it.
TEST_F(CalcPrinted, ALowHeightStepPrintsTheRuleThatFormsNoDrift)
{
    const std::string name = "Pos04_Hoehensprung.qvx";
    Edit(folder + "/" + name, {{"input\\wind\\system", "hoehe", 0.3}});
    const std::string text = Calculate(name);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(Prints(text, "Höhensprung h = 0,30 m ≤ 0,5 m: keine Verwehung aus Wind, μw = 0 0,000 - "
                             "DIN EN 1991-1-3/NA, NDP zu 5.3.6(1)"));
    EXPECT_TRUE(Prints(text, "μ2 = μs + μw = 0,8 (Untergrenze maßgebend; μs + μw = 0,704) 0,800 - "
                             "DIN EN 1991-1-3/NA, NDP zu 5.3.6(1), Gl. (NA.5)"));
    for (const char* absent : {"Grenze aus der Schneehöhe", "μw angesetzt", "−0,030", "-0,030"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

// The gable wall as a main structure at h/d = 7,50 / 15,00 = 0,5: where its zones D and E are printed,
// the factor of EN 1991-1-4, 7.2.2(3) for the lack of correlation is named with its value and said not
// to be applied; as a part of the structure the wall has no such note.
TEST_F(CalcPrinted, MainStructureWallsNameTheCorrelationFactorNotApplied)
{
    const std::string name = "Pos05_Giebelwand.qvx";
    const std::string note = "Fehlende Korrelation zwischen Luv- und Leeseite (EN 1991-1-4, 7.2.2(3)): die aus den "
                             "Bereichen D und E resultierende Kraft auf das Haupttragwerk dürfte bei h/d = 0,50 mit "
                             "dem Faktor 0,85 abgemindert werden";
    Edit(folder + "/" + name, {{"input\\wind\\norm", "windHaupttragwerk", 1.0}, {"input\\wind\\system", "windHausT", 15.0}});
    std::string text = Calculate(name);
    EXPECT_EQ(status, 0);
    const size_t direction = text.find("Anströmrichtung 0°\nb = 18,00 m (quer zum Wind), h = 7,50 m");
    ASSERT_NE(direction, std::string::npos) << text;
    EXPECT_TRUE(Prints(text.substr(direction), note));
    EXPECT_TRUE(Prints(text, "nicht angesetzt: jede Wand trägt ihren vollen Druck, auf der sicheren Seite."));
    Edit(folder + "/" + name, {{"input\\wind\\norm", "windHaupttragwerk", 0.0}});
    text = Calculate(name);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(text.find("Fehlende Korrelation"), std::string::npos);
}

}  // namespace
