#include "profiles/eng_helpers.h"

#include <algorithm>
#include <cmath>

#include "profiles/mate_handler.h"
#include "profiles/std_profile.h"
#include "services/folders.h"

CMateHandler& TheMateHandler()
{
    static CMateHandler handler;
    return handler;
}

CStdProfile& TheStdProfile()
{
    // The material handler comes first and goes last, as the module builds them.
    TheMateHandler();
    static CStdProfile catalogue;
    return catalogue;
}

std::string GetNormName(int type, bool flag)
{
    switch (type)
    {
    case 0: return "EC2";
    case 2: return "SIA 162";
    case 3: return "EC5";
    case 4: return "DIN 1052 Neu";
    case 5: return "DIN 1052";
    case 6: return "DIN 1045";
    case 7: return "DIN 18800";
    case 8: return "EC 3";
    case 9: return "DIN 1053";
    case 10: return "DIN 1053 100";
    case 11: return "SIA 161";
    case 12: return "SIA 262:2003";
    case 13: return "SIA 263:2003";
    case 14: return "SIA 265:2003";
    case 15: return "SIA 266:2003";
    case 16: return "SIA 264:2003";
    case 17: return "SIA 267:2003";
    case 18: return "DIN 1054";
    case 19: return "DIN 1054-1";
    case 20: return "DIN 4017";
    case 21: return "DIN 4017-1";
    case 22: return "SIA 163";
    case 23: return "SIA 164";
    case 24: return "SIA 165";
    case 25: return "SIA 166";
    case 26: return "SIA 167";
    case 27: return "SIA 261:2003";
    case 28: return "EC7";
    case 30: return flag ? "EC2" : "EC2 NA (DE)";
    case 31: return flag ? "EC 3" : "EC3 NA (DE)";
    case 32: return flag ? "EC5" : "EC5 NA (DE)";
    default: return "DIN 1045-1";
    }
}

std::string GetNormNameText(int type, bool flag)
{
    return GetNormName(type, flag);
}

