// Reading a source position: which positions can be read, its supports, actions and values.
#include <cstring>
#include <filesystem>
#include <string>

#include "base/numtext.h"
#include "base/textcore.h"
#include "load_transfer/load_transfer.h"
#include "load_transfer/load_type.h"
#include "load_transfer/transfer_common.h"
#include "values/project_position.h"

using lutransfer::SourceDoc;
using lutransfer::ToInt;

namespace {

// Support folders nest to any depth in the format; a reader of outside input stops somewhere.
constexpr int kMaxFolderDepth = 64;

std::string Prefix(const std::string& key, size_t n) { return key.substr(0, std::min(n, key.size())); }

bool OneOf(const std::string& s, std::initializer_list<const char*> list)
{
    return std::any_of(list.begin(), list.end(), [&](const char* x) { return s == x; });
}

// Only `s` is lowered, so `prefix` has to be given in lower case.
bool StartsNoCase(const std::string& s, const char* prefix)
{
    return qor::AsciiLower(Prefix(s, std::strlen(prefix))) == prefix;
}

// These modules keep their actions under `export_einw` and their spacing under `input\quer`;
// ReadSource and GetSpacing both branch on this.
bool IsRoofOrLongBeam(const std::string& key)
{
    const std::string p6 = Prefix(key, 6);
    return Prefix(key, 4) == "kepo" || OneOf(p6, {"brimh4", "brimh5", "brimh6", "brimh7", "brimh8"});
}

}  // namespace

// ---- module keys and rules ---------------------------------------------------------------------------

std::string CLUDataObj::ModuleKey(std::string progname, std::string modulename)
{
    // Trailing blanks go before the texts are joined, or they would end up inside the key: "BRIM "
    // and "S1" give "brims1". The cast is needed because isspace is undefined for negative char
    // values.
    for (std::string* s : {&progname, &modulename})
        while (!s->empty() && std::isspace(static_cast<unsigned char>(s->back())))
            s->pop_back();
    return qor::AsciiLower(progname) + qor::AsciiLower(modulename);
}

std::string CLUDataObj::GetModuleKey(QVDOM_HELEM root)
{
    return ModuleKey(QvdomText(root, "progname"), QvdomText(root, "modulename"));
}

// Class 1 is the one whose directions, actions and values the readers below take; classes 2 and 3
// are recognised but yield none there, and 0 keeps a position out of GetProjectPositions. A
// five-letter prefix admits a whole family, a six-letter one a single variant: "brimh9" is class
// 1, "brims5" is 0.
int CLUDataObj::GetSourceClass(const std::string& key)
{
    const std::string p4 = Prefix(key, 4), p5 = Prefix(key, 5), p6 = Prefix(key, 6);
    if (p4 == "kepo" || OneOf(p5, {"brimh", "brimb", "velkh", "belkb"}) ||
        OneOf(p6, {"brims1", "brims2", "brims3", "brims4", "velkb1", "velkb2", "velkb3", "velkb4", "velkb5",
                   "velks1", "velks2", "brimlw", "velklw"}))
        return 1;
    if (p4 == "dova")
        return 2;
    if (p4 == "hovi")
        return 3;
    return 0;
}

bool CLUDataObj::IsGroupedSource(const std::string& key)
{
    return Prefix(key, 4) == "dova" ||
           OneOf(Prefix(key, 6), {"brims2", "velkb3", "velks2", "brims3", "brims4", "hovis1", "hovis2"});
}

// Source key, class and grouping flag belong together: the reading steps consult all three, so a
// new key has to come in through here.
void CLUDataObj::SetKeys(const std::string& source, const std::string& dest)
{
    progModul = source;
    ProgModulDest = dest;
    m_sourceClass = GetSourceClass(source);
    m_iEinwModusHHHH = IsGroupedSource(source);
}

// A missing destination key counts as a line load target. Otherwise the pair of four-letter
// families decides, for some pairs together with the single load, line load or direction setting.
bool CLUDataObj::IsLineLoadTarget() const
{
    const std::string s = Prefix(progModul, 4), d = Prefix(ProgModulDest, 4);
    if (d.empty())
        return true;
    if (s == "kepo" && (d == "brim" || d == "belk") && einzelLast == 0)
        return true;
    if (s == "brim" && d == "brim" && streckenLast != 0)
        return true;
    if (s == "belk" && d == "kepo")
        return true;
    return s == "belk" && d == "brim" && (richtung == 0 || richtung == 2);
}

// An empty `desc` matches nothing, so an empty `auflager` selects no support instead of every
// unnamed folder.
bool CLUDataObj::MatchesSupport(QVDOM_HELEM elem) const
{
    const char* name = QVDOM_GetElementName(elem);
    if (!name || std::strcmp(name, "folder") != 0)
        return false;
    const std::string desc = QvdomText(elem, "desc");
    return !desc.empty() && EqualsNoCase(desc, auflager);
}

