#pragma once
// The 2D picture as an Enhanced Metafile, written by our own writer (no Qt): pens, brushes, fonts with
// UTF-16 text and escapement, polylines and polygons, arcs flattened. Coordinates are device pixels of a
// 96 dpi reference device; the picture frame covers the view box mapped into w x h pixels. The export shows
// the published picture as the output needs it: highlights, a selection aid, are left out.
// The reader parses the record structure back (for tests and as a guard against our own mistakes).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/graph/graph_scene2d.h"

namespace graph {

std::vector<std::uint8_t> WriteEmf(const Scene2D& scene, int w, int h);
bool SaveEmf(const Scene2D& scene, const std::string& path, int w, int h);

struct EmfRecord
{
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    std::size_t offset = 0;
};

// A text as a reader sets it: its reference point on the base line (pixels), its font's em size
// (pixels) and turn (degrees counter-clockwise), and the sum of its advances (pixels; 0 without).
struct EmfText
{
    std::u16string text;
    std::int32_t x = 0, y = 0;
    double em = 0.0, angleDeg = 0.0, advance = 0.0;
};

struct EmfInfo
{
    std::int32_t bounds[4] = {}; // pixels, inclusive
    std::int32_t frame[4] = {};  // 0.01 mm
    std::uint32_t bytes = 0, records = 0;
    std::uint16_t handles = 0;
    std::vector<EmfRecord> list;
    std::vector<std::u16string> texts;     // every EXTTEXTOUTW string
    std::vector<EmfText> placed;           // the same texts where they stand
    std::vector<std::uint32_t> pointCounts; // every POLYLINE / POLYGON count
};

// The structure of an EMF; nullopt with a reason in error when any record is malformed.
std::optional<EmfInfo> ReadEmf(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);

namespace emr {
inline constexpr std::uint32_t kHeader = 1, kPolygon = 3, kPolyline = 4, kEof = 14, kSetMapMode = 17,
                               kSetBkMode = 18, kSetTextAlign = 22, kSetTextColor = 24, kSelectObject = 37,
                               kCreatePen = 38, kCreateBrush = 39, kDeleteObject = 40, kExtCreateFontW = 82,
                               kExtTextOutW = 84;
}

} // namespace graph
