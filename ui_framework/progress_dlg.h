#pragma once
// A modeless progress window for long work on the UI thread. While it is shown its owner window is
// disabled; every update first processes the pending events, so the window repaints and its
// Cancel button works without a second thread. Cancel only records a request, which the work
// polls with TakeCancelRequest and decides on; Enter does nothing.
#include <string>

#include <QPointer>

#include "ui_framework/qor_dialog.h"

class QProgressBar;

class CProgressDlg : public CQorDialog
{
public:
    static constexpr int kTemplate = 504;
    static constexpr int kBar = 11000;
    static constexpr int kPercent = 11001;
    static constexpr int kStatus = 11002;

    // The caption is string captionId of the string table (505, which has no entry, when 0).
    explicit CProgressDlg(unsigned captionId = 0);
    ~CProgressDlg() override;

    // Shows the window for the parent's top-level window, disabling that window when it is enabled;
    // false (and the owner as it was) when the window cannot be built.
    bool Create(QWidget* parent = nullptr);
    // Gives the owner back its enabled state and closes the window.
    void DestroyWindow();

    void SetRange(int lower, int upper);
    void SetStep(int step);
    // Each answers the position before.
    int SetPos(int position);
    int OffsetPos(int delta);
    int StepIt();
    int GetPos() const { return position_; }
    void SetStatus(const std::string& text);
    // Processes pending events, then answers whether Cancel was asked for since the last poll.
    bool TakeCancelRequest();

    // "p %" for a position in the range; 100 shows as 100, above it the percent modulo 100.
    static std::string PercentText(int position, int lower, int upper);

    void accept() override {}
    void reject() override { cancelRequest_ = true; }

protected:
    void OnInitDialog() override;
    void closeEvent(QCloseEvent* event) override;

private:
    int Update(int position);
    QProgressBar* Bar() const;

    unsigned captionId_;
    int lower_ = 0;
    int upper_ = 100;
    int step_ = 10;
    int position_ = 0;
    bool cancelRequest_ = false;
    QPointer<QWidget> owner_;
    bool disabledOwner_ = false;
    bool built_ = false;
};
