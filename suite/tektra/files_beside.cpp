#include "suite/tektra/files_beside.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/atomic_file.h"
#include "base/file_error.h"
#include "base/numtext.h"

namespace {

// More than any output holds: a larger earlier file is not put back, and said so.
constexpr size_t kMaxKept = size_t(1) << 30;

std::string NameOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

void Append(std::string* list, const std::string& item)
{
    *list += (list->empty() ? "" : ", ") + item;
}

}  // namespace

FilesBeside::FilesBeside(const std::string& positionPath)
{
    if (positionPath.size() < 4 || !EqualsNoCase(positionPath.substr(positionPath.size() - 4), ".qvx"))
        return;
    const std::string stem = positionPath.substr(0, positionPath.size() - 4);
    for (const char* ending : {".rtf", "2D.emf", "3D.bmp"}) {
        File file;
        file.path = stem + ending;
        // The identity of what was opened, not of a file put in its place in between.
        struct stat st;
        file.fd = OpenRegularFile(file.path);
        if (file.fd >= 0 && fstat(file.fd, &st) == 0)
            file.before = FileIdentity::Of(st);
        else
            file.before = FileIdentityOf(file.path);
        files_.push_back(std::move(file));
    }
}

FilesBeside::~FilesBeside()
{
    for (const File& file : files_)
        if (file.fd >= 0)
            close(file.fd);
}

FilesBeside::Now FilesBeside::StateOf(const File& file)
{
    const FileIdentity now = FileIdentityOf(file.path);
    if (now == file.before)
        return Now::AsBefore;
    // This process never removes them: a file gone was taken away by another program.
    return now.exists && PlacedByThisProcess(file.path) ? Now::Ours : Now::Others;
}

void FilesBeside::ReadEarlier(const File& file)
{
    if (file.fd < 0)
        return;
    std::string bytes;
    file.readError = ReadWholeFile(file.fd, &bytes, kMaxKept);
    if (!file.readError)
        file.bytes = std::move(bytes);
    close(file.fd);
    file.fd = -1;
}

FilesBeside::Restored FilesBeside::Restore() const
{
    Restored restored;
    std::vector<const File*> ours;
    for (const File& file : files_) {
        const Now now = StateOf(file);
        if (now == Now::Others)
            Append(&restored.others, NameOf(file.path) + (FileIdentityOf(file.path).exists ? "" : " (entfernt)"));
        else if (now == Now::Ours)
            ours.push_back(&file);
    }
    // Everything is read before anything is written, and the open files let go: on a full disk the
    // room of the earlier files comes free, and what goes first makes the room for what comes back.
    for (const File* file : ours)
        ReadEarlier(*file);
    std::stable_partition(ours.begin(), ours.end(), [](const File* file) { return !file->before.exists; });
    for (const File* file : ours) {
        int error = 0;
        if (!file->before.exists) {
            // What the run made through a link that pointed nowhere goes, not the link: the user's
            // link goes on naming the place of the output.
            std::string made;
            error = FollowLinks(file->path, &made);
            if (!error && unlink(made.c_str()) != 0 && errno != ENOENT)
                error = errno;
        } else {
            error = file->bytes ? SaveFileAtomically(file->path, *file->bytes) : file->readError;
        }
        // A file that was there but could not be opened before stays as the calculation wrote it.
        if (error || (file->before.exists && !file->bytes))
            Append(&restored.failed,
                   NameOf(file->path) + (error ? " (" + FileErrorCause(error, file->path) + ")" : std::string()));
    }
    return restored;
}

std::string FilesBeside::ChangedElsewhere() const
{
    std::string names;
    for (const File& file : files_)
        if (StateOf(file) == Now::Others)
            Append(&names, NameOf(file.path));
    return names;
}

std::string FilesBeside::Restored::Note() const
{
    std::string note;
    if (!failed.empty())
        note += "Nicht wiederhergestellt: " + failed + ".";
    if (!others.empty())
        note += std::string(note.empty() ? "" : " ") +
                "Von einem anderen Programm geschrieben und so belassen: " + others + ".";
    return note;
}
