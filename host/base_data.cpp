#include "host/base_data.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/numtext.h"
#include "host/module_context.h"
#include "host/prog_db.h"
#include "platform/lingo/lingo.h"
#include "platform/os/os_message.h"
#include "profiles/eng_helpers.h"
#include "services/output_view.h"
#include "services/programs.h"
#include "services/regsettings.h"
#include "values/stale_sources.h"

namespace {

std::string BaseDataText(const char* source)
{
    return LingTranslate("QOR Eingabe", "tektra_i_common", "BaseData", source);
}

QVDOM_HELEM FindOrAdd(QVDOM_HELEM parent, const char* name)
{
    const QVDOM_HELEM found = QVDOM_FindFirstChild(parent, name);
    return found ? found : QVDOM_AddChildElement(parent, name);
}

int SettingInt(const char* name, int defaultValue)
{
    int value = defaultValue;
    TheRegSettings().GetInt("", name, &value, defaultValue);
    return value;
}

// Whether the formula page is the position's pre-text, calculated with it. Only then are its values
// exported: otherwise no calculation computes them, and the numbers the file holds would be offered to
// other positions as results.
bool FormulaPageInUse(const std::string& progName)
{
    return progName == "iPRA" || (SettingInt("biPRA", 0) && progName != "ZEPA");
}

}  // namespace

CBaseData::CBaseData() : m_iPRA(this), m_lkData(&m_hDoc)
{
    m_variables.SetParent(&DefaultParser());
    m_sketchColors.Load();
    m_sketchColors.CopyToTable();
}

CBaseData::~CBaseData() = default;

std::string CBaseData::IpraFileName() const
{
    const char* name = m_hDoc ? QVDOM_GetCompleteFileName(m_hDoc) : nullptr;
    return name ? name : "";
}

CQORParser* CBaseData::IpraParser()
{
    return &m_variables;
}

void CBaseData::IpraUpdateImportValues()
{
    m_varDef.UpdateImportValues();
}

std::vector<CiPRAOwner::ImportedValue> CBaseData::IpraImportedValues() const
{
    std::vector<CImportData::ImpVal> imports;
    m_varDef.GetImpVals(&imports);
    std::vector<ImportedValue> values;
    for (const auto& imp : imports)
        values.push_back({imp.FullName(), imp.desc, imp.unit, imp.value});
    return values;
}

std::vector<CiPRAOwner::ImportedValue> CBaseData::IpraTableValues()
{
    StringArray names, descriptions, units;
    std::vector<double> values;
    m_varDef.GetVariableList(&names, &descriptions, &units, &values, 0);
    std::vector<ImportedValue> table;
    for (size_t i = 0; i < names.size() && i < values.size(); ++i)
        table.push_back({names[i], descriptions[i], units[i], values[i]});
    return table;
}

void CBaseData::IpraAddImportValue(QVDOM_HELEM importValue)
{
    auto entry = std::make_unique<CVarDef::CVarDefImpVal>();
    entry->impVal.ReadXml(importValue);
    m_varDef.Add(std::move(entry));
}

const CModuleRecord* CBaseData::FindModuleRecord() const
{
    return ModuleContext::Get().ProgDB().FindModule(m_progName, m_moduleName);
}

void CBaseData::UpdateVariables()
{
    m_variables.RemoveAllVariables();
    for (const auto& v : IpraTableValues())
        m_variables.SetVariable(v.name, v.desc, v.unit, v.value);
    if (SettingInt("biPRA", 0))
        m_iPRA.UpdateVariables(0);
}

void CBaseData::RestoreVariableTable()
{
    StringArray known, knownDescriptions, knownUnits;
    std::vector<double> knownValues;
    m_variables.GetVariables(&known, &knownDescriptions, &knownUnits, &knownValues);
    StringArray names, descriptions, units;
    std::vector<double> values;
    m_varDef.GetVariableList(&names, &descriptions, &units, &values, 0);
    for (size_t i = 0; i < names.size() && i < values.size(); ++i)
        if (std::find(known.begin(), known.end(), names[i]) == known.end())
            m_variables.SetVariable(names[i], descriptions[i], units[i], values[i]);
}

std::string CBaseData::GetNormNameString(int index)
{
    return GetNormNameText(index, false);
}

