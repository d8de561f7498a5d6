#include "ui_framework/shown_number.h"

#include <cctype>

#include "base/numtext.h"
#include "platform/lingo/lingo.h"
#include "ui_framework/cell_format.h"

std::string WithUsersDecimalPoint(const std::string& number)
{
    const std::string point(1, UsersDecimalSeparator());
    return point == "." ? number : ReplaceInString(number, ".", point);
}

std::string FormulaWithUsersDecimalPoint(const std::string& formula)
{
    const std::string point(1, UsersDecimalSeparator());
    if (point == ".")
        return formula;
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    const auto nameChar = [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.' || (c & 0x80);
    };
    std::string out;
    for (size_t i = 0; i < formula.size(); ++i) {
        const char c = formula[i];
        // A decimal point has a digit after it and no letter before it (".GT.5", "x.5" stay).
        const bool decimal =
            c == '.' && i + 1 < formula.size() && digit(formula[i + 1]) && (i == 0 || !nameChar(formula[i - 1]));
        out += decimal ? point : std::string(1, c);
    }
    return out;
}

std::string ShownCellNumber(const std::string& displayFormat, double value)
{
    CellFormat format;
    if (!ParseCellFormat(displayFormat, &format))
        return std::string();
    // Only the number takes the user's separator: a point in the text around it stays.
    const std::string around[2] = {format.prefix, format.suffix};
    format.prefix.clear();
    format.suffix.clear();
    return around[0] + WithUsersDecimalPoint(FormatCellValue(format, value)) + around[1];
}
