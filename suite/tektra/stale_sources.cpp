#include "suite/tektra/stale_sources.h"

#include <algorithm>

#include "values/var_def.h"

namespace {

std::string Positions(const std::vector<std::string>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " und " : ", ") + std::string("Pos. ") + names[i];
    return text;
}

}  // namespace

std::vector<std::string> StaleSourcesOf(const std::string& positionPath)
{
    CVarDef::CImpValPosListFinder finder;
    StringArray sources;
    std::vector<int> flags;
    finder.FindStaleSources(positionPath, &sources, &flags);
    std::vector<std::string> stale;
    for (size_t i = 0; i < sources.size() && i < flags.size(); ++i) {
        if (flags[i] != 1)
            continue;
        const std::string name = sources[i].substr(0, sources[i].size() - 4);  // without ".qvx"
        if (std::find(stale.begin(), stale.end(), name) == stale.end())
            stale.push_back(name);
    }
    return stale;
}

std::string StaleResultsNote(const std::vector<TakenSource>& changedTakeovers, bool inputChanged,
                             const std::vector<std::string>& staleSources)
{
    std::vector<std::string> why, changed;
    for (const TakenSource& source : changedTakeovers) {
        if (source.failure.empty()) {
            if (std::find(changed.begin(), changed.end(), source.position) == changed.end())
                changed.push_back(source.position);
            continue;
        }
        // A source that is missing or unreadable has not changed: said as it is.
        std::string failure = source.failure;
        while (!failure.empty() && (failure.back() == '.' || failure.back() == ' '))
            failure.pop_back();
        why.push_back("die Lasten von " + Positions({source.position}) + " können nicht übernommen werden: " + failure);
    }
    if (!changed.empty())
        why.insert(why.begin(), "die von " + Positions(changed) + " übernommenen Lasten haben sich seit der Berechnung geändert");
    else if (why.empty() && inputChanged)
        why.push_back("die Position wurde seit der Berechnung geändert");
    if (!staleSources.empty())
        why.push_back(Positions(staleSources) + (staleSources.size() == 1 ? " wurde" : " wurden") +
                      " nach der eigenen Berechnung geändert, ihre ausgegebenen Werte sind nicht aktuell");
    if (why.empty())
        return std::string();
    std::string note = "Die Ergebnisse sind älter als ihre Eingaben: " + why[0];
    for (size_t i = 1; i < why.size(); ++i)
        note += "; " + why[i];
    note += staleSources.empty() ? std::string(". „Berechnen“ (F9) rechnet sie neu.")
                                 : ". Erst " + Positions(staleSources) + " berechnen, dann diese Position.";
    return note;
}
