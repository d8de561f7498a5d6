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

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string RealPath(const std::string& path)
{
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

// A symbolic link in the folder may point anywhere: what it resolves to must still lie inside.
bool StaysInside(const std::string& projectFolder, const std::string& path)
{
    const std::string folder = RealPath(projectFolder), file = RealPath(path);
    if (folder.empty() || file.empty())
        return false;
    const std::string prefix = folder == "/" ? folder : folder + "/";
    return file.size() > prefix.size() && file.compare(0, prefix.size(), prefix) == 0;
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
    const auto found = [&](const std::string& path) {
        if (StaysInside(projectFolder, path))
            out.path = path;
        else
            out.status = ProjectPositionLookup::kOutside;
        return out;
    };
    const std::string exact = Join(projectFolder, fileName);
    if (IsRegularFile(exact))
        return found(exact);

    out.status = ProjectPositionLookup::kMissing;
    DIR* dir = opendir(projectFolder.c_str());
    if (!dir)
        return out;
    std::string best;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (!EqualsNoCase(name, fileName) || (!best.empty() && name >= best))
            continue;
        if (IsRegularFile(Join(projectFolder, name)))
            best = name;
    }
    closedir(dir);
    if (best.empty())
        return out;
    out.status = ProjectPositionLookup::kFound;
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
