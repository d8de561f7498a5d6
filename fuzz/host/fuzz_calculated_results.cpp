// Arbitrary bytes as a small script that builds a position's root: `result`, `results`, `exports`
// and `input` elements nested under it, attributes set as ints, doubles, text or binary values. The
// judgement whether two positions hold the same results must hold for every file: a position holds
// its own results, a copy of them and what the other holds when the other holds the same
// (symmetric); the copy of its input holds nothing a calculation leaves; results that counted as
// current are never said to be replaced by themselves.
#include <cstdint>
#include <vector>

#include "fuzz/support/fuzz_doc_script.h"
#include "fuzz/support/fuzz_script.h"
#include "values/calculated_results.h"
#include "platform/docstore/qvdom.h"

namespace {

const char* const kNames[] = {"qa", "Av", "val", "desc", "auflager", "kennwert", "rechenregeln", "abbruch", "data"};
constexpr size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);
const char* const kElements[] = {"result", "results", "exports", "input", "info", "folder", "value", "last"};

const std::vector<DocStep> kSteps = {
    {DocStep::Open, 12}, {DocStep::Close},   {DocStep::Int32},        {DocStep::Int8},
    {DocStep::Text, 16}, {DocStep::Double}, {DocStep::Binary, 0, 4}, {DocStep::Delete},
};

QVDOM_HDOC Build(const uint8_t* data, size_t size)
{
    const QVDOM_HDOC doc = QVDOM_CreateDoc("");
    NamedScript script(data, size, {kNames, kNameCount});
    BuildElement(script, QVDOM_GetRootElement(doc), kSteps, {kElements, sizeof(kElements) / sizeof(kElements[0])});
    return doc;
}

// The parts SameCalculatedResults compares, copied under a fresh root.
QVDOM_HDOC ResultsCopy(QVDOM_HELEM root)
{
    const QVDOM_HDOC copy = QVDOM_CreateDoc("");
    for (const char* name : {"result", "results", "exports"})
        if (const QVDOM_HELEM e = QVDOM_FindFirstChild(root, name))
            QVDOM_CloneElementTree(e, QVDOM_GetRootElement(copy));
    return copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t half = size / 2;
    const QVDOM_HDOC a = Build(data, half), b = Build(data + half, size - half);
    const QVDOM_HELEM rootA = QVDOM_GetRootElement(a), rootB = QVDOM_GetRootElement(b);

    Check(SameCalculatedResults(rootA, rootA), "a position holds its own results");
    const QVDOM_HDOC copy = ResultsCopy(rootA);
    Check(SameCalculatedResults(rootA, QVDOM_GetRootElement(copy)), "and a copy of them");
    Check(SameCalculatedResults(rootA, rootB) == SameCalculatedResults(rootB, rootA), "either way round");

    const QVDOM_HDOC input = InputCopy(rootA);
    for (const char* derived : kDerivedElements)
        Check(QVDOM_FindFirstChild(QVDOM_GetRootElement(input), derived) == 0, "the input's copy holds no results");
    Check(!StoredResultsBefore(rootA).ReplacedIn(rootA), "results are not replaced by themselves");

    for (const QVDOM_HDOC doc : {a, b, copy, input})
        QVDOM_CloseDoc(doc);
    return 0;
}
