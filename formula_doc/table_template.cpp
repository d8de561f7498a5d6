#include "formula_doc/table_template.h"

#include "platform/docstore/qvdom.h"
#include "services/folders.h"

namespace {

// Closes the document however the read ends.
struct DocGuard
{
    QVDOM_HDOC doc;
    ~DocGuard()
    {
        if (doc)
            QVDOM_CloseDoc(doc);
    }
};

// Why a read template cannot be used; empty when it can.
std::string Check(const CiPRASubData::CTableProp& prop, QVDOM_HELEM table)
{
    if (prop.nCol < 1 || prop.nCol > kTableTemplateMaxColumns)
        return "Die Spaltenanzahl " + std::to_string(prop.nCol) + " liegt nicht zwischen 1 und " +
               std::to_string(kTableTemplateMaxColumns) + ".";
    if (prop.nRow < 0 || prop.nRow > 32767)
        return "Die Zeilenanzahl " + std::to_string(prop.nRow) + " ist ungültig.";
    long long total = 0;
    for (size_t i = 0; i < prop.colWidth.size(); ++i) {
        const std::string name = "colWidth_" + std::to_string(i);
        // A missing width reads as 0, which the range check below refuses as well.
        const int width = QVDOM_GetIntWithDefault(table, name.c_str(), 0, 0);
        if (width <= 0 || width > kTableTemplateMaxWidth)
            return "Die Breite der Spalte " + std::to_string(i + 1) + " ist ungültig.";
        total += width;
    }
    if (total > kTableTemplateMaxWidth)
        return "Die Tabelle ist breiter als " + std::to_string(kTableTemplateMaxWidth * 254 / 144000) + " cm.";
    return {};
}

}  // namespace

std::string TableTemplateFolder()
{
    return GetCommonDataDir() + "/vorlagen/Tabellenvorlagen";
}

bool ReadTableTemplate(const std::string& path, CiPRASubData::CTableProp* prop, std::string* error)
{
    const std::string prefix = "Die Tabellenvorlage \"" + path + "\" kann nicht geladen werden: ";
    DocGuard doc{QVDOM_OpenDoc(path.c_str())};
    if (!doc.doc) {
        const std::string why = QVDOM_GetLastError();
        if (error)
            *error = prefix + (why.empty() ? "Die Datei fehlt oder ist beschädigt." : why);
        return false;
    }
    const QVDOM_HELEM table = QVDOM_FindFirstChild(QVDOM_GetRootElement(doc.doc), "table");
    if (!table) {
        if (error)
            *error = prefix + "Sie enthält keine Tabelle.";
        return false;
    }
    CiPRASubData::CTableProp read;
    read.ReadXml(table);
    const std::string why = Check(read, table);
    if (!why.empty()) {
        if (error)
            *error = prefix + why;
        return false;
    }
    *prop = std::move(read);
    return true;
}

bool WriteTableTemplate(const std::string& path, const CiPRASubData::CTableProp& prop, std::string* error)
{
    DocGuard doc{QVDOM_CreateDoc(path.c_str())};
    const QVDOM_HELEM table = doc.doc ? QVDOM_AddChildElement(QVDOM_GetRootElement(doc.doc), "table") : 0;
    if (table)
        prop.WriteXml(table);
    if (table && QVDOM_SaveDoc(doc.doc))
        return true;
    if (error) {
        const std::string why = QVDOM_GetLastError();
        *error = "Die Tabellenvorlage \"" + path + "\" kann nicht gespeichert werden." + (why.empty() ? "" : " " + why);
    }
    return false;
}
