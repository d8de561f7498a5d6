// The load transfer's definitions and loads as a position stores them.
#include <cstring>
#include <string>

#include "base/textcore.h"
#include "load_transfer/load_transfer.h"
#include "load_transfer/load_type.h"
#include "load_transfer/transfer_common.h"
#include "platform/lingo/lingo.h"
#include "platform/os/os_message.h"

using lutransfer::Above;
using lutransfer::ToInt;

namespace {

void WriteIntMap(QVDOM_HELEM lu, const char* name, const std::vector<int>& map)
{
    if (map.empty())
        return;
    QVDOM_DeleteAllElements(lu, name);
    const QVDOM_HELEM elem = QVDOM_AddChildElement(lu, name);
    std::vector<unsigned char> bytes;
    bytes.reserve(map.size() * 4);
    for (int v : map) {
        const auto u = static_cast<unsigned>(v);
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<unsigned char>(u >> (8 * b)));
    }
    QVDOM_SetInt(elem, "dataLength", static_cast<int>(map.size()));
    QVDOM_SetBinData(elem, "data", static_cast<int>(bytes.size()), bytes.data(), 1);
}

}  // namespace

// ---- CNamedIntArray -------------------------------------------------------------------------------

void CNamedIntArray::ParseText()
{
    list.clear();
    std::string rest = text;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        if (comma == std::string::npos) {
            list.push_back(ToInt(rest));
            rest.clear();
        } else {
            list.push_back(ToInt(rest.substr(0, comma)));
            rest = rest.substr(comma + 1);
        }
        rest = qor::TrimBlanks(rest);
    }
}

void CNamedIntArray::FormatText()
{
    text.clear();
    for (size_t i = 0; i < list.size(); ++i)
        text += (i ? "," : "") + std::to_string(list[i]);
}

// ---- CLoad ---------------------------------------------------------------------------------------

void CLoad::ReadXml(QVDOM_HELEM elem)
{
    lc = QVDOM_GetInt(elem, "lc");
    LCGen.text = QvdomText(elem, "LCGen");
    desc = QvdomText(elem, "desc");
    ltype = QVDOM_GetInt(elem, "ltype");
    node = QVDOM_GetInt(elem, "node");
    direction = QVDOM_GetInt(elem, "direction");
    bHasDirection = QVDOM_GetInt(elem, "bHasDirection");
    offset = GetCDouble(elem, "offset");
    length = GetCDouble(elem, "length");
    ey = GetCDouble(elem, "ey");
    ez = GetCDouble(elem, "ez");
    for (int i = 0; i < 6; ++i)
        val[i] = GetCDouble(elem, ("val" + std::to_string(i)).c_str());
    LCGen.ParseText();
}

void CLoad::WriteXml(QVDOM_HELEM elem)
{
    QVDOM_SetInt(elem, "lc", lc);
    QVDOM_SetString(elem, "LCGen", LCGen.text.c_str());
    QVDOM_SetString(elem, "desc", desc.c_str());
    QVDOM_SetInt(elem, "ltype", ltype);
    QVDOM_SetInt(elem, "node", node);
    QVDOM_SetInt(elem, "direction", direction);
    QVDOM_SetInt(elem, "bHasDirection", bHasDirection);
    SetCDouble(elem, "offset", offset);
    SetCDouble(elem, "length", length);
    SetCDouble(elem, "ey", ey);
    SetCDouble(elem, "ez", ez);
    for (int i = 0; i < 6; ++i)
        SetCDouble(elem, ("val" + std::to_string(i)).c_str(), val[i]);
}

std::string CLoad::GetTypeName(int type)
{
    static const char* const kNames[14] = {
        "Gleichlast",   "Trapezlast",    "Dreieckslast",         "Trapezlast 2", "Temperatur",
        "Zwangsverformung", "Linienmoment", "Linienmoment(Trapez)", "Einzellast",   "Einzelmoment",
        "Einzellast/Moment", "Eigengewicht", "Flächenlast",         "Linienlast/Moment"};
    if (!IsKnownLoadType(type))
        return std::string();
    return LingTranslate("QOR Eingabe", "tektra_i_common", "Load", kNames[type]);
}

