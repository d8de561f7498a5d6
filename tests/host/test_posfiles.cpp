// Which module wrote a position file: position documents of this and of older versions, first lines
// of older position files, exchange zip archives (also damaged ones, and entries whose module type
// sits at the edge of what is read), plain texts and plug-in files; and the converters that bring
// older documents up to today's program codes and module names.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zip.h>

#include "host/module_record.h"
#include "host/pos_converter.h"
#include "host/pos_file_kinds.h"
#include "host/prog_db.h"
#include "services/scratch.h"
#include "values/project_position.h"

namespace {

// ---- zip archives written with minizip --------------------------------------------------------

struct ZipEntry
{
    std::string name;
    std::string text;
    bool stored = false;  // without compression
};

std::string MakeZip(const std::string& path, const std::vector<ZipEntry>& entries)
{
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(zf, nullptr);
    for (const ZipEntry& e : entries) {
        zip_fileinfo info{};
        EXPECT_EQ(zipOpenNewFileInZip64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        e.stored ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(zf, e.text.data(), static_cast<unsigned>(e.text.size())), ZIP_OK);
        EXPECT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    EXPECT_EQ(zipClose(zf, nullptr), ZIP_OK);
    return ReadFileText(path);
}

// An entry text whose "ModuleType" starts at `at`, padded to `size` bytes.
std::string EntryWithTypeAt(size_t at, const std::string& type, size_t size)
{
    std::string text(at, ' ');
    text += "ModuleType=\"" + type + "\"";
    if (text.size() < size)
        text.append(size - text.size(), ' ');
    return text;
}

std::unique_ptr<CModuleRecord> Record(const std::string& code, const std::string& module, int kind = 0,
                                      const std::string& plugInExt = "")
{
    auto r = std::make_unique<CModuleRecord>();
    r->m_shortProgName = code;
    r->m_shortModuleName = module;
    r->m_progType = kind;
    r->m_plugInExt = plugInExt;
    return r;
}

std::string Key(const CModuleRecord* r) { return r ? r->m_shortProgName + "/" + r->m_shortModuleName : "null"; }

// A position document as the store writes it today.
void WriteDoc(const std::string& path, const std::map<std::string, std::string>& root,
              const std::map<std::string, std::map<std::string, int>>& ints = {})
{
    const QVDOM_HDOC doc = QVDOM_CreateDoc(path.c_str());
    const QVDOM_HELEM r = QVDOM_GetRootElement(doc);
    for (const char* name : {"progname", "modulename", "version"})
        if (root.count(name))
            QVDOM_SetString(r, name, root.at(name).c_str());
    for (const auto& [elementPath, values] : ints)
        for (const auto& [name, value] : values)
            QVDOM_SetIntByPath(doc, elementPath.c_str(), name.c_str(), value);
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    QVDOM_CloseDoc(doc);
}

class PosFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(env.Path("project"));
        db = std::make_unique<CProgDB>();
        db->AddModule(Record("PEVA", "L1"));
        db->AddModule(Record("PEVA", "L2"));
        db->AddModule(Record("RAVO", "classic"));
        db->AddModule(Record("SOKL/MS", "classic"));
        db->AddModule(Record("KEPO1988", "H5"));
        db->AddModule(Record("SOKL", "G9"));
        db->AddModule(Record("PLAN", "", kModuleKindExternal, ".abc"));
        db->AddModule(Record("ZPLAN", "", kModuleKindExternal, ".ABC"));
        db->AddModule(Record("LIB", "", kModuleKindLibrary, ".xyz"));
    }
    std::string P(const std::string& name) const { return env.Path("project/" + name); }

    ScratchEnv env;
    std::unique_ptr<CProgDB> db;
    CPosConverter converters;
};

// ---- the readers over bytes -------------------------------------------------------------------

