// The material handler over a standard and a user database: lists by priority, object lookup with
// its name fixes, properties inherited from the tree, formulas; and the standard database's
// concrete against EN 1992-1-1 Table 3.1.
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/os/os_message.h"
#include "profiles/eng_helpers.h"
#include "profiles/mate_handler.h"
#include "services/scratch.h"

namespace {

class Materials : public ::testing::Test
{
protected:
    ScratchEnv env;
    void Standard(const std::string& xml) { WriteFileText(env.Path("suite/qvmate.qzm"), "<root>" + xml + "</root>"); }
    void User(const std::string& xml) { WriteFileText(env.Path("data/qor/userMate.qzm"), "<root>" + xml + "</root>"); }
};

std::string Prop(const std::string& shortName, const std::string& value, const std::string& formula = "")
{
    return "<Eigenschaft Name=\"" + shortName + "\" Kurzname=\"" + shortName + "\" Wert01=\"" + value +
           "\" Formel=\"" + formula + "\" Einheit=\"\"/>";
}

TEST_F(Materials, CategoriesByPriority)
{
    Standard(R"(<Kategorie Name="Beton" Prioritaet="0"/><Kategorie Name="Holz" Prioritaet="2"/>
                <Kategorie Name="Stahl" Prioritaet="2"/><Kategorie Name="Glas" Prioritaet="-1"/>
                <Kategorie Name="Stein" Prioritaet="2000000000"/>)");
    User(R"(<Kategorie Name="Holz" Prioritaet="0"/><Kategorie Name="Eigene" Prioritaet="1"/>)");
    CMateHandler handler;
    StringArray names;
    // Holz keeps the standard database's priority; Stahl finds its slot taken; Glas and Stein lie
    // outside the range; all are listed.
    EXPECT_EQ(handler.GetCategoryNames(names), 6);
    EXPECT_EQ(names, StringArray({"Beton", "Eigene", "Holz", "Stahl", "Glas", "Stein"}));

    Standard(R"(<Kategorie Name="A" Prioritaet="0"/><Kategorie Name="C" Prioritaet="2"/>)");
    User("");
    CMateHandler gaps;
    gaps.GetCategoryNames(names);
    EXPECT_EQ(names, StringArray({"A", "", "C"}));
}

TEST_F(Materials, UserDatabaseWalkedWithoutStandardOne)
{
    User(R"(<Kategorie Name="Eigene" Prioritaet="0"><Unterkategorie Name="U" Prioritaet="0">
              <Norm Name="N" Prioritaet="0"><Objekt Name="X">)" + Prop("a", "3") + R"(</Objekt></Norm>
            </Unterkategorie></Kategorie>)");
    CMateHandler handler;
    EXPECT_EQ(handler.StandardDb(), 0u);
    StringArray names;
    EXPECT_EQ(handler.GetCategoryNames(names), 1);
    EXPECT_EQ(handler.GetSubcategoryNames("Eigene", names), 1);
    EXPECT_EQ(handler.GetNormNames("Eigene", "U", names), 1);
    CMateObj obj;
    handler.GetMateObj(obj, "Eigene", "U", "N", "X");
    EXPECT_EQ(obj.values["a"], "3");
    EXPECT_TRUE(obj.fromUser);
}

TEST_F(Materials, UserDatabaseCreatedWhenMissing)
{
    const std::string path = env.Path("data/qor/userMate.qzm");
    ASSERT_FALSE(std::filesystem::exists(path));
    {
        CMateHandler handler;
        EXPECT_NE(handler.UserDb(), 0u);
    }
    EXPECT_TRUE(std::filesystem::exists(path));
    // A damaged user database is left as it is.
    WriteFileText(path, "<root><unclosed");
    CMateHandler handler;
    EXPECT_EQ(handler.UserDb(), 0u);
    EXPECT_EQ(ReadFileText(path), "<root><unclosed");
}

TEST_F(Materials, ObjectsWithoutPriorityAndOverriddenOnes)
{
    const std::string tree = R"(<Kategorie Name="K" Prioritaet="0"><Unterkategorie Name="U" Prioritaet="0">
        <Norm Name="DIN 1045-1" Prioritaet="0">)";
    Standard(tree + R"(<Objekt Name="A" Prioritaet="1"/><Objekt Name="B"/><Objekt Name="C"/>
                       <Objekt Name="D" Prioritaet="-3"/></Norm></Unterkategorie></Kategorie>)");
    User(tree + R"(<Objekt Name="B" Prioritaet="0"/></Norm></Unterkategorie></Kategorie>)");
    CMateHandler handler;
    StringArray names;
    QorScriptedMessages messages;
    // B and C follow A (2, 3); the user database moves B to 0; D's priority lies outside the list: it
    // is left out, and the user is told.
    EXPECT_EQ(handler.GetObjectNames("K", "U", "DIN 1045-I", names), 4);
    EXPECT_EQ(names, StringArray({"B", "A", "", "C"}));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "mateHandler: priority mismatch!");
    EXPECT_EQ(handler.GetDefaultObjectName("K", "U", "DIN 1045-1"), "A");
}

