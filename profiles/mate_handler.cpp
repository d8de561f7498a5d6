/*
 * Reads material data from up to two database trees, standard first and then user, and turns it
 * into ordered name lists and evaluated material objects. Lookups descend by the Name attribute
 * from a database root through category, subcategory and norm to the object. The object found is
 * built into a CMateObj, which collects properties up the parent chain, runs their formulas and
 * writes changed results back into the same elements. One built object is kept together with its
 * path as key, and opening, closing or extending a database empties that key. Changes stay in
 * memory until a save call writes the document.
 */
#include "profiles/mate_handler.h"

#include <algorithm>
#include <cstdio>

#include "platform/lingo/lingo.h"
#include "platform/os/os_message.h"
#include "services/folders.h"
#include "services/programs.h"
#include "services/logfile.h"
#include "values/cdouble.h"

namespace {

// Children of parent with the attribute Name equal to name, whatever the element's own name.
std::vector<QVDOM_HELEM> ChildrenNamed(QVDOM_HELEM parent, const std::string& name)
{
    // The result is empty when nothing matches, so callers can loop over it without a check.
    std::vector<QVDOM_HELEM> out;
    for (QVDOM_HELEM e = QVDOM_FindFirstChildWithAttr(parent, "Name", name.c_str()); e;
         e = QVDOM_FindNextChildWithAttr(e, "Name", name.c_str()))
        out.push_back(e);
    return out;
}

std::vector<QVDOM_HELEM> Children(QVDOM_HELEM parent, const char* elementName)
{
    std::vector<QVDOM_HELEM> out;
    for (QVDOM_HELEM e = QVDOM_FindFirstChild(parent, elementName); e; e = QVDOM_FindNextChild(e, elementName))
        out.push_back(e);
    return out;
}

// Walks the path of names below a database root and answers the elements reached.
std::vector<QVDOM_HELEM> Descend(QVDOM_HELEM db, const StringArray& path)
{
    // The walk keeps a whole set of elements per step, because several siblings may carry the same
    // name and each of them is followed. An empty path answers the root itself.
    std::vector<QVDOM_HELEM> level{db};
    for (const std::string& name : path)
    {
        std::vector<QVDOM_HELEM> next;
        for (QVDOM_HELEM e : level)
            for (QVDOM_HELEM c : ChildrenNamed(e, name))
                next.push_back(c);
        // Once a name matches nothing, the level is empty and stays empty for the remaining names,
        // so a broken path ends in an empty result.
        level = std::move(next);
    }
    return level;
}

std::string FixNorm(std::string norm)
{
    // Index 9 is the last character, the letter I, so "DIN 1045-I" becomes "DIN 1045-1". Other
    // norm names pass unchanged. Descend and FindObject compare names exactly, so the spelling
    // must be settled before they are called.
    if (norm == "DIN 1045-I")
        norm[9] = '1';
    return norm;
}

// Names at their priorities: the first priority of a name counts; a slot taken, a priority below 0
// or beyond the bound puts the name after the others.
int PlaceByPriority(const std::vector<std::pair<std::string, int>>& found, StringArray& out)
{
    // Example: A with 2, B with 0, C with 2 and D with -1 give a maximum of 2 and three slots. B
    // goes to 0, A to 2, C finds its slot taken and is appended, D is appended too. The list is B,
    // empty, A, C, D, and the count returned is 5.
    std::vector<std::pair<std::string, int>> unique;
    int maximum = 0;
    for (const auto& entry : found)
    {
        // Repeated names take part in the maximum as well, although only their first priority
        // places them. Out-of-range numbers are kept out, since the maximum sets the size of the
        // list.
        if (entry.second >= 0 && entry.second < kMatePriorityLimit)
            maximum = std::max(maximum, entry.second);
        if (std::none_of(unique.begin(), unique.end(), [&](const auto& u) { return u.first == entry.first; }))
            unique.push_back(entry);
    }
    // Slots that no name claims stay as empty strings, so readers of the list must expect gaps.
    // The separate case for no names avoids a list with one empty entry.
    out.assign(unique.empty() ? 0 : maximum + 1, std::string());
    // Occupied slots are tracked apart from the texts, so an entry whose name is empty still holds
    // its place.
    std::vector<bool> taken(out.size(), false);
    for (const auto& [name, priority] : unique)
    {
        if (priority >= 0 && priority < static_cast<int>(out.size()) && !taken[priority])
        {
            out[priority] = name;
            taken[priority] = true;
        }
        else
            out.push_back(name);
    }
    return static_cast<int>(out.size());
}

}  // namespace

