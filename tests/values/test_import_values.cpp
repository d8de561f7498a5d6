// Values taken over from other positions, refreshed from fixture positions in a scratch project
// folder: found, source missing, value missing, hostile source names that must open nothing, the
// warning about vanished values, adding values, the list form, and sources whose input changed.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/regsettings.h"
#include "services/scratch.h"
#include "values/import_data.h"
#include "values/project_position.h"
#include "values/var_def.h"

namespace {

class ScratchEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { env = std::make_unique<ScratchEnv>(); }
    void TearDown() override { env.reset(); }
    static inline std::unique_ptr<ScratchEnv> env;
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ScratchEnvironment);

ScratchEnv& Env() { return *ScratchEnvironment::env; }

// A calculated position: `exports` with a value "sk" at the top and "qk" in the folder "Lasten";
// its `input` fingerprint is stored in `info` unless `stale`.
void WriteSource(const std::string& path, bool stale = false)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const QVDOM_HDOC doc = QVDOM_CreateDoc(path.c_str());
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    const QVDOM_HELEM input = QVDOM_AddChildElement(root, "input");
    QVDOM_SetInt(input, "nPage", 1);
    const QVDOM_HELEM info = QVDOM_AddChildElement(root, "info");
    unsigned char fp[16];
    QVDOM_GetFingerPrint(input, fp);
    QVDOM_SetBinData(info, "input_fingerprint", 16, fp, 1);
    if (stale)
        QVDOM_SetInt(input, "nPage", 2);
    const QVDOM_HELEM exports = QVDOM_AddChildElement(root, "exports");
    const QVDOM_HELEM sk = QVDOM_AddChildElement(exports, "value");
    QVDOM_SetString(sk, "desc", "sk");
    QVDOM_SetString(sk, "varName", "sk");
    QVDOM_SetDouble(sk, "val", 0.85);
    QVDOM_SetString(sk, "unit", "kN/m²");
    const QVDOM_HELEM folder = QVDOM_AddChildElement(exports, "folder");
    QVDOM_SetString(folder, "desc", "Lasten");
    const QVDOM_HELEM qk = QVDOM_AddChildElement(folder, "value");
    QVDOM_SetString(qk, "desc", "qk");
    QVDOM_SetDouble(qk, "val", 1.25);
    QVDOM_SetString(qk, "unit", "kN");
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    QVDOM_CloseDoc(doc);
}

CImportData::ImpVal Value(const std::string& varPath, const std::string& varName = "v", double value = 3,
                          const std::string& unit = "kN")
{
    CImportData::ImpVal v;
    v.varPath = varPath;
    v.desc = "d";
    v.varName = varName;
    v.value = value;
    v.unit = unit;
    return v;
}

class ImportValuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::remove_all(Env().Path("project"));
        std::filesystem::remove_all(Env().Path("outside"));
        project = Env().Path("project");
        WriteSource(project + "/Pos 1.qvx");
        CVarDef::SetImportWarningDialog(nullptr);
        TheRegSettings().SetInt("", "bLTWarning", 1);
    }
    void TearDown() override { CVarDef::SetImportWarningDialog(nullptr); }

    std::string project;
};

