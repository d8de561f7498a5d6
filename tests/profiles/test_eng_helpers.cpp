// The shared helpers: design-code names, polygons, section extents and dimensions, angles by
// designation, material and section references.
#include <gtest/gtest.h>

#include "profiles/eng_helpers.h"
#include "profiles/std_profile.h"
#include "services/folders.h"
#include "services/scratch.h"

namespace {

TEST(Helpers, NormNames)
{
    EXPECT_EQ(GetNormName(0, false), "EC2");
    EXPECT_EQ(GetNormName(8, false), "EC 3");
    EXPECT_EQ(GetNormName(28, false), "EC7");
    EXPECT_EQ(GetNormName(30, false), "EC2 NA (DE)");
    EXPECT_EQ(GetNormName(30, true), "EC2");
    EXPECT_EQ(GetNormName(31, false), "EC3 NA (DE)");
    EXPECT_EQ(GetNormName(32, true), "EC5");
    for (int other : {1, 29, 33, -1})
        EXPECT_EQ(GetNormNameText(other, true), "DIN 1045-1");
}

TEST(Helpers, PointsAndPolygons)
{
    const XYZ p = GetPointAtPercent(XYZ(0, 0, 0), XYZ(10, 20, -4), 25);
    EXPECT_DOUBLE_EQ(p.x, 2.5);
    EXPECT_DOUBLE_EQ(p.y, 5);
    EXPECT_DOUBLE_EQ(p.z, -1);
    EXPECT_EQ(ClampAtZero(-3), 0);
    const XYZVector square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    EXPECT_TRUE(IsSamePolygon(square, {{1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}}));        // shifted
    EXPECT_TRUE(IsSamePolygon(square, {{1, 0, 0}, {0, 0, 0.00005}, {0, 1, 0}, {1, 1, 0}}));  // reversed
    EXPECT_FALSE(IsSamePolygon(square, {{1, 0, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    EXPECT_FALSE(IsSamePolygon({{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(CountParts("a\\\\b", '\\'), 3);
}

TEST(Helpers, SectionsOfTheStandardCatalogue)
{
    ScratchEnv env;
    const std::string source = std::string(std::getenv("QOR_SOURCE_DIR")) + "/data/profil.qzw";
    CStdProfile catalogue(source, env.Path("userProfil.qzw"), env.Path("startup.log"));
    double w = 0, h = 0;
    EXPECT_EQ(GetProfileExtents(catalogue, "IPE", "IPE 200", &w, &h), KVW_PTYP_I);
    EXPECT_NEAR(w, 10, 1e-9);
    EXPECT_NEAR(h, 20, 1e-9);
    EXPECT_EQ(GetProfileExtents(catalogue, "IPE", "IPE 201", &w, &h), -1);
    double bo = 0, to = 0, bu = 0, tu = 0, hw = 0, tw = 0;
    EXPECT_EQ(GetProfileDimensions(catalogue, "HEB", "HEB 300", &bo, &to, &bu, &tu, &hw, &tw), KVW_PTYP_I);
    EXPECT_NEAR(bo, 300, 1e-9);
    EXPECT_NEAR(to, 19, 1e-9);
    EXPECT_NEAR(hw, 262, 1e-9);
    EXPECT_NEAR(tw, 11, 1e-9);
    double a = 0, b = 0, t = 0, r = 0;
    ASSERT_TRUE(GetAngleDimensions(catalogue, "100x10", &a, &b, &t, &r));
    EXPECT_NEAR(a, 100, 1e-9);
    EXPECT_NEAR(t, 10, 1e-9);
    EXPECT_NEAR(r, 12, 1e-9);
    ASSERT_TRUE(GetAngleDimensions(catalogue, "150x100x10", &a, &b, &t, &r));
    EXPECT_NEAR(b, 100, 1e-9);
    EXPECT_FALSE(GetAngleDimensions(catalogue, "99x9", &a, &b, &t, &r));

    const QVDOM_HDOC doc = QVDOM_CreateDoc("");
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    WriteSectionReference(catalogue, root, "stuetze", "HEB", "HEB 200");
    EXPECT_EQ(QVDOM_GetInt(root, "stuetze_typ"), KVW_PTYP_I);
    EXPECT_NEAR(QVDOM_GetDouble(QVDOM_FindFirstChild(root, "stuetze"), "A"), 78.08, 0.01);
    WriteSectionReference(catalogue, root, "stuetze", "HEB", "HEB 220");
    EXPECT_EQ(QVDOM_DeleteAllElements(root, "stuetze"), 1);  // the old data replaced
    std::string series, name;
    ASSERT_TRUE(ReadSectionReference(root, "stuetze", &series, &name));
    EXPECT_EQ(name, "HEB 220");

    const MaterialReference concrete{"Beton", "Normalbeton", "", "EC2", "C30/37"};
    WriteMaterialReference(root, "beton", concrete);
    WriteMaterialReference(root, "beton", {"Beton", "Normalbeton", "", "EC2", "C35/45"});
    MaterialReference read;
    ASSERT_TRUE(ReadMaterialReference(root, "beton", &read));
    EXPECT_EQ(read.object, "C35/45");
    EXPECT_EQ(read.norm, "EC2");
    EXPECT_EQ(QVDOM_DeleteAllElements(QVDOM_FindFirstChild(root, "beton"), "objekt"), 1);
    QVDOM_CloseDoc(doc);

    EXPECT_EQ(GetTemplateDocumentName("Tektra", "A"), GetCommonDataDir() + "/Vorlagen/QV-Tektra_A Vorbelegung.qvx");
    EXPECT_EQ(GetTemplateDocumentName("Tektra", ""), GetCommonDataDir() + "/Vorlagen/QV-Tektra Vorbelegung.qvx");
}

}  // namespace
