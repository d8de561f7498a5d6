#pragma once
// A text attribute of the formula document (`input\iPRA`) of a position file, read or set on disk.
#include <string>

#include "platform/docstore/qvdom.h"

namespace {

inline QVDOM_HELEM FormulaDocElement(QVDOM_HDOC doc)
{
    return QVDOM_FindFirstChild(QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "input"), "iPRA");
}

// Empty when the file, its formula document or the attribute is missing.
inline std::string FormulaDocText(const std::string& path, const char* name)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    const QVDOM_HELEM ipra = doc ? FormulaDocElement(doc) : 0;
    const std::string value = ipra ? QVDOM_GetString(ipra, name) : "";
    QVDOM_CloseDoc(doc);
    return value;
}

// False when the file has no formula document or cannot be saved.
inline bool SetFormulaDocText(const std::string& path, const char* name, const std::string& value)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    const QVDOM_HELEM ipra = doc ? FormulaDocElement(doc) : 0;
    const bool saved = ipra && QVDOM_SetString(ipra, name, value.c_str()) && QVDOM_SaveDoc(doc) == 1;
    QVDOM_CloseDoc(doc);
    return saved;
}

// The page (`rtfData`) of the formula document of a position file, without its closing zero byte;
// empty when there is none.
inline std::string FormulaPageRtf(const std::string& path)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    const QVDOM_HELEM ipra = doc ? FormulaDocElement(doc) : 0;
    const int length = ipra ? QVDOM_GetBinDataLength(ipra, "rtfData") : 0;
    std::string rtf(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        QVDOM_GetBinData(ipra, "rtfData", rtf.data(), length);
    QVDOM_CloseDoc(doc);
    rtf.resize(rtf.find('\0') == std::string::npos ? rtf.size() : rtf.find('\0'));
    return rtf;
}

inline bool SetFormulaPageRtf(const std::string& path, const std::string& rtf)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(path.c_str());
    const QVDOM_HELEM ipra = doc ? FormulaDocElement(doc) : 0;
    const bool saved = ipra && QVDOM_SetBinData(ipra, "rtfData", static_cast<int>(rtf.size() + 1), rtf.c_str(), 1) &&
                       QVDOM_SaveDoc(doc) == 1;
    QVDOM_CloseDoc(doc);
    return saved;
}

}  // namespace