TEST(PosFileHeader, ValuesAreFoundOnlyWithinTheBytesRead)
{
    struct Case
    {
        std::string head;
        std::string prog, module, version;
    };
    const std::string pad(120, ' ');
    const Case cases[] = {
        {R"(<root progname="PEVA" modulename="L1" version="2.5">)", "PEVA", "L1", "2.5"},
        // An older head: the declaration's version is not the document's.
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<root progname=\"KEPO88\" modulename=\"H3\" version=\"1.01\">",
         "KEPO88", "H3", "1.01"},
        {R"(<?xml version="1.0"?><doc progname="X" version="3">)", "X", "", ""},
        // The name at the very end, or a value that is cut off, is not a value.
        {R"(<root modulename="L1" progname)", "", "L1", ""},
        {R"(<root modulename="L1" progname=")", "", "L1", ""},
        {R"(<root modulename="L1" progname="PEV)", "", "L1", ""},
        // Only the first 128 bytes count.
        {"<!--" + pad + "--><root progname=\"PEVA\" modulename=\"L1\">", "", "", ""},
        {std::string("<root progname=\"PE\0VA\" modulename=\"L1\">", 40), "", "", ""},
    };
    for (const Case& c : cases) {
        std::string prog = "old", module = "old", version = "old";
        ParsePosDocHeader(c.head, &prog, &module, &version);
        EXPECT_EQ(prog, c.prog) << c.head;
        EXPECT_EQ(module, c.module) << c.head;
        EXPECT_EQ(version, c.version) << c.head;
    }
    EXPECT_EQ(FindHeaderValue("a=\"1\" ab=\"2\"", "ab"), "2");
    EXPECT_EQ(FindHeaderValue("progname=\"\"", "progname"), "");
}

TEST(PosFileHeader, AFileThatCannotBeReadLeavesTheOutputs)
{
    std::string prog = "P", module = "M", version = "V";
    EXPECT_EQ(ReadPosDocHeader("/nonexistent/x.qvx", &prog, &module, &version), 1);
    EXPECT_EQ(prog + module + version, "PMV");
    EXPECT_EQ(ReadPosDocHeader("/", &prog, &module, nullptr), 1);
    EXPECT_EQ(prog + module, "PM");
}

TEST(OldPosFile, ProgramCodeFromTheFirstLine)
{
    const std::pair<std::string, std::string> cases[] = {
        {"xx'QV-RAVO\r\nrest", "QV-RAVO"},
        {"'QV-RA", "QV-RA"},
        {"QV-SOMS Fundament", "QV-SOKL/MS"},
        {"  QV-RAVO Version 5", "QV-RAVO"},
        {"xx'qv-brbt", "QV-BRIM/BT"},
        {"QV-VEZ2", "QV-VELK/Z2"},
        {"QV-SOKR", "QV-SOKL/KR"},
        {"-RAVO", ""},    // no room before the '-'
        {"Q-RAVO", ""},
        {"OSKA Projekt", "QV-OSKA"},
        {"abc\n'QV-RAVO", ""},  // the first line only
        {std::string(85, 'x') + "'QV-RAVO", "QV"},  // the line ends at 88 bytes
        {std::string(90, 'x') + "'QV-RAVO", ""},
        {std::string("ab\0'QV-RAVO", 11), ""},
        {"", ""},
    };
    for (const auto& [line, code] : cases)
        EXPECT_EQ(OldPosProgramCodeOfLine(line), code) << line;
    EXPECT_EQ(ReadOldPosProgramCode("/nonexistent/a.qv1"), "");
}

TEST(ExchangeFile, ModuleTypeOfAnEntryText)
{
    const std::pair<std::string, int> cases[] = {
        {"<a ModuleType=\"101\"/>", 101}, {"ModuleType=\" 42\"", 42}, {"ModuleType=\"7\"", 7},
        {"ModuleType=\"-12\"", -12},      {"ModuleType=\"abc\"", 0}, {"ModuleType=\"", 0},
        {"ModuleType=", 0},               {"no type", 0},             {"ModuleType=\"9", 9},
    };
    for (const auto& [text, type] : cases)
        EXPECT_EQ(ExchangeModuleTypeOfEntry(text), type) << text;
}

