// Random call sequences through the label placer, with coordinates finite and not. Every call must
// either be refused with std::invalid_argument, leaving the placed labels as they were, or answer
// a finite offset; two labels of the same row never overlap; and no NaN or overflowing double is
// ever turned into an integer (the build checks that with the undefined-behaviour sanitizer).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "fuzz/support/fuzz_script.h"
#include "sketches/label_placement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteScript in(data, size);
    C1Tetris placer;
    for (int call = 0; call < 300 && !in.AtEnd(); ++call) {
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
            Check(std::isfinite(answer), "a placed label's offset is finite");
        } catch (const std::invalid_argument&) {
            Check(placer.Count() == before, "a refused call places nothing");
        }
    }
    for (int i = 0; i < placer.Count(); ++i)
        for (int j = i + 1; j < placer.Count(); ++j)
            Check(placer.Level(i) != placer.Level(j) || !placer.Rect(i).Overlaps(placer.Rect(j)),
                  "labels of one row do not overlap");
    return 0;
}
