#include "host/last_results.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <utility>

#include "base/numtext.h"
#include "host/base_result.h"
#include "host/position_codes.h"
#include "host/result_names.h"
#include "platform/lingo/lingo.h"

namespace {

using Names = ResultNames;

constexpr int kNoBuildingSystem = -999999;
constexpr int kBytesPerPoint = 12;

const char* const kDirectionCodes[] = {"SGZ", "SGX", "SLZ", "FGS", "FLS", "SPZ"};
const char* const kDirectionTexts[] = {"vertikal (SGZ)",
                                       "horizontal (SGX)",
                                       "senkr. auf Lastfläche (SLZ)",
                                       "globale Einzellast (FGS)",
                                       "Einzellast senkr. auf Lastfläche (FLS)",
                                       "Projektion (SPZ)"};

struct QuantityLayout
{
    const char* element;
    int id;
    const char* path;
};
const QuantityLayout kQuantities[kQuantityCount] = {{Names::Curves::kN, 0x100, "\\Normalkraft"},
                                                    {Names::Curves::kQz, 0x200, "\\Querkraft"},
                                                    {Names::Curves::kMy, 0x400, "\\Biegemoment"},
                                                    {Names::Curves::kWz, 0x800, "\\Verformung"},
                                                    {Names::Curves::kDesign, 0x1000, "\\Bemessung"}};

std::string Text(QVDOM_HELEM elem, const char* name)
{
    return QVDOM_GetString(elem, name);  // copied at once: the store reuses its buffer
}

// A group element counts when it holds a curve, or the curve markers the calculation may leave.
bool HoldsCurves(QVDOM_HELEM group)
{
    if (!group)
        return false;
    for (const char* name :
         {Names::Curves::kLeft, Names::Curves::kRight, Names::Curves::kMarker1, Names::Curves::kMarker2})
        if (QVDOM_DoesElementExist(group, name))
            return true;
    return false;
}

float LittleEndianFloat(const unsigned char* b)
{
    const uint32_t bits = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    return std::bit_cast<float>(bits);
}

std::string Kn(double value, const char* unit = " kN/m²")
{
    return FormatDouble(value, 2) + unit;
}

std::string Metres(double value)
{
    return FormatDouble(value, 2) + " m";
}

// One reading of `result`: the translations it needs (each looked up once) and the building
// system of the document, which decides the label of the left rafter.
class Reader
{
public:
    Reader(CLastResults* results, QVDOM_HDOC doc)
        : m_results(results), m_buildingSystem(QVDOM_GetIntByPath(doc, "input\\wind", "systemTyp", kNoBuildingSystem))
    {
    }

    const std::string& T(const std::string& text)
    {
        auto it = m_translations.find(text);
        if (it == m_translations.end())
            it = m_translations.emplace(text, LingTranslate("QOR Eingabe", "tektra_i_last", "LastData", text)).first;
        return it->second;
    }

    void Add(int id, const std::string& path, std::vector<CResultRow> rows, int style)
    {
        m_results->AddTreeItem(id, path, std::move(rows), style, false, std::string());
    }

    void Curves(QVDOM_HELEM lines, int base, const std::string& path);
    void Loads(QVDOM_HELEM loads, int base, const std::string& path);
    void Wind(QVDOM_HELEM areas, int base, const std::string& path);
    void HeightStep(QVDOM_HELEM step, int id, const std::string& path);

private:
    std::string LeftLabel() { return m_buildingSystem == kSystemDuoPitchRoof ? T("Sparren links") : std::string(); }
    void CurveSet(QVDOM_HELEM elem, int id, const std::string& path, ResultCurveSet* set);
    void Group(QVDOM_HELEM elem, int id, const std::string& path, ResultQuantityGroup* group);
    void Curve(QVDOM_HELEM elem, int id, const std::string& path, const std::string& unit, ResultCurve* curve);
    std::vector<CResultRow> LoadRows(const ResultLoad& load);