std::string CLoad::GetDirectionName(int direction)
{
    static const char* const kNames[3] = {"X-Richtung", "Y-Richtung", "Z-Richtung"};
    if (direction < 0 || direction > 2)
        return std::string();
    return LingTranslate("QOR Eingabe", "tektra_i_common", "Load", kNames[direction]);
}

double CLoad::GetMaxValue() const
{
    double m = 0;
    for (const CDouble& v : val)
        m = std::max(m, std::fabs(v.GetValue()));
    return m;
}

bool CLoad::GetRange(const std::vector<double>& nodes, double& start, double& end) const
{
    start = end = 0.0;
    if (node < 1 || static_cast<size_t>(node) > nodes.size() || !IsKnownLoadType(ltype))
        return false;
    switch (ltype) {
    case kLoadTypeTemperature:
    case kLoadTypeForcedDeformation:
    case kLoadTypeSelfWeight:
    case kLoadTypeArea:
        start = nodes.front();
        end = nodes.back();
        return true;
    case kLoadTypePoint:
    case kLoadTypePointMoment:
    case kLoadTypePointWithMoment:
        start = end = nodes[static_cast<size_t>(node) - 1] + offset.GetValue();
        return true;
    default:
        start = nodes[static_cast<size_t>(node) - 1] + offset.GetValue();
        end = start + length.GetValue();
        return true;
    }
}

CLoad CLoad::Split(const std::vector<double>& nodes, double from, double to) const
{
    CLoad part = *this;
    if (ltype >= kLoadTypePoint && ltype <= kLoadTypeArea) {
        QorMessageBox("Cload::Split() Eigengewicht kann nicht aufgeteilt werden!", "", MB_OK);
        return part;
    }
    double start = 0, end = 0;
    if (!GetRange(nodes, start, end))
        return part;
    if (from > to)
        std::swap(from, to);
    const double a = std::max(start, from), b = std::min(end, to);
    const double origin = nodes[static_cast<size_t>(node) - 1];
    if (b < a) {
        part.offset = 0.0;
        part.length = 0.0;
        for (CDouble& v : part.val)
            v = 0.0;
        return part;
    }
    part.offset = a - origin;
    part.length = b - a;
    const bool trapezoidal = ltype == kLoadTypeTrapezoidal || ltype == kLoadTypeTriangular ||
                             ltype == kLoadTypeTrapezoidal2 || ltype == kLoadTypeTrapezoidalMoment;
    if (trapezoidal && end > start) {
        for (int d = 0; d < 3; ++d) {
            const double va = val[d].GetValue(), ve = val[3 + d].GetValue();
            part.val[d] = va + (ve - va) * (a - start) / (end - start);
            part.val[3 + d] = va + (ve - va) * (b - start) / (end - start);
        }
    }
    return part;
}

void CLoad::SetParser(CQORParser* parser)
{
    for (CDouble* v : {&offset, &length, &ey, &ez})
        v->SetParser(parser);
    for (CDouble& v : val)
        v.SetParser(parser);
}

void CLoad::CopyValues(const CDouble* from, CDouble* to)
{
    if (!from || !to)
        return;
    for (int i = 0; i < 6; ++i)
        to[i] = from[i];
}

// ---- maps ----------------------------------------------------------------------------------------

