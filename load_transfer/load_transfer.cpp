#include "load_transfer/load_transfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "load_transfer/load_type.h"
#include "base/file_error.h"
#include "base/textcore.h"
#include "load_transfer/transfer_common.h"
#include "load_transfer/transfer_cycle.h"
#include "platform/os/os_message.h"
#include "platform/registry/qor_registry.h"
#include "services/folders.h"
#include "values/project_position.h"

using lutransfer::FindTransferCycle;
using lutransfer::GroupOf;
using lutransfer::kMaxGroup;
using lutransfer::RealPathOf;
using lutransfer::SourceDoc;

namespace {

// A debug log in the user's state folder: the folder is made private when it is new, and an
// existing link in the log's place is not followed.
std::FILE* OpenDebugLog(const std::string& name)
{
    const std::string dir = GetStateDir();
    if (dir.empty())
        return nullptr;
    for (size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1))
        mkdir(dir.substr(0, slash).c_str(), 0700);
    mkdir(dir.c_str(), 0700);
    const int fd = open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    std::FILE* f = fdopen(fd, "w");
    if (!f)
        close(fd);
    return f;
}

void CloseLog(std::FILE*& f)
{
    if (f)
        std::fclose(f);
    f = nullptr;
}

}  // namespace

// ---- CLUDataObj: definition and document form ------------------------------------------------------

CLUDataObj::CLUDataObj() { SetDefaults(); }

CLUDataObj::~CLUDataObj() { CloseLog(m_log); }

void CLUDataObj::SetDefaults()
{
    position.clear();
    auflager.clear();
    progModul.clear();
    m_readPosition.clear();
    einwModus = 0;
    einwKatModus = 1;
    richtung = 0;
    xa = CDouble();
    xl = CDouble();
    e = 1.0;
    Faktor = 1.0;
    m_number = 0;
    eModByUser = false;
    aktiv = true;
    einwMod = einzelLast = streckenLast = 0;
    m_bEinwIsOK = false;
    CloseLog(m_log);
    m_runCounter = 0;
    version = 1;
    EinwSrc2DestMax.clear();
    EinwSrc2DestMin.clear();
    m_oneComponent.clear();
    m_groupCounters.clear();
    for (auto& d : m_extremes)
        for (auto& l : d)
            l.clear();
    m_scratch.Reset();
}

// ---- the run ----------------------------------------------------------------------------------------

std::string CLUDataObj::FailureLine() const
{
    return m_failure.empty() ? std::string() : "Lastübernahme von Pos. " + position + " nicht möglich: " + m_failure;
}

