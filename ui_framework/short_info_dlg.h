#pragma once
// A popup with a short text that closes itself, as with OK, after a given time.
#include <string>

#include "ui_framework/qor_dialog.h"

class CShortInfoDlg : public CQorDialog
{
public:
    static constexpr int kTemplate = 508;
    static constexpr int kText = 13368;

    explicit CShortInfoDlg(QWidget* parent = nullptr);

    // Before the modal run: the text and how long it stays, in milliseconds (1000 at construction).
    void SetText(const std::string& text, int milliseconds);

    void done(int result) override;

protected:
    void OnInitDialog() override;
    void timerEvent(QTimerEvent* event) override;

private:
    std::string m_text;
    int m_milliseconds = 1000;
    int m_timerId = 0;
};

// Shows the popup modally, without parent, through the modal-dialog service; answers its result.
int ShowShortInfo(const std::string& text, int milliseconds);
