#pragma once
// Which program and module wrote a position file, told from the file's first bytes without opening
// it as a document: the head of a position document (".qvx", read by values/project_position.h,
// where the load transfer reads it too), the first line of an older position file (".qv1"), and the
// module type inside a zip-packaged exchange file (".vrdx").
//
// Every reader works on the bytes it read and nothing else: a value that would start before the
// text or run past its end counts as not found.
#include <cstddef>
#include <string>
#include <string_view>

// How much of each file is read.
inline constexpr size_t kOldPosLineBytes = 88;
inline constexpr size_t kExchangeEntryBytes = 8192;

// The program code of an older position file, from its first line: empty when the file cannot be
// opened or is empty.
std::string ReadOldPosProgramCode(const std::string& path);
// The same over bytes already read (at most the first 88 are looked at; the line ends at the first
// line feed): the 7 characters after the first apostrophe, else the 7 starting 2 before the first
// '-' (none when that '-' stands within the first two characters), else "QV-OSKA" when the line
// holds "OSKA"; the short codes of the sub-programs (…SOMS, …BRBT, …) become their full codes.
std::string OldPosProgramCodeOfLine(std::string_view firstBytes);

// The module type of an exchange file: the number in the first entry whose name has at least 10
// characters and starts with "ZBim"; 0 when the file is no zip archive, has no such entry, or the
// entry's first 8192 bytes hold no "ModuleType".
int GetExchangeModuleType(const std::string& path);
// The same over a whole archive in memory.
int GetExchangeModuleTypeOfBytes(std::string_view zipBytes);
// The number in the text of such an entry: the up to three characters that start 12 after
// "ModuleType", read as a decimal number; 0 when there is none.
int ExchangeModuleTypeOfEntry(std::string_view entryText);

// The program code of a module type of the exchange format; empty when the program database holds
// no record of that program.
std::string ExchangeProgramCode(int moduleType);
