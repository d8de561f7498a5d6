#pragma once
// The colours (0x00BBGGRR) the dialog grids give their cells: white where the user types, grey where
// he cannot, and the highlight of the focus cell's row.
#include "platform/gridkit/grid_cell.h"

namespace grid_colour {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGrey = 0xE0E0E0;
constexpr COLORREF kGreyText = 0x808080;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kHighlight = 0xFFC080;
constexpr COLORREF kHighlightReadOnly = 0xC8A078;

}  // namespace grid_colour
