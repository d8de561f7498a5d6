// Catalogue databases: documents of the store whose root holds folders (`ordner`) and sections
// (`profil`), each with its `Name`; a section keeps its dimensions in millimetres.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/sections/kvw.h"

namespace {

// Maps integer handles to open catalogue documents, walks and edits their folder tree, and moves
// sections between it and calculator handles. A path is resolved folder by folder from the root,
// and the section is then found by name among that folder's children. Rolled sections travel as
// dimensions and sections of plates as a list of wall lines, told apart by the form attribute.
// Edits change the open document; KVW_DB_Save writes it. Kontura stands apart: it works on a
// caller's document, rebuilds the section in a temporary calculator and adds the derived
// resistances.
constexpr const char* kFolder = "ordner";
constexpr const char* kSection = "profil";
constexpr const char* kWallLine = "wlinie";

struct Database
{
    QVDOM_HDOC doc = 0;
    std::string path;
    // One walk per database: starting another on the same handle replaces this position, so nested
    // folders need their names collected before descending.
    QVDOM_HELEM walked = 0;  // the last member handed out by the folder walk
};

std::map<int, Database>& Databases()
{
    static std::map<int, Database> databases;
    return databases;
}

Database* Find(int db)
{
    auto it = Databases().find(db);
    return it == Databases().end() ? nullptr : &it->second;
}

void CopyBounded(const std::string& text, char* out, int size)
{
    // One byte is kept for the terminating zero. With size 36 and a two-byte character at bytes 34
    // and 35, n starts at 35, finds a continuation byte there and steps back to 34, leaving the
    // character out whole.
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    // never cut a UTF-8 sequence in two
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

bool IsMember(QVDOM_HELEM elem)
{
    const std::string name = QVDOM_GetElementName(elem);
    return name == kFolder || name == kSection;
}

QVDOM_HELEM NextMember(QVDOM_HELEM elem)
{
    // An element that is itself a member is returned unchanged, so callers pass the sibling after
    // the last member, not the member.
    while (elem && !IsMember(elem))
        elem = QVDOM_GetNextChild(elem);
    return elem;
}

int Announce(Database& db, QVDOM_HELEM member, char* name)
{
    // Storing 0 at the end of the listing makes further calls for the next member answer -1 until
    // a new walk begins.
    db.walked = member;
    if (!member)
    {
        name[0] = '\0';
        return -1;
    }
    CopyBounded(QVDOM_GetString(member, "Name"), name, KVW_NAME_SIZE);
    return std::string(QVDOM_GetElementName(member)) == kFolder ? 1 : 0;
}

// The folder element of a path "\A\B"; 0 when a part is missing.
QVDOM_HELEM FindFolder(QVDOM_HDOC doc, const std::string& folder)
{
    QVDOM_HELEM elem = QVDOM_GetRootElement(doc);
    size_t pos = 0;
    // Empty parts are skipped, so "\A\B" and "A\B" name the same folder and "" runs through once
    // and stays at the root. A part that is not found sets elem to 0 and ends the loop.
    while (elem && pos <= folder.size())
    {
        const size_t end = std::min(folder.find('\\', pos), folder.size());
        const std::string part = folder.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty())
            continue;
        QVDOM_HELEM child = QVDOM_FindFirstChild(elem, kFolder);
        // Names are compared exactly, upper and lower case included, and the first folder of that
        // name is taken.
        while (child && part != QVDOM_GetString(child, "Name"))
            child = QVDOM_FindNextChild(child, kFolder);
        elem = child;
    }
    return elem;
}

double Attr(QVDOM_HELEM elem, const char* name)
{
    // The default of 0 lets an element leave out values that do not apply, as KvwWriteDims does
    // with the flange thickness of an angle.
    return QVDOM_GetDoubleWithDefault(elem, name, 0, 0);
}

}  // namespace

