#include "load_transfer/load_combination.h"

#include <unistd.h>

#include <algorithm>
#include <set>
#include <sys/stat.h>

#include "load_transfer/transfer_common.h"
#include "platform/lingo/lingo.h"
#include "platform/os/os_message.h"
#include "platform/rtfout/rtf_files.h"

namespace {

const char* const kNormCodes[] = {"DIN 1055-100", "DIN 18800", "SIA 260:2003", "EC", "EC_NAD", "EC_NAF"};
constexpr int kNormCount = 6;

// Categories of the short list (norms 0, 4, 5; 12 entries) in the long list (norm 3; 17 entries)
// and back.
constexpr int kShortToLong[12] = {1, 3, 4, 5, 6, 7, 8, 11, 10, 12, 15, 16};
constexpr int kLongToShort[17] = {0, 0, 1, 1, 2, 3, 4, 5, 6, 8, 8, 7, 9, 11, 11, 10, 11};

bool IsShortNorm(int norm) { return norm == 0 || norm == 4 || norm == 5; }

std::string Translate(const std::string& text)
{
    return LingTranslate("QOR Eingabe", "tektra_i_common", "LKDlg", text);
}

std::string ReplaceFirstD(const std::string& text, int value)
{
    std::string out = text;
    const size_t at = out.find("%d");
    if (at != std::string::npos)
        out.replace(at, 2, std::to_string(value));
    return out;
}

QVDOM_HELEM Child(QVDOM_HELEM parent, const char* name)
{
    return parent ? QVDOM_FindFirstChild(parent, name) : 0;
}

// Texts already shown: a norm whose data are missing would otherwise repeat its message on every
// query of every position.
std::set<std::string>& ShownMessages()
{
    static std::set<std::string> shown;
    return shown;
}

}  // namespace

// ---- factors ------------------------------------------------------------------------------------

using Beiwerte = CLKData::LK_SicherheitsbeiwerteType;

const Beiwerte::GammaField Beiwerte::kGammas[25] = {
    {"gamma_g_guenstig", &Beiwerte::gamma_g_guenstig}, {"gamma_g_unguenstig", &Beiwerte::gamma_g_unguenstig},
    {"gamma_q_guenstig", &Beiwerte::gamma_q_guenstig}, {"gamma_q_unguenstig", &Beiwerte::gamma_q_unguenstig},
    {"gamma_g_sup", &Beiwerte::gamma_g_sup},           {"gamma_g_inf", &Beiwerte::gamma_g_inf},
    {"gamma_a", &Beiwerte::gamma_a},                   {"gamma_g_stb1", &Beiwerte::gamma_g_stb1},
    {"gamma_g_stb2", &Beiwerte::gamma_g_stb2},         {"gamma_g_stb3", &Beiwerte::gamma_g_stb3},
    {"gamma_g_dst1", &Beiwerte::gamma_g_dst1},         {"gamma_g_dst2", &Beiwerte::gamma_g_dst2},
    {"gamma_g_dst3", &Beiwerte::gamma_g_dst3},         {"gamma_q_dst1", &Beiwerte::gamma_q_dst1},
    {"gamma_q_dst2", &Beiwerte::gamma_q_dst2},         {"gamma_q_dst3", &Beiwerte::gamma_q_dst3},
    {"gamma_g_1", &Beiwerte::gamma_g_1},               {"gamma_g_2", &Beiwerte::gamma_g_2},
    {"gamma_g_3", &Beiwerte::gamma_g_3},               {"gamma_q_1", &Beiwerte::gamma_q_1},
    {"gamma_q_2", &Beiwerte::gamma_q_2},               {"gamma_q_3", &Beiwerte::gamma_q_3},
    {"gamma_e0g_1", &Beiwerte::gamma_e0g_1},           {"gamma_e0g_2", &Beiwerte::gamma_e0g_2},
    {"gamma_e0g_3", &Beiwerte::gamma_e0g_3},
};

void Beiwerte::ReadXml(QVDOM_HELEM lastUeberlagerung)
{
    const QVDOM_HELEM elem = Child(lastUeberlagerung, "sicherheitsbeiwerte");
    if (!elem)
        return;
    kombinationsbeiwerte.clear();
    for (QVDOM_HELEM row = QVDOM_FindFirstChild(elem, "kombinationsbeiwerte"); row;
         row = QVDOM_FindNextChild(row, "kombinationsbeiwerte"))
        kombinationsbeiwerte.push_back({QvdomText(row, "name"), QVDOM_GetDouble(row, "psi0"), QVDOM_GetDouble(row, "psi1"),
                                        QVDOM_GetDouble(row, "psi2")});
    for (const GammaField& g : kGammas)
        this->*g.field = QVDOM_GetDouble(elem, g.name);
}