// Two objects on one entry: the later replaces the earlier, which is not listed. A priority beyond
// the bound is outside the list as well.
TEST_F(Materials, ALaterObjectReplacesTheOneOnItsEntry)
{
    Standard(R"(<Kategorie Name="K" Prioritaet="0"><Unterkategorie Name="U" Prioritaet="0">
        <Norm Name="N" Prioritaet="0"><Objekt Name="E" Prioritaet="0"/><Objekt Name="F" Prioritaet="1"/>
        <Objekt Name="G" Prioritaet="0"/><Objekt Name="H" Prioritaet="2000000000"/></Norm></Unterkategorie></Kategorie>)");
    User("");
    CMateHandler handler;
    QorScriptedMessages messages;
    StringArray names;
    EXPECT_EQ(handler.GetObjectNames("K", "U", "N", names), 2);
    EXPECT_EQ(names, StringArray({"G", "F"}));
    ASSERT_EQ(messages.Messages().size(), 1u) << "H";
    EXPECT_EQ(messages.Messages()[0].text, "mateHandler: priority mismatch!");
}

TEST_F(Materials, LookupFixesAndInheritedProperties)
{
    Standard(R"(<Kategorie Name="Stahl" Prioritaet="0">)" + Prop("top", "1") +
             R"(<Unterkategorie Name="Betonstahl" Prioritaet="0">
                  <Norm Name="EC2" Prioritaet="0">)" + Prop("Es", "200000") +
             R"(<Objekt Name="B500A" Prioritaet="4">)" + Prop("fyk", "500") + Prop("Es", "1") +
             R"(</Objekt></Norm></Unterkategorie></Kategorie>)");
    CMateHandler handler;
    CMateObj obj;
    handler.GetMateObj(obj, "Stahl", "Betonstahl", "EC2", "BSt 500 SA");
    EXPECT_EQ(obj.values["fyk"], "500");
    EXPECT_EQ(obj.values["Es"], "200000");  // the norm's value wins over the object's
    EXPECT_EQ(obj.values["top"], "1");
    EXPECT_EQ(obj.priority, 4);
    EXPECT_EQ(obj.propertyElements.size(), 4u);
    EXPECT_FALSE(obj.fromUser);

    CMateObj missing;
    handler.GetMateObj(missing, "Stahl", "Betonstahl", "EC2", "B999");
    EXPECT_TRUE(missing.values.empty());
    EXPECT_EQ(missing.priority, -1);
}

TEST_F(Materials, FormulasUntilNothingChanges)
{
    // Evaluated in key order (a, b, c, d): each formula needs the one after it, so only repeated
    // passes resolve the chain; the loop x <-> y still ends.
    Standard(R"(<Kategorie Name="K"><Unterkategorie Name="U"><Norm Name="N"><Objekt Name="O">)" +
             Prop("fck", "30") + Prop("a", "", "b+1") + Prop("b", "", "c+1") + Prop("c", "", "d+1") +
             Prop("d", "", "fck*2") + Prop("x", "1", "y+1") + Prop("y", "1", "x+1") +
             R"(</Objekt></Norm></Unterkategorie></Kategorie>)");
    CMateHandler handler;
    CMateObj obj;
    handler.GetMateObj(obj, "K", "U", "N", "O");
    EXPECT_EQ(obj.values["d"], "60");
    EXPECT_EQ(obj.values["a"], "63");
    // The evaluated values are written into the database document.
    EXPECT_EQ(std::string(QVDOM_GetString(obj.propertyElements[1], "Wert01")), "63");

    StringArray names{"fck"};
    QorScriptedMessages messages;
    EXPECT_FALSE(obj.RecalcWithExternalVars(names, {}));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "CMateObj::RecalcWithExternalVars Anzahl Namen ungleich Anzahl Werte!!");
}

