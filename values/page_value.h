#pragma once
// What the formula page printed of a name, as the variable list beside it and the check read it:
// the value a line gave it (or showed on a line of its own), and the unit that line writes behind
// the value, empty where it writes none, and the decimals the page shows the value with (-1 where
// its line shows no value: a name given a formula).
#include <map>
#include <string>

struct PageValue
{
    double value = 0;
    std::string unit;
    int decimals = -1;
};
using PagePrinted = std::map<std::string, PageValue>;