int KVW_DB_Open(const char* path, int mode)
{
    if (!path || !*path)
        return -1;
    QVDOM_HDOC doc = QVDOM_OpenDoc(path);
    if (!doc && (mode == 2 || mode == 3))
        doc = QVDOM_CreateDoc(path);
    if (!doc)
        return -1;
    static int next = 0;
    do
        next = next == INT_MAX ? 1 : next + 1;
    while (Databases().count(next));
    // Keeps the store's complete file name, not the path as the caller gave it.
    Databases()[next] = Database{doc, QVDOM_GetCompleteFileName(doc), 0};
    return next;
}

int KVW_DB_Close(int db)
{
    Database* d = Find(db);
    if (!d)
        return -1;
    // The document is closed before the entry is erased, because d points into the map.
    QVDOM_CloseDoc(d->doc);
    Databases().erase(db);
    return 0;
}

int KVW_DB_GetFirstFolderMember(int db, const char* folder, char* name)
{
    Database* d = Find(db);
    if (!name)
        return -1;
    if (!d || !folder)
    {
        name[0] = '\0';
        return -1;
    }
    const QVDOM_HELEM elem = FindFolder(d->doc, folder);
    // An unknown folder is announced as 0, which also clears the position left by an earlier walk.
    return Announce(*d, elem ? NextMember(QVDOM_GetFirstChild(elem)) : 0, name);
}

int KVW_DB_GetNextFolderMember(int db, char* name)
{
    Database* d = Find(db);
    if (!name)
        return -1;
    if (!d || !d->walked)
    {
        name[0] = '\0';
        return -1;
    }
    // The walk continues from the element handed out last, so that element has to stay in the
    // document between the calls.
    return Announce(*d, NextMember(QVDOM_GetNextChild(d->walked)), name);
}

int KVW_DB_GetFilePath(int db, char* path)
{
    if (!path)
        return -1;
    Database* d = Find(db);
    if (!d)
    {
        path[0] = '\0';
        return -1;
    }
    CopyBounded(d->path, path, KVW_PATH_SIZE);
    return 0;
}

namespace {

// The folder element and the name of a section path folder + "\" + name.
QVDOM_HELEM SplitSectionPath(Database& d, const char* sectionPath, std::string* name)
{
    const std::string full = sectionPath;
    // "\A\B\X" splits into the folder "\A\B" and the name "X"; a path without a backslash is a
    // name in the root.
    const size_t cut = full.rfind('\\');
    const std::string folder = cut == std::string::npos ? std::string() : full.substr(0, cut);
    *name = cut == std::string::npos ? full : full.substr(cut + 1);
    return FindFolder(d.doc, folder);
}

QVDOM_HELEM FindSection(QVDOM_HELEM dir, const std::string& name)
{
    QVDOM_HELEM elem = dir ? QVDOM_FindFirstChild(dir, kSection) : 0;
    while (elem && name != QVDOM_GetString(elem, "Name"))
        elem = QVDOM_FindNextChild(elem, kSection);
    return elem;
}

// Writes the calculator's section into a section element: a rolled form by its dimensions, a
// section of plates by its wall lines.
bool WriteProject(QVDOM_HELEM elem, int pro)
{
    KvwSectionDims dims;
    // A success here doubles as the test for a rolled section, since KVW_PRO_GetDims refuses
    // sections of plates and empty handles.
    if (KVW_PRO_GetDims(pro, &dims) == 0)
    {
        KvwWriteDims(elem, dims);
        return true;
    }
    const int n = KVW_PRO_GetnWLine(pro);
    if (!KVW_PRO_IsWallLineSection(pro) || n < 1)
        return false;
    // The marker by which KVW_DB_GetProject chooses ReadWallLines on the way back.
    QVDOM_SetString(elem, "form", "W");
    for (int i = 0; i < n; ++i)
    {
        KvwWLine l;
        KVW_PRO_GetWLine(pro, i, &l);
        const QVDOM_HELEM w = QVDOM_AddChildElement(elem, kWallLine);
        // Wall lines are written as the calculator holds them, in centimetres, and ReadWallLines
        // takes them back unscaled, unlike the millimetres of a rolled form.
        const std::pair<const char*, double> values[] = {{"y1", l.y1}, {"z1", l.z1}, {"y2", l.y2}, {"z2", l.z2},
                                                         {"t", l.t},   {"param", l.param}};
        for (const auto& [key, value] : values)
            QVDOM_SetDouble(w, key, value);
        QVDOM_SetInt(w, "gruppe", l.group);
    }
    return true;
}

int ReadWallLines(QVDOM_HELEM elem, int pro)
{
    // Empties the handle first. A line that the calculator refuses fails the whole read and leaves
    // the lines before it in the handle, so the section is not to be used after -1.
    if (KVW_PRO_Init(pro, 1) != 0)
        return -1;
    int count = 0;
    for (QVDOM_HELEM w = QVDOM_FindFirstChild(elem, kWallLine); w && count < KVW_MAX_WLINES;
         w = QVDOM_FindNextChild(w, kWallLine), ++count)
    {
        const int i = KVW_PRO_AddWLine(pro, Attr(w, "y1"), Attr(w, "z1"), Attr(w, "y2"), Attr(w, "z2"), Attr(w, "t"));
        if (i < 0)
            return -1;
        KVW_PRO_SetWLineGroup(pro, i, QVDOM_GetInt(w, "gruppe"));
        KVW_PRO_SetWLineParam(pro, i, Attr(w, "param"));
    }
    return count > 0 ? 0 : -1;
}

}  // namespace

