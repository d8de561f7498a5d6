#include "suite/pevacalc/support_forces.h"

#include <cmath>

#include "suite/pevacalc/core/data/export_marks.h"

namespace pevacalc {
namespace {

// Marks the folders written here, so that a second calculation replaces them and nothing else.
constexpr const char* kMarker = kSupportExportMark;
// Forces smaller than this (kN/m) count as none: a direction that carries none is not exported.
constexpr double kNoForce = 1e-9;

std::string SupportName(size_t index)
{
    std::string name;
    for (size_t i = index + 1; i > 0; i = (i - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (i - 1) % 26));
    return name;
}

void AddValue(QVDOM_HELEM folder, const std::string& desc, double value)
{
    const QVDOM_HELEM v = QVDOM_AddChildElement(folder, "value");
    QVDOM_SetString(v, "desc", desc.c_str());
    QVDOM_SetString(v, "unit", "kN/m");
    QVDOM_SetDouble(v, "val", value);
}

QVDOM_HELEM AddFolder(QVDOM_HELEM parent, const std::string& desc)
{
    const QVDOM_HELEM f = QVDOM_AddChildElement(parent, "folder");
    QVDOM_SetString(f, "desc", desc.c_str());
    return f;
}

}  // namespace

std::vector<AuflagerRecord> SupportForceRecords(const std::vector<std::string>& actions,
                                                const std::vector<std::vector<BeamResult>>& perRafter)
{
    std::vector<AuflagerRecord> out;
    for (size_t i = 0; i < actions.size(); ++i) {
        size_t support = 0;
        for (size_t r = 0; r < perRafter.size(); ++r) {
            if (i >= perRafter[r].size())
                continue;
            for (const SupportForce& f : perRafter[r][i].supports) {
                AuflagerRecord rec;
                rec.einw = static_cast<int>(i) + 1;
                rec.einwDesc = actions[i];
                rec.bauteil = static_cast<int>(r) + 1;
                rec.lager = SupportName(support++);
                rec.x = f.x;
                rec.Av = f.fz;
                rec.Ah = f.fx;
                out.push_back(std::move(rec));
            }
        }
    }
    return out;
}

void WriteSupportExports(const std::vector<AuflagerRecord>& forces, QVDOM_HELEM root)
{
    if (root == 0)
        return;
    QVDOM_HELEM exports = QVDOM_FindFirstChild(root, "exports");
    if (exports == 0 && forces.empty())
        return;
    if (exports == 0)
        exports = QVDOM_AddChildElement(root, "exports");
    for (QVDOM_HELEM f = QVDOM_FindFirstChild(exports, "folder"); f != 0;) {
        const QVDOM_HELEM next = QVDOM_FindNextChild(f, "folder");
        if (QVDOM_GetIntWithDefault(f, kMarker, 0, 1) != 0)
            QVDOM_DeleteElement(f);
        f = next;
    }
    std::vector<std::string> names;
    for (const AuflagerRecord& rec : forces) {
        bool known = false;
        for (const std::string& n : names)
            known = known || n == rec.lager;
        if (!known)
            names.push_back(rec.lager);
    }
    const struct {
        const char* desc;
        const char* component;
        double AuflagerRecord::*value;
    } directions[] = {{"z-z", "Av", &AuflagerRecord::Av}, {"x-x", "Ah", &AuflagerRecord::Ah}};
    for (const std::string& name : names) {
        const QVDOM_HELEM support = AddFolder(exports, name);
        QVDOM_SetInt(support, kMarker, 1);
        for (const auto& d : directions) {
            bool any = false;
            for (const AuflagerRecord& rec : forces)
                any = any || (rec.lager == name && std::abs(rec.*d.value) > kNoForce);
            if (!any)
                continue;
            const QVDOM_HELEM direction = AddFolder(support, d.desc);
            for (const AuflagerRecord& rec : forces) {
                if (rec.lager != name)
                    continue;
                const QVDOM_HELEM action = AddFolder(direction, std::to_string(rec.einw) + ": " + rec.einwDesc);
                AddValue(action, std::string("max ") + d.component, rec.*d.value);
                AddValue(action, std::string("min ") + d.component, rec.*d.value);
            }
        }
    }
}

}  // namespace pevacalc