std::vector<int> ReadIntMap(QVDOM_HELEM elem)
{
    std::vector<int> map;
    bool haveCount = false;
    long long count = 0;
    for (QVDOM_HATTR a = QVDOM_GetFirstAttrHandle(elem); a; a = QVDOM_GetNextAttrHandle(a)) {
        const char* name = QVDOM_GetAttrNameByHandle(a);
        if (!name)
            continue;
        if (std::strcmp(name, "dataLength") == 0) {
            count = QVDOM_GetIntByHandle(a);
            haveCount = true;
        } else if (std::strcmp(name, "data") == 0) {
            map.clear();
            if (!haveCount)
                continue;
            const int bytes = QVDOM_GetBinDataLength(elem, "data");
            const long long n = std::clamp<long long>(std::min<long long>(count, bytes / 4), 0, kMaxMapEntries);
            if (n == 0)
                continue;
            std::vector<unsigned char> buffer(static_cast<size_t>(bytes));
            const int got = QVDOM_GetBinData(elem, "data", buffer.data(), bytes);
            const long long usable = std::min<long long>(n, std::max(got, 0) / 4);
            map.assign(static_cast<size_t>(n), 0);
            for (long long i = 0; i < usable; ++i) {
                const unsigned char* p = &buffer[static_cast<size_t>(i) * 4];
                map[static_cast<size_t>(i)] = static_cast<int>(static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8 |
                                                               static_cast<unsigned>(p[2]) << 16 |
                                                               static_cast<unsigned>(p[3]) << 24);
            }
        }
    }
    return map;
}

// ---- LastDef -------------------------------------------------------------------------------------

void CLUDataObj::LastDef::ResetValues()
{
    for (CDouble* v : {&first, &e1, &e2, &Amax, &Amin, &Ag, &Amaxg, &Aming, &Mmax, &Mmin, &Mg, &Mmaxg, &Mming})
        *v = 0.0;
}

bool CLUDataObj::LastDef::HasValues() const
{
    for (const CDouble* v : {&Amax, &Amin, &Ag, &Amaxg, &Aming, &Mmax, &Mmin, &Mg, &Mmaxg, &Mming})
        if (Above(v->GetValue()))
            return true;
    return false;
}

bool CLUDataObj::ReadXml(QVDOM_HELEM lastUebernahme, bool first, QVDOM_HELEM current)
{
    const QVDOM_HELEM lu = first ? QVDOM_FindFirstChild(lastUebernahme, "lu") : QVDOM_FindNextChild(current, "lu");
    m_current = lu;
    if (!lu)
        return false;
    version = QVDOM_GetInt(lu, "version");
    position = QvdomText(lu, "position");
    auflager = QvdomText(lu, "auflager");
    progModul = QvdomText(lu, "progModul");
    einwModus = QVDOM_GetInt(lu, "einwModus");
    einwKatModus = QVDOM_GetInt(lu, "einwKatModus");
    richtung = QVDOM_GetInt(lu, "richtung");
    xa = GetCDouble(lu, "xa");
    xl = GetCDouble(lu, "xl");
    e = QVDOM_GetDouble(lu, "e");
    Faktor = QVDOM_GetDouble(lu, "Faktor");
    eModByUser = QVDOM_GetDouble(lu, "eModByUser") != 0;
    einzelLast = QVDOM_GetInt(lu, "einzelLast");
    streckenLast = QVDOM_GetInt(lu, "streckenLast");
    aktiv = QVDOM_GetInt(lu, "aktiv") != 0;
    einwMod = QVDOM_GetInt(lu, "einwMod");
    if (!(e >= 0.001))
        e = 1.0;
    if (!(std::fabs(Faktor) >= 0.001) || !std::isfinite(Faktor))
        Faktor = 1.0;
    if (const QVDOM_HELEM m = QVDOM_FindFirstChild(lu, "EinwSrc2DestMax"))
        EinwSrc2DestMax = ReadIntMap(m);
    if (const QVDOM_HELEM m = QVDOM_FindFirstChild(lu, "EinwSrc2DestMin"))
        EinwSrc2DestMin = ReadIntMap(m);
    m_loads.clear();
    for (QVDOM_HELEM l = QVDOM_FindFirstChild(lu, "load"); l; l = QVDOM_FindNextChild(l, "load")) {
        m_loads.emplace_back();
        m_loads.back().ReadXml(l);
    }
    m_bEinwIsOK = false;
    return true;
}