bool CLUDataObj::Calc()
{
    m_failure.clear();
    if (!m_owner.doc)
        return false;
    if (position.empty() || auflager.empty()) {
        m_failure = position.empty() ? "keine Quellposition angegeben." : "kein Auflager angegeben.";
        return false;
    }
    const std::string folder = ProjectFolderOfDocument(m_owner.doc);
    const std::string fileName = position + ".qvx";
    const ProjectPositionLookup found = LookUpProjectPosition(folder, fileName);
    switch (found.status) {
    case ProjectPositionLookup::kNotPlain:
        m_failure = folder.empty() ? "die Position ist noch nicht gespeichert, ihr Projektordner ist unbekannt."
                                   : "der Name ist kein Dateiname im Projektordner; Positionen anderer Ordner "
                                     "werden nicht gelesen.";
        return false;
    case ProjectPositionLookup::kMissing:
        m_failure = "die Datei " + fileName + " ist im Projektordner nicht vorhanden.";
        return false;
    case ProjectPositionLookup::kOutside:
        m_failure = "die Datei " + fileName + " verweist auf eine Datei außerhalb des Projektordners.";
        return false;
    case ProjectPositionLookup::kUnreachable:
        m_failure = "die Datei " + fileName + " im Projektordner kann nicht gelesen werden: " +
                    FileErrorCause(found.error, found.path) + ".";
        return false;
    case ProjectPositionLookup::kFound: break;
    }
    const std::string ownReal = RealPathOf(QVDOM_GetCompleteFileName(m_owner.doc));
    if (!ownReal.empty() && RealPathOf(found.path) == ownReal) {
        m_failure = "die Position kann keine Lasten von sich selbst übernehmen.";
        return false;
    }
    SourceDoc src;
    src.doc = QVDOM_OpenDoc(found.path.c_str());
    if (!src.doc) {
        m_failure = "die Datei " + fileName + " kann nicht gelesen werden";
        m_failure += *QVDOM_GetLastError() ? std::string(" (") + QVDOM_GetLastError() + ")." : std::string(".");
        return false;
    }
    if (!ownReal.empty()) {
        const std::vector<std::string> cycle = FindTransferCycle(folder, ownReal, position, src.doc);
        if (!cycle.empty()) {
            const std::string ownPath = QVDOM_GetCompleteFileName(m_owner.doc);
            std::string own = ownPath.substr(ownPath.rfind('/') + 1);
            if (own.size() > 4 && qor::AsciiLower(own.substr(own.size() - 4)) == ".qvx")
                own.resize(own.size() - 4);
            std::string chain = "Pos. " + own;
            for (const std::string& p : cycle)
                chain += " → Pos. " + p;
            m_failure = "die Positionen übernehmen ihre Lasten im Kreis (" + chain + ").";
            return false;
        }
    }
    ReadSource(src.doc);
    e = GetSpacing(src.doc);
    if (!IsLineLoadTarget())
        xl = 0.0;
    if (m_srcLK.einwirkungen.empty()) {
        std::string text = "LUData: Lasten von Pos. %s können nicht übernommen werden, da in Pos. %s keine "
                           "Einwirkungen definiert sind";
        for (int k = 0; k < 2; ++k)
            text.replace(text.find("%s"), 2, position);
        QorMessageBox(text, "", MB_OK);
        m_failure = "in Pos. " + position + " sind keine Einwirkungen definiert.";
        return false;
    }
    einwKatModus = einwModus == 2 ? 1 : einwModus == 3 ? 2 : 0;
    const QVDOM_HELEM exports = QVDOM_FindFirstChild(QVDOM_GetRootElement(src.doc), "exports");
    ++m_runCounter;
    const bool debug = IsDebugLogUser();
    if (debug)
        m_log = OpenDebugLog("LuData_" + std::to_string(m_runCounter) + ".log");
    DumpDebug("Calc() Anfang");
    bool supported = false;
    for (QVDOM_HELEM f = QVDOM_GetFirstChild(exports); f && !supported; f = QVDOM_GetNextChild(f))
        supported = MatchesSupport(f);
    if (!supported) {
        CloseLog(m_log);
        m_failure = "Pos. " + position + " gibt kein Auflager „" + auflager + "“ aus.";
        return false;
    }
    // A support whose values cannot be taken over leaves the loads of the last run that could, as a
    // support that is not there does.
    std::vector<LastDef> keptSources = std::move(m_sourceLoads);
    std::vector<CLoad> keptLoads = std::move(m_loads);
    m_sourceLoads.clear();
    m_loads.clear();
    m_scratch.Reset();
    m_invalidValue.clear();
    for (QVDOM_HELEM f = QVDOM_GetFirstChild(exports); f; f = QVDOM_GetNextChild(f))
        if (MatchesSupport(f))
            ReadSupportFolder(f);
    if (!m_invalidValue.empty()) {
        CloseLog(m_log);
        m_sourceLoads = std::move(keptSources);
        m_loads = std::move(keptLoads);
        m_failure = m_invalidValue;
        return false;
    }
    auto dumpFile = [&](const char* name, const char* label) {
        if (!debug)
            return;
        std::FILE* f = OpenDebugLog(name);
        DumpSourceLoads(label, f);
        CloseLog(f);
    };
    dumpFile("Lasten.log", "Lasten angelesen\n");
    SeparateMoments();
    dumpFile("LastenGetrenntt.log", "Lasten angelesen und getrennt\n");
    for (LastDef& l : m_sourceLoads) {
        l.xa = xa;
        l.xl = xl;
        MapDirection(l);
    }
    if (m_iEinwModusHHHH) {
        for (auto& a : m_srcLK.einwirkungen) {
            if (a.indexGruppeHHHH == 2) {
                a.indexGruppeHHHH = 1;
                if (progModul == "velkb3")
                    a.alternativgruppe = -1;
            }
        }
        m_iEinwModusHHHH = false;
    }
    Generate();
    DumpDebug("Calc() Ende");
    CloseLog(m_log);
    return true;
}

