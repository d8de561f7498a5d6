#pragma once
// Internal to values/: what a CDouble keeps between reads of its formula, so that a formula that
// did not change is not translated again, each of its names is bound once to the process-wide
// record of that name and looked up again only when a definition of that name changed, and it is
// not run again while nothing it depends on changed (a formula with a random function always runs).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "values/formula_program.h"

class CQORParser;
struct CVariableName;

// An array of trivial values kept inline up to N of them: a formula names few variables, and a
// table of many formulas should not pay an allocation for each of its small arrays.
template <class T, size_t N>
class CSmallArray
{
public:
    CSmallArray() = default;
    CSmallArray(const CSmallArray&) = delete;
    CSmallArray& operator=(const CSmallArray&) = delete;
    void assign(size_t n, const T& value)
    {
        if (n > N && n != m_largeSize) {
            m_large = std::make_unique<T[]>(n);
            m_largeSize = n;
        }
        m_size = n;
        std::fill(data(), data() + n, value);
    }
    size_t size() const { return m_size; }
    T* data() { return m_size > N ? m_large.get() : m_small; }
    T& operator[](size_t i) { return data()[i]; }
    T* begin() { return data(); }
    T* end() { return data() + m_size; }

private:
    // The size before the values: a read of the first few touches one place.
    std::uint32_t m_size = 0;
    std::uint32_t m_largeSize = 0;
    std::unique_ptr<T[]> m_large;
    T m_small[N];
};

// The members a read of an unchanged binding uses (formula::RunCached) come first, so that such a
// read touches few cache lines of the record: in a large table of formulas, every line of it that
// a read reaches is a wait for memory.
struct CFormulaCache
{
    bool pure = false;  // the program may run through formula::RunCached
    // The outcome of the last run with this binding.
    bool haveOutcome = false;
    bool ok = false;
    unsigned angleGeneration = 0;
    double result = 0;
    const CQORParser* parser = nullptr;  // the table the binding below was made for
    std::uint64_t treeEpoch = 0;         // ... and the shape of the tables' tree then
    std::uint64_t bindEpoch = 0;         // every slot's binding was confirmed at this epoch
    std::uint64_t valueEpoch = 0;        // ... and `values` copied from the variables at this one
    // Per slot, the start value of the program's name (whether it is known: `defined`), and
    // where the bound variable's value is kept (in its name record; null for none).
    CSmallArray<double, 4> values;
    CSmallArray<const double*, 4> sources;
    formula::Program program;  // translation of the front end's text
    struct Slot
    {
        CVariableName* name;   // the record of the program's name; null while no table defines it
        std::uint64_t seen;    // the record's counter (without a record: the count of records)
        std::uint64_t bound;   // the record's binding counter when the slot was bound
    };
    CSmallArray<Slot, 4> slots;
    CSmallArray<std::uint8_t, 4> defined;
    bool compiled = false;
    bool allDefined = false;
    std::vector<FormulaMessage> messages;
};

namespace formula {

// Defined with the tables (qor_parser.cpp). g_bindEpoch moves whenever a variable a name means may
// change (a definition added or removed, a table moved in the tree, a value changed while several
// tables define its name) and g_valueEpoch on every change of a value as well: a formula whose
// binding was confirmed at the current g_bindEpoch reads its variables without looking at its
// names, and one that copied their values at the current g_valueEpoch has them all up to date.
extern std::uint64_t g_bindEpoch;
extern std::uint64_t g_valueEpoch;

// The common read of a formula: when cache->pure, its binding was made for parser and confirmed at
// the current g_bindEpoch, the program runs on the variables' current values (or the remembered
// outcome stands, when no value changed) and succeeds, answers true with *result. Otherwise answers
// false and leaves the read to the full evaluation.
bool RunCached(CFormulaCache* cache, const CQORParser* parser, double* result);

}  // namespace formula