CBaseData::CRenewal CBaseData::PrepareExportRun()
{
    m_varDef.UpdateImportValues();
    UpdateVariables();
    CRenewal renewal;
    // A formula page in use whose numbers are not those its formulas give (switched on after the last
    // calculation, or a value it reads changed) makes the results old: the run calculates anew, the
    // page and its exported values with it.
    renewal.results = FormulaPageInUse(m_progName) && m_iPRA.rtfText.GetSize() == 1 && !m_iPRA.ShowsItsResults();
    // A value taken over whose source no longer gives it keeps its last number, which the output
    // says beside it: an output written while another set of values was missing says otherwise, so
    // the run writes it anew. The output's file keeps the set it was written with.
    renewal.vanished = m_varDef.VanishedImportPaths();
    // So does an output written while other sources were not current than now: it names them.
    renewal.notCurrent = SourcesNotCurrentKey(SourcesNotCurrentOf(m_hDoc));
    const QVDOM_HELEM info = QVDOM_FindFirstChild(QVDOM_GetRootElement(m_hDoc), "info");
    renewal.output = renewal.vanished != QvdomText(info, kOutputVanishedValues) ||
                     renewal.notCurrent != QvdomText(info, kOutputSourcesNotCurrent);
    return renewal;
}

void CBaseData::CalcExports()
{
    const CRenewal renewal = PrepareExportRun();
    if (renewal.results)
        ClearInputFingerprint();
    if (renewal.output)
        ClearOutputFingerprint();
    Calculate(true, true);
    const QVDOM_HELEM root = QVDOM_GetRootElement(m_hDoc);
    if (const QVDOM_HELEM info = root ? QVDOM_FindFirstChild(root, "info") : 0; info && !IsOutputStale()) {
        for (const auto& [name, value] : {std::pair{kOutputVanishedValues, &renewal.vanished},
                                          std::pair{kOutputSourcesNotCurrent, &renewal.notCurrent}}) {
            if (value->empty())
                QVDOM_DeleteAttr(info, name);
            else
                QVDOM_SetString(info, name, value->c_str());
        }
    }
    const QVDOM_HELEM input = root ? QVDOM_FindFirstChild(root, "input") : 0;
    if (!input)
        return;
    const QVDOM_HELEM exports = FindOrAdd(root, "exports");
    m_varDef.WriteExportValues(exports);
    if (m_iPRA.rtfText.GetSize() == 1) {
        // The formula page goes back with the results the calculation wrote into it. They come from
        // the same input: results that were current stay current, or the saved position would say
        // it changed since its calculation.
        const bool current = !IsRecalcNeeded();
        m_iPRA.WriteXml(FindOrAdd(input, "iPRA"), FormulaPageInUse(m_progName) ? exports : 0);
        if (current)
            StoreInputFingerprint();
    }
}

