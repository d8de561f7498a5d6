#pragma once
// Load transfer: a position takes the support reactions that another position of the same project
// exports (`exports` folders of its document) over as loads of its own. Each takeover is a
// definition (`lu` under `input\lastUebernahme`); reading a position recomputes every active
// definition from its source as stored on disk, maps the source's actions onto this position's
// actions (creating actions where none fits) and rebuilds the definition's loads.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "load_transfer/load_combination.h"
#include "platform/docstore/qvdom.h"
#include "services/kept_element.h"
#include "values/cdouble.h"

// A text with the list of ints it stands for ("1,2,5").
class CNamedIntArray
{
public:
    std::string text;
    std::vector<int> list;

    // Rebuilds the list from the text: pieces between commas through atoi, blanks ignored, a
    // trailing comma adds nothing.
    void ParseText();
    void FormatText();
};

// One load taken over from another position.
class CLoad
{
public:
    virtual ~CLoad() = default;

    int lc = 0;  // action of this position; usable loads have 1 or more
    int ltype = 0;  // LoadType
    int node = 0;
    int direction = 0;
    int bHasDirection = 0;
    CDouble offset, length, ey, ez;  // m
    CDouble val[6];  // forces x, y, z (kN, kN/m); moments about x, y, z (kNm, kNm/m)
    CNamedIntArray LCGen;
    std::string desc;

    void ReadXml(QVDOM_HELEM elem);
    // Writes the text of LCGen as held (not formatted from the list first).
    void WriteXml(QVDOM_HELEM elem);
    static std::string GetTypeName(int type);
    static std::string GetDirectionName(int direction);
    double GetMaxValue() const;

    // Where the load lies along the member: from the position of its `node` (1-based into `nodes`)
    // plus `offset`; a distributed load ends `length` further on, a point load (8 to 10) where it
    // starts, and temperature, forced deformation, self-weight and area loads (4, 5, 11, 12) cover
    // the whole member, first node to last. False (and 0, 0) for a node outside the list or an
    // unknown type.
    bool GetRange(const std::vector<double>& nodes, double& start, double& end) const;
    // A copy cut to the stretch between `from` and `to`: its `offset` and `length` become those of
    // the part within the stretch. The trapezoidal types (1, 2, 3, 7) hold their start values in
    // val0 to val2 and their end values in val3 to val5; the cut ends get the values interpolated
    // between them. A load outside the stretch gives a copy without length and values. Point loads,
    // self-weight and area loads cannot be cut: a message says so and the copy is unchanged, as it
    // is for a load whose range is unknown.
    CLoad Split(const std::vector<double>& nodes, double from, double to) const;

    // Binds the ten values (`offset` to `val5`) to a variable table.
    void SetParser(CQORParser* parser);
    // Copies six values from one array to another, when both are given.
    static void CopyValues(const CDouble* from, CDouble* to);
};

// Counts stored in documents are outside input: the count is bounded by the bytes that are there,
// a negative count gives 0, and no map grows beyond this.
inline constexpr int kMaxMapEntries = 100000;
// No source gives more support reactions than this; further ones are not read.
inline constexpr size_t kMaxSourceLoads = 10000;
// No support reaction of a building comes near this magnitude (kN, kNm, per metre or not): the
// calculation takes no input beyond it, so a source value beyond it, or one that is no finite number,
// refuses the takeover instead of entering the loads.
inline constexpr double kMaxSourceValue = 1e4;

// Reads a map of 32-bit little-endian ints stored as `dataLength` and `data` attributes.
std::vector<int> ReadIntMap(QVDOM_HELEM elem);

