#pragma once
// Every tolerance and fixed constant of the geometry library, each named once. All tolerances are
// absolute, in drawing units (metres in the load sketches, centimetres in the earth-pressure sketch)
// or in radians.

namespace gx {

// Two coordinates are equal, a vector or a length is zero, an angle is skipped, a determinant or a
// divisor counts as zero, at this distance or less.
inline constexpr double kTol = 1e-6;
// A point lies on a segment for line parameters from kSegmentMin to kSegmentMax.
inline constexpr double kSegmentMin = -1e-6;
inline constexpr double kSegmentMax = 1.000001;
// Transformed coordinates of this magnitude or less become exactly 0, and a pivot of this magnitude
// or less makes a matrix singular.
inline constexpr double kSnap = 1e-15;
// The tolerance field every `XYZ` record carries; nothing in the library reads it.
inline constexpr double kRecordTolerance = 0.0001;

// 89.999999 degrees: stands for a vertical direction where a slope would divide by zero.
inline constexpr double kVerticalAngle = 1.5707963093416042;
inline constexpr double kPi = 3.141592653589793;
// One degree in radians.
inline constexpr double kDegree = kPi / 180.0;
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kThreeHalfPi = 4.71238898038469;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kThirdPi = 1.0471975511965976;
// Text along a line reads upside down between these two angles.
inline constexpr double kTwoThirdsPi = 2.0943951023931953;
inline constexpr double kFiveThirdsPi = 5.235987755982989;
inline constexpr double kDegToRad = 0.017453292519943295;
// A perpendicular to a horizontal 2D line is drawn to this height instead of an overflowing one.
inline constexpr double kPerpendicularCap = 294967296.0;

}  // namespace gx
