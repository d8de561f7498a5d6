#pragma once
// The input holds lengths in metres; the sketches draw in centimetres.

inline constexpr double kCentimetresPerMetre = 100.0;

constexpr double MetresToCentimetres(double metres) { return kCentimetresPerMetre * metres; }
constexpr double CentimetresToMetres(double centimetres) { return centimetres / kCentimetresPerMetre; }
