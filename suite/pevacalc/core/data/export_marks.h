#pragma once
// The marks by which the calculation finds, among a position's `exports`, the parts it wrote itself
// (the support forces' folders and the characteristic loads' values) beside those of the variable
// table: it replaces only its own, and the host compares only those with a calculation of its own.
namespace pevacalc {

inline constexpr const char* kSupportExportMark = "auflager";  // an int on a `folder`, 1
inline constexpr const char* kLoadExportMark = "kennwert";     // an int on a `value`, 1

}  // namespace pevacalc
