#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/textcore.h"
#include "host/zone_table.h"

namespace {

CZoneTable Parsed(const char* text)
{
    CZoneTable t;
    t.Parse(text);
    return t;
}

std::string SuiteFile(const char* name)
{
    const char* suite = std::getenv("QOR_SUITE_DIR");
    return std::string(suite ? suite : ".") + "/" + name;
}

TEST(ZoneTable, ReadsTheTokenFormat)
{
    // A district in two tokens, a note that is read and kept apart, line breaks inside a record.
    CZoneTable t = Parsed("\"Bayern\" \"Neustadt a.d.\n Waldnaab\" \"Hinweis  mit\tBlanks\"\n\"Pressath\"\n\"1a\"");
    ASSERT_EQ(t.Records().size(), 1u);
    const CZoneTable::ZoneRecord& r = t.Records()[0];
    EXPECT_EQ(r.state, "Bayern");
    EXPECT_EQ(r.district, "Neustadt a.d. Waldnaab");
    EXPECT_EQ(r.municipality, "Pressath");
    EXPECT_EQ(r.zone, "1a");
    EXPECT_EQ(r.note, "Hinweis mit Blanks");

    struct Case {
        const char* text;
        size_t records;
        const char* lastMunicipality;
        const char* lastZone;
    } cases[] = {
        // a comment runs up to the next token that starts with a quote
        {"; Kopf \"a\" \"b\" \"c\" \"Ort\" \"2\"", 1, "Ort", "2"},
        {"\"S\" \"K\" \"\" \"Ort\" \"1\" ; alles hier \"S\" \"K\" \"\" \"Zwei\" \"3\"", 2, "Zwei", "3"},
        // words before the first value of the file are ignored
        {"frei stehend \"S\" \"K\" \"\" \"Ort\" \"4\"", 1, "Ort", "4"},
        // values 0 to 3 need not be closed; only the closing quote of the zone ends the record
        {"\"S \"K \"N \"Ort \"2", 0, "", ""},
        {"\"S \"K \"N \"Ort \"2 a\"", 1, "Ort", "2 a"},
        // a place name longer than any fixed buffer stays whole
        {"\"S\" \"K\" \"\" \"Ooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooort\" \"1\"",
         1, "Ooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooort", "1"},
        {"", 0, "", ""},
    };
    for (const Case& c : cases) {
        CZoneTable t2 = Parsed(c.text);
        ASSERT_EQ(t2.Records().size(), c.records) << c.text;
        if (c.records) {
            EXPECT_EQ(t2.Records().back().municipality, c.lastMunicipality) << c.text;
            EXPECT_EQ(t2.Records().back().zone, c.lastZone) << c.text;
        }
    }
}

TEST(ZoneTable, ListsEachPlaceOnceAndComparesNamesIgnoringCase)
{
    CZoneTable t = Parsed(R"(
        "Bayern" "Rosenheim" "" "übrige Gemeinden" "2"
        "Bayern" "Traunstein" "" "Inzell" "1"
        "Bayern" "Rosenheim" "" "Nußdorf a.Inn" "1"
        "Bayern" "rosenheim" "" "Nußdorf a.Inn" "3"
        "Sachsen" "Bautzen" "" "Crostwitz/Chrósćicy" "2"
        "Hessen" "Kassel" "" "Kassel" "2")");
    EXPECT_EQ(CZoneTable::States().size(), 17u);
    EXPECT_EQ(CZoneTable::States()[4], "Bremen");
    EXPECT_EQ(CZoneTable::States()[5], "Berlin");
    // each name once, where it first stands; repeats dropped only when spelled the same
    EXPECT_EQ(t.GetDistricts("BAYERN"), (std::vector<std::string>{"Rosenheim", "Traunstein", "rosenheim"}));
    EXPECT_EQ(t.GetMunicipalities("bayern", "ROSENHEIM"),
              (std::vector<std::string>{"übrige Gemeinden", "Nußdorf a.Inn"}));
    EXPECT_TRUE(t.GetDistricts("Thüringen").empty());
    // the first record in file order answers; umlauts, ß and letters beyond Latin-1 fold
    EXPECT_EQ(t.Lookup("Bayern", "Rosenheim", "NUSSDORF A.INN"), "1");
    EXPECT_EQ(t.Lookup("BAYERN", "ROSENHEIM", "ÜBRIGE GEMEINDEN"), "2");
    EXPECT_EQ(t.Lookup("sachsen", "bautzen", "CROSTWITZ/CHRÓSĆICY"), "2");
    EXPECT_EQ(t.Lookup("Bayern", "Rosenheim", "Inzell"), "");
    EXPECT_EQ(t.Lookup("Hessen", "Kassel", ""), "");

    struct {
        const char* a;
        const char* b;
        bool equal;
    } names[] = {
        {"Straße", "STRASSE", true}, {"Straße", "Strasse", true}, {"STRAẞE", "straße", true},
        {"Ötisheim", "ötisheim", true}, {"Łódź", "ŁÓDŹ", true}, {"Straße", "Strase", false},
        {"Gemünden", "Gemunden", false}, {"ab", "abc", false}, {"", "", true},
    };
    for (const auto& n : names)
        EXPECT_EQ(qor::EqualsNameFolded(n.a, n.b), n.equal) << n.a << " / " << n.b;
}

// The record that gives a stored site its zone, as the lists mean their rows: the municipality's own,
// else its district's "übrige Gemeinden" or "alle Gemeinden"; a whole district only where the list
// names one zone for it.
TEST(ZoneTable, AStoredSiteFindsTheRowThatGivesItsZone)
{
    const CZoneTable t = Parsed(
        "\"Niedersachsen\" \"Goslar\" \"\" \"Braunlage\" \"3\"\n"
        "\"Niedersachsen\" \"Goslar\" \"Ortsteil\" \"Torfhaus\" \">3\"\n"
        "\"Niedersachsen\" \"Goslar\" \"\" \"übrige Gemeinden\" \"2\"\n"
        "\"Niedersachsen\" \"Hildesheim\" \"\" \"alle Gemeinden\" \"2\"\n"
        "\"Niedersachsen\" \"Peine\" \"\" \"Ilsede\" \"2\"\n"
        "\"Niedersachsen\" \"Peine\" \"\" \"Lengede\" \"2\"\n"
        "\"Bayern\" \"Rosenheim\" \"\" \"Aschau\" \"3\"\n"
        "\"Bayern\" \"Rosenheim\" \"\" \"Bernau\" \"2\"\n");
    const struct
    {
        const char *state, *district, *municipality;
        const char* zone;  // nullptr: the list does not decide
    } cases[] = {
        {"Niedersachsen", "Goslar", "Torfhaus", ">3"},
        {"niedersachsen", "Landkreis Goslar", "TORFHAUS", ">3"},  // case and the district's prefix aside
        {"", "Goslar", "Torfhaus", ">3"},                          // a site stored without its state
        {"Niedersachsen", "Goslar", "Clausthal", "2"},             // not listed apart: the district's others
        {"Niedersachsen", "Goslar", "übrige Gemeinden", "2"},
        {"Niedersachsen", "Goslar", "alle Gemeinden", nullptr},    // the district's places lie in three zones
        {"Niedersachsen", "Landkreis Hildesheim", "Hildesheim", "2"},
        {"Niedersachsen", "Hildesheim", "", "2"},
        {"Niedersachsen", "Peine", "alle Gemeinden", "2"},         // every listed place in one zone
        {"Niedersachsen", "Peine", "Peine", nullptr},              // neither its own row nor the district's
        {"Bayern", "Rosenheim", "alle Gemeinden", nullptr},
        {"Bayern", "Goslar", "Torfhaus", nullptr},                 // the district of another state
        {"Niedersachsen", "Celle", "Celle", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " / " + c.district + " / " + c.municipality);
        const CZoneTable::ZoneRecord* r = t.MatchSite(c.state, c.district, c.municipality).record;
        if (!c.zone) {
            EXPECT_EQ(r, nullptr) << r->municipality;
            continue;
        }
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->zone, c.zone);
    }
}

