#pragma once
// CSimpleGrid: a two-column grid of properties, one row per value: a read-only label and a typed
// cell bound to a variable of the caller. Transposed, the properties stand side by side (labels in
// the first row, values in the second). ExchangeData moves all values in one call each way.
#include <string>
#include <variant>
#include <vector>

#include "ui_framework/qor_grid_ctrl.h"

class CSimpleGrid : public CQORGridCtrl
{
    Q_OBJECT
public:
    // The caller's variable of a row; its alternative follows the row's kind. Not owned.
    using Binding = std::variant<std::monostate, std::string*, int*, double*, CDouble*>;

    explicit CSimpleGrid(QWidget* parent = nullptr) : CQORGridCtrl(parent) {}

    // Each answers the new row's index.
    int AddRowLabel(const std::string& label);
    int AddRowText(const std::string& label, std::string* var);
    int AddRowInt(const std::string& label, int* var);
    int AddRowDouble(const std::string& label, double* var, const std::string& format, double factor);
    int AddRowCheck(const std::string& label, int* var);
    int AddRowComboText(const std::string& label, std::string* var, const std::vector<std::string>& options);
    int AddRowComboIndex(const std::string& label, int* var, const std::vector<std::string>& options);
    int AddRowButton(const std::string& label, std::string* caption);
    int AddRowCDouble(const std::string& label, CDouble* var, const std::string& format);

    // Rebinds an existing row (nothing beyond the last); the kind of a row never changes, and a
    // variable of another type than the row's kind is refused (false).
    bool SetRow(int index, const std::string& label, Binding var);
    bool SetRow(int index, const std::string& label, Binding var, const std::string& format);
    bool SetRow(int index, const std::string& label, Binding var, const std::vector<std::string>& options);
    void Clear() { entries_.clear(); }
    int GetEntryCount() const { return static_cast<int>(entries_.size()); }

    void SetTransposed(bool on) { transposed_ = on; }
    void SetTitle(const std::string& title) { title_ = title; }
    void GetCellPositions(int index, int* labelRow, int* labelCol, int* valueRow, int* valueCol) const;

    void BuildGrid() override;
    // true: the cells into the variables; false: the variables into the cells.
    virtual bool ExchangeData(bool toData);

private:
    struct Entry
    {
        std::string label;
        Binding var;
        int kind = typeText;
        std::string format;
        double factor = 0;
        std::vector<std::string> options;
    };
    int Add(Entry entry);
    static bool Fits(int kind, const Binding& var);
    std::vector<Entry> entries_;
    bool transposed_ = false;
    std::string title_;
};
