// Arbitrary bytes as a section catalogue and, after the line "<!--cache-->", its cache document.
// Every series and section is listed, loaded, filtered, valued, outlined and copied through a
// section handle; nothing may crash, read a blob
// past its records or hand out an outline whose three arrays differ in length.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "profiles/idx_pro.h"
#include "profiles/std_profile.h"

namespace {

std::string TempFolder()
{
    static std::string folder = [] {
        std::string pattern =
            (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/profil-fuzz-XXXXXX");
        if (!mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    return folder;
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void Check(bool ok, const char* what)
{
    if (!ok)
    {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string marker = "<!--cache-->";
    const size_t cut = bytes.find(marker);
    const std::string dir = TempFolder();
    Write(dir + "/profil.qzw", bytes.substr(0, cut));
    const std::string cachePath = dir + "/profil.v2.qzb";
    if (cut == std::string::npos)
        unlink(cachePath.c_str());
    else
        Write(cachePath, bytes.substr(cut + marker.size()));

    CStdProfile catalogue(dir + "/profil.qzw", dir + "/userProfil.qzw", "/dev/null");
    StringArray series;
    catalogue.GetSeriesNames(series);
    for (int s = 0; s < static_cast<int>(series.size()) && s < 50; ++s)
    {
        StringArray names;
        catalogue.GetProfileNames(series[s].c_str(), names, -1);
        StringArray filtered;
        catalogue.GetProfileNamesByIndex(s, filtered, 0);
        Check(filtered.size() <= names.size() || series.size() > 1, "a filter adds no section");
        for (int p = 0; p < static_cast<int>(names.size()) && p < 50; ++p)
        {
            catalogue.GetProfileType(s, p);
            std::vector<double> x, y;
            std::vector<int> kinds;
            if (catalogue.GetOutline(s, p, x, y, kinds))
                Check(x.size() == y.size() && y.size() == kinds.size() && !x.empty(), "outline arrays match");
            StringArray labels, symbols, units;
            std::vector<double> values;
            catalogue.GetSectionValues(s, p, labels, symbols, values, units);
            Check(values.empty() || values.size() == 17, "all rows or none");
            std::vector<double> cx, cy;
            if (catalogue.GetContour(s, p, cx, cy, 3))
                Check(cx.size() == cy.size() && cx.size() >= x.size(), "contour holds the outline's corners");
            CIdxPro section;
            section.SetHandle(catalogue.CreateCalculator(series[s], names[p]));
            CIdxPro copy(section);
            Check(copy.Handle() != section.Handle() || section.Handle() < 0, "a copy has its own handle");
            copy.Summary();
        }
        const QVDOM_HDOC sorted = QVDOM_CreateDoc("sorted.qvx");
        catalogue.WriteSeriesSorted(s, QVDOM_GetRootElement(sorted));
        QVDOM_CloseDoc(sorted);
    }
    return 0;
}
