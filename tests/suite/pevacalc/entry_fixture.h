#pragma once
// The fixture of the calculation library's entry tests: the library loaded from the suite folder
// with dlopen, positions built under `input`, PEVA_Calc run and its results read back as the module
// reads them.
#include <dlfcn.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "host/last_results.h"
#include "platform/docstore/qvdom.h"
#include "suite/pevacalc/result_check.h"

using CalcEntry = void (*)(QVDOM_HDOC, int);

class PevaCalcEntry : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const char* suite = std::getenv("QOR_SUITE_DIR");
        ASSERT_NE(suite, nullptr) << "QOR_SUITE_DIR is not set";
        const std::string path = std::string(suite) + "/lib/libPevaCalc.so";
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        calc_ = reinterpret_cast<CalcEntry>(dlsym(handle_, "PEVA_Calc"));
    }
    static void TearDownTestSuite()
    {
        if (handle_ != nullptr)
            dlclose(handle_);
        handle_ = nullptr;
        calc_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(calc_, nullptr) << "PEVA_Calc not exported with C linkage"; }
    void TearDown() override
    {
        for (QVDOM_HDOC d : docs_)
            QVDOM_CloseDoc(d);
    }

    // A new position of the kind with its elements under `input`.
    QVDOM_HDOC NewPosition(const char* kind)
    {
        const QVDOM_HDOC doc = QVDOM_CreateDoc("");
        docs_.push_back(doc);
        const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
        QVDOM_SetString(root, "progname", "PEVA");
        QVDOM_SetString(root, "modulename", kind);
        QVDOM_AddChildElement(root, "input");
        return doc;
    }
    QVDOM_HDOC OpenFixture(const char* name)
    {
        const char* src = std::getenv("QOR_SOURCE_DIR");
        EXPECT_NE(src, nullptr);
        const QVDOM_HDOC doc = QVDOM_OpenDoc((std::string(src) + "/tests/fixtures/host/" + name).c_str());
        EXPECT_NE(doc, 0u);
        docs_.push_back(doc);
        return doc;
    }

    static QVDOM_HELEM Element(QVDOM_HDOC doc, const std::string& path)
    {
        QVDOM_HELEM e = QVDOM_GetRootElement(doc);
        size_t start = 0;
        while (start <= path.size()) {
            const size_t end = std::min(path.find('\\', start), path.size());
            const std::string name = path.substr(start, end - start);
            QVDOM_HELEM child = QVDOM_FindFirstChild(e, name.c_str());
            if (child == 0)
                child = QVDOM_AddChildElement(e, name.c_str());
            e = child;
            start = end + 1;
        }
        return e;
    }
    static void Set(QVDOM_HDOC doc, const std::string& path, const std::map<std::string, double>& values)
    {
        const QVDOM_HELEM e = Element(doc, path);
        for (const auto& [name, value] : values)
            QVDOM_SetDouble(e, name.c_str(), value);
    }

    // An L1 position: building system, geometry, load values (EN 1991 with the German annex, the
    // main structure, unless the values say otherwise).
    QVDOM_HDOC L1(int systemTyp, const std::map<std::string, double>& system, std::map<std::string, double> last)
    {
        const QVDOM_HDOC doc = NewPosition("L1");
        Set(doc, "input\\wind", {{"systemTyp", systemTyp}});
        Set(doc, "input\\wind\\norm", {{"windHaupttragwerk", 1}});
        Set(doc, "input\\wind\\system", system);
        last.insert({"NormEC", 1});
        last.insert({"NormNAD", 1});
        Set(doc, "input\\wind\\last", last);
        return doc;
    }

    static int Abbruch(QVDOM_HDOC doc)
    {
        return QVDOM_GetIntWithDefault(QVDOM_FindFirstChild(QVDOM_GetRootElement(doc), "result"), "abbruch", -1, 1);
    }

    // Runs the entry and reads the results back as the module does.
    CLastResults Run(QVDOM_HDOC doc, int flag = 0)
    {
        calc_(doc, flag);
        CLastResults r;
        r.ReadLoadResults(QVDOM_GetRootElement(doc));
        return r;
    }

    static std::vector<const ResultLoadRecord*> LoadsOf(const CLastResults& r, const std::string& action)
    {
        std::vector<const ResultLoadRecord*> out;
        for (const ResultLoadRecord& l : r.m_loads)
            if (l.actionText == action)
                out.push_back(&l);
        return out;
    }

    static const WindZoneResult* Zone(const CLastResults& r, const std::string& direction, const std::string& set,
                                      const std::string& zone)
    {
        for (const WindDirectionResult& d : r.m_windDirections)
            if (d.desc == direction)
                for (const WindPressureCaseResult& s : d.pressureCases)
                    if (s.desc == set)
                        for (const WindZoneResult& z : s.areas)
                            if (z.zone == zone)
                                return &z;
        return nullptr;
    }

    inline static void* handle_ = nullptr;
    inline static CalcEntry calc_ = nullptr;
    std::vector<QVDOM_HDOC> docs_;
};


// Geometry of a flat roof 20 m × 10 m, 10 m high, with a rafter of 5 m span.
const std::map<std::string, double> kFlat = {{"windHausL", 20}, {"windHausB", 10}, {"windBauH", 10},
                                             {"stuetzweite", 5}};

inline std::map<std::string, double> With(std::map<std::string, double> base, const std::map<std::string, double>& more)
{
    for (const auto& [k, v] : more)
        base[k] = v;
    return base;
}
