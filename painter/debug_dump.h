#pragma once
// CDebugDump: where the painter's text dumps of point vectors go: lines collected for a message
// box and lines appended to a log file.
#include <string>
#include <vector>

struct CDebugDump
{
    unsigned char first = 0;
    unsigned char collectLines = 0;  // lines collected for a message box
    unsigned char appendToLog = 0;   // lines appended to the log file
    unsigned char enabled = 0;
    std::vector<std::string> lines;
    std::string logFile;

    // Dumps go to the log file only: the options become 0, 0, 1, 0.
    void SetLogFile(const std::string& fileName);
};
