#pragma once
// Test helpers: a scratch folder that every per-user path points into (registry, XDG folders), so no
// test touches the real home; and a way to run one test of the same program in a child process.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

class ScratchEnv
{
public:
    ScratchEnv()
    {
        char tmpl[] = "/tmp/qor-test-XXXXXX";
        dir_ = mkdtemp(tmpl);
        Set("QOR_REGISTRY", dir_ + "/config/qor/registry.xml");
        Set("QOR_REGISTRY_MACHINE", dir_ + "/machine/registry.xml");
        Set("XDG_CONFIG_HOME", dir_ + "/config");
        Set("XDG_CONFIG_DIRS", dir_ + "/etc");
        Set("XDG_STATE_HOME", dir_ + "/state");
        Set("XDG_DATA_HOME", dir_ + "/data");
        Set("QOR_BASE_DIR", dir_ + "/suite");
        std::filesystem::create_directories(dir_ + "/suite/bin");
        // The combination norms as shipped (a copy: a test may damage its own): a calculation in the
        // scratch suite then combines as the installed one does.
        if (const char* source = std::getenv("QOR_SOURCE_DIR"))
            std::filesystem::copy(std::string(source) + "/data/kombo", dir_ + "/suite/kombo");
    }
    ~ScratchEnv()
    {
        for (auto& [name, old] : saved_) {
            if (old)
                setenv(name.c_str(), old->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchEnv(const ScratchEnv&) = delete;
    ScratchEnv& operator=(const ScratchEnv&) = delete;

    const std::string& Dir() const { return dir_; }
    std::string Path(const std::string& rel) const { return dir_ + "/" + rel; }

    void Set(const std::string& name, const std::string& value)
    {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::string dir_;
    std::map<std::string, std::optional<std::string>> saved_;
};

inline std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileText(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Starts this test program again with only the named test and extra environment settings; the
// child inherits the current environment (the scratch paths included). Answers the child's pid.
inline pid_t StartSelf(const std::string& testName, const std::vector<std::string>& extraEnv)
{
    std::vector<std::string> args = {"/proc/self/exe", "--gtest_filter=" + testName};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

// The exit code of a started child (-1 when it did not end normally).
inline int WaitChild(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int RunSelf(const std::string& testName, const std::vector<std::string>& extraEnv)
{
    const pid_t pid = StartSelf(testName, extraEnv);
    return pid < 0 ? -1 : WaitChild(pid);
}
