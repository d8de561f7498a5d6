#include "host/module_fields.h"

#include "host/prog_db.h"

namespace {

const CModuleRecord* RecordOf(const CProgDB& db, std::string program, const std::string& module)
{
    if (program.rfind("QV-", 0) == 0)
        program.erase(0, 3);
    return db.FindModule(program, module);
}

}  // namespace

int GetModuleRecordKind(const CProgDB& db, const std::string& program, const std::string& module)
{
    const CModuleRecord* record = RecordOf(db, program, module);
    return record ? record->m_progType : -1;
}

std::string GetModuleRecordMaterialGroup(const CProgDB& db, const std::string& program, const std::string& module)
{
    const CModuleRecord* record = RecordOf(db, program, module);
    return record ? record->m_materialGroup : std::string();
}
