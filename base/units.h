#pragma once
// The input holds lengths in metres; the sketches draw in centimetres.
#include <string>

inline constexpr double kCentimetresPerMetre = 100.0;

constexpr double MetresToCentimetres(double metres) { return kCentimetresPerMetre * metres; }
constexpr double CentimetresToMetres(double centimetres) { return centimetres / kCentimetresPerMetre; }

// A length in metres as the printed output, the input's messages and the sketches write it: the
// number as FormatReportNumber writes it, then " m" ("1,25 m"). Defined with it, in numtext.cpp.
std::string MetresText(double metres, int decimals = 2);
