#pragma once
// Masonry: the brick bond of a wall rectangle in 2D and the 3D wall panels of bricks, and the brick
// layout both draw from.
//
// Each figure draws through the painter it is given, with that painter's attributes, and leaves them as
// it found them unless it says otherwise; a null control draws nothing.
#include "painter/sketch_painter.h"

namespace masonry {

// The most bricks a layout holds.
inline constexpr std::size_t kMaxBricks = 200000;
// The most bricks a wall is drawn with one body (or rectangle) per brick: past it a mistyped dimension
// would bury the view under bodies, and the wall is drawn plain.
inline constexpr std::size_t kMaxWallBricks = 10000;

// A brick bond in the rectangle p1-p2 of an open 2D drawing: the background in the joint colour,
// one filled rectangle per brick, an outline round the whole. f <= 0 stands for 2 e. A wall of more
// than kMaxWallBricks bricks is filled in the brick colour instead.
void DrawMasonryRect(CSketchPainter& painter, CPlotvia2D* c, XY p1, XY p2, int brickColour, int jointColour,
                     int outlineColour, double e, double f);
// One wall panel of a 3D view: a core body inset by g in the joint colour and one body per brick in
// the brick colour, the face in the plane the selector masks ((1, 1, 0), (1, 0, 1) or (0, 1, 1)).
// L, j and g of -1 stand for 2 h, 0.1 h and 0.15 h. Works on a fresh painter state of its own. A panel
// of more than kMaxWallBricks bricks gets one plain body in the brick colour in place of the bricks.
void DrawBuilding3D(CSketchPainter& painter, CPlotvia3D* c, const WallPanelRecord& panel);
// The bricks of a wall rectangle, rows bottom to top, bricks left to right, each (lower, upper corner).
// Empty for a zero or negative row height, a zero brick length, or a joint that would not advance; at most
// kMaxBricks bricks.
std::vector<std::pair<XY, XY>> BuildBrickLayout(double x1, double y1, double x2, double y2, double rowHeight,
                                                double brickLength, double joint);

} // namespace masonry
