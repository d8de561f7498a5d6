#include "profiles/std_profile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <strings.h>

#include "base/textcore.h"
#include "platform/os/os_message.h"
#include "platform/os/os_process.h"
#include "profiles/idx_pro.h"
#include "services/folders.h"
#include "services/logfile.h"
#include "services/programs.h"
#include "services/registry.h"

namespace {

// The cache blobs are bounded: no outline beyond this many points, no more plates than this.
constexpr int kMaxCachedPoints = 100000;
constexpr int kMaxCachedPlates = 1000;
// The folder walk of one catalogue stops at this many folders.
constexpr size_t kMaxFolders = 100000;

struct SectionRegistry
{
    std::map<std::string, int> byPath;
    std::map<int, std::string> pathOf;
    std::map<int, int> references;
    // The library's own tables are made first, so they outlive the registry at exit.
    SectionRegistry() { KVW_DB_Close(-1); }
    ~SectionRegistry()
    {
        for (const auto& [handle, path] : pathOf)
            KVW_DB_Close(handle);
    }
};

SectionRegistry& Registry()
{
    static SectionRegistry registry;
    return registry;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string RemoveAll(std::string text, const std::string& part)
{
    for (size_t pos; !part.empty() && (pos = text.find(part)) != std::string::npos;)
        text.erase(pos, part.size());
    return text;
}

std::string DatabasePath(int db)
{
    char path[KVW_PATH_SIZE] = {};
    KVW_DB_GetFilePath(db, path);
    return qor::TrimBlanks(path);
}

// Reads a binary attribute of whole records, at most maxCount of them.
template <typename T>
std::vector<T> ReadRecords(QVDOM_HELEM elem, const char* name, int maxCount)
{
    const int length = QVDOM_GetBinDataLength(elem, name);
    const int count = std::min(length / static_cast<int>(sizeof(T)), maxCount);
    std::vector<T> records(std::max(count, 0));
    if (count > 0)
        QVDOM_GetBinData(elem, name, records.data(), count * static_cast<int>(sizeof(T)));
    return records;
}

}  // namespace

int OpenSectionDatabase(const char* path, int mode)
{
    if (!path)
        return -1;
    SectionRegistry& reg = Registry();
    auto it = reg.byPath.find(path);
    if (it != reg.byPath.end())
    {
        ++reg.references[it->second];
        return it->second;
    }
    const int handle = KVW_DB_Open(path, mode);
    if (handle < 0)
        return -1;
    reg.byPath[path] = handle;
    reg.pathOf[handle] = path;
    reg.references[handle] = 1;
    return handle;
}

int CloseSectionDatabase(int handle)
{
    SectionRegistry& reg = Registry();
    auto ref = reg.references.find(handle);
    if (ref != reg.references.end() && ref->second > 1)
        return --ref->second;
    if (handle >= 0)
        KVW_DB_Close(handle);
    auto path = reg.pathOf.find(handle);
    if (path != reg.pathOf.end())
    {
        reg.byPath.erase(path->second);
        reg.pathOf.erase(path);
    }
    reg.references.erase(handle);
    return 0;
}

std::string GetUserProfileDir()
{
    std::string dir = GetSuiteBaseDir();
    CRegistry reg;
    std::string value;
    if (reg.Connect(HKEY_CURRENT_USER) && reg.Open("software\\QOR\\Kickbay", KEY_ALL_ACCESS) &&
        reg.GetStringValue("userProfil", &value) && !value.empty())
        dir = value;
    return RemoveAll(dir, "/userProfil.qzw");
}

void CalcTorsionWithFillets(const Sqs& sqs, Tqs& tqs, double r)
{
    if (sqs.first != 0 || sqs.Ptyp != 0 || std::fabs(sqs.bo - sqs.bu) >= 1e-5 || std::fabs(sqs.to - sqs.tu) >= 1e-5)
        return;
    const double b = sqs.bo, t = sqs.to, hw = sqs.hs, s = sqs.ts;
    if (!(t > 0) || !(b > 0) || 2 * r + t <= 0)
        return;
    const double alpha = (0.145 + 0.1 * r / t) * s / t;
    const double D = ((t + r) * (t + r) + s * (r + s / 4)) / (2 * r + t);
    tqs.It = 2 * (b * t * t * t / 3) * (1 - 0.63 * t / b) + hw * s * s * s / 3 + 2 * alpha * std::pow(D, 4);
}

// ---- one section ------------------------------------------------------------------------------------

CStdProfile::CProfileData::CProfileData(std::string name_, std::string folder_, int db_)
    : name(qor::TrimBlanks(name_)), folder(qor::TrimBlanks(folder_)), db(db_)
{
}

bool CStdProfile::CProfileData::ReadCache(SCacheDoc* cache, int& type, Gqs* g, Sqs* s,
                                          std::vector<SBlechRadien>& radiiOut, std::vector<KVWdefDrawPt>& points)
{
    CLogFile(logPath).WriteLine("CStdProfile():1042");
    if (!cache->tried)
    {
        cache->tried = true;
        cache->db = db;
        cache->path = DatabasePath(db);
        if (cache->path.size() < 4)
            cache->path.clear();
        else
            cache->path = cache->path.substr(0, cache->path.size() - 3) + "v2.qzb";
    }
    if (cache->path.empty())
        return false;
    const std::string folderName = QVDOM_MakeValidElementName(RemoveAll(folder, "\\").c_str());
    StringArray parts;
    SplitString(RemoveAll(name, "/"), '\\', &parts);
    if (parts.empty())
        return false;
    std::string sectionName = QVDOM_MakeValidElementName(parts.back().c_str());
    if (!cache->doc)
    {
        cache->doc = QVDOM_OpenDoc(cache->path.c_str());
        if (!cache->doc)
            return false;
        cache->root = QVDOM_GetRootElement(cache->doc);
        cache->info = QVDOM_FindFirstChild(cache->root, "info");
    }
    const QVDOM_HELEM dir = QVDOM_FindFirstChild(cache->root, folderName.c_str());
    if (!dir)
        return false;
    auto find = [&](const std::string& elemName) {
        for (QVDOM_HELEM e = QVDOM_FindFirstChild(dir, elemName.c_str()); e; e = QVDOM_FindNextChild(e, elemName.c_str()))
            if (EqualNoCase(QVDOM_GetString(e, "profName"), name))
                return e;
        return QVDOM_HELEM(0);
    };
    QVDOM_HELEM elem = find(sectionName);
    if (!elem)
        elem = find(RemoveAll(sectionName, "_"));
    if (!elem)
        return false;
    points = ReadRecords<KVWdefDrawPt>(elem, "drawingPoints", kMaxCachedPoints);
    QVDOM_GetBinData(elem, "Gqs", g, sizeof(Gqs));
    QVDOM_GetBinData(elem, "Sqs", s, sizeof(Sqs));
    radiiOut = ReadRecords<SBlechRadien>(elem, "blechradien", kMaxCachedPlates);
    type = s->Ptyp;
    CLogFile(logPath).WriteLine("CStdProfile():1238");
    return true;
}

bool CStdProfile::CProfileData::GetData(SCacheDoc* cache, std::vector<double>& x, std::vector<double>& y,
                                        std::vector<int>& kinds, int& type, Gqs* gOut, Sqs* sOut)
{
    if (outlineX.empty())
    {
        const int pro = KVW_PRO_Create();
        KVW_DB_GetProject(db, (folder + "\\" + name).c_str(), pro);
        auto g = std::make_unique<Gqs>();
        auto s = std::make_unique<Sqs>();
        std::vector<KVWdefDrawPt> points;
        std::vector<SBlechRadien> plates;
        int ptyp = -1;
        if (!cache || !ReadCache(cache, ptyp, g.get(), s.get(), plates, points))
        {
            int count = 0;
            KVW_PRO_GetDrawingPoints(pro, nullptr, &count);
            if (count < 1)
            {
                KVW_PRO_Delete(pro);
                return false;
            }
            points.resize(count);
            KVW_PRO_GetDrawingPoints(pro, points.data(), &count);
            points.resize(std::max(count, 0));
            KVW_PRO_Calculate(pro);
            if (KVW_PRO_GetResultSqs(pro, s.get()) == -1)
                s->Ptyp = -1;
            ptyp = s->Ptyp;
            KVW_PRO_GetResultGqs(pro, g.get());
            if (KVW_PRO_GetnTqs(pro) == 1)
            {
                const int n = std::max(KVW_PRO_GetnTqe(pro, 0), 0);
                plates.assign(n, SBlechRadien{});
                double fillet = 0;
                for (int i = 0; i < n; ++i)
                {
                    Tqe tqe{};
                    KVW_PRO_GetResultTqe(pro, 0, i, &tqe);
                    plates[i] = {tqe.r[0], tqe.r[1], tqe.r[2], tqe.r[3]};
                    for (double r : tqe.r)
                        fillet = std::max(fillet, r);
                }
                Tqs tqs{};
                KVW_PRO_GetResultTqs(pro, 0, &tqs);
                CalcTorsionWithFillets(*s, tqs, fillet);
                g->Ito = tqs.It;
            }
        }
        if (points.empty())
        {
            KVW_PRO_Delete(pro);
            return false;
        }
        const double ys = g->y0, zs = g->z0;
        g->y0 = g->z0 = 0;
        g->ym -= ys, g->zm -= zs;
        for (double* p : {s->p1, s->p2, s->p3, s->p4, s->p5})
            p[0] -= ys, p[1] -= zs;
        KVW_PRO_Delete(pro);
        for (const KVWdefDrawPt& p : points)
        {
            outlineX.push_back(p.x - ys);
            outlineY.push_back(p.y - zs);
            outlineKinds.push_back(p.kind);
        }
        profileType = ptyp;
        gqs = std::move(g);
        sqs = std::move(s);
        radii = std::move(plates);
    }
    x = outlineX;
    y = outlineY;
    kinds = outlineKinds;
    type = profileType;
    if (gOut)
        *gOut = *gqs;
    if (sOut)
        *sOut = *sqs;
    return true;
}

// ---- the catalogue -----------------------------------------------------------------------------------

CStdProfile::CStdProfile()
    : CStdProfile(GetSuiteBaseDir() + "/profil.qzw", GetUserProfileDir() + "/userProfil.qzw", GetStartupLogPath())
{
}

CStdProfile::CStdProfile(std::string standardPath, std::string userPath, std::string logPath)
    : m_logPath(std::move(logPath)), m_standardPath(std::move(standardPath)), m_userPath(std::move(userPath))
{
    Registry();  // made before the catalogue, so it is still there when the catalogue goes
    Log("CStdProfile():34");
    Log("CStdProfile():41");
}

CStdProfile::~CStdProfile()
{
    if (m_read)
        Clear();
    for (const auto& cache : m_caches)
        if (cache->doc)
            QVDOM_CloseDoc(cache->doc);
}

void CStdProfile::Log(const char* text) const
{
    CLogFile(m_logPath).WriteLine(text);
}

void CStdProfile::RefreshIfChanged()
{
    if (m_read)
    {
        std::array<unsigned char, 16> now{};
        QVDOM_GetFingerPrintOfFile(m_userPath.c_str(), now.data());
        if (now != m_userFingerprint)
        {
            Clear();
            ReadCatalogues(true);
        }
    }
    else
        ReadCatalogues(true);
    m_read = true;
}

void CStdProfile::ReadCatalogues(bool includeRoot)
{
    Log("CStdProfile():132 start reading profil.qzw");
    size_t first = 0;
    if (m_standardDb >= 0)
        first = 1;
    else
        m_standardDb = OpenSectionDatabase(m_standardPath.c_str(), 0);
    Log("CStdProfile():134 start reading userProfil.qzw");
    QVDOM_GetFingerPrintOfFile(m_userPath.c_str(), m_userFingerprint.data());
    if (m_userDb < 0)
        m_userDb = OpenSectionDatabase(m_userPath.c_str(), 0);
    else
        first = m_further.size() + 1;
    Log("CStdProfile():136 finish reading qzw");
    Log("CStdProfile():144");
    for (FurtherDb& db : m_further)
        if (db.handle < 0)
            db.handle = OpenSectionDatabase(db.path.c_str(), 0);
    Log("CStdProfile():150");
    for (size_t index = first; index <= m_further.size() + 1; ++index)
    {
        const int db = index == 0 ? m_standardDb : index == 1 ? m_userDb : m_further[index - 2].handle;
        // a database read before is not read twice (a further database added while the user
        // catalogue has none would otherwise give its series again)
        if (db >= 0 && !m_walked.insert(db).second)
            continue;
        std::string rootName = index == 0 ? m_standardPath : index == 1 ? m_userPath : m_further[index - 2].path;
        rootName = RemoveAll(rootName, ".qzw");
        std::vector<std::string> queue{""};
        for (size_t head = 0; head < queue.size(); ++head)
        {
            const std::string folder = queue[head];
            StringArray names;
            char name[KVW_NAME_SIZE] = {};
            for (int kind = KVW_DB_GetFirstFolderMember(db, folder.c_str(), name); kind != -1;
                 kind = KVW_DB_GetNextFolderMember(db, name))
            {
                if (kind == 0)
                {
                    if (includeRoot || !folder.empty())
                        names.push_back(name);
                }
                else if (name[0] != '\0' && !std::strchr(name, '\\') && queue.size() < kMaxFolders)
                    // a folder without name or with a backslash in it cannot be named by a path:
                    // its path would name its parent again and the walk would not end
                    queue.push_back(folder + "\\" + name);
            }
            if (names.empty())
                continue;
            std::vector<std::unique_ptr<CProfileData>> series;
            for (const std::string& n : names)
            {
                series.push_back(std::make_unique<CProfileData>(n, folder, db));
                series.back()->logPath = m_logPath;
            }
            m_series.push_back(std::move(series));
            m_seriesNames.push_back(folder.empty() ? rootName : folder.substr(1));
        }
    }
    Log("CStdProfile():215");
}

void CStdProfile::Clear()
{
    m_series.clear();
    m_seriesNames.clear();
    CloseSectionDatabase(m_standardDb);
    CloseSectionDatabase(m_userDb);
    for (const FurtherDb& db : m_further)
        CloseSectionDatabase(db.handle);
    m_further.clear();
    m_walked.clear();
    m_standardDb = m_userDb = -1;
    m_read = false;
}

void CStdProfile::GetSeriesNames(StringArray& out)
{
    RefreshIfChanged();
    out = m_seriesNames;
}

void CStdProfile::FindProfile(const char* series, const char* profile, int& seriesIndex, int& profileIndex)
{
    seriesIndex = profileIndex = -1;
    RefreshIfChanged();
    const std::string wantedSeries = series ? series : "";
    const std::string wantedProfile = profile ? profile : "";
    for (size_t i = 0; i < m_seriesNames.size() && seriesIndex < 0; ++i)
        if (EqualNoCase(m_seriesNames[i], wantedSeries))
            seriesIndex = static_cast<int>(i);
    if (seriesIndex < 0)
        return;
    const auto& list = m_series[seriesIndex];
    for (size_t i = 0; i < list.size(); ++i)
        if (EqualNoCase(list[i]->name, wantedProfile))
            profileIndex = static_cast<int>(i);
}

CStdProfile::CProfileData* CStdProfile::Section(int seriesIndex, int profileIndex)
{
    if (seriesIndex < 0 || seriesIndex >= static_cast<int>(m_series.size()))
        return nullptr;
    const auto& list = m_series[seriesIndex];
    if (profileIndex < 0 || profileIndex >= static_cast<int>(list.size()))
        return nullptr;
    return list[profileIndex].get();
}

CStdProfile::SCacheDoc* CStdProfile::CacheFor(int db)
{
    // The cache is named after its catalogue's file, so it is kept per file path: a user section
    // never answers for a standard section of the same name.
    const std::string path = DatabasePath(db);
    for (const auto& cache : m_caches)
        if (cache->db == db || (!path.empty() && DatabasePath(cache->db) == path))
        {
            cache->db = db;
            return cache.get();
        }
    m_caches.push_back(std::make_unique<SCacheDoc>());
    return m_caches.back().get();
}

void CStdProfile::GetProfileNamesByIndex(int seriesIndex, StringArray& out, int typeFilter)
{
    RefreshIfChanged();
    if (seriesIndex < 0 || seriesIndex >= static_cast<int>(m_series.size()))
        return;
    out.clear();
    const auto& list = m_series[seriesIndex];
    int type = typeFilter == -1 ? -1 : GetProfileType(seriesIndex, 0);
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (typeFilter != -1 && list[i]->db != m_standardDb)
            type = GetProfileType(seriesIndex, static_cast<int>(i));
        if (typeFilter == -1 || type == typeFilter)
            out.push_back(list[i]->name);
    }
}

