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

// Per slot of a formula's program: its start value, where the bound variable's value is kept,
// the binding itself and whether the name is known. A formula names few variables: up to kInline
// slots live in the record itself, more in one block of their own, so that neither a table of many
// formulas pays allocations for small arrays nor a read follows a pointer to reach its values.
class CSlotBindings
{
public:
    struct Slot
    {
        CVariableName* name;   // the record of the program's name; null while no table defines it
        std::uint64_t seen;    // the record's counter (without a record: the count of records)
        std::uint64_t bound;   // the record's binding counter when the slot was bound
    };
    static constexpr size_t kInline = 3;

    CSlotBindings() = default;
    CSlotBindings(const CSlotBindings&) = delete;
    CSlotBindings& operator=(const CSlotBindings&) = delete;

    // n slots, each unbound: value 0, no source, not known.
    void assign(size_t n)
    {
        if (n > kInline && n != m_blockSize) {
            m_block = std::make_unique<std::byte[]>(n * kBytesPerSlot);
            m_blockSize = static_cast<std::uint32_t>(n);
        }
        m_size = static_cast<std::uint32_t>(n);
        std::fill(values(), values() + n, 0.0);
        std::fill(sources(), sources() + n, nullptr);
        std::fill(slots(), slots() + n, Slot{nullptr, 0, 0});
        std::fill(defined(), defined() + n, std::uint8_t{0});
    }
    size_t size() const { return m_size; }
    // The block holds the values, the sources, the slots and the flags in turn (each n long).
    double* values() { return m_size > kInline ? reinterpret_cast<double*>(m_block.get()) : m_values; }
    const double** sources()
    {
        return m_size > kInline ? reinterpret_cast<const double**>(m_block.get() + m_size * sizeof(double)) : m_sources;
    }
    Slot* slots()
    {
        return m_size > kInline ? reinterpret_cast<Slot*>(m_block.get() + m_size * 2 * sizeof(double)) : m_slots;
    }
    std::uint8_t* defined()
    {
        return m_size > kInline ? reinterpret_cast<std::uint8_t*>(m_block.get()) + m_size * (2 * sizeof(double) + sizeof(Slot))
                                : m_defined;
    }

private:
    static constexpr size_t kBytesPerSlot = 2 * sizeof(double) + sizeof(Slot) + 1;
    static_assert(sizeof(double) == sizeof(const double*) && alignof(Slot) <= alignof(double));
    std::uint32_t m_size = 0;
    std::uint32_t m_blockSize = 0;
    std::unique_ptr<std::byte[]> m_block;
    // The values and their sources first: a read of an unchanged binding uses only these.
    double m_values[kInline];
    const double* m_sources[kInline];
    Slot m_slots[kInline];
    std::uint8_t m_defined[kInline];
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
    bool compiled = false;
    bool allDefined = false;
    unsigned angleGeneration = 0;
    std::uint32_t references = 1;  // the values that share the record (CFormulaCacheRef)
    double result = 0;
    const CQORParser* parser = nullptr;  // the table the binding below was made for
    std::uint64_t bindEpoch = 0;         // every slot's binding was confirmed at this epoch
    std::uint64_t valueEpoch = 0;        // ... and the values copied from the variables at this one
    CSlotBindings bindings;
    std::uint64_t treeEpoch = 0;  // the shape of the tables' tree when the binding was made
    formula::Program program;     // translation of the front end's text
    // The messages of that outcome; made only when it had any.
    std::unique_ptr<std::vector<FormulaMessage>> messages;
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
