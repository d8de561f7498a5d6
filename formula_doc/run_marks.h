#pragma once
// The run's own mark on a formula line that has no value: a wavy underline in a colour of its own,
// opened before the line's first character (`\ulwave\ulcN`) and ended behind its last
// (`\ulcN\ulnone\ulc0`), N the colour number of kRunMarkColor. The next run, and the printed output,
// take away exactly these; a wavy underline the user drew has no such colour and stays.
#include <cstddef>
#include <string>

namespace runmarks {

// The number of the mark's colour on the page: its entry in the colour table, or the number the
// entry WithMarkColour adds gets.
int ColourNumber(const std::string& page);

// The mark's opening and its end for colour number `colour`, each with its delimiting blank.
std::string Open(int colour);
std::string Close(int colour);

// Where the RTF holds the control word `word` itself from `from` on (not one it begins, as "\ul"
// begins "\ulnone", nor a typed "\\word"), or npos.
size_t FindControlWord(const std::string& rtf, const std::string& word, size_t from = 0);

// Takes the marks of earlier runs out of a line's RTF whose first character's source starts at
// `first`, and answers where it starts then. A page an older run marked has its bare `\ulwave`
// before the line's first character with that run's warning ("[(") in the line: that line loses
// it, and the underline's end too where the user underlined nothing in the line. Without such a
// warning a bare wavy underline is the user's.
size_t Remove(std::string& rtf, int colour, size_t first);

// The page with the mark's colour in its colour table (added at the table's end, or in a table of
// its own after the formula colour on a page without one).
std::string WithMarkColour(std::string page);

// The page without any mark of a run: the printed output shows the warnings, not the marks.
std::string WithoutMarks(const std::string& page);

}  // namespace runmarks
