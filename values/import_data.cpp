#include "values/import_data.h"

#include <algorithm>

#include "base/textcore.h"
#include "platform/lingo/lingo.h"
#include "values/project_position.h"
#include "values/var_def.h"

namespace {

// A message template filled in order: "%s" takes the next text, "%.2lf" the next number (written by
// the number helpers, never by the locale), "%%" is a '%'. The template may come from a catalogue,
// so a specifier without an argument left, or one of another kind, stays as it stands.
std::string FillTemplate(const std::string& pattern, const StringArray& texts, const std::vector<double>& numbers)
{
    std::string out;
    size_t text = 0, number = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        if (pattern.compare(i, 2, "%%") == 0) {
            out += '%';
            ++i;
        } else if (pattern.compare(i, 2, "%s") == 0 && text < texts.size()) {
            out += texts[text++];
            ++i;
        } else if (pattern.compare(i, 5, "%.2lf") == 0 && number < numbers.size()) {
            out += FormatDouble(numbers[number++], 2);
            i += 4;
        } else {
            out += '%';
        }
    }
    return out;
}

std::string Translated(const char* text)
{
    return LingTranslate("QOR Eingabe", "tektra_i_common", "ImportData", text);
}

}  // namespace

CImportData::ImpVal::ImpVal(const ImpVal& other)
    : varPath(other.varPath), desc(other.desc), varName(other.varName), value(other.value), unit(other.unit)
{
}

CImportData::ImpVal& CImportData::ImpVal::operator=(const ImpVal& other)
{
    if (this != &other) {
        varPath = other.varPath;
        desc = other.desc;
        varName = other.varName;
        value = other.value;
        unit = other.unit;
    }
    return *this;
}

void CImportData::ImpVal::ReadXml(QVDOM_HELEM elem)
{
    varPath = QVDOM_GetString(elem, "varPath");
    desc = QVDOM_GetString(elem, "desc");
    varName = QVDOM_GetString(elem, "varName");
    value = QVDOM_GetDouble(elem, "value");
    unit = QVDOM_GetString(elem, "unit");
}

void CImportData::ImpVal::WriteXml(QVDOM_HELEM elem) const
{
    QVDOM_SetString(elem, "varPath", varPath.c_str());
    QVDOM_SetString(elem, "desc", desc.c_str());
    QVDOM_SetString(elem, "varName", varName.c_str());
    QVDOM_SetDouble(elem, "value", value);
    QVDOM_SetString(elem, "unit", unit.c_str());
}

void CImportData::SplitSourcePath(const std::string& varPath, std::string* fileName, StringArray* descriptions)
{
    descriptions->clear();
    size_t start = 0;
    size_t cut = varPath.find('\\');
    *fileName = varPath.substr(0, cut) + ".qvx";
    while (cut != std::string::npos) {
        start = cut + 1;
        cut = varPath.find('\\', start);
        descriptions->push_back(varPath.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    }
}

int CImportData::ImpVal::Update(const std::string& projectFolder)
{
    std::string fileName;
    StringArray descriptions;
    SplitSourcePath(varPath, &fileName, &descriptions);
    message.clear();
    sourceStale = false;
    sourceOfOtherRules = false;
    updateResult = UpdateFound;
    if (varPath.empty())
        return UpdateFound;

    int result = UpdateSourceMissing;
    const std::string path = FindProjectPosition(projectFolder, fileName);
    const QVDOM_HDOC doc = path.empty() ? 0 : QVDOM_OpenDoc(path.c_str());
    if (doc) {
        result = UpdateValueMissing;
        QVDOM_HELEM current = QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "exports");
        for (const std::string& d : descriptions) {
            if (!current)
                break;
            current = QVDOM_FindFirstChildWithAttr(current, "desc", d.c_str());
        }
        if (current) {
            value = QVDOM_GetDouble(current, "val");
            unit = QVDOM_GetString(current, "unit");
            result = UpdateFound;
            const int why = SourceNotCurrent(doc);
            sourceStale = why == CVarDef::kSourceChanged;
            sourceOfOtherRules = why == CVarDef::kSourceOfOtherRules;
        }
        QVDOM_CloseDoc(doc);
    }

    if (result == UpdateSourceMissing) {
        message = FillTemplate(Translated("Datei '%s' nicht gefunden (alter Wert %s=%.2lf %s)."),
                               {fileName, varName, unit}, {value});
    } else if (result == UpdateValueMissing) {
        // A path of one part reads `exports` itself and has no description to name: the variable
        // name says which value it was.
        const std::string& missing = descriptions.empty() ? varName : descriptions.back();
        message = FillTemplate(Translated("Datei '%s': Variable '%s' nicht gefunden (alter Wert:%.2lf %s)."),
                               {fileName, missing, unit}, {value});
    }
    updateResult = result;
    return result;
}

