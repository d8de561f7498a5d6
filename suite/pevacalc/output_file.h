#pragma once
// The short output file the calculation library writes when it is asked to (flag 1: the program
// database names no output library): the position's result as plain RTF text beside the position.
#include <string>

#include "platform/docstore/qvdom.h"
#include "suite/pevacalc/core/result_records.h"

namespace pevacalc {

// The output file of a position: its file name with ".qvx" (any case) replaced by ".rtf"; empty
// for an unnamed document or one of another extension.
std::string OutputFileName(QVDOM_HDOC doc);

// The RTF text of a result.
std::string ResultRtf(const std::string& title, const ResultRecord& result);

// Writes the output file atomically (services/atomic_file.h); false when it cannot.
bool WriteOutputFile(QVDOM_HDOC doc, const ResultRecord& result);

}  // namespace pevacalc
