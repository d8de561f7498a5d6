#include "suite/tektra/files_beside.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/atomic_file.h"
#include "base/file_error.h"
#include "base/numtext.h"
#include "platform/docstore/qvdom.h"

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

std::string FileDigest(const std::string& path)
{
    unsigned char digest[16] = {};
    if (!QVDOM_GetFingerPrintOfFile(path.c_str(), digest))
        return std::string();
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

FilesBeside::FilesBeside(const std::string& positionPath)
{
    if (positionPath.size() < 4 || !EqualsNoCase(positionPath.substr(positionPath.size() - 4), ".qvx"))
        return;
    const std::string stem = positionPath.substr(0, positionPath.size() - 4);
    files_.reserve(3);
    for (const char* ending : {".rtf", "2D.emf", "3D.bmp"}) {
        File file;
        file.path = stem + ending;
        file.started = Take(file.path);
        struct stat folder;
        if (FollowLinks(file.path, &file.target) == 0) {
            const size_t slash = file.target.rfind('/');
            const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : file.target.substr(0, slash);
            if (stat(dir.c_str(), &folder) == 0) {
                file.placeKnown = true;
                file.folderDevice = folder.st_dev;
                file.folderInode = folder.st_ino;
            }
        }
        files_.push_back(std::move(file));
    }
    watch_ = WatchReplacements([this](int dir, const std::string& name) { BeforeWrite(dir, name); });
}

FilesBeside::~FilesBeside()
{
    if (watch_)
        StopWatchingReplacements(watch_);
    for (const File& file : files_)
        for (const Earlier* earlier : {&file.started, file.replaced ? &*file.replaced : nullptr})
            if (earlier && earlier->fd >= 0)
                close(earlier->fd);
}

FilesBeside::Earlier FilesBeside::Take(const std::string& path)
{
    Earlier earlier;
    // The identity of what was opened, not of a file put in its place in between.
    struct stat st;
    earlier.fd = OpenRegularFile(path);
    if (earlier.fd >= 0 && fstat(earlier.fd, &st) == 0)
        earlier.identity = FileIdentity::Of(st);
    else
        earlier.identity = FileIdentityOf(path);
    return earlier;
}

void FilesBeside::BeforeWrite(int dir, const std::string& name)
{
    struct stat folder;
    if (fstat(dir, &folder) != 0)
        return;
    for (File& file : files_)
        if (file.placeKnown && !file.replaced && file.folderDevice == folder.st_dev &&
            file.folderInode == folder.st_ino && NameOf(file.target) == name) {
            file.replaced = Take(file.target);
            // Still the file of the start: that one is held open already (on a full disk a second
            // hold would keep its room from coming free when it is let go).
            if (file.replaced->identity == file.started.identity && file.replaced->fd >= 0) {
                close(file.replaced->fd);
                file.replaced->fd = -1;
            }
        }
}

bool FilesBeside::OthersBeforeOurs(const File& file)
{
    if (!file.replaced || file.replaced->identity == file.started.identity)
        return false;
    if (!file.replaced->identity.exists || !file.started.identity.exists ||
        file.replaced->identity.size != file.started.identity.size)
        return true;
    ReadEarlier(*file.replaced);
    ReadEarlier(file.started);
    return !(file.replaced->bytes && file.started.bytes && *file.replaced->bytes == *file.started.bytes);
}

bool FilesBeside::SameBytes(const Earlier& earlier, const std::string& path)
{
    const FileIdentity now = FileIdentityOf(path);
    if (!now.exists || !earlier.identity.exists || now.size != earlier.identity.size)
        return false;
    ReadEarlier(earlier);
    std::string bytes;
    const int fd = OpenRegularFile(path);
    const bool read = fd >= 0 && ReadWholeFile(fd, &bytes, kMaxKept) == 0;
    if (fd >= 0)
        close(fd);
    return read && earlier.bytes && bytes == *earlier.bytes;
}

FilesBeside::Now FilesBeside::StateOf(const File& file)
{
    const FileIdentity now = FileIdentityOf(file.path);
    if (now == file.started.identity)
        return Now::AsBefore;
    if (struct stat folder; !now.exists && file.path.find('/') != std::string::npos && stat(file.path.substr(0, file.path.rfind('/')).c_str(), &folder) != 0)
        return Now::FolderGone;
    // This process never removes them: a file gone was taken away by another program.
    if (now.exists && PlacedByThisProcess(file.path))
        return Now::Ours;
    // Another program wrote what this process had written, or what stood there before.
    if (now.exists && !file.ours.empty() && FileDigest(file.path) == file.ours)
        return Now::Ours;
    return SameBytes(file.started, file.path) ? Now::AsBefore : Now::Others;
}

void FilesBeside::NoteWrites() const
{
    for (const File& file : files_)
        if (file.ours.empty() && StateOf(file) == Now::Ours)
            file.ours = FileDigest(file.path);
}

void FilesBeside::ReadEarlier(const Earlier& earlier)
{
    if (earlier.fd < 0)
        return;
    std::string bytes;
    earlier.readError = ReadWholeFile(earlier.fd, &bytes, kMaxKept);
    if (!earlier.readError)
        earlier.bytes = std::move(bytes);
    close(earlier.fd);
    earlier.fd = -1;
}

FilesBeside::Restored FilesBeside::Restore() const
{
    Restored restored;
    restored_ = true;
    std::vector<const File*> ours;
    for (const File& file : files_) {
        const Now now = StateOf(file);
        if (now == Now::Others)
            Append(FileIdentityOf(file.path).exists ? &restored.others : &restored.removed, NameOf(file.path));
        else if (now == Now::Ours)
            ours.push_back(&file);
    }
    // What stood there right before this process wrote its own: another program's, when it wrote
    // (or removed) the file after the calculation started.
    const auto earlierOf = [](const File* file) -> const Earlier& {
        return OthersBeforeOurs(*file) ? *file->replaced : file->started;
    };
    // Everything is read before anything is written, and the open files let go: on a full disk the
    // room of the earlier files comes free, and what goes first makes the room for what comes back.
    for (const File* file : ours) {
        ReadEarlier(earlierOf(file));
        if (OthersBeforeOurs(*file) && file->started.fd >= 0) {
            close(file->started.fd);
            file->started.fd = -1;
        }
    }
    std::stable_partition(ours.begin(), ours.end(), [&](const File* file) { return !earlierOf(file).identity.exists; });
    for (const File* file : ours) {
        const Earlier& earlier = earlierOf(file);
        int error = 0;
        if (!earlier.identity.exists) {
            // What the run made through a link that pointed nowhere goes, not the link: the user's
            // link goes on naming the place of the output.
            std::string made;
            error = FollowLinks(file->path, &made);
            if (!error && unlink(made.c_str()) != 0 && errno != ENOENT)
                error = errno;
        } else {
            error = earlier.bytes ? SaveFileAtomically(file->path, *earlier.bytes) : earlier.readError;
        }
        // A file that was there but could not be opened before stays as the calculation wrote it.
        if (error || (earlier.identity.exists && !earlier.bytes)) {
            Append(&restored.failed,
                   NameOf(file->path) + (error ? " (" + FileErrorCause(error, file->path) + ")" : std::string()));
        } else if (OthersBeforeOurs(*file)) {
            file->theirsPutBack = true;
            Append(earlier.identity.exists ? &restored.others : &restored.removed, NameOf(file->path));
        }
    }
    return restored;
}

std::vector<FilesBeside::Elsewhere> FilesBeside::OthersWrites() const
{
    std::vector<Elsewhere> writes;
    for (const File& file : files_) {
        const Now now = StateOf(file);
        if (now == Now::FolderGone)
            continue;
        if (file.theirsPutBack || now == Now::Others)
            writes.push_back({NameOf(file.path), !FileIdentityOf(file.path).exists, false});
        else if (!restored_ && now == Now::Ours && OthersBeforeOurs(file))
            writes.push_back({NameOf(file.path), !file.replaced->identity.exists, true});
    }
    return writes;
}

std::string FilesBeside::Restored::Note() const
{
    std::string note;
    if (!failed.empty())
        note += "Nicht wiederhergestellt: " + failed + ".";
    if (!others.empty())
        note += std::string(note.empty() ? "" : " ") +
                "Von einem anderen Programm geschrieben und so belassen: " + others + ".";
    if (!removed.empty())
        note += std::string(note.empty() ? "" : " ") +
                "Von einem anderen Programm entfernt und nicht wieder angelegt: " + removed + ".";
    return note;
}