// ---- CMateObj -------------------------------------------------------------------------------------

CMateObj::CMateObj(QVDOM_HELEM object, bool fromUser_) : fromUser(fromUser_), element(object)
{
    // The walk goes from the object outwards, and each later assignment overwrites an earlier one.
    // That order is what lets the outer level win.
    for (QVDOM_HELEM level = object; level; level = QVDOM_GetParentElement(level))
        for (QVDOM_HELEM p : Children(level, "Eigenschaft"))
        {
            const std::string shortName = QvdomText(p, "Kurzname");
            values[shortName] = QvdomText(p, "Wert01");
            // Value and formula are replaced together: an outer entry without a formula also
            // removes the inner one. Otherwise Recalc would overwrite the outer value with the
            // result of an inner formula.
            const std::string formula = QvdomText(p, "Formel");
            if (!formula.empty())
                formulas[shortName] = formula;
            else
                formulas.erase(shortName);
            // Elements of all levels are kept, even when a short name repeats. The first ones
            // belong to the object itself, followed by those of its ancestors.
            propertyElements.push_back(p);
        }
    const std::string prio = QvdomText(object, "Prioritaet");
    // -1 marks a missing priority, which keeps it apart from a priority given as 0.
    priority = prio.empty() ? -1 : QVDOM_GetInt(object, "Prioritaet");
    Recalc();
}

void CMateObj::Recalc()
{
    // The parser lives for this call only, so external variables have to be handed to it again on
    // each evaluation. That is why the object stores them.
    CQORParser parser;
    for (size_t i = 0; i < externalNames.size() && i < externalValues.size(); ++i)
        parser.SetVariable(externalNames[i], externalNames[i], "", externalValues[i]);
    // Names with a formula are left out here, as their stored text may be outdated. They become
    // variables in the loop below, once their formula has been evaluated.
    for (const auto& [name, value] : values)
        if (!formulas.count(name))
            parser.SetVariable(name, "", "", StringToDouble(value));
    // A formula may use another formula's result: passes repeat until no value changes, at most
    // once per formula and once more.
    bool changed = false;
    // The map runs in name order, so a formula can come before one it depends on. With a = b + 1,
    // b = c * 2 and c = 3, the first pass reaches a before b is set and then makes b 6, the second
    // makes a 7, and the third finds no change and ends the loop. The bound also stops formulas
    // that refer to each other in a circle.
    for (size_t pass = 0; pass <= formulas.size(); ++pass)
    {
        bool passChanged = false;
        for (const auto& [name, formula] : formulas)
        {
            CDouble value(0.0, &parser);
            value = formula.c_str();
            const std::string text = FormatGeneral(value.GetValue());
            // Texts are compared, not numbers, so a difference that disappears in formatting does
            // not cause another pass. A name without an entry is added by the lookup.
            if (values[name] != text)
            {
                passChanged = true;
                values[name] = text;
            }
            // The parser receives the number read back from the text, so dependent formulas
            // calculate with the same value that is stored.
            parser.SetVariable(name, "", "", StringToDouble(text));
        }
        changed = changed || passChanged;
        if (!passChanged)
            break;
    }
    // The database elements are touched only when a result differs, so building an object whose
    // stored results are current leaves the document as it was.
    if (changed)
        WriteBack();
}

bool CMateObj::RecalcWithExternalVars(const StringArray& names, const std::vector<double>& vals)
{
    // The two lists are parallel, with each name belonging to the value at the same index. On a
    // mismatch the earlier external variables stay in force.
    if (names.size() != vals.size())
    {
        QorMessageBox("CMateObj::RecalcWithExternalVars Anzahl Namen ungleich Anzahl Werte!!");
        return false;
    }
    // The variables remain in the object and its copies, so a later plain Recalc uses them again.
    externalNames = names;
    externalValues = vals;
    Recalc();
    return true;
}

