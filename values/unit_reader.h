#pragma once
// The units engineers write behind their values (kN/m², kNm, cm³, N/mm², m/s^2), read by one reader:
// whether a text is a unit at all, and whether two texts are one unit however they are written.
#include <cstddef>
#include <string>

// No unit is written longer than this, in characters (not bytes: "m²" is two).
constexpr size_t kMaxUnitCharacters = 64;
// Whether a unit's text, without the blanks around it, is longer than any unit.
bool IsUnitTooLong(const std::string& unit);

// Whether a unit's text is a product or quotient of known units with prefixes and powers (kN/m²,
// kNm, cm³, N/mm², m/s^2), a count or no dimension ("-", "%").
bool IsKnownUnit(const std::string& unit);
// Whether two texts name one unit: "kN/cm²", "kN/cm2", "kN/cm^2" and "kN*cm^-2" do, "kNm" and
// "kN·m" do, "-" and "1" do; "kN/cm²" and "N/mm²" do not (one is ten times the other). Texts that
// are no known unit are one unit only as the same text.
bool SameUnit(const std::string& a, const std::string& b);
