#pragma once
// The positions whose exports a position rests on (its values and load takeovers from other
// positions) and that were changed after their own last calculation: what they export is older
// than their input, and so are the results of every position that took it over.
#include <string>
#include <vector>

// Their names as the position names them (without ".qvx"), each once, in the order named.
std::vector<std::string> StaleSourcesOf(const std::string& positionPath);

// A takeover's source position, and why reading it took no loads over (empty when it took them).
struct TakenSource
{
    std::string position;
    std::string failure;
};

// Why the results a position holds are not those of its input as it now stands: the takeovers
// whose loads the reading of the position changed (`changedTakeovers`: their sources changed, or
// are missing or unreadable, as each says), an input changed otherwise, and the stale sources.
// Empty when none of them is so.
std::string StaleResultsNote(const std::vector<TakenSource>& changedTakeovers, bool inputChanged,
                             const std::vector<std::string>& staleSources);