TEST(ZoneTable, MissingFileIsRefusedAndLeavesTheTableEmpty)
{
    CZoneTable t("/nonexistent/windzonen.dat");
    t.AddRecord({"Bayern", "Rosenheim", "Inzell", "1", ""});
    EXPECT_FALSE(t.Load());
    EXPECT_TRUE(t.Records().empty());
}

// The suite's zone files, made from the official lists at build time: places across every state
// against the lists, the split districts, the city states and the places of the lists' known defects.
TEST(ZoneTable, SuiteFilesAnswerAsTheOfficialLists)
{
    CZoneTable snow(SuiteFile("schneelastzonen.dat")), wind(SuiteFile("windzonen.dat"));
    ASSERT_TRUE(snow.Load());
    ASSERT_TRUE(wind.Load());
    EXPECT_GT(snow.Records().size(), 4000u);
    EXPECT_GT(wind.Records().size(), 800u);

    struct Place {
        const CZoneTable* table;
        const char* state;
        const char* district;
        const char* municipality;
        const char* zone;
    } places[] = {
        {&snow, "Baden-Württemberg", "Rhein-Neckar-Kreis", "Reichartshausen", "2"},
        {&snow, "Bayern", "Neu-Ulm", "Vöhringen", "1"},
        {&snow, "Brandenburg", "Cottbus", "Cottbus", "2"},
        {&snow, "Bremen", "Bremerhaven", "Bremerhaven", "2"},
        {&snow, "Berlin", "Berlin", "Berlin", "2"},
        {&snow, "Hamburg", "Hamburg", "Hamburg", "2"},
        {&snow, "Hessen", "Waldeck-Frankenberg", "Gemünden (Wohra)", "2"},
        {&snow, "Mecklenburg-Vorpommern", "Vorpommern-Rügen", "Bad Sülze", "2"},
        {&snow, "Niedersachsen", "Goslar", "Altenau", "3"},
        {&snow, "Nordrhein-Westfalen", "Dortmund", "Dortmund", "1"},
        {&snow, "Rheinland-Pfalz", "Mayen-Koblenz", "Niederwerth", "1"},
        {&snow, "Saarland", "Merzig-Wadern", "alle Gemeinden", "2"},
        {&snow, "Sachsen-Anhalt", "Halle (Saale)", "Halle (Saale)", "2"},
        {&snow, "Schleswig-Holstein", "Lübeck", "Lübeck", "2"},
        {&snow, "Thüringen", "Saale-Orla-Kreis", "Solkwitz", "2"},
        // district-wide rows with exceptions: the rest of the district and each exception
        {&snow, "Hessen", "Kassel", "übrige Gemeinden", "2"},
        {&snow, "Hessen", "Kassel", "Hofgeismar", "2a"},
        {&snow, "Bayern", "Rosenheim", "Kiefersfelden", "3"},
        {&snow, "Niedersachsen", "Goslar", "Torfhaus", ">3"},
        // the defects: a name glued to a remark, a remark read as a place, Greek letters in Sorbian names
        {&snow, "Baden-Württemberg", "Breisgau-Hochschwarzwald", "Vogtsburg i. Kaiserstuhl", "2"},
        {&snow, "Baden-Württemberg", "Breisgau-Hochschwarzwald", "übrige Gemeinden", "2a"},
        {&snow, "Niedersachsen", "Göttingen", "Walkenried", "3"},
        {&snow, "Sachsen", "Bautzen", "Crostwitz/Chrósćicy", "2"},
        {&snow, "Sachsen", "Bautzen", "Ralbitz-Rosenthal/Ralbicy-Róžant", "2"},
        {&wind, "Baden-Württemberg", "Alb-Donau-Kreis", "Staig", "2"},
        {&wind, "Baden-Württemberg", "Alb-Donau-Kreis", "übrige Gemeinden", "1"},
        {&wind, "Bayern", "Traunstein", "Tittmoning", "1"},
        {&wind, "Bayern", "Rosenheim", "Kiefersfelden", "1"},
        {&wind, "Bayern", "Rosenheim", "übrige Gemeinden", "2"},
        {&wind, "Bremen", "Bremerhaven", "Bremerhaven", "4"},
        {&wind, "Berlin", "Berlin", "Berlin", "2"},
        {&wind, "Hamburg", "Hamburg", "Hamburg", "2"},
        {&wind, "Mecklenburg-Vorpommern", "Nordwestmecklenburg", "Pingelshagen", "2"},
        {&wind, "Niedersachsen", "Stade", "Oederquart", "4"},
        {&wind, "Niedersachsen", "Wesermarsch", "Brake", "4"},
        {&wind, "Nordrhein-Westfalen", "Rhein-Sieg-Kreis", "Bad Honnef", "1"},
        {&wind, "Nordrhein-Westfalen", "Recklinghausen", "Gladbeck", "1"},
        {&wind, "Rheinland-Pfalz", "Trier-Saarburg", "Schillingen", "1"},
        {&wind, "Schleswig-Holstein", "Schleswig-Flensburg", "Erfde", "4"},
        {&wind, "Schleswig-Holstein", "Flensburg", "alle Gemeinden", "3"},
        {&wind, "Thüringen", "Wartburgkreis", "Wutha-Farnroda", "2"},
        // states the wind list gives one zone for: every district of the state is offered
        {&wind, "Hessen", "Kassel", "alle Gemeinden", "1"},
        {&wind, "Saarland", "Saarlouis", "alle Gemeinden", "1"},
        {&wind, "Sachsen", "Bautzen", "alle Gemeinden", "2"},
        {&wind, "Sachsen-Anhalt", "Harz", "alle Gemeinden", "2"},
        {&wind, "Brandenburg", "Uckermark", "alle Gemeinden", "2"},
        {&wind, "Bayern", "Passau", "alle Gemeinden", "1"},
        // the North Sea islands are named in their district's list, the rest of the district apart
        {&wind, "Niedersachsen", "Aurich", "Norderney", "4"},
        {&wind, "Niedersachsen", "Aurich", "übrige Gemeinden", "4"},
        {&wind, "Schleswig-Holstein", "Pinneberg", "Helgoland", "4"},
        {&wind, "Schleswig-Holstein", "Pinneberg", "übrige Gemeinden", "3"},
    };
    for (const Place& p : places)
        EXPECT_EQ(p.table->Lookup(p.state, p.district, p.municipality), p.zone)
            << p.state << " / " << p.district << " / " << p.municipality;

    for (const CZoneTable* t : {&snow, &wind}) {
        for (size_t s = 1; s < CZoneTable::States().size(); ++s)
            EXPECT_FALSE(t->GetDistricts(CZoneTable::States()[s]).empty()) << CZoneTable::States()[s];
        for (const CZoneTable::ZoneRecord& r : t->Records()) {
            EXPECT_NE(std::find(CZoneTable::States().begin(), CZoneTable::States().end(), r.state),
                      CZoneTable::States().end())
                << r.state;
            // no remark left in a place's name
            EXPECT_EQ(r.municipality.find("Gemeinden "), std::string::npos) << r.municipality;
            EXPECT_FALSE(r.municipality.empty() || r.district.empty());
            EXPECT_EQ(r.municipality.find("\u03cc"), std::string::npos) << r.municipality;
            if (t == &wind)
                EXPECT_TRUE(IsComputableWindZone(r.zone)) << r.zone;
            else
                EXPECT_TRUE(IsComputableSnowZone(r.zone) || r.zone == "3a" || r.zone == ">3" || r.zone == ">3a")
                    << r.zone;
        }
    }
    // Rosenheim once among Bayern's districts; the city of Flensburg without the district's places
    const auto bavaria = wind.GetDistricts("Bayern");
    EXPECT_EQ(std::count(bavaria.begin(), bavaria.end(), "Rosenheim"), 1);
    EXPECT_EQ(wind.GetMunicipalities("Schleswig-Holstein", "Flensburg"), (std::vector<std::string>{"alle Gemeinden"}));
    EXPECT_FALSE(IsComputableSnowZone(">3"));
}

