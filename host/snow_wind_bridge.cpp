#include "host/snow_wind_bridge.h"

#include <cmath>
#include <string>
#include <utility>

#include "base/numtext.h"
#include "platform/lingo/lingo.h"
#include "platform/os/os_library.h"
#include "platform/os/os_message.h"
#include "suite/quanto/quanto.h"

namespace {

constexpr const char* kLibrary = "Quanto.dll";
constexpr LingSection kBridgeTexts{"QOR Eingabe", "tektra_i_last", "LastData"};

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

// What the library did not know, by the code it answered; `snow` names the snow load's inputs.
std::string Refusal(int status, bool snow)
{
    const char* what = nullptr;
    switch (status) {
    case QUANTO_BAD_STANDARD: what = "die Lastnorm"; break;
    case QUANTO_BAD_ZONE: what = snow ? "die Schneelastzone" : "die Windzone"; break;
    case QUANTO_BAD_REGION: what = "die Klimaregion"; break;
    case QUANTO_BAD_TERRAIN: what = "die Geländekategorie"; break;
    case QUANTO_BAD_NUMBER: what = snow ? "die Geländehöhe" : "die Gebäudehöhe oder den Topographiebeiwert"; break;
    default: return kBridgeTexts("Die Schnee- und Windlastbibliothek gibt für diesen Standort keinen Wert.");
    }
    return kBridgeTexts("Die Schnee- und Windlastbibliothek kennt") + " " + kBridgeTexts(what) + " " +
           kBridgeTexts("nicht.");
}

// Loads the library, looks the entry up and calls `call` with it: the library's value, or none with
// the message that names the missing library or entry, or the code it refused.
template <class Entry, class Call>
SnowWindAnswer CallQuanto(const char* entryName, bool snow, Call call)
{
    const QorLibraryHandle library = QorLoadLibrary(kLibrary);
    void* entry = library ? QorGetProcAddress(library, entryName) : nullptr;

    SnowWindAnswer answer;
    if (!entry)
        answer.why = Fill("Die Funktion '%s' in der dll '%s' wurde nicht gefunden!", entryName, kLibrary);
    if (!library)
        answer.why = Fill("Die dll '%s' wurde nicht gefunden!", kLibrary);
    if (entry) {
        double result = 0.0;
        const int status = call(reinterpret_cast<Entry>(entry), &result);
        if (status == QUANTO_OK)
            answer.value = result;
        else
            answer.why = Refusal(status, snow);
    }
    // Nothing of the library is kept after the call: the handle goes back at once, so repeated
    // calls do not pile up references.
    QorFreeLibrary(library);
    return answer;
}

// The value of an answer, or none after the message that says why and which value stays.
std::optional<double> ValueOrKept(const SnowWindAnswer& answer, const char* stays, const char* symbol, double kept)
{
    if (answer.value && std::isfinite(*answer.value))
        return answer.value;
    const std::string why = answer.why.empty() ? Refusal(QUANTO_NO_RESULT, false) : answer.why;
    QorMessageBox(why + " " + kBridgeTexts(stays) + " " + symbol + " = " + FormatReportNumber(kept, 2) + " kN/m².",
                  std::string(), MB_OK);
    return std::nullopt;
}

}  // namespace

SnowWindAnswer AskSchneelastSK(int snowZone, double altitude, int normEC, int normNAD, int schneeKlima)
{
    return CallQuanto<PEVA_CalcSchneelastSK_t>("PEVA_CalcSchneelastSK", true, [&](PEVA_CalcSchneelastSK_t f, double* sk) {
        return f(snowZone, altitude, normEC, normNAD, schneeKlima, sk);
    });
}

SnowWindAnswer AskWindlastQ(int windZone, int terrainCategory, double buildingHeight, double windCo, int normEC,
                            int normNAD)
{
    return CallQuanto<PEVA_CalcWindlastQ_t>("PEVA_CalcWindlastQ", false, [&](PEVA_CalcWindlastQ_t f, double* q) {
        return f(windZone, terrainCategory, buildingHeight, windCo, normEC, normNAD, q);
    });
}

std::optional<double> QuerySchneelastSK(int snowZone, double altitude, int normEC, int normNAD, int schneeKlima)
{
    return AskSchneelastSK(snowZone, altitude, normEC, normNAD, schneeKlima).value;
}

std::optional<double> QueryWindlastQ(int windZone, int terrainCategory, double buildingHeight, double windCo,
                                     int normEC, int normNAD)
{
    return AskWindlastQ(windZone, terrainCategory, buildingHeight, windCo, normEC, normNAD).value;
}

SnowWindLibrary& DialogSnowWindLibrary()
{
    static SnowWindLibrary library{AskSchneelastSK, AskWindlastQ};
    return library;
}

std::optional<double> CalcSchneelastSK(int snowZone, double altitude, int normEC, int normNAD, int schneeKlima,
                                       double kept)
{
    return ValueOrKept(DialogSnowWindLibrary().snowLoad(snowZone, altitude, normEC, normNAD, schneeKlima),
                       "Die charakteristische Schneelast bleibt unverändert:", "sk", kept);
}

std::optional<double> CalcWindlastQ(int windZone, int terrainCategory, double buildingHeight, double windCo,
                                    int normEC, int normNAD, double kept)
{
    return ValueOrKept(DialogSnowWindLibrary().gustPressure(windZone, terrainCategory, buildingHeight, windCo, normEC,
                                                            normNAD),
                       "Der Böengeschwindigkeitsdruck bleibt unverändert:", "q", kept);
}
