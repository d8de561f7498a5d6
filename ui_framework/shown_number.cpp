#include "ui_framework/shown_number.h"

#include <QLocale>

#include "base/numtext.h"

std::string WithUsersDecimalPoint(const std::string& number)
{
    const std::string point = QLocale().decimalPoint().toStdString();
    return point == "." ? number : ReplaceInString(number, ".", point);
}
