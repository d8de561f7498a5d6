#include "suite/tektra/files_beside.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/atomic_file.h"
#include "base/file_error.h"

namespace {

// More than any output holds: what is larger is not kept, and said so when it is not put back.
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

bool FilesBeside::Stamp::operator==(const Stamp& o) const
{
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
}

std::optional<FilesBeside::Stamp> FilesBeside::StampOf(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

FilesBeside::FilesBeside(const std::string& positionPath)
{
    const std::string stem = positionPath.substr(0, positionPath.size() - 4);
    for (const char* ending : {".rtf", "2D.emf", "3D.bmp"}) {
        File file;
        file.path = stem + ending;
        file.before = StampOf(file.path);
        if (file.before) {
            std::string bytes;
            file.unread = ReadRegularFile(file.path, &bytes, kMaxKept) != 0;
            if (!file.unread)
                file.bytes = std::move(bytes);
        }
        files_.push_back(std::move(file));
    }
}

FilesBeside::Now FilesBeside::StateOf(const File& file)
{
    const std::optional<Stamp> now = StampOf(file.path);
    if (now == file.before)
        return Now::AsBefore;
    // This process never removes them: a file gone was taken away by another program.
    return now && PlacedByThisProcess(file.path) ? Now::Ours : Now::Others;
}

FilesBeside::Restored FilesBeside::Restore() const
{
    Restored restored;
    std::vector<const File*> ours;
    for (const File& file : files_) {
        const Now now = StateOf(file);
        if (now == Now::Others)
            Append(&restored.others, NameOf(file.path) + (StampOf(file.path) ? "" : " (entfernt)"));
        else if (now == Now::Ours)
            ours.push_back(&file);
    }
    // What goes first: on a full disk that makes the room for what comes back.
    std::stable_partition(ours.begin(), ours.end(), [](const File* file) { return !file->bytes; });
    for (const File* file : ours) {
        int error = 0;
        if (file->bytes)
            error = SaveFileAtomically(file->path, *file->bytes);
        else if (!file->unread && unlink(file->path.c_str()) != 0 && errno != ENOENT)
            error = errno;
        // A file that was there but could not be read before stays as the calculation wrote it.
        if (error || file->unread)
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