TEST_F(ImportValuesTest, RefreshFromTheProjectFolder)
{
    // Files outside the project folder that a hostile name would reach.
    WriteSource(Env().Path("x.qvx"));
    WriteSource(project + "/a/b.qvx");
    WriteSource(Env().Path("outside/Pos 9.qvx"));

    struct Case
    {
        std::string varPath;
        int result;
        double value;
        std::string unit;
        std::string message;
    };
    const Case cases[] = {
        {"Pos 1\\sk", 0, 0.85, "kN/m²", ""},
        {"Pos 1\\Lasten\\qk", 0, 1.25, "kN", ""},
        {"pos 1\\SK", 2, 3, "kN", "Datei 'pos 1.qvx': Variable 'SK' nicht gefunden (alter Wert:3.00 kN)."},
        {"POS 1\\Lasten\\qk", 0, 1.25, "kN", ""},  // the file is found in any letter case
        {"Pos 2\\sk", 1, 3, "kN", "Datei 'Pos 2.qvx' nicht gefunden (alter Wert v=3.00 kN)."},
        {"Pos 1\\qk", 2, 3, "kN", "Datei 'Pos 1.qvx': Variable 'qk' nicht gefunden (alter Wert:3.00 kN)."},
        {"Pos 1\\Lasten", 0, 0, "", ""},  // a folder is matched like a value
        {"Pos 1", 0, 0, "", ""},          // one part reads `exports` itself
        {"../x\\sk", 1, 3, "kN", "Datei '../x.qvx' nicht gefunden (alter Wert v=3.00 kN)."},
        {"/etc/passwd\\sk", 1, 3, "kN", "Datei '/etc/passwd.qvx' nicht gefunden (alter Wert v=3.00 kN)."},
        {"a/b\\sk", 1, 3, "kN", "Datei 'a/b.qvx' nicht gefunden (alter Wert v=3.00 kN)."},
        {"Pos 9\\sk", 1, 3, "kN", "Datei 'Pos 9.qvx' nicht gefunden (alter Wert v=3.00 kN)."},
        {"", 0, 3, "kN", ""},
    };
    // The process's current folder holds "Pos 9": it must not count.
    const std::string cwd = std::filesystem::current_path();
    ASSERT_EQ(chdir(Env().Path("outside").c_str()), 0);
    for (const Case& c : cases) {
        CImportData::ImpVal v = Value(c.varPath);
        v.message = "stale";
        EXPECT_EQ(v.Update(project), c.result) << c.varPath;
        EXPECT_DOUBLE_EQ(v.value, c.value) << c.varPath;
        EXPECT_EQ(v.unit, c.unit) << c.varPath;
        EXPECT_EQ(v.message, c.message) << c.varPath;
        EXPECT_EQ(v.varName, "v");
        EXPECT_EQ(v.desc, "d");
    }
    ASSERT_EQ(chdir(cwd.c_str()), 0);

    // A relative or empty project folder opens nothing either.
    CImportData::ImpVal v = Value("Pos 1\\sk");
    EXPECT_EQ(v.Update("project"), 1);
    EXPECT_EQ(v.Update(""), 1);
}

TEST(ProjectPosition, PlainNamesOnly)
{
    for (const char* bad : {"", ".", "..", "../x.qvx", "a/b.qvx", "/etc/passwd", "a\\b.qvx"})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
    EXPECT_FALSE(IsPlainFileName(std::string("a\0/../b", 7)));
    for (const char* good : {"Pos 1.qvx", ".qvx", "..x.qvx", "Ü.qvx"})
        EXPECT_TRUE(IsPlainFileName(good)) << good;
}

TEST_F(ImportValuesTest, ReadingATableRefreshesItsValuesFromTheDocumentsFolder)
{
    const std::string path = project + "/Pos 5.qvx";
    {
        const QVDOM_HDOC doc = QVDOM_CreateDoc(path.c_str());
        const QVDOM_HELEM input = QVDOM_AddChildElement(QVDOM_GetRootElement(doc), "input");
        CVarDef table;
        AddImpValEntry(table, Value("Pos 1\\Lasten\\qk", "P_Pos_1_qk", 9, "t"));
        table.WriteXml(input);
        ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
        QVDOM_CloseDoc(doc);
    }
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    CVarDef table;
    table.ReadXml(QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "input"));
    QVDOM_CloseDoc(doc);
    EXPECT_EQ(table.projectFolder, project);
    std::vector<CImportData::ImpVal> values;
    table.GetImpVals(&values);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_DOUBLE_EQ(values[0].value, 1.25);
    EXPECT_EQ(values[0].unit, "kN");
}

