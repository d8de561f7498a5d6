// What the user entered, told from what showing or calculating the position derives: the window's
// fingerprints of a position, which decide whether it counts as changed.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "suite/tektra/host_window.h"
#include "suite/tektra/position_parts.h"

namespace {

// What showing the position records (the sketch pictures last written) is no change the user made
// either, no more than what a calculation derives (kDerivedElements).
constexpr const char* kRecordedSteu[] = {"skizze2d_datei", "skizze3d_datei"};
// How the sketches are shown: kept with the position, but no change of its data.
constexpr const char* kViewSteu[] = {
    "bemassung2d",         "bemassung3d",         "lasten2d",           "lasten3d",
    "hlasten2d",           "hlasten3d",           "vlasten2d",          "vlasten3d",
    "zlasten2d",           "zlasten3d",           "auflager2d",         "auflager3d",
    "schriftgrad2d",       "schriftgrad3d",       "erdreich2d",         "erdreich3d",
    "grundwasser2d",       "grundwasser3d",       "schichten2d",        "schichten3d",
    "koecherloch2d",       "koecherloch3d",       "querschnittsverst2d", "querschnittsverst3d",
    "fundtransparent2d",   "fundtransparent3d",   "perspektive3d",      "anzsparren3d"};
constexpr const char* kViewSteuPrefix = "skizzeresult_";

bool IsViewSetting(const char* name)
{
    return std::any_of(std::begin(kViewSteu), std::end(kViewSteu), [name](const char* v) { return !std::strcmp(v, name); }) ||
           !std::strncmp(name, kViewSteuPrefix, std::strlen(kViewSteuPrefix));
}

QVDOM_HELEM Steu(QVDOM_HDOC doc)
{
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    const QVDOM_HELEM input = root ? QVDOM_FindFirstChild(root, "input") : 0;
    return input ? QVDOM_FindFirstChild(input, "steu") : 0;
}

}  // namespace

std::string HostWindow::DataPrint(QVDOM_HDOC doc)
{
    const QVDOM_HDOC copy = CopyDocument(doc);
    const QVDOM_HELEM root = QVDOM_GetRootElement(copy);
    if (!root) {
        QVDOM_CloseDoc(copy);
        return std::string();
    }
    for (const char* name : kDerivedElements)
        QVDOM_DeleteAllElements(root, name);
    if (const QVDOM_HELEM info = QVDOM_FindFirstChild(root, "info"))
        for (const char* name : kDerivedInfo)
            QVDOM_DeleteAttr(info, name);
    if (const QVDOM_HELEM steu = Steu(copy)) {
        std::vector<std::string> names;
        for (QVDOM_HATTR a = QVDOM_GetFirstAttrHandle(steu); a; a = QVDOM_GetNextAttrHandle(a))
            if (IsViewSetting(QVDOM_GetAttrNameByHandle(a)))
                names.push_back(QVDOM_GetAttrNameByHandle(a));
        names.insert(names.end(), std::begin(kRecordedSteu), std::end(kRecordedSteu));
        for (const std::string& name : names)
            QVDOM_DeleteAttr(steu, name.c_str());
    }
    const std::string print = Digest(root);
    QVDOM_CloseDoc(copy);
    return print;
}

std::string HostWindow::ViewPrint(QVDOM_HDOC doc)
{
    std::string print;
    if (const QVDOM_HELEM steu = Steu(doc))
        for (QVDOM_HATTR a = QVDOM_GetFirstAttrHandle(steu); a; a = QVDOM_GetNextAttrHandle(a))
            if (IsViewSetting(QVDOM_GetAttrNameByHandle(a))) {
                std::string bytes(static_cast<size_t>(std::max(0, QVDOM_GetBinDataByHandle(a, nullptr, 0))), '\0');
                bytes.resize(static_cast<size_t>(
                    std::max(0, QVDOM_GetBinDataByHandle(a, bytes.data(), static_cast<int>(bytes.size())))));
                print += std::string(QVDOM_GetAttrNameByHandle(a)) + "=" + QVDOM_GetStringByHandle(a) + "/" + bytes + ";";
            }
    return print;
}
