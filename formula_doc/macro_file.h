#pragma once
// A macro file of the formula document edited in the script engine's macro editor: the file's
// bytes go into the editor, and what it answers replaces the file atomically, so a failed write
// never leaves a half-written macro file behind.
#include <string>

class CiPRAScript;

// Edits the file at `path` (an empty text when it does not exist) in the session's macro editor,
// placed at the error when one is given (`line`, `column` -1 without), and writes the answer back.
// False with a German sentence in *problem when the file cannot be read or written; the file is
// unchanged then.
bool EditMacroFile(CiPRAScript& session, const std::string& path, const std::string& error, int line, int column,
                   std::string* problem = nullptr);
