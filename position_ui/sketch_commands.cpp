#include "position_ui/sketch_commands.h"

#include <iterator>

namespace {

using Steu = CLastData::CSteu;

bool FontCommand(int id, double& factor)
{
    switch (id) {
    case kSketchFontLarger:
        factor += 0.1;
        return true;
    case kSketchFontReset:
        factor = 1.0;
        return true;
    case kSketchFontSmaller:
        factor -= 0.1;
        // Below 0 the size starts again at 1, and so it does at 0: labels of no size would vanish.
        // Tenths taken from 1 leave a rest of the binary fractions where 0 is meant (1.4e-16).
        if (factor < 1e-9)
            factor = 1.0;
        return true;
    default:
        return false;
    }
}

bool FlipCommand(int id, Steu& options, bool is3d)
{
    for (const SketchOptionCommand& f : kSketchOptionCommands)
        if (f.id == id) {
            int& value = options.*(is3d ? f.value3d : f.value2d);
            value = !value;
            return true;
        }
    return false;
}

}  // namespace

bool HandleSketchMenuCommand(int id, CLastData::CSteu& options)
{
    if (id >= kSketchResultFirst && id <= kSketchResultLast) {
        int& value = options.*kSketchResultCommands[id - kSketchResultFirst].value;
        value = !value;
        return true;
    }
    return FontCommand(id, options.schriftgrad2d) || FlipCommand(id, options, false);
}

bool HandleSketchMenuCommand3DOptions(int id, CLastData::CSteu& options)
{
    return FontCommand(id, options.schriftgrad3d) || FlipCommand(id, options, true);
}