void Beiwerte::WriteXml(QVDOM_HELEM lastUeberlagerung) const
{
    QVDOM_HELEM elem = QVDOM_FindFirstChild(lastUeberlagerung, "sicherheitsbeiwerte");
    if (!elem)
        elem = QVDOM_AddChildElement(lastUeberlagerung, "sicherheitsbeiwerte");
    for (const LK_KombinatationsbeiwerteType& r : kombinationsbeiwerte) {
        const QVDOM_HELEM row = QVDOM_AddChildElement(elem, "kombinationsbeiwerte");
        QVDOM_SetString(row, "name", r.name.c_str());
        QVDOM_SetDouble(row, "psi0", r.psi0);
        QVDOM_SetDouble(row, "psi1", r.psi1);
        QVDOM_SetDouble(row, "psi2", r.psi2);
    }
    for (const GammaField& g : kGammas)
        QVDOM_SetDouble(elem, g.name, this->*g.field);
}

// ---- construction and library answers -----------------------------------------------------------

CLKData::CLKData(const QVDOM_HDOC* ownerDoc) : m_ownerDoc(ownerDoc), m_session(KOMBO_StartSession()) {}

CLKData::~CLKData()
{
    KOMBO_CloseSession(m_session);
}

bool CLKData::Check(int answer)
{
    if (answer)
        return true;
    // Without its norm every query fails; the norm's own message has told why.
    if (m_libraryNorm)
        Report(KOMBO_GetMessage(m_session));
    return false;
}

bool CLKData::Check(const std::string& answer)
{
    return Check(answer.empty() ? 0 : 1);
}

void CLKData::Report(const std::string& text)
{
    if (text.empty() || !ShownMessages().insert(text).second)
        return;
    QorMessageBox(text, "", MB_OK | MB_ICONWARNING);
}

// ---- reading ------------------------------------------------------------------------------------

void CLKData::ReadXml(QVDOM_HELEM input)
{
    if (!input)
        return;
    lknorm = 1;
    const QVDOM_HELEM elem = QVDOM_FindFirstChild(input, "lastUeberlagerung");
    if (!elem)
        return;
    modus = QVDOM_GetInt(elem, "modus");
    lknorm = QVDOM_GetIntWithDefault(elem, "lknorm", 0, 0);
    version = QVDOM_GetIntWithDefault(elem, "version", 0, 0);
    nachweisMitGammaInf = QVDOM_GetIntWithDefault(elem, "nachweisMitGammaInf", 1, 0) != 0;
    mitAlternativLasten = QVDOM_GetIntWithDefault(elem, "mitAlternativLasten", mitAlternativLasten ? 1 : 0, 0) != 0;
    mitAlternativGruppen = QVDOM_GetIntWithDefault(elem, "mitAlternativGruppen", mitAlternativGruppen ? 1 : 0, 0) != 0;
    schneeHoehe = QVDOM_GetDouble(elem, "schneeHoehe");
    psi2_kran = 0.77;
    GInfFactor = QVDOM_GetDoubleWithDefault(elem, "GInfFactor", 1.0, 0);

    beiwerte.ReadXml(elem);

    lastfaelle.clear();
    if (const QVDOM_HELEM cases = Child(elem, "lastfaelle"))
        for (QVDOM_HELEM c = QVDOM_FindFirstChild(cases, "lastfall"); c; c = QVDOM_FindNextChild(c, "lastfall"))
            lastfaelle.push_back({QVDOM_GetInt(c, "lf"), QVDOM_GetInt(c, "einw")});

    einwirkungen.clear();
    ReadEinwirkungen(Child(elem, "einwirkungen"), version, einwirkungen);
    if (version < 1) {
        for (LK_EinwType& a : einwirkungen) {
            // Older documents numbered the kinds of a longer group list.
            const int h = a.indexGruppeHHHH;
            const int kind = h <= 0 ? 0 : h <= 5 ? 1 : h <= 12 ? 2 : h == 13 ? 3 : h == 14 ? 4 : h;
            a.indexGruppeHHHH = kind;
            if (mitAlternativLasten)
                a.indexGruppe = kind;
            else if (kind == 0 || kind == 1)
                a.indexGruppe = kind;
            else if (kind == 3)
                a.indexGruppe = 2;
            else if (kind == 4)
                a.indexGruppe = 3;
            else if (kind == 2)
                QorMessageBox("Beim Konvertieren der Einwirkungen ist ein Fehler mit einer alternativen Einwirkung "
                              "aufgetreten",
                              "", MB_OK);
            if (lknorm == 1) {
                a.indexKategorie = 0;
            }
            else {
                static const int kOld[10] = {-1, 0, 1, 2, 6, 7, 8, 9, 10, 11};
                if (a.indexKategorie >= 1 && a.indexKategorie <= 9)
                    a.indexKategorie = kOld[a.indexKategorie];
                if (kind == 4)
                    a.indexKategorie = 0;
            }
            if (kind == 0) {
                a.indexKategorie = 0;
                a.indexKLED = 0;
                a.einwNichtAufteilen = false;
                a.alternativgruppe = 0;
            }
        }
    }
    if (einwirkungen.empty())
        SetDefaultEinwirkungen();

    results.clear();
    if (const QVDOM_HELEM list = Child(elem, "results"))
        for (QVDOM_HELEM r = QVDOM_FindFirstChild(list, "result"); r; r = QVDOM_FindNextChild(r, "result"))
            results.push_back({QvdomText(r, "art"), QvdomText(r, "regel"), QvdomText(r, "regelUser"), QvdomText(r, "desc"), {}});
}