class CLUDataObj
{
public:
    // One support reaction read from the source.
    struct LastDef
    {
        int iRichtg = 0;
        int iRichtgM = -1;
        int iEinw = 0;  // source action; 0 extremal values, -1 unusable
        CNamedIntArray index;
        int iLastTyp = 0;  // LoadType of the loads made from it
        std::string desc;
        std::string EinwDesc;
        CDouble first;
        CDouble xa, xl;
        CDouble e1, e2;
        CDouble Amax, Amin, Ag, Amaxg, Aming;
        CDouble Mmax, Mmin, Mg, Mmaxg, Mming;

        void Reset() { *this = LastDef(); }
        void ResetValues();
        bool HasValues() const;
    };

    // What a definition needs of the position it belongs to.
    struct Owner
    {
        QVDOM_HDOC doc = 0;
        CLKData* lkData = nullptr;
    };

    CLUDataObj();
    CLUDataObj(const CLUDataObj&) = delete;
    CLUDataObj& operator=(const CLUDataObj&) = delete;
    ~CLUDataObj();

    void SetDefaults();
    // Reads the first `lu` of `lastUebernahme` (first) or the one after `current`.
    bool ReadXml(QVDOM_HELEM lastUebernahme, bool first, QVDOM_HELEM current = 0);
    void WriteXml(QVDOM_HELEM lastUebernahme);
    void SetOwner(const Owner& owner) { m_owner = owner; }

    // One recomputation from the source position; false when it ended early and kept its loads.
    // A run that could not take the loads over says why in m_failure.
    bool Calc();
    // Why the last run could take no loads over (a German sentence after "nicht möglich: "); empty
    // after a run that did. Stored with the definition as `fehler`, so the output can say it.
    std::string m_failure;
    // "Lastübernahme von Pos. … nicht möglich: …", or empty.
    std::string FailureLine() const;
    // After a run that ended early: the actions that its kept loads name, from those that the list
    // removed before the runs, come back (renumbered when another run took the number).
    void RestoreActions(const std::vector<CLKData::LK_EinwType>& removed);

    // ---- persisted fields ---------------------------------------------------------------------
    std::vector<LastDef> m_sourceLoads;
    std::vector<CLoad> m_loads;
    std::string position;
    std::string auflager;
    int richtung = 0;
    int einwKatModus = 1;
    int einwModus = 0;
    int einzelLast = 0;
    int streckenLast = 0;
    CDouble xa, xl;
    int einwMod = 0;
    double e = 1.0;
    bool eModByUser = false;
    bool aktiv = true;
    bool m_bEinwIsOK = false;
    std::string progModul;
    std::string ProgModulDest;
    double Faktor = 1.0;
    int m_number = 0;  // 1-based place in the list; created actions carry it as `indexLuda`
    std::vector<int> EinwSrc2DestMax, EinwSrc2DestMin;
    int version = 1;

    QVDOM_HELEM CurrentElement() const { return m_current; }
    int SourceClass() const { return m_sourceClass; }
    CLKData& SourceData() { return m_srcLK; }

    // ---- steps, public for tests ----------------------------------------------------------------
    static std::string GetModuleKey(QVDOM_HELEM root);
    static int GetSourceClass(const std::string& key);
    static bool IsGroupedSource(const std::string& key);
    bool IsLineLoadTarget() const;
    bool MatchesSupport(QVDOM_HELEM elem) const;
    void ReadSupportFolder(QVDOM_HELEM folder);
    const std::vector<LastDef>& SourceLoads() const { return m_sourceLoads; }
    LastDef& Scratch() { return m_scratch; }
    void ReadActionFolder(QVDOM_HELEM folder);
    void ReadValue(QVDOM_HELEM elem);
    void SeparateMoments();
    // Sets the keys and class as ReadSource would, without a source document (tests).
    void SetKeys(const std::string& source, const std::string& dest);
    // The names of the supports the source position exports (the non-empty `desc` of every `folder`
    // under its `exports`); the source is opened and closed again. Empty when it cannot be opened.
    std::vector<std::string> GetSupportNames() const;
    // The positions of a project folder that a takeover can name (as `position` holds them, without
    // ".qvx"): the position files whose module key is one the transfer reads supports of, by name.
    static std::vector<std::string> GetProjectPositions(const std::string& projectFolder);
    // The direction texts that the direction remap gives a fresh source load: none, since directions
    // are remapped for no destination of this module.
    std::vector<std::string> GetDirectionTexts();
    static std::string ModuleKey(std::string progname, std::string modulename);
    // Runs mapping and load generation on the source loads and source actions as they stand.
    void Generate();
    static void SetLoadValues(CLoad& load, int type, int d, int dm, double force, double moment);
    static bool IsValidLoad(const CLoad& load);
    std::string GetLoadDesc(int i) const;

private:
    void ReadSupportFolderAt(QVDOM_HELEM folder, int depth);
    void MapDirection(LastDef& l);
    void ReadSource(QVDOM_HDOC src);
    double GetSpacing(QVDOM_HDOC src) const;
    int VelkPositionRule(int n) const;

