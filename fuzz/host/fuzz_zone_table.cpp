// Zone files come from the suite folder and may have been edited by hand: any bytes must read
// without a crash, every record read must answer its own lookup, as the site check finds it too, a
// name found without its designations gives one row or names the rows it fits, and a snow load read
// from a record's remark is a positive number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "host/site_values.h"
#include "host/zone_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CZoneTable table;
    table.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const CZoneTable::ZoneRecord& r : table.Records()) {
        const CZoneTable::ZoneRecord* found = table.Find(r.state, r.district, r.municipality);
        if (!found)
            std::abort();
        // A site stored with its state and municipality is the record itself (without them it stands
        // for every state, or for the whole district).
        if (!r.state.empty() && !r.municipality.empty() &&
            table.MatchSite(r.state, r.district, r.municipality).record != found)
            std::abort();
        // A name as a user types it, without the words around its name proper: a row, or the rows
        // that fit alike, never both.
        const CZoneTable::SiteMatch typed =
            table.MatchSite(r.state, SplitPlaceName(r.district).core, SplitPlaceName(r.municipality).core);
        if (typed.record && !typed.ambiguous.empty())
            std::abort();
        table.GetMunicipalities(r.state, r.district);
        const std::optional<double> load = ListedSnowLoad({.listRead = true, .found = true, .zone = r.zone, .note = r.note});
        if (load && !(*load > 0.0 && std::isfinite(*load)))
            std::abort();
    }
    if (!table.Records().empty())
        table.GetDistricts(table.Records().front().state);
    return 0;
}