void CLKData::ReadEinwirkungen(QVDOM_HELEM einwirkungen, int version, std::vector<LK_EinwType>& out)
{
    if (!einwirkungen)
        return;
    for (QVDOM_HELEM e = QVDOM_FindFirstChild(einwirkungen, "einwirkung"); e;
         e = QVDOM_FindNextChild(e, "einwirkung")) {
        LK_EinwType a;
        a.einw = QVDOM_GetInt(e, "einw");
        a.title = QvdomText(e, "title");
        a.lastfaelle = QvdomText(e, "lastfaelle");
        a.indexGruppe = QVDOM_GetInt(e, "indexGruppe");
        a.indexGruppeHHHH = QVDOM_GetInt(e, "indexGruppeHHHH");
        a.indexKategorie = QVDOM_GetInt(e, "indexKategorie");
        a.indexKLED = QVDOM_GetInt(e, "indexKLED");
        a.einwNichtAufteilen = QVDOM_GetInt(e, "einwNichtAufteilen") != 0;
        a.lastfallMax = QVDOM_GetInt(e, "lastfallMax");
        a.lastfallMin = QVDOM_GetInt(e, "lastfallMin");
        a.alternativgruppe = QVDOM_GetInt(e, "alternativgruppe");
        a.desc = QvdomText(e, "desc");
        a.readonly = QVDOM_GetInt(e, "readonly") != 0;
        a.maxmin = QVDOM_GetInt(e, "maxmin");
        a.indexLuda = QVDOM_GetInt(e, "indexLuda");
        if (a.indexGruppeHHHH == 0 && a.indexGruppe > 0)
            a.indexGruppeHHHH = a.indexGruppe;
        if (version >= 1 && a.indexGruppeHHHH == 0) {
            a.indexKategorie = 0;
            a.indexKLED = 0;
            a.einwNichtAufteilen = false;
            a.alternativgruppe = 0;
        }
        out.push_back(a);
    }
}

bool CLKData::SetDefaultEinwirkungen()
{
    if (modus != 1 && !einwirkungen.empty())
        return false;
    for (const LK_LastfallType& c : lastfaelle)
        if (c.einw > 3) {
            QorMessageBox(Translate("vereinfachte Kombinationsregeln können nicht generiert werden, da "
                                    "EinwirkungsNr. > 3 vorhanden"),
                          "", MB_OK);
            return false;
        }
    einwirkungen.clear();
    LK_EinwType a;
    a.einw = 1;
    einwirkungen.push_back(a);
    a.einw = 2;
    a.indexGruppe = a.indexGruppeHHHH = 1;
    a.indexKLED = 2;
    einwirkungen.push_back(a);
    a.einw = 3;
    a.indexKategorie = lknorm == 7 ? 0 : 6;
    a.indexKLED = 3;
    a.einwNichtAufteilen = true;
    einwirkungen.push_back(a);
    AssignLastfaelle();
    return true;
}

