#pragma once
// The program-wide access to the standard and the user material database: the material tree's
// names ordered by priority, and material objects whose properties may be formulas over other
// properties. The last object asked for is kept.
#include <map>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "platform/mate/qvmate.h"

class CMateObj
{
public:
    CMateObj() = default;
    // Gathers the properties of the object element and of its ancestors (an outer level's entry
    // replaces an inner one of the same short name), then evaluates the formulas.
    CMateObj(QVDOM_HELEM object, bool fromUser);

    // Evaluates every formula until no value changes; the changed values are written into the
    // property elements of the database document in memory.
    void Recalc();
    // false (and nothing evaluated) when the counts differ.
    bool RecalcWithExternalVars(const StringArray& names, const std::vector<double>& values);

    std::map<std::string, std::string> values;    // short name -> value text
    std::map<std::string, std::string> formulas;  // short name -> formula, non-empty only
    bool fromUser = false;
    QVDOM_HELEM element = 0;
    std::vector<QVDOM_HELEM> propertyElements;
    int priority = 1;
    StringArray externalNames;
    std::vector<double> externalValues;

    // The short names and value texts of the property elements, in their order.
    void GetPropertyLists(StringArray& shortNames, StringArray& valueTexts) const;
    // Whether some property value reads as 0.
    bool HasZeroValue() const;
    // Writes the maps' values and formulas into the property elements.
    void WriteBack() const;
};

// Saves the document that holds the element; false when it cannot be written.
bool SaveElementDocument(QVDOM_HELEM elem);

class CMateHandler
{
public:
    // Opens both databases (the user database is created when missing).
    CMateHandler();
    ~CMateHandler();
    CMateHandler(const CMateHandler&) = delete;
    CMateHandler& operator=(const CMateHandler&) = delete;

    int GetCategoryNames(StringArray& out);
    int GetSubcategoryNames(const std::string& category, StringArray& out);
    int GetNormNames(const std::string& category, const std::string& subcategory, StringArray& out);
    int GetObjectNames(const std::string& category, const std::string& subcategory, const std::string& norm,
                       StringArray& out);
    CMateObj& GetMateObj(CMateObj& result, const std::string& category, const std::string& subcategory,
                         const std::string& norm, const std::string& object);
    // The last object of the group marked `default`, else the first; empty for an empty group.
    std::string GetDefaultObjectName(const std::string& category, const std::string& subcategory,
                                     const std::string& norm);

    // The position of the default object's name in the object list; -1 when the group is empty.
    int GetDefaultObjectIndex(const std::string& category, const std::string& subcategory, const std::string& norm);
    // The value text of one short name of an object; empty when there is none.
    std::string GetPropertyValue(const std::string& category, const std::string& subcategory,
                                 const std::string& norm, const std::string& object, const std::string& shortName);

    // ---- the databases ----
    bool OpenStandard();
    void CloseStandard();
    // In user mode the user database is opened with the mode flag as its argument.
    bool OpenUser();
    void CloseUser();
    void SetUserMode(int mode) { m_userMode = mode; }
    // The Kategorie, Unterkategorie and Norm elements (each with its Name) under the standard or the
    // user database, made where missing; the norm element, 0 when the database is not open.
    QVDOM_HELEM EnsurePath(bool user, const std::string& category, const std::string& subcategory,
                           const std::string& norm);
    // The material object of a document (an `Objekt` element with its properties) into the user
    // database, after asking: when the databases lack it, or hold it with other property values (then
    // the copy is named "object(fileName)"). 1 when it was copied, 0 otherwise.
    int CopyIntoUserDatabase(QVDOM_HELEM object, const std::string& category, const std::string& subcategory,
                             const std::string& norm, const std::string& fileName);
    // Closes both databases, runs the material editor "stofflex" on the object and waits for it,
    // then opens again the databases that were open. Answers the editor's exit code (0 when it did
    // not start).
    int EditInMaterialEditor(const std::string& category, const std::string& subcategory, const std::string& norm,
                             const std::string& object, bool qorMode);
    // The whole tree of both databases as text (names translated); false when the file cannot be
    // written.
    bool WriteTextDump(const std::string& path);

    QVMATE_HDB StandardDb() const { return m_standard; }
    QVMATE_HDB UserDb() const { return m_user; }

private:
    std::vector<QVMATE_HDB> Databases() const;
    // The object element by its names (the last matching norm's answer counts); fromUser when a
    // norm of that name was found in the user database.
    QVDOM_HELEM FindObject(const std::string& category, const std::string& subcategory, const std::string& norm,
                           const std::string& object, bool* fromUser) const;

    CMateObj m_cached;
    std::string m_cacheKey;
    QVMATE_HDB m_standard = 0;
    QVMATE_HDB m_user = 0;
    int m_userMode = 0;
};

// Priorities beyond this bound, and negative ones, are placed after the others in the category,
// subcategory and norm lists, and leave an object out of the object list; a list never grows to the
// size a stray number in a database would give it.
inline constexpr int kMatePriorityLimit = 1000;