// What a host reports of a position's values taken over that their sources no longer give: each
// with the number it keeps (in the entry's decimals) and why, read from the stored table; the set
// the run compares with that of its output. A value found again is no longer among them.
TEST_F(ImportValuesTest, VanishedValuesAreNamedWithTheirNumberAndWhy)
{
    const std::string path = project + "/Pos 5.qvx";
    const QVDOM_HDOC doc = QVDOM_CreateDoc(path.c_str());
    const QVDOM_HELEM input = QVDOM_AddChildElement(QVDOM_GetRootElement(doc), "input");
    {
        CVarDef table;
        AddImpValEntry(table, Value("Pos 1\\sk", "sk", 0.85, "kN/m²"));
        AddImpValEntry(table, Value("Pos 2\\a", "a", 1.5, "kN"));
        AddImpValEntry(table, Value("Pos 1\\Lasten\\zz", "zz", 2, "kN"));
        AddImpValEntry(table, Value("Pos 1\\Lasten\\qk", "qk", 1.25, "kN"));
        table.GetAt(1)->digits = 3;
        table.WriteXml(input);
    }
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    const std::vector<VanishedImportValue> vanished = VanishedImportValues(doc);
    ASSERT_EQ(vanished.size(), 2u);
    EXPECT_EQ(vanished[0].varPath, "Pos 2\\a");
    EXPECT_EQ(vanished[0].reason, "Pos. Pos 2 ist im Projektordner nicht zu finden");
    EXPECT_EQ(vanished[0].namedNumber, "a = 1,500 kN");
    EXPECT_EQ(vanished[1].varPath, "Pos 1\\Lasten\\zz");
    EXPECT_EQ(vanished[1].reason, "Pos. Pos 1 gibt „zz“ nicht mehr aus");
    EXPECT_EQ(vanished[1].namedNumber, "zz = 2,00 kN");

    CVarDef table;
    table.ReadXml(input);
    EXPECT_EQ(table.VanishedImportPaths(), "1 Pos 2\\a\n2 Pos 1\\Lasten\\zz\n");
    WriteSource(project + "/Pos 2.qvx");
    static_cast<CVarDef::CVarDefImpVal*>(table.GetAt(1))->impVal.varPath = "Pos 2\\sk";
    table.UpdateImportValues();
    EXPECT_EQ(table.VanishedImportPaths(), "2 Pos 1\\Lasten\\zz\n");
    QVDOM_CloseDoc(doc);
}

TEST_F(ImportValuesTest, WarningOfferedOnceAndRemovesTheEmptiedLines)
{
    CVarDef table;
    table.projectFolder = project;
    AddImpValEntry(table, Value("Pos 2\\a", "a"));
    AddImpValEntry(table, Value("Pos 1\\sk", "sk"));
    AddImpValEntry(table, Value("Pos 1\\b", "b"));
    AddImpValEntry(table, Value("Pos 3\\c", "c"));
    ASSERT_EQ(table.GetSize(), 4);

    int shown = 0;
    StringArray seen;
    CVarDef::SetImportWarningDialog([&](StringArray* lines) {
        ++shown;
        seen = *lines;
        if (lines->size() == 3) {
            (*lines)[0].clear();
            (*lines)[2].clear();
        }
        return true;
    });
    table.UpdateImportValues();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(seen, (StringArray{"Pos 2\\a [kN] = 3.00", "Pos 1\\b [kN] = 3.00", "Pos 3\\c [kN] = 3.00"}));
    std::vector<CImportData::ImpVal> left;
    table.GetImpVals(&left);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].varPath, "Pos 1\\sk");
    EXPECT_DOUBLE_EQ(left[0].value, 0.85);
    EXPECT_EQ(left[1].varPath, "Pos 1\\b");
    // The table was evaluated: the value taken over is a variable of it.
    StringArray names, descriptions, units;
    std::vector<double> numbers;
    table.parser.GetVariables(&names, &descriptions, &units, &numbers);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_DOUBLE_EQ(numbers[0] + numbers[1], 0.85 + 3);

    // Once per table, until the table is emptied.
    table.UpdateImportValues();
    EXPECT_EQ(shown, 1);
    table.RemoveAll();
    AddImpValEntry(table, Value("Pos 2\\a", "a"));
    table.projectFolder = project;
    table.UpdateImportValues();
    EXPECT_EQ(shown, 2);
}