void CLKData::AssignLastfaelle()
{
    m_lastfallTexte.clear();
    for (const LK_LastfallType& c : lastfaelle) {
        // Load cases of no action, or of an action beyond any real numbering, name nothing.
        if (c.einw < 1 || c.einw > kMaxEinwNr)
            continue;
        std::string& text = m_lastfallTexte[c.einw];
        if (!text.empty())
            text += ", ";
        text += std::to_string(c.lf) + " ";
    }
    for (const auto& [n, text] : m_lastfallTexte) {
        const auto it = std::find_if(einwirkungen.begin(), einwirkungen.end(),
                                     [n = n](const LK_EinwType& a) { return a.einw == n; });
        if (it != einwirkungen.end()) {
            it->lastfaelle = text;
        }
        else {
            LK_EinwType a;
            a.einw = n;
            a.lastfaelle = text;
            einwirkungen.push_back(a);
        }
    }
    std::erase_if(einwirkungen, [this](const LK_EinwType& a) { return !m_lastfallTexte.count(a.einw); });
}

// ---- norm and library -----------------------------------------------------------------------------

void CLKData::RemapKategorie(LK_EinwType& a, int oldNorm, int newNorm) const
{
    if (a.indexGruppe != 1 && a.indexGruppe != 2)
        return;
    if (IsShortNorm(oldNorm) && newNorm == 3 && a.indexKategorie >= 0 && a.indexKategorie <= 11)
        a.indexKategorie = kShortToLong[a.indexKategorie];
    else if (oldNorm == 3 && IsShortNorm(newNorm) && a.indexKategorie >= 0 && a.indexKategorie <= 16)
        a.indexKategorie = kLongToShort[a.indexKategorie];
}

void CLKData::SetNorm(int norm)
{
    const int old = lknorm;
    lknorm = norm;
    for (LK_EinwType& a : einwirkungen)
        RemapKategorie(a, old, norm);
    m_normSet = true;
    m_libraryNorm = norm >= 0 && norm < kNormCount && KOMBO_SetNorm(m_session, kNormCodes[norm]);
    if (norm >= 0 && norm < kNormCount && !m_libraryNorm)
        Report(KOMBO_GetMessage(m_session));
}

void CLKData::ChangeNorm(int norm)
{
    if (norm == lknorm)
        return;
    SetNorm(norm);
    for (LK_EinwType& a : einwirkungen) {
        if (norm == 3 || norm == 4)
            a.indexKLED = GetDefaultKLED(a.indexGruppeHHHH, a.indexKategorie);
        if (norm == 7)
            a.indexKategorie = 0;
    }
    results.clear();
}

void CLKData::GetLastGruppen(std::vector<std::string>& out)
{
    out.clear();
    m_offeredGroups.clear();
    const int count = KOMBO_GetNumOfLastGruppen(m_session);
    if (count == 0)
        Check(0);
    for (int i = 0; i < count; ++i) {
        const std::string name = KOMBO_GetLastGruppe(m_session, i);
        const int kind = KOMBO_GetLastGruppeType(m_session, i);
        if (!Check(name) || !Check(kind >= 0))
            continue;
        if ((kind == 2 && !mitAlternativLasten) || kind == 5 || kind == 6 ||
            (modus == 1 && (kind == 2 || kind == 3 || kind == 4)))
            continue;
        out.push_back(name);
        m_offeredGroups.push_back(i);
    }
}

int CLKData::FindGruppenIndex(int libraryGroup) const
{
    if (libraryGroup < 0)
        return -1;
    const auto it = std::find(m_offeredGroups.begin(), m_offeredGroups.end(), libraryGroup);
    return it == m_offeredGroups.end() ? -1 : static_cast<int>(it - m_offeredGroups.begin());
}

void CLKData::GetLastKategorien(const std::string& group, std::vector<std::string>& out)
{
    out.clear();
    if (!Check(KOMBO_SetLastGruppe(m_session, group)))
        return;
    const int count = KOMBO_GetNumOfLastKat(m_session);
    for (int j = 0; j < count; ++j) {
        const std::string name = KOMBO_GetLastKat(m_session, j);
        Check(name);
        out.push_back(name);
    }
}

int CLKData::GetDefaultKLED(int kind, int c)
{
    if (lknorm == 1)
        return 0;
    if (c > KOMBO_GetNumOfLastKat(m_session))
        return 0;
    if (kind == 0 || kind == 4)
        return 0;
    if (kind == 3)
        return 4;
    if (lknorm == 0 || lknorm == 2 || lknorm == 4 || lknorm == 5) {
        static const int kTableA[12] = {2, 2, 1, 3, 2, 3, 3, 3, 2, 2, 2, 2};
        return c >= 0 && c < 12 ? kTableA[c] : 2;
    }
    if (lknorm == 3)
        return c == 8 || c == 11 ? 3 : 2;
    return 2;
}

