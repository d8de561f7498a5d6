#pragma once
// The files a calculation writes beside a position (its output and the output's sketch pictures),
// as they were before it ran: put back when what it calculated is not written under the position's
// name, so that they go on belonging to the position's file. Only what this process wrote is put
// back: what another program wrote or removed there meanwhile is its own, and stays.
//
// Taking them costs a few system calls and reads nothing: each file is held open, and since every
// writer of the suite puts a new file in place instead of writing into the old one, the old one
// stays readable through that descriptor until it is put back or let go. A run that writes nothing
// pays no more than opening them.
#include <optional>
#include <string>
#include <vector>

#include "base/atomic_file.h"

class FilesBeside
{
public:
    // Takes them as they are now (a file not there is remembered as missing). A position whose name
    // does not end in ".qvx" has none: no output is written beside it.
    explicit FilesBeside(const std::string& positionPath);
    ~FilesBeside();
    FilesBeside(FilesBeside&&) = default;
    FilesBeside(const FilesBeside&) = delete;
    FilesBeside& operator=(const FilesBeside&) = delete;
    FilesBeside& operator=(FilesBeside&&) = delete;

    // What putting them back left as it is, by file name, ", "-joined.
    struct Restored
    {
        std::string failed;  // still as this process wrote them: could not be put back (with why)
        std::string others;  // written or removed by another program meanwhile: left so
        bool AsBefore() const { return failed.empty() && others.empty(); }
        // Says what is not as before the calculation; empty when all is.
        std::string Note() const;
    };
    // Puts back each file that this process wrote since (one that was missing goes).
    Restored Restore() const;
    // The files another program wrote or removed since, ", "-joined; empty when none.
    std::string ChangedElsewhere() const;

private:
    struct File
    {
        std::string path;
        FileIdentity before;  // one that does not exist when there was no file
        // The file as it was: held open (-1 when it could not be opened) until it is first put back,
        // then its content (none when it could not be read, with the errno).
        mutable int fd = -1;
        mutable std::optional<std::string> bytes;
        mutable int readError = 0;
    };
    enum class Now { AsBefore, Ours, Others };
    static Now StateOf(const File& file);
    // Reads the earlier content of a file held open, and lets the open file go.
    static void ReadEarlier(const File& file);

    std::vector<File> files_;
};
