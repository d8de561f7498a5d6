#pragma once
// Numbers as the user reads them in dialogs: formatted without the locale (base/numtext.h), then
// written with the user's decimal separator (UsersDecimalSeparator, platform/lingo: "2,50" for a
// German user). Typed numbers are read back with either separator by the callers.
#include <string>

std::string WithUsersDecimalPoint(const std::string& number);
// A formula as the user typed it: the decimal points of its numbers written with the user's
// separator ("h+1,5"); the points of dotted operators (".GT.") and names stay.
std::string FormulaWithUsersDecimalPoint(const std::string& formula);
// A number as a grid cell of that display format shows it ("%.2lf m": "2,50 m"): the format's
// conversion with the user's decimal separator, the text around it as the format gives it; empty
// for a text that is no format. Every number a dialog names beside its cells is written so.
std::string ShownCellNumber(const std::string& displayFormat, double value);