// The words around a name proper, as official names and other programs write them, and what is not
// such a word: a name that begins with one ("Stadtsteinach"), a word alone, a row for part of a place.
TEST(ZoneTable, ANameIsTakenApartIntoItsNameProperAndItsKind)
{
    const struct {
        const char* name;
        PlaceKind kind;
        const char* core;
    } cases[] = {
        {"Stadt Fürth", PlaceKind::Town, "Fürth"},
        {"Aachen, Stadt", PlaceKind::Town, "Aachen"},
        {"Berchtesgaden, M", PlaceKind::Town, "Berchtesgaden"},
        {"  Markt   Schwaben ", PlaceKind::Town, "Schwaben"},
        {"STÄDTEREGION Aachen", PlaceKind::District, "Aachen"},
        {"Unna, Kreis", PlaceKind::District, "Unna"},
        {"Rostock (Landkreis)", PlaceKind::District, "Rostock"},
        {"Frankfurt (Oder) (Stadt)", PlaceKind::Town, "Frankfurt"},
        {"Stadt Mühlhausen/Thüringen", PlaceKind::Town, "Mühlhausen"},
        {"Lauingen (Donau)", PlaceKind::Unsaid, "Lauingen"},
        {"Hildesheim, Landkreis Hildesheim", PlaceKind::Unsaid, "Hildesheim"},
        {"Stadtsteinach", PlaceKind::Unsaid, "Stadtsteinach"},
        {"Stadt", PlaceKind::Unsaid, "Stadt"},
        {"M Schwaben", PlaceKind::Unsaid, "M Schwaben"},  // the short forms only after the name
        {"()", PlaceKind::Unsaid, "()"},
        {"/Vogtl.", PlaceKind::Unsaid, "/Vogtl."},
        {"Eberhardzell (nur Gemeindeteile Füramoos und Mühlhausen)", PlaceKind::Unsaid,
         "Eberhardzell (nur Gemeindeteile Füramoos und Mühlhausen)"},
        {"Meßstetten (ohne Gemeindeteile Hossingen, Oberdigisheim und Tieringen)", PlaceKind::Unsaid,
         "Meßstetten (ohne Gemeindeteile Hossingen, Oberdigisheim und Tieringen)"},
    };
    for (const auto& c : cases) {
        const PlaceName n = SplitPlaceName(c.name);
        EXPECT_EQ(n.kind, c.kind) << c.name;
        EXPECT_EQ(n.core, c.core) << c.name;
    }
    EXPECT_TRUE(MayNameOnePlace("Landkreis Hildesheim", "Hildesheim"));
    EXPECT_FALSE(MayNameOnePlace("Hansestadt Rostock", "Landkreis Rostock"));
}

