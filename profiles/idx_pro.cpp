#include "profiles/idx_pro.h"

#include <cmath>

#include "base/numtext.h"
#include "platform/os/os_message.h"
#include "profiles/std_profile.h"

void ReplaceArcCentres(const std::vector<KVWdefDrawPt>& points, int arcPoints, std::vector<double>& x,
                       std::vector<double>& y)
{
    x.clear();
    y.clear();
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i)
    {
        const KVWdefDrawPt& p = points[i];
        if ((p.kind != 2 && p.kind != -2) || n < 3)
        {
            x.push_back(p.x);
            y.push_back(p.y);
            continue;
        }
        const KVWdefDrawPt& from = points[(i + n - 1) % n];
        const KVWdefDrawPt& to = points[(i + 1) % n];
        const double r = std::hypot(from.x - p.x, from.y - p.y);
        const double a1 = std::atan2(from.y - p.y, from.x - p.x);
        double sweep = std::atan2(to.y - p.y, to.x - p.x) - a1;
        if (p.kind == 2)
            while (sweep <= 0)
                sweep += 2 * M_PI;
        else
            while (sweep >= 0)
                sweep -= 2 * M_PI;
        for (int k = 1; k <= arcPoints; ++k)
        {
            const double a = a1 + sweep * k / (arcPoints + 1);
            x.push_back(p.x + r * std::cos(a));
            y.push_back(p.y + r * std::sin(a));
        }
    }
}

std::vector<KVWdefDrawPt> DrawingPointsOf(int pro)
{
    int count = 0;
    if (KVW_PRO_GetDrawingPoints(pro, nullptr, &count) != 0 || count < 1)
        return {};
    std::vector<KVWdefDrawPt> points(count);
    KVW_PRO_GetDrawingPoints(pro, points.data(), &count);
    points.resize(std::max(count, 0));
    return points;
}

bool StoreSection(int pro, const std::string& databasePath, const std::string& folder, const std::string& name,
                  bool replace)
{
    if (name.empty())
        return false;
    int db = OpenSectionDatabase(databasePath.c_str(), 2);
    if (db < 0)
        db = OpenSectionDatabase(databasePath.c_str(), 3);
    if (db < 0)
        return false;
    StringArray parts;
    SplitString(folder, '\\', &parts);
    std::string path;
    bool ok = true;
    for (const std::string& part : parts)
        if (!part.empty() && ok)
        {
            path += "\\" + part;
            ok = KVW_DB_MakeFolder(db, path.c_str()) == 0;
        }
    const std::string sectionPath = path + "\\" + name;
    if (ok && replace)
        KVW_DB_DeleteProject(db, sectionPath.c_str());
    ok = ok && KVW_DB_AddProject(db, sectionPath.c_str(), pro) == 0 && KVW_DB_Save(db) == 0;
    CloseSectionDatabase(db);
    return ok;
}

CIdxPro::~CIdxPro()
{
    Delete();
}

CIdxPro::CIdxPro(const CIdxPro& other)
{
    CopyFrom(other);
}

