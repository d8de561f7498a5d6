#pragma once
// The program-wide access to the standard and the user material database: the material tree's
// names ordered by priority, and material objects whose properties may be formulas over other
// properties. The last object asked for is kept.
#include <map>
#include <string>
#include <vector>

#include "platform/mate/qvmate.h"
#include "services/numtext.h"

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
};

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

    QVMATE_HDB StandardDb() const { return m_standard; }
    QVMATE_HDB UserDb() const { return m_user; }

private:
    std::vector<QVMATE_HDB> Databases() const;

    CMateObj m_cached;
    std::string m_cacheKey;
    QVMATE_HDB m_standard = 0;
    QVMATE_HDB m_user = 0;
    int m_userMode = 0;
};

// Priorities beyond this bound, and negative ones, are placed after the others.
inline constexpr int kMatePriorityLimit = 1000;