// ---- source reading -------------------------------------------------------------------------------

void CLUDataObj::ReadSupportFolder(QVDOM_HELEM folder) { ReadSupportFolderAt(folder, 0); }

// Handles a folder's own values first, then its subfolders. All levels share m_scratch: direction
// and action are set there before the descent, so the values found deeper are read into a record
// that already carries them.
void CLUDataObj::ReadSupportFolderAt(QVDOM_HELEM folder, int depth)
{
    if (depth > kMaxFolderDepth)
        return;
    int values = 0;
    for (QVDOM_HELEM v = QVDOM_FindFirstChild(folder, "value"); v; v = QVDOM_FindNextChild(v, "value")) {
        ReadValue(v);
        ++values;
    }
    // A folder gives one record for all its values together. Action 0 (extremal values) is stored,
    // a negative one marks an unusable action and is not.
    if (values > 0 && m_scratch.HasValues() && m_scratch.iEinw >= 0) {
        if (m_sourceLoads.size() < kMaxSourceLoads)
            m_sourceLoads.push_back(m_scratch);
        m_scratch.ResetValues();
    }
    for (QVDOM_HELEM f = QVDOM_FindFirstChild(folder, "folder"); f; f = QVDOM_FindNextChild(f, "folder")) {
        // Set for every subfolder of these modules before its `desc` is looked at, so an explicit
        // "x-x" or "y-y" still overrides it.
        if (OneOf(progModul, {"brimb1", "brimb2", "brimb3", "brims1"}))
            m_scratch.iRichtg = 2;
        const std::string desc = QvdomText(f, "desc");
        if (!desc.empty() && m_sourceClass == 1) {
            if (desc == "x-x")
                m_scratch.iRichtg = 0;
            else if (desc == "y-y")
                m_scratch.iRichtg = 1;
            else if (desc == "z-z")
                m_scratch.iRichtg = 2;
        }
        // Has to run before the descent, since the record is stored inside the recursive call with
        // whatever action m_scratch holds then.
        ReadActionFolder(f);
        ReadSupportFolderAt(f, depth + 1);
    }
}

// Takes the action from a folder's `desc`: "extremal" gives 0, "3: Wind" gives 3, and for brims3
// and brims4 "EW 2" gives 2. Outside those two modules a text without a positive number changes
// nothing, so a direction folder such as "x-x" keeps the action of the folder around it.
void CLUDataObj::ReadActionFolder(QVDOM_HELEM folder)
{
    const char* name = QVDOM_GetElementName(folder);
    const std::string desc = QvdomText(folder, "desc");
    if (!name || std::strcmp(name, "folder") != 0 || desc.empty() || m_sourceClass != 1)
        return;
    const std::string lower = qor::AsciiLower(desc);
    if (lower.find("extremal") != std::string::npos) {
        m_scratch.iEinw = 0;
        m_scratch.EinwDesc = lower;
        return;
    }
    std::string numberText;
    if (progModul != "brims3" && progModul != "brims4") {
        const size_t colon = desc.find(':');
        if (colon != std::string::npos)
            numberText = desc.substr(0, colon);
    } else {
        // Here a folder without a readable number makes the action unusable instead of keeping the
        // previous one. The offset found in the lowered text is applied to the original, which
        // works only while lowering keeps the length.
        m_scratch.iEinw = -1;
        m_scratch.EinwDesc = lower;
        const size_t ew = lower.find("ew");
        if (ew != std::string::npos)
            numberText = desc.substr(ew + 2);
    }
    int n = ToInt(numberText);
    if (n > 0) {
        // For velkb3 the number is a place in a fixed scheme, not an action number; 1 alone is
        // taken as it stands.
        if (progModul == "velkb3" && n != 1)
            n = VelkPositionRule(n);
        m_scratch.iEinw = n;
        m_scratch.EinwDesc = desc;
    }
}

// Turns a place into the number of a source action by counting through m_srcLK in stored order: 2
// to 6 count the first set, 7 to 13 the second, and 14 takes the first action of group 3. So 4
// means the third action of the first set and 9 the third of the second. Without a match -1 comes
// back, and the record is not stored. The source's actions must have been read before.
int CLUDataObj::VelkPositionRule(int n) const
{
    int first = 0, second = 0;
    for (const auto& a : m_srcLK.einwirkungen) {
        if (n == 14) {
            if (a.indexGruppeHHHH == 3)
                return a.einw;
            continue;
        }
        bool counted1 = false, counted2 = false;
        // With grouping, the group index alone separates the two sets; without it both sets lie in
        // group 1 and an `alternativgruppe` of -1 marks the second.
        if (m_iEinwModusHHHH) {
            counted1 = a.indexGruppeHHHH == 1;
            counted2 = a.indexGruppeHHHH == 2;
        } else if (a.indexGruppeHHHH == 1) {
            (a.alternativgruppe == -1 ? counted2 : counted1) = true;
        }
        first += counted1;
        second += counted2;
        if (n < 7 && counted1 && first == n - 1)
            return a.einw;
        if (n >= 7 && n <= 13 && counted2 && second == n - 6)
            return a.einw;
    }
    return -1;
}

