#pragma once
// Internal to values/: what a CDouble keeps between reads of its formula, so that a formula that
// did not change is not translated again, each of its names is bound once to the process-wide
// record of that name and looked up again only when a definition of that name changed, and it is
// not run again while nothing it depends on changed (a formula with a random function always runs).
#include <cstdint>
#include <memory>
#include <vector>

#include "values/formula_program.h"

class CQORParser;
struct CVariableName;

struct CFormulaCache
{
    bool compiled = false;
    formula::Program program;            // translation of the front end's text
    const CQORParser* parser = nullptr;  // the table the binding below was made for
    std::uint64_t treeEpoch = 0;         // ... and the shape of the tables' tree then
    struct Slot
    {
        CVariableName* name;   // the record of the program's name; null while no table defines it
        std::uint64_t seen;    // the record's counter (without a record: the count of records)
        std::uint64_t bound;   // the record's binding counter when the slot was bound
        const double* value;   // the bound variable's value itself; null for none
    };
    std::vector<Slot> slots;
    // Per slot, the start value of the program's name and whether it is known.
    std::vector<double> values;
    std::vector<std::uint8_t> defined;
    bool allDefined = false;
    bool pure = false;  // the program may run through formula::RunPure

    // The outcome of the last run with this binding.
    bool haveOutcome = false;
    unsigned angleGeneration = 0;
    bool ok = false;
    double result = 0;
    std::vector<FormulaMessage> messages;
};