int KVW_DB_GetProject(int db, const char* sectionPath, int pro)
{
    Database* d = Find(db);
    if (!d || !sectionPath)
        return -1;
    std::string name;
    const QVDOM_HELEM elem = FindSection(SplitSectionPath(*d, sectionPath, &name), name);
    if (!elem)
        return -1;
    if (std::string(QVDOM_GetString(elem, "form")) == "W")
        return ReadWallLines(elem, pro);
    KvwSectionDims dims;
    if (!KvwReadDims(elem, &dims))
        return -1;
    // The handle now has its geometry but no values; KVW_PRO_Calculate has to follow before
    // results can be read.
    return KVW_PRO_SetDims(pro, dims);
}

int KVW_DB_AddProject(int db, const char* sectionPath, int pro)
{
    Database* d = Find(db);
    if (!d || !sectionPath)
        return -1;
    std::string name;
    const QVDOM_HELEM dir = SplitSectionPath(*d, sectionPath, &name);
    if (!dir || name.empty())
        return -1;
    const QVDOM_HELEM elem = QVDOM_AddChildElement(dir, kSection);
    QVDOM_SetString(elem, "Name", name.c_str());
    // The element has to exist before it can be filled, so it is taken out again when the handle
    // holds nothing to store.
    if (WriteProject(elem, pro))
        return 0;
    QVDOM_DeleteElement(elem);
    return -1;
}

int KVW_DB_SetProject(int db, const char* sectionPath, int pro)
{
    Database* d = Find(db);
    if (!d || !sectionPath)
        return -1;
    std::string name;
    // The old section is looked up before the new one is added, as both then bear the same name.
    // It is deleted only after the addition succeeded, so a failure leaves it in place.
    const QVDOM_HELEM old = FindSection(SplitSectionPath(*d, sectionPath, &name), name);
    if (KVW_DB_AddProject(db, sectionPath, pro) != 0)
        return -1;
    if (old)
        QVDOM_DeleteElement(old);
    return 0;
}

int KVW_DB_DeleteProject(int db, const char* sectionPath)
{
    Database* d = Find(db);
    if (!d || !sectionPath)
        return -1;
    std::string name;
    const QVDOM_HELEM dir = SplitSectionPath(*d, sectionPath, &name);
    // Repeats until the name is gone, since KVW_DB_AddProject allows duplicates. A missing folder
    // or section ends the loop at once and still counts as success.
    for (QVDOM_HELEM elem; (elem = FindSection(dir, name));)
        QVDOM_DeleteElement(elem);
    return 0;
}

