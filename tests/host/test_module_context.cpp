// The module's context builds the settings object and the default parser, and a reset gives fresh
// ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "host/module_context.h"
#include "services/regsettings.h"
#include "values/cdouble.h"
#include "values/qor_parser.h"

namespace {

TEST(ModuleContext, OwnsTheSettingsAndTheDefaultParserAndAResetGivesFreshOnes)
{
    // The settings object reads the registry and writes the start-up log: both in a scratch folder.
    std::string scratch = (std::filesystem::temp_directory_path() / "qor-context-XXXXXX").string();
    ASSERT_NE(mkdtemp(scratch.data()), nullptr);
    setenv("QOR_REGISTRY", (scratch + "/registry.xml").c_str(), 1);
    setenv("QOR_REGISTRY_MACHINE", (scratch + "/machine.xml").c_str(), 1);
    setenv("XDG_STATE_HOME", scratch.c_str(), 1);
    setenv("XDG_DATA_HOME", scratch.c_str(), 1);

    ModuleContext& context = ModuleContext::Get();
    EXPECT_EQ(&TheRegSettings(), &context.Settings());
    EXPECT_EQ(&DefaultParser(), &context.DefaultParser());
    EXPECT_EQ(CDouble(1.0).GetParser(), &context.DefaultParser());

    // State left in both, as a first load of the module would leave it.
    TheRegSettings().m_projectDir = "/erster/Lauf";
    double result = 0;
    DefaultParser().Evaluate("unbekannt+1", &result);
    ASSERT_FALSE(DefaultParser().GetWarnings().empty());

    ModuleContext::Reset();
    ModuleContext& fresh = ModuleContext::Get();
    EXPECT_EQ(&TheRegSettings(), &fresh.Settings());
    EXPECT_EQ(&DefaultParser(), &fresh.DefaultParser());
    EXPECT_NE(TheRegSettings().m_projectDir, "/erster/Lauf");
    EXPECT_TRUE(DefaultParser().GetWarnings().empty());
    ModuleContext::Reset();
    std::filesystem::remove_all(scratch);
}

}  // namespace
