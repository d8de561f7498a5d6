#pragma once
// The commands of the sketch context menus: each flips or steps one option of the load document's
// options record, the 2D value for the 2D sketch and the 3D value for the 3D sketch. Plain logic,
// so the table is tested without a window; the dialog base adds the 3D perspective commands.
#include "host/sketch_menu_commands.h"

// Ids 30 to 180 and 1030 to 1048 change the 2D options; answers whether the id was one of them.
bool HandleSketchMenuCommand(int id, CLastData::CSteu& options);
// Ids 30 to 180 change the 3D options; the perspective commands 10 and 20 are the dialog's.
bool HandleSketchMenuCommand3DOptions(int id, CLastData::CSteu& options);