XYZ GetPointAtPercent(const XYZ& a, const XYZ& b, double percent)
{
    const double f = percent / 100;
    return XYZ(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
}

double ClampAtZero(double value)
{
    return std::max(value, 0.0);
}

bool IsSamePolygon(const XYZVector& a, const XYZVector& b)
{
    const size_t n = a.size();
    if (n < 3 || b.size() != n)
        return false;
    const double tol = a[0].tolerance;
    auto same = [tol](const XYZ& p, const XYZ& q) {
        return std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol && std::fabs(p.z - q.z) <= tol;
    };
    for (size_t shift = 0; shift < n; ++shift)
        for (int direction : {1, -1})
        {
            bool all = true;
            for (size_t i = 0; i < n && all; ++i)
            {
                const size_t j = direction > 0 ? (shift + i) % n : (shift + n - i) % n;
                all = same(a[i], b[j]);
            }
            if (all)
                return true;
        }
    return false;
}

int CountParts(const std::string& text, char separator)
{
    StringArray parts;
    SplitString(text, separator, &parts);
    return static_cast<int>(parts.size());
}

int GetProfileExtents(CStdProfile& catalogue, const std::string& series, const std::string& name, double* width,
                      double* height)
{
    int s = -1, p = -1;
    catalogue.FindProfile(series.c_str(), name.c_str(), s, p);
    std::vector<double> x, y;
    std::vector<int> kinds;
    if (p < 0 || !catalogue.GetOutline(s, p, x, y, kinds))
        return -1;
    if (width)
        *width = *std::max_element(x.begin(), x.end()) - *std::min_element(x.begin(), x.end());
    if (height)
        *height = *std::max_element(y.begin(), y.end()) - *std::min_element(y.begin(), y.end());
    return catalogue.GetProfileType(s, p);
}

int GetProfileDimensions(CStdProfile& catalogue, const std::string& series, const std::string& name, double* bo,
                         double* to, double* bu, double* tu, double* hw, double* tw)
{
    int s = -1, p = -1;
    catalogue.FindProfile(series.c_str(), name.c_str(), s, p);
    if (p < 0)
        return -1;
    Sqs sqs{};
    sqs.Ptyp = -1;
    catalogue.GetProfileData(s, p, nullptr, &sqs, nullptr);
    for (auto [out, value] : {std::pair{bo, sqs.bo}, {to, sqs.to}, {bu, sqs.bu}, {tu, sqs.tu}, {hw, sqs.hs}, {tw, sqs.ts}})
        if (out)
            *out = value * 10;
    return sqs.Ptyp;
}

bool GetAngleDimensions(CStdProfile& catalogue, const std::string& designation, double* a, double* b, double* t,
                        double* r)
{
    StringArray parts;
    SplitString(designation, 'x', &parts);
    const std::string name = "L " + designation;
    const char* series = parts.size() == 2 ? "L gleichschenklig" : "L ungleichschenklig";
    int s = -1, p = -1;
    catalogue.FindProfile(series, name.c_str(), s, p);
    if (p < 0)
        return false;
    Sqs sqs{};
    std::vector<CStdProfile::SBlechRadien> radii;
    catalogue.GetProfileData(s, p, nullptr, &sqs, &radii);
    if (sqs.Ptyp != KVW_PTYP_ANGLE)
        return false;
    if (a)
        *a = sqs.hs * 10;
    if (b)
        *b = sqs.bu * 10;
    if (t)
        *t = sqs.ts * 10;
    if (r)
        *r = radii.empty() ? 0 : radii[0].r0 * 10;
    return true;
}

std::string GetTemplateDocumentName(const std::string& module, const std::string& variant)
{
    return GetCommonDataDir() + "/Vorlagen/QV-" + module + (variant.empty() ? "" : "_" + variant) + " Vorbelegung.qvx";
}

void WriteMaterialReference(QVDOM_HELEM elem, const std::string& key, const MaterialReference& ref)
{
    QVDOM_HELEM child = QVDOM_FindFirstChild(elem, key.c_str());
    if (!child)
        child = QVDOM_AddChildElement(elem, key.c_str());
    QVDOM_SetString(child, "kategorie", ref.category.c_str());
    QVDOM_SetString(child, "gruppe", ref.subcategory.c_str());
    QVDOM_SetString(child, "spez", ref.spec.c_str());
    QVDOM_SetString(child, "din", ref.norm.c_str());
    QVDOM_DeleteAllElements(child, "objekt");
    QVDOM_SetString(QVDOM_AddChildElement(child, "objekt"), "Name", ref.object.c_str());
}

bool ReadMaterialReference(QVDOM_HELEM elem, const std::string& key, MaterialReference* ref)
{
    const QVDOM_HELEM child = QVDOM_FindFirstChild(elem, key.c_str());
    if (!child)
        return false;
    ref->category = QVDOM_GetString(child, "kategorie");
    ref->subcategory = QVDOM_GetString(child, "gruppe");
    ref->spec = QVDOM_GetString(child, "spez");
    ref->norm = QVDOM_GetString(child, "din");
    ref->object = QVDOM_GetString(QVDOM_FindFirstChild(child, "objekt"), "Name");
    return true;
}

void WriteSectionReference(CStdProfile& catalogue, QVDOM_HELEM elem, const std::string& key,
                           const std::string& series, const std::string& name)
{
    QVDOM_SetString(elem, (key + "_reihe").c_str(), series.c_str());
    QVDOM_SetString(elem, (key + "_name").c_str(), name.c_str());
    int s = -1, p = -1;
    catalogue.FindProfile(series.c_str(), name.c_str(), s, p);
    QVDOM_SetInt(elem, (key + "_typ").c_str(), p < 0 ? -1 : catalogue.GetProfileType(s, p));
    QVDOM_DeleteAllElements(elem, key.c_str());
    if (p >= 0)
        catalogue.WriteProfileData(s, p, QVDOM_AddChildElement(elem, key.c_str()));
}

bool ReadSectionReference(QVDOM_HELEM elem, const std::string& key, std::string* series, std::string* name)
{
    *series = QVDOM_GetString(elem, (key + "_reihe").c_str());
    *name = QVDOM_GetString(elem, (key + "_name").c_str());
    return !series->empty() || !name->empty();
}
