#pragma once
// The unit written behind a formula line's result, checked as written: a bracket left open and a
// unit no engineer writes are told on the line, never silently printed as they stand.
#include <cstddef>
#include <string>

// Why the unit of a line's RTF (its last bracketed part from `from` on) is not one: empty when it
// is, or when the line has none.
std::string UnitNote(const std::string& lineRtf, size_t from);
// Whether a unit's text is a product or quotient of known units with prefixes and powers (kN/m²,
// kNm, cm³, N/mm², m/s^2), a count or no dimension ("-", "%").
bool IsKnownUnit(const std::string& unit);
