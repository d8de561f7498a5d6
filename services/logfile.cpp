#include "services/logfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>

#include "base/numtext.h"

namespace {

std::string Digits(int value, int width)
{
    return PadString(IntToString(value, 10), width, 1, '0', false, false);
}

void MakeParentFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
}

// Opens the log for one line: the file must open for appending and no other writer may hold it.
int OpenForLine(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

QorSystemTime GetSystemTimeUtc()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm parts{};
    gmtime_r(&now.tv_sec, &parts);
    QorSystemTime t;
    t.year = parts.tm_year + 1900;
    t.month = parts.tm_mon + 1;
    t.day = parts.tm_mday;
    t.hour = parts.tm_hour;
    t.minute = parts.tm_min;
    t.second = parts.tm_sec;
    t.milliseconds = static_cast<int>(now.tv_nsec / 1000000);
    return t;
}

std::string FormatLogStamp(const QorSystemTime& t)
{
    return "[" + Digits(t.day, 2) + "." + Digits(t.month, 2) + "." + Digits(t.year, 4) + " / " + Digits(t.hour, 2) +
           ":" + Digits(t.minute, 2) + ":" + Digits(t.second, 2) + ":" + Digits(t.milliseconds, 4) + "]";
}

bool CLogFile::WriteLine(const std::string& text)
{
    int fd = -1;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (attempt == 0 && access(path_.c_str(), F_OK) != 0)
            MakeParentFolders(path_);
        fd = OpenForLine(path_);
        if (fd >= 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (fd < 0)
        return false;
    const std::string line = FormatLogStamp(GetSystemTimeUtc()) + " " + text + "\n";
    size_t done = 0;
    bool ok = true;
    while (done < line.size()) {
        const ssize_t n = write(fd, line.data() + done, line.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    close(fd);
    return ok;
}