void CBaseData::OpenOutput()
{
    Calculate(true, true);
    const std::string output = GetOutputFileName();
    struct stat st;
    if (output.empty() || stat(output.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    OpenOutputFile(output);
}

void CBaseData::RecalcAndOpenOutput()
{
    ClearInputFingerprint();
    OpenOutput();
}

namespace {

bool ApplyDefault(int& norm, int isTemplate, const int (&values)[4])
{
    if (!isTemplate)
        return false;
    static const char* const standards[] = {"DIN", "EC", "SIA", "ECNA"};
    for (int i = 0; i < 4; ++i)
        if (EqualsNoCase(TheRegSettings().m_defaultNorm, standards[i])) {
            const bool changed = norm != values[i];
            norm = values[i];
            return changed;
        }
    return false;
}

}  // namespace

bool CBaseData::ApplyDefaultNorm(int din, int ec, int sia, int ecna)
{
    return ApplyDefault(m_norm, m_isTemplate, {din, ec, sia, ecna});
}

bool CBaseData::ApplyDefaultLkNorm(int din, int ec, int sia, int ecna)
{
    return ApplyDefault(m_lkNorm, m_isTemplate, {din, ec, sia, ecna});
}

void CBaseData::SetCombinationNorm(int lknorm)
{
    m_lkNorm = lknorm;
    m_lkData.SetNorm(lknorm);
    if (m_hDoc)
        WriteDocument(m_hDoc);
}

void CBaseData::CopyVarDefAndFormulaDoc(QVDOM_HELEM source, QVDOM_HELEM target)
{
    if (!source || !target)
        return;
    for (const char* name : {"vardef", "iPRA"}) {
        const QVDOM_HELEM from = QVDOM_FindFirstChild(source, name);
        if (!from)
            continue;
        QVDOM_DeleteAllElements(target, name);
        QVDOM_CloneElementTree(from, target);
    }
}

QVDOM_HELEM CBaseData::WriteFolderedExportValue(QVDOM_HELEM exports, const std::string& desc,
                                                const std::string& varName, double val, const std::string& unit)
{
    return WriteExportValueTree(exports, desc, varName, val, unit);
}

void CBaseData::ReadResults(QVDOM_HDOC doc)
{
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    m_resultsReadDoc = doc;
    m_resultsReadPrint.OfElement(root ? QVDOM_FindFirstChild(root, "result") : 0);
    CResultHeader header;
    ReadResultsOfDocument(doc, &m_results, &header);
    m_resultMessage = header.message;
    m_nNode = header.nNode;
    m_nElem = header.nElem;
}

void CBaseData::ReadDocument(QVDOM_HDOC doc)
{
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    if (!root)
        return;
    m_progName = QvdomText(root, "progname");
    m_moduleName = QvdomText(root, "modulename");
    m_version = QVDOM_GetDouble(root, "version");
    if (m_progName == "KOLV" && m_version == 12.0)
        m_version = 7.0;

    if (const CModuleRecord* record = FindModuleRecord()) {
        if (m_version > record->m_progVersion) {
            std::string text = BaseDataText(
                "Die einzulesende Datei ist mit der Version %.2lf\ndes Programms QV-%s erstellt worden.\n"
                "Das Programm liegt jedoch in Version %.2lf vor.\n\nEs wird versucht, die Datei einzulesen, "
                "Sie sollten jedoch alle\nanderen geöffneten Positionen sichern und die Eingaben dieser\n"
                "Position überprüfen!");
            const std::string values[] = {FormatDouble(m_version, 2), m_progName, FormatDouble(record->m_progVersion, 2)};
            size_t from = 0;
            for (const std::string& v : values) {
                const size_t pos = text.find('%', from);
                if (pos == std::string::npos)
                    break;
                const size_t end = text.find_first_of("sf", pos);
                text.replace(pos, end - pos + 1, v);
                from = pos + v.size();
            }
            QorMessageBox(text, "", MB_OK);
        }
    }

    const QVDOM_HELEM info = QVDOM_FindFirstChild(root, "info");
    if (!info)
        return;
    const QVDOM_HELEM input = QVDOM_FindFirstChild(root, "input");
    if (input) {
        m_firstPage = QVDOM_GetInt(input, "nPage");
        m_freeText = QvdomText(input, "freeText");
        m_posDesc = QvdomText(input, "posDesc");
        m_thickLines = QVDOM_GetInt(input, "dickeLinie") != 0;
    }
    m_comment = QvdomText(info, "comment");
    m_owner = QvdomText(info, "owner");
    m_creationDate = QvdomText(info, "creationdate");
    m_lastUser = QvdomText(info, "lastuser");
    m_errors = QVDOM_GetInt(info, "errors");
    m_materialGroup = QVDOM_GetInt(info, "materialgroup");
    m_norm = QVDOM_GetInt(info, "norm");
    m_countryCode = QVDOM_GetInt(info, "laendercode");
    m_lkNorm = QVDOM_GetInt(info, "lknorm");
    m_isTemplate = QVDOM_GetInt(info, "bIsTemplate");
    m_planex = QVDOM_GetInt(info, "Planex") != 0;

    if (input)
        m_varDef.ReadXml(input);
    if (input && QVDOM_DoesElementExist(input, "iPRA"))
        m_iPRA.ReadXml(QVDOM_FindFirstChild(input, "iPRA"));
    StartFormulaDocFromVarDef();
    m_lkData.ReadXml(input);
    m_lkData.SetNorm(m_lkNorm);
    m_luData.ReadXml(input);
    m_luData.SetOwner(doc, &m_lkData);
    m_luData.RecalcAll();
    if (m_keepResults)
        ReadResults(doc);
    if (input && QVDOM_DoesElementExist(input, "annotations"))
        ReadAnnotations(input);

    if (const QVDOM_HELEM colors = QVDOM_FindFirstChild(root, "colors")) {
        const std::pair<const char*, int> slots[] = {{"rgb4", 10}, {"rgb5", 8}, {"rgb6", 1},
                                                     {"rgb7", 5},  {"rgb8", 11}, {"rgb9", 7}};
        for (const auto& [name, slot] : slots)
            g_rgbSketch[slot] = QVDOM_GetInt(colors, name);
    }
}

bool CBaseData::StartFormulaDocFromVarDef()
{
    // With the formula document as the pre-text, an empty one starts as the variable table, so its
    // values stay on the page the user goes on writing.
    if (m_progName == "iPRA" || m_progName == "ZEPA" || !SettingInt("biPRA", 0) || m_varDef.GetSize() == 0 ||
        !m_iPRA.isEmpty)
        return false;
    m_varDef.CreateRtfText(&m_iPRA);
    return true;
}

void CBaseData::WriteDocument(QVDOM_HDOC doc)
{
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    if (!root)
        return;
    QVDOM_SetString(root, "progname", m_progName.c_str());
    QVDOM_SetString(root, "modulename", m_moduleName.c_str());
    const CModuleRecord* record = FindModuleRecord();
    if (record)
        m_version = record->m_progVersion;
    QVDOM_SetString(root, "version", FormatDouble(m_version, 2).c_str());

    const QVDOM_HELEM info = FindOrAdd(root, "info");
    QVDOM_SetString(info, "comment", m_comment.c_str());
    QVDOM_SetString(info, "owner", m_owner.c_str());
    QVDOM_SetString(info, "creationdate", m_creationDate.c_str());
    QVDOM_SetString(info, "lastuser", m_lastUser.c_str());
    QVDOM_SetInt(info, "errors", m_errors);
    QVDOM_SetInt(info, "materialgroup", m_materialGroup);
    QVDOM_SetInt(info, "norm", m_norm);
    QVDOM_SetInt(info, "laendercode", m_countryCode);
    QVDOM_SetInt(info, "lknorm", m_lkNorm);
    QVDOM_SetInt(info, "bModularisieren", 1);
    QVDOM_SetInt(info, "bIsTemplate", 0);
    QVDOM_SetInt(info, "Planex", 0);
    m_planex = 0;
    if (record)
        QVDOM_SetString(info, "progDesc", record->m_rawModuleName.c_str());

    const QVDOM_HELEM input = FindOrAdd(root, "input");
    m_varDef.WriteXml(input);
    const QVDOM_HELEM exports = FindOrAdd(root, "exports");
    m_varDef.WriteExportValues(exports);
    if (m_iPRA.rtfText.GetSize() == 1)
        m_iPRA.WriteXml(FindOrAdd(input, "iPRA"), FormulaPageInUse(m_progName) ? exports : 0);

    QVDOM_SetInt(input, "nPage", m_firstPage);
    QVDOM_SetString(input, "freeText", m_freeText.c_str());
    QVDOM_SetString(input, "posDesc", m_posDesc.c_str());
    QVDOM_SetInt(input, "dickeLinie", m_thickLines ? 1 : 0);
    m_lkData.WriteXml(input);
    m_luData.WriteXml(input);
    if (!m_annotations.empty())
        WriteAnnotations(input);
}

void CBaseData::ResetData()
{
    m_resultsReadDoc = 0;
    m_selectedResultItem = -1;
    m_resultMessage.clear();
    m_variables.RemoveAllVariables();
    m_variables.SetParent(&DefaultParser());
    m_varDef.RemoveAll();
    m_iPRA.Clear();
    m_firstPage = 1;
    m_freeText.clear();
}

void CBaseData::GetAnnotation(int id, std::string& text) const
{
    text.clear();
    for (const CAnnotation& a : m_annotations)
        if (a.id == id) {
            text = a.text;
            return;
        }
}

void CBaseData::SetAnnotation(int id, const std::string& text)
{
    for (CAnnotation& a : m_annotations)
        if (a.id == id) {
            a.text = text;
            return;
        }
}

bool CBaseData::ReadAnnotations(QVDOM_HELEM elem)
{
    const QVDOM_HELEM annotations = elem ? QVDOM_FindFirstChild(elem, "annotations") : 0;
    if (!annotations || m_annotations.empty())
        return false;
    for (CAnnotation& a : m_annotations)
        a.text = QvdomText(annotations, a.name.c_str());
    return true;
}

void CBaseData::WriteAnnotations(QVDOM_HELEM input) const
{
    const QVDOM_HELEM annotations = FindOrAdd(input, "annotations");
    for (const CAnnotation& a : m_annotations)
        QVDOM_SetString(annotations, a.name.c_str(), a.text.c_str());
}

void CBaseData::SetStartTab(int page)
{
    m_startTabs[m_hDoc] = page;
}

int CBaseData::GetStartTab(int defaultPage)
{
    const QVDOM_HELEM root = QVDOM_GetRootElement(m_hDoc);
    const int justLoaded = root ? QVDOM_GetInt(root, "bJustLoaded") : 0;
    if (SettingInt("bAlwaysIPraTab", 0))
        return 0;
    if (justLoaded) {
        QVDOM_DeleteAttr(root, "bJustLoaded");
        return defaultPage;
    }
    const auto it = m_startTabs.find(m_hDoc);
    return it == m_startTabs.end() ? defaultPage : it->second;
}

bool CBaseData::HasPreText() const
{
    if (SettingInt("biPRA", 0))
        return m_iPRA.isEmpty == 0;
    return m_varDef.GetSize() > 0;
}

std::string CBaseData::GetPreTextTabTitle() const
{
    return BaseDataText(SettingInt("biPRA", 0) ? "iPRA Vortext" : "Vortexttabelle");
}

void CBaseData::LoadSketchColors()
{
    m_sketchColors.Load();
    m_sketchColors.CopyToTable();
}
