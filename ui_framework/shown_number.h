#pragma once
// Numbers as the user reads them in dialogs: formatted without the locale (base/numtext.h), then
// written with the decimal separator of the user's locale ("2,50" for a German user). Typed numbers
// are read back with either separator by the callers.
#include <string>

std::string WithUsersDecimalPoint(const std::string& number);
