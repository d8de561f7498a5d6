#pragma once
// A position of the sample project changed for a test: attributes of one element set as numbers,
// whole numbers or texts, the way the dialogs store them; a value taken over added to its table.
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "platform/docstore/qvdom.h"
#include "support/doc_path.h"

namespace {

using StoredValue = std::variant<double, int, std::string>;

// Sets attributes of the element at a backslash path below the root ("input\\wind\\last").
inline void SetAttributes(const std::string& path, const char* element,
                          const std::vector<std::pair<std::string, StoredValue>>& values)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    ASSERT_NE(doc, 0u) << path;
    const QVDOM_HELEM e = ElementAtPath(doc, element);
    ASSERT_NE(e, 0u) << element;
    for (const auto& [name, value] : values) {
        // A value typed as a formula keeps it in a child of its name: the number set here is the value.
        if (const QVDOM_HELEM formula = QVDOM_FindFirstChild(e, name.c_str()))
            QVDOM_DeleteElement(formula);
        if (const double* d = std::get_if<double>(&value))
            QVDOM_SetDouble(e, name.c_str(), *d);
        else if (const int* i = std::get_if<int>(&value))
            QVDOM_SetInt(e, name.c_str(), *i);
        else
            QVDOM_SetString(e, name.c_str(), std::get<std::string>(value).c_str());
    }
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    QVDOM_CloseDoc(doc);
}

// A value the variable table takes over from another position (an entry of type 6), last found as
// `value`.
struct ValueTakenOver
{
    std::string varPath;  // the source's name, then the path of its export
    std::string varName;
    std::string desc;
    std::string unit;
    double value = 0;
    int digits = 2;
};

// Appends the value to the position's variable table, made when the position has none.
inline void AddValueTakenOver(const std::string& path, const ValueTakenOver& v)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    ASSERT_NE(doc, 0u) << path;
    const QVDOM_HELEM input = QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "input");
    ASSERT_NE(input, 0u) << path;
    QVDOM_HELEM vardef = QVDOM_FindFirstChild(input, "vardef");
    if (!vardef) {
        vardef = QVDOM_AddChildElement(input, "vardef");
        QVDOM_SetString(vardef, "version", "1.1");
    }
    const int count = QVDOM_GetInt(vardef, "numOfEntries");
    const QVDOM_HELEM entry = QVDOM_AddChildElement(vardef, "entry");
    QVDOM_SetInt(entry, "idx", count);
    QVDOM_SetInt(vardef, "numOfEntries", count + 1);
    QVDOM_SetInt(entry, "type", 6);
    QVDOM_SetInt(entry, "digits", v.digits);
    QVDOM_SetString(entry, "varPath", v.varPath.c_str());
    QVDOM_SetString(entry, "desc", v.desc.c_str());
    QVDOM_SetString(entry, "varName", v.varName.c_str());
    QVDOM_SetDouble(entry, "value", v.value);
    QVDOM_SetString(entry, "unit", v.unit.c_str());
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    QVDOM_CloseDoc(doc);
}

}  // namespace