bool CLKData::IsNichtAufteilenKategorie(int c)
{
    if (lknorm == 1 || c > KOMBO_GetNumOfLastKat(m_session))
        return false;
    if (lknorm == 3)
        return c == 8;
    if (lknorm == 0 || lknorm == 2 || lknorm == 4)
        return c == 6;
    return false;
}

std::string CLKData::CategoryName(const std::vector<std::string>& groups, const LK_EinwType& a, bool dropZero)
{
    if (a.indexGruppe < 0 || a.indexGruppe >= static_cast<int>(groups.size()))
        return {};
    if (modus == 1 || a.indexKategorie < 0 || (dropZero && a.indexKategorie == 0))
        return {};
    std::vector<std::string> categories;
    GetLastKategorien(groups[static_cast<size_t>(a.indexGruppe)], categories);
    return a.indexKategorie < static_cast<int>(categories.size()) ? categories[static_cast<size_t>(a.indexKategorie)]
                                                                   : std::string();
}

void CLKData::GetEinwTitles(std::vector<std::string>& out)
{
    out.clear();
    for (const LK_EinwType& a : einwirkungen) {
        std::vector<std::string> groups;
        GetLastGruppen(groups);
        const bool inList = a.indexGruppe >= 0 && a.indexGruppe < static_cast<int>(groups.size());
        const std::string group = inList ? Translate(groups[static_cast<size_t>(a.indexGruppe)]) : std::string();
        std::string category = CategoryName(groups, a, true);
        if (!category.empty())
            category = Translate(category);
        std::string line = std::to_string(a.einw) + ": " + group;
        if (!category.empty())
            line += ", " + category;
        out.push_back(line);
    }
}

void CLKData::ReadBeiwerte()
{
    SetNorm(lknorm);
    // A norm the library cannot give keeps the factors as stored, rather than losing them.
    if (!m_libraryNorm)
        return;
    beiwerte.kombinationsbeiwerte.clear();
    Check(KOMBO_SetVariable(m_session, "GInfFactor", GInfFactor));

    const int count = KOMBO_GetNumOfLastGruppen(m_session);
    int group = 0;
    std::string name;
    for (; group < count; ++group) {
        name = KOMBO_GetLastGruppe(m_session, group);
        if (KOMBO_GetLastGruppeType(m_session, group) == 1)
            break;
    }
    if (group < count && Check(KOMBO_SetLastGruppe(m_session, name))) {
        const int categories = KOMBO_GetNumOfLastKat(m_session);
        for (int j = 0; j < categories; ++j) {
            double psi[3];
            const std::string category = KOMBO_GetLastKat(m_session, j);
            if (Check(category) && Check(KOMBO_GetPsi(m_session, group, j, psi)))
                beiwerte.kombinationsbeiwerte.push_back({category, psi[0], psi[1], psi[2]});
        }
    }

    struct Query
    {
        int a, b;
        double Beiwerte::*first;
        double Beiwerte::*second;
    };
    static const Query kQueries[] = {
        {0, 0, &Beiwerte::gamma_g_guenstig, &Beiwerte::gamma_g_unguenstig},
        {1, 0, &Beiwerte::gamma_q_guenstig, &Beiwerte::gamma_q_unguenstig},
        {0, 6, &Beiwerte::gamma_g_inf, &Beiwerte::gamma_g_sup},
        {3, 1, &Beiwerte::gamma_a, nullptr},
        {0, 6, &Beiwerte::gamma_g_stb1, &Beiwerte::gamma_g_dst1},
        {0, 7, &Beiwerte::gamma_g_stb2, &Beiwerte::gamma_g_dst2},
        {0, 8, &Beiwerte::gamma_g_stb3, &Beiwerte::gamma_g_dst3},
        {1, 6, nullptr, &Beiwerte::gamma_q_dst1},
        {1, 7, nullptr, &Beiwerte::gamma_q_dst2},
        {1, 8, nullptr, &Beiwerte::gamma_q_dst3},
        {0, 9, nullptr, &Beiwerte::gamma_g_1},
        {0, 10, nullptr, &Beiwerte::gamma_g_2},
        {0, 11, nullptr, &Beiwerte::gamma_g_3},
        {1, 9, nullptr, &Beiwerte::gamma_q_1},
        {1, 10, nullptr, &Beiwerte::gamma_q_2},
        {1, 11, nullptr, &Beiwerte::gamma_q_3},
    };
    for (const Query& q : kQueries) {
        double gamma[2];
        if (!Check(KOMBO_GetGamma(m_session, q.a, q.b, gamma)))
            continue;
        if (q.first)
            beiwerte.*q.first = gamma[0];
        if (q.second)
            beiwerte.*q.second = gamma[1];
    }
    // The at-rest pressure's factors stand in the norms that take DIN 1054 for their soil (queries
    // (0, 12..14)); the other norms know none (0).
    double* const e0g[] = {&beiwerte.gamma_e0g_1, &beiwerte.gamma_e0g_2, &beiwerte.gamma_e0g_3};
    const bool atRest = !AtRestFactorBasisOf(lknorm).clause.empty();
    for (int i = 0; i < 3; ++i) {
        double gamma[2] = {0.0, 0.0};
        *e0g[i] = atRest && Check(KOMBO_GetGamma(m_session, 0, 12 + i, gamma)) ? gamma[1] : 0.0;
    }
}

