#include "sketches/sketch_menu.h"

#include <string>

#include "base/numtext.h"
#include "host/sketch_menu_commands.h"
#include "platform/graph/graph_plot.h"
#include "platform/lingo/lingo.h"

namespace {

std::string Text(const char* source) { return LingTranslate("QOR Eingabe", "tektra_i_common", "BaseData", source); }

// The separators carry the same text: the graph widget shows an entry of dashes as a separator.
constexpr const char* kSeparator = "-------";

template <class Control>
void AddTextSize(Control* c, double factor)
{
    const std::string title = Text("Schriftgröße (") + FormatDouble(factor * 100.0, 0) + "%)";
    c->AddMenuItem(title + Text("\\(+) erhöhen"), kSketchFontLarger, true, false);
    c->AddMenuItem(title + Text("\\zurücksetzen"), kSketchFontReset, true, false);
    c->AddMenuItem(title + Text("\\(-) verringern"), kSketchFontSmaller, true, false);
}

template <class Control>
void AddItems(Control* c, const CLastData::CSteu& options, const SketchMenuFlags& flags, bool is3d)
{
    // The switches in the menus' order; the text size sits after the first of them.
    auto flagOf = [](size_t command) { return command == 0 ? size_t(0) : command + 1; };
    auto add = [&](const SketchOptionCommand& command) {
        const int value = options.*(is3d ? command.value3d : command.value2d);
        c->AddMenuItem(Text(command.text), command.id, true, value != 0);
    };
    if (flags.offer[SketchMenuFlags::kDimensions])
        add(kSketchOptionCommands[0]);
    if (flags.offer[SketchMenuFlags::kTextSize]) {
        AddTextSize(c, is3d ? options.schriftgrad3d : options.schriftgrad2d);
        bool later = false;
        for (size_t i = SketchMenuFlags::kTextSize + 1; i < flags.offer.size(); ++i)
            later = later || flags.offer[i];
        if (later)
            c->AddMenuItem(kSeparator, kSketchMenuSeparator, false, false);
    }
    for (size_t i = 1; i < std::size(kSketchOptionCommands); ++i)
        if (flags.offer[flagOf(i)])
            add(kSketchOptionCommands[i]);
}

}  // namespace

static_assert(std::size(kSketchOptionCommands) + 1 == SketchMenuFlags::kItemCount);

void AddSketchMenuItems2D(CPlotvia2D* c, const CLastData::CSteu& options, SketchMenuFlags flags)
{
    if (c)
        AddItems(c, options, flags, false);
}

void AddSketchMenuItems2DEx(CPlotvia2D* c, const CLastData::CSteu& options, SketchMenuFlags flags,
                            const SketchResultMenuFlags& resultFlags)
{
    static_assert(std::tuple_size_v<SketchResultMenuFlags> == std::size(kSketchResultCommands));
    if (!c)
        return;
    AddItems(c, options, flags, false);
    for (size_t i = 0; i < resultFlags.size(); ++i)
        if (resultFlags[i])
            c->AddMenuItem(Text(kSketchResultCommands[i].text), kSketchResultFirst + static_cast<int>(i), true,
                           options.*kSketchResultCommands[i].value != 0);
}

void AddSketchMenuItems3D(CPlotvia3D* c, const CLastData::CSteu& options, SketchMenuFlags flags)
{
    if (!c)
        return;
    c->AddMenuItem(Text("Perspektive merken"), kSketchSavePerspective, true, false);
    c->AddMenuItem(Text("Perspektive wiederherstellen"), kSketchRestorePerspective, true, false);
    c->AddMenuItem(kSeparator, kSketchMenuSeparator, false, false);
    AddItems(c, options, flags, true);
}

void AddSketchTextSizeItems(CPlotvia2D* c, double textFactor)
{
    if (c)
        AddTextSize(c, textFactor);
}
