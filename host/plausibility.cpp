#include "host/plausibility.h"

#include <algorithm>

#include "platform/os/os_message.h"

namespace CPlauCtrlV2 {

namespace {
PlauDialogRunner& Runner()
{
    static PlauDialogRunner runner;
    return runner;
}
JumpToInputHandler& JumpHandler()
{
    static JumpToInputHandler handler;
    return handler;
}
}  // namespace

void CPlauMessageList::AddMessage(int kind, const std::string& text, int page, CQORGridCtrl* grid, int row,
                                  int column)
{
    CPlauMessage m;
    m.notAnError = kind != kError;
    m.kind = kind;
    m.text = text;
    m.page = page;
    m.grid = grid;
    m.row = row;
    m.column = column;
    messages.push_back(m);
}

int CPlauMessageList::CountErrors() const
{
    return static_cast<int>(std::count_if(messages.begin(), messages.end(), [](const CPlauMessage& m) {
        return m.kind == kError;
    }));
}

int CPlauMessageList::CountStopping() const
{
    return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                          [](const CPlauMessage& m) { return m.kind == kError && m.stops; }));
}

int CPlauMessageList::CountWarnings() const
{
    return static_cast<int>(std::count_if(messages.begin(), messages.end(), [](const CPlauMessage& m) {
        return m.kind == kWarning;
    }));
}

void CPlauMessageList::JumpToInput(CPlauMessage message)
{
    if (!message.HasTarget() || !mainDlg || !tabCtrl || !JumpHandler())
        return;
    JumpHandler()(*this, message);
}

void SetPlauDialogRunner(PlauDialogRunner runner)
{
    Runner() = std::move(runner);
}

void SetJumpToInputHandler(JumpToInputHandler handler)
{
    JumpHandler() = std::move(handler);
}

int RunPlauDialog(CPlauMessageList& list, CPlauMessage* selected)
{
    if (Runner())
        if (const int answer = Runner()(list, selected); answer != kPlauNoDialog)
            return answer;
    for (const CPlauMessage& m : list.messages)
        QorMessageBox(m.text, "Plausibilitätskontrolle", MB_OK);
    // Nobody to ask: warnings are told and the calculation goes on; errors that stop it stop it.
    return list.CountStopping() > 0 ? kPlauCancel : kPlauCalculate;
}

}  // namespace CPlauCtrlV2

void ShowOldPlausibilityMessages(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts)
        QorMessageBox(text, "Plausibilitätskontrolle", MB_OK);
}
