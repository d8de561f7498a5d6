// A run changes only what it writes, and writes what the page's writer computed: on pages with
// characters a user leaves before, inside and behind formula lines (formula_slots_page.h), read by a
// reader of the test's own, the text outside the result slots and the run's own notes stays as it
// was, every line shows the value its writer computed from the numbers it wrote or, where the writer
// made it (or a line it reads) unreadable, "#" in its slot and a reason, the position tells as many
// lines failed, and a second run writes the page as the first left it.
#include <gtest/gtest.h>

#include <random>

#include "ipra_support.h"
#include "formula_doc/page_text.h"
#include "support/formula_slots_page.h"

TEST(PageSlots, ARunChangesOnlyWhatItWritesAndWritesWhatWasComputed)
{
    for (unsigned seed = 1; seed <= 2000; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        FakeOwner owner;
        CiPRASubData doc(&owner);
        const std::string why = formulaslots::Check(random, formulaslots::PositionRun(doc));
        EXPECT_EQ(why, "");
        if (!why.empty())
            break;
    }
}

// The check tells a run apart from one that fails every line with a reason (text no formula reads put
// before each line, taken out of the page again): it finds the lines that show no value where their
// writer computed one.
TEST(PageSlots, TheCheckFindsARunThatFailsEveryLine)
{
    const std::string broken = "\\'a7\\'a7\\'a7 ";
    size_t pages = 0, found = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 drawn(seed), random(seed);
        const formulaslots::Page page = formulaslots::Write(drawn);
        const std::vector<formulaslots::Expected> expected = formulaslots::Expect(page);
        bool computed = false;
        for (size_t i = 0; i < expected.size(); ++i)
            computed = computed || (!expected[i].fails && *formulaslots::BaseLines()[i].slot &&
                                    !formulaslots::BaseLines()[i].nameNumber);
        FakeOwner owner;
        CiPRASubData doc(&owner);
        const formulaslots::Run position = formulaslots::PositionRun(doc);
        const formulaslots::Run failing = [&](const std::string& rtf, size_t* told) {
            std::string text = rtf;
            for (size_t at = text.find("\\cf1 "); at != std::string::npos; at = text.find("\\cf1 ", at + 1))
                if (text.compare(at + 5, 7, "\\ulwave") != 0)
                    text.insert(at + 5, broken);
            text = position(text, told);
            for (size_t at = text.find(broken); at != std::string::npos; at = text.find(broken, at))
                text.erase(at, broken.size());
            return text;
        };
        pages += computed ? 1 : 0;
        found += computed && !formulaslots::Check(random, failing).empty() ? 1 : 0;
    }
    EXPECT_GT(pages, 50u);
    EXPECT_EQ(found, pages);
}

// A result written into an open slot stands apart from the unit behind it, whether the unit is in the
// slot's group or in one of its own (as the editor's save puts text typed there).
TEST(PageSlots, AResultStandsApartFromAUnitInAGroupOfItsOwn)
{
    for (const char* body : {"{\\cf2 q = 2*3 = [kN/m]}\\par}", "{\\cf2 q = 2*3 = }{\\cf2 [kN/m]}\\par}"}) {
        SCOPED_TRACE(body);
        FakeOwner owner;
        CiPRASubData doc(&owner);
        const std::string head = "{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}";
        doc.rtfText.SetText(head + body);
        ASSERT_TRUE(doc.Calculate(doc.rtfText, kFormulaColor));
        std::string shown;
        for (const pagetext::Char& c : pagetext::Read(doc.rtfText.Text()))
            shown += static_cast<char>(c.code);
        EXPECT_EQ(shown, "q = 2*3 = 6,00 [kN/m]");
    }
}
