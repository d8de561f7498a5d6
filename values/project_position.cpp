#include "values/project_position.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/numtext.h"

namespace {

// 0 for a regular file, else the errno that says why not (EISDIR for a folder or other kind).
int RegularFileError(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return errno;
    return S_ISREG(st.st_mode) ? 0 : EISDIR;
}

// A name that is not there, as opposed to one the system could not look at.
bool IsAbsent(int error)
{
    return error == ENOENT || error == ENOTDIR || error == EISDIR;
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// The resolved path, or empty with *error set.
std::string RealPath(const std::string& path, int* error)
{
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf))
        return std::string(buf);
    *error = errno;
    return std::string();
}

}  // namespace

bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string FindProjectPosition(const std::string& projectFolder, const std::string& fileName)
{
    return LookUpProjectPosition(projectFolder, fileName).path;
}

ProjectPositionLookup LookUpProjectPosition(const std::string& projectFolder, const std::string& fileName)
{
    ProjectPositionLookup out;
    if (!IsPlainFileName(fileName) || projectFolder.empty() || projectFolder.front() != '/') {
        out.status = ProjectPositionLookup::kNotPlain;
        return out;
    }
    // A file the system cannot look at (a path too long, a folder without permission) is not a
    // missing one: the caller says why.
    const auto unreachable = [&](const std::string& path, int error) {
        out.status = ProjectPositionLookup::kUnreachable;
        out.path = path;
        out.error = error;
        return out;
    };
    // A symbolic link in the folder may point anywhere: what it resolves to must still lie inside.
    const auto found = [&](const std::string& path) {
        int error = 0;
        const std::string folder = RealPath(projectFolder, &error);
        const std::string file = folder.empty() ? std::string() : RealPath(path, &error);
        if (folder.empty() || file.empty())
            return unreachable(folder.empty() ? projectFolder : path, error);
        const std::string prefix = folder == "/" ? folder : folder + "/";
        if (file.size() > prefix.size() && file.compare(0, prefix.size(), prefix) == 0) {
            out.status = ProjectPositionLookup::kFound;
            out.path = path;
        } else {
            out.status = ProjectPositionLookup::kOutside;
        }
        return out;
    };
    const std::string exact = Join(projectFolder, fileName);
    const int exactError = RegularFileError(exact);
    if (!exactError)
        return found(exact);
    if (!IsAbsent(exactError))
        return unreachable(exact, exactError);

    out.status = ProjectPositionLookup::kMissing;
    DIR* dir = opendir(projectFolder.c_str());
    if (!dir)
        return IsAbsent(errno) ? out : unreachable(projectFolder, errno);
    std::string best;
    int bestError = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (!EqualsNoCase(name, fileName) || (!best.empty() && name >= best))
            continue;
        const int error = RegularFileError(Join(projectFolder, name));
        if (!error || !IsAbsent(error))
            best = name, bestError = error;
    }
    closedir(dir);
    if (best.empty())
        return out;
    if (bestError)
        return unreachable(Join(projectFolder, best), bestError);
    return found(Join(projectFolder, best));
}

std::string ProjectFolderOfDocument(QVDOM_HDOC doc)
{
    const std::string path = QVDOM_GetCompleteFileName(doc);
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// ---- the head of a position document ----

bool ReadFilePrefix(const std::string& path, size_t count, std::string* bytes)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    std::string data(count, '\0');
    size_t got = 0;
    bool ok = true;
    while (got < count) {
        const ssize_t n = read(fd, data.data() + got, count - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (!ok)
        return false;
    data.resize(got);
    *bytes = std::move(data);
    return true;
}

std::string_view TextBeforeNul(std::string_view bytes)
{
    return bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
}

std::string FindHeaderValue(std::string_view text, std::string_view name)
{
    const size_t at = text.find(name);
    if (at == std::string_view::npos)
        return std::string();
    const size_t start = at + name.size() + 2;
    if (start > text.size())
        return std::string();
    const size_t end = text.find('"', start);
    if (end == std::string_view::npos)
        return std::string();
    return std::string(text.substr(start, end - start));
}

void ParsePosDocHeader(std::string_view head, std::string* progCode, std::string* moduleName, std::string* version)
{
    const std::string_view text = TextBeforeNul(head.substr(0, std::min(head.size(), kPosDocHeaderBytes)));
    *progCode = FindHeaderValue(text, "progname");
    *moduleName = FindHeaderValue(text, "modulename");
    if (version) {
        const size_t root = text.find("root");
        *version = root == std::string_view::npos ? std::string() : FindHeaderValue(text.substr(root), "version");
    }
}

int ReadPosDocHeader(const std::string& path, std::string* progCode, std::string* moduleName, std::string* version)
{
    std::string head;
    if (ReadFilePrefix(path, kPosDocHeaderBytes, &head))
        ParsePosDocHeader(head, progCode, moduleName, version);
    return 1;
}