TEST(ExchangeFile, ZipArchivesOfEveryShape)
{
    ScratchEnv env;
    const size_t edge = kExchangeEntryBytes;
    struct Case
    {
        const char* what;
        std::vector<ZipEntry> entries;
        int type;
    };
    const Case cases[] = {
        {"one entry", {{"ZBimModel.xml", "<m ModuleType=\"101\"/>"}}, 101},
        {"stored", {{"ZBimModel.xml", "<m ModuleType=\"650\"/>", true}}, 650},
        {"after other entries", {{"readme.txt", "ModuleType=\"1\""}, {"ZBim.xml", "ModuleType=\"2\""}, {"ZBimModel.xml", "ModuleType=\"200\""}}, 200},
        {"name of 8 characters", {{"ZBim.xml", "ModuleType=\"100\""}}, 0},
        {"name of exactly 10", {{"ZBimab.xml", "ModuleType=\"100\""}}, 100},
        {"name in other case", {{"zbimModel.xml", "ModuleType=\"100\""}}, 0},
        {"later entries not examined", {{"ZBimFirst.xml", "nothing"}, {"ZBimSecond.xml", "ModuleType=\"100\""}}, 0},
        {"digits inside the buffer", {{"ZBimModel.xml", EntryWithTypeAt(edge - 15, "600", 9000)}}, 600},
        {"digits cut by the buffer", {{"ZBimModel.xml", EntryWithTypeAt(edge - 13, "600", 9000)}}, 6},
        {"digits just past the buffer", {{"ZBimModel.xml", EntryWithTypeAt(edge - 12, "600", 9000)}}, 0},
        {"name cut by the buffer", {{"ZBimModel.xml", EntryWithTypeAt(edge - 5, "600", 9000)}}, 0},
        {"long entry name", {{"ZBim" + std::string(300, 'x'), "ModuleType=\"102\""}}, 102},
        {"empty archive", {}, 0},
    };
    for (const Case& c : cases) {
        const std::string path = env.Path("x.vrdx");
        const std::string bytes = MakeZip(path, c.entries);
        EXPECT_EQ(GetExchangeModuleType(path), c.type) << c.what;
        EXPECT_EQ(GetExchangeModuleTypeOfBytes(bytes), c.type) << c.what;
    }

    // Damaged archives: cut short, garbage, a flipped byte in the compressed data, no file.
    const std::string good = MakeZip(env.Path("good.vrdx"), {{"ZBimModel.xml", "<m ModuleType=\"101\"/>" + std::string(500, 'a')}});
    ASSERT_EQ(GetExchangeModuleTypeOfBytes(good), 101);
    std::string flipped = good;
    flipped[30 + 13 + 5] ^= 0x5a;  // inside the deflate stream, after the local header and the name
    const std::pair<const char*, std::string> damaged[] = {
        {"cut short", good.substr(0, good.size() - 10)},
        {"half", good.substr(0, good.size() / 2)},
        {"garbage", std::string(200, '\x50')},
        {"signature only", std::string("PK\5\6", 4)},
        {"empty", ""},
        {"flipped", flipped},
    };
    for (const auto& [what, bytes] : damaged) {
        const int fromBytes = GetExchangeModuleTypeOfBytes(bytes);
        WriteFileText(env.Path("bad.vrdx"), bytes);
        EXPECT_EQ(GetExchangeModuleType(env.Path("bad.vrdx")), fromBytes) << what;
        if (std::string(what) != "flipped") {
            EXPECT_EQ(fromBytes, 0) << what;
        }
    }
    EXPECT_EQ(GetExchangeModuleType(env.Path("missing.vrdx")), 0);
    for (int type : {100, 101, 102, 200, 600, 650, 0, 1})
        EXPECT_EQ(ExchangeProgramCode(type), "") << type;
}

// ---- the program database's answer for whole files ----------------------------------------------

