#pragma once
// The formula document of a position: rich text whose lines in the formula colour are formulas
// over the position's variables, evaluated and written back with their results. Stored as `iPRA`
// under `input`; its exported values also go as a folder tree under the position's `exports`.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "formula_doc/ipra_script.h"
#include "platform/docstore/qvdom.h"
#include "values/page_value.h"
#include "values/var_def_text_target.h"

class CQORParser;

// The RTF text of a formula document, in chunks. After a read or a calculation it holds exactly
// one chunk, the whole text; a count other than one means "no text".
class CRtfBufferArray
{
public:
    CRtfBufferArray() = default;
    ~CRtfBufferArray() { RemoveAll(); }
    CRtfBufferArray(const CRtfBufferArray&) = delete;
    CRtfBufferArray& operator=(const CRtfBufferArray&) = delete;

    int GetSize() const { return static_cast<int>(m_buffers.size()); }
    // A new buffer of `size` bytes for the caller to fill (text with its terminating zero).
    char* AddBuffer(int size);
    // A new chunk holding `text` and its terminating zero.
    void AddCopy(const std::string& text);
    void RemoveAll();
    // The chunks joined, up to each chunk's terminating zero.
    std::string Text() const;
    // The text as the only chunk (an empty text leaves no chunk).
    void SetText(const std::string& text);
    // Byte count of chunk `index` (terminating zero included).
    int ChunkSize(int index) const { return static_cast<int>(m_buffers[static_cast<size_t>(index)].size()); }

private:
    std::vector<std::vector<char>> m_buffers;
};

// What the formula document needs of the module document that owns it.
class CiPRAOwner
{
public:
    // An imported value of the owner's variable definitions, under the name it has in the parser
    // (the source position's folder path as group prefix).
    struct ImportedValue
    {
        std::string name;
        std::string desc;
        std::string unit;
        double value = 0;
    };

    virtual ~CiPRAOwner() = default;
    // The position file's full name; empty while the document has none.
    virtual std::string IpraFileName() const = 0;
    // The module document's own formula parser.
    virtual CQORParser* IpraParser() = 0;
    // Looks every imported value of the variable definitions up again in its source position.
    virtual void IpraUpdateImportValues() = 0;
    virtual std::vector<ImportedValue> IpraImportedValues() const = 0;
    // The values of the owner's variable table, as its page reads them.
    virtual std::vector<ImportedValue> IpraTableValues() = 0;
    // An `importValue` element of an older document becomes an imported-value entry of the
    // variable definitions.
    virtual void IpraAddImportValue(QVDOM_HELEM importValue) = 0;
};

class CiPRASubData : public CVarDefTextTarget
{
public:
    // Properties of a new table (twips).
    struct CTableProp
    {
        std::vector<int> colWidth{2835, 850, 283, 2948, 397, 964, 737};
        std::vector<std::string> defaultText;
        int nCol = 7;
        int nRow = 2;
        int nWidth = 160;

        void ReadXml(QVDOM_HELEM elem);
        void WriteXml(QVDOM_HELEM elem) const;
    };

    // An exported or input value. For an exported value a backslash in `desc` separates folders.
    struct CVariableDef
    {
        std::string desc;
        std::string varName;
        std::string unit;
        double val = 0;
    };

    explicit CiPRASubData(CiPRAOwner* owner = nullptr);
    virtual ~CiPRASubData();
    CiPRASubData(const CiPRASubData&) = delete;
    CiPRASubData& operator=(const CiPRASubData&) = delete;

    // Empties the values, the text and the script; table, search and material-import settings stay.
    void Clear();
    // Reads the element `iPRA`, loads the macros silently and runs "OnInitDocument".
    void ReadXml(QVDOM_HELEM ipra);
    // Writes into the element `iPRA`, then the export tree under `exports`, then runs "OnExitDocument".
    void WriteXml(QVDOM_HELEM ipra, QVDOM_HELEM exports);
    // Refreshes the imported values from their sources, then UpdateVariables(0).
    void RefreshImportValues();
    // The variable table's formula-document layout as the whole text, marked as made from it.
    void TakeVarDefText(const std::string& rtf) override;

    // Defines the imported values in the owner's parser; unless `onlyImports`, runs the formula
    // pass, which defines the page's variables and rewrites the page with fresh results.
    void UpdateVariables(int onlyImports);
    // Asked between the formulas of a pass whether the user wants it stopped; true stops it.
    using CancelPoll = std::function<bool()>;
    // The calculation run: the owner's parser emptied and refilled, hooks, the formula pass, the
    // exported values read back. Does nothing without an owner. A pass stopped by `cancelled`
    // leaves the page and the exported values as they were (no closing hook) and answers false.
    bool Calculate(CRtfBufferArray& rtf, unsigned long formulaColor, const CancelPoll& cancelled = {});
    // Writes the page as an output file (its last four characters become ".rtf"). False when the
    // output template cannot be read or the file cannot be written; nothing is written then.
    bool CreateOutputRtf(const std::string& fileName, int startPage, const char* version, const CRtfBufferArray& rtf,
                         std::string* error = nullptr);