// Positions come from the zone lookup, from other programs and from users: names as official texts,
// the municipality directory or a user write them find the list's row (the words around the name
// proper and a qualifier after '/' or in brackets set aside on both sides); where several rows fit
// alike, none is chosen and the rows are named.
TEST(ZoneTable, NamesAsOthersWriteThemFindTheListsRow)
{
    CZoneTable snow(SuiteFile("schneelastzonen.dat")), wind(SuiteFile("windzonen.dat"));
    ASSERT_TRUE(snow.Load());
    ASSERT_TRUE(wind.Load());
    struct Case {
        const CZoneTable* table;
        const char *state, *district, *municipality;
        const char* row;   // the list's municipality of the row found; nullptr: none
        const char* zone;
        std::vector<std::string> ambiguous;
    } cases[] = {
        {&snow, "Bayern", "Stadt Fürth", "Stadt Fürth", "Fürth", "1", {}},
        {&snow, "Nordrhein-Westfalen", "Städteregion Aachen", "Stadt Aachen", "Aachen, Stadt", "2", {}},
        {&snow, "Nordrhein-Westfalen", "StädteRegion Aachen", "Aachen", "Aachen, Stadt", "2", {}},
        {&snow, "Nordrhein-Westfalen", "Kreis Unna", "Unna, Stadt", "Unna", "1", {}},
        {&snow, "Bayern", "Landkreis Berchtesgadener Land", "Markt Berchtesgaden", "Berchtesgaden", "3", {}},
        {&snow, "Bayern", "Berchtesgadener Land", "Berchtesgaden, M", "Berchtesgaden", "3", {}},
        {&snow, "Bayern", "München", "Landeshauptstadt München", "München", "1a", {}},
        {&snow, "Bayern", "Kreisfreie Stadt München", "München, Landeshauptstadt", "München", "1a", {}},
        {&snow, "Bayern", "Dillingen a.d. Donau", "Lauingen", "Lauingen (Donau)", "1a", {}},
        {&snow, "Bayern", "KEMPTEN (ALLGÄU)", "Stadt Kempten", "Kempten (Allgäu)", "3", {}},
        {&snow, "Thüringen", "Unstrut-Hainich-Kreis", "Mühlhausen", "Mühlhausen/Thüringen", "2", {}},
        {&snow, "Thüringen", "Unstrut-Hainich-Kreis", "Stadt Mühlhausen/Thüringen", "Mühlhausen/Thüringen", "2", {}},
        {&snow, "Niedersachsen", "Landkreis Göttingen", "Stadt Osterode am Harz", "übrige Gemeinden", "2", {}},
        {&snow, "Niedersachsen", "Göttingen", "Gemeinde Walkenried", "Walkenried", "3", {}},
        // "Oldenburg" and "Oldenburg (Oldenburg)" fit the city alike: the one that lists it decides
        {&snow, "Niedersachsen", "Stadt Oldenburg", "Oldenburg", "Oldenburg (Oldenburg)", "2", {}},
        // the city is the list's "Rostock", the district its "Landkreis Rostock"
        {&snow, "Mecklenburg-Vorpommern", "Hansestadt Rostock", "Hansestadt Rostock", "Rostock", "3", {}},
        {&snow, "Mecklenburg-Vorpommern", "Kreis Rostock", "Gemeinde Bentwisch", "Bentwisch", "3", {}},
        {&snow, "Baden-Württemberg", "Stadtkreis Heilbronn", "Heilbronn", "Heilbronn", "2", {}},
        {&snow, "Saarland", "Regionalverband Saarbrücken", "Landeshauptstadt Saarbrücken", "alle Gemeinden", "2", {}},
        {&snow, "Sachsen", "Sächsische Schweiz-Osterzgebirge", "Wehlen", "Stadt Wehlen", "2", {}},
        {&snow, "Sachsen", "Landkreis Bautzen", "Crostwitz", "Crostwitz/Chrósćicy", "2", {}},
        {&snow, "Sachsen", "Vogtlandkreis", "Stadt Adorf/Vogtl.", "Adorf/Vogtl.", "2", {}},
        {&snow, "Hessen", "Vogelsbergkreis", "Lauterbach", "Lauterbach (Hessen)", "2a", {}},
        {&snow, "Rheinland-Pfalz", "Landkreis Altenkirchen", "Rosenheim", "Rosenheim (Lkr. Altenkirchen)", "2a", {}},
        {&snow, "Brandenburg", "Kreisfreie Stadt Frankfurt (Oder)", "Frankfurt/Oder", "Frankfurt (Oder)", "2", {}},
        {&snow, "Sachsen-Anhalt", "Halle (Saale)", "Stadt Halle (Saale)", "Halle (Saale)", "2", {}},
        {&snow, "Hamburg", "Freie und Hansestadt Hamburg", "Hamburg", "Hamburg", "2", {}},
        {&snow, "Bremen", "Bremen", "Freie Hansestadt Bremen", "Bremen", "2", {}},
        // a row for part of a municipality is not the municipality
        {&snow, "Baden-Württemberg", "Landkreis Biberach", "Eberhardzell", "übrige Gemeinden", "1", {}},
        {&wind, "Niedersachsen", "Landkreis Hildesheim", "Stadt Hildesheim", "übrige Gemeinden", "2", {}},
        {&wind, "Bayern", "Stadt Fürth", "Stadt Fürth", "alle Gemeinden", "1", {}},
        // several rows fit alike: none is chosen
        {&snow, "Thüringen", "Landkreis Eichsfeld", "Bernterode", nullptr, nullptr,
         {"Bernterode (bei Heilbad Heiligenstadt)", "Bernterode (bei Worbis)"}},
        {&snow, "Niedersachsen", "Stadt Oldenburg", "", nullptr, nullptr, {"Oldenburg", "Oldenburg (Oldenburg)"}},
        // a town is no district of the same name: Bentwisch lies in the district, the town has no row for it
        {&snow, "Mecklenburg-Vorpommern", "Stadt Rostock", "Bentwisch", nullptr, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " / " + c.district + " / " + c.municipality);
        const CZoneTable::SiteMatch m = c.table->MatchSite(c.state, c.district, c.municipality);
        EXPECT_EQ(m.ambiguous, c.ambiguous);
        if (!c.row) {
            EXPECT_EQ(m.record, nullptr);
            continue;
        }
        ASSERT_NE(m.record, nullptr);
        EXPECT_EQ(m.record->municipality, c.row);
        EXPECT_EQ(m.record->zone, c.zone);
    }

    // Every row of the lists found by its name proper alone, as a user types it: the row itself, or a
    // row of exactly that name ("Herschbach" beside "Herschbach (Oberwesterwald)"), or the rows that
    // fit alike named; never another row chosen.
    for (const CZoneTable* t : {&snow, &wind})
        for (const CZoneTable::ZoneRecord& r : t->Records()) {
            const std::string core = SplitPlaceName(r.municipality).core;
            const CZoneTable::SiteMatch m = t->MatchSite(r.state, r.district, core);
            if (m.record)
                EXPECT_TRUE(qor::EqualsNameFolded(m.record->municipality, r.municipality) ||
                            qor::EqualsNameFolded(m.record->municipality, core))
                    << r.district << " / " << r.municipality << " found as " << m.record->municipality;
            else
                EXPECT_NE(std::find(m.ambiguous.begin(), m.ambiguous.end(), r.municipality), m.ambiguous.end())
                    << r.district << " / " << r.municipality;
        }
}

}  // namespace
