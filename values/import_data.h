#pragma once
// A value taken over from another position of the project: where it came from (the source
// position's name and the descriptions of the folders and the value in that position's `exports`,
// joined by '\'), the name it is defined under here, and the number and unit last found.
//
// The source position is the file "<name>.qvx" in the project folder, the folder of the position
// that takes the value over (values/project_position.h): a name that is not a plain file name
// opens nothing and counts as a missing source.
#include <string>
#include <vector>

#include "base/numtext.h"
#include "platform/docstore/qvdom.h"

// The variable name under which a value taken over is defined here: the position's file name (after
// its last '\' or '/') without every ".qvx" and ".QVX", "P_" in front when it starts with a digit,
// '_' and the exporter's variable name; every character that is not an ASCII letter, digit or '_'
// becomes one '_' (a multi-byte character one, not one per byte). "1 OG.qvx" and "qk" give
// "P_1_OG_qk".
std::string MakeImportVariableName(const std::string& positionFile, const std::string& varName);

class CImportData
{
public:
    // Outcomes of a refresh.
    enum UpdateResult : int
    {
        UpdateFound = 0,          // found, or nothing to look up
        UpdateSourceMissing = 1,  // the source position cannot be opened
        UpdateValueMissing = 2,   // the source has no such value (or no `exports`)
    };

    struct ImpVal
    {
        std::string varPath;  // "Pos 1\Lasten\sk"
        std::string desc;
        std::string varName;
        double value = 0;
        std::string unit;
        // The outcome of the last refresh; empty when the value was found. Never stored, never
        // copied: it belongs to the record that looked the value up.
        std::string message;
        // The last refresh found the value in a source whose input changed after its last
        // calculation: the number taken is that of the source's old results. Like the message, never
        // stored, never copied.
        bool sourceStale = false;
        // The source's results were made by other calculation rules: its exports are not this
        // program's numbers. Like the message, never stored, never copied.
        bool sourceOfOtherRules = false;
        // The UpdateResult of the last refresh (UpdateFound before any): a value whose source or
        // whose entry in it is gone keeps its last number. Like the message, never stored, never
        // copied.
        int updateResult = UpdateFound;

        ImpVal() = default;
        ImpVal(const ImpVal& other);
        ImpVal& operator=(const ImpVal& other);

        // The attributes varPath, desc, varName, value (double) and unit.
        void ReadXml(QVDOM_HELEM elem);
        void WriteXml(QVDOM_HELEM elem) const;

        // Looks the value up again in its source position in projectFolder and answers an
        // UpdateResult. Found: value and unit become those of the source (sourceStale says whether
        // the source's results are older than its input). Otherwise they stay as they were and the
        // message says what is missing, with the old value.
        int Update(const std::string& projectFolder);

        // The name under which the value is a variable of the table: varPath up to and including
        // its last '\', then varName.
        std::string FullName() const;

        // Why the last refresh did not find the value, in a clause for the printed output and the
        // host's reports ("Pos. Dach ist im Projektordner nicht zu finden", "Pos. Dach gibt „sk“
        // nicht mehr aus"); empty when it was found.
        std::string VanishedReason() const;
        // "<name> = <number> <unit>" with the decimal comma of the printed output: the number the
        // position is calculated with.
        std::string NamedNumber(int digits) const;
    };

    // A source path cut at every '\': the first part with ".qvx" is the source's file name, the
    // other parts, in order, the descriptions to follow from `exports` down to the value.
    static void SplitSourcePath(const std::string& varPath, std::string* fileName, StringArray* descriptions);

    // A list stored larger than this is taken as damaged (no project comes near it): the list then
    // takes as many places as its stored values need.
    static constexpr int kMaxValues = 10000;

    CImportData() = default;
    virtual ~CImportData() = default;

    int GetSize() const { return static_cast<int>(m_values.size()); }
    void SetSize(int count) { m_values.resize(static_cast<size_t>(count < 0 ? 0 : count)); }
    ImpVal& operator[](int index) { return m_values[static_cast<size_t>(index)]; }
    const ImpVal& operator[](int index) const { return m_values[static_cast<size_t>(index)]; }
    void Add(const ImpVal& value) { m_values.push_back(value); }
    void RemoveAt(int index);
    void RemoveAll() { m_values.clear(); }

    // The list form: `numOfValues` and one child `value` per value with `idx` and the five
    // attributes of ImpVal. The reader sizes the list to `numOfValues` and fills every child whose
    // `idx` is inside the list into its place; the other places keep empty values.
    void ReadXml(QVDOM_HELEM elem);
    void WriteXml(QVDOM_HELEM elem) const;

private:
    std::vector<ImpVal> m_values;
};