int KVW_DB_MakeFolder(int db, const char* folderPath)
{
    Database* d = Find(db);
    if (!d || !folderPath)
        return -1;
    const std::string path = folderPath;
    const size_t cut = path.rfind('\\');
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    // A path ending in a backslash has no name after the cut and is refused.
    if (name.empty())
        return -1;
    if (FindFolder(d->doc, path))
        return 0;
    const QVDOM_HELEM parent = FindFolder(d->doc, cut == std::string::npos ? std::string() : path.substr(0, cut));
    if (!parent)
        return -1;
    QVDOM_SetString(QVDOM_AddChildElement(parent, kFolder), "Name", name.c_str());
    return 0;
}

int KVW_DB_Save(int db)
{
    Database* d = Find(db);
    return d && QVDOM_SaveDoc(d->doc) ? 0 : -1;
}

bool KvwReadDims(QVDOM_HELEM elem, KvwSectionDims* dims)
{
    const std::string form = QVDOM_GetString(elem, "form");
    // An unknown letter leaves dims untouched. The numbers are taken as read; KVW_PRO_SetDims
    // checks their ranges.
    if (form == "I")
        dims->form = KVW_PTYP_I;
    else if (form == "U")
        dims->form = KVW_PTYP_CHANNEL;
    else if (form == "L")
        dims->form = KVW_PTYP_ANGLE;
    else
        return false;
    dims->h = Attr(elem, "h");
    dims->b = Attr(elem, "b");
    dims->tw = Attr(elem, "tw");
    dims->tf = Attr(elem, "tf");
    dims->r1 = Attr(elem, "r1");
    dims->r2 = Attr(elem, "r2");
    dims->slope = Attr(elem, "neigung");
    return true;
}

void KvwWriteDims(QVDOM_HELEM elem, const KvwSectionDims& dims)
{
    QVDOM_SetString(elem, "form", dims.form == KVW_PTYP_ANGLE ? "L" : dims.form == KVW_PTYP_CHANNEL ? "U" : "I");
    QVDOM_SetDouble(elem, "h", dims.h);
    QVDOM_SetDouble(elem, "b", dims.b);
    QVDOM_SetDouble(elem, "tw", dims.tw);
    // Neither the flange thickness of an angle nor a slope of 0 is written; both read back as 0.
    if (dims.form != KVW_PTYP_ANGLE)
        QVDOM_SetDouble(elem, "tf", dims.tf);
    QVDOM_SetDouble(elem, "r1", dims.r1);
    QVDOM_SetDouble(elem, "r2", dims.r2);
    if (dims.slope > 0)
        QVDOM_SetDouble(elem, "neigung", dims.slope);
}

