#pragma once
// The commands of the sketch context menus: each flips or steps one option of the load document's
// options record, the 2D value for the 2D sketch and the 3D value for the 3D sketch. Plain logic,
// so the table is tested without a window; the dialog base adds the 3D perspective commands.
#include "host/last_data.h"

// Command ids.
inline constexpr int kSketchSavePerspective = 10;
inline constexpr int kSketchRestorePerspective = 20;
inline constexpr int kSketchFontLarger = 40;
inline constexpr int kSketchFontReset = 50;
inline constexpr int kSketchFontSmaller = 60;
inline constexpr int kSketchResultFirst = 1030;  // "Geometriegrafik in Ergebnisdokument übernehmen"
inline constexpr int kSketchResultLast = 1048;   // "Auflastgrafik in Ergebnisdokument übernehmen"

// Ids 30 to 180 and 1030 to 1048 change the 2D options; answers whether the id was one of them.
bool HandleSketchMenuCommand(int id, CLastData::CSteu& options);
// Ids 30 to 180 change the 3D options; the perspective commands 10 and 20 are the dialog's.
bool HandleSketchMenuCommand3DOptions(int id, CLastData::CSteu& options);
