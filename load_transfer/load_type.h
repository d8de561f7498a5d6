#pragma once
// The kind of a transferred load (`CLoad::ltype`, the `ltype` attribute of a `load` element). The
// documents keep the int as it always was; the code branches on these names.
enum LoadType : int
{
    kLoadTypeUniform = 0,            // "Gleichlast"
    kLoadTypeTrapezoidal = 1,        // "Trapezlast"
    kLoadTypeTriangular = 2,         // "Dreieckslast"
    kLoadTypeTrapezoidal2 = 3,       // "Trapezlast 2"
    kLoadTypeTemperature = 4,        // "Temperatur"
    kLoadTypeForcedDeformation = 5,  // "Zwangsverformung"
    kLoadTypeLineMoment = 6,         // "Linienmoment"
    kLoadTypeTrapezoidalMoment = 7,  // "Linienmoment(Trapez)"
    kLoadTypePoint = 8,              // "Einzellast"
    kLoadTypePointMoment = 9,        // "Einzelmoment"
    kLoadTypePointWithMoment = 10,   // "Einzellast/Moment"
    kLoadTypeSelfWeight = 11,        // "Eigengewicht"
    kLoadTypeArea = 12,              // "Flächenlast"
    kLoadTypeLineWithMoment = 13,    // "Linienlast/Moment"
};
inline constexpr int kLoadTypeCount = 14;

constexpr bool IsKnownLoadType(int type) { return type >= 0 && type < kLoadTypeCount; }
