// Arbitrary bytes as a small script that builds a `result` element of a load position: elements of
// the four result sections opened and closed, attributes set as ints, doubles, text or binary
// values, attributes deleted; the first byte is the building system. The element is read twice;
// what is read must stay in proportion to the input, be well formed, and come out the same again.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_doc_script.h"
#include "fuzz/support/fuzz_script.h"
#include "host/last_results.h"
#include "platform/docstore/qvdom.h"
#include "fuzz/support/fuzz_scratch.h"

namespace {

const char* const kElements[] = {"ZustandsLinien", "Extremals", "Einw", "N", "Qz", "My", "wz", "Bemessung",
                                 "Bemessung_Zusatz", "spl", "spr", "k1", "k2", "lasten", "last",
                                 "windBereiche", "windRichtung", "sogDruck", "windbereich", "hoehensprung", "x"};
const char* const kNames[] = {"title", "unit", "type", "dataLength", "data", "einw", "einwDesc", "bauteil",
                              "art", "richtg", "xa", "xl", "qa", "qe", "Px", "Pz", "desc", "zone", "ya",
                              "xe", "ye", "cp", "w", "sa", "se", "ls", "message"};
constexpr size_t kElementCount = sizeof(kElements) / sizeof(kElements[0]);
constexpr size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);

using Script = NamedScript;

const std::vector<DocStep> kSteps = {
    {DocStep::Open},          {DocStep::Close},       {DocStep::Int32},  {DocStep::Int8},
    {DocStep::Text, 32},      {DocStep::Binary, 0, 4}, {DocStep::Delete}, {DocStep::Double},
};

void Build(Script& s, QVDOM_HELEM result) { BuildElement(s, result, kSteps, {kElements, kElementCount}); }

size_t Points(const ResultQuantityGroup& g)
{
    Check(g.left.present == !g.left.points.empty() && g.right.present == !g.right.points.empty(),
          "a curve is present exactly when it has points");
    Check(g.present == (g.left.present || g.right.present), "a group is present with a curve");
    return g.left.points.size() + g.right.points.size();
}

size_t Points(const ResultCurveSet& set)
{
    size_t n = 0;
    for (const ResultQuantityGroup& g : set.groups)
        n += Points(g);
    for (const ResultQuantityGroup& g : set.furtherDesign)
        n += Points(g);
    return n;
}

void CheckResults(const CLastResults& r, size_t inputSize)
{
    // Every point comes from stored bytes (a partial one at most per curve), so the points stay in
    // proportion to the input whatever a length claims.
    size_t points = Points(r.m_extremals);
    for (const ResultCurveSet& set : r.m_actionCurves)
        points += Points(set);
    Check(points <= inputSize, "points in proportion to the input");

    Check(r.m_actionGroups.size() <= static_cast<size_t>(kMaxResultAction), "bounded action groups");
    size_t grouped = 0;
    for (size_t i = 0; i < r.m_actionGroups.size(); ++i) {
        const ResultLoadGroup& g = r.m_actionGroups[i];
        Check(g.action == 0 || g.action == static_cast<int>(i) + 1, "a group sits at its action");
        Check(g.action != 0 || (g.loads1.empty() && g.loads2.empty()), "an unused group is empty");
        for (const ResultLoad& l : g.loads1)
            Check(l.component == 1, "first rafter");
        for (const ResultLoad& l : g.loads2)
            Check(l.component == 2, "second rafter");
        grouped += g.loads1.size() + g.loads2.size();
    }
    Check(grouped <= r.m_loads.size(), "a load is grouped at most once");
    for (const ResultLoadRecord& l : r.m_loads)
        Check(l.load.direction >= 0 && l.load.direction <= 6, "direction code");

    for (const CResultTreeItem& item : r.m_tree) {
        Check(item.style == kResultStyleBranch || item.style == kResultStyleLeaf, "style");
        Check(item.caption.empty() && !item.flag, "caption and flag");
        for (const CResultRow& row : item.Rows())
            Check(row.size() == 2, "label and value");
    }
}

void SameTree(const CLastResults& a, const CLastResults& b)
{
    Check(a.m_tree.size() == b.m_tree.size(), "same number of items again");
    for (size_t i = 0; i < a.m_tree.size(); ++i)
        Check(a.m_tree[i].id == b.m_tree[i].id && a.m_tree[i].path == b.m_tree[i].path &&
                  a.m_tree[i].Rows() == b.m_tree[i].Rows(),
              "same items again");
    Check(a.m_loads.size() == b.m_loads.size() && a.m_actionGroups.size() == b.m_actionGroups.size() &&
              a.m_windDirections.size() == b.m_windDirections.size() &&
              a.m_actionCurves.size() == b.m_actionCurves.size(),
          "same records again");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Every per-user path into a scratch folder, with no catalogue: nothing of the user's is read.
    {
        const std::string base = FuzzScratchFolder("qor-fuzz");
        PointSuiteAt(base);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Script script(data, size, {kNames, kNameCount});
    const QVDOM_HDOC doc = QVDOM_CreateDoc("");
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    QVDOM_SetIntByPath(doc, "input\\wind", "systemTyp", script.Byte() % 8);
    Build(script, QVDOM_AddChildElement(root, "result"));

    CLastResults results;
    results.ReadLoadResults(root);
    CheckResults(results, size);
    CLastResults again = results;  // a second reading replaces whatever was there
    again.ReadLoadResults(root);
    SameTree(results, again);
    QVDOM_CloseDoc(doc);
    return 0;
}