// γ_E0g belongs to the German design of the soil, DIN 1054, which both German combination norms take
// for their geotechnical design situations; the other norms know no factor of their own for it.
CLKData::AtRestFactorBasis CLKData::AtRestFactorBasisOf(int norm)
{
    const std::string code = norm >= 0 && norm < kNormCount ? kNormCodes[norm] : "";
    if (code == "EC_NAD")
        return {"DIN 1054:2010-12, Tab. A 2.1", {"BS-P", "BS-T", "BS-A"}};
    if (code == "DIN 1055-100")
        return {"DIN 1054:2005-01, Tab. 2", {"LF 1", "LF 2", "LF 3"}};
    return {};
}

// ---- writing --------------------------------------------------------------------------------------

void CLKData::WriteXml(QVDOM_HELEM input)
{
    if (!input || !m_normSet)
        return;
    QVDOM_DeleteAllElements(input, "lastUeberlagerung");
    const QVDOM_HELEM elem = QVDOM_AddChildElement(input, "lastUeberlagerung");
    QVDOM_SetInt(elem, "modus", modus);
    QVDOM_SetInt(elem, "lknorm", lknorm);
    QVDOM_SetInt(elem, "version", 2);
    QVDOM_SetInt(elem, "nachweisMitGammaInf", nachweisMitGammaInf ? 1 : 0);
    QVDOM_SetInt(elem, "mitAlternativLasten", mitAlternativLasten ? 1 : 0);
    QVDOM_SetInt(elem, "mitAlternativGruppen", mitAlternativGruppen ? 1 : 0);
    QVDOM_SetDouble(elem, "schneeHoehe", schneeHoehe);
    QVDOM_SetDouble(elem, "psi2_kran", psi2_kran);
    QVDOM_SetDouble(elem, "GInfFactor", GInfFactor);

    if (m_libraryNorm && lknorm == 2)
        Check(KOMBO_SetVariable(m_session, "h", std::max(schneeHoehe, 1.0)));
    else if (m_libraryNorm && lknorm >= 3 && lknorm <= 5)
        Check(KOMBO_SetVariable(m_session, "psi2_kran", psi2_kran));

    std::vector<std::string> titles;
    GetEinwTitles(titles);
    for (size_t i = 0; i < einwirkungen.size() && i < titles.size(); ++i)
        einwirkungen[i].title = titles[i];

    ReadBeiwerte();
    beiwerte.WriteXml(elem);

    for (LK_EinwType& a : einwirkungen) {
        std::vector<std::string> groups;
        GetLastGruppen(groups);
        std::string text = CategoryName(groups, a, false);
        if (text.empty())
            text = a.indexGruppeHHHH == 0 || a.indexGruppeHHHH == 4   ? "ständig"
                   : a.indexGruppeHHHH == 1 || a.indexGruppeHHHH == 2 ? "veränderlich"
                   : a.indexGruppeHHHH == 3                           ? "außergewöhnlich"
                                                                      : "";
        a.desc = text.empty() ? std::to_string(a.einw) : std::to_string(a.einw) + ": " + text;
    }
    WriteEinwirkungen(elem);
}