// ---- CMateHandler ---------------------------------------------------------------------------------

CMateHandler::CMateHandler()
{
    CLogFile log(GetStartupLogPath());
    log.WriteLine("CMateHandler():110");
    m_standard = QVMATE_OpenStandard();
    m_cacheKey.clear();
    log.WriteLine("CMateHandler():115");
    // The mode 0 equals the initial m_userMode. A mode set later takes effect when OpenUser next
    // opens a closed user database.
    m_user = QVMATE_OpenUser(0);
    m_cacheKey.clear();
    log.WriteLine("CMateHandler():117");
}

CMateHandler::~CMateHandler()
{
    // The loop runs over pointers to the members, so that each handle can be set to 0 after
    // closing.
    for (QVMATE_HDB* db : {&m_standard, &m_user})
        if (*db)
        {
            QVMATE_Close(*db);
            *db = 0;
            m_cacheKey.clear();
        }
}

std::vector<QVMATE_HDB> CMateHandler::Databases() const
{
    // Every database that opened is walked, also when the other one did not.
    std::vector<QVMATE_HDB> dbs;
    // The standard database comes first, and callers depend on this order: PlaceByPriority keeps
    // the first priority of a name, GetObjectNames the last, and FindObject stops at the first
    // database with a hit.
    for (QVMATE_HDB db : {m_standard, m_user})
        if (db)
            dbs.push_back(db);
    return dbs;
}

int CMateHandler::GetCategoryNames(StringArray& out)
{
    std::vector<std::pair<std::string, int>> found;
    for (QVMATE_HDB db : Databases())
        for (QVDOM_HELEM e : Children(db, "Kategorie"))
            found.emplace_back(QvdomText(e, "Name"), QVDOM_GetInt(e, "Prioritaet"));
    // For a category present in both databases the standard one's priority counts. The number
    // returned is the length of the list, gaps included.
    return PlaceByPriority(found, out);
}

int CMateHandler::GetSubcategoryNames(const std::string& category, StringArray& out)
{
    std::vector<std::pair<std::string, int>> found;
    // Subcategories are merged from each matching category in both databases, so a category split
    // between them yields one list.
    for (QVMATE_HDB db : Databases())
        for (QVDOM_HELEM parent : Descend(db, {category}))
            for (QVDOM_HELEM e : Children(parent, "Unterkategorie"))
                found.emplace_back(QvdomText(e, "Name"), QVDOM_GetInt(e, "Prioritaet"));
    return PlaceByPriority(found, out);
}

int CMateHandler::GetNormNames(const std::string& category, const std::string& subcategory, StringArray& out)
{
    std::vector<std::pair<std::string, int>> found;
    // Norm names are listed as they are stored; FixNorm is applied later, when a name comes back
    // as an argument.
    for (QVMATE_HDB db : Databases())
        for (QVDOM_HELEM parent : Descend(db, {category, subcategory}))
            for (QVDOM_HELEM e : Children(parent, "Norm"))
                found.emplace_back(QvdomText(e, "Name"), QVDOM_GetInt(e, "Prioritaet"));
    return PlaceByPriority(found, out);
}

