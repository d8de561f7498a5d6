// Arbitrary bytes as a small script that builds the `input` element of a load position: the
// elements of the layout opened and closed, attributes of the load records set as ints, doubles,
// text or binary values, formulas added, attributes deleted; the first byte picks the kind. The
// position is read, written into a second document and read again: the second reading must give
// every member of the load records exactly as the first left it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "fuzz/support/fuzz_doc_script.h"
#include "fuzz/support/fuzz_script.h"
#include "host/last_data.h"

namespace {

const char* const kElements[] = {"steu", "norm", "wind", "ausg", "user", "system", "last", "erddruck", "einzelBtl",
                                 "perspektive3d", "windBauH", "delta", "x"};
constexpr size_t kElementCount = sizeof(kElements) / sizeof(kElements[0]);

// Every attribute name of the member list, and a few beside it.
const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n{"exp", "schneeZoneDesc", "x"};
        CLastData data;
        for (const CLastMember& m : data.Members())
            n.push_back(m.name);
        return n;
    }();
    return names;
}

class Script : public ByteScript
{
public:
    using ByteScript::ByteScript;
    const char* Name()
    {
        const std::vector<std::string>& names = Names();
        return names[(Byte() << 8 | Byte()) % names.size()].c_str();
    }
};

const std::vector<DocStep> kSteps = {
    {DocStep::Open, 8},    {DocStep::Close},           {DocStep::Int32},       {DocStep::Double},
    {DocStep::Text, 24},   {DocStep::Binary, 32, 1, 1}, {DocStep::Formula, 16}, {DocStep::Delete},
};

void Build(Script& s, QVDOM_HELEM input) { BuildElement(s, input, kSteps, {kElements, kElementCount}); }

std::string Show(const CLastMember& m)
{
    return std::visit(
        [](auto* p) -> std::string {
            using T = std::decay_t<decltype(*p)>;
            if constexpr (std::is_same_v<T, CDouble>)
                return (p->IsPlain() ? "" : p->GetExpression() + " = ") + FormatDouble(p->GetValue(), 17);
            else if constexpr (std::is_same_v<T, std::string>)
                return *p;
            else if constexpr (std::is_same_v<T, std::vector<float>>) {
                std::string s;
                for (float f : *p) {
                    uint32_t bits;
                    std::memcpy(&bits, &f, 4);
                    s += IntToString(static_cast<int>(bits), 16) + " ";
                }
                return s;
            } else if constexpr (std::is_same_v<T, double>)
                return FormatDouble(*p, 17);
            else
                return IntToString(static_cast<int>(*p), 10);
        },
        m.ref);
}

std::map<std::string, std::string> Snapshot(CLastData& data)
{
    std::map<std::string, std::string> out;
    for (const CLastMember& m : data.Members())
        out[m.path + "\\" + m.name] = Show(m);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Script script(data, size);
    const char* kinds[] = {"L1", "L2", "L3"};
    const char* kind = kinds[script.Byte() % 3];

    const QVDOM_HDOC doc = QVDOM_CreateDoc("");
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    QVDOM_SetString(root, "progname", "PEVA");
    QVDOM_SetString(root, "modulename", kind);
    QVDOM_AddChildElement(root, "info");
    Build(script, QVDOM_AddChildElement(root, "input"));

    CLastData first;
    first.ReadDocument(doc);
    const QVDOM_HDOC copy = QVDOM_CreateDoc("");
    first.WriteDocument(copy);
    CLastData second;
    second.ReadDocument(copy);
    if (Snapshot(first) != Snapshot(second)) {
        std::fprintf(stderr, "property failed: a written position reads back differently\n");
        std::abort();
    }
    QVDOM_CloseDoc(copy);
    QVDOM_CloseDoc(doc);
    return 0;
}