// EN 1992-1-1 Table 3.1.
struct ConcreteRow
{
    const char* name;
    double fcm, fctm, fctk005, fctk095, Ecm;  // N/mm2, Ecm in GPa
};
const ConcreteRow kTable31[] = {
    {"C12/15", 20, 1.6, 1.1, 2.0, 27},  {"C16/20", 24, 1.9, 1.3, 2.5, 29},  {"C20/25", 28, 2.2, 1.5, 2.9, 30},
    {"C25/30", 33, 2.6, 1.8, 3.3, 31},  {"C30/37", 38, 2.9, 2.0, 3.8, 33},  {"C35/45", 43, 3.2, 2.2, 4.2, 34},
    {"C40/50", 48, 3.5, 2.5, 4.6, 35},  {"C45/55", 53, 3.8, 2.7, 4.9, 36},  {"C50/60", 58, 4.1, 2.9, 5.3, 37},
    {"C55/67", 63, 4.2, 3.0, 5.5, 38},  {"C60/75", 68, 4.4, 3.1, 5.7, 39},  {"C70/85", 78, 4.6, 3.2, 6.0, 41},
    {"C80/95", 88, 4.8, 3.4, 6.3, 42},  {"C90/105", 98, 5.0, 3.5, 6.6, 44},
};

double Value(CMateObj& obj, const char* name)
{
    return StringToDouble(obj.values[name]);
}

TEST_F(Materials, ConcreteAgainstTable31)
{
    std::filesystem::copy_file(std::string(std::getenv("QOR_SOURCE_DIR")) + "/data/qvmate.qzm",
                               env.Path("suite/qvmate.qzm"));
    CMateHandler handler;
    for (const char* norm : {"EC2", "EC2 NA (DE)"})
    {
        StringArray names;
        ASSERT_EQ(handler.GetObjectNames("Beton", "Normalbeton", norm, names), 14);
        for (const ConcreteRow& row : kTable31)
        {
            CMateObj obj;
            handler.GetMateObj(obj, "Beton", "Normalbeton", norm, row.name);
            EXPECT_EQ(Value(obj, "fcm"), row.fcm) << row.name;
            EXPECT_EQ(std::round(Value(obj, "fctm") * 10) / 10, row.fctm) << row.name;
            EXPECT_EQ(std::round(Value(obj, "Ecm") / 1000), row.Ecm) << row.name;
            // The table rounds the fractiles from a rounded fctm.
            EXPECT_NEAR(Value(obj, "fctk005"), row.fctk005, 0.06) << row.name;
            EXPECT_NEAR(Value(obj, "fctk095"), row.fctk095, 0.06) << row.name;
            EXPECT_EQ(obj.values["gamma"], "24");
        }
    }
    CMateObj s355;
    handler.GetMateObj(s355, "Stahl", "Baustahl", "EC3 NA (DE)", "S355");
    EXPECT_EQ(s355.values["fy"], "355");
    EXPECT_EQ(s355.values["fu80"], "470");
    EXPECT_EQ(s355.values["E"], "210000");
    CMateObj b500;
    handler.GetMateObj(b500, "Stahl", "Betonstahl", "EC2 NA (DE)", "BSt 500 MB");
    EXPECT_EQ(b500.values["ftk"], "540");
    EXPECT_EQ(handler.GetDefaultObjectName("Holz", "Nadelholz", "EC5"), "C24");
}

}  // namespace

namespace {

const std::string kTree = R"(<Kategorie Name="Beton" Prioritaet="0"><Unterkategorie Name="Normalbeton" Prioritaet="0">
    <Norm Name="EC2" Prioritaet="0"><Objekt Name="C20/25"/><Objekt Name="C30/37" default="1">)";

