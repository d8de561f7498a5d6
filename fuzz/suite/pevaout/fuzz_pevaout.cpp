// Arbitrary bytes as a small script that builds a load position: elements of the input, the
// results and the handed-over protocols opened and closed, attributes set as ints, doubles, text or
// binary values; the first byte chooses the kind. The output written from it must be a whole,
// well-formed RTF file of pure ASCII, and its size must stay in proportion to the input.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_doc_script.h"
#include "fuzz/support/fuzz_script.h"
#include "platform/docstore/qvdom.h"
#include "platform/rtfout/rtf_output.h"
#include "suite/pevaout/pevaout.h"
#include "fuzz/support/fuzz_scratch.h"

namespace {

const char* const kElements[] = {"input", "wind", "system", "last", "norm", "erddruck", "annotations", "result",
                                 "ZustandsLinien", "Extremals", "Einw", "N", "My", "Bemessung", "spl", "spr",
                                 "lasten", "windBereiche", "windRichtung", "sogDruck", "windbereich",
                                 "hoehensprung", "rtfFiles", "einzelBtl", "x"};
const char* const kNames[] = {"posDesc", "freeText", "nPage", "systemTyp", "NormEC", "NormNAD", "sk", "q",
                              "schneeZone", "iWindZone", "windGelKat", "txtgemeinde", "stuetzweite", "phi",
                              "nameBoden", "resu", "title", "unit", "dataLength", "data", "einw", "einwDesc",
                              "bauteil", "art", "richtg", "xa", "xl", "qa", "Px", "desc", "zone", "cp", "w",
                              "sa", "ls", "message", "vardef", "lastueberlagerung_kombRegeln", "modulename",
                              "Calc", "Dir", "Pos", "Dist1", "Dist2", "WidthE1", "WidthE3", "unterseite",
                              "unterseiteZone", "unterseiteCpe", "vardefTabelle", "vardefFormelblatt",
                              "windHausRechteckig", "windHausT", "indexErddruck", "faktorErddruck"};
constexpr size_t kElementCount = sizeof(kElements) / sizeof(kElements[0]);
constexpr size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);

using Script = NamedScript;

const std::vector<DocStep> kSteps = {
    {DocStep::Open, 16}, {DocStep::Close},  {DocStep::Int32},  {DocStep::Text, 64},
    {DocStep::Binary, 0, 2, 1}, {DocStep::Delete}, {DocStep::Double},
};

void Build(Script& s, QVDOM_HELEM root) { BuildElement(s, root, kSteps, {kElements, kElementCount}); }

void CheckRtf(const std::string& rtf, size_t inputSize)
{
    Check(rtf.rfind("{\\rtf1", 0) == 0, "an RTF document");
    int depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(rtf[i]);
        Check(c != 0 && c < 0x80, "pure ASCII");
        if (c == '\\') {
            ++i;
            continue;
        }
        depth += c == '{' ? 1 : c == '}' ? -1 : 0;
        Check(depth >= 0, "no brace closes too much");
    }
    Check(depth == 0, "every group closed");
    // Fixed text of the output plus a bounded expansion of every input byte (escapes, table cells).
    Check(rtf.size() <= 200000 + 400 * inputSize, "output in proportion to the input");
}

std::string g_folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    {
        g_folder = FuzzScratchFolder("qor-fuzz");
        PointSuiteAt(g_folder);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Script script(data, size, {kNames, kNameCount});
    const QVDOM_HDOC doc = QVDOM_CreateDoc("");
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    QVDOM_SetString(root, "modulename", script.Byte() % 2 ? "L2" : "L1");
    Build(script, root);

    const std::string path = g_folder + "/Position.rtf";
    rtfout::RtfWriter writer;
    Check(pevaout::WriteOutput(doc, writer, path), "the output is written");
    std::ifstream in(path, std::ios::binary);
    const std::string rtf((std::istreambuf_iterator<char>(in)), {});
    CheckRtf(rtf, size);
    unlink(path.c_str());
    QVDOM_CloseDoc(doc);
    return 0;
}
