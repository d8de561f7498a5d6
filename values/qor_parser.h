#pragma once
// The variable table and formula front end. A table holds named variables (a value with a
// description and a unit) and evaluates formula texts over them and over the variables of its
// parent chain. Every module document owns one; DefaultParser() holds none and evaluates every
// CDouble that no document has bound.
//
// Which variable a name means: the variables of the whole chain are listed as the key texts
// "full name|description|unit|value" (value as %16.16le), sorted by bytes, and entered in that order,
// so among variables of one short name the one whose key sorts last wins, wherever it stands in the
// chain. Each table keeps that resolution ready (an index shared with its ancestors, refreshed only
// where something changed), so a formula costs the same however many variables are visible.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/numtext.h"
#include "values/formula_evaluator.h"

class CDouble;
struct CFormulaCache;
struct CVariableIndexNode;

class CQORParser
{
public:
    // One variable. Immutable once made: SetVariable makes a new record.
    struct CVariable
    {
        std::string shortName;  // the part of the full name after its last '\'
        std::string fullName;   // with its group prefix (Dach\g: group Dach, short name g)
        std::string description;
        std::string unit;
        double value = 0;

        // The key text "full name|description|unit|value" by which the chain is sorted.
        const std::string& Key() const;
        // The fields as the sorted listing gives them back, split from the right at '|': a '|' in
        // the unit or the description moves text into the name.
        const std::string& ListedName() const { return m_listed ? m_listed->name : fullName; }
        const std::string& ListedDescription() const { return m_listed ? m_listed->description : description; }
        const std::string& ListedUnit() const { return m_listed ? m_listed->unit : unit; }
        // The part of ListedName after its last '\': the name a formula finds the variable by.
        const std::string& ListedShortName() const { return m_listed ? m_listed->shortName : shortName; }

        struct Listed
        {
            std::string name, description, unit, shortName;
        };
        mutable std::string m_key;               // made at the first Key()
        std::unique_ptr<const Listed> m_listed;  // only when the split differs from the fields
    };

    using CParserWarning = FormulaMessage;  // { int code; std::string message; }

    CQORParser();
    CQORParser(const CQORParser& other);
    virtual ~CQORParser();
    // Takes the other's parent and adds a copy of each of its variables (replacing those of the same
    // short name; the others stay). The warnings are not copied.
    CQORParser& operator=(const CQORParser& other);

    // The table whose variables are visible too (not owned); null for none. The chain must not
    // loop back to this table.
    CQORParser* GetParent() const { return m_pParent; }
    void SetParent(CQORParser* parent);

    void RemoveAllVariables();
    // Sets a variable by its full name; replacing a value by one more than 1e-8 away leaves the
    // warning "<short name> wird überschrieben mit <value>" (code 1).
    void SetVariable(const std::string& fullName, const std::string& description, const std::string& unit,
                     double value);

    // Appends every visible variable of the chain, sorted by key text (duplicates across the chain
    // all listed); answers the number of entries.
    int GetVariables(StringArray* names, StringArray* descriptions, StringArray* units,
                     std::vector<double>* values) const;

    // 1 on success (result written), 0 on failure (result untouched); the warnings tell why.
    int Evaluate(const std::string& text, double* result);

    // Menu entries "label\t(name=value unit)", one per distinct short name.
    void BuildVariableMenu(StringArray* entries, StringArray* names) const;
    // The entries of variables without a group, and one entry per group ("Dach", name "Dach\").
    void BuildGroupMenu(StringArray* entries, StringArray* names) const;
    // The entries of the variables of one group (prefix with its trailing '\').
    void BuildGroupEntries(const std::string& prefix, StringArray* entries, StringArray* names) const;

    // The messages of the last evaluation and of the assignments since.
    const std::vector<CParserWarning>& GetWarnings() const { return m_warnings; }

private:
    friend class CDouble;
    using VarPtr = std::shared_ptr<const CVariable>;
    enum class IndexState : std::uint8_t { Fresh, OwnChanged, Rebuild };

    // Evaluates text with a translation and binding kept in *cache (CDouble's repeated reads).
    int EvaluateCached(const std::string& text, CFormulaCache* cache, double* result);
    int RunBound(CFormulaCache* cache, double* result);
    void Bind(CFormulaCache* cache);

    void CollectVariables(std::vector<const CVariable*>* out) const;
    void SortedVariables(std::vector<const CVariable*>* out) const;

    void AttachTo(CQORParser* parent);
    void Detach();
    void OwnChanged(const std::string& listedShortName);
    void NeedsRebuild();
    void MarkDescendants();
    void RefreshIndex();
    void RefreshOne();
    const CVariable* FindVisible(const std::string& name) const;
    void AddOwn(const VarPtr& var);
    void RemoveOwn(const VarPtr& var);
    void SetOwn(const VarPtr& var);

    CQORParser* m_pParent = nullptr;
    std::unordered_map<std::string, VarPtr> m_variables;  // by short name
    std::vector<CParserWarning> m_warnings;

    // Children registered by SetParent, so that a change here reaches their indexes.
    CQORParser* m_pFirstChild = nullptr;
    CQORParser* m_pNextSibling = nullptr;
    CQORParser* m_pPrevSibling = nullptr;

    // Own variables listed under another name than their short name ('|' in a unit or description).
    std::unordered_map<std::string, std::vector<VarPtr>> m_movedByListedName;
    // The resolved variables of the whole chain: listed short name -> winning variable.
    CVariableIndexNode* m_index = nullptr;  // counted: shared with ancestors and descendants
    std::uint64_t m_indexId = 0;  // changes whenever m_index may have changed
    IndexState m_indexState = IndexState::Rebuild;
    std::vector<std::string> m_changedNames;  // for OwnChanged
};

// The one table that never holds variables and has no parent: the parser of every CDouble made
// without one, and the root parent of the documents' variable tables. The module's context builds
// it in its start-up order and installs it here (ModuleContext), so that a host loading the module
// again, or a test resetting the context, gets a fresh one; a program or test that uses this layer
// without the context gets one made on first use.
CQORParser& DefaultParser();
// Installs the parser DefaultParser answers; nullptr returns to the one made on first use.
void InstallDefaultParser(CQORParser* parser);

// The front end: dotted operators, a decimal comma, blanks around signs (but not around the sign of
// an exponent, so 1e-5 stays a number) and a leading zero for a bare decimal point.
std::string PrepareFormulaText(const std::string& text);

// Unsigned byte order: ascending when flag is 1, descending when 0.
void SortStrings(StringArray* array, int flag);
// Descending when flag is 1, ascending when 0.
void SortDoubles(std::vector<double>* array, int flag);
void SortInts(std::vector<int>* array, int flag);

// "%lg": six significant digits, locale-independent.
std::string FormatGeneral(double value);