// A material object as a position document keeps it.
QVDOM_HELEM DocumentObject(QVDOM_HDOC doc, const std::string& name, const std::string& fck)
{
    const QVDOM_HELEM obj = QVDOM_AddChildElement(QVDOM_GetRootElement(doc), "Objekt");
    QVDOM_SetString(obj, "Name", name.c_str());
    const QVDOM_HELEM p = QVDOM_AddChildElement(obj, "Eigenschaft");
    QVDOM_SetString(p, "Kurzname", "fck");
    QVDOM_SetString(p, "Wert01", fck.c_str());
    return obj;
}

}  // namespace

TEST_F(Materials, CopyIntoTheUserDatabaseAfterAsking)
{
    Standard(kTree + Prop("fck", "30") + "</Objekt></Norm></Unterkategorie></Kategorie>");
    const QVDOM_HDOC doc = QVDOM_CreateDoc("pos.qvx");
    QorScriptedMessages messages;
    {
        CMateHandler handler;
        // the same values as the database's: nothing to ask
        EXPECT_EQ(handler.CopyIntoUserDatabase(DocumentObject(doc, "C30/37", "30"), "Beton", "Normalbeton", "EC2", "pos.qvx"), 0);
        EXPECT_TRUE(messages.Messages().empty());

        messages.Answer(IDNO);
        EXPECT_EQ(handler.CopyIntoUserDatabase(DocumentObject(doc, "C99", "99"), "Beton", "Normalbeton", "EC2", "pos.qvx"), 0);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "Der Eintrag in der Materialdatei\n\nBeton / Normalbeton / EC2 / C99\n\nwurde "
                                               "nicht gefunden! Soll dieser\nin der Benutzerdatenbank angelegt werden?");

        messages.Clear();
        messages.Answer(IDYES);
        EXPECT_EQ(handler.CopyIntoUserDatabase(DocumentObject(doc, "C99", "99"), "Beton", "Normalbeton", "EC2", "pos.qvx"), 1);
        ASSERT_EQ(messages.Messages().size(), 2u);
        EXPECT_EQ(messages.Messages()[1].text, "'Beton / Normalbeton / EC2 /C99' übertragen.");

        messages.Clear();
        messages.Answer(IDYES);
        EXPECT_EQ(handler.CopyIntoUserDatabase(DocumentObject(doc, "C30/37", "31"), "Beton", "Normalbeton", "EC2", "pos.qvx"), 1);
        EXPECT_NE(messages.Messages()[0].text.find("mitunterschiedlichen Werten gefunden"), std::string::npos);
    }
    QVDOM_CloseDoc(doc);
    // saved: a new handler finds both copies in the user database
    CMateHandler handler;
    CMateObj obj;
    handler.GetMateObj(obj, "Beton", "Normalbeton", "EC2", "C99");
    EXPECT_EQ(obj.values["fck"], "99");
    EXPECT_TRUE(obj.fromUser);
    EXPECT_EQ(handler.GetPropertyValue("Beton", "Normalbeton", "EC2", "C30/37(pos.qvx)", "fck"), "31");
    EXPECT_EQ(handler.GetPropertyValue("Beton", "Normalbeton", "EC2", "C30/37", "fck"), "30");
}

