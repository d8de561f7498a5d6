#pragma once
// Colours as the sketches pass them: 0x00BBGGRR. The top byte 0x01 marks a palette-relative colour
// (3D draws it translucent), a top byte 0xFE means "no colour" (the stroke or fill is left out).
#include <cstdint>

namespace graph {

struct Rgb
{
    std::uint8_t r = 0, g = 0, b = 0;
    bool translucent = false;
    bool operator==(const Rgb&) const = default;
};

inline bool IsNoColour(std::int32_t c) { return ((static_cast<std::uint32_t>(c) >> 24) & 0xFF) == 0xFE; }
inline bool IsPaletteRelative(std::int32_t c) { return ((static_cast<std::uint32_t>(c) >> 24) & 0xFF) == 0x01; }

inline Rgb DecodeColour(std::int32_t c)
{
    const auto u = static_cast<std::uint32_t>(c);
    return Rgb{static_cast<std::uint8_t>(u & 0xFF), static_cast<std::uint8_t>((u >> 8) & 0xFF),
               static_cast<std::uint8_t>((u >> 16) & 0xFF), IsPaletteRelative(c)};
}

} // namespace graph
