#include "host/snow_wind_bridge.h"

#include <string>
#include <utility>

#include "platform/os/os_library.h"
#include "platform/os/os_message.h"
#include "suite/quanto/quanto.h"

namespace {

constexpr const char* kLibrary = "Quanto.dll";

// Fills the '%s' places of a text in order.
std::string Fill(std::string text, const std::string& first, const std::string& second = std::string())
{
    const std::string* args[] = {&first, &second};
    size_t from = 0;
    for (const std::string* arg : args) {
        const size_t at = text.find("%s", from);
        if (at == std::string::npos)
            break;
        text.replace(at, 2, *arg);
        from = at + arg->size();
    }
    return text;
}

// Loads the library, looks the entry up and calls `call` with it. A missing library or entry is
// reported when `report` is set (these messages are shown as they stand, without translation);
// then the answer is no result and 0.0. Otherwise the answer is the library's status and its value.
template <class Entry, class Call>
std::pair<bool, double> CallQuanto(const char* entryName, bool report, Call call)
{
    const QorLibraryHandle library = QorLoadLibrary(kLibrary);
    void* entry = library ? QorGetProcAddress(library, entryName) : nullptr;

    std::string message;
    if (!entry)
        message = Fill("Die Funktion '%s' in der dll '%s' wurde nicht gefunden!", entryName, kLibrary);
    if (!library)
        message = Fill("Die dll '%s' wurde nicht gefunden!", kLibrary);
    if (report && !message.empty())
        QorMessageBox(message, std::string(), MB_OK);

    double result = 0.0;
    bool ok = false;
    if (entry)
        ok = call(reinterpret_cast<Entry>(entry), &result) == QUANTO_OK;
    // Nothing of the library is kept after the call: the handle goes back at once, so repeated
    // calls do not pile up references.
    QorFreeLibrary(library);
    return {ok, result};
}

}  // namespace

double CalcSchneelastSK(int snowZone, double altitude, int normEC, int normNAD, int schneeKlima)
{
    return CallQuanto<PEVA_CalcSchneelastSK_t>("PEVA_CalcSchneelastSK", true, [&](PEVA_CalcSchneelastSK_t f, double* sk) {
               return f(snowZone, altitude, normEC, normNAD, schneeKlima, sk);
           }).second;
}

double CalcWindlastQ(int windZone, int terrainCategory, double buildingHeight, double windCo, int normEC,
                     int normNAD)
{
    return CallQuanto<PEVA_CalcWindlastQ_t>("PEVA_CalcWindlastQ", true, [&](PEVA_CalcWindlastQ_t f, double* q) {
               return f(windZone, terrainCategory, buildingHeight, windCo, normEC, normNAD, q);
           }).second;
}

std::optional<double> QuerySchneelastSK(int snowZone, double altitude, int normEC, int normNAD, int schneeKlima)
{
    const auto [ok, sk] =
        CallQuanto<PEVA_CalcSchneelastSK_t>("PEVA_CalcSchneelastSK", false, [&](PEVA_CalcSchneelastSK_t f, double* v) {
            return f(snowZone, altitude, normEC, normNAD, schneeKlima, v);
        });
    return ok ? std::optional<double>(sk) : std::nullopt;
}

std::optional<double> QueryWindlastQ(int windZone, int terrainCategory, double buildingHeight, double windCo,
                                     int normEC, int normNAD)
{
    const auto [ok, q] = CallQuanto<PEVA_CalcWindlastQ_t>("PEVA_CalcWindlastQ", false, [&](PEVA_CalcWindlastQ_t f, double* v) {
        return f(windZone, terrainCategory, buildingHeight, windCo, normEC, normNAD, v);
    });
    return ok ? std::optional<double>(q) : std::nullopt;
}
