#pragma once
// What the output tests share: reading a written file whole, and finding a program on the PATH.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace outputtest {

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The absolute path of an executable `name` in a folder of PATH; empty when there is none.
inline std::string FindProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/usr/local/bin";
    for (size_t p = 0; p <= dirs.size();) {
        size_t end = dirs.find(':', p);
        if (end == std::string::npos)
            end = dirs.size();
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(p, end - p)) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        p = end + 1;
    }
    return {};
}

}  // namespace outputtest
