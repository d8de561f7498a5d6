#pragma once
// The unit written behind a formula line's result, checked as written: a bracket left open and a
// unit no engineer writes are told on the line, never silently printed as they stand.
#include <cstddef>
#include <string>

// Why the unit a line writes (the text of its last bracketed part, as read; `closed` when a "]"
// ends it) is not one: empty when it is.
std::string UnitNote(const std::string& unit, bool closed);
// Whether a unit's text is a product or quotient of known units with prefixes and powers (kN/m²,
// kNm, cm³, N/mm², m/s^2), a count or no dimension ("-", "%").
bool IsKnownUnit(const std::string& unit);
