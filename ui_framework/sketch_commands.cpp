#include "ui_framework/sketch_commands.h"

#include <iterator>

namespace {

using Steu = CLastData::CSteu;

// The result-sketch options of the 2D result menu, ids 1030 to 1048 in this order.
constexpr int Steu::*kResultSketches[] = {
    &Steu::skizzeresult_geom,        &Steu::skizzeresult_bome,        &Steu::skizzeresult_bewe,
    &Steu::skizzeresult_stue,        &Steu::skizzeresult_gebr,        &Steu::skizzeresult_stand,
    &Steu::skizzeresult_beme,        &Steu::skizzeresult_spann_kopf,  &Steu::skizzeresult_spann_fuss,
    &Steu::skizzeresult_spann_mitte, &Steu::skizzeresult_schub_kopf,  &Steu::skizzeresult_schub_fuss,
    &Steu::skizzeresult_schub_mitte, &Steu::skizzeresult_druck_kopf,  &Steu::skizzeresult_druck_fuss,
    &Steu::skizzeresult_druck_mitte, &Steu::skizzeresult_druck_zusatz, &Steu::skizzeresult_norm,
    &Steu::skizzeresult_auflast,
};
static_assert(std::size(kResultSketches) == kSketchResultLast - kSketchResultFirst + 1);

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
        int& value = options.*kResultSketches[id - kSketchResultFirst];
        value = !value;
        return true;
    }
    return FontCommand(id, options.schriftgrad2d) || FlipCommand(id, options, false);
}

bool HandleSketchMenuCommand3DOptions(int id, CLastData::CSteu& options)
{
    return FontCommand(id, options.schriftgrad3d) || FlipCommand(id, options, true);
}
