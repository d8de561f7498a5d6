#pragma once
// The unit written behind a formula line's result, checked as written: a bracket left open, a unit
// no engineer writes and a unit other than the one of the variable the line sets are told on the
// line, never silently printed as they stand.
#include <cstddef>
#include <string>

#include "formula_doc/ipra_formulas.h"
#include "values/unit_reader.h"

// Why the unit a line writes (the text of its last bracketed part, as read; `closed` when a "]"
// ends it) is not one: empty when it is. A unit in parentheses ("[(kN)]") is the unit inside them.
std::string UnitNote(const std::string& unit, bool closed);
// The unit a line writes behind its result (or behind its expression where it has none), without
// the blanks and parentheses around it; empty where it writes none there (a bracketed part before
// the result is a note, not its unit) or a text too long for a unit.
std::string UnitBehindResult(const CiPRARichEditCtrl::CFormula& f);
// A line with a value that gives its variable another unit than it had (`former`) says so: before a
// note that the value changed, since the line's number means something else than the one it
// replaces. Nothing where the two are one unit, or where either is not written.
void TellOtherUnit(CiPRARichEditCtrl::CFormula& f, const std::string& former);