void CLKData::WriteEinwirkungen(QVDOM_HELEM elem)
{
    const bool anyCase = std::any_of(lastfaelle.begin(), lastfaelle.end(),
                                     [](const LK_LastfallType& c) { return c.lf > 0 && c.einw > 0; });
    if (anyCase) {
        const QVDOM_HELEM cases = QVDOM_AddChildElement(elem, "lastfaelle");
        for (const LK_LastfallType& c : lastfaelle) {
            if (c.lf <= 0 || c.einw <= 0)
                continue;
            const QVDOM_HELEM e = QVDOM_AddChildElement(cases, "lastfall");
            QVDOM_SetInt(e, "lf", c.lf);
            QVDOM_SetInt(e, "einw", c.einw);
        }
    }
    if (!einwirkungen.empty()) {
        const QVDOM_HELEM list = QVDOM_AddChildElement(elem, "einwirkungen");
        for (LK_EinwType& a : einwirkungen) {
            if (a.einw <= 0)
                continue;
            a.alternativgruppe = std::max(a.alternativgruppe, 0);
            const QVDOM_HELEM e = QVDOM_AddChildElement(list, "einwirkung");
            QVDOM_SetInt(e, "einw", a.einw);
            QVDOM_SetString(e, "title", a.title.c_str());
            QVDOM_SetString(e, "lastfaelle", a.lastfaelle.c_str());
            QVDOM_SetInt(e, "indexGruppe", a.indexGruppe);
            QVDOM_SetInt(e, "indexGruppeHHHH", a.indexGruppeHHHH);
            QVDOM_SetInt(e, "indexKategorie", a.indexKategorie);
            QVDOM_SetInt(e, "indexKLED", a.indexKLED);
            QVDOM_SetInt(e, "einwNichtAufteilen", a.einwNichtAufteilen ? 1 : 0);
            QVDOM_SetInt(e, "lastfallMax", a.lastfallMax);
            QVDOM_SetInt(e, "lastfallMin", a.lastfallMin);
            QVDOM_SetInt(e, "alternativgruppe", a.alternativgruppe);
            QVDOM_SetString(e, "desc", a.desc.c_str());
            QVDOM_SetInt(e, "readonly", a.readonly ? 1 : 0);
            QVDOM_SetInt(e, "maxmin", a.maxmin);
            QVDOM_SetInt(e, "indexLuda", a.indexLuda);
        }
    }
    if (!results.empty()) {
        const QVDOM_HELEM list = QVDOM_AddChildElement(elem, "results");
        for (const LK_ResultType& r : results) {
            const QVDOM_HELEM e = QVDOM_AddChildElement(list, "result");
            QVDOM_SetString(e, "art", r.art.c_str());
            QVDOM_SetString(e, "regel", r.regel.c_str());
            QVDOM_SetString(e, "regelUser", r.regelUser.c_str());
            if (!r.desc.empty())
                QVDOM_SetString(e, "desc", r.desc.c_str());
        }
    }
}

void CLKData::WriteProtocol()
{
    if (!m_normSet || !m_ownerDoc)
        return;
    const QVDOM_HELEM root = QVDOM_GetRootElement(*m_ownerDoc);
    if (!root)
        return;
    // The library writes into a folder of this run's own; the folder goes with everything in it on
    // every way out, so no protocol is left behind and none of another run is picked up.
    const rtfout::TempFolder folder;
    if (!folder.Ok()) {
        Report("Für die Protokolle der Lastkombination kann kein temporärer Ordner angelegt werden.");
        return;
    }
    const struct
    {
        int factors, rules;
        const std::string& file;
        const char* attr;
    } kProtocols[] = {{1, 0, protocolGammaPsi, "lastueberlagerung_gammaPsi"},
                      {0, 1, protocolKombRegeln, "lastueberlagerung_kombRegeln"}};
    // The ψ table lists the categories of the position's own actions, not every one of the norm.
    std::vector<std::string> groups;
    GetLastGruppen(groups);
    std::vector<std::string> used;
    for (const LK_EinwType& a : einwirkungen) {
        const std::string category = CategoryName(groups, a, false);
        if (!category.empty())
            used.push_back(category);
    }
    used.insert(used.end(), ownPsiCategories.begin(), ownPsiCategories.end());
    KOMBO_SetProtokollKategorien(m_session, used);
    KOMBO_SetProtokollBoden(m_session, soilFactors ? 1 : 0);
    for (const auto& p : kProtocols) {
        const std::string path = folder.File(p.file);
        struct stat st;
        if (Check(KOMBO_Protokoll(m_session, p.factors, p.rules, path)) && stat(path.c_str(), &st) == 0 &&
            S_ISREG(st.st_mode)) {
            QVDOM_HELEM rtfFiles = QVDOM_FindFirstChild(root, "rtfFiles");
            if (!rtfFiles)
                rtfFiles = QVDOM_AddChildElement(root, "rtfFiles");
            if (!QVDOM_StoreFileInAttr(rtfFiles, p.attr, path.c_str(), 1))
                Report("Das Protokoll " + p.file + " kann nicht in die Position übernommen werden.");
        }
        unlink(path.c_str());
    }
}

