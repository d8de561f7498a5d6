#pragma once
// The scratch folder of a fuzz run: on disk (TMPDIR, else /var/tmp), never in /dev/shm, where a
// large or deep input written again and again fills memory; removed with everything in it when
// the run ends.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::string& FuzzScratchFolder(const char* name)
{
    static const std::string folder = [name] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/var/tmp") + "/" + name + "-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    static const bool removed = [] {
        // A run ends by exit(): the folder goes then (a crash leaves it for the finding's analysis).
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        });
        return true;
    }();
    (void)removed;
    return folder;
}
