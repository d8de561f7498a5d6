#pragma once
// The surroundings of the benchmarks that run a position as the host does: the suite folder of
// this build (plug-in descriptions, the module and its calculation and output libraries), a
// private folder for the registry, state and data, and the sample project copied into it. Which
// sample is used is decided here, once: the largest position of the project once calculated.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/docstore/qvdom.h"
#include "platform/os/os_folders.h"

namespace bench_position {

namespace fs = std::filesystem;

struct Environment
{
    std::string base;      // the private folder
    std::string project;   // the sample project's copy
    std::string shipped;   // the largest sample as shipped (no results)
    std::string name;      // its file name
};

// Makes the folders and sets the environment; calculate(path) runs one position the way the
// benchmark's host does, so that the largest one can be told. Exits when no sample calculates.
template <class Calculate>
Environment SetUp(const char* samplesDir, Calculate calculate)
{
    Environment env;
    char tmpl[] = "/tmp/qor-bench-position-XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    env.base = tmpl;
    for (const char* sub : {"/state", "/data", "/config", "/project", "/shipped"})
        fs::create_directories(env.base + sub);
    env.project = env.base + "/project";
    // The benchmark lives in build/bench; the suite folder is its sibling.
    if (!std::getenv("QOR_BASE_DIR"))
        setenv("QOR_BASE_DIR", (QorExeDir() + "/../suite").c_str(), 1);
    setenv("QOR_REGISTRY", (env.base + "/registry.xml").c_str(), 1);
    setenv("XDG_STATE_HOME", (env.base + "/state").c_str(), 1);
    setenv("XDG_DATA_HOME", (env.base + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (env.base + "/config").c_str(), 1);
    setenv("QOR_HEADLESS", "1", 1);

    uintmax_t largest = 0;
    for (const auto& entry : fs::directory_iterator(samplesDir)) {
        if (entry.path().extension() != ".qvx")
            continue;
        const std::string probe = env.base + "/shipped/" + entry.path().filename().string();
        fs::copy_file(entry.path(), probe, fs::copy_options::overwrite_existing);
        calculate(probe);
        const uintmax_t size = fs::file_size(probe);
        if (size > largest) {
            largest = size;
            env.name = entry.path().filename().string();
        }
        fs::remove(probe);
        fs::remove(fs::path(probe).replace_extension(".rtf"));
    }
    if (env.name.empty()) {
        std::fprintf(stderr, "no sample position in %s\n", samplesDir);
        std::exit(1);
    }
    env.shipped = env.base + "/shipped/" + env.name;
    fs::copy_file(std::string(samplesDir) + "/" + env.name, env.shipped);
    std::printf("position: %s (%s bytes once calculated)\n", env.name.c_str(), std::to_string(largest).c_str());
    return env;
}

// A fresh copy of the shipped position in the project folder, without an output file; answers
// its path.
inline std::string FreshCopy(const Environment& env)
{
    const std::string path = env.project + "/" + env.name;
    fs::copy_file(env.shipped, path, fs::copy_options::overwrite_existing);
    std::error_code ec;
    fs::remove(fs::path(path).replace_extension(".rtf"), ec);
    return path;
}

inline void TearDown(const Environment& env)
{
    std::error_code ec;
    fs::remove_all(env.base, ec);
}

}  // namespace bench_position