// ---- smaller operations -----------------------------------------------------------------------------

void CLKData::SetModus(int mode)
{
    if (mode < 1 || mode > 3)
        QorMessageBox(Translate("CLKData::SetModus unzulässiger Modus vorgegeben"), "", MB_OK);
    modus = mode;
}

bool CLKData::CheckEinwDoppelt() const
{
    std::set<int> seen;
    for (const LK_EinwType& a : einwirkungen)
        if (a.einw > 0 && !seen.insert(a.einw).second) {
            QorMessageBox(ReplaceFirstD(Translate("Einwirkung %d ist mehrfach definiert worden"), a.einw), "", MB_OK);
            return false;
        }
    return true;
}

std::string CLKData::PsiCategoryOfAction(int norm, const std::string& actionText, double altitude)
{
    const bool wind = actionText.rfind("Wind", 0) == 0;
    const bool snow = actionText.rfind("Schnee", 0) == 0 && actionText.rfind("Schnee außergewöhnlich", 0) != 0;
    if ((!wind && !snow) || norm < 0 || norm >= kNormCount)
        return {};
    std::vector<std::string> categories;
    const KOMBO_HSESSION session = KOMBO_StartSession();
    if (KOMBO_SetNorm(session, kNormCodes[norm]))
        for (int g = 0; g < KOMBO_GetNumOfLastGruppen(session); ++g)
            if (KOMBO_GetLastGruppeType(session, g) == 1 && KOMBO_SetLastGruppe(session, KOMBO_GetLastGruppe(session, g))) {
                for (int k = 0; k < KOMBO_GetNumOfLastKat(session); ++k)
                    categories.push_back(KOMBO_GetLastKat(session, k));
                break;
            }
    KOMBO_CloseSession(session);
    const auto has = [](const std::string& s, const char* part) { return s.find(part) != std::string::npos; };
    const auto first = [&](auto&& fits) {
        for (const std::string& c : categories)
            if (fits(c))
                return c;
        return std::string();
    };
    if (wind)
        return first([&](const std::string& c) { return has(c, "Wind"); });
    // The Nordic countries' snow is a category of its own in EN 1990, never a German site's.
    const auto snowCategory = [&](const std::string& c) { return has(c, "Schnee") && !has(c, "Finnland"); };
    const std::string byAltitude =
        first([&](const std::string& c) { return snowCategory(c) && has(c, altitude > 1000.0 ? "über" : "bis"); });
    return byAltitude.empty() ? first(snowCategory) : byAltitude;
}

void CLKData::GetKLEDNames(std::vector<std::string>& out)
{
    out = {"ständig", "lang", "mittel", "kurz", "sehr kurz"};
}

CLKData::LK_EinwType CLKData::FindEinwirkung(int einw) const
{
    for (const LK_EinwType& a : einwirkungen)
        if (a.einw == einw)
            return a;
    return {};
}

bool CLKData::HasAlternativeEinwirkung() const
{
    return std::any_of(einwirkungen.begin(), einwirkungen.end(),
                       [](const LK_EinwType& a) { return a.einw > 0 && a.indexGruppeHHHH == 2; });
}

bool CLKData::HasAussergewoehnlicheEinwirkung() const
{
    return std::any_of(einwirkungen.begin(), einwirkungen.end(),
                       [](const LK_EinwType& a) { return a.einw > 0 && a.indexGruppeHHHH == 3; });
}

bool CLKData::HasGruppe4() const
{
    return std::any_of(einwirkungen.begin(), einwirkungen.end(),
                       [](const LK_EinwType& a) { return a.einw > 0 && a.indexGruppe == 4; });
}

std::string CLKData::GetLastfallText(int einw) const
{
    const auto it = m_lastfallTexte.find(einw);
    return it == m_lastfallTexte.end() ? std::string() : it->second;
}

int CLKData::GetGruppenNummer(int offeredPosition) const
{
    if (offeredPosition < 0 || offeredPosition >= static_cast<int>(m_offeredGroups.size()))
        return -1;
    return m_offeredGroups[static_cast<size_t>(offeredPosition)];
}