    CLastResults* m_results;
    int m_buildingSystem;
    std::map<std::string, std::string> m_translations;
};

void Reader::Curves(QVDOM_HELEM lines, int base, const std::string& path)
{
    if (const QVDOM_HELEM extremals = QVDOM_FindFirstChild(lines, Names::Curves::kExtremals)) {
        CurveSet(extremals, base | 0x100000, path, &m_results->m_extremals);
        m_results->m_curvesPresent = true;
    }
    QVDOM_HELEM action = QVDOM_FindFirstChild(lines, Names::Curves::kAction);
    if (!action)
        return;
    const std::string actionsPath = path + T("\\Einwirkungen");
    Add(base | 0x200000, actionsPath, {}, kResultStyleBranch);
    for (int k = 1; action; action = QVDOM_FindNextChild(action, Names::Curves::kAction), ++k) {
        ResultCurveSet set;
        CurveSet(action, k | base | 0x200000, actionsPath, &set);
        m_results->m_actionCurves.push_back(std::move(set));
        m_results->m_curvesPresent = true;
    }
}

void Reader::CurveSet(QVDOM_HELEM elem, int id, const std::string& path, ResultCurveSet* set)
{
    QVDOM_HELEM groupElems[kQuantityCount];
    bool anyGroup = false;
    for (int i = 0; i < kQuantityCount; ++i) {
        groupElems[i] = QVDOM_FindFirstChild(elem, kQuantities[i].element);
        if (!HoldsCurves(groupElems[i]))
            groupElems[i] = 0;
        anyGroup = anyGroup || groupElems[i];
    }
    const bool hasFurther = QVDOM_DoesElementExist(elem, Names::Curves::kFurtherDesign) != 0;
    set->title = Text(elem, Names::Curves::kTitle);
    const std::string setPath = path + "\\" + set->title;

    set->present = anyGroup || hasFurther;
    if (set->present)
        Add(id, setPath, {{T("Titel"), set->title}}, kResultStyleBranch);
    for (int i = 0; i < kQuantityCount; ++i) {
        set->groups[i] = ResultQuantityGroup();
        if (groupElems[i])
            Group(groupElems[i], id | kQuantities[i].id, setPath + T(kQuantities[i].path), &set->groups[i]);
    }

    set->furtherDesign.clear();
    const std::string furtherPath = setPath + T("\\Bemessung (Zusatz)");
    int k = 1;
    for (QVDOM_HELEM e = QVDOM_FindFirstChild(elem, Names::Curves::kFurtherDesign); e;
         e = QVDOM_FindNextChild(e, Names::Curves::kFurtherDesign), ++k) {
        if (!HoldsCurves(e))
            continue;
        ResultQuantityGroup group;
        Group(e, id | (0x2000 + k), furtherPath, &group);
        set->furtherDesign.push_back(std::move(group));
    }
    if (!set->furtherDesign.empty())
        Add(id | 0x2000, furtherPath, {}, kResultStyleBranch);
}

void Reader::Group(QVDOM_HELEM elem, int id, const std::string& path, ResultQuantityGroup* group)
{
    *group = ResultQuantityGroup();
    group->title = Text(elem, Names::Curves::kTitle);
    group->unit = Text(elem, Names::Curves::kUnit);
    if (group->unit == "-")
        group->unit.clear();
    Add(id, path, {}, kResultStyleLeaf);
    Curve(QVDOM_FindFirstChild(elem, Names::Curves::kLeft), id | 0x10000, path + "\\" + LeftLabel(), group->unit,
          &group->left);
    Curve(QVDOM_FindFirstChild(elem, Names::Curves::kRight), id | 0x20000, path + T("\\Sparren rechts"), group->unit,
          &group->right);
    group->present = group->left.present || group->right.present;
}

void Reader::Curve(QVDOM_HELEM elem, int id, const std::string& path, const std::string& unit, ResultCurve* curve)
{
    *curve = ResultCurve();
    if (!elem)
        return;
    curve->title = Text(elem, Names::Curves::kTitle);
    curve->type = QVDOM_GetInt(elem, Names::Curves::kType);
    const int length = QVDOM_GetInt(elem, Names::Curves::kLength);
    if (length <= 0)
        return;
    // The points the binary holds, a last partial one included (its missing bytes stay 0); a
    // length that claims more adds nothing.
    const int64_t held =
        (int64_t{QVDOM_GetBinDataLength(elem, Names::Curves::kData)} + kBytesPerPoint - 1) / kBytesPerPoint;
    const int points = static_cast<int>(std::min({int64_t{length}, int64_t{kMaxResultPoints}, held}));
    if (points <= 0)
        return;
    std::vector<unsigned char> bytes(static_cast<size_t>(points) * kBytesPerPoint, 0);
    QVDOM_GetBinData(elem, Names::Curves::kData, bytes.data(), static_cast<int>(bytes.size()));
    curve->points.resize(static_cast<size_t>(points));
    for (size_t i = 0; i < curve->points.size(); ++i) {
        ResultCurvePoint& p = curve->points[i];
        const unsigned char* b = &bytes[i * kBytesPerPoint];
        p.x = LittleEndianFloat(b);
        p.zmin = LittleEndianFloat(b + 4);
        p.zmax = LittleEndianFloat(b + 8);
    }
    curve->present = true;
    Add(id, path, {}, kResultStyleLeaf);
    m_results->m_tree.back().points = curve->points;
    m_results->m_tree.back().pointUnit = unit;
}

void Reader::Loads(QVDOM_HELEM loads, int base, const std::string& path)
{
    std::vector<ResultLoadRecord>& records = m_results->m_loads;
    for (QVDOM_HELEM e = QVDOM_FindFirstChild(loads, Names::Loads::kLoad); e;
         e = QVDOM_FindNextChild(e, Names::Loads::kLoad)) {
        ResultLoadRecord r;
        r.action = QVDOM_GetInt(e, Names::Loads::kAction);
        r.actionText = Text(e, Names::Loads::kActionText);
        r.load.component = QVDOM_GetInt(e, Names::Loads::kComponent);
        r.load.kind = QVDOM_GetInt(e, Names::Loads::kKind);
        r.load.direction = ResultLoadDirectionCode(Text(e, Names::Loads::kDirection));
        r.load.xa = QVDOM_GetDouble(e, Names::Loads::kXa);
        r.load.xl = QVDOM_GetDouble(e, Names::Loads::kXl);
        r.load.qa = QVDOM_GetDouble(e, Names::Loads::kQa);
        r.load.qe = QVDOM_GetDouble(e, Names::Loads::kQe);
        r.load.Px = QVDOM_GetDouble(e, Names::Loads::kPx);
        r.load.Pz = QVDOM_GetDouble(e, Names::Loads::kPz);
        records.push_back(std::move(r));
    }

    // Only actions 1..kMaxResultAction are grouped, so a damaged number cannot size the groups.
    const auto grouped = [](int action) { return action >= 1 && action <= kMaxResultAction; };
    int largest = 0;
    for (const ResultLoadRecord& r : records)
        if (grouped(r.action))
            largest = std::max(largest, r.action);
    std::vector<ResultLoadGroup>& groups = m_results->m_actionGroups;
    groups.assign(static_cast<size_t>(largest), ResultLoadGroup());
    // The single component's loads are listed in the tree under their action, apart from the
    // members'.
    for (const ResultLoadRecord& r : records) {
        if (!grouped(r.action))
            continue;
        ResultLoadGroup& group = groups[static_cast<size_t>(r.action - 1)];
        if (r.load.component == 3)
            group.component.push_back(r.load);
        group.action = r.action;
        group.actionText = r.actionText;
        ResultLoad entry = r.load;
        if (entry.component == 2 && (entry.direction == 2 || entry.direction == 4)) {
            entry.qa = -entry.qa;
            entry.qe = -entry.qe;
        }
        if (entry.component == 1)
            group.loads1.push_back(entry);
        else if (entry.component == 2)
            group.loads2.push_back(entry);
    }

    const std::string left = LeftLabel();
    for (size_t d = 0; d < groups.size(); ++d) {
        const ResultLoadGroup& group = groups[d];
        const int actionId = static_cast<int>(d + 1) << 8 | base | 0x200000;
        const std::string actionPath = path + "\\" + group.actionText;
        const struct
        {
            int id;
            std::string path;
            const std::vector<ResultLoad>& loads;
        } lists[] = {{actionId | 0x10000, left.empty() ? actionPath : actionPath + "\\" + left, group.loads1},
                     {actionId | 0x20000, actionPath + T("\\Sparren rechts"), group.loads2},
                     {actionId | 0x40000, actionPath + T("\\Einzelbauteil"), group.component}};
        if (!group.actionText.empty())
            Add(actionId, actionPath, {{T("Einwirkungsnummer"), IntToString(group.action, 10)}}, kResultStyleBranch);
        for (const auto& list : lists) {
            if (list.loads.empty())
                continue;
            Add(list.id, list.path, {}, kResultStyleLeaf);
            int k = 1;
            for (const ResultLoad& load : list.loads) {
                Add(list.id + k, list.path + T("\\Last ") + IntToString(k, 10), LoadRows(load), kResultStyleLeaf);
                ++k;
            }
        }
    }
}

std::vector<CResultRow> Reader::LoadRows(const ResultLoad& load)
{
    std::string kind;
    if (load.kind == 1)
        kind = T("Linienlast");
    else if (load.kind == 2)
        kind = T("Einzellast");
    std::string direction;
    if (load.direction >= 1 && load.direction <= 6)
        direction = T(kDirectionTexts[load.direction - 1]);
    std::vector<CResultRow> rows = {{T("Art"), kind}, {T("Richtung"), direction}, {T("xa"), Metres(load.xa)}};
    if (load.kind == 1) {
        rows.push_back({T("xl"), Metres(load.xl)});
        // Loads along a member: per metre of it; a point load is a force.
        rows.push_back({T("qa"), Kn(load.qa, " kN/m")});
        rows.push_back({T("qe"), Kn(load.qe, " kN/m")});
    } else if (load.kind == 2) {
        rows.push_back({T("px"), Kn(load.Px, " kN")});
        rows.push_back({T("pz"), Kn(load.Pz, " kN")});
    }
    return rows;
}

void Reader::Wind(QVDOM_HELEM areas, int base, const std::string& path)
{
    std::vector<WindDirectionResult>& directions = m_results->m_windDirections;
    directions.clear();
    unsigned k = 1;
    for (QVDOM_HELEM d = QVDOM_FindFirstChild(areas, Names::Wind::kDirection); d;
         d = QVDOM_FindNextChild(d, Names::Wind::kDirection), ++k) {
        WindDirectionResult direction;
        // Computed unsigned: the ids of a document with very many directions wrap instead of
        // overflowing.
        const unsigned directionId = (static_cast<unsigned>(base) + 256u * k) | 0x400000u;
        direction.desc = Text(d, Names::Wind::kDesc);
        Add(static_cast<int>(directionId), path + "\\" + direction.desc, {}, kResultStyleBranch);
        unsigned m = 1;
        for (QVDOM_HELEM s = QVDOM_FindFirstChild(d, Names::Wind::kPressureCase); s;
             s = QVDOM_FindNextChild(s, Names::Wind::kPressureCase), ++m) {
            WindPressureCaseResult pressureCase;
            pressureCase.desc = Text(s, Names::Wind::kDesc);
            std::vector<CResultRow> rows;
            int n = 1;
            for (QVDOM_HELEM a = QVDOM_FindFirstChild(s, Names::Wind::kArea); a;
                 a = QVDOM_FindNextChild(a, Names::Wind::kArea), ++n) {
                WindZoneResult area;
                area.zone = Text(a, Names::Wind::kZone);
                area.xa = QVDOM_GetDouble(a, Names::Wind::kXa);
                area.ya = QVDOM_GetDouble(a, Names::Wind::kYa);
                area.xe = QVDOM_GetDouble(a, Names::Wind::kXe);
                area.ye = QVDOM_GetDouble(a, Names::Wind::kYe);
                area.cp = QVDOM_GetDouble(a, Names::Wind::kCp);
                area.w = QVDOM_GetDouble(a, Names::Wind::kW);
                const std::string label = T("Windzone ") + IntToString(n, 10) + " (" + area.zone;
                rows.push_back({label + ") - cp:", FormatDouble(area.cp, 2)});
                rows.push_back({label + ") - w: ", FormatDouble(area.w, 2)});
                pressureCase.areas.push_back(std::move(area));
            }
            Add(static_cast<int>((directionId + m) | 0x40000u), path + "\\" + direction.desc + "\\" + pressureCase.desc,
                std::move(rows), kResultStyleLeaf);
            direction.pressureCases.push_back(std::move(pressureCase));
        }
        directions.push_back(std::move(direction));
    }
}

void Reader::HeightStep(QVDOM_HELEM step, int id, const std::string& path)
{
    HeightStepResult& h = m_results->m_heightStep;
    h.sa = QVDOM_GetDouble(step, Names::HeightStep::kSa);
    h.se = QVDOM_GetDouble(step, Names::HeightStep::kSe);
    h.ls = QVDOM_GetDouble(step, Names::HeightStep::kLs);
    // The symbols of the drift are the same in every language.
    Add(id, path, {{"sa", Kn(h.sa)}, {"se", Kn(h.se)}, {"ls", Metres(h.ls)}}, kResultStyleLeaf);
}

}  // namespace

