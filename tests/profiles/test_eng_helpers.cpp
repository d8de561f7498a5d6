// The shared helpers: design-code names, polygons, section extents and dimensions, angles by
// designation, material and section references.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/os/os_message.h"
#include "platform/os/os_process.h"
#include "profiles/idx_pro.h"
#include "profiles/mate_handler.h"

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

double SignedArea(const XYZVector& p)
{
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i)
        a += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
    return a / 2;
}

TEST(Helpers, PlatedSections)
{
    CIdxPro section;
    // the welded I of 200 mm: 100 x 10 flanges, 180 x 10 web
    ASSERT_TRUE(BuildPlatedSection(section, 180, 10, 100, 10, 100, 10));
    Gqs g{};
    Sqs s{};
    section.GetResults(&g, &s, nullptr);
    EXPECT_NEAR(g.A, 38, 1e-9);
    EXPECT_NEAR(g.Azz, 18 * 18 * 18 / 12.0 + 2 * (10 / 12.0 + 10 * 9.5 * 9.5), 1e-6);
    EXPECT_EQ(s.Ptyp, KVW_PTYP_PLATED);
    // a T (no bottom flange) lies on its centroid too
    ASSERT_TRUE(BuildPlatedSection(section, 180, 10, 100, 10, 0, 0));
    section.GetResults(&g, &s, nullptr);
    EXPECT_NEAR(g.A, 28, 1e-9);
    EXPECT_NEAR(g.y0, 0, 1e-9);
    EXPECT_NEAR(g.z0, 0, 1e-9);
    EXPECT_DOUBLE_EQ(s.bu, 0);
    EXPECT_FALSE(BuildPlatedSection(section, 0, 10, 100, 10, 100, 10));
}

TEST(Helpers, ReferencesGivenAsUrls)
{
    ScratchEnv env;
    const std::string source = std::string(std::getenv("QOR_SOURCE_DIR")) + "/data/profil.qzw";
    CStdProfile catalogue(source, env.Path("userProfil.qzw"), env.Path("startup.log"));
    std::vector<std::string> opened;
    const QorDesktopOpener before = QorSetDesktopOpener([&](const std::string& path) {
        opened.push_back(path);
        return 0;
    });
    double w = 0, h = 0;
    EXPECT_EQ(DispatchReference(catalogue, "profil:IPE/IPE%20200", &w, &h), KVW_PTYP_I);
    EXPECT_NEAR(h, 20, 1e-9);
    EXPECT_EQ(DispatchReference(catalogue, "profil:IPE/IPE 999", &w, &h), -1);
    EXPECT_EQ(DispatchReference(catalogue, "https://example.org/normen?x=1 2", &w, &h), 0);
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "http:///nohost", "/usr/bin/xterm",
                                "-e xterm", "smb://server/share"})
        EXPECT_EQ(DispatchReference(catalogue, refused, &w, &h), -1) << refused;
    QorSetDesktopOpener(before);
    EXPECT_EQ(opened, std::vector<std::string>({"https://example.org/normen?x=1%202"}));
}

TEST(Helpers, TimberStrengthFactors)
{
    struct Case
    {
        const char* kind;
        double strength;
        int cls;
        double factor;
    };
    const double formula = 0.65 * std::sqrt(450 / 200.0) * std::sqrt(20 / 40.0);  // dimension 4 cm
    const Case cases[] = {
        {"NH", 290, 3, 0.8},  {"NH", 200, 32, formula}, {"BS", 290, 3, 0.7}, {"LH", 450, 32, 0.55},
        {"BS", 500, 3, 0.55}, {"FSH", 450, 3, 0.7},     {"FSH", 300, 3, 0.65 * std::sqrt(1.5) * std::sqrt(0.5)},
        {"XX", 0, 3, 0},      {"NH", 100, 1, 0.8},      {"BS", 100, 2, 0.7}, {"LH", 451, 1, 0.7},
        {"LH", 450, 1, 0.5},  {"FSH", 500, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TimberStrengthFactor(c.kind, c.strength, c.cls, 4), c.factor, 1e-12)
            << c.kind << " " << c.strength << " " << c.cls;
}

TEST(Helpers, OutlinePointLists)
{
    const XYZ centre(10, 20, 0);
    const XYZVector i = IOutlinePoints(centre, 200, 100, 6, 10);
    EXPECT_NEAR(SignedArea(i), 2 * 100 * 10 + 180 * 6, 1e-9);
    EXPECT_NEAR(SignedArea(TOutlinePoints(centre, 200, 100, 6, 10)), 100 * 10 + 190 * 6, 1e-9);
    EXPECT_NEAR(SignedArea(ChannelOutlinePoints(centre, 200, 80, 6, 10)), 2 * 80 * 10 + 180 * 6, 1e-9);
    EXPECT_NEAR(SignedArea(RectangleOutlinePoints(centre, 4, 3)), 12, 1e-12);
    EXPECT_NEAR(SignedArea(SteppedOutlinePoints(centre, 3)), (0.9 + 0.7 + 0.3) * 3 * 1, 1e-12);  // steps 1 high
    double sx = 0, sy = 0;
    for (const XYZ& p : i)
        sx += p.x, sy += p.y;
    EXPECT_NEAR(sx / i.size(), 10, 1e-9);  // centred on the point
    EXPECT_NEAR(sy / i.size(), 20, 1e-9);
    const XYZVector round = RoundOutlinePoints(centre, 2, 4);
    ASSERT_EQ(round.size(), 8u);
    EXPECT_NEAR(round[2].x, 10, 1e-12);  // a quarter turn after two steps of pi / 4
    EXPECT_NEAR(round[2].y, 22, 1e-12);

    ScratchEnv env;
    const std::string source = std::string(std::getenv("QOR_SOURCE_DIR")) + "/data/profil.qzw";
    CStdProfile catalogue(source, env.Path("userProfil.qzw"), env.Path("startup.log"));
    const XYZVector ipe = SectionOutlinePoints(catalogue, "IPE", "IPE 200", 8);
    EXPECT_NEAR(SignedArea(ipe), 28.48, 0.05);  // the arcs as eight points each come close
    EXPECT_TRUE(SectionOutlinePoints(catalogue, "IPE", "IPE 999", 8).empty());
    EXPECT_EQ(GetQorConstant(), 42);
}

TEST(Helpers, MaterialReferenceOffersTheObjectForTheUserDatabase)
{
    ScratchEnv env;
    WriteFileText(env.Path("data/qor/userMate.qzm"), "<root/>");
    CMateHandler handler;
    const QVDOM_HDOC doc = QVDOM_CreateDoc("");
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    WriteMaterialReference(root, "beton", {"Beton", "Normalbeton", "", "EC2", "C31"});
    QorScriptedMessages messages;
    messages.Answer(IDYES);
    MaterialReference read;
    ASSERT_TRUE(ReadMaterialReference(root, "beton", &read, &handler, "pos.qvx"));
    EXPECT_EQ(messages.Messages().size(), 2u);  // the question and the report
    StringArray names;
    EXPECT_EQ(handler.GetObjectNames("Beton", "Normalbeton", "EC2", names), 1);
    EXPECT_EQ(names, StringArray({"C31"}));
    QVDOM_CloseDoc(doc);
}

}  // namespace
