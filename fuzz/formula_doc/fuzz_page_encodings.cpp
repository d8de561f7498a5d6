// A formula page written in an RTF encoding chosen by the input (each character as itself, as an
// escape, in a group, behind a bookmark or a source line break, in a sibling group of the formula
// colour, behind `\plain`, in a style or a revision, behind a word of letters with an earlier run's
// mark; raised, lowered, hidden or deleted, by a style too; three paragraph styles; `\uc` 0, 1 or 2)
// must give the values and result texts of its plain encoding, or fail exactly the lines whose look
// changes what they calculate (and those over them) with no number in their slots and their reason
// reading as written; the pass must leave every token of a line that has a value but its result and
// the run's marks as it was. A second page (formula_lines_page.h), encoded from the same input, adds
// text of another colour inside lines, list numbers, text before a name and two formulas in one
// line: each line shows what its plain encoding shows, or fails with "#" in its slots only.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "formula_doc/ipra_formulas.h"
#include "tests/support/formula_encodings.h"
#include "tests/support/formula_lines_page.h"

namespace {

using Formulas = std::vector<CiPRARichEditCtrl::CFormula>;

const std::vector<std::string> kLines = {
    "b = 2.5", "h = 4", "A = b*h = 0.00 [m2]", "W = b*h^2/6 = #.###", "n = A+W+1", "c = n/3 = 0.0 [kN/m]", "b*h = "};

struct Reference
{
    Formulas formulas;
    Formulas lines;
};

const Reference& Plain()
{
    static const Reference reference = [] {
        Reference r;
        CRtfBufferArray page;
        page.SetText(formulapage::Raw(kLines));
        CQORParser parser;
        CiPRARichEditCtrl::CalculateFormulas(page, kFormulaColor, &r.formulas, nullptr, &parser);
        CiPRARichEditCtrl::FindFormulas(page.Text(), &r.lines, kFormulaColor);
        return r;
    }();
    return reference;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The second page writes its numbers as a German desktop does, and its lines are expected as
    // the window of one shows them, whatever the locale the fuzz run is started in: the user's
    // decimal separator is read from the environment the first time it is asked for.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    std::seed_seq seed(data, data + size);
    std::mt19937 random(seed);
    const formulapage::Styles style = formulapage::Style(random);
    const int uc = formulapage::UnicodeSkip(random);
    const bool unusual = size > 0 && data[0] % 2 == 0;
    std::vector<formulapage::Encoded> encodings;
    std::vector<std::string> encoded;
    for (const std::string& line : kLines) {
        encodings.push_back(
            formulapage::Encode(line, random, style == formulapage::Styles::WordProcessor, unusual, uc));
        encoded.push_back(encodings.back().rtf);
    }
    const std::vector<bool> failing = formulapage::Failing(kLines, encodings);
    const std::string rtf = formulapage::Raw(encoded, style, uc);

    Formulas before;
    CiPRARichEditCtrl::FindFormulas(rtf, &before, kFormulaColor);
    for (auto& f : before)
        CiPRARichEditCtrl::ClassifyFormula(f);

    CRtfBufferArray page;
    page.SetText(rtf);
    CQORParser parser;
    Formulas formulas;
    CiPRARichEditCtrl::CalculateFormulas(page, kFormulaColor, &formulas, nullptr, &parser);
    const Reference& reference = Plain();
    if (formulas.size() != reference.formulas.size() || before.size() != formulas.size())
        std::abort();
    for (size_t i = 0; i < formulas.size(); ++i)
        if (formulas[i].failed != failing[i] || (!failing[i] && formulas[i].value != reference.formulas[i].value))
            std::abort();
    Formulas after;
    CiPRARichEditCtrl::FindFormulas(page.Text(), &after, kFormulaColor);
    if (after.size() != reference.lines.size())
        std::abort();
    const std::vector<std::string> paragraphs = formulapage::ParagraphTexts(page.Text());
    if (paragraphs.size() < after.size())
        std::abort();
    for (size_t i = 0; i < after.size(); ++i) {
        if (failing[i]) {
            // No number behind its last "=" where it has a result; a name given a number keeps
            // what the user typed; its reason reads as written.
            const std::string p = formulapage::Seen(after[i]);
            if (reference.formulas[i].resultPos >= 0 &&
                reference.formulas[i].kind != CiPRARichEditCtrl::Kind::NameExpression &&
                p.find_first_of("0123456789", p.rfind('=')) != std::string::npos)
                std::abort();
            if (paragraphs[i].find(formulapage::ShownNote(formulas[i].warning.message)) == std::string::npos)
                std::abort();
            continue;
        }
        // Every token that was not the result stands as it was, in its order.
        if (formulapage::Seen(after[i]) != formulapage::Seen(reference.lines[i]) ||
            !formulapage::KeepsWhatTheUserWrote(before[i], formulas[i].rtf))
            std::abort();
    }
    if (const std::string why = formulalines::Check(random); !why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::abort();
    }
    return 0;
}