int ResultLoadDirectionCode(const std::string& text)
{
    for (int i = 0; i < 6; ++i)
        if (EqualsNoCase(text, kDirectionCodes[i]))
            return i + 1;
    return 0;
}

std::vector<CResultRow> CResultTreeItem::Rows() const
{
    std::vector<CResultRow> all = rows;
    all.reserve(rows.size() + points.size());
    for (const ResultCurvePoint& p : points)
        all.push_back({"(x,zmin,zmax)", "(" + FormatDouble(p.x, 2) + "m, " + FormatDouble(p.zmin, 2) + pointUnit + ", " +
                                            FormatDouble(p.zmax, 2) + pointUnit + ")"});
    return all;
}

void CLastResults::Clear()
{
    *this = CLastResults();
}

void CLastResults::AddTreeItem(int id, const std::string& path, std::vector<CResultRow> rows, int style, bool flag,
                               const std::string& caption)
{
    CResultTreeItem item;
    item.id = id;
    item.path = path;
    item.caption = caption.empty() && !m_tree.empty() ? m_tree.back().caption : caption;
    item.style = style;
    item.flag = flag;
    item.rows = std::move(rows);
    m_tree.push_back(std::move(item));
}

void CLastResults::ReadLoadResults(QVDOM_HELEM root)
{
    const QVDOM_HDOC doc = QVDOM_GetDocument(root);
    if (!doc)
        return;
    Clear();
    const QVDOM_HELEM result = QVDOM_FindFirstChild(root, Names::kElement);
    if (!result)
        return;
    m_message = Text(result, Names::kMessage);

    Reader reader(this, doc);
    if (const QVDOM_HELEM lines = QVDOM_FindFirstChild(result, Names::Curves::kElement)) {
        const std::string path = reader.T("Zustandslinien");
        reader.Add(kResultIdCurves, path, {}, kResultStyleBranch);
        reader.Curves(lines, kResultIdCurves, path);
    }
    if (const QVDOM_HELEM loads = QVDOM_FindFirstChild(result, Names::Loads::kElement)) {
        const std::string path = reader.T("Lasten");
        reader.Add(kResultIdLoads, path, {}, kResultStyleBranch);
        reader.Loads(loads, kResultIdLoads, path);
    }
    if (const QVDOM_HELEM areas = QVDOM_FindFirstChild(result, Names::Wind::kElement)) {
        const std::string path = reader.T("Wind");
        reader.Add(kResultIdWind, path, {}, kResultStyleBranch);
        reader.Wind(areas, kResultIdWind, path);
    }
    if (const QVDOM_HELEM step = QVDOM_FindFirstChild(result, Names::HeightStep::kElement))
        reader.HeightStep(step, kResultIdHeightStep, reader.T("Schneelast"));
}