    void CollectGroupExtremes();
    void MapActions();
    bool MakeLoads(const LastDef& src);
    void MakeGroupLoads();
    int CreateDestAction(int i, int kind, int category, int group, int minimum);
    int FindFreeGroupAction(int kind, int category, int group) const;
    void GetSignsOfGroup(int kind, int category, bool& positive, bool& negative) const;
    void SetMapEntry(int i, int minimum, int dest);
    int MapEntry(const std::vector<int>& map, int i) const;
    void SetAlternativeGroup(int number, int group);
    const CLKData::LK_EinwType* FindSourceAction(int number) const;
    int FreeGroupNumber() const;
    bool GroupActsInOne(int g) const;
    void AppendLoad(const CLoad& load);
    CLoad Template(const LastDef& src) const;

    void NoteInvalidValue(QVDOM_HELEM elem, const std::string& desc, const std::string& text);

    void DumpDebug(const char* label);
    void DumpSourceLoads(const char* label, std::FILE* file) const;

    LastDef m_scratch;
    int m_sourceClass = 0;
    bool m_iEinwModusHHHH = false;
    CLKData m_srcLK;
    Owner m_owner;
    QVDOM_HELEM m_current = 0;
    std::vector<std::string> m_directionTexts;
    int m_runCounter = 0;
    std::FILE* m_log = nullptr;
    std::string m_readPosition;
    // Why the values read from the source cannot be taken over (the first value that cannot); empty
    // while every value read is a usable number.
    std::string m_invalidValue;
    // Group extremes: [direction][kind of extreme] per group; kinds Amax, Amin, Mmax, Mmin.
    std::vector<double> m_extremes[3][4];
    std::vector<bool> m_oneComponent;
    std::vector<int> m_activeComponents;  // components with a value, per group
    std::vector<int> m_createdGroups;
    std::vector<int> m_groupCounters;
};

class CLUDataObjList
{
public:
    void Reset();
    void ReadXml(QVDOM_HELEM input);
    void WriteXml(QVDOM_HELEM input);
    void SetOwner(QVDOM_HDOC doc, CLKData* lkData) { m_owner = {doc, lkData}; }
    void RecalcAll();

    // What a document may hold: more than the calculation could ever use, far less than would
    // exhaust memory. A document over either bound is not read: its list stays as stored and
    // Refused() says why.
    static constexpr size_t kMaxDefinitions = 1000;
    static constexpr size_t kMaxLoads = 10000;
    const std::string& Refused() const { return m_refused; }

    std::vector<std::unique_ptr<CLUDataObj>> m_defs;

private:
    int m_version = 1;
    CLUDataObj::Owner m_owner;
    std::string m_refused;
    CKeptElement m_kept;
};

// The configured user name of the load transfer's debug logs (setting "luDebugUser" under
// "software\QOR\Kickbay"); the logs are written only when $QORUSER equals it in capitals or with
// only its first letter in capitals.
bool IsDebugLogUser();
