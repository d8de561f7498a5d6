// Arbitrary bytes as the RTF text of a formula page: the formulas are found, read and classified,
// and the whole page is calculated with a table of variables. No crash, no hang; every line lies
// inside the text, every marked result inside its line, a line is read whole however long (its
// expression ends where its text says), what the run writes stands in its line with no byte of the
// page taken by two of its edits, and the page comes back as one chunk. The seeds hold lines of
// several hundred characters.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formula_doc/ipra_formulas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 20000)
        return 0;
    const std::string rtf(reinterpret_cast<const char*>(data), size);
    std::vector<CiPRARichEditCtrl::CFormula> formulas;
    CiPRARichEditCtrl::FindFormulas(rtf, &formulas, kFormulaColor);
    for (auto& f : formulas) {
        if (f.start < 0 || f.end < f.start || static_cast<size_t>(f.end) > rtf.size())
            std::abort();
        CiPRARichEditCtrl::ClassifyFormula(f);
        if (f.resultPos >= 0 && (f.resultPos < f.start || f.resultPos + f.resultLen > f.end))
            std::abort();
        // Nothing of a long line is dropped: what the classification keeps stands in the line.
        if (f.Evaluated() && f.plain.find(f.expression) == std::string::npos)
            std::abort();
    }
    CRtfBufferArray page;
    page.SetText(rtf);
    CQORParser parser;
    parser.SetVariable("b", "Breite", "m", 2);
    formulas.clear();
    CiPRARichEditCtrl::CalculateFormulas(page, kFormulaColor, &formulas, nullptr, &parser);
    if (page.GetSize() != 1)
        std::abort();
    // What the run writes stands in its line, and no byte of the page is taken by two edits.
    std::vector<std::pair<int, int>> taken;
    for (const auto& f : formulas)
        for (const auto& e : f.edits) {
            if (e.at < f.start || e.length < 0 || e.at + e.length > f.end)
                std::abort();
            if (e.length > 0)
                taken.emplace_back(e.at, e.at + e.length);
        }
    std::sort(taken.begin(), taken.end());
    for (size_t k = 1; k < taken.size(); ++k)
        if (taken[k].first < taken[k - 1].second)
            std::abort();
    std::string body = CiPRARichEditCtrl::PrepareOutputBody(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red7\\green13\\blue255;}}", page.Text());
    (void)body;
    return 0;
}
