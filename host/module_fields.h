#pragma once
// Fields of a module's record in the program database, for helpers that choose by the module.
#include <string>

class CProgDB;

// The record of a program ("QV-" in front is dropped) and module name: its kind (`progType`), -1
// when there is no such record; its material group, empty when there is none.
int GetModuleRecordKind(const CProgDB& db, const std::string& program, const std::string& module);
std::string GetModuleRecordMaterialGroup(const CProgDB& db, const std::string& program, const std::string& module);
