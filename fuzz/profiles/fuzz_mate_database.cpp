// Arbitrary bytes as the standard material database and, after the line "<!--user-->", the user
// database. Every category, subcategory, norm and object is listed and looked up, formulas
// evaluated; nothing may crash or hang.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "profiles/mate_handler.h"

namespace {

std::string Folder()
{
    static std::string folder = [] {
        std::string pattern =
            (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/mate-fuzz-XXXXXX");
        if (!mkdtemp(pattern.data()))
            std::abort();
        std::filesystem::create_directories(pattern + "/suite/bin");
        std::filesystem::create_directories(pattern + "/data/qor");
        setenv("QOR_BASE_DIR", (pattern + "/suite").c_str(), 1);
        setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (pattern + "/state").c_str(), 1);
        return pattern;
    }();
    return folder;
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string marker = "<!--user-->";
    const size_t cut = bytes.find(marker);
    const std::string dir = Folder();
    Write(dir + "/suite/qvmate.qzm", bytes.substr(0, cut));
    Write(dir + "/data/qor/userMate.qzm", cut == std::string::npos ? "<root/>" : bytes.substr(cut + marker.size()));

    CMateHandler handler;
    handler.WriteTextDump("/dev/null");
    StringArray categories;
    handler.GetCategoryNames(categories);
    int lookups = 0;
    for (const std::string& k : categories)
    {
        StringArray subs;
        handler.GetSubcategoryNames(k, subs);
        for (const std::string& u : subs)
        {
            StringArray norms;
            handler.GetNormNames(k, u, norms);
            for (const std::string& n : norms)
            {
                StringArray objects;
                handler.GetObjectNames(k, u, n, objects);
                handler.GetDefaultObjectName(k, u, n);
                for (const std::string& o : objects)
                {
                    if (++lookups > 200)
                        return 0;
                    CMateObj obj;
                    handler.GetMateObj(obj, k, u, n, o);
                    CMateObj again;
                    handler.GetMateObj(again, k, u, n, o);
                    if (again.values != obj.values)
                        std::abort();
                    StringArray shortNames, valueTexts;
                    obj.GetPropertyLists(shortNames, valueTexts);
                    if (shortNames.size() != valueTexts.size() || shortNames.size() != obj.propertyElements.size())
                        std::abort();
                    obj.HasZeroValue();
                }
            }
        }
    }
    return 0;
}
