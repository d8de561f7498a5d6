#pragma once
// The maps of the snow and wind load dialog, drawn at run time: the European climate regions of
// EN 1991-1-3 Annex C, the snow-load zones of one region, and Germany with the wind zones of its
// states. They are schematic (no outline data is shipped) and say so on the picture; each has a
// legend. Snow loads in the legends come from the snow and wind library, so the pictures show what
// the calculation uses.
#include <string>
#include <string_view>

#include <QImage>
#include <QSize>

class CZoneTable;

namespace snowmaps {

// Climate regions as the load dialog numbers them (0..11); 0..8 can be chosen in the pop-up.
constexpr int kRegionCount = 12;
constexpr int kSelectableRegions = 9;
// The region's name as the legends and the map dialog's caption show it; "" outside 0..11.
const char* RegionName(int region);

// Europe with its climate regions, numbered 1..12 (region + 1), with a legend of the names; the
// region `highlight` is outlined, the others drawn paler when highlight is set (-1: none).
QImage DrawClimateRegionMap(QSize size, int highlight = -1);
// The snow-load zones of one region (0..8): where the region lies, and for each zone Z = 1..5 the
// characteristic snow load at sea level and at two altitudes as the library computes it.
QImage DrawRegionSnowMap(int region, QSize size);
// Germany's 16 states, each coloured with its predominant wind zone from the wind list (grey where
// the list gives none), with a legend and the note that the exact zone comes from the lookup.
QImage DrawWindZoneMap(QSize size, const CZoneTable& windList);

// The zone text that most of the list's records of a state give ("" when it has none); a tie goes
// to the higher zone, which is the safe side.
std::string PredominantZone(const CZoneTable& list, std::string_view state);

}  // namespace snowmaps