int CMateHandler::GetObjectNames(const std::string& category, const std::string& subcategory,
                                 const std::string& norm, StringArray& out)
{
    // An object without priority follows the highest priority so far; a name seen again takes its
    // later priority.
    std::vector<std::pair<std::string, int>> found;
    // The counter is one past the highest accepted priority and ends up as the list length.
    // Objects with no priority, 5 and no priority get 0, 5 and 6; the list then has 7 entries,
    // with 1 to 4 empty.
    int counter = 0;
    for (QVMATE_HDB db : Databases())
        for (QVDOM_HELEM parent : Descend(db, {category, subcategory, FixNorm(norm)}))
            for (QVDOM_HELEM e : Children(parent, "Objekt"))
            {
                // The text is tested first because an attribute that is absent must be told apart
                // from one that says 0.
                const int priority = QvdomText(e, "Prioritaet").empty() ? counter : QVDOM_GetInt(e, "Prioritaet");
                const std::string name = QvdomText(e, "Name");
                auto it = std::find_if(found.begin(), found.end(), [&](const auto& f) { return f.first == name; });
                if (it != found.end())
                    it->second = priority;
                else
                    found.emplace_back(name, priority);
                // A priority at or above the bound leaves the counter alone, so the list cannot
                // exceed kMatePriorityLimit entries. Such a name then fails the range test below.
                if (priority < kMatePriorityLimit)
                    counter = std::max(counter, priority + 1);
            }
    out.assign(counter, std::string());
    for (const auto& [name, priority] : found)
    {
        // A later name on the same entry replaces an earlier one. A priority outside the list (below
        // 0, or beyond the bound) leaves its name out, and the user hears of it.
        if (priority >= 0 && priority < counter)
            out[priority] = name;
        else
            QorMessageBox("mateHandler: priority mismatch!");
    }
    return static_cast<int>(out.size());
}

// The norm is compared as given, so callers apply FixNorm first.
QVDOM_HELEM CMateHandler::FindObject(const std::string& category, const std::string& subcategory,
                                     const std::string& norm, const std::string& object, bool* fromUser) const
{
    QVDOM_HELEM found = 0;
    *fromUser = false;
    for (QVMATE_HDB db : Databases())
    {
        // A hit in the standard database ends the search, so an object of the same path in the
        // user database is not reached.
        if (found)
            break;
        const std::vector<QVDOM_HELEM> norms = Descend(db, {category, subcategory, norm});
        for (QVDOM_HELEM n : norms)
        {
            const std::vector<QVDOM_HELEM> objects = ChildrenNamed(n, object);
            found = objects.empty() ? 0 : objects.front();
        }
        // The flag depends on the norm, not on the object: it can be true while the result is 0.
        // It stays false when the standard database already had the object.
        if (!norms.empty() && db == m_user)
            *fromUser = true;
    }
    return found;
}

CMateObj& CMateHandler::GetMateObj(CMateObj& result, const std::string& category, const std::string& subcategory,
                                   const std::string& normIn, const std::string& objectIn)
{
    const std::string norm = FixNorm(normIn);
    std::string object = objectIn;
    // Under these two norms the older reinforcing steel names are mapped to the B500 grades: "BSt
    // 500 MA" is looked up as "B500A", "BSt 500 SB" as "B500B". Under other norms the names are
    // used as given.
    if (category == "Stahl" && subcategory == "Betonstahl" && (norm == "EC2" || norm == "EC2 NA (DE)"))
    {
        if (object == "BSt 500 SA" || object == "BSt 500 MA")
            object = "B500A";
        else if (object == "BSt 500 SB" || object == "BSt 500 MB")
            object = "B500B";
    }
    // The key is built after both name changes, so an old and a new spelling of one object share
    // the cached entry.
    const std::string key = category + "\\" + subcategory + "\\" + norm + "\\" + object;
    if (!m_cacheKey.empty() && key == m_cacheKey)
    {
        // The caller gets a copy whose maps it can change without affecting the cache. The element
        // handles are shared, however, so a WriteBack through the copy reaches the same database
        // elements.
        result = m_cached;
        return result;
    }
    bool fromUser = false;
    const QVDOM_HELEM found = FindObject(category, subcategory, norm, object, &fromUser);
    // A failed search is cached too, as an object whose element is 0. Code that adds objects must
    // therefore clear the key, or the miss would be answered again.
    m_cached = CMateObj(found, fromUser);
    m_cacheKey = key;
    result = m_cached;
    return result;
}

std::string CMateHandler::GetDefaultObjectName(const std::string& category, const std::string& subcategory,
                                               const std::string& norm)
{
    // Both databases are searched to the end, so a mark in the user database takes precedence over
    // one in the standard database. Objects without a name are passed over when choosing the
    // first.
    std::string first, marked;
    for (QVMATE_HDB db : Databases())
        for (QVDOM_HELEM parent : Descend(db, {category, subcategory, FixNorm(norm)}))
            for (QVDOM_HELEM e : Children(parent, "Objekt"))
            {
                if (first.empty())
                    first = QvdomText(e, "Name");
                if (QVDOM_GetInt(e, "default") != 0)
                    marked = QvdomText(e, "Name");
            }
    return marked.empty() ? first : marked;
}

