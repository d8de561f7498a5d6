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
#include <string>
#include <vector>

#include "platform/docstore/qvdom.h"
#include "platform/sections/kvw.h"
#include "services/numtext.h"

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
};

// Hands a section document to the profile-data calculator (in process); 1 after the call.
int RunKonturaLibrary(QVDOM_HDOC doc);