void CLUDataObj::MapDirection(LastDef& l)
{
    // Directions are remapped only for positions of other suite modules; every load of this module
    // is a single load with moment.
    m_directionTexts.clear();
    l.iLastTyp = kLoadTypePointWithMoment;
}

std::vector<std::string> CLUDataObj::GetDirectionTexts()
{
    LastDef fresh;
    fresh.xa = xa;
    fresh.xl = xl;
    MapDirection(fresh);
    return m_directionTexts;
}

// ---- debug logs ---------------------------------------------------------------------------------------

bool IsDebugLogUser()
{
    RegValue value;
    if (QorRegQueryValue(HKEY_CURRENT_USER, "software\\QOR\\Kickbay", "luDebugUser", &value) != QOR_ERROR_SUCCESS ||
        (value.type != REG_SZ && value.type != REG_EXPAND_SZ))
        return false;
    const std::string name(value.data.begin(), std::find(value.data.begin(), value.data.end(), 0));
    const char* user = std::getenv("QORUSER");
    if (name.empty() || !user)
        return false;
    std::string upper = name, capital = qor::AsciiLower(name);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    capital[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capital[0])));
    return user == upper || user == capital;
}

void CLUDataObj::DumpDebug(const char* label)
{
    std::FILE* f = m_log;
    if (!f)
        return;
    std::fprintf(f, "%s\n\n", label);
    std::fprintf(f, "PosName=%s,  AuflName=%s\n", position.c_str(), auflager.c_str());
    std::fprintf(f, "ProgModusl=%s,  ProgModulDest=%s\n", progModul.c_str(), ProgModulDest.c_str());
    std::fprintf(f, "m_bEinwIsOK=%d\n", m_bEinwIsOK ? 1 : 0);
    std::fprintf(f, "iRichtg= %d, iEinwModus=%d, iEinwKatModus=%d, m_iEinwModusHHHH=%d \n", richtung, einwModus,
                 einwKatModus, m_iEinwModusHHHH ? 1 : 0);
    auto actions = [&](const std::vector<CLKData::LK_EinwType>& list, const char* descLabel) {
        int i = 0;
        for (const auto& a : list)
            std::fprintf(f, "i=%2d, EinwNr=%2d, GruppeHHHH=%d, Kategorie=%2d,  AlternativGrp=%d,  indexLuda=%d,  %s%s\n",
                         i++, a.einw, a.indexGruppeHHHH, a.indexKategorie, a.alternativgruppe, a.indexLuda, descLabel,
                         a.desc.c_str());
    };
    std::fprintf(f, "Einwirkung-Source\n");
    std::fprintf(f, "Norm Lastüberlagerung (source) lknorm=%d\n", m_srcLK.lknorm);
    actions(m_srcLK.einwirkungen, "desc=");
    std::fprintf(f, "\nEinwirkung-Dest\n");
    if (m_owner.lkData) {
        std::fprintf(f, "Norm Lastüberlagerung (dest) lknorm=%d\n", m_owner.lkData->lknorm);
        actions(m_owner.lkData->einwirkungen, "desc =");
    }
    std::fprintf(f, "\nEinwirkung-Max/Min\n");
    std::fprintf(f, "Index==EinwNrSrc,  Inhalt(Index)=EinwNrDestMax/Min\n");
    for (size_t i = 0; i < EinwSrc2DestMax.size(); ++i)
        std::fprintf(f, "i=%2d,  EinwMax=%2d,  EinwMin=%2d\n", static_cast<int>(i), EinwSrc2DestMax[i],
                     MapEntry(EinwSrc2DestMin, static_cast<int>(i)));
    DumpSourceLoads("angelesen Lasten", f);
    std::fprintf(f, "\nWeggeschriebene Lasten m_load\n");
    for (const CLoad& l : m_loads)
        std::fprintf(f,
                     "Einw=%2d, Typ=%2d, Richtung=%d, xa=%6.2lf, xl=%6.2lf, val0=%7.2lf, val1=%7.2lf, val2=%7.2lf, "
                     "val3=%7.2lf, val4=%7.2lf, val5=%7.2lf\n",
                     l.lc, l.ltype, l.direction, l.offset.GetValue(), l.length.GetValue(), l.val[0].GetValue(),
                     l.val[1].GetValue(), l.val[2].GetValue(), l.val[3].GetValue(), l.val[4].GetValue(),
                     l.val[5].GetValue());
    const std::string hashes(95, '#');
    std::fprintf(f, "%s\n%s\n", hashes.c_str(), hashes.c_str());
}

