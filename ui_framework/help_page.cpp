#include "ui_framework/help_page.h"

#include <sys/stat.h>

#include "platform/lingo/lingo.h"
#include "platform/os/os_message.h"
#include "platform/os/os_process.h"

namespace {

// The name with '/' separators, or empty when it is absolute or climbs out of its folder.
std::string RelativeName(std::string name)
{
    for (char& c : name)
        if (c == '\\')
            c = '/';
    if (name.empty() || name[0] == '/')
        return std::string();
    size_t from = 0;
    while (from <= name.size()) {
        const size_t cut = std::min(name.find('/', from), name.size());
        if (name.compare(from, cut - from, "..") == 0 && cut - from == 2)
            return std::string();
        from = cut + 1;
    }
    return name;
}

}  // namespace

bool OpenHelpPage(const std::string& folder, const std::string& name, const std::string& file,
                  const std::string& section)
{
    const std::string relative = RelativeName(name);
    const std::string path = folder + "/" + relative;
    struct stat st;
    if (relative.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        QorMessageBox(LingTranslate("QOR Eingabe", file, section, "Die Hilfeseite wurde nicht gefunden:") + "\n" +
                          (relative.empty() ? name : path),
                      "", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    const int error = QorOpenWithDesktop(path);
    if (error) {
        QorMessageBox(LingTranslate("QOR Eingabe", file, section, "Die Hilfeseite konnte nicht geöffnet werden:") +
                          "\n" + path + "\n" + QorErrorText(error),
                      "", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}
