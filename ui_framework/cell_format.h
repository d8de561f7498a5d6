#pragma once
// The display and edit formats of typed grid cells: one printf-style conversion of the subset
// %[flags][width][.prec](l)(d|f|g|e), with literal text around it. Formatting and reading are our
// own and independent of the process locale: the decimal separator is always '.', whatever the
// user's locale says (callers that accept a typed ',' replace it before reading).
#include <string>

struct CellFormat
{
    std::string prefix, suffix;  // literal text around the conversion ("%%" already resolved)
    bool left = false, plus = false, space = false, zero = false, alt = false;
    int width = 0;
    int precision = -1;  // -1: the conversion's default (6 for f, g, e)
    char conversion = 0; // 'd', 'f', 'g' or 'e'

    bool IsInteger() const { return conversion == 'd'; }
};

// False for anything but exactly one conversion of the subset.
bool ParseCellFormat(const std::string& format, CellFormat* out);
std::string FormatCellValue(const CellFormat& format, double value);
// As scanf with that format: blanks are skipped, the literal prefix must match, then one number of
// the conversion's kind is read. False when none is read.
bool ScanCellValue(const CellFormat& format, const std::string& text, double* value);

// The same with the format given as text; an unusable format formats nothing and reads nothing.
std::string FormatCellText(const std::string& format, double value);
bool ScanCellText(const std::string& format, const std::string& text, double* value);
