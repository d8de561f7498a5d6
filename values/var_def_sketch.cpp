// Drawing a sketch entry with the sibling sketch program. The program takes no arguments and leaves
// its drawing as "xxxx.emf" in its current folder; that folder is a private one made for the run,
// so no other file (an old drawing, a link planted by someone else) can pass for the drawing.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/lingo/lingo.h"
#include "platform/os/os_message.h"
#include "platform/rtfout/rtf_files.h"
#include "services/programs.h"
#include "services/regsettings.h"
#include "values/var_def.h"

namespace {

bool NotBefore(const timespec& t, const timespec& start)
{
    return t.tv_sec > start.tv_sec || (t.tv_sec == start.tv_sec && t.tv_nsec >= start.tv_nsec);
}

// The bytes of a plain file (no link) written at or after start, of at most maxBytes.
bool ReadDrawing(const std::string& path, const timespec& start, size_t maxBytes, std::string* bytes)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && NotBefore(st.st_mtim, start) &&
              static_cast<unsigned long long>(st.st_size) <= maxBytes;
    if (ok) {
        std::string data;
        char buffer[65536];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof(buffer));
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            data.append(buffer, static_cast<size_t>(n));
            if (data.size() > maxBytes) {
                ok = false;
                break;
            }
        }
        if (ok)
            *bytes = std::move(data);
    }
    close(fd);
    return ok;
}

}  // namespace

CVarDef::CVarDefSkizze::SketchResult CVarDef::CVarDefSkizze::RunSketchProgram()
{
    std::string program;
    TheRegSettings().GetString("", kSketchProgramSetting, &program, "");
    if (program.empty() || program[0] != '/') {
        QorMessageBox(LingTranslate("QOR Eingabe", "tektra_i_common", "VarDefGrid",
                                    "Es ist kein Zeichenprogramm eingerichtet. Tragen Sie den vollständigen "
                                    "Pfad des Zeichenprogramms in der Einstellung \"sketchProgram\" ein."),
                      std::string(), MB_OK | MB_ICONINFORMATION);
        return SketchNoProgram;
    }

    rtfout::TempFolder folder;
    if (!folder.Ok())
        return SketchNoDrawing;
    // The coarse clock is the one file times are taken from, so a file written right after the
    // start is never dated before it.
    timespec start{};
    clock_gettime(CLOCK_REALTIME_COARSE, &start);
    RunProgramAndWait(StringArray{program}, SW_SHOWNORMAL, folder.Path());
    std::string bytes;
    if (!ReadDrawing(folder.File("xxxx.emf"), start, kMaxPictureBytes, &bytes))
        return SketchNoDrawing;
    FreeFileBuffer();
    fileBuffer = std::move(bytes);
    return SketchLoaded;
}