void CStdProfile::GetProfileNames(const char* seriesName, StringArray& out, int typeFilter)
{
    int series = -1, profile = -1;
    FindProfile(seriesName, "", series, profile);
    GetProfileNamesByIndex(series, out, typeFilter);
}

int CStdProfile::GetProfileType(int seriesIndex, int profileIndex, std::string* databasePath)
{
    RefreshIfChanged();
    CProfileData* section = Section(seriesIndex, profileIndex);
    if (!section)
        return -1;
    std::vector<double> x, y;
    std::vector<int> kinds;
    int type = -1;
    if (!section->GetData(CacheFor(section->db), x, y, kinds, type, nullptr, nullptr))
        type = -1;
    if (databasePath)
        *databasePath = DatabasePath(section->db);
    return type;
}

void CStdProfile::GetProfileData(int seriesIndex, int profileIndex, Gqs* gqs, Sqs* sqs,
                                 std::vector<SBlechRadien>* radii)
{
    RefreshIfChanged();
    CProfileData* section = Section(seriesIndex, profileIndex);
    if (!section)
        return;
    std::vector<double> x, y;
    std::vector<int> kinds;
    int type = -1;
    if (!section->GetData(CacheFor(section->db), x, y, kinds, type, gqs, sqs))
        return;
    if (radii)
        radii->insert(radii->end(), section->radii.begin(), section->radii.end());
}

