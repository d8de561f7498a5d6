#pragma once
// Table templates of the formula editor ("*.ttp"): a document of the store whose root holds one
// `table` element in the form of the formula document's table properties. A template comes from
// outside (copied between users, edited by hand), so its counts and widths are checked before the
// editor lays a table out after it.
#include <string>

#include "formula_doc/ipra_sub_data.h"

// The most columns a template may have, and the widest table (twips, 22 inches as RTF allows).
inline constexpr int kTableTemplateMaxColumns = 63;
inline constexpr int kTableTemplateMaxWidth = 31680;

// The folder of the templates: the common data folder's "vorlagen/Tabellenvorlagen".
std::string TableTemplateFolder();

// Reads a template into *prop. False, with a German sentence for the user in *error, when the file
// cannot be opened, holds no `table`, or its column count, row count or a column width is out of
// range; *prop is unchanged then.
bool ReadTableTemplate(const std::string& path, CiPRASubData::CTableProp* prop, std::string* error);
// Writes `prop` as a template (replacing the file atomically). False with *error when not written.
bool WriteTableTemplate(const std::string& path, const CiPRASubData::CTableProp& prop, std::string* error);
