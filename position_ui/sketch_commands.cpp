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
        // Steps below this would leave the labels too small to see (or at zero): start again at 1.
        if (factor <= 0.05)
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
