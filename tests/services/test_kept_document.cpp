// A document kept and put back after a run wrote into it: the same bytes when saved.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "services/kept_element.h"

namespace {

std::string Saved(QVDOM_HDOC doc, const std::string& path)
{
    EXPECT_EQ(QVDOM_SaveDocAs(doc, path.c_str()), 1);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(KeptDocument, PutsBackElementsAttributesAndOrder)
{
    char tmpl[] = "/tmp/qor-kept-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string folder = tmpl;
    const QVDOM_HDOC doc = QVDOM_CreateDoc((folder + "/Pos.qvx").c_str());
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    QVDOM_SetString(root, "progname", "PEVA");
    QVDOM_SetString(root, "modulname", "L1");
    const QVDOM_HELEM input = QVDOM_AddChildElement(root, "input");
    QVDOM_SetDouble(QVDOM_AddChildElement(input, "wind"), "hs", 1.5);
    const unsigned char fp[4] = {0, 1, 2, 255};
    QVDOM_SetBinData(QVDOM_AddChildElement(root, "info"), "input_fingerprint", 4, fp, 1);
    const std::string before = Saved(doc, folder + "/before.qvx");

    {
        const CKeptDocument kept(doc);
        // What a calculation does: results added, the fingerprint gone, input rewritten, head changed.
        QVDOM_AddChildElement(root, "result");
        QVDOM_DeleteAttr(QVDOM_FindFirstChild(root, "info"), "input_fingerprint");
        QVDOM_DeleteElement(QVDOM_FindFirstChild(root, "input"));
        QVDOM_AddChildElement(root, "input");
        QVDOM_DeleteAttr(root, "progname");
        QVDOM_SetString(root, "extra", "1");
        ASSERT_NE(Saved(doc, folder + "/changed.qvx"), before);
        kept.Restore();
    }
    EXPECT_EQ(Saved(doc, folder + "/after.qvx"), before);
    QVDOM_CloseDoc(doc);
    std::filesystem::remove_all(folder);
}

}  // namespace
