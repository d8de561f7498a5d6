// The standard catalogue against the published section tables: a sample of every series, read
// through the cache next to the catalogue and again through the calculator alone.
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "profiles/std_profile.h"
#include "services/scratch.h"

namespace {

struct Published
{
    const char* series;
    const char* name;
    double A, Iy, Iz, It;  // cm2, cm4; 0: not published or not compared
};

// Values of the section tables (ArcelorMittal / Stahlbau-Profile); It only where the tables compute
// it with the fillet formula of rolled I sections.
const Published kPublished[] = {
    {"IPE", "IPE 80", 7.64, 80.14, 8.49, 0.70},
    {"IPE", "IPE 200", 28.48, 1943, 142.4, 6.98},
    {"IPE", "IPE 300", 53.81, 8356, 603.8, 20.12},
    {"IPE", "IPE 600", 156.0, 92080, 3387, 165.4},
    {"HEA", "HEA 100", 21.24, 349.2, 133.8, 5.24},
    {"HEA", "HEA 200", 53.83, 3692, 1336, 20.98},
    {"HEA", "HEA 500", 197.5, 86970, 10370, 309.3},
    {"HEB", "HEB 200", 78.08, 5696, 2003, 59.28},
    {"HEB", "HEB 300", 149.1, 25170, 8563, 185.0},
    {"HEB", "HEB 1000", 400.0, 644700, 16280, 0},
    {"HEM", "HEM 200", 131.3, 10640, 3651, 259.4},
    {"HEM", "HEM 300", 303.1, 59200, 19400, 0},
    {"IPN", "IPN 200", 33.4, 2140, 117, 0},
    {"IPN", "IPN 400", 118, 29210, 1160, 0},
    {"UPN", "UPN 100", 13.5, 206, 29.3, 0},
    {"UPN", "UPN 200", 32.2, 1910, 148, 0},
    {"UPN", "UPN 300", 58.8, 8030, 495, 0},
    {"L gleichschenklig", "L 50x5", 4.80, 10.96, 10.96, 0},
    {"L gleichschenklig", "L 100x10", 19.2, 176.7, 176.7, 0},
    {"L ungleichschenklig", "L 150x100x10", 24.2, 552, 198, 0},
};

// Within the tables' rounding: their last digit, at three to four significant figures.
void ExpectTable(double computed, double published, const char* what, const char* name)
{
    if (published == 0)
        return;
    EXPECT_NEAR(computed, published, 0.006 * published + 0.005) << name << " " << what;
}

class PublishedValues : public ::testing::TestWithParam<bool>
{
};

TEST_P(PublishedValues, SampleOfEverySeries)
{
    ScratchEnv env;
    const std::string dir = env.Path("suite");
    const std::string source = std::string(std::getenv("QOR_SOURCE_DIR")) + "/data/";
    std::filesystem::copy_file(source + "profil.qzw", dir + "/profil.qzw");
    const bool withCache = GetParam();
    if (withCache)
        std::filesystem::copy_file(source + "profil.v2.qzb", dir + "/profil.v2.qzb");
    CStdProfile catalogue(dir + "/profil.qzw", env.Path("user/userProfil.qzw"), env.Path("startup.log"));
    for (const Published& p : kPublished)
    {
        int series = -1, section = -1;
        catalogue.FindProfile(p.series, p.name, series, section);
        ASSERT_GE(section, 0) << p.name;
        StringArray labels, symbols, units;
        std::vector<double> values;
        catalogue.GetSectionValues(series, section, labels, symbols, values, units);
        ASSERT_EQ(values.size(), 17u) << p.name;
        ExpectTable(values[0], p.A, "A", p.name);
        ExpectTable(values[1], p.Iy, "Iy", p.name);
        ExpectTable(values[2], p.Iz, "Iz", p.name);
        ExpectTable(values[11], p.It, "It", p.name);
    }
    // The cache was consulted exactly when it is there.
    const std::string log = ReadFileText(env.Path("startup.log"));
    EXPECT_EQ(log.find("CStdProfile():1238") != std::string::npos, withCache);
}

INSTANTIATE_TEST_SUITE_P(CacheAndCalculator, PublishedValues, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FromCache" : "FromCalculator"; });

TEST(SectionValues, TableRowsOfHeb200)
{
    ScratchEnv env;
    const std::string source = std::string(std::getenv("QOR_SOURCE_DIR")) + "/data/";
    CStdProfile catalogue(source + "profil.qzw", env.Path("userProfil.qzw"), env.Path("startup.log"));
    int series = -1, section = -1;
    catalogue.FindProfile("heb", "heb 200", series, section);
    StringArray labels, symbols, units;
    std::vector<double> values;
    catalogue.GetSectionValues(series, section, labels, symbols, values, units);
    ASSERT_EQ(values.size(), 17u);
    EXPECT_EQ(labels[0], "Querschnittsfläche");
    EXPECT_EQ(symbols[1], "I\\sub y\\nosupersub ");
    EXPECT_EQ(units[0], "cm\\super 2\\nosupersub ");
    EXPECT_EQ(units[12], "kNm");
    // Wy 570, Wpl,y 642.5 cm3 (tables); dimensions in mm; plastic values for S235.
    EXPECT_NEAR(values[3], 569.6, 1.0);
    EXPECT_NEAR(values[5], 200, 1e-9);
    EXPECT_NEAR(values[7], 200, 1e-9);
    EXPECT_NEAR(values[8], 15, 1e-9);
    EXPECT_NEAR(values[10], 9, 1e-9);
    EXPECT_NEAR(values[12], 642.5 * 23.5 / 100, 0.5);
    EXPECT_NEAR(values[14], 78.08 * 23.5, 1.0);
    // Av,z = 24.83 cm2 (tables)
    EXPECT_NEAR(values[16], 24.83 * 23.5 / std::sqrt(3.0), 0.5);
    // Asked again, the rows are appended once more.
    catalogue.GetSectionValues(series, section, labels, symbols, values, units);
    EXPECT_EQ(values.size(), 34u);
}

}  // namespace
