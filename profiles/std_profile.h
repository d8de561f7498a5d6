#pragma once
// The program-wide catalogue of steel sections: the standard catalogue "profil.qzw" in the suite
// folder and the user catalogue "userProfil.qzw", read at the first lookup and again whenever the
// user catalogue file changes. Each series is a catalogue folder that holds sections directly.
// A section's outline and values are loaded on first use, from the cache document next to its
// catalogue or else from the section calculator, and kept until the catalogues are read again.
//
// Indices are 0-based; an index outside the lists answers -1 or nothing, never an exception.
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "platform/docstore/qvdom.h"
#include "platform/sections/kvw.h"

// The section-database registry: each path is opened once and shared by reference count.
int OpenSectionDatabase(const char* path, int mode);
// The references left; 0 when the database was closed.
int CloseSectionDatabase(int handle);

// The user's catalogue folder: the registry value "userProfil" under "software\QOR\Kickbay" (a
// folder or the catalogue's own path), else the suite's base folder.
std::string GetUserProfileDir();

// The torsion constant of a rolled I section with equal flanges and root radius r (the formula the
// section tables use); other sections keep the calculator's value.
void CalcTorsionWithFillets(const Sqs& sqs, Tqs& tqs, double r);

class CStdProfile
{
public:
    struct SBlechRadien
    {
        double r0 = 0, r1 = 0, r2 = 0, r3 = 0;
    };
    static_assert(sizeof(SBlechRadien) == 32);

    // One cache document per catalogue database, opened on first need and kept open.
    struct SCacheDoc
    {
        int db = -1;
        QVDOM_HDOC doc = 0;
        QVDOM_HELEM root = 0;
        QVDOM_HELEM info = 0;
        std::string path;
        bool tried = false;  // the path was formed (a failed open is tried again)
    };

    class CProfileData
    {
    public:
        CProfileData(std::string name, std::string folder, int db);
        // Loads the section on first use and copies its outline, type and records; false (outputs
        // untouched) when the section has no outline.
        bool GetData(SCacheDoc* cache, std::vector<double>& x, std::vector<double>& y, std::vector<int>& kinds,
                     int& profileType, Gqs* gqs, Sqs* sqs);
        bool ReadCache(SCacheDoc* cache, int& profileType, Gqs* gqs, Sqs* sqs, std::vector<SBlechRadien>& radii,
                       std::vector<KVWdefDrawPt>& points);

        std::string name;
        std::string folder;
        int db = -1;
        std::vector<double> outlineX, outlineY;
        std::vector<int> outlineKinds;
        int profileType = -1;
        std::unique_ptr<Gqs> gqs;
        std::unique_ptr<Sqs> sqs;
        std::vector<SBlechRadien> radii;
        std::string logPath;
    };

    // The suite's catalogues (base folder and user profile folder).
    CStdProfile();
    // Catalogues at given paths (tests, the catalogue generator).
    CStdProfile(std::string standardPath, std::string userPath, std::string logPath);
    virtual ~CStdProfile();
    CStdProfile(const CStdProfile&) = delete;
    CStdProfile& operator=(const CStdProfile&) = delete;

    void RefreshIfChanged();
    void ReadCatalogues(bool includeRoot);
    void Clear();

    void GetSeriesNames(StringArray& out);
    void FindProfile(const char* series, const char* profile, int& seriesIndex, int& profileIndex);
    void GetProfileNamesByIndex(int seriesIndex, StringArray& out, int typeFilter);
    void GetProfileNames(const char* seriesName, StringArray& out, int typeFilter);
    // -1 for an index outside the lists or a section without outline.
    int GetProfileType(int seriesIndex, int profileIndex, std::string* databasePath = nullptr);
    void GetProfileData(int seriesIndex, int profileIndex, Gqs* gqs, Sqs* sqs, std::vector<SBlechRadien>* radii);
    // The outline relative to the centroid; false when the section is unknown or has none.
    bool GetOutline(int seriesIndex, int profileIndex, std::vector<double>& x, std::vector<double>& y,
                    std::vector<int>& kinds);

    // Section values for the formula editor's import: appends 17 rows; nothing for invalid indices.
    void GetSectionValues(int seriesIndex, int profileIndex, StringArray& labels, StringArray& symbols,
                          std::vector<double>& values, StringArray& units);
    void WriteProfileData(int seriesIndex, int profileIndex, QVDOM_HELEM elem);