int CMateHandler::GetDefaultObjectIndex(const std::string& category, const std::string& subcategory,
                                        const std::string& norm)
{
    const std::string name = GetDefaultObjectName(category, subcategory, norm);
    StringArray names;
    GetObjectNames(category, subcategory, norm, names);
    const auto it = std::find(names.begin(), names.end(), name);
    // The empty name must be excluded, because gaps in the list are empty strings and would match
    // it. A default object whose priority kept it out of the list also gives -1.
    return name.empty() || it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

std::string CMateHandler::GetPropertyValue(const std::string& category, const std::string& subcategory,
                                           const std::string& norm, const std::string& object,
                                           const std::string& shortName)
{
    CMateObj obj;
    // Going through GetMateObj means the value is the one after formula evaluation, and that
    // reading several properties of one object in a row builds it only once.
    GetMateObj(obj, category, subcategory, norm, object);
    const auto it = obj.values.find(shortName);
    return it == obj.values.end() ? std::string() : it->second;
}

void CMateObj::GetPropertyLists(StringArray& shortNames, StringArray& valueTexts) const
{
    shortNames.clear();
    valueTexts.clear();
    // The texts come from the elements, not from the maps. A short name defined at several levels
    // therefore appears once per element, innermost first, while the two lists stay parallel.
    for (QVDOM_HELEM p : propertyElements)
    {
        shortNames.push_back(QvdomText(p, "Kurzname"));
        valueTexts.push_back(QvdomText(p, "Wert01"));
    }
}

bool CMateObj::HasZeroValue() const
{
    // One zero is enough, and an object without properties answers false.
    return std::any_of(values.begin(), values.end(), [](const auto& v) { return StringToDouble(v.second) == 0; });
}

void CMateObj::WriteBack() const
{
    // Elements sharing a short name all receive the one value held in the map. Only the document
    // in memory changes; SaveElementDocument puts it on disk.
    for (QVDOM_HELEM p : propertyElements)
    {
        const std::string shortName = QvdomText(p, "Kurzname");
        if (auto v = values.find(shortName); v != values.end())
            QVDOM_SetString(p, "Wert01", v->second.c_str());
        // Without a formula in the map, the element's Formel attribute is left as it is.
        if (auto f = formulas.find(shortName); f != formulas.end())
            QVDOM_SetString(p, "Formel", f->second.c_str());
    }
}

bool SaveElementDocument(QVDOM_HELEM elem)
{
    // The whole document around the element is saved, including other pending changes in it.
    const QVDOM_HDOC doc = elem ? QVDOM_GetDocument(elem) : 0;
    return doc && QVDOM_SaveDoc(doc) == 1;
}

bool CMateHandler::OpenStandard()
{
    // An open database is kept, so calling this twice is harmless and still answers true. The key
    // is cleared in either case.
    if (!m_standard)
        m_standard = QVMATE_OpenStandard();
    m_cacheKey.clear();
    return m_standard != 0;
}

void CMateHandler::CloseStandard()
{
    if (m_standard)
        QVMATE_Close(m_standard);
    // The zero handle makes Databases skip this tree and lets OpenStandard open it again.
    m_standard = 0;
    m_cacheKey.clear();
}

bool CMateHandler::OpenUser()
{
    // The mode is read only here, so changing it for an open database needs CloseUser first.
    if (!m_user)
        m_user = QVMATE_OpenUser(m_userMode);
    m_cacheKey.clear();
    return m_user != 0;
}

void CMateHandler::CloseUser()
{
    if (m_user)
        QVMATE_Close(m_user);
    m_user = 0;
    // The cached object holds element handles that may belong to the closed database, so it must
    // not be served again.
    m_cacheKey.clear();
}

QVDOM_HELEM CMateHandler::EnsurePath(bool user, const std::string& category, const std::string& subcategory,
                                     const std::string& norm)
{
    // The database handle itself serves as the root element of the descent.
    QVDOM_HELEM elem = user ? m_user : m_standard;
    const std::pair<const char*, const std::string*> steps[] = {
        {"Kategorie", &category}, {"Unterkategorie", &subcategory}, {"Norm", &norm}};
    for (const auto& [elementName, name] : steps)
    {
        if (!elem)
            return 0;
        // As in Descend, only the Name decides, and the first match is followed. Below a newly
        // made element nothing can match, so a missing subcategory also leads to a new norm
        // element.
        const std::vector<QVDOM_HELEM> found = ChildrenNamed(elem, *name);
        if (!found.empty())
            elem = found.front();
        else
        {
            elem = QVDOM_AddChildElement(elem, elementName);
            QVDOM_SetString(elem, "Name", name->c_str());
        }
    }
    // The cached answer may date from before these elements existed. Saving is left to the caller.
    m_cacheKey.clear();
    return elem;
}

namespace {

// What an object's own properties say: short name and value of each, in a fixed order.
StringArray PropertyFingerprint(QVDOM_HELEM object)
{
    StringArray out;
    // Only direct children count, so inherited properties do not enter the comparison, nor do
    // units and formulas.
    for (QVDOM_HELEM p : Children(object, "Eigenschaft"))
        out.push_back(QvdomText(p, "Kurzname") + "=" + QvdomText(p, "Wert01"));
    // Sorting makes two objects equal when they list the same properties in a different order.
    std::sort(out.begin(), out.end());
    return out;
}

std::string Format(const char* format, std::initializer_list<const std::string*> args)
{
    // every %s of the format takes the next argument; the texts are the program's own
    std::string out;
    auto arg = args.begin();
    for (const char* c = format; *c; ++c)
    {
        // When the arguments run out, a remaining %s is copied literally. Inserted text is not
        // scanned again, so a material name containing %s stays intact.
        if (c[0] == '%' && c[1] == 's' && arg != args.end())
        {
            out += **arg++;
            ++c;
        }
        else
            out += *c;
    }
    return out;
}

}  // namespace

int CMateHandler::CopyIntoUserDatabase(QVDOM_HELEM object, const std::string& category,
                                       const std::string& subcategory, const std::string& normIn,
                                       const std::string& fileName)
{
    if (!object || !m_user)
        return 0;
    const std::string norm = FixNorm(normIn);
    const std::string name = QvdomText(object, "Name");
    bool fromUser = false;
    // The search covers both databases, so an identical entry in the standard one also makes a
    // copy unnecessary.
    const QVDOM_HELEM found = FindObject(category, subcategory, norm, name, &fromUser);
    std::string copyName = name;
    if (!found)
    {
        const std::string text = Format("Der Eintrag in der Materialdatei\n\n%s / %s / %s / %s\n\nwurde nicht gefunden! "
                                        "Soll dieser\nin der Benutzerdatenbank angelegt werden?",
                                        {&category, &subcategory, &norm, &name});
        if (QorMessageBox(text, "", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return 0;
    }
    else
    {
        // Equal properties end the call without a question, and the 0 returned then means nothing
        // had to be done.
        if (PropertyFingerprint(found) == PropertyFingerprint(object))
            return 0;
        const std::string text = Format("Der Eintrag in der Materialdatei\n\n%s / %s / %s / %s\n\nwurde "
                                        "mitunterschiedlichen Werten gefunden.\nSoll eine Kopie in der "
                                        "Benutzerdatenbank angelegt werden?",
                                        {&category, &subcategory, &norm, &name});
        if (QorMessageBox(text, "", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return 0;
        // The file name keeps the copy distinct from the existing entry: "X" from file "plan" is
        // stored as "X(plan)".
        copyName = name + "(" + fileName + ")";
    }
    // The path is created only after the user has agreed, so a refusal leaves the user database
    // unchanged.
    const QVDOM_HELEM target = EnsurePath(true, category, subcategory, norm);
    // a document may keep the object under another element name: the copy is an `Objekt` with the
    // same attributes and children
    const QVDOM_HELEM copy = target ? QVDOM_AddChildElement(target, "Objekt") : 0;
    if (!copy)
        return 0;
    for (QVDOM_HATTR a = QVDOM_GetFirstAttrHandle(object); a; a = QVDOM_GetNextAttrHandle(a))
        QVDOM_SetString(copy, QVDOM_GetAttrNameByHandle(a), QVDOM_GetStringByHandle(a));
    for (QVDOM_HELEM child = QVDOM_GetFirstChild(object); child; child = QVDOM_GetNextChild(child))
        QVDOM_CloneElementTree(child, copy);
    // The attribute loop has already copied the original Name, so the final name has to be set
    // after it.
    QVDOM_SetString(copy, "Name", copyName.c_str());
    if (!QVMATE_Save(m_user))
    {
        QorMessageBox("'" + QvmateUserPath() + "': " + LingTranslate("QOR Eingabe", "mate", "Stofflex",
                                                                      "Die Datei konnte nicht geschrieben werden."),
                      "", MB_OK | MB_ICONERROR);
        return 0;
    }
    m_cacheKey.clear();
    QorMessageBox(Format("'%s / %s / %s /%s' übertragen.", {&category, &subcategory, &norm, &copyName}), "",
                  MB_OK | MB_ICONINFORMATION);
    return 1;
}

int CMateHandler::EditInMaterialEditor(const std::string& category, const std::string& subcategory,
                                       const std::string& norm, const std::string& object, bool qorMode)
{
    // The open state is noted before closing, because the close calls set both handles to 0.
    const bool standardWasOpen = m_standard != 0, userWasOpen = m_user != 0;
    CloseStandard();
    CloseUser();
    // one argument per name and value: the editor gets each as it stands, no shell quoting
    StringArray argv{"stofflex", "kat=" + category, "ukat=" + subcategory, "norm=" + FixNorm(norm),
                     "objekt=" + object};
    if (qorMode)
        argv.push_back("qorMode");
    // The call blocks until the editor ends. Both databases are closed meanwhile and opened anew
    // afterwards, so element handles obtained before this call must not be used after it.
    const int exitCode = RunProgramAndWait(argv, SW_SHOWNORMAL);
    if (standardWasOpen)
        OpenStandard();
    if (userWasOpen)
        OpenUser();
    return exitCode;
}

bool CMateHandler::WriteTextDump(const std::string& path)
{
    // Mode "wt" empties an existing file of that name at once.
    std::FILE* file = std::fopen(path.c_str(), "wt");
    if (!file)
        return false;
    auto tr = [](const std::string& text) { return LingTranslate("QOR Eingabe", "mate", "Stofflex", text); };
    for (QVMATE_HDB db : Databases())
        for (QVDOM_HELEM cat : Children(db, "Kategorie"))
        {
            std::fprintf(file, "\nKategorie: %s\n", tr(QvdomText(cat, "Name")).c_str());
            for (QVDOM_HELEM sub : Children(cat, "Unterkategorie"))
            {
                std::fprintf(file, "\n\tUnterkategorie: %s\n", tr(QvdomText(sub, "Name")).c_str());
                for (QVDOM_HELEM norm : Children(sub, "Norm"))
                {
                    std::fprintf(file, "\n\t\tNorm: %s\n", tr(QvdomText(norm, "Name")).c_str());
                    for (QVDOM_HELEM obj : Children(norm, "Objekt"))
                    {
                        std::fprintf(file, "\n\t\t\tObjekt: %s\n", tr(QvdomText(obj, "Name")).c_str());
                        // Short name and value are padded to 15 characters on the right, the unit
                        // to 10 on the left. Longer texts are not cut, they only push the columns
                        // out.
                        for (QVDOM_HELEM p : Children(obj, "Eigenschaft"))
                            std::fprintf(file, "%s%-15s\t[%10s]\t= %-15s\t%s\n", "\t\t\t\t", QvdomText(p, "Kurzname").c_str(),
                                         QvdomText(p, "Einheit").c_str(), QvdomText(p, "Wert01").c_str(),
                                         tr(QvdomText(p, "Name")).c_str());
                    }
                }
            }
        }
    // Closing flushes buffered output, so a write error such as a full disk may first show up
    // here.
    return std::fclose(file) == 0;
}
