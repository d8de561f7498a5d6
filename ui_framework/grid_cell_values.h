#pragma once
// GridCellValues: the typed values of a dialog grid's cells, read and written by kind. A getter
// ends in-place editing first, so that it reads what the user typed; a typed getter or setter of
// another kind than the cell's answers the empty value and changes nothing (SetCellText writes any
// cell's text). Over the cell looks: a number-or-formula cell bound to a formula is underlined.
#include <string>
#include <vector>

#include "ui_framework/grid_cell_looks.h"

class GridCellValues : public GridCellLooks
{
public:
    // While one lives, a getter leaves an editor open that nothing was typed into: the cell holds
    // what it shows. The host reads the data after every key and click, and an editor just opened
    // (F2, a click, Enter moving on) must not close under the user's hands.
    class KeepUntouchedEditors
    {
    public:
        KeepUntouchedEditors() { ++depth_; }
        ~KeepUntouchedEditors() { --depth_; }
        KeepUntouchedEditors(const KeepUntouchedEditors&) = delete;
        KeepUntouchedEditors& operator=(const KeepUntouchedEditors&) = delete;
        static bool Active() { return depth_ > 0; }

    private:
        static int depth_;
    };

    std::string GetCellText(int row, int col);
    int GetCellInt(int row, int col);
    double GetCellDouble(int row, int col);
    bool GetCellCheck(int row, int col);
    bool GetCellRadio(int row, int col);
    std::string GetCellComboText(int row, int col);
    int GetCellComboIndex(int row, int col) override;
    std::string GetCellButtonText(int row, int col);
    std::string GetCellRichText(int row, int col);
    CDouble GetCellCDouble(int row, int col);
    std::string SetCellText(int row, int col, const std::string& text) override;
    int SetCellInt(int row, int col, int value);
    double SetCellDouble(int row, int col, double value);
    bool SetCellCheck(int row, int col, bool state);
    bool SetCellRadio(int row, int col, bool state);
    std::string SetCellComboText(int row, int col, const std::string& text);
    int SetCellComboIndex(int row, int col, int index) override;
    void SetCellComboOptions(int row, int col, const std::vector<std::string>& options) override;
    int GetCellComboOptions(int row, int col, std::vector<std::string>* out) const;
    std::string SetCellButtonText(int row, int col, const std::string& text);
    CDouble SetCellCDouble(int row, int col, const CDouble& value);

protected:
    explicit GridCellValues(QWidget* parent) : GridCellLooks(parent) {}

private:
    void EndEditingToRead();
    // The mark of a check box or radio cell of that kind; false for any other cell.
    bool GetMark(int row, int col, int kind) const;
    bool SetMark(int row, int col, int kind, bool state);
};
