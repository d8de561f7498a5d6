#pragma once
// A position of the sample project changed for a test: attributes of one element set as numbers,
// whole numbers or texts, the way the dialogs store them.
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

}  // namespace
