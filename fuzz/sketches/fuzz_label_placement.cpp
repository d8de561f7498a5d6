// Random call sequences through the label placer, with coordinates finite and not. Every call must
// either be refused with std::invalid_argument, leaving the placed labels as they were, or answer
// a finite offset; two labels of the same row never overlap; and no NaN or overflowing double is
// ever turned into an integer (the build checks that with the undefined-behaviour sanitizer).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "sketches/label_placement.h"

namespace {

// A tag byte below 0xE0 gives a small grid value, so that touching, equal and stacked labels are
// common; else the next 8 bytes are a raw double (NaN, infinities, denormals, huge values).
class Source
{
public:
    Source(const uint8_t* d, size_t n) : m_data(d), m_size(n) {}
    bool Empty() const { return m_pos >= m_size; }
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    double Number()
    {
        const uint8_t tag = Byte();
        if (tag < 0xE0)
            return (static_cast<int>(tag) - 112) / 8.0;
        double d = 0;
        uint8_t b[8] = {};
        for (uint8_t& x : b)
            x = Byte();
        std::memcpy(&d, b, 8);
        return d;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Source in(data, size);
    C1Tetris placer;
    for (int call = 0; call < 300 && !in.Empty(); ++call) {
        const uint8_t op = in.Byte();
        const int before = placer.Count();
        try {
            double answer;
            if (op & 1) {
                const double x1 = in.Number(), x2 = in.Number(), from = in.Number(), to = in.Number();
                const double height = in.Number(), margin = in.Number();
                answer = placer.PlaceLabel(x1, x2, from, to, height, margin);
            } else {
                const int kind = in.Byte() % 33, side = static_cast<int>(in.Byte() % 4) - 2;
                const double x1 = in.Number(), y1 = in.Number(), x2 = in.Number(), y2 = in.Number();
                const double refLength = in.Number(), start = in.Number(), end = in.Number();
                const double height = in.Number(), base = in.Number() * 1000;
                answer = placer.PlaceAlongLine(kind, x1, y1, x2, y2, refLength, start, end, height, side, base);
            }
            if (!std::isfinite(answer))
                std::abort();
        } catch (const std::invalid_argument&) {
            if (placer.Count() != before)
                std::abort();
        }
    }
    for (int i = 0; i < placer.Count(); ++i)
        for (int j = i + 1; j < placer.Count(); ++j)
            if (placer.Level(i) == placer.Level(j) && placer.Rect(i).Overlaps(placer.Rect(j)))
                std::abort();
    return 0;
}