// The unit chooses the load type and whether the force or the moment fields are filled; an unknown
// unit leaves the type as it was and counts as a force. The tests on `desc` are independent, so
// one value can fill several fields: "max (g)" in kN sets both Amax and Ag.
void CLUDataObj::ReadValue(QVDOM_HELEM elem)
{
    const char* name = QVDOM_GetElementName(elem);
    const std::string desc = QvdomText(elem, "desc");
    if (!name || std::strcmp(name, "value") != 0 || desc.empty())
        return;
    const std::string unit = QvdomText(elem, "unit");
    bool moment = false;
    if (unit == "kN") {
        m_scratch.iLastTyp = kLoadTypePointWithMoment;
    } else if (unit == "kNm") {
        m_scratch.iLastTyp = kLoadTypePointWithMoment;
        moment = true;
    } else if (unit == "kN/m") {
        m_scratch.iLastTyp = kLoadTypeUniform;
    } else if (unit == "kNm/m") {
        m_scratch.iLastTyp = kLoadTypeLineWithMoment;
        moment = true;
    }
    if (m_sourceClass != 1)
        return;
    // A stored text that reads as no number gives NaN here, and so is refused with the non-finite
    // ones; a value without any text is 0 as before.
    const char* text = QVDOM_GetString(elem, "val");
    const double v = text && *text ? QVDOM_GetDoubleWithDefault(elem, "val", std::nan(""), 1) : 0.0;
    // A magnitude of exactly 10000 still passes. The value is stored below even when noted;
    // m_invalidValue alone carries the refusal.
    if (!std::isfinite(v) || std::fabs(v) > kMaxSourceValue)
        NoteInvalidValue(elem, desc, text ? text : "");
    LastDef& s = m_scratch;
    CDouble& max = moment ? s.Mmax : s.Amax;
    // For these modules a value goes into the maximum whatever its `desc` says.
    if (progModul.find("brims3") != std::string::npos || progModul.find("brims4") != std::string::npos)
        max = v;
    if (StartsNoCase(desc, "max"))
        max = v;
    if (StartsNoCase(desc, "min"))
        (moment ? s.Mmin : s.Amin) = v;
    if (desc.find("(g)") != std::string::npos)
        (moment ? s.Mg : s.Ag) = v;
    if (desc.find("(max-g)") != std::string::npos)
        (moment ? s.Mmaxg : s.Amaxg) = v;
    if (desc.find("(min-g)") != std::string::npos)
        (moment ? s.Mming : s.Aming) = v;
}

void CLUDataObj::NoteInvalidValue(QVDOM_HELEM elem, const std::string& desc, const std::string& text)
{
    // The first unusable value is kept as the reason; later ones do not replace it.
    if (!m_invalidValue.empty())
        return;
    // The stored text as it stands, so that a huge number is not written out in full.
    const std::string shown = OneLineExcerpt(text, 24);
    const std::string action = QvdomText(QVDOM_GetParentElement(elem), "desc");
    m_invalidValue = "Pos. " + position + " gibt am Auflager „" + auflager + "“ für „" + desc + "“" +
                     (action.empty() || EqualsNoCase(action, auflager) ? std::string() : " (" + action + ")") +
                     " den Wert „" + shown + "“ aus; übernommen werden nur Zahlen mit einem Betrag bis 10 000.";
}

// Leaves no record with both forces and moments: the existing one keeps the moments, and a copy
// with the forces goes to the end of the list. Amax 20 with Mmax 5 becomes a record with Mmax 5
// and a later one with Amax 20. Magnitudes up to 0.01 count as absent, so forces that small beside
// a moment are zeroed without a copy.
void CLUDataObj::SeparateMoments()
{
    // Collected apart, because appending to m_sourceLoads inside the loop could reallocate it and
    // invalidate the reference `l`.
    std::vector<LastDef> forces;
    auto any = [](std::initializer_list<const CDouble*> vs) {
        return std::any_of(vs.begin(), vs.end(), [](const CDouble* v) { return std::fabs(v->GetValue()) > 0.01; });
    };
    for (LastDef& l : m_sourceLoads) {
        const bool hasM = any({&l.Mg, &l.Mmax, &l.Mmaxg, &l.Mmin, &l.Mming});
        const bool hasF = any({&l.Ag, &l.Amax, &l.Amaxg, &l.Amin, &l.Aming});
        if (!hasM)
            continue;
        // Copied before the forces are cleared and the direction is changed, so the force record
        // keeps its own direction.
        LastDef f = l;
        for (CDouble* v : {&l.Ag, &l.Amax, &l.Amaxg, &l.Amin, &l.Aming})
            *v = 0.0;
        if (OneOf(Prefix(progModul, 6), {"brimb1", "brimb2", "brimb3", "brims1"}))
            l.iRichtg = 2;
        if (hasF) {
            for (CDouble* v : {&f.Mg, &f.Mmax, &f.Mmaxg, &f.Mmin, &f.Mming})
                *v = 0.0;
            forces.push_back(f);
        }
    }
    for (const LastDef& f : forces)
        if (f.HasValues())
            m_sourceLoads.push_back(f);
}

