#include "painter/debug_dump.h"

void CDebugDump::SetLogFile(const std::string& fileName)
{
    first = 0;
    collectLines = 0;
    appendToLog = 1;
    enabled = 0;
    logFile = fileName;
}
