#pragma once
// Draws an Enhanced Metafile into an image: the records our own 2D metafile writer uses and the
// common drawing records of other writers (pens, brushes, fonts, polylines and polygons in both point
// sizes, lines, rectangles, ellipses, Unicode text). Records it does not know are passed over.
#include <cstddef>
#include <cstdint>

#include <QImage>
#include <QSize>

namespace richedit {

// The picture frame scaled into `size` pixels; a null image when the data is no well-formed EMF
// (the structure is checked by the graph layer's reader first).
QImage DrawEmf(const std::uint8_t* data, std::size_t size, QSize pixels);

} // namespace richedit
