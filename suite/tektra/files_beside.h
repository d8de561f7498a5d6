#pragma once
// The files a calculation writes beside a position (its output and the output's sketch pictures),
// as they were before it wrote them: put back when what it calculated is not written under the
// position's name, so that they go on belonging to the position's file. Only what this process
// wrote is put back, and only to what was there right before this process wrote it: what another
// program wrote or removed there meanwhile, before the calculation's writes or after them, is its
// own, and stays.
//
// Taking them costs a few system calls and reads nothing: each file is held open, and since every
// writer of the suite puts a new file in place instead of writing into the old one, the old one
// stays readable through that descriptor until it is put back or let go. Right before this process
// puts a file of its own in place of one of them, the file there then is held open the same way
// (the atomic write tells of it). A run that writes nothing pays no more than opening them.
#include <optional>
#include <string>
#include <vector>

#include "base/atomic_file.h"

// The fingerprint of a file's bytes; empty when it cannot be read.
std::string FileDigest(const std::string& path);

class FilesBeside
{
public:
    // Takes them as they are now (a file not there is remembered as missing). A position whose name
    // does not end in ".qvx" has none: no output is written beside it.
    explicit FilesBeside(const std::string& positionPath);
    ~FilesBeside();
    // The writes of the process are watched on its behalf: it stays where it was made.
    FilesBeside(const FilesBeside&) = delete;
    FilesBeside& operator=(const FilesBeside&) = delete;

    // What putting them back left as it is, by file name, ", "-joined.
    struct Restored
    {
        std::string failed;   // still as this process wrote them: could not be put back (with why)
        std::string others;   // written by another program meanwhile: left or put back so
        std::string removed;  // removed by another program meanwhile: left so, or removed again
        bool AsBefore() const { return failed.empty() && others.empty() && removed.empty(); }
        // Says what is not as before the calculation; empty when all is.
        std::string Note() const;
    };
    // Puts back each file that this process wrote since, as it was right before (one that was
    // missing then goes).
    Restored Restore() const;
    // A file another program wrote or removed since they were taken.
    struct Elsewhere
    {
        std::string name;
        bool removed = false;   // it removed the file (else it wrote it)
        bool replaced = false;  // this process wrote its own over it afterwards (the calculation kept)
        bool operator==(const Elsewhere&) const = default;
    };
    // Each such file, in the order of the files; none put back by Restore counts as replaced.
    std::vector<Elsewhere> OthersWrites() const;
    // Takes note of what this process has written since, by content: a file another program writes
    // later with the same bytes counts as this process's (it is the calculation's output all the
    // same), as one written with the bytes it had before counts as unchanged. Called when the
    // calculation has written.
    void NoteWrites() const;

private:
    // A file as it stood at one moment: held open (-1 when it could not be opened) until it is
    // first put back, then its content (none when it could not be read, with the errno).
    struct Earlier
    {
        FileIdentity identity;  // one that does not exist when there was no file
        mutable int fd = -1;
        mutable std::optional<std::string> bytes;
        mutable int readError = 0;
    };
    struct File
    {
        std::string path;
        // Where a write of it is put in place, links followed: its folder and its name there
        // (unknown when the way is refused: nothing is written there then).
        std::string target;
        bool placeKnown = false;
        dev_t folderDevice = 0;
        ino_t folderInode = 0;
        Earlier started;                  // when the calculation started
        std::optional<Earlier> replaced;  // right before this process first put its own in place
        mutable std::string ours;         // the fingerprint of what this process wrote, once noted
        mutable bool theirsPutBack = false;
    };
    // `FolderGone`: the file went with its folder (renamed, moved, removed), which its owner says
    // itself: neither told as removed by another program nor put back.
    enum class Now { AsBefore, Ours, Others, FolderGone };
    // Time and place alone do not tell a change: a file written anew with the same bytes is the same.
    static Now StateOf(const File& file);
    // Whether the file at `path` holds the bytes `earlier` held (read, and let go, to know).
    static bool SameBytes(const Earlier& earlier, const std::string& path);
    static Earlier Take(const std::string& path);
    // Reads the content of a file held open, and lets the open file go.
    static void ReadEarlier(const Earlier& earlier);
    // What this process is about to replace in the folder `dir`: kept when it is one of the files.
    void BeforeWrite(int dir, const std::string& name);
    // Whether another program wrote (other bytes) or removed the file before this process first
    // replaced it.
    static bool OthersBeforeOurs(const File& file);

    std::vector<File> files_;
    int watch_ = 0;
    mutable bool restored_ = false;
};
