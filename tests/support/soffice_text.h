#pragma once
// LibreOffice Writer as the reference reader of our RTF: found on the PATH, run with a profile and
// home of its own (so parallel runs do not share one), converting to UTF-8 text.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/rtfout/rtf_files.h"

inline std::string FindSoffice()
{
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin";
    size_t p = 0;
    while (p <= dirs.size()) {
        size_t end = dirs.find(':', p);
        if (end == std::string::npos)
            end = dirs.size();
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(p, end - p)) / "soffice";
        if (!candidate.parent_path().empty() && candidate.is_absolute() && access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        p = end + 1;
    }
    return {};
}

// Converts the files with one LibreOffice run into outdir ("txt:Text (encoded):UTF8", "pdf"); answers
// whether it ran to its end.
inline bool ConvertWithSoffice(const std::string& soffice, const rtfout::TempFolder& folder,
                               const std::vector<std::string>& files, const std::string& filter,
                               const std::string& outdir)
{
    const std::string home = folder.File("home");
    const std::string profile = "-env:UserInstallation=file://" + folder.File("profile");
    std::filesystem::create_directories(home);
    std::vector<const char*> argv = {soffice.c_str(), profile.c_str(), "--headless", "--norestore", "--convert-to",
                                     filter.c_str(), "--outdir", outdir.c_str()};
    for (const std::string& f : files)
        argv.push_back(f.c_str());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("HOME", home.c_str(), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(soffice.c_str(), const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    // A generous time: a first run sets up its profile. A LibreOffice that hangs is stopped and the
    // conversion fails.
    int status = 0;
    for (int tenths = 0; waitpid(pid, &status, WNOHANG) == 0; ++tenths) {
        if (tenths == 3000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        usleep(100000);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline std::string ConvertToText(const std::string& soffice, const rtfout::TempFolder& folder, const std::string& rtf)
{
    const std::string outdir = folder.File("txt");
    ConvertWithSoffice(soffice, folder, {rtf}, "txt:Text (encoded):UTF8", outdir);
    std::ifstream in(outdir + "/" + std::filesystem::path(rtf).stem().string() + ".txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    if (text.rfind("\xef\xbb\xbf", 0) == 0)
        text.erase(0, 3);
    return text;
}