CIdxPro& CIdxPro::operator=(const CIdxPro& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

bool CIdxPro::Create(bool wallLines)
{
    Delete();
    m_handle = KVW_PRO_Create();
    if (KVW_PRO_Init(m_handle, wallLines ? 1 : 0) == 0)
        return true;
    Delete();
    return false;
}

bool CIdxPro::CopyFrom(const CIdxPro& source)
{
    const int copy = KVW_PRO_Create();
    KVW_PRO_Init(copy, 1);
    KvwSectionDims dims;
    if (KVW_PRO_GetDims(source.m_handle, &dims) == 0)
        // a rolled section has no wall lines: it is copied by its dimensions
        KVW_PRO_SetDims(copy, dims);
    for (int i = 0, n = KVW_PRO_GetnWLine(source.m_handle); i < n; ++i)
    {
        KvwWLine l;
        KVW_PRO_GetWLine(source.m_handle, i, &l);
        const int j = KVW_PRO_AddWLine(copy, l.y1, l.z1, l.y2, l.z2, l.t);
        KVW_PRO_SetWLineGroup(copy, j, KVW_PRO_GetWLineGroup(source.m_handle, i));
        KVW_PRO_SetWLineParam(copy, j, KVW_PRO_GetWLineParam(source.m_handle, i));
    }
    Delete();
    m_handle = copy;
    Recalculate();
    return source.m_handle >= 0;
}

void CIdxPro::Centre()
{
    double record[KVW_EXT_RECORD] = {};
    if (KVW_EXT_Function(2, m_handle, record) != 0)
        return;
    if (std::fabs(record[4]) > 0.01 || std::fabs(record[5]) > 0.01)
    {
        KVW_PRO_Move(m_handle, -record[4], -record[5]);
        m_calculated = KVW_PRO_Calculate(m_handle) == 0;
    }
}

void CIdxPro::SetHandle(int handle)
{
    if (handle != m_handle)
        Delete();
    m_handle = handle;
    Recalculate();
}

void CIdxPro::Recalculate()
{
    m_calculated = KVW_PRO_Calculate(m_handle) == 0;
    Centre();
}

void CIdxPro::Delete()
{
    if (m_handle >= 0)
        KVW_PRO_Delete(m_handle);
    m_handle = -1;
    m_calculated = false;
}

bool CIdxPro::Load(const std::string& databasePath, const std::string& folder, const std::string& name)
{
    const int db = OpenSectionDatabase(databasePath.c_str(), 0);
    if (db < 0)
        return false;
    const std::string path = (folder.empty() ? "" : "\\" + folder) + "\\" + name;
    if (m_handle < 0)
        m_handle = KVW_PRO_Create();
    const bool ok = KVW_DB_GetProject(db, path.c_str(), m_handle) == 0;
    CloseSectionDatabase(db);
    if (ok)
        Recalculate();
    else
        m_calculated = false;
    return ok;
}

bool CIdxPro::Save(const std::string& databasePath, const std::string& folder, const std::string& name) const
{
    return m_handle >= 0 && StoreSection(m_handle, databasePath, folder, name, true);
}

bool CIdxPro::GetContour(std::vector<double>& x, std::vector<double>& y, int arcPoints) const
{
    const std::vector<KVWdefDrawPt> points = DrawingPointsOf(m_handle);
    if (points.empty())
    {
        QorMessageBox("GetContour::GetDrawingPoints failed");
        return false;
    }
    ReplaceArcCentres(points, arcPoints, x, y);
    return true;
}

bool CIdxPro::GetResults(Gqs* gqs, Sqs* sqs, Tqs* tqs) const
{
    if (sqs)
    {
        sqs->Ptyp = -1;
        KVW_PRO_GetResultSqs(m_handle, sqs);
    }
    bool ok = m_calculated;
    if (gqs)
        ok = KVW_PRO_GetResultGqs(m_handle, gqs) == 0 && ok;
    if (tqs)
        ok = KVW_PRO_GetResultTqs(m_handle, 0, tqs) == 0 && ok;
    return ok;
}

int CIdxPro::GetPlateCount() const
{
    return KVW_PRO_GetnTqe(m_handle, 0);
}

bool CIdxPro::GetPlate(int i, Tqe* tqe) const
{
    return KVW_PRO_GetResultTqe(m_handle, 0, i, tqe) == 0;
}

std::string CIdxPro::Summary() const
{
    Gqs g{};
    KVW_PRO_GetResultGqs(m_handle, &g);
    // always with a decimal point, whatever the locale
    return "A=" + FormatDouble(g.A, 2) + " Iy=" + FormatDouble(g.Azz, 2) + " Iz=" + FormatDouble(g.Ayy, 2) +
           " It=" + FormatDouble(g.Ito + g.Itg, 2) + " ym=" + FormatDouble(g.ym, 2) + " zm=" + FormatDouble(g.zm, 2) +
           " phi=" + FormatDouble(g.phi, 2);
}

void CIdxPro::WriteData(QVDOM_HELEM elem, const std::string& profName, const std::string& databasePath,
                        const std::string& folder) const
{
    Gqs g{};
    Sqs s{};
    GetResults(&g, &s, nullptr);
    std::vector<CStdProfile::SBlechRadien> radii;
    for (int i = 0, n = GetPlateCount(); i < n; ++i)
    {
        Tqe tqe{};
        GetPlate(i, &tqe);
        radii.push_back({tqe.r[0], tqe.r[1], tqe.r[2], tqe.r[3]});
    }
    WriteSectionRecord(elem, profName, databasePath, folder, g, s, radii);
}
