#pragma once
// The load module's own part of a calculation's `result` element, read for display: the internal
// force and design curves of the rafters, the loads derived for each action, the wind pressure
// areas per wind direction and the snow drift at a height step, plus a flat result tree whose items
// carry a path ('\' between levels), an id and rows of (label, value). The results page shows the
// tree; the result sketches pick what to draw by the ids, whose top byte names the kind (below).
//
// Layout read under the document's root (the calculation library writes it; nothing is written
// back):
//   result              message
//     ZustandsLinien    optional Extremals, any number of Einw: curve sets
//       <curve set>     title; groups N, Qz, My, wz, Bemessung, any number of Bemessung_Zusatz
//         <group>       title, unit ("-" = none); curves spl (left), spr (right)
//           <curve>     title, type, dataLength, data (points of three little-endian floats)
//     lasten            last: einw, einwDesc, bauteil, art, richtg, xa, xl, qa, qe, Px, Pz
//     windBereiche      windRichtung: desc; sogDruck: desc; windbereich: zone, xa, ya, xe, ye, cp, w
//     hoehensprung      sa, se, ls
//
// A damaged element never makes the reader allocate beyond what it holds: a curve gets no more
// points than its `data` binary holds (at least partly) and never more than kMaxResultPoints, and
// only actions numbered 1..kMaxResultAction are grouped, the number of action groups following
// the largest of them.
#include <array>
#include <string>
#include <vector>

#include "platform/docstore/qvdom.h"

// Ids of the four kinds of result (top byte of an item id).
inline constexpr int kResultIdCurves = 0x1000000;
inline constexpr int kResultIdLoads = 0x2000000;
inline constexpr int kResultIdWind = 0x4000000;
inline constexpr int kResultIdHeightStep = 0x10000000;

// Display words of the results page: an item that opens further levels, and one that shows data.
inline constexpr int kResultStyleBranch = 0x207;
inline constexpr int kResultStyleLeaf = 0x208;

// The largest action number that is grouped: the tree id of an action holds it in eight bits.
inline constexpr int kMaxResultAction = 255;

using CResultRow = std::vector<std::string>;  // label, value

struct ResultCurvePoint
{
    float x = 0.0f;
    float zmin = 0.0f;
    float zmax = 0.0f;
};

struct CResultTreeItem
{
    int id = 0;
    std::string path;
    std::string caption;
    int style = 0;
    bool flag = false;
    std::vector<CResultRow> rows;
    // A curve's points, with the unit of its values: written as rows only when they are shown (a
    // curve may hold a million points, and the results are read on every opening and calculation).
    std::vector<ResultCurvePoint> points;
    std::string pointUnit;

    // The rows as the list shows them: those stored, then one "(x,zmin,zmax)" row per point.
    std::vector<CResultRow> Rows() const;
    bool HasRows() const { return !rows.empty() || !points.empty(); }
};

struct ResultCurve
{
    bool present = false;
    std::string title;
    int type = 0;
    std::vector<ResultCurvePoint> points;
};

// One quantity along the rafters: its curve on the left and on the right rafter.
struct ResultQuantityGroup
{
    bool present = false;
    std::string title;
    std::string unit;
    ResultCurve left;   // `spl`
    ResultCurve right;  // `spr`
};

// The quantity groups of a curve set, in their order.
enum ResultQuantity { kNormalForce, kShearForce, kBendingMoment, kDeformation, kDesign, kQuantityCount };

struct ResultCurveSet
{
    bool present = false;
    std::string title;
    std::array<ResultQuantityGroup, kQuantityCount> groups;  // N, Qz, My, wz, Bemessung
    std::vector<ResultQuantityGroup> furtherDesign;          // Bemessung_Zusatz
};

// Direction codes of a load: 1 "SGZ", 2 "SGX", 3 "SLZ", 4 "FGS", 5 "FLS", 6 "SPZ"; 0 for any other
// text (the load then shows an empty direction).
int ResultLoadDirectionCode(const std::string& text);

struct ResultLoad
{
    int component = 0;  // `bauteil`: 1 the first (left) rafter, 2 the second (right)
    int kind = 0;       // `art`: 1 line load, 2 point load
    int direction = 0;  // code of `richtg`
    double xa = 0.0, xl = 0.0, qa = 0.0, qe = 0.0, Px = 0.0, Pz = 0.0;
};

// A load as the calculation wrote it, with its action.
struct ResultLoadRecord
{
    int action = 0;          // `einw`
    std::string actionText;  // `einwDesc`
    ResultLoad load;
};

// The loads of one action by rafter; the second rafter's horizontal loads (SGX, FGS) point the
// other way, so their ordinates are negated here.
struct ResultLoadGroup
{
    int action = 0;
    std::string actionText;
    std::vector<ResultLoad> loads1;
    std::vector<ResultLoad> loads2;
    std::vector<ResultLoad> component = {};  // the single component's (`bauteil` 3), listed apart in the tree
};

struct WindZoneResult
{
    std::string zone;
    double xa = 0.0, ya = 0.0, xe = 0.0, ye = 0.0, cp = 0.0, w = 0.0;
};

struct WindPressureCaseResult
{
    std::string desc;
    std::vector<WindZoneResult> areas;
};

struct WindDirectionResult
{
    std::string desc;
    std::vector<WindPressureCaseResult> pressureCases;
};

struct HeightStepResult
{
    double sa = 0.0;  // drift ordinate at the step, kN/m²
    double se = 0.0;  // at the end of the drift, kN/m²
    double ls = 0.0;  // drift length, m
};

class CLastResults
{
public:
    // Empties everything, then reads `result` under root (nothing more when it is missing). The
    // building system for the rafter labels is `input\wind\systemTyp` of the same document. A null
    // root changes nothing.
    void ReadLoadResults(QVDOM_HELEM root);
    void Clear();
    // Appends an item; an empty caption takes the caption of the last item there is.
    void AddTreeItem(int id, const std::string& path, std::vector<CResultRow> rows, int style, bool flag,
                     const std::string& caption);

    std::string m_message;
    std::vector<CResultTreeItem> m_tree;  // in the order of adding
    bool m_curvesPresent = false;
    ResultCurveSet m_extremals;
    std::vector<ResultCurveSet> m_actionCurves;     // one per `Einw`
    std::vector<ResultLoadRecord> m_loads;          // every `last`, in document order
    std::vector<ResultLoadGroup> m_actionGroups;    // index = action number - 1
    std::vector<WindDirectionResult> m_windDirections;
    HeightStepResult m_heightStep;
};
