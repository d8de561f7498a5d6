#include "services/filecopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/atomic_file.h"

bool CopyFileWithStatus(const std::string& destination, const std::string& source)
{
    struct stat src{};
    if (stat(source.c_str(), &src) != 0 || !S_ISREG(src.st_mode))
        return false;
    struct stat dst{};
    if (stat(destination.c_str(), &dst) == 0 && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino)
        return false;
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    // The copy takes the source's status, a read-only one too, so an earlier copy that became
    // read-only that way is replaced as well.
    AtomicFileOptions options;
    options.replaceReadOnly = true;
    AtomicFile out(destination, options);
    std::vector<char> block(65536);
    while (!out.Error()) {
        const ssize_t n = read(in, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            out.Fail(errno);
        if (n <= 0)
            break;
        out.Write(block.data(), static_cast<size_t>(n));
    }
    close(in);
    const timespec times[2] = {src.st_atim, src.st_mtim};
    if (out.Fd() >= 0 && (fchmod(out.Fd(), src.st_mode & 07777) != 0 || futimens(out.Fd(), times) != 0))
        out.Fail(errno);
    return out.Commit() == 0;
}

bool SetFileReadOnly(const std::string& path, bool on)
{
    struct stat st{};
    if (stat(path.c_str(), &st) != 0)
        return false;
    const mode_t mode = on ? (st.st_mode & 07777 & ~static_cast<mode_t>(0222)) : ((st.st_mode & 07777) | S_IWUSR);
    return chmod(path.c_str(), mode) == 0;
}
