// Deeply nested documents: saved in proportion to their content, refused beyond the nesting limit
// at open and at save, and every operation on a tree deeper than any stack allows runs through.
#include <cstring>
#include <string>

#include "docstore_test_util.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLimit = 20000;  // the store's nesting limit, root counted

// A chain of `levels` elements "e" below `top`; answers the first of them.
QVDOM_HELEM Chain(QVDOM_HELEM top, int levels)
{
    const QVDOM_HELEM first = QVDOM_AddChildElement(top, "e");
    QVDOM_HELEM n = first;
    for (int i = 1; i < levels; ++i)
        n = QVDOM_AddChildElement(n, "e");
    QVDOM_SetInt(n, "i", levels);
    return first;
}

// The same chain as file text: nothing but "<e>" and "</e>" per level, no line breaks.
std::string ChainText(int levels)
{
    std::string text = "<root progname=\"QV-PEVA\">";
    for (int i = 0; i < levels; ++i)
        text += "<e>";
    for (int i = 0; i < levels; ++i)
        text += "</e>";
    return text + "</root>\n";
}

size_t FilesIn(const fs::path& dir)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST_F(DocstoreTest, ADocumentNestedTenThousandDeepSavesAtAboutItsOwnSize)
{
    const QVDOM_HDOC d = Create("deep.qvx");
    QVDOM_HELEM exports = QVDOM_AddChildElement(QVDOM_GetRootElement(d), "exports");
    Chain(exports, 10000);
    ASSERT_EQ(QVDOM_SaveDoc(d), 1);
    // Indenting every level took 100 MB here; the content itself is about 70 KB.
    const auto size = fs::file_size(Path("deep.qvx"));
    EXPECT_LT(size, ChainText(10000).size() + 400);
    const QVDOM_HDOC back = Open("deep.qvx");
    ASSERT_NE(back, 0u);
    EXPECT_EQ(FingerPrint(QVDOM_GetRootElement(back)), FingerPrint(QVDOM_GetRootElement(d)));
}

TEST_F(DocstoreTest, AFileNestedBeyondTheLimitIsRefusedAtOpenWithTheLimitNamed)
{
    // The root and kLimit - 1 levels below it open; one more does not.
    WriteBytes(Path("limit.qvx"), ChainText(kLimit - 1));
    ASSERT_NE(Open("limit.qvx"), 0u);
    EXPECT_STREQ(QVDOM_GetLastError(), "");

    const std::string text = ChainText(kLimit);
    WriteBytes(Path("beyond.qvx"), text);
    EXPECT_EQ(Open("beyond.qvx"), 0u);
    EXPECT_NE(std::strstr(QVDOM_GetLastError(), "20000"), nullptr) << QVDOM_GetLastError();
    EXPECT_EQ(ReadBytes(Path("beyond.qvx")), text);
    EXPECT_EQ(FilesIn(dir), 2u);
}

TEST_F(DocstoreTest, AKeptElementTwoHundredThousandDeepNeitherCrashesNorIsWritten)
{
    // Built in memory, as a module keeps an element it does not interpret: copied, fingerprinted,
    // deleted and saved, each without recursion.
    WriteBytes(Path("pos.qvx"), "<root progname=\"QV-PEVA\"/>\n");
    const QVDOM_HDOC d = Open("pos.qvx");
    ASSERT_NE(d, 0u);
    const QVDOM_HELEM root = QVDOM_GetRootElement(d);
    const QVDOM_HDOC keep = Create();
    const QVDOM_HELEM kept = Chain(QVDOM_GetRootElement(keep), 200000);
    const QVDOM_HELEM copy = QVDOM_CloneElementTree(kept, root);
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(FingerPrint(copy), FingerPrint(kept));

    EXPECT_EQ(QVDOM_SaveDoc(d), 0);
    EXPECT_NE(std::strstr(QVDOM_GetLastError(), "20000"), nullptr) << QVDOM_GetLastError();
    EXPECT_EQ(ReadBytes(Path("pos.qvx")), "<root progname=\"QV-PEVA\"/>\n");
    EXPECT_EQ(FilesIn(dir), 1u);
    EXPECT_EQ(QVDOM_SaveDocAs(d, Path("other.qvx").c_str()), 0);
    EXPECT_FALSE(fs::exists(Path("other.qvx")));

    EXPECT_EQ(QVDOM_DeleteAllElements(root, "e"), 1);
    EXPECT_EQ(QVDOM_GetFirstChild(root), 0u);
    EXPECT_EQ(QVDOM_SaveDoc(d), 1);
    EXPECT_STREQ(QVDOM_GetLastError(), "");
    EXPECT_EQ(QVDOM_DeleteElement(kept), 1);
    EXPECT_EQ(QVDOM_GetFirstChild(QVDOM_GetRootElement(keep)), 0u);
}

}  // namespace
