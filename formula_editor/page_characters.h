#pragma once
// The characters of a formula page as the run reads them (formula_doc/page_text.h), with the bytes
// each came from: the editor's save splices what the user changed at those places
// (richedit::WriteRtf), and the editor shows them (richedit::RtfReadOptions::characters), so the
// page the user edits is the page the run reads. No widgets.
#include <string_view>
#include <vector>

#include "platform/richedit/rtf_reader.h"

std::vector<richedit::SourceChar> PageCharacters(std::string_view rtf);
