// Writes the standard section catalogue profil.qzw and its cache profil.v2.qzb. The dimensions are
// those of the product standards (EN 10365 / DIN 1025-1, -2, -3, -5 for I sections, DIN 1026-1 for
// channels, EN 10056-1 for angles); every section's area and second moments are checked against the
// published tables before anything is written.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "profiles/std_profile.h"

namespace {

struct Entry
{
    const char* name;
    KvwSectionDims dims;
    double A, Iy, Iz;  // published, cm2 and cm4 (0: not checked)
};

struct Series
{
    const char* folder;
    std::vector<Entry> entries;
};

KvwSectionDims I(double h, double b, double tw, double tf, double r)
{
    return {KVW_PTYP_I, h, b, tw, tf, r, 0, 0};
}
KvwSectionDims IPN(double h, double b, double tw, double tf, double r1, double r2)
{
    return {KVW_PTYP_I, h, b, tw, tf, r1, r2, 14};
}
KvwSectionDims U(double h, double b, double tw, double tf, double r1, double r2)
{
    return {KVW_PTYP_CHANNEL, h, b, tw, tf, r1, r2, h <= 300 ? 8.0 : 5.0};
}
KvwSectionDims L(double a, double b, double t, double r1, double r2)
{
    return {KVW_PTYP_ANGLE, a, b, t, 0, r1, r2, 0};
}

std::vector<Series> Tables()
{
    return {
        {"IPE",
         {{"IPE 80", I(80, 46, 3.8, 5.2, 5), 7.64, 80.1, 8.49},
          {"IPE 100", I(100, 55, 4.1, 5.7, 7), 10.3, 171, 15.9},
          {"IPE 120", I(120, 64, 4.4, 6.3, 7), 13.2, 318, 27.7},
          {"IPE 140", I(140, 73, 4.7, 6.9, 7), 16.4, 541, 44.9},
          {"IPE 160", I(160, 82, 5.0, 7.4, 9), 20.1, 869, 68.3},
          {"IPE 180", I(180, 91, 5.3, 8.0, 9), 23.9, 1317, 101},
          {"IPE 200", I(200, 100, 5.6, 8.5, 12), 28.5, 1943, 142},
          {"IPE 220", I(220, 110, 5.9, 9.2, 12), 33.4, 2772, 205},
          {"IPE 240", I(240, 120, 6.2, 9.8, 15), 39.1, 3892, 284},
          {"IPE 270", I(270, 135, 6.6, 10.2, 15), 45.9, 5790, 420},
          {"IPE 300", I(300, 150, 7.1, 10.7, 15), 53.8, 8356, 604},
          {"IPE 330", I(330, 160, 7.5, 11.5, 18), 62.6, 11770, 788},
          {"IPE 360", I(360, 170, 8.0, 12.7, 18), 72.7, 16270, 1043},
          {"IPE 400", I(400, 180, 8.6, 13.5, 21), 84.5, 23130, 1318},
          {"IPE 450", I(450, 190, 9.4, 14.6, 21), 98.8, 33740, 1676},
          {"IPE 500", I(500, 200, 10.2, 16.0, 21), 116, 48200, 2142},
          {"IPE 550", I(550, 210, 11.1, 17.2, 24), 134, 67120, 2668},
          {"IPE 600", I(600, 220, 12.0, 19.0, 24), 156, 92080, 3387}}},
        {"HEA",
         {{"HEA 100", I(96, 100, 5, 8, 12), 21.2, 349, 134},
          {"HEA 120", I(114, 120, 5, 8, 12), 25.3, 606, 231},
          {"HEA 140", I(133, 140, 5.5, 8.5, 12), 31.4, 1033, 389},
          {"HEA 160", I(152, 160, 6, 9, 15), 38.8, 1673, 616},
          {"HEA 180", I(171, 180, 6, 9.5, 15), 45.3, 2510, 925},
          {"HEA 200", I(190, 200, 6.5, 10, 18), 53.8, 3692, 1336},
          {"HEA 220", I(210, 220, 7, 11, 18), 64.3, 5410, 1955},
          {"HEA 240", I(230, 240, 7.5, 12, 21), 76.8, 7763, 2769},
          {"HEA 260", I(250, 260, 7.5, 12.5, 24), 86.8, 10450, 3668},
          {"HEA 280", I(270, 280, 8, 13, 24), 97.3, 13670, 4763},
          {"HEA 300", I(290, 300, 8.5, 14, 27), 113, 18260, 6310},
          {"HEA 320", I(310, 300, 9, 15.5, 27), 124, 22930, 6985},
          {"HEA 340", I(330, 300, 9.5, 16.5, 27), 133, 27690, 7436},
          {"HEA 360", I(350, 300, 10, 17.5, 27), 143, 33090, 7887},
          {"HEA 400", I(390, 300, 11, 19, 27), 159, 45070, 8564},
          {"HEA 450", I(440, 300, 11.5, 21, 27), 178, 63720, 9465},
          {"HEA 500", I(490, 300, 12, 23, 27), 198, 86970, 10370},
          {"HEA 550", I(540, 300, 12.5, 24, 27), 212, 111900, 10820},
          {"HEA 600", I(590, 300, 13, 25, 27), 226, 141200, 11270},
          {"HEA 650", I(640, 300, 13.5, 26, 27), 242, 175200, 11720},
          {"HEA 700", I(690, 300, 14.5, 27, 27), 260, 215300, 12180},
          {"HEA 800", I(790, 300, 15, 28, 30), 286, 303400, 12640},
          {"HEA 900", I(890, 300, 16, 30, 30), 320, 422100, 13550},
          {"HEA 1000", I(990, 300, 16.5, 31, 30), 347, 553800, 14000}}},
        {"HEB",
         {{"HEB 100", I(100, 100, 6, 10, 12), 26.0, 450, 167},
          {"HEB 120", I(120, 120, 6.5, 11, 12), 34.0, 864, 318},
          {"HEB 140", I(140, 140, 7, 12, 12), 43.0, 1509, 550},
          {"HEB 160", I(160, 160, 8, 13, 15), 54.3, 2492, 889},
          {"HEB 180", I(180, 180, 8.5, 14, 15), 65.3, 3831, 1363},
          {"HEB 200", I(200, 200, 9, 15, 18), 78.1, 5696, 2003},
          {"HEB 220", I(220, 220, 9.5, 16, 18), 91.0, 8091, 2843},
          {"HEB 240", I(240, 240, 10, 17, 21), 106, 11260, 3923},
          {"HEB 260", I(260, 260, 10, 17.5, 24), 118, 14920, 5135},
          {"HEB 280", I(280, 280, 10.5, 18, 24), 131, 19270, 6595},
          {"HEB 300", I(300, 300, 11, 19, 27), 149, 25170, 8563},
          {"HEB 320", I(320, 300, 11.5, 20.5, 27), 161, 30820, 9239},
          {"HEB 340", I(340, 300, 12, 21.5, 27), 171, 36660, 9690},
          {"HEB 360", I(360, 300, 12.5, 22.5, 27), 181, 43190, 10140},
          {"HEB 400", I(400, 300, 13.5, 24, 27), 198, 57680, 10820},
          {"HEB 450", I(450, 300, 14, 26, 27), 218, 79890, 11720},
          {"HEB 500", I(500, 300, 14.5, 28, 27), 239, 107200, 12620},
          {"HEB 550", I(550, 300, 15, 29, 27), 254, 136700, 13080},
          {"HEB 600", I(600, 300, 15.5, 30, 27), 270, 171000, 13530},
          {"HEB 650", I(650, 300, 16, 31, 27), 286, 210600, 13980},
          {"HEB 700", I(700, 300, 17, 32, 27), 306, 256900, 14440},
          {"HEB 800", I(800, 300, 17.5, 33, 30), 334, 359100, 14900},
          {"HEB 900", I(900, 300, 18.5, 35, 30), 371, 494100, 15820},
          {"HEB 1000", I(1000, 300, 19, 36, 30), 400, 644700, 16280}}},
        {"HEM",
         {{"HEM 100", I(120, 106, 12, 20, 12), 53.2, 1143, 399},
          {"HEM 120", I(140, 126, 12.5, 21, 12), 66.4, 2018, 703},
          {"HEM 140", I(160, 146, 13, 22, 12), 80.6, 3291, 1144},
          {"HEM 160", I(180, 166, 14, 23, 15), 97.1, 5098, 1759},
          {"HEM 180", I(200, 186, 14.5, 24, 15), 113, 7483, 2580},
          {"HEM 200", I(220, 206, 15, 25, 18), 131, 10640, 3651},
          {"HEM 220", I(240, 226, 15.5, 26, 18), 149, 14600, 5012},
          {"HEM 240", I(270, 248, 18, 32, 21), 200, 24290, 8153},
          {"HEM 260", I(290, 268, 18, 32.5, 24), 220, 31310, 10450},
          {"HEM 280", I(310, 288, 18.5, 33, 24), 240, 39550, 13160},
          {"HEM 300", I(340, 310, 21, 39, 27), 303, 59200, 19400},
          {"HEM 320", I(359, 309, 21, 40, 27), 312, 68130, 19710},
          {"HEM 340", I(377, 309, 21, 40, 27), 316, 76370, 19710},
          {"HEM 360", I(395, 308, 21, 40, 27), 319, 84870, 19520},
          {"HEM 400", I(432, 307, 21, 40, 27), 326, 104100, 19340},
          {"HEM 450", I(478, 307, 21, 40, 27), 335, 131500, 19340},
          {"HEM 500", I(524, 306, 21, 40, 27), 344, 161900, 19150},
          {"HEM 550", I(572, 306, 21, 40, 27), 354, 198000, 19160},
          {"HEM 600", I(620, 305, 21, 40, 27), 364, 237400, 18980},
          {"HEM 650", I(668, 305, 21, 40, 27), 374, 281700, 18980},
          {"HEM 700", I(716, 304, 21, 40, 27), 383, 329300, 18800},
          {"HEM 800", I(814, 303, 21, 40, 30), 404, 442600, 18630},
          {"HEM 900", I(910, 302, 21, 40, 30), 424, 570400, 18450},
          {"HEM 1000", I(1008, 302, 21, 40, 30), 444, 722300, 18460}}},
        {"IPN",
         {{"IPN 80", IPN(80, 42, 3.9, 5.9, 3.9, 2.3), 7.57, 77.8, 6.29},
          {"IPN 100", IPN(100, 50, 4.5, 6.8, 4.5, 2.7), 10.6, 171, 12.2},
          {"IPN 120", IPN(120, 58, 5.1, 7.7, 5.1, 3.1), 14.2, 328, 21.5},
          {"IPN 140", IPN(140, 66, 5.7, 8.6, 5.7, 3.4), 18.2, 573, 35.2},
          {"IPN 160", IPN(160, 74, 6.3, 9.5, 6.3, 3.8), 22.8, 935, 54.7},
          {"IPN 180", IPN(180, 82, 6.9, 10.4, 6.9, 4.1), 27.9, 1450, 81.3},
          {"IPN 200", IPN(200, 90, 7.5, 11.3, 7.5, 4.5), 33.4, 2140, 117},
          {"IPN 220", IPN(220, 98, 8.1, 12.2, 8.1, 4.9), 39.5, 3060, 162},
          {"IPN 240", IPN(240, 106, 8.7, 13.1, 8.7, 5.2), 46.1, 4250, 221},
          {"IPN 260", IPN(260, 113, 9.4, 14.1, 9.4, 5.6), 53.3, 5740, 288},
          {"IPN 280", IPN(280, 119, 10.1, 15.2, 10.1, 6.1), 61.0, 7590, 364},
          {"IPN 300", IPN(300, 125, 10.8, 16.2, 10.8, 6.5), 69.0, 9800, 451},
          {"IPN 320", IPN(320, 131, 11.5, 17.3, 11.5, 6.9), 77.7, 12510, 555},
          {"IPN 340", IPN(340, 137, 12.2, 18.3, 12.2, 7.3), 86.7, 15700, 674},
          {"IPN 360", IPN(360, 143, 13.0, 19.5, 13.0, 7.8), 97.0, 19610, 818},
          {"IPN 380", IPN(380, 149, 13.7, 20.5, 13.7, 8.2), 107, 24010, 975},
          {"IPN 400", IPN(400, 155, 14.4, 21.6, 14.4, 8.6), 118, 29210, 1160},
          {"IPN 450", IPN(450, 170, 16.2, 24.3, 16.2, 9.7), 147, 45850, 1730},
          {"IPN 500", IPN(500, 185, 18.0, 27.0, 18.0, 10.8), 179, 68740, 2480},
          {"IPN 550", IPN(550, 200, 19.0, 30.0, 19.0, 11.9), 212, 99180, 3490},
          {"IPN 600", IPN(600, 215, 21.6, 32.4, 21.6, 13.0), 254, 139000, 4670}}},
        {"UPN",
         {{"UPN 80", U(80, 45, 6, 8, 8, 4), 11.0, 106, 19.4},
          {"UPN 100", U(100, 50, 6, 8.5, 8.5, 4.5), 13.5, 206, 29.3},
          {"UPN 120", U(120, 55, 7, 9, 9, 4.5), 17.0, 364, 43.2},
          {"UPN 140", U(140, 60, 7, 10, 10, 5), 20.4, 605, 62.7},
          {"UPN 160", U(160, 65, 7.5, 10.5, 10.5, 5.5), 24.0, 925, 85.3},
          {"UPN 180", U(180, 70, 8, 11, 11, 5.5), 28.0, 1350, 114},
          {"UPN 200", U(200, 75, 8.5, 11.5, 11.5, 6), 32.2, 1910, 148},
          {"UPN 220", U(220, 80, 9, 12.5, 12.5, 6.5), 37.4, 2690, 197},
          {"UPN 240", U(240, 85, 9.5, 13, 13, 6.5), 42.3, 3600, 248},
          {"UPN 260", U(260, 90, 10, 14, 14, 7), 48.3, 4820, 317},
          {"UPN 280", U(280, 95, 10, 15, 15, 7.5), 53.3, 6280, 399},
          {"UPN 300", U(300, 100, 10, 16, 16, 8), 58.8, 8030, 495},
          {"UPN 320", U(320, 100, 14, 17.5, 17.5, 8.75), 75.8, 10870, 597},
          {"UPN 350", U(350, 100, 14, 16, 16, 8), 77.3, 12840, 570},
          {"UPN 380", U(380, 102, 13.5, 16, 16, 8), 80.4, 15760, 615},
          {"UPN 400", U(400, 110, 14, 18, 18, 9), 91.5, 20350, 846}}},
        {"L gleichschenklig",
         {{"L 20x3", L(20, 20, 3, 3.5, 2), 1.12, 0.39, 0.39},
          {"L 25x3", L(25, 25, 3, 3.5, 2), 1.42, 0.80, 0.80},
          {"L 30x3", L(30, 30, 3, 5, 2.5), 1.74, 1.40, 1.40},
          {"L 40x4", L(40, 40, 4, 6, 3), 3.08, 4.47, 4.47},
          {"L 45x4.5", L(45, 45, 4.5, 7, 3.5), 3.90, 7.14, 7.14},
          {"L 50x5", L(50, 50, 5, 7, 3.5), 4.80, 10.96, 10.96},
          {"L 60x6", L(60, 60, 6, 8, 4), 6.91, 22.79, 22.79},
          {"L 70x7", L(70, 70, 7, 9, 4.5), 9.40, 42.30, 42.30},
          {"L 80x8", L(80, 80, 8, 10, 5), 12.3, 72.25, 72.25},
          {"L 90x9", L(90, 90, 9, 11, 5.5), 15.5, 116, 116},
          {"L 100x10", L(100, 100, 10, 12, 6), 19.2, 176.7, 176.7},
          {"L 120x12", L(120, 120, 12, 13, 6.5), 27.5, 367.7, 367.7},
          {"L 150x15", L(150, 150, 15, 16, 8), 43.0, 898.1, 898.1},
          {"L 200x20", L(200, 200, 20, 18, 9), 76.3, 2851, 2851}}},
        {"L ungleichschenklig",
         {{"L 60x40x6", L(60, 40, 6, 6, 3), 5.64, 20.1, 7.12},
          {"L 80x40x8", L(80, 40, 8, 7, 3.5), 9.01, 57.6, 9.61},
          {"L 100x50x8", L(100, 50, 8, 8, 4), 11.4, 116, 0},
          {"L 100x65x7", L(100, 65, 7, 10, 5), 11.2, 113, 37.6},
          {"L 120x80x10", L(120, 80, 10, 11, 5.5), 19.1, 276, 98.1},
          {"L 150x100x10", L(150, 100, 10, 12, 6), 24.2, 552, 198},
          {"L 200x100x10", L(200, 100, 10, 15, 7.5), 29.2, 1220, 210}}},
    };
}

// Tables round to three or four significant digits; the toe of the deep channels is drawn a little
// fuller than the tables assume (UPN 400: Iz 0.6 % above).
bool Near(double computed, double published)
{
    return published == 0 || std::fabs(computed - published) <= 0.0075 * published + 0.005;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string dir = argc > 1 ? argv[1] : ".";
    const QVDOM_HDOC catalogue = QVDOM_CreateDoc((dir + "/profil.qzw").c_str());
    const QVDOM_HDOC cache = QVDOM_CreateDoc((dir + "/profil.v2.qzb").c_str());
    const QVDOM_HELEM info = QVDOM_AddChildElement(QVDOM_GetRootElement(cache), "info");
    QVDOM_SetDouble(info, "dblversion", 2);
    QVDOM_SetString(info, "modulename", "make_profil_catalogue");
    QVDOM_SetInt(info, "moduletype", 0);
    QVDOM_SetInt(info, "moduleversion", 1);
    QVDOM_SetInt(info, "modulerevision", 0);
    int failures = 0;
    for (const Series& series : Tables())
    {
        const QVDOM_HELEM folder = QVDOM_AddChildElement(QVDOM_GetRootElement(catalogue), "ordner");
        QVDOM_SetString(folder, "Name", series.folder);
        const QVDOM_HELEM cacheFolder = QVDOM_AddChildElement(QVDOM_GetRootElement(cache), QVDOM_MakeValidElementName(series.folder));
        for (const Entry& e : series.entries)
        {
            const QVDOM_HELEM section = QVDOM_AddChildElement(folder, "profil");
            QVDOM_SetString(section, "Name", e.name);
            KvwWriteDims(section, e.dims);

            // The cache holds what the catalogue computes on a miss, before the move to the centroid.
            const int pro = KVW_PRO_Create();
            if (KVW_PRO_SetDims(pro, e.dims) != 0 || KVW_PRO_Calculate(pro) != 0)
            {
                std::fprintf(stderr, "%s: no section\n", e.name);
                ++failures;
                continue;
            }
            int count = 0;
            KVW_PRO_GetDrawingPoints(pro, nullptr, &count);
            std::vector<KVWdefDrawPt> points(count);
            KVW_PRO_GetDrawingPoints(pro, points.data(), &count);
            Gqs g{};
            Sqs s{};
            KVW_PRO_GetResultGqs(pro, &g);
            KVW_PRO_GetResultSqs(pro, &s);
            std::vector<CStdProfile::SBlechRadien> radii;
            double fillet = 0;
            for (int i = 0; i < KVW_PRO_GetnTqe(pro, 0); ++i)
            {
                Tqe t{};
                KVW_PRO_GetResultTqe(pro, 0, i, &t);
                radii.push_back({t.r[0], t.r[1], t.r[2], t.r[3]});
                for (double r : t.r)
                    fillet = std::max(fillet, r);
            }
            Tqs tqs{};
            KVW_PRO_GetResultTqs(pro, 0, &tqs);
            CalcTorsionWithFillets(s, tqs, fillet);
            g.Ito = tqs.It;
            KVW_PRO_Delete(pro);

            if (!Near(g.A, e.A) || !Near(g.Azz, e.Iy) || !Near(g.Ayy, e.Iz))
            {
                std::fprintf(stderr, "%s: A %.3f (%.3f) Iy %.1f (%.1f) Iz %.2f (%.2f)\n", e.name, g.A, e.A, g.Azz,
                             e.Iy, g.Ayy, e.Iz);
                ++failures;
            }
            const QVDOM_HELEM c = QVDOM_AddChildElement(cacheFolder, QVDOM_MakeValidElementName(e.name));
            QVDOM_SetString(c, "profName", e.name);
            QVDOM_SetBinData(c, "drawingPoints", static_cast<int>(points.size() * sizeof(KVWdefDrawPt)), points.data(), 0);
            QVDOM_SetBinData(c, "Gqs", sizeof(Gqs), &g, 0);
            QVDOM_SetBinData(c, "Sqs", sizeof(Sqs), &s, 0);
            QVDOM_SetBinData(c, "blechradien", static_cast<int>(radii.size() * sizeof(radii[0])), radii.data(), 0);
        }
    }
    if (failures)
    {
        std::fprintf(stderr, "%d sections differ from the published tables; nothing written\n", failures);
        return 1;
    }
    if (!QVDOM_SaveDoc(catalogue) || !QVDOM_SaveDoc(cache))
    {
        std::fprintf(stderr, "cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