    // ---- editing and storing sections ----
    // Opens the user catalogue (or the database file given) in the section editor "prog/sekow2" of
    // the base folder and waits for it. A section not from the user catalogue is first offered as a
    // copy into its folder "Eigene Profile" (yes, no, cancel); 0 when cancelled or the editor did
    // not start, else 1.
    int EditInSectionEditor(int seriesIndex, int profileIndex, const std::string& databasePath = std::string());
    // A calculated section stored under the folder chain and name (an older one of that name goes).
    bool SaveCalculatedSection(int pro, const std::string& databasePath, const std::string& folder,
                               const std::string& name);
    // A catalogue section added to a database under the folder and its own name.
    bool CopySectionToDatabase(int seriesIndex, int profileIndex, const std::string& databasePath,
                               const std::string& folder);
    // A further database beside the two catalogues, read at once; its handle, -1 when it does not
    // open. A path already added (ignoring case) answers its handle again.
    int AddDatabase(const std::string& path);
    // Closes a further database and drops it with its series; false when it is not one.
    bool RemoveDatabase(int handle);
    bool RemoveDatabase(const std::string& path);
    // Whether the user catalogue file differs from when it was read.
    bool UserCatalogueChanged() const;
    // One child `profil` per section of the series, in ascending order of the area, each with the
    // section's data; the number written.
    int WriteSeriesSorted(int seriesIndex, QVDOM_HELEM elem);

    // ---- outlines and lists ----
    // The outline with every arc replaced by arcPoints points; false for an unknown section.
    bool GetContour(int seriesIndex, int profileIndex, std::vector<double>& x, std::vector<double>& y, int arcPoints);
    // The outline segment by segment, the closing one last; false after the last (and for an
    // unknown section). ResetSegments starts again from the first.
    bool GetNextSegment(int seriesIndex, int profileIndex, int arcPoints, double* y1, double* z1, double* y2,
                        double* z2);
    void ResetSegments() { m_segment = 0; }
    int GetPlateCount(int seriesIndex, int profileIndex);
    bool GetPlate(int seriesIndex, int profileIndex, int plate, SBlechRadien* radii);
    int GetProfileCount(int seriesIndex);
    // The series whose first section has the profile type.
    void GetSeriesNamesByType(int type, StringArray& out);
    std::string GetSeriesName(int seriesIndex);
    std::string GetProfileName(int seriesIndex, int profileIndex);
    int GetSeriesIndex(const std::string& seriesName);
    bool ProfileExists(const std::string& series, const std::string& name);
    // A calculated calculator handle for the section (the caller deletes it); -1 when not found.
    int CreateCalculator(const std::string& series, const std::string& name);
    // Brings the catalogue up to date; answers 2.
    int Refresh();

    const std::string& StandardPath() const { return m_standardPath; }
    const std::string& UserPath() const { return m_userPath; }

private:
    struct FurtherDb
    {
        int handle = -1;
        std::string path;
    };
    CProfileData* Section(int seriesIndex, int profileIndex);
    SCacheDoc* CacheFor(int db);
    void Log(const char* text) const;

    std::string m_logPath;
    bool m_read = false;
    std::vector<std::vector<std::unique_ptr<CProfileData>>> m_series;
    StringArray m_seriesNames;
    std::string m_standardPath;
    std::string m_userPath;
    int m_standardDb = -1;
    int m_userDb = -1;
    std::array<unsigned char, 16> m_userFingerprint{};
    std::vector<FurtherDb> m_further;
    std::vector<std::unique_ptr<SCacheDoc>> m_caches;
    size_t m_segment = 0;
    std::set<int> m_walked;  // the databases whose series are listed
};

// The section's attributes as the profile-data calculator reads them (name, database, folder, the
// Gqs and Sqs values, one `blech` child per plate).
void WriteSectionRecord(QVDOM_HELEM elem, const std::string& profName, const std::string& databasePath,
                        const std::string& folder, const Gqs& g, const Sqs& s,
                        const std::vector<CStdProfile::SBlechRadien>& radii);

// Hands a section document to the profile-data calculator (in process); 1 after the call.
int RunKonturaLibrary(QVDOM_HDOC doc);