std::string CImportData::ImpVal::VanishedReason() const
{
    std::string fileName;
    StringArray descriptions;
    SplitSourcePath(varPath, &fileName, &descriptions);
    const std::string source = "Pos. " + varPath.substr(0, varPath.find('\\'));
    if (updateResult == UpdateSourceMissing)
        return source + " ist im Projektordner nicht zu finden";
    if (updateResult == UpdateValueMissing)
        return source + " gibt „" + (descriptions.empty() ? varName : descriptions.back()) + "“ nicht mehr aus";
    return std::string();
}

std::string CImportData::ImpVal::NamedNumber(int digits) const
{
    return varName + " = " + FormatReportNumber(value, digits < 0 ? 6 : digits) + (unit.empty() ? "" : " " + unit);
}

std::string CImportData::ImpVal::FullName() const
{
    const size_t slash = varPath.rfind('\\');
    if (slash == std::string::npos)
        return varName;
    return varPath.substr(0, slash + 1) + varName;
}

// ---- the list ----------------------------------------------------------------------------------

void CImportData::RemoveAt(int index)
{
    if (index >= 0 && index < GetSize())
        m_values.erase(m_values.begin() + index);
}

void CImportData::ReadXml(QVDOM_HELEM elem)
{
    m_values.clear();
    if (!elem)
        return;
    int count = QVDOM_GetInt(elem, "numOfValues");
    if (count < 0 || count > kMaxValues) {
        count = 0;
        for (QVDOM_HELEM v = QVDOM_FindFirstChild(elem, "value"); v; v = QVDOM_FindNextChild(v, "value")) {
            const int idx = QVDOM_GetInt(v, "idx");
            if (idx >= 0 && idx < kMaxValues)
                count = std::max(count, idx + 1);
        }
    }
    m_values.resize(static_cast<size_t>(count));
    for (QVDOM_HELEM v = QVDOM_FindFirstChild(elem, "value"); v; v = QVDOM_FindNextChild(v, "value")) {
        const int idx = QVDOM_GetInt(v, "idx");
        if (idx >= 0 && idx < count)
            m_values[static_cast<size_t>(idx)].ReadXml(v);
    }
}

void CImportData::WriteXml(QVDOM_HELEM elem) const
{
    if (!elem)
        return;
    QVDOM_SetInt(elem, "numOfValues", GetSize());
    for (int i = 0; i < GetSize(); ++i) {
        const QVDOM_HELEM v = QVDOM_AddChildElement(elem, "value");
        QVDOM_SetInt(v, "idx", i);
        m_values[static_cast<size_t>(i)].WriteXml(v);
    }
}

std::string MakeImportVariableName(const std::string& positionFile, const std::string& varName)
{
    const size_t folderEnd = positionFile.find_last_of("\\/");
    std::string name = folderEnd == std::string::npos ? positionFile : positionFile.substr(folderEnd + 1);
    for (const char* extension : {".qvx", ".QVX"})
        for (size_t at; (at = name.find(extension)) != std::string::npos;)
            name.erase(at, 4);
    if (!name.empty() && name[0] >= '0' && name[0] <= '9')
        name = "P_" + name;
    name += "_" + varName;

    std::string made;
    for (size_t i = 0; i < name.size();) {
        const char c = name[i];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
            made += c;
            ++i;
            continue;
        }
        // One '_' per character: a well-formed multi-byte character is taken whole, a stray byte alone.
        uint32_t cp = 0;
        if (!qor::DecodeUtf8(name, i, &cp))
            ++i;
        made += '_';
    }
    return made;
}
