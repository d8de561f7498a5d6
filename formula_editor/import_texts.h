#pragma once
// The texts of the material database and the section catalogue as the editor shows and inserts them.
// Nothing here needs a widget, so the reading can be driven by any input on its own.
#include <string>

// The texts of the databases (descriptions, symbols, units) are short RTF: "I\sub y\nosupersub ",
// "cm\super 4\nosupersub ", their other characters UTF-8, or Windows-1252 in old files.
// A symbol as the name a formula line reads and is written with: "I_y" ("_" before a lowered part,
// "^" before a raised one).
std::string ImportName(const std::string& text);
// A description or unit as RTF for a cell of the inserted table: raised and lowered parts as real
// super- and subscripts, every other word of the database left out, the characters escaped.
std::string ImportCellRtf(const std::string& text);
// A description or unit as one line of plain text: a raised digit as its superscript character
// ("cm⁴"), other raised or lowered parts behind "^" or "_".
std::string ImportShown(const std::string& text);
