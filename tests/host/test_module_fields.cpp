// Module record fields by program and module name.
#include <gtest/gtest.h>

#include "host/module_fields.h"
#include "host/prog_db.h"
#include "services/scratch.h"

TEST(ModuleFields, ByProgramAndModuleName)
{
    ScratchEnv env;
    WriteFileText(env.Path("suite/pi/holz.pi"), "<root shortProgName=\"HOBA\" progName=\"Holzbalken\" shortModuleName=\"B1\""
                                               " moduleName=\"Balken\" materialGroup=\"Holz\" progType=\"0\" bModularisieren=\"1\">"
                                               "<interface/><icon/><additionalFiles num=\"1\" mask_0=\"%s.rtf\"/></root>");
    CProgDB db;
    EXPECT_EQ(GetModuleRecordKind(db, "QV-HOBA", "B1"), kModuleKindLibrary);
    EXPECT_EQ(GetModuleRecordMaterialGroup(db, "HOBA", "B1"), "Holz");
    EXPECT_EQ(GetModuleRecordKind(db, "HOBA", "B2"), -1);
    EXPECT_EQ(GetModuleRecordMaterialGroup(db, "QV-XX", "B1"), "");
}
