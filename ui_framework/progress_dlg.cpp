#include "ui_framework/progress_dlg.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QWindow>

#include "base/numtext.h"
#include "platform/lingo/lingo.h"

namespace {

const char* const kApp = "QOR Eingabe";
const char* const kFile = "tektra_i_common";
const char* const kSection = "ProgressDlg";

}  // namespace

CProgressDlg::CProgressDlg(unsigned captionId) : captionId_(captionId ? captionId : 505)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    built_ = LoadTemplate(kTemplate);
}

CProgressDlg::~CProgressDlg()
{
    DestroyWindow();
}

bool CProgressDlg::Create(QWidget* parent)
{
    owner_ = parent ? parent->window() : nullptr;
    if (owner_ && owner_->isEnabled()) {
        owner_->setEnabled(false);
        disabledOwner_ = true;
    }
    if (!built_) {
        DestroyWindow();
        return false;
    }
    InitDialog();
    // Not a child of the owner: a disabled parent would disable this window too.
    if (owner_) {
        winId();
        if (QWindow* handle = windowHandle())
            handle->setTransientParent(owner_->windowHandle());
        move(owner_->geometry().center() - rect().center());
    }
    show();
    QApplication::processEvents();
    return true;
}

void CProgressDlg::DestroyWindow()
{
    if (disabledOwner_ && owner_)
        owner_->setEnabled(true);
    disabledOwner_ = false;
    hide();
}

void CProgressDlg::OnInitDialog()
{
    LING_HWNDTranslate(kApp, kFile, kSection, this);
    if (QProgressBar* bar = Bar()) {
        bar->setRange(lower_, upper_);
        bar->setValue(lower_);
    }
    position_ = lower_;
    setWindowTitle(QString::fromUtf8(LING_Translate(kApp, kFile, kSection, LoadResourceString(captionId_).c_str())));
}

void CProgressDlg::closeEvent(QCloseEvent* event)
{
    // The window's close button asks to cancel, as the Cancel button does.
    cancelRequest_ = true;
    event->ignore();
}

QProgressBar* CProgressDlg::Bar() const
{
    return ItemAs<QProgressBar>(kBar);
}

void CProgressDlg::SetRange(int lower, int upper)
{
    lower_ = lower;
    upper_ = upper;
    if (QProgressBar* bar = Bar())
        bar->setRange(std::min(lower, upper), std::max(lower, upper));
}

void CProgressDlg::SetStep(int step)
{
    step_ = step;
}

int CProgressDlg::Update(int position)
{
    QApplication::processEvents();
    const int previous = position_;
    position_ = position;
    if (QProgressBar* bar = Bar())
        bar->setValue(position_);
    if (auto* label = ItemAs<QLabel>(kPercent)) {
        const QString text = QString::fromStdString(PercentText(position_, lower_, upper_));
        if (label->text() != text)
            label->setText(text);
    }
    return previous;
}

int CProgressDlg::SetPos(int position)
{
    return Update(std::clamp(position, std::min(lower_, upper_), std::max(lower_, upper_)));
}

int CProgressDlg::OffsetPos(int delta)
{
    return SetPos(position_ + delta);
}

int CProgressDlg::StepIt()
{
    // Past the end the bar starts again from the beginning, as a stepped progress bar does.
    int next = position_ + step_;
    if (next > std::max(lower_, upper_))
        next = std::min(lower_, upper_);
    return Update(next);
}

void CProgressDlg::SetStatus(const std::string& text)
{
    if (auto* label = ItemAs<QLabel>(kStatus))
        label->setText(QString::fromStdString(text));
}

bool CProgressDlg::TakeCancelRequest()
{
    QApplication::processEvents();
    const bool requested = cancelRequest_;
    cancelRequest_ = false;
    return requested;
}

std::string CProgressDlg::PercentText(int position, int lower, int upper)
{
    // An empty range would divide by zero: it shows 0 %.
    const long long span = static_cast<long long>(upper) - lower;
    const int percent = span == 0 ? 0 : static_cast<int>((static_cast<long long>(position) - lower) * 100 / span);
    return std::to_string(percent == 100 ? 100 : percent % 100) + "%";
}
