#pragma once
// The names of the `result` element and its children: the calculation writes them
// (suite/pevacalc/result_writer.cpp) and the host reads them back (host/last_results.cpp), both from
// here, so that a child is never written under one spelling and looked for under another. The names
// are those of the stored documents and keep their spelling.

#include "values/rules_stamp.h"

struct ResultNames
{
    static constexpr const char* kElement = RulesStampNames::kResult;
    static constexpr const char* kMessage = "message";
    static constexpr const char* kAbort = "abbruch";
    // The revision of the calculation rules that made the results (an int; none in results of a
    // calculation from before revisions were kept).
    static constexpr const char* kRulesRevision = RulesStampNames::kRevision;

    // The state lines: the extremals and one set an action, each of quantity groups of curves.
    struct Curves
    {
        static constexpr const char* kElement = "ZustandsLinien";
        static constexpr const char* kExtremals = "Extremals";
        static constexpr const char* kAction = "Einw";
        static constexpr const char* kTitle = "title";
        static constexpr const char* kN = "N";
        static constexpr const char* kQz = "Qz";
        static constexpr const char* kMy = "My";
        static constexpr const char* kWz = "wz";
        static constexpr const char* kDesign = "Bemessung";
        static constexpr const char* kFurtherDesign = "Bemessung_Zusatz";
        static constexpr const char* kUnit = "unit";
        static constexpr const char* kLeft = "spl";
        static constexpr const char* kRight = "spr";
        // Markers of a group with curves that an older calculation may leave.
        static constexpr const char* kMarker1 = "k1";
        static constexpr const char* kMarker2 = "k2";
        static constexpr const char* kType = "type";
        static constexpr const char* kLength = "dataLength";
        static constexpr const char* kData = "data";
    };

    struct Loads
    {
        static constexpr const char* kElement = "lasten";
        static constexpr const char* kLoad = "last";
        static constexpr const char* kAction = "einw";
        static constexpr const char* kActionText = "einwDesc";
        static constexpr const char* kComponent = "bauteil";
        static constexpr const char* kKind = "art";
        static constexpr const char* kDirection = "richtg";
        static constexpr const char* kXa = "xa";
        static constexpr const char* kXl = "xl";
        static constexpr const char* kQa = "qa";
        static constexpr const char* kQe = "qe";
        static constexpr const char* kPx = "Px";
        static constexpr const char* kPz = "Pz";
        static constexpr const char* kUnderside = "unterseite";
        static constexpr const char* kUndersideZone = "unterseiteZone";
        static constexpr const char* kUndersideCpe = "unterseiteCpe";
    };

    // The wind's areas: one set a direction, one a suction or pressure case, one element an area.
    struct Wind
    {
        static constexpr const char* kElement = "windBereiche";
        static constexpr const char* kDirection = "windRichtung";
        static constexpr const char* kDesc = "desc";
        static constexpr const char* kB = "b";
        static constexpr const char* kD = "d";
        static constexpr const char* kH = "h";
        static constexpr const char* kE = "e";
        static constexpr const char* kPressureCase = "sogDruck";
        static constexpr const char* kArea = "windbereich";
        static constexpr const char* kZone = "zone";
        static constexpr const char* kXa = "xa";
        static constexpr const char* kYa = "ya";
        static constexpr const char* kXe = "xe";
        static constexpr const char* kYe = "ye";
        static constexpr const char* kCp = "cp";
        static constexpr const char* kW = "w";
    };

    struct HeightStep
    {
        static constexpr const char* kElement = "hoehensprung";
        static constexpr const char* kSa = "sa";
        static constexpr const char* kSe = "se";
        static constexpr const char* kLs = "ls";
    };

    struct Supports
    {
        static constexpr const char* kElement = "auflager";
        static constexpr const char* kForce = "auflagerkraft";
        static constexpr const char* kAction = "einw";
        static constexpr const char* kActionText = "einwDesc";
        static constexpr const char* kComponent = "bauteil";
        static constexpr const char* kBearing = "lager";
        static constexpr const char* kX = "x";
        static constexpr const char* kAv = "Av";
        static constexpr const char* kAh = "Ah";
    };

    struct Positions
    {
        static constexpr const char* kElement = "bauteilLage";
        static constexpr const char* kPosition = "lage";
        static constexpr const char* kRange = "bereich";
        static constexpr const char* kDesc = "desc";
        static constexpr const char* kAxis = "achse";
        static constexpr const char* kPos = "pos";
        static constexpr const char* kZones = "zonen";
    };
};
