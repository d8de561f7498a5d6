// Document files: opening, atomic saving, fingerprints and files stored in attributes.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "docstore_test_util.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::vector<std::string> FolderEntries(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A small position document with every kind of value.
QVDOM_HDOC BuildPosition(QVDOM_HDOC doc)
{
    QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    QVDOM_SetString(root, "progname", "QV-PEVA");
    QVDOM_SetString(root, "modulename", "L1");
    QVDOM_SetString(root, "version", "3.25");
    QVDOM_HELEM info = QVDOM_AddChildElement(root, "info");
    QVDOM_SetString(info, "owner", "Müller & Söhne");
    QVDOM_SetInt(info, "norm", 3);
    const unsigned char zeros[16] = {};
    QVDOM_SetBinData(info, "input_fingerprint", 16, zeros, 0);
    QVDOM_HELEM input = QVDOM_AddChildElement(root, "input");
    QVDOM_SetDouble(input, "h", 12.75);
    QVDOM_SetString(QVDOM_AddChildElement(input, "h"), "exp", "b*2+0.75");
    return doc;
}

TEST_F(DocstoreTest, DamagedEmptyAndForeignFilesDoNotOpen)
{
    const std::vector<std::string> bad = {
        "",
        "   \n",
        "not xml at all",
        "\x00\x01\x02\xff"s,
        "<root",
        "<root a=\"1\"><b></root>",
        "<root a=1/>",
        "<root a=\"1\" / >",
        "<svg xmlns=\"http://www.w3.org/2000/svg\"/>",
        "<Root/>",
        "<root/><root/>",
        "<root/>trailing text",
        "text before<root/>",
        "<root><![CDATA[x]]></root",
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        const std::string name = "bad" + std::to_string(i) + ".qvx";
        WriteBytes(Path(name), bad[i]);
        EXPECT_EQ(QVDOM_OpenDoc(Path(name).c_str()), 0u) << bad[i];
    }
    EXPECT_EQ(QVDOM_OpenDoc(Path("missing.qvx").c_str()), 0u);
    EXPECT_EQ(QVDOM_OpenDoc(dir.c_str()), 0u) << "a folder";
    EXPECT_EQ(QVDOM_OpenDoc(""), 0u);
    EXPECT_EQ(QVDOM_OpenDoc(nullptr), 0u);

    // Markup around the root, as other writers leave it, is fine.
    WriteBytes(Path("decl.qvx"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c -->\n<root a=\"1\"/>\n");
    QVDOM_HDOC doc = Open("decl.qvx");
    ASSERT_NE(doc, 0u);
    EXPECT_EQ(QVDOM_GetInt(QVDOM_GetRootElement(doc), "a"), 1);
}

// The character 0 can stand in no value: a reference to it would end the value there and empty it
// without a word, so the file is refused, and says why.
TEST_F(DocstoreTest, AReferenceToTheCharacterZeroRefusesTheFileWithItsReason)
{
    const std::string value = "<root><input posDesc=\"Dach";
    for (const std::string& text : {value + "&#0;Pos 1\"/></root>", value + "&#000;Pos 1\"/></root>",
                                   value + "&#x0;Pos 1\"/></root>", value + "&#X00;Pos 1\"/></root>",
                                   value + "&amp;&&#0;\"/></root>", std::string("<root/>&#0;")}) {
        SCOPED_TRACE(text);
        WriteBytes(Path("nul.qvx"), text);
        EXPECT_EQ(QVDOM_OpenDoc(Path("nul.qvx").c_str()), 0u);
        EXPECT_NE(std::string(QVDOM_GetLastError()).find("&#0;"), std::string::npos) << QVDOM_GetLastError();
    }
    // Other references, and text that only looks like one, are read.
    WriteBytes(Path("ok.qvx"), "<root a=\"&#10;&#x30;&#1;\" b=\"&amp;#0;\"/>");
    QVDOM_HDOC doc = Open("ok.qvx");
    ASSERT_NE(doc, 0u);
    EXPECT_EQ(std::string(QVDOM_GetString(QVDOM_GetRootElement(doc), "b")), "&#0;");
}

TEST_F(DocstoreTest, EveryTruncationOfADocumentFailsToOpen)
{
    QVDOM_HDOC doc = BuildPosition(Create("full.qvx"));
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    const std::string full = ReadBytes(Path("full.qvx"));
    const size_t end = full.find_last_not_of(" \t\r\n") + 1;
    for (size_t n = 0; n < end; ++n) {
        WriteBytes(Path("cut.qvx"), full.substr(0, n));
        const QVDOM_HDOC cut = QVDOM_OpenDoc(Path("cut.qvx").c_str());
        EXPECT_EQ(cut, 0u) << "opened after " << n << " bytes: " << full.substr(0, n);
        QVDOM_CloseDoc(cut);
    }
}

TEST_F(DocstoreTest, AFileOpenedTwiceGivesTwoIndependentDocuments)
{
    ASSERT_EQ(QVDOM_SaveDoc(BuildPosition(Create("pos.qvx"))), 1);
    QVDOM_HDOC a = Open("pos.qvx");
    QVDOM_HDOC b = Open("pos.qvx");
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_STREQ(QVDOM_GetCompleteFileName(a), Path("pos.qvx").c_str());
    QVDOM_HELEM infoA = QVDOM_FindFirstChild(QVDOM_GetRootElement(a), "info");
    QVDOM_HELEM infoB = QVDOM_FindFirstChild(QVDOM_GetRootElement(b), "info");
    EXPECT_NE(infoA, infoB);
    QVDOM_SetInt(infoA, "norm", 9);
    QVDOM_DeleteElement(QVDOM_FindFirstChild(QVDOM_GetRootElement(a), "input"));
    EXPECT_EQ(QVDOM_GetInt(infoB, "norm"), 3);
    EXPECT_EQ(QVDOM_DoesElementExist(QVDOM_GetRootElement(b), "input"), 1);
    QVDOM_CloseDoc(a);
    EXPECT_EQ(QVDOM_GetInt(infoB, "norm"), 3);
}

TEST_F(DocstoreTest, SavingNamesTheDocumentAndLeavesNoTemporaryFile)
{
    QVDOM_HDOC doc = BuildPosition(Create());
    EXPECT_STREQ(QVDOM_GetCompleteFileName(doc), "");
    EXPECT_EQ(QVDOM_SaveDoc(doc), 0) << "an unnamed document has nowhere to go";
    ASSERT_EQ(QVDOM_SaveDocAs(doc, Path("a.qvx").c_str()), 1);
    EXPECT_STREQ(QVDOM_GetCompleteFileName(doc), Path("a.qvx").c_str());
    QVDOM_SetInt(QVDOM_GetRootElement(doc), "n", 1);
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    EXPECT_EQ(FolderEntries(dir), (std::vector<std::string>{"a.qvx"}));
    QVDOM_HDOC again = Open("a.qvx");
    EXPECT_EQ(QVDOM_GetInt(QVDOM_GetRootElement(again), "n"), 1);

    // A relative name is completed with the current folder.
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    QVDOM_HDOC rel = Track(QVDOM_CreateDoc("rel.qvx"));
    EXPECT_EQ(QVDOM_SaveDoc(rel), 1);
    fs::current_path(before);
    EXPECT_STREQ(QVDOM_GetCompleteFileName(rel), Path("rel.qvx").c_str());
    EXPECT_TRUE(fs::exists(Path("rel.qvx")));
}

TEST_F(DocstoreTest, ASavedFileKeepsItsPermissions)
{
    QVDOM_HDOC doc = BuildPosition(Create("p.qvx"));
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    ASSERT_EQ(::chmod(Path("p.qvx").c_str(), 0640), 0);
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    struct stat st {};
    ASSERT_EQ(::stat(Path("p.qvx").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(DocstoreTest, AFailedSaveAnswersZeroAndLeavesTheOldFile)
{
    QVDOM_HDOC doc = BuildPosition(Create("old.qvx"));
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    const std::string old = ReadBytes(Path("old.qvx"));
    fs::create_directory(Path("sub"));
    WriteBytes(Path("plain.txt"), "x");

    // Each failure says why, for the user's message.
    EXPECT_EQ(QVDOM_SaveDocAs(doc, Path("nofolder/x.qvx").c_str()), 0) << "missing folder";
    EXPECT_STREQ(QVDOM_GetLastError(), "Datei oder Ordner nicht vorhanden");
    EXPECT_EQ(QVDOM_SaveDocAs(doc, Path("plain.txt/x.qvx").c_str()), 0) << "the folder is a file";
    EXPECT_STRNE(QVDOM_GetLastError(), "");
    EXPECT_EQ(QVDOM_SaveDocAs(doc, Path("sub").c_str()), 0) << "the target is a folder";
    EXPECT_STRNE(QVDOM_GetLastError(), "");
    EXPECT_EQ(QVDOM_SaveDocAs(doc, (dir / "").c_str()), 0) << "no file name";
    EXPECT_STRNE(QVDOM_GetLastError(), "");
    EXPECT_TRUE(fs::is_directory(Path("sub")));
    EXPECT_STREQ(QVDOM_GetCompleteFileName(doc), Path("old.qvx").c_str()) << "a failed SaveDocAs keeps the name";

    // Disk full while writing: the file size limit makes the write fail the same way.
    QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    std::string big(1 << 20, 'y');
    QVDOM_SetString(root, "big", big.c_str());
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const int result = QVDOM_SaveDoc(doc);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(result, 0);
    EXPECT_STRNE(QVDOM_GetLastError(), "");

    EXPECT_EQ(ReadBytes(Path("old.qvx")), old);
    EXPECT_EQ(FolderEntries(dir), (std::vector<std::string>{"old.qvx", "plain.txt", "sub"}));
    EXPECT_EQ(QVDOM_SaveDoc(doc), 1) << "with room again the same save succeeds";
    EXPECT_NE(ReadBytes(Path("old.qvx")), old);
}

TEST_F(DocstoreTest, SavingAsNewNeverReplacesAFileAndASaveClearsItsLeftovers)
{
    QVDOM_HDOC doc = BuildPosition(Create("pos.qvx"));
    WriteBytes(Path("fremd.qvx"), "fremd");
    EXPECT_EQ(QVDOM_SaveDocAsNew(doc, Path("fremd.qvx").c_str()), 0);
    EXPECT_EQ(ReadBytes(Path("fremd.qvx")), "fremd");
    EXPECT_STREQ(QVDOM_GetCompleteFileName(doc), Path("pos.qvx").c_str());
    ASSERT_EQ(QVDOM_SaveDocAsNew(doc, Path("neu.qvx").c_str()), 1);
    EXPECT_STREQ(QVDOM_GetCompleteFileName(doc), Path("neu.qvx").c_str());

    // What a save killed halfway left of this document goes with its next save; another
    // document's leftover stays until that one is saved.
    WriteBytes(Path(".neu.qvx.2kq81m0zx.tmp"), "<root>");
    WriteBytes(Path(".fremd.qvx.2kq81m0zx.tmp"), "<root>");
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    EXPECT_EQ(FolderEntries(dir), (std::vector<std::string>{".fremd.qvx.2kq81m0zx.tmp", "fremd.qvx", "neu.qvx"}));
}

TEST_F(DocstoreTest, AnElementsFingerPrintSurvivesSavingAndFollowsEveryChange)
{
    QVDOM_HDOC doc = BuildPosition(Create());
    QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    QVDOM_HELEM input = QVDOM_FindFirstChild(root, "input");
    const Digest rootPrint = FingerPrint(root);
    const Digest inputPrint = FingerPrint(input);
    EXPECT_NE(rootPrint, Digest{});
    EXPECT_NE(rootPrint, inputPrint);

    QVDOM_HDOC again = Reopen(doc);
    EXPECT_EQ(FingerPrint(QVDOM_GetRootElement(again)), rootPrint);
    EXPECT_EQ(FingerPrint(QVDOM_FindFirstChild(QVDOM_GetRootElement(again), "input")), inputPrint);

    // A change outside the element leaves its fingerprint.
    QVDOM_SetInt(QVDOM_FindFirstChild(root, "info"), "norm", 4);
    EXPECT_EQ(FingerPrint(input), inputPrint);
    EXPECT_NE(FingerPrint(root), rootPrint);

    Digest none{};
    none.fill(0xAA);
    EXPECT_EQ(QVDOM_GetFingerPrint(0, none.data()), 0);
    EXPECT_EQ(none, Digest{});
}

TEST_F(DocstoreTest, DifferentSubtreesGiveDifferentFingerPrints)
{
    using Build = void (*)(QVDOM_HELEM);
    const std::vector<std::pair<const char*, Build>> variants = {
        {"base", [](QVDOM_HELEM e) { QVDOM_SetString(e, "a", "bc"); }},
        {"other value", [](QVDOM_HELEM e) { QVDOM_SetString(e, "a", "bd"); }},
        {"other name", [](QVDOM_HELEM e) { QVDOM_SetString(e, "b", "bc"); }},
        {"name and value shifted", [](QVDOM_HELEM e) { QVDOM_SetString(e, "ab", "c"); }},
        {"empty value", [](QVDOM_HELEM e) { QVDOM_SetString(e, "a", ""); }},
        {"binary of the same text",
         [](QVDOM_HELEM e) { QVDOM_SetBinData(e, "a", 2, "bc", 1); }},
        {"text of the binary's form",
         [](QVDOM_HELEM e) { QVDOM_SetString(e, "a", "YmM="); }},
        {"two attributes", [](QVDOM_HELEM e) { QVDOM_SetString(e, "a", "b"); QVDOM_SetString(e, "c", ""); }},
        {"two attributes swapped", [](QVDOM_HELEM e) { QVDOM_SetString(e, "c", ""); QVDOM_SetString(e, "a", "b"); }},
        {"child", [](QVDOM_HELEM e) { QVDOM_SetString(QVDOM_AddChildElement(e, "a"), "x", "1"); }},
        {"attribute on parent", [](QVDOM_HELEM e) { QVDOM_AddChildElement(e, "a"); QVDOM_SetString(e, "x", "1"); }},
        {"nested", [](QVDOM_HELEM e) { QVDOM_AddChildElement(QVDOM_AddChildElement(e, "a"), "b"); }},
        {"siblings", [](QVDOM_HELEM e) { QVDOM_AddChildElement(e, "a"); QVDOM_AddChildElement(e, "b"); }},
        {"siblings swapped", [](QVDOM_HELEM e) { QVDOM_AddChildElement(e, "b"); QVDOM_AddChildElement(e, "a"); }},
        {"empty", [](QVDOM_HELEM) {}},
    };
    std::set<Digest> seen;
    for (const auto& [what, build] : variants) {
        QVDOM_HDOC d = Create();
        build(QVDOM_GetRootElement(d));
        EXPECT_TRUE(seen.insert(FingerPrint(QVDOM_GetRootElement(d))).second) << what;
        QVDOM_CloseDoc(d);
    }
    // The same content built twice gives the same fingerprint.
    QVDOM_HDOC d = Create();
    variants[0].second(QVDOM_GetRootElement(d));
    EXPECT_EQ(seen.count(FingerPrint(QVDOM_GetRootElement(d))), 1u);
}

TEST_F(DocstoreTest, AFilesFingerPrintIsTheHashOfItsBytes)
{
    const std::string bytes = "some file content \x00\x01 with a zero"s;
    WriteBytes(Path("f.rtf"), bytes);
    Digest d{};
    EXPECT_EQ(QVDOM_GetFingerPrintOfFile(Path("f.rtf").c_str(), d.data()), 1);
    XXH128_canonical_t expected;
    XXH128_canonicalFromHash(&expected, XXH3_128bits(bytes.data(), bytes.size()));
    EXPECT_EQ(0, std::memcmp(d.data(), expected.digest, 16));

    WriteBytes(Path("g.rtf"), bytes);
    Digest same{};
    QVDOM_GetFingerPrintOfFile(Path("g.rtf").c_str(), same.data());
    EXPECT_EQ(same, d);
    WriteBytes(Path("g.rtf"), bytes + " ");
    QVDOM_GetFingerPrintOfFile(Path("g.rtf").c_str(), same.data());
    EXPECT_NE(same, d);

    WriteBytes(Path("empty.rtf"), "");
    Digest empty{};
    EXPECT_EQ(QVDOM_GetFingerPrintOfFile(Path("empty.rtf").c_str(), empty.data()), 1);
    EXPECT_NE(empty, Digest{}) << "an empty file is not a missing one";

    // A missing file gives the fixed value: sixteen zero bytes, the callers' "no fingerprint".
    Digest missing{};
    missing.fill(0x11);
    EXPECT_EQ(QVDOM_GetFingerPrintOfFile(Path("missing.rtf").c_str(), missing.data()), 0);
    EXPECT_EQ(missing, Digest{});
    missing.fill(0x11);
    EXPECT_EQ(QVDOM_GetFingerPrintOfFile(dir.c_str(), missing.data()), 0);
    EXPECT_EQ(missing, Digest{});
}

TEST_F(DocstoreTest, AStoredFileCanBeDeletedAndReadBack)
{
    std::string bytes(300000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + (i >> 9));
    WriteBytes(Path("KOMBO_GammaPsi.rtf"), bytes);

    QVDOM_HDOC doc = Create();
    QVDOM_HELEM rtf = QVDOM_AddChildElement(QVDOM_GetRootElement(doc), "rtfFiles");
    ASSERT_EQ(QVDOM_StoreFileInAttr(rtf, "lastueberlagerung_gammaPsi", Path("KOMBO_GammaPsi.rtf").c_str(), 1), 1);
    fs::remove(Path("KOMBO_GammaPsi.rtf"));

    QVDOM_HELEM again = QVDOM_FindFirstChild(QVDOM_GetRootElement(Reopen(doc)), "rtfFiles");
    std::string back(bytes.size(), '\0');
    ASSERT_EQ(QVDOM_GetBinDataLength(again, "lastueberlagerung_gammaPsi"), static_cast<int>(bytes.size()));
    EXPECT_EQ(QVDOM_GetBinData(again, "lastueberlagerung_gammaPsi", back.data(), static_cast<int>(back.size())),
              static_cast<int>(bytes.size()));
    EXPECT_EQ(back, bytes);

    // A file that is not there changes nothing.
    QVDOM_SetString(rtf, "vardef", "kept");
    EXPECT_EQ(QVDOM_StoreFileInAttr(rtf, "vardef", Path("gone.rtf").c_str(), 1), 0);
    EXPECT_STREQ(QVDOM_GetString(rtf, "vardef"), "kept");
}

TEST_F(DocstoreTest, ADamagedBinaryValueInAFileReadsAsEmpty)
{
    WriteBytes(Path("d.qvx"),
               "<root ok=\"\xC2\xA4" "base64:YWJj\" cut=\"\xC2\xA4" "base64:YWJ\" bad=\"\xC2\xA4" "base64:Y*Jj\""
               " pad=\"\xC2\xA4" "base64:Y===\" hand=\"\xC2\xA4 5 Euro\"/>");
    QVDOM_HDOC doc = Open("d.qvx");
    ASSERT_NE(doc, 0u);
    QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    EXPECT_EQ(QVDOM_GetBinDataLength(root, "ok"), 3);
    char buffer[8] = {};
    for (const char* name : {"cut", "bad", "pad"}) {
        EXPECT_EQ(QVDOM_GetBinDataLength(root, name), 0) << name;
        EXPECT_EQ(QVDOM_GetBinData(root, name, buffer, sizeof(buffer)), 0) << name;
    }
    EXPECT_STREQ(QVDOM_GetString(root, "hand"), "\xC2\xA4 5 Euro") << "a marker written by hand is text";
}

}  // namespace