TEST_F(ImportValuesTest, NoWarningWhenSwitchedOffOrCancelled)
{
    int shown = 0;
    CVarDef::SetImportWarningDialog([&](StringArray* lines) {
        ++shown;
        lines->assign(lines->size(), std::string());
        return false;  // cancelled: nothing goes
    });
    CVarDef table;
    table.projectFolder = project;
    AddImpValEntry(table, Value("Pos 2\\a", "a"));
    table.UpdateImportValues();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(table.GetSize(), 1);

    TheRegSettings().SetInt("", "bLTWarning", 0);
    CVarDef off;
    off.projectFolder = project;
    AddImpValEntry(off, Value("Pos 2\\a", "a"));
    off.UpdateImportValues();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(off.GetSize(), 1);
    EXPECT_EQ(off.importWarningShown, 0);
}

TEST(AddImpValEntry, HeadingAndSameSourcePath)
{
    auto kinds = [](const CVarDef& t) {
        std::string s;
        for (int i = 0; i < t.GetSize(); ++i)
            s += t.GetAt(i) ? std::to_string(t.GetAt(i)->kind) : "-";
        return s;
    };
    struct Case
    {
        std::vector<int> start;  // kinds of the slots before; -1 an empty slot
        std::string after;
    };
    const Case cases[] = {
        {{}, "6"},               // an empty table gets no heading
        {{0}, "016"},            // rows without a heading first
        {{-1, 0}, "-016"},       // an empty first slot is no heading
        {{1, 0}, "106"},         // a table that starts with a heading
        {{0, 6}, "066"},         // a value taken over already: no second heading
    };
    for (const Case& c : cases) {
        CVarDef t;
        for (int k : c.start)
            t.Add(k < 0 ? nullptr : CVarDef::CreateEntry(k));
        AddImpValEntry(t, Value("Pos 1\\sk"));
        EXPECT_EQ(kinds(t), c.after);
        if (c.after == "016") {
            EXPECT_EQ(static_cast<CVarDef::CVarDefHeader*>(t.GetAt(1))->title, "Lastübernahmen");
        }
    }

    // The same source path in another letter case is the same value: it is overwritten.
    CVarDef t;
    AddImpValEntry(t, Value("Pos 1\\sk", "a", 1));
    AddImpValEntry(t, Value("POS 1\\SK", "b", 2));
    ASSERT_EQ(t.GetSize(), 1);
    const auto& imp = static_cast<CVarDef::CVarDefImpVal*>(t.GetAt(0))->impVal;
    EXPECT_EQ(imp.varPath, "POS 1\\SK");
    EXPECT_EQ(imp.varName, "b");
    EXPECT_DOUBLE_EQ(imp.value, 2);
}