void CLUDataObj::WriteXml(QVDOM_HELEM lastUebernahme)
{
    const QVDOM_HELEM lu = QVDOM_AddChildElement(lastUebernahme, "lu");
    QVDOM_SetInt(lu, "version", version);
    QVDOM_SetString(lu, "position", position.c_str());
    QVDOM_SetString(lu, "auflager", auflager.c_str());
    QVDOM_SetString(lu, "progModul", progModul.c_str());
    QVDOM_SetInt(lu, "einwModus", einwModus);
    QVDOM_SetInt(lu, "einwKatModus", einwKatModus);
    QVDOM_SetInt(lu, "richtung", richtung);
    SetCDouble(lu, "xa", xa);
    SetCDouble(lu, "xl", xl);
    QVDOM_SetDouble(lu, "e", e);
    QVDOM_SetDouble(lu, "Faktor", Faktor);
    QVDOM_SetInt(lu, "eModByUser", eModByUser ? 1 : 0);
    QVDOM_SetInt(lu, "einzelLast", einzelLast);
    QVDOM_SetInt(lu, "streckenLast", streckenLast);
    QVDOM_SetInt(lu, "aktiv", aktiv ? 1 : 0);
    QVDOM_SetInt(lu, "einwMod", einwMod);
    WriteIntMap(lu, "EinwSrc2DestMax", EinwSrc2DestMax);
    WriteIntMap(lu, "EinwSrc2DestMin", EinwSrc2DestMin);
    if (!aktiv)
        return;
    if (!m_failure.empty())
        QVDOM_SetString(lu, "fehler", m_failure.c_str());
    const bool line = IsLineLoadTarget();
    for (CLoad& load : m_loads) {
        if (line) {
            load.ltype = kLoadTypeLineWithMoment;
        } else {
            load.ltype = kLoadTypePointWithMoment;
            load.length = 0.0;
        }
        load.WriteXml(QVDOM_AddChildElement(lu, "load"));
    }
}

// ---- the list -------------------------------------------------------------------------------------------

void CLUDataObjList::Reset()
{
    m_defs.clear();
    m_refused.clear();
    m_kept.Clear();
    m_version = 1;
    m_owner = {};
}

void CLUDataObjList::ReadXml(QVDOM_HELEM input)
{
    if (!input)
        return;
    m_defs.clear();
    m_refused.clear();
    m_kept.Clear();
    const QVDOM_HELEM lu = QVDOM_FindFirstChild(input, "lastUebernahme");
    if (!lu)
        return;
    // Counted before anything is read, so that a hostile document costs no more than its own size.
    size_t definitions = 0, loads = 0;
    for (QVDOM_HELEM d = QVDOM_FindFirstChild(lu, "lu"); d; d = QVDOM_FindNextChild(d, "lu")) {
        ++definitions;
        for (QVDOM_HELEM l = QVDOM_FindFirstChild(d, "load"); l && loads <= kMaxLoads; l = QVDOM_FindNextChild(l, "load"))
            ++loads;
    }
    if (definitions > kMaxDefinitions)
        m_refused = "Die Position enthält " + std::to_string(definitions) + " Lastübernahmen; gelesen werden höchstens " +
                    std::to_string(kMaxDefinitions) + ".";
    else if (loads > kMaxLoads)
        m_refused = "Die Lastübernahmen der Position enthalten mehr als " + std::to_string(kMaxLoads) +
                    " übernommene Lasten; gelesen werden höchstens " + std::to_string(kMaxLoads) + ".";
    if (!m_refused.empty()) {
        // Kept as stored, to be written back whole: the user's data is not ours to cut.
        m_kept.ReadFrom(input, "lastUebernahme");
        return;
    }
    QVDOM_HELEM current = 0;
    for (bool first = true;; first = false) {
        auto def = std::make_unique<CLUDataObj>();
        if (!def->ReadXml(lu, first, current))
            break;
        current = def->CurrentElement();
        m_defs.push_back(std::move(def));
    }
}

void CLUDataObjList::WriteXml(QVDOM_HELEM input)
{
    if (!input)
        return;
    // A list refused at reading stays in the document as it was.
    if (!m_refused.empty()) {
        m_kept.WriteTo(input, "lastUebernahme");
        return;
    }
    if (m_defs.empty())
        return;
    QVDOM_DeleteAllElements(input, "lastUebernahme");
    const QVDOM_HELEM lu = QVDOM_AddChildElement(input, "lastUebernahme");
    for (auto& def : m_defs)
        def->WriteXml(lu);
}