    // The two macro files as the settings name them.
    static void GetMacroFileNames(std::string* makerFile, std::string* userFile);
    // Loads the macro files and the document's script into the session. Unless silent, the first
    // source with an error is offered for correction and the answer is false.
    bool LoadMacros(int silent);
    // Hook 1 "OnInitDocument", 2 "OnExitDocument", 3 "OnStartCalculation", 4 "OnEndCalculation".
    // A hook that the scripts define and that fails is reported (ScriptErrors).
    void RunDocumentHook(int hook);
    // The errors of the scripts since they were last loaded that no formula line shows: a source
    // that did not load, a hook that failed. Each is also written to the start-up log; the
    // output lists them.
    const std::vector<std::string>& ScriptErrors() const { return m_scriptErrors; }
    // The lines of the last formula pass that have no value, each as "<line>: <why>". They count
    // for the position: the plausibility list, the output and the run's outcome name them.
    const std::vector<std::string>& PageErrors() const { return m_pageErrors; }
    // The names the last formula pass gave a value ("h = 7,50", "M = q*l^2/8 = …") or showed on a
    // line of their own ("qk = 0,71"), each with its last value and the unit its line writes: the
    // page prints them itself.
    const PagePrinted& PageValues() const { return m_pageValues; }
    // The text of each of those lines up to its result, as the page shows it (a jump finds the line
    // by it); in the order of PageErrors.
    const std::vector<std::string>& PageErrorLines() const { return m_pageErrorLines; }
    // Whether each of those lines cannot be read as a formula at all (an error of the page, not a
    // value that could not be computed); in the order of PageErrors.
    const std::vector<bool>& PageErrorsUnreadable() const { return m_pageErrorsUnreadable; }
    // The text of the user's the last calculation replaced or took away where the run writes its
    // verdicts and notes, each as "<line>: Text „…“ ersetzt (…)"; kept with the page until it is
    // calculated again.
    const std::vector<std::string>& PageReplaced() const { return m_pageReplaced; }
    // Whether the page shows the numbers its formulas give with the values of the last
    // UpdateVariables: false when it was stored before a value it reads changed, or was never
    // calculated with the position.
    bool ShowsItsResults() const { return m_updatedText == rtfText.Text(); }

    bool HoldsText() const { return isEmpty == 0; }
    CiPRAScript& Script() { return *m_script; }
    // Puts another session in place of the engine's (a recording one in tests).
    void SetScript(std::unique_ptr<CiPRAScript> script) { m_script = std::move(script); }

    CiPRAOwner* owner = nullptr;
    CRtfBufferArray rtfText;
    CTableProp tableProp;
    std::string searchStr;
    std::string replaceStr;
    int bWord = 0;
    int bCase = 0;
    int bDirection = 1;
    std::string lastPath;
    std::string lastObj;
    std::map<std::string, int> pathCheck;
    int iPage = 1;
    std::vector<CVariableDef> exportValues;
    std::vector<CVariableDef> inputValues;
    int isEmpty = 1;
    std::string VBScript;
    // The library module the page was written for; kept as it stands so a save never loses it.
    std::string sLibModul;
    // Set when the text was made from the variable definitions; the editor post-processes it once.
    int newFromVarDef = 0;

private:
    static std::string PlacedError(const std::string& error, int line, int column);
    void ReportScriptError(const std::string& text);

    std::unique_ptr<CiPRAScript> m_script;
    std::vector<std::string> m_scriptErrors;
    std::vector<std::string> m_pageErrors;
    PagePrinted m_pageValues;
    std::vector<std::string> m_pageErrorLines;
    std::vector<bool> m_pageErrorsUnreadable;
    // The lines of the last formula pass whose check is not met, each as "<name> = <value>".
    std::vector<std::string> m_verdictsNotMet;
    std::vector<std::string> m_pageReplaced;
    // What the last calculation wrote between brackets (CFormula::ownTexts), stored with the page.
    std::set<std::string> m_ownTexts;
    // Whether the position keeps that record with its page (CFormula::ownTextsKept): one stored
    // before it did has none until its first calculation.
    bool m_ownTextsKept = false;
    // The page as the last UpdateVariables calculated it.
    std::string m_updatedText;
    // Whether the present script run (since the macros were loaded) has had its calculation.
    bool m_runCalculated = false;
};

// One exported value under `exports`: the description (its variable name when empty) is made a
// valid element name and split at backslashes; every part but the last is a `folder` found by its
// `desc` among its siblings or added, and the value is found by its `desc` in the innermost one or
// added, so a second write never repeats it. Answers the value's element.
QVDOM_HELEM WriteExportValueTree(QVDOM_HELEM exports, const std::string& desc, const std::string& varName, double val,
                                 const std::string& unit);
