// Section values for the formula editor: the section is written into a scratch document that the
// profile-data calculator answers in.
#include "profiles/std_profile.h"

namespace {

struct Row
{
    const char* label;
    const char* symbol;
    const char* key;
    const char* unit;
};

constexpr Row kRows[] = {
    {"Querschnittsfläche", "A", "A", "cm\\super 2\\nosupersub "},
    {"Trägheitsmoment y", "I\\sub y\\nosupersub ", "Iy", "cm\\super 4\\nosupersub "},
    {"Trägheitsmoment z", "I\\sub z\\nosupersub ", "Iz", "cm\\super 4\\nosupersub "},
    {"Widerstandsmoment y", "W\\sub y\\nosupersub ", "Wy", "cm\\super 3\\nosupersub "},
    {"Widerstandsmoment z", "W\\sub z\\nosupersub ", "Wz", "cm\\super 3\\nosupersub "},
    {"Breite oben", "b\\sub o\\nosupersub ", "bo", "mm"},
    {"Breite unten", "b\\sub u\\nosupersub ", "bu", "mm"},
    {"Höhe", "h", "h", "mm"},
    {"Flanschdicke oben", "t\\sub o\\nosupersub ", "to", "mm"},
    {"Flanschdicke unten", "t\\sub u\\nosupersub ", "tu", "mm"},
    {"Stegdicke", "s", "s", "mm"},
    {"Torsionswiderstand", "I\\sub t\\nosupersub ", "It", "cm\\super 4\\nosupersub "},
    {"Plastisches Moment y", "M\\sub ply\\nosupersub ", "Mply", "kNm"},
    {"Plastisches Moment z", "M\\sub plz\\nosupersub ", "Mplz", "kNm"},
    {"Plastische Normalkraft", "N\\sub pl\\nosupersub ", "Npl", "kN"},
    {"Plastische Querkraft y", "Q\\sub ply\\nosupersub ", "Qply", "kN"},
    {"Plastische Querkraft z", "Q\\sub plz\\nosupersub ", "Qplz", "kN"},
};

}  // namespace

int RunKonturaLibrary(QVDOM_HDOC doc)
{
    Kontura(doc, 0);
    return 1;
}

void WriteSectionRecord(QVDOM_HELEM elem, const std::string& profName, const std::string& databasePath,
                        const std::string& folder, const Gqs& g, const Sqs& s,
                        const std::vector<CStdProfile::SBlechRadien>& radii)
{
    if (!elem)
        return;
    QVDOM_SetString(elem, "profName", profName.c_str());
    QVDOM_SetString(elem, "DBPath", databasePath.c_str());
    QVDOM_SetString(elem, "folder", folder.c_str());
    const std::pair<const char*, double> values[] = {
        {"A", g.A},     {"Ito", g.Ito}, {"Itg", g.Itg}, {"y0", g.y0},   {"z0", g.z0},   {"Ayy", g.Ayy},
        {"Ayz", g.Ayz}, {"Azz", g.Azz}, {"Ayw", g.Ayw}, {"Azw", g.Azw}, {"Aww", g.Aww}, {"phi", g.phi},
        {"ym", g.ym},   {"zm", g.zm},   {"Byy", g.Byy}, {"Bzz", g.Bzz}, {"Bww", g.Bww}, {"Ptyp", double(s.Ptyp)},
        {"hs", s.hs},   {"ts", s.ts},   {"bo", s.bo},   {"to", s.to},   {"bu", s.bu},   {"tu", s.tu},
    };
    for (const auto& [name, value] : values)
        QVDOM_SetDouble(elem, name, value);
    for (const CStdProfile::SBlechRadien& r : radii)
    {
        const QVDOM_HELEM blech = QVDOM_AddChildElement(elem, "blech");
        QVDOM_SetDouble(blech, "r0", r.r0);
        QVDOM_SetDouble(blech, "r1", r.r1);
        QVDOM_SetDouble(blech, "r2", r.r2);
        QVDOM_SetDouble(blech, "r3", r.r3);
    }
}

void CStdProfile::WriteProfileData(int seriesIndex, int profileIndex, QVDOM_HELEM elem)
{
    RefreshIfChanged();
    CProfileData* section = Section(seriesIndex, profileIndex);
    if (!section || !elem)
        return;
    Gqs g{};
    Sqs s{};
    s.Ptyp = -1;
    std::vector<SBlechRadien> radii;
    GetProfileData(seriesIndex, profileIndex, &g, &s, &radii);
    WriteSectionRecord(elem, section->name, section->db == m_userDb ? m_userPath : m_standardPath, section->folder, g,
                       s, radii);
}

void CStdProfile::GetSectionValues(int seriesIndex, int profileIndex, StringArray& labels, StringArray& symbols,
                                   std::vector<double>& values, StringArray& units)
{
    RefreshIfChanged();
    if (!Section(seriesIndex, profileIndex))
        return;
    const QVDOM_HDOC doc = QVDOM_CreateDoc("kontura.qvx");
    if (!doc)
        return;
    QVDOM_HELEM elem = QVDOM_GetRootElement(doc);
    for (const char* step : {"input", "profile", "kontura"})
        if (elem)
            elem = QVDOM_AddChildElement(elem, step);
    if (elem)
    {
        WriteProfileData(seriesIndex, profileIndex, elem);
        RunKonturaLibrary(doc);
        if (const QVDOM_HELEM result = QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "result"))
            for (const Row& row : kRows)
            {
                labels.push_back(row.label);
                symbols.push_back(row.symbol);
                values.push_back(QVDOM_GetDouble(result, row.key));
                units.push_back(row.unit);
            }
    }
    QVDOM_CloseDoc(doc);
}