void CLUDataObj::DumpSourceLoads(const char* label, std::FILE* f) const
{
    if (!f)
        return;
    std::fprintf(f, "\n%s\n", label);
    std::fprintf(f, "Position=%s, Auflager=%s\n", position.c_str(), auflager.c_str());
    for (const LastDef& l : m_sourceLoads) {
        std::fprintf(f, "\n");
        std::fprintf(f, "desc=%s,  EinwDesc=%s\n", l.desc.c_str(), l.EinwDesc.c_str());
        std::fprintf(f, "iEinw=%2d, iRichtg=%d, iRichtgM=%d, iLastTyp=%d\n", l.iEinw, l.iRichtg, l.iRichtgM,
                     l.iLastTyp);
        std::fprintf(f, "Amax=%8.2lf, Amin=%8.2lf, Ag=%8.2lf, Amax-g=%8.2lf, Amin-g=%8.2lf\n", l.Amax.GetValue(),
                     l.Amin.GetValue(), l.Ag.GetValue(), l.Amaxg.GetValue(), l.Aming.GetValue());
        std::fprintf(f, "Mmax=%8.2lf, Mmin=%8.2lf, Mg=%8.2lf, Mmax-g=%8.2lf, Mmin-g=%8.2lf\n", l.Mmax.GetValue(),
                     l.Mmin.GetValue(), l.Mg.GetValue(), l.Mmaxg.GetValue(), l.Mming.GetValue());
    }
}

void CLUDataObjList::RecalcAll()
{
    if (!m_owner.lkData)
        return;
    auto& dest = m_owner.lkData->einwirkungen;
    // Actions that earlier runs created are made anew; a run that ends early gets its own back.
    std::vector<CLKData::LK_EinwType> removed;
    for (auto it = dest.begin(); it != dest.end();) {
        if (it->indexLuda > 0) {
            removed.push_back(*it);
            it = dest.erase(it);
        } else {
            ++it;
        }
    }
    int counts[kMaxGroup + 1] = {};
    for (const auto& a : dest)
        if (GroupOf(a) > 0)
            ++counts[GroupOf(a)];
    for (auto& a : dest)
        if (GroupOf(a) > 0 && counts[GroupOf(a)] <= 1)
            a.alternativgruppe = 0;
    const std::string destKey =
        m_owner.doc ? CLUDataObj::GetModuleKey(QVDOM_GetRootElement(m_owner.doc)) : std::string();
    int k = 0;
    std::vector<CLUDataObj*> early;
    for (auto& def : m_defs) {
        ++k;
        if (!def->aktiv)
            continue;
        def->SetOwner(m_owner);
        def->m_number = k;
        def->m_bEinwIsOK = true;
        // Known before any source is read, so that loads kept from the document are written back
        // as the point loads they are.
        if (def->ProgModulDest.empty())
            def->ProgModulDest = destKey;
        if (!def->Calc())
            early.push_back(def.get());
    }
    for (CLUDataObj* def : early)
        def->RestoreActions(removed);
}