TEST(ImportDataList, ListFormAndDamagedCounts)
{
    const QVDOM_HDOC doc = QVDOM_CreateDoc("");
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    CImportData list;
    list.Add(Value("Pos 1\\sk", "a", 1));
    list.Add(Value("Pos 1\\qk", "b", 2));
    const QVDOM_HELEM written = QVDOM_AddChildElement(root, "list");
    list.WriteXml(written);
    CImportData back;
    back.ReadXml(written);
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back[1].varPath, "Pos 1\\qk");
    EXPECT_DOUBLE_EQ(back[1].value, 2);

    struct Case
    {
        int count;
        std::vector<int> idx;
        int size;
    };
    const Case cases[] = {
        {3, {0, 2, 5, -1}, 3},     // children outside the list are skipped
        {-4, {1}, 2},              // a damaged count: as many places as the children need
        {2000000000, {0, 3}, 4},
        {2000000000, {2000000}, 0},
    };
    for (const Case& c : cases) {
        const QVDOM_HELEM e = QVDOM_AddChildElement(root, "damaged");
        QVDOM_SetInt(e, "numOfValues", c.count);
        for (int i : c.idx) {
            const QVDOM_HELEM v = QVDOM_AddChildElement(e, "value");
            QVDOM_SetInt(v, "idx", i);
            QVDOM_SetString(v, "varPath", ("P\\" + std::to_string(i)).c_str());
        }
        CImportData read;
        read.ReadXml(e);
        EXPECT_EQ(read.GetSize(), c.size) << c.count;
        if (c.size > 1) {
            EXPECT_EQ(read[1].varPath, c.idx[0] == 1 ? "P\\1" : "") << c.count;
        }
    }
    QVDOM_CloseDoc(doc);

    // Copies carry the five fields, never the message.
    CImportData::ImpVal v = Value("Pos 1\\sk");
    v.message = "m";
    CImportData::ImpVal copy(v);
    EXPECT_EQ(copy.message, "");
    CImportData::ImpVal target;
    target.message = "kept";
    target = v;
    EXPECT_EQ(target.message, "kept");
    EXPECT_EQ(target.varPath, "Pos 1\\sk");
}

TEST_F(ImportValuesTest, SourcesWhoseInputChangedAfterTheirCalculation)
{
    WriteSource(project + "/Neu.qvx", true);
    WriteSource(Env().Path("x.qvx"), true);
    const std::string path = project + "/Ziel.QVX";
    {
        const QVDOM_HDOC doc = QVDOM_CreateDoc(path.c_str());
        const QVDOM_HELEM input = QVDOM_AddChildElement(QVDOM_GetRootElement(doc), "input");
        CVarDef table;
        table.Add(CVarDef::CreateEntry(0));
        for (const char* p : {"Pos 1\\sk", "neu\\sk", "Weg\\sk", "../x\\sk"})
            AddImpValEntry(table, Value(p));
        AddImpValEntry(table, Value(""));
        table.WriteXml(input);
        // The load takeovers' sources count as well, the active ones only.
        const QVDOM_HELEM takeovers = QVDOM_AddChildElement(input, "lastUebernahme");
        for (const auto& [source, active] : {std::pair{"Neu", 1}, {"Pos 1", 0}, {"Pos 1", 1}, {"", 1}}) {
            const QVDOM_HELEM lu = QVDOM_AddChildElement(takeovers, "lu");
            QVDOM_SetString(lu, "position", source);
            QVDOM_SetInt(lu, "aktiv", active);
        }
        ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
        QVDOM_CloseDoc(doc);
    }
    CVarDef::CImpValPosListFinder finder;
    StringArray sources;
    std::vector<int> flags;
    finder.FindStaleSources(path, &sources, &flags);
    EXPECT_EQ(sources, (StringArray{"Pos 1.qvx", "neu.qvx", "Weg.qvx", "../x.qvx", "Neu.qvx", "Pos 1.qvx"}));
    EXPECT_EQ(flags, (std::vector<int>{0, 1, 0, 0, 1, 0}));

    // A value found in a stale source is taken (its old results are all there is) and says so; a
    // refresh from a current source clears that.
    CImportData::ImpVal v = Value("Neu\\sk");
    EXPECT_EQ(v.Update(project), 0);
    EXPECT_DOUBLE_EQ(v.value, 0.85);
    EXPECT_TRUE(v.sourceStale);
    EXPECT_FALSE(CImportData::ImpVal(v).sourceStale) << "a copy has not looked the value up";
    v.varPath = "Pos 1\\sk";
    EXPECT_EQ(v.Update(project), 0);
    EXPECT_FALSE(v.sourceStale);

    // Only position documents are examined.
    StringArray none;
    std::vector<int> noFlags;
    finder.FindStaleSources(project + "/Pos 1.rtf", &none, &noFlags);
    EXPECT_TRUE(none.empty() && noFlags.empty());
}

}  // namespace
