#pragma once
// The plausibility dialog shown before a calculation: the messages of the input check grouped in
// a tree, the numbers of errors and warnings; the user jumps to a message's input field, cancels,
// or (without errors) starts the calculation anyway. CPlausibilitaetDlg shows plain texts of the
// older check.
#include <functional>
#include <string>
#include <vector>

#include "host/plausibility.h"
#include "ui_framework/qor_dialog.h"

class QTreeWidget;

namespace CPlauCtrlV2 {

class CPlauDlg : public CQorDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplate = 518;
    static constexpr int kHeading = 11137, kTree = 10098, kErrors = 11117, kWarnings = 11118;
    static constexpr int kErrorsLabel = 11119, kWarningsLabel = 11120, kJump = 11116, kFix = 11121;
    static constexpr int kOk = 1, kCancel = 2, kStart = 3;

    explicit CPlauDlg(QWidget* parent = nullptr);
    void SetMessageList(CPlauMessageList* list) { list_ = list; }
    CPlauMessage GetSelectedMessage() const { return selected_; }
    QTreeWidget* Tree() const { return tree_; }

    void OnJumpToInput();
    // The selected message's remedy: applied, the message is settled and leaves the list.
    void OnFix();
    void OnStartCalculation() { done(kPlauCalculate); }
    // The remedies applied are taken back, the last first: the dialog was cancelled and its changes
    // discarded.
    void UndoFixes();

protected:
    void OnInitDialog() override;

private:
    // The message of a tree item; a group item stands for the first message.
    const CPlauMessage* MessageOf(const void* item) const;
    void UpdateJumpButton();
    // Which of "Abbrechen" and "Berechnung starten" the row offers.
    void ShowEndButtons(bool cancel, bool start);

    CPlauMessageList* list_ = nullptr;
    CPlauMessage selected_;
    QTreeWidget* tree_ = nullptr;
    std::vector<std::function<void()>> undos_;
    int startX_ = -1;  // the template's place of "Berechnung starten", beside "Abbrechen"
};

// Installs the dialog as the calculation run's plausibility dialog, and the jump to a message's
// input through the main dialog.
void InstallPlauDialog();

}  // namespace CPlauCtrlV2

class CPlausibilitaetDlg : public CQorDialog
{
    Q_OBJECT

public:
    explicit CPlausibilitaetDlg(QWidget* parent = nullptr);
    void SetMessages(const std::vector<std::string>& texts) { texts_ = texts; }
    QTreeWidget* Tree() const { return tree_; }

protected:
    void OnInitDialog() override;

private:
    std::vector<std::string> texts_;
    QTreeWidget* tree_ = nullptr;
};
