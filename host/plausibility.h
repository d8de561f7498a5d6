#pragma once
// The plausibility messages of a position's input check and the dialog that shows them before a
// calculation. The dialog itself belongs to the input dialogs; they install it here. Without one
// (a headless run, the command line) every message is shown as a message line and the dialog
// answers "Abbrechen" when one of them is an error, else "Berechnung starten".
#include <functional>
#include <string>
#include <vector>

class CMainDlgBase;
class CQORTabCtrl;
class CQORGridCtrl;

namespace CPlauCtrlV2 {

inline constexpr int kError = 8192;
inline constexpr int kWarning = 12288;

struct CPlauMessage
{
    int notAnError = 0;
    int kind = kError;
    // An error that stops the calculation; a line of the formula page that cannot be read is an
    // error of the proof, which is printed with it unread, not of the loads.
    bool stops = true;
    std::string text;
    int page = -1;
    CQORGridCtrl* grid = nullptr;
    int row = -1;
    int column = -1;
    void* control = nullptr;  // a widget to focus
    unsigned char click = 0;
    bool loadDialog = false;  // row and column are those of the snow and wind load dialog's grid
    std::string formulaLine;  // a line of the formula page (on `page`), found by its text
    // Whether the message leads to an input.
    bool HasTarget() const
    {
        return page >= 0 || grid || row >= 0 || column >= 0 || !formulaLine.empty();
    }
    // A remedy the dialog offers on a button of this text: it sets the input right in one step.
    std::string fixText;
    std::function<void()> fix;
    // Puts back what `fix` changed: the dialog's changes discarded are discarded whole.
    std::function<void()> undo;
};

class CPlauMessageList
{
public:
    void AddMessage(int kind, const std::string& text, int page, CQORGridCtrl* grid, int row, int column);
    void RemoveAll() { messages.clear(); }
    int CountErrors() const;
    // The errors that stop the calculation.
    int CountStopping() const;
    int CountWarnings() const;
    // Leads the user to the input of the message; needs the main dialog, which installs how.
    void JumpToInput(CPlauMessage message);

    CMainDlgBase* mainDlg = nullptr;
    CQORTabCtrl* tabCtrl = nullptr;
    std::vector<CPlauMessage> messages;
};

// What showing the dialog modally answers.
inline constexpr int kPlauOk = 1;          // "OK" / "Zum Eingabefeld springen" with a message selected
inline constexpr int kPlauCancel = 2;      // "Abbrechen"
inline constexpr int kPlauCalculate = 3;   // "Berechnung starten"
inline constexpr int kPlauNoDialog = -1;   // a runner that cannot show a window now (no application)

// Shows the list modally; on kPlauOk, *selected receives the chosen message.
using PlauDialogRunner = std::function<int(CPlauMessageList& list, CPlauMessage* selected)>;
// The input dialogs install the real dialog; an empty runner, or one that answers kPlauNoDialog,
// goes back to the message-line form.
void SetPlauDialogRunner(PlauDialogRunner runner);
int RunPlauDialog(CPlauMessageList& list, CPlauMessage* selected);

using JumpToInputHandler = std::function<void(CPlauMessageList& list, const CPlauMessage& message)>;
void SetJumpToInputHandler(JumpToInputHandler handler);

}  // namespace CPlauCtrlV2

// The older dialog: the texts of CheckInput, shown modally.
void ShowOldPlausibilityMessages(const std::vector<std::string>& texts);