bool CStdProfile::GetOutline(int seriesIndex, int profileIndex, std::vector<double>& x, std::vector<double>& y,
                             std::vector<int>& kinds)
{
    RefreshIfChanged();
    CProfileData* section = Section(seriesIndex, profileIndex);
    int type = -1;
    return section && section->GetData(CacheFor(section->db), x, y, kinds, type, nullptr, nullptr);
}

// ---- editing and storing sections ---------------------------------------------------------------------

int CStdProfile::EditInSectionEditor(int seriesIndex, int profileIndex, const std::string& databasePath)
{
    RefreshIfChanged();
    CProfileData* section = Section(seriesIndex, profileIndex);
    if (section && (m_userDb < 0 || section->db != m_userDb))
    {
        char text[1024];
        std::snprintf(text, sizeof text,
                      "Es wird jetzt die Benutzer-Profildatenbank mit\ndem Querschnittseditor QV-SEKO geöffnet.\n\n"
                      "Soll eine Kopie des Profils '%s' aus\nder Reihe '%s' angelegt werden?",
                      section->name.c_str(), m_seriesNames[seriesIndex].c_str());
        const int answer = QorMessageBox(text, "", MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return 0;
        if (answer == IDYES)
            CopySectionToDatabase(seriesIndex, profileIndex, m_userPath, "\\Eigene Profile");
    }
    const std::string editor = GetSuiteBaseDir() + "/prog/sekow2";
    const std::string file = databasePath.empty() ? m_userPath : databasePath;
    // the file is one argument of its own: no quoting, no shell
    RunProgramAndWait({editor, file}, SW_SHOWNORMAL);
    return QorFindSuiteProgram(editor).empty() ? 0 : 1;
}

bool CStdProfile::SaveCalculatedSection(int pro, const std::string& databasePath, const std::string& folder,
                                        const std::string& name)
{
    return StoreSection(pro, databasePath, folder, name, true);
}

bool CStdProfile::CopySectionToDatabase(int seriesIndex, int profileIndex, const std::string& databasePath,
                                        const std::string& folder)
{
    RefreshIfChanged();
    CProfileData* section = Section(seriesIndex, profileIndex);
    if (!section)
        return false;
    const int pro = KVW_PRO_Create();
    bool ok = KVW_DB_GetProject(section->db, (section->folder + "\\" + section->name).c_str(), pro) == 0;
    ok = ok && StoreSection(pro, databasePath, folder, section->name, false);
    KVW_PRO_Delete(pro);
    return ok;
}

int CStdProfile::AddDatabase(const std::string& path)
{
    for (const FurtherDb& db : m_further)
        if (EqualNoCase(db.path, path))
            return db.handle;
    RefreshIfChanged();
    m_further.push_back({-1, path});
    ReadCatalogues(true);
    const int handle = m_further.back().handle;
    if (handle < 0)
        m_further.pop_back();
    return handle;
}

bool CStdProfile::RemoveDatabase(int handle)
{
    auto it = std::find_if(m_further.begin(), m_further.end(), [&](const FurtherDb& db) { return db.handle == handle; });
    if (handle < 0 || it == m_further.end())
        return false;
    // its series go with it: their sections could not be loaded any more
    for (size_t i = m_series.size(); i-- > 0;)
        if (!m_series[i].empty() && m_series[i].front()->db == handle)
        {
            m_series.erase(m_series.begin() + i);
            m_seriesNames.erase(m_seriesNames.begin() + i);
        }
    CloseSectionDatabase(handle);
    m_walked.erase(handle);
    m_further.erase(it);
    return true;
}

bool CStdProfile::RemoveDatabase(const std::string& path)
{
    for (const FurtherDb& db : m_further)
        if (EqualNoCase(db.path, path))
            return RemoveDatabase(db.handle);
    return false;
}

bool CStdProfile::UserCatalogueChanged() const
{
    std::array<unsigned char, 16> now{};
    QVDOM_GetFingerPrintOfFile(m_userPath.c_str(), now.data());
    return now != m_userFingerprint;
}

int CStdProfile::WriteSeriesSorted(int seriesIndex, QVDOM_HELEM elem)
{
    RefreshIfChanged();
    if (!elem || seriesIndex < 0 || seriesIndex >= static_cast<int>(m_series.size()))
        return 0;
    std::vector<std::pair<double, int>> order;
    for (int i = 0; i < static_cast<int>(m_series[seriesIndex].size()); ++i)
    {
        Gqs g{};
        GetProfileData(seriesIndex, i, &g, nullptr, nullptr);
        order.emplace_back(g.A, i);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [area, i] : order)
        WriteProfileData(seriesIndex, i, QVDOM_AddChildElement(elem, "profil"));
    return static_cast<int>(order.size());
}

// ---- outlines and lists ---------------------------------------------------------------------------------

bool CStdProfile::GetContour(int seriesIndex, int profileIndex, std::vector<double>& x, std::vector<double>& y,
                             int arcPoints)
{
    std::vector<double> px, py;
    std::vector<int> kinds;
    if (!GetOutline(seriesIndex, profileIndex, px, py, kinds))
        return false;
    std::vector<KVWdefDrawPt> points(px.size());
    for (size_t i = 0; i < px.size(); ++i)
        points[i] = {px[i], py[i], kinds[i], 0};
    ReplaceArcCentres(points, arcPoints, x, y);
    return true;
}

bool CStdProfile::GetNextSegment(int seriesIndex, int profileIndex, int arcPoints, double* y1, double* z1, double* y2,
                                 double* z2)
{
    std::vector<double> x, y;
    if (!GetContour(seriesIndex, profileIndex, x, y, arcPoints) || m_segment >= x.size())
        return false;
    const size_t next = (m_segment + 1) % x.size();
    *y1 = x[m_segment], *z1 = y[m_segment], *y2 = x[next], *z2 = y[next];
    ++m_segment;
    return true;
}

int CStdProfile::GetPlateCount(int seriesIndex, int profileIndex)
{
    std::vector<SBlechRadien> radii;
    GetProfileData(seriesIndex, profileIndex, nullptr, nullptr, &radii);
    return static_cast<int>(radii.size());
}

bool CStdProfile::GetPlate(int seriesIndex, int profileIndex, int plate, SBlechRadien* radiiOut)
{
    std::vector<SBlechRadien> radii;
    GetProfileData(seriesIndex, profileIndex, nullptr, nullptr, &radii);
    if (plate < 0 || plate >= static_cast<int>(radii.size()) || !radiiOut)
        return false;
    *radiiOut = radii[plate];
    return true;
}

int CStdProfile::GetProfileCount(int seriesIndex)
{
    RefreshIfChanged();
    if (seriesIndex < 0 || seriesIndex >= static_cast<int>(m_series.size()))
        return -1;
    return static_cast<int>(m_series[seriesIndex].size());
}

void CStdProfile::GetSeriesNamesByType(int type, StringArray& out)
{
    RefreshIfChanged();
    out.clear();
    for (int i = 0; i < static_cast<int>(m_series.size()); ++i)
        if (GetProfileType(i, 0) == type)
            out.push_back(m_seriesNames[i]);
}

std::string CStdProfile::GetSeriesName(int seriesIndex)
{
    RefreshIfChanged();
    if (seriesIndex < 0 || seriesIndex >= static_cast<int>(m_series.size()))
        return {};
    return m_seriesNames[seriesIndex];
}

std::string CStdProfile::GetProfileName(int seriesIndex, int profileIndex)
{
    RefreshIfChanged();
    const CProfileData* section = Section(seriesIndex, profileIndex);
    return section ? section->name : std::string();
}

int CStdProfile::GetSeriesIndex(const std::string& seriesName)
{
    int series = -1, profile = -1;
    FindProfile(seriesName.c_str(), "", series, profile);
    return series;
}

bool CStdProfile::ProfileExists(const std::string& series, const std::string& name)
{
    int s = -1, p = -1;
    FindProfile(series.c_str(), name.c_str(), s, p);
    return p >= 0;
}

int CStdProfile::CreateCalculator(const std::string& series, const std::string& name)
{
    int s = -1, p = -1;
    FindProfile(series.c_str(), name.c_str(), s, p);
    const CProfileData* section = Section(s, p);
    if (!section)
        return -1;
    const int pro = KVW_PRO_Create();
    if (KVW_DB_GetProject(section->db, (section->folder + "\\" + section->name).c_str(), pro) != 0 ||
        KVW_PRO_Calculate(pro) != 0)
    {
        KVW_PRO_Delete(pro);
        return -1;
    }
    return pro;
}

int CStdProfile::Refresh()
{
    RefreshIfChanged();
    return 2;
}