int Kontura(QVDOM_HDOC doc, double fy)
{
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    const QVDOM_HELEM in = QVDOM_FindFirstChild(
        QVDOM_FindFirstChild(QVDOM_FindFirstChild(root, "input"), "profile"), "kontura");
    if (!in)
        return 0;
    if (!(fy > 0))
        fy = 235;
    // 235 N/mm2 becomes 23.5 kN/cm2, so that areas in cm2 give forces in kN.
    const double f = fy / 10;  // kN/cm2
    const int ptyp = static_cast<int>(Attr(in, "Ptyp"));
    const double hs = Attr(in, "hs"), ts = Attr(in, "ts"), bo = Attr(in, "bo"), to = Attr(in, "to"),
                 bu = Attr(in, "bu"), tu = Attr(in, "tu");
    // The first plate element's radii r0 and r1 are the root and toe radius, in the order in which
    // the calculator fills them.
    const QVDOM_HELEM blech = QVDOM_FindFirstChild(in, "blech");
    const double r1 = Attr(blech, "r0"), r2 = Attr(blech, "r1");

    // The plastic values and the extreme fibres come from the section rebuilt from its dimensions
    // (flanges taken as parallel at their nominal thickness).
    KvwSectionDims dims;
    dims.form = ptyp;
    dims.tw = ts * 10;
    dims.r1 = r1 * 10;
    dims.r2 = r2 * 10;
    // An angle's hs is already the full leg, while elsewhere it is the clear web height: hs = 8
    // with flanges of 1 cm each gives (8 + 1 + 1) x 10 = 100 mm.
    if (ptyp == KVW_PTYP_ANGLE)
        dims.h = hs * 10, dims.b = bu * 10;
    else
        dims.h = (hs + to + tu) * 10, dims.b = std::max(bo, bu) * 10, dims.tf = to * 10;
    const int pro = KVW_PRO_Create();
    Gqs g{};
    Sqs s{};
    const bool rebuilt = KVW_PRO_SetDims(pro, dims) == 0 && KVW_PRO_Calculate(pro) == 0 &&
                         KVW_PRO_GetResultGqs(pro, &g) == 0 && KVW_PRO_GetResultSqs(pro, &s) == 0;
    // The results were copied into g and s, so the temporary handle can go whether or not the
    // rebuild succeeded.
    KVW_PRO_Delete(pro);

    const double A = Attr(in, "A"), Iy = Attr(in, "Azz"), Iz = Attr(in, "Ayy");
    const double h = dims.h / 10, b = dims.b / 10;
    // Stand when the rebuild fails, for instance for a section of plates, which KVW_PRO_SetDims
    // refuses: extreme fibres at half the height and width, plastic moduli 0.
    double zMax = h / 2, yMax = b / 2, wply = 0, wplz = 0;
    if (rebuilt)
    {
        // The rebuilt section has its lower left corner at the origin, so z0 is the distance to
        // the bottom and h - z0 that to the top. The larger one gives the smaller, governing
        // elastic modulus.
        zMax = std::max(g.z0, h - g.z0);
        yMax = std::max(g.y0, b - g.y0);
        wply = s.wply;
        wplz = s.wplz;
    }
    // Shear areas as EN 1993-1-1 6.2.6(3) gives them for rolled sections; an angle's leg carries
    // the shear along it.
    double avz = 0, avy = 0;
    if (ptyp == KVW_PTYP_I)
        avz = std::max(A - 2 * b * to + (ts + 2 * r1) * to, hs * ts), avy = A - hs * ts;
    else if (ptyp == KVW_PTYP_CHANNEL)
        avz = A - 2 * b * to + (ts + r1) * to, avy = A - hs * ts;
    else
        avz = h * ts, avy = b * ts;

    const QVDOM_HELEM out = QVDOM_AddChildElement(root, "result");
    if (!out)
        return 0;
    QVDOM_SetDouble(out, "A", A);
    QVDOM_SetDouble(out, "Iy", Iy);
    QVDOM_SetDouble(out, "Iz", Iz);
    QVDOM_SetDouble(out, "Wy", zMax > 0 ? Iy / zMax : 0);
    QVDOM_SetDouble(out, "Wz", yMax > 0 ? Iz / yMax : 0);
    QVDOM_SetDouble(out, "bo", bo * 10);
    QVDOM_SetDouble(out, "bu", bu * 10);
    QVDOM_SetDouble(out, "h", h * 10);
    QVDOM_SetDouble(out, "to", to * 10);
    QVDOM_SetDouble(out, "tu", tu * 10);
    QVDOM_SetDouble(out, "s", ts * 10);
    QVDOM_SetDouble(out, "It", Attr(in, "Ito") + Attr(in, "Itg"));
    // cm3 times kN/cm2 is kNcm, and the division by 100 makes it kNm: 100 cm3 at 23.5 kN/cm2 gives
    // 23.5 kNm.
    QVDOM_SetDouble(out, "Mply", wply * f / 100);
    QVDOM_SetDouble(out, "Mplz", wplz * f / 100);
    QVDOM_SetDouble(out, "Npl", A * f);
    // The shear yield stress is f / sqrt(3), about 13.57 kN/cm2 for f = 23.5.
    QVDOM_SetDouble(out, "Qply", avy * f / std::sqrt(3.0));
    QVDOM_SetDouble(out, "Qplz", avz * f / std::sqrt(3.0));
    return 1;
}
