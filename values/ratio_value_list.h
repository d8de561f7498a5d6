#pragma once
// CRatioValueList: a small named table in which some rows carry a value and the others only a
// ratio. A row without a value of its own takes it from a reference row in proportion to the
// ratios. The load sketches derive lengths and values known only relative to each other with it.
//
// Names are compared case-sensitively; the first row of a name counts. A division by a ratio of 0
// gives what the floating-point division gives (an infinity or NaN, as a double).
#include <string>
#include <vector>

class CRatioValueList
{
public:
    struct Row
    {
        std::string name;
        double ratio = 0.0;
        double value = 0.0;
    };

    // No rows, no reference, every row undefined, undefined value 0.
    void RemoveAll();
    // The value that marks a row as having none of its own.
    void SetUndefinedValue(double value) { undefined_ = value; }
    void Add(const std::string& name, double ratio, double value);
    int IndexOfName(const std::string& name) const;
    // The named row becomes the reference when its value is defined; an absent name or an
    // undefined value leaves the reference as it was. Answers the reference afterwards (-1 none).
    int SetReference(const std::string& name);
    int GetReference() const { return reference_; }
    // The row's own value (unless ignoreOwn), else ratio / reference ratio * reference value; -1
    // for a name not in the table or with no reference row to be found.
    double GetValue(const std::string& name, bool ignoreOwn);
    // The first row other than excluded with a defined ratio and value; without one, row 0 takes
    // its ratio as value and is the answer (-1 for an empty table).
    int FindReferenceRow(int excluded);
    // The row's name when its value is defined (the row becomes the reference), else the name of
    // the reference row; "" for an index outside the rows.
    std::string GetNameAt(int index);
    // The first row with a defined ratio and no value takes its ratio as value; answers its index
    // (-1 when there is none).
    int MakeFirstAbsolute();
    // GetValue with the reference row referenceName for this one call (when its value is defined).
    double GetValueWithReference(const std::string& name, const std::string& referenceName, bool ignoreOwn);
    // The larger of the values with either reference.
    double GetLargerValue(const std::string& name, const std::string& firstReference, const std::string& secondReference);

    const std::vector<Row>& Rows() const { return rows_; }

private:
    bool Defined(double v) const { return v != undefined_; }
    std::string NameOf(int index) const;

    std::vector<Row> rows_;
    int reference_ = -1;
    bool allUndefined_ = true;
    double undefined_ = 0.0;
};
