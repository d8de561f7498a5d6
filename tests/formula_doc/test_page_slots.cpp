// A run changes only what it writes: on pages with characters a user leaves before, inside and
// behind formula lines (formula_slots_page.h), the text outside the result slots and the run's own
// notes stays as it was, every line in the formula colour with an "=" holds a value computed in the
// run or "#" in its slot with its reason, the position counts the page as calculated only when no
// line failed, and a second run writes the page as the first left it.
#include <gtest/gtest.h>

#include <random>

#include "ipra_support.h"
#include "support/formula_slots_page.h"

TEST(PageSlots, ARunChangesOnlyWhatItWrites)
{
    for (unsigned seed = 1; seed <= 2000; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        FakeOwner owner;
        CiPRASubData doc(&owner);
        const std::string why = formulaslots::Check(random, doc);
        EXPECT_EQ(why, "");
        if (!why.empty())
            break;
    }
}
