// The words for why a file could not be reached, read or written.
#include <cerrno>
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "base/file_error.h"

namespace {

TEST(FileErrorCause, NamesWhatTheUserCanMendWithItsMeasure)
{
    const std::string deep = "/" + std::string(PATH_MAX + 10, 'd');
    const std::string longName = "/tmp/" + std::string(NAME_MAX + 5, 'n') + "/Pos01.qvx";
    const struct
    {
        int error;
        std::string path, cause;
    } cases[] = {
        {ENAMETOOLONG, deep + "/Pos01.qvx",
         "Pfad zu lang (" + std::to_string(deep.size() + 10) + " Bytes, höchstens " + std::to_string(PATH_MAX - 1) + ")"},
        {ENAMETOOLONG, longName,
         "Name im Pfad zu lang (" + std::to_string(NAME_MAX + 5) + " Bytes, höchstens " + std::to_string(NAME_MAX) + ")"},
        {EROFS, "/mnt/Pos01.qvx", "Dateisystem nur lesbar"},
        {EACCES, "/mnt/Pos01.qvx", "Keine Berechtigung"},
        {ENOSPC, "/mnt/Pos01.qvx", "Kein Speicherplatz mehr auf dem Datenträger"},
        {ENOENT, "/mnt/Pos01.qvx", "Datei oder Ordner nicht vorhanden"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileErrorCause(c.error, c.path), c.cause) << c.error;
    // Anything else in the system's words, never nothing.
    EXPECT_FALSE(FileErrorCause(EIO, "/mnt/Pos01.qvx").empty());
}

}  // namespace