// Fills the keys and the source's actions once per position name; a further call with the same
// `position` returns at once. The keys come first because they decide which element holds the
// actions.
void CLUDataObj::ReadSource(QVDOM_HDOC src)
{
    if (position == m_readPosition)
        return;
    const QVDOM_HDOC own = m_owner.doc;
    if (!own || !src)
        return;
    m_readPosition = position;
    const QVDOM_HELEM srcRoot = QVDOM_GetRootElement(src);
    SetKeys(GetModuleKey(srcRoot), GetModuleKey(QVDOM_GetRootElement(own)));
    const QVDOM_HELEM srcInput = QVDOM_FindFirstChild(srcRoot, "input");
    QVDOM_HELEM holder = srcInput;
    if (IsRoofOrLongBeam(progModul))
        holder = QVDOM_FindFirstChild(srcRoot, "export_einw");
    if (Prefix(progModul, 6) == "velkb3")
        holder = QVDOM_FindFirstChild(QVDOM_FindFirstChild(srcInput, "Einwirkungen"), "BauZustand");
    // Cleared even when no holder is found, so actions of a previously read source cannot remain.
    m_srcLK.einwirkungen.clear();
    if (holder)
        m_srcLK.ReadXml(holder);
    const QVDOM_HELEM ownInput = QVDOM_FindFirstChild(QVDOM_GetRootElement(own), "input");
    // The norm is taken from the position's own document, not from the source.
    m_srcLK.SetNorm(QVDOM_GetInt(QVDOM_FindFirstChild(ownInput, "lastUeberlagerung"), "lknorm"));
    if (!m_bEinwIsOK && m_owner.lkData)
        m_owner.lkData->ReadXml(ownInput);
}

// A spacing set by the user wins. For roofs and long beams a missing entry gives 0, for other
// modules the result is 1.
double CLUDataObj::GetSpacing(QVDOM_HDOC src) const
{
    if (eModByUser)
        return e;
    if (IsRoofOrLongBeam(progModul))
        return QVDOM_GetDoubleByPath(src, "input\\quer", "e", 0.0);
    return 1.0;
}

std::vector<std::string> CLUDataObj::GetSupportNames() const
{
    std::vector<std::string> names;
    if (position.empty() || !m_owner.doc)
        return names;
    const std::string path = FindProjectPosition(ProjectFolderOfDocument(m_owner.doc), position + ".qvx");
    if (path.empty())
        return names;
    SourceDoc src;
    src.doc = QVDOM_OpenDoc(path.c_str());
    const QVDOM_HELEM exports = src.doc ? QVDOM_FindFirstChild(QVDOM_GetRootElement(src.doc), "exports") : 0;
    for (QVDOM_HELEM f = exports ? QVDOM_FindFirstChild(exports, "folder") : 0; f; f = QVDOM_FindNextChild(f, "folder"))
        if (const std::string desc = QvdomText(f, "desc"); !desc.empty())
            names.push_back(desc);
    return names;
}

std::vector<std::string> CLUDataObj::GetProjectPositions(const std::string& projectFolder)
{
    std::vector<std::string> names;
    std::error_code ec;
    if (projectFolder.empty() || projectFolder[0] != '/')
        return names;
    // The overloads with an error code end the listing on failure and keep the names found so far,
    // where the others would throw.
    for (std::filesystem::directory_iterator it(projectFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        // The extension is compared without regard to case and a bare ".qvx" is left out:
        // "A12.QVX" gives "A12".
        if (file.size() <= 4 || qor::AsciiLower(file.substr(file.size() - 4)) != ".qvx" || !it->is_regular_file(ec))
            continue;
        std::string prog, module;
        ReadPosDocHeader(it->path().string(), &prog, &module, nullptr);
        if (GetSourceClass(ModuleKey(prog, module)) != 0)
            names.push_back(file.substr(0, file.size() - 4));
    }
    // Directory iteration has no defined order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}