TEST_F(PosFilesTest, EveryKindOfFile)
{
    WriteDoc(P("Pos1.qvx"), {{"progname", "PEVA"}, {"modulename", "L1"}, {"version", "2.5"}});
    WriteDoc(P("Pos2.QVX"), {{"progname", "PEVA"}, {"modulename", "L2"}});
    WriteFileText(P("Alt.qvx"), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                                "<root progname=\"RAVO\" modulename=\"classic\" version=\"1.0\"/>");
    WriteFileText(P("Late.qvx"), "<!--" + std::string(130, '-') + "--><root progname=\"PEVA\" modulename=\"L1\"/>");
    WriteFileText(P("Empty.qvx"), "");
    WriteFileText(P("Ravo.qv1"), "xx'QV-RAVO\r\nDaten");
    WriteFileText(P("Mast.QV1"), "QV-SOMS Mastfundament\r\n");
    WriteFileText(P("Dash.qv1"), "-RAVO\r\n");
    WriteFileText(P("Text.rtf"), "{\\rtf1 }");
    MakeZip(P("Model.vrdx"), {{"ZBimModel.xml", "<m ModuleType=\"101\"/>"}});
    WriteFileText(P("Plan.abc"), "plan");
    WriteFileText(P("Plan.ABC"), "plan");
    WriteFileText(P("Plan.xyz"), "plan");
    WriteFileText(P("Plan"), "plan");
    std::filesystem::create_directories(P("Dir.qvx"));
    ASSERT_EQ(mkfifo(P("Pipe.qvx").c_str(), 0600), 0);

    const std::pair<std::string, std::string> cases[] = {
        {"Pos1.qvx", "PEVA/L1"},
        {"Pos2.QVX", "PEVA/L2"},
        {"Alt.qvx", "RAVO/classic"},
        {"Late.qvx", "null"},
        {"Empty.qvx", "null"},
        {"Missing.qvx", "null"},
        {"Ravo.qv1", "RAVO/classic"},
        {"Mast.QV1", "SOKL/MS/classic"},
        {"Dash.qv1", "null"},
        {"Text.rtf", "NOTAZE/"},
        {"Model.vrdx", "null"},  // no program of the exchange format is in the database
        {"Plan.abc", "ZPLAN/"},  // two plug-ins declare it: the last in the database's order
        {"Plan.ABC", "ZPLAN/"},
        {"Plan.xyz", "null"},    // only external programs declare extensions
        {"Plan", "null"},
        {"Dir.qvx", "null"},
        {"Pipe.qvx", "null"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(Key(db->GetModuleOfPosFile(P(name), converters)), expected) << name;
    // The same through the module's own converters.
    EXPECT_EQ(Key(db->GetModuleOfPosFile(P("Pos1.qvx"))), "PEVA/L1");
}

// ---- converters ----------------------------------------------------------------------------------

struct DocState
{
    std::string prog, module;
    int modularised = CPosConverter::kAbsent;
    int norm = CPosConverter::kAbsent;
};

DocState ReadState(const std::string& path)
{
    DocState s;
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    if (!doc)
        return {"<no document>", ""};
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    s.prog = QVDOM_GetString(root, "progname");
    s.module = QVDOM_GetString(root, "modulename");
    s.modularised = QVDOM_GetIntByPath(doc, "info", "bModularisieren", CPosConverter::kAbsent);
    s.norm = QVDOM_GetIntByPath(doc, "info", "norm", CPosConverter::kAbsent);
    QVDOM_CloseDoc(doc);
    return s;
}

TEST_F(PosFilesTest, ConverterRules)
{
    constexpr int A = CPosConverter::kAbsent;
    using Ints = std::map<std::string, std::map<std::string, int>>;
    struct Case
    {
        std::string prog, module, version;
        Ints ints;
        bool registered;
        DocState expected;
        bool untouched;  // the file's bytes stay as they were
    };
    const Case cases[] = {
        {"BRIM", "ST", "1", {}, true, {"BRIM", "S2", A, A}, false},
        {"VELK", "ST", "1", {}, true, {"VELK", "S2", A, A}, false},
        {"SOKL", "", "1", {{"input\\geom", {{"form", 0}}}}, true, {"SOKL", "G3", A, A}, false},
        {"SOKL", "", "1", {{"input\\geom", {{"form", 3}}}}, true, {"SOKL", "G1", A, A}, false},
        {"SOKL", "", "1", {{"input\\geom", {{"form", 7}}}}, true, {"SOKL", "", A, A}, false},
        {"SOKL", "KR", "1", {}, true, {"SOKL", "G5", A, A}, false},
        {"SOKL", "MS", "1", {}, true, {"SOKL", "G6", A, A}, false},
        {"LANO", "", "1", {{"input\\steu", {{"system", 1}}}}, true, {"SOKL", "G9", A, A}, false},
        {"LANO", "", "1", {}, true, {"SOKL", "", A, A}, false},
        {"RETO", "", "1", {{"input\\steu", {{"berart", 3}}}}, true, {"RETO", "G2", A, A}, false},
        {"RETO", "", "1", {{"input\\steu", {{"berart", 4}}}}, true, {"RETO", "G1", A, A}, false},
        {"RETO", "", "1", {{"input\\steu", {{"berart", 5}}}}, true, {"RETO", "", A, A}, false},
        {"KOLV", "", "1", {}, true, {"KOLV", "B1", A, A}, false},
        // Without the old roof program's marker file in the suite folder nothing happens.
        {"KEPO", "H2", "1", {{"input\\steu", {{"dachtyp", 5}}}}, true, {"KEPO", "H2", A, A}, true},
        {"KEPO88", "H3", "1", {{"input\\steu", {{"dachtyp", 5}}}}, true, {"KEPO1988", "H5", A, 5}, false},
        {"KEPO88", "H3", "1", {{"input\\steu", {{"dachtyp", 9}}}}, true, {"KEPO1988", "", A, 5}, false},
        {"KEPO88", "", "1", {{"input\\steu", {{"dachtyp", 4}}}}, true, {"KEPO1988", "H1", A, 5}, false},
        {"MERU", "", "1", {{"input\\geom", {{"mitkonsole", 1}, {"mitbalken", 0}}}}, true, {"MERU", "B1", A, A}, false},
        {"MERU", "", "1", {{"input\\geom", {{"mitkonsole", 0}, {"mitbalken", 1}}}}, true, {"MERU", "B2", A, A}, false},
        {"MERU", "", "1", {{"input\\geom", {{"mitkonsole", 0}, {"mitbalken", 0}}}}, true, {"MERU", "", A, A}, false},
        {"BELK", "", "1", {{"input\\nago", {{"vereinfacht", 0}}}}, true, {"BELK", "M2", A, A}, false},
        {"BELK", "", "1", {{"input\\nago", {{"vereinfacht", 1}}}}, true, {"BELK", "M1", A, A}, false},
        {"PIRN", "", "1", {}, true, {"PIRN", "", A, A}, true},
        {"BELK", "DE", "1", {}, true, {"BELK", "DE", A, A}, true},
        {"VELK", "SB", "1", {}, true, {"VELK", "B2", 1, A}, false},
        {"VELK", "HO", "1", {}, true, {"VELK", "H2", 1, A}, false},
        {"BRIM", "SB", "1", {}, true, {"BRIM", "B2", 1, A}, false},
        {"BRIM", "HO", "1", {}, true, {"BRIM", "H3", 1, A}, false},
        {"VELK", "B1", "1", {}, true, {"VELK", "B1", A, A}, true},  // no bModularisieren: unchanged
        {"VELK", "B1", "1", {{"info", {{"bModularisieren", 0}}}}, true, {"VELK", "B1", 1, A}, false},
        {"VELK", "H1", "1", {{"info", {{"bModularisieren", 1}}}}, true, {"VELK", "H1", 1, A}, true},
        {"VELK", "S1", "1", {{"info", {{"bModularisieren", 0}}}}, true, {"VELK", "S1", 1, A}, false},
        {"BELK", "B1", "1", {{"info", {{"bModularisieren", 0}}}}, true, {"BELK", "B1", 1, A}, false},
        {"RAVO", "", "1", {{"input\\system", {{"Querschnitt", 2}}}}, true, {"RAVO", "B2", 1, A}, false},
        {"RAVO", "", "1", {}, true, {"RAVO", "B1", 1, A}, false},
        {"VUNO", "", "1", {{"input\\system", {{"Typ", 0}}}}, true, {"VUNO", "B1", 1, A}, false},
        {"VUNO", "", "1", {}, true, {"VUNO", "B2", 1, A}, false},
        {"DOVA", "", "1", {}, true, {"DOVA", "B1", 1, A}, false},
        {"ZEPA", "", "1", {}, true, {"ZEPA", "HAND", 1, A}, false},
        {"JOKA", "SB", "1", {}, true, {"JOKA", "H5", 1, A}, false},
        {"JOKA", "ZA", "1", {}, true, {"JOKA", "H7", 1, A}, false},
        {"HOVI", "S1", "2011.5", {}, true, {"HOVI", "S1DIN", A, A}, false},
        {"HOVI", "S2", "2012.019", {}, true, {"HOVI", "S2", A, A}, true},
        {"HOVI", "S2", "1.0", {}, true, {"HOVI", "S2", A, A}, true},
        {"HOVI", "S2", "abc", {}, true, {"HOVI", "S2", A, A}, true},
        {"PEVA", "L1", "1", {}, false, {"PEVA", "L1", A, A}, true},
        {"JOKA", "XX", "1", {}, false, {"JOKA", "XX", A, A}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = P("conv" + std::to_string(n++) + ".qvx");
        WriteDoc(path, {{"progname", c.prog}, {"modulename", c.module}, {"version", c.version}}, c.ints);
        const std::string before = ReadFileText(path);
        const std::string what = c.prog + "/" + c.module + " " + c.version;
        EXPECT_EQ(converters.Convert(path, c.prog, c.module, c.version), c.registered) << what;
        const DocState s = ReadState(path);
        EXPECT_EQ(s.prog, c.expected.prog) << what;
        EXPECT_EQ(s.module, c.expected.module) << what;
        EXPECT_EQ(s.modularised, c.expected.modularised) << what;
        EXPECT_EQ(s.norm, c.expected.norm) << what;
        if (c.untouched) {
            EXPECT_EQ(ReadFileText(path), before) << what;
        }
    }

    // Every key has its own object, also where keys share a class.
    EXPECT_NE(converters.Find("KEPOH1"), converters.Find("KEPOH2"));
    EXPECT_EQ(converters.Find("PEVAL1"), nullptr);
}

TEST_F(PosFilesTest, OldRoofDocumentsConvertOnlyWithTheMarkerFile)
{
    WriteFileText(env.Path(std::string("suite/") + CPosConverter::kKepoMarkerFile), "");
    const std::pair<int, DocState> cases[] = {
        {CPosConverter::kAbsent, {"KEPO1988", "H6", CPosConverter::kAbsent, 5}},
        {1, {"KEPO1988", "H6", CPosConverter::kAbsent, 5}},
        {3, {"KEPO", "H2", CPosConverter::kAbsent, 3}},
        {32, {"KEPO", "H2", CPosConverter::kAbsent, 32}},
    };
    for (const auto& [norm, expected] : cases) {
        std::map<std::string, std::map<std::string, int>> ints = {{"input\\steu", {{"dachtyp", 6}}}};
        if (norm != CPosConverter::kAbsent)
            ints["info"]["norm"] = norm;
        WriteDoc(P("kepo.qvx"), {{"progname", "KEPO"}, {"modulename", "H2"}}, ints);
        EXPECT_TRUE(converters.Convert(P("kepo.qvx"), "KEPO", "H2", "1"));
        const DocState s = ReadState(P("kepo.qvx"));
        EXPECT_EQ(s.prog + "/" + s.module, expected.prog + "/" + expected.module) << norm;
        EXPECT_EQ(s.norm, expected.norm) << norm;
    }
}

TEST_F(PosFilesTest, ConsoleWithBeamSplitsIntoTwoNewFilesOnly)
{
    const auto geom = std::map<std::string, std::map<std::string, int>>{{"input\\geom", {{"mitkonsole", 1}, {"mitbalken", 1}}}};

    // Both parts: two new positions, the old file goes.
    WriteDoc(P("Kon.qvx"), {{"progname", "MERU"}, {"modulename", ""}}, geom);
    EXPECT_TRUE(converters.Convert(P("Kon.qvx"), "MERU", "", "1"));
    EXPECT_FALSE(std::filesystem::exists(P("Kon.qvx")));
    EXPECT_EQ(ReadState(P("Kon (konsole).qvx")).module, "B1");
    EXPECT_EQ(ReadState(P("Kon (balken).qvx")).module, "B2");

    // Absent flags count as set; the extension keeps its letter case.
    WriteDoc(P("Abs.QVX"), {{"progname", "MERU"}, {"modulename", ""}});
    EXPECT_TRUE(converters.Convert(P("Abs.QVX"), "MERU", "", "1"));
    EXPECT_FALSE(std::filesystem::exists(P("Abs.QVX")));
    EXPECT_EQ(ReadState(P("Abs (konsole).QVX")).module, "B1");
    EXPECT_EQ(ReadState(P("Abs (balken).QVX")).module, "B2");

    // A target name taken by another file (in any letter case): nothing happens at all.
    for (const std::string taken : {"Two (konsole).qvx", "Two (BALKEN).qvx"}) {
        std::filesystem::remove_all(env.Path("project"));
        std::filesystem::create_directories(env.Path("project"));
        WriteDoc(P("Two.qvx"), {{"progname", "MERU"}, {"modulename", ""}}, geom);
        WriteFileText(P(taken), "someone else's position");
        const std::string before = ReadFileText(P("Two.qvx"));
        EXPECT_TRUE(converters.Convert(P("Two.qvx"), "MERU", "", "1"));
        EXPECT_EQ(ReadFileText(P("Two.qvx")), before) << taken;
        EXPECT_EQ(ReadFileText(P(taken)), "someone else's position") << taken;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(env.Path("project")), {}), 2) << taken;
    }

    // Looked up through the database: the split file names no module any more.
    WriteDoc(P("Via.qvx"), {{"progname", "MERU"}, {"modulename", ""}}, geom);
    EXPECT_EQ(db->GetModuleOfPosFile(P("Via.qvx"), converters), nullptr);
    EXPECT_TRUE(std::filesystem::exists(P("Via (balken).qvx")));
}

TEST_F(PosFilesTest, DocumentsAreMigratedBeforeTheyAreLookedUp)
{
    WriteDoc(P("Dach.qvx"), {{"progname", "KEPO88"}, {"modulename", "H3"}, {"version", "1.5"}},
             {{"input\\steu", {{"dachtyp", 5}}}});
    EXPECT_EQ(Key(db->GetModuleOfPosFile(P("Dach.qvx"), converters)), "KEPO1988/H5");
    WriteDoc(P("Streifen.qvx"), {{"progname", "LANO"}, {"modulename", ""}}, {{"input\\steu", {{"system", 1}}}});
    EXPECT_EQ(Key(db->GetModuleOfPosFile(P("Streifen.qvx"), converters)), "SOKL/G9");

    // A document the store cannot open keeps its head and is looked up under it.
    WriteFileText(P("Kaputt.qvx"), "<root progname=\"KEPO88\" modulename=\"H3\"><input><steu dachtyp=\"5\"");
    const std::string before = ReadFileText(P("Kaputt.qvx"));
    EXPECT_EQ(db->GetModuleOfPosFile(P("Kaputt.qvx"), converters), nullptr);
    EXPECT_EQ(ReadFileText(P("Kaputt.qvx")), before);
}

TEST(PosConverterFamily, NormNineUnlessNineOrTen)
{
    ScratchEnv env;
    for (const auto& [norm, expected] : {std::pair{3, 9}, {9, 9}, {10, 10}, {CPosConverter::kAbsent, 9}}) {
        const QVDOM_HDOC doc = QVDOM_CreateDoc(env.Path("n.qvx").c_str());
        if (norm != CPosConverter::kAbsent)
            QVDOM_SetIntByPath(doc, "info", "norm", norm);
        EXPECT_TRUE(CPosConverter::SetNorm9AndSave(doc));
        QVDOM_CloseDoc(doc);
        EXPECT_EQ(ReadState(env.Path("n.qvx")).norm, expected) << norm;
    }
}

}  // namespace