TEST_F(Materials, MaterialEditorGetsOneArgumentPerValue)
{
    Standard(kTree + Prop("fck", "30") + "</Objekt></Norm></Unterkategorie></Kategorie>");
    const std::string args = env.Path("args.txt");
    WriteFileText(env.Path("suite/bin/stofflex"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + args + "'\n");
    std::filesystem::permissions(env.Path("suite/bin/stofflex"), std::filesystem::perms::owner_all);
    CMateHandler handler;
    EXPECT_EQ(handler.EditInMaterialEditor("Beton", "Normal beton", "DIN 1045-I", "C30/37 \"x\"", true), 0);
    EXPECT_EQ(ReadFileText(args), "kat=Beton\nukat=Normal beton\nnorm=DIN 1045-1\nobjekt=C30/37 \"x\"\nqorMode\n");
    // the databases are open again
    EXPECT_NE(handler.StandardDb(), 0u);
    EXPECT_NE(handler.UserDb(), 0u);
    EXPECT_EQ(handler.GetPropertyValue("Beton", "Normalbeton", "EC2", "C30/37", "fck"), "30");
}

TEST_F(Materials, PropertyHelpersAndTextDump)
{
    Standard(kTree + Prop("fck", "30") + Prop("nu", "0") + "</Objekt></Norm></Unterkategorie></Kategorie>");
    CMateHandler handler;
    EXPECT_EQ(handler.GetDefaultObjectIndex("Beton", "Normalbeton", "EC2"), 1);
    EXPECT_EQ(handler.GetDefaultObjectIndex("Beton", "Normalbeton", "EC5"), -1);
    CMateObj obj;
    handler.GetMateObj(obj, "Beton", "Normalbeton", "EC2", "C30/37");
    StringArray names, values;
    obj.GetPropertyLists(names, values);
    EXPECT_EQ(names, StringArray({"fck", "nu"}));
    EXPECT_EQ(values, StringArray({"30", "0"}));
    EXPECT_TRUE(obj.HasZeroValue());
    obj.values["nu"] = "0.2";
    EXPECT_FALSE(obj.HasZeroValue());
    obj.WriteBack();
    EXPECT_STREQ(QVDOM_GetString(obj.propertyElements[1], "Wert01"), "0.2");

    // a path made in the user database where it is missing
    const QVDOM_HELEM norm = handler.EnsurePath(true, "Holz", "Nadelholz", "EC5");
    ASSERT_NE(norm, 0u);
    EXPECT_EQ(handler.EnsurePath(true, "Holz", "Nadelholz", "EC5"), norm);
    StringArray cats;
    handler.GetCategoryNames(cats);
    EXPECT_NE(std::find(cats.begin(), cats.end(), "Holz"), cats.end());

    const std::string dump = env.Path("dump.txt");
    ASSERT_TRUE(handler.WriteTextDump(dump));
    const std::string text = ReadFileText(dump);
    EXPECT_EQ(text.rfind("\nKategorie: Beton\n\n\tUnterkategorie: Normalbeton\n\n\t\tNorm: EC2\n\n\t\t\tObjekt: C20/25\n", 0), 0u);
    EXPECT_NE(text.find("\t\t\t\tfck            \t[          ]\t= 30             \tfck\n"), std::string::npos);
    EXPECT_NE(text.find("\nKategorie: Holz\n"), std::string::npos);
    EXPECT_FALSE(handler.WriteTextDump(env.Path("no/such/folder/dump.txt")));
}

// A position's material name made valid against the database: kept when known, else the group's
// first object (by priority, skipping the gaps priorities leave) or its default object.
TEST_F(Materials, ValidateMaterialObjectKeepsKnownNamesAndReplacesUnknownOnes)
{
    Standard(R"(<Kategorie Name="Beton" Prioritaet="0"><Unterkategorie Name="Normalbeton" Prioritaet="0">
        <Norm Name="EC2" Prioritaet="0"><Objekt Name="C20/25" Prioritaet="1">)" + Prop("fck", "20") +
             R"(</Objekt><Objekt Name="C30/37" Prioritaet="2" default="1">)" + Prop("fck", "30") +
             R"x(</Objekt></Norm><Norm Name="EC2 NA (DE)" Prioritaet="1"/></Unterkategorie></Kategorie>)x");
    CMateHandler handler;
    struct Case
    {
        bool byNorm;
        const char* norm;  // the text, or the type number as text
        const char* before;
        bool changed;
        const char* after;
    };
    const Case cases[] = {
        {false, "0", "C30/37", false, "C30/37"},  // type 0 is EC2, the name is known
        {false, "0", "C99", true, "C20/25"},      // slot 0 is empty: the first name after it
        {false, "0", "", true, "C20/25"},
        {false, "30", "C99", false, "C99"},      // EC2 NA (DE) has no objects
        {false, "7", "C99", false, "C99"},       // DIN 18800: no such group
        {true, "EC2", "C20/25", false, "C20/25"},
        {true, "EC2", "C99", true, "C30/37"},    // the default object
        {true, "EC2 NA (DE)", "C99", false, "C99"},
    };
    for (const Case& c : cases) {
        std::string name = c.before;
        const bool changed = c.byNorm ? ValidateMaterialObjectByNorm(c.norm, "Beton", "Normalbeton", &name, handler)
                                      : ValidateMaterialObject(std::stoi(c.norm), "Beton", "Normalbeton", &name, handler);
        EXPECT_EQ(changed, c.changed) << c.norm << " " << c.before;
        EXPECT_EQ(name, c.after) << c.norm << " " << c.before;
    }
}
