#include "base/file_error.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

std::string FileErrorCause(int error, const std::string& path)
{
    switch (error) {
    case ENAMETOOLONG: {
        // The system counts bytes, the terminating zero included.
        if (path.size() >= PATH_MAX)
            return "Pfad zu lang (" + std::to_string(path.size()) + " Bytes, höchstens " +
                   std::to_string(PATH_MAX - 1) + ")";
        size_t longest = 0;
        for (size_t start = 0; start <= path.size();) {
            const size_t end = std::min(path.find('/', start), path.size());
            longest = std::max(longest, end - start);
            start = end + 1;
        }
        if (longest > NAME_MAX)
            return "Name im Pfad zu lang (" + std::to_string(longest) + " Bytes, höchstens " +
                   std::to_string(NAME_MAX) + ")";
        return "Pfad zu lang";
    }
    case EROFS: return "Dateisystem nur lesbar";
    case EPERM: {
        struct stat st{};
        if (!path.empty() && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && st.st_uid != geteuid() &&
            st.st_uid != 0)
            return "Verweis eines anderen Benutzers, dem nicht gefolgt wird";
        return "Keine Berechtigung";
    }
    case EACCES: return "Keine Berechtigung";
    case ENOSPC:
    case EDQUOT: return "Kein Speicherplatz mehr auf dem Datenträger";
    case ENOENT: return "Datei oder Ordner nicht vorhanden";
    default: break;
    }
    char buf[256];
    // The GNU form answers a pointer that may or may not be buf.
    const char* text = strerror_r(error, buf, sizeof buf);
    return text && *text ? std::string(text) : "Fehler " + std::to_string(error);
}
