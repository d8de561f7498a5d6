#pragma once
// The names of the design codes by their type number, as the suite's modules number them.
#include <string>

// 0 "EC2", 2 "SIA 162", 3 "EC5", ... 28 "EC7"; 30, 31 and 32 the Eurocodes 2, 3 and 5 with the
// German annex ("EC2 NA (DE)") or, with `plain`, without it ("EC2"); every other number "DIN 1045-1".
std::string GetNormName(int type, bool plain);
// The same name under the second name the modules call it by.
std::string GetNormNameText(int type, bool plain);
