#include "ui_framework/short_info_dlg.h"

#include <QLabel>
#include <QTimerEvent>

#include "platform/os/os_message.h"

CShortInfoDlg::CShortInfoDlg(QWidget* parent) : CQorDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    LoadTemplate(kTemplate);
}

void CShortInfoDlg::SetText(const std::string& text, int milliseconds)
{
    m_text = text;
    m_milliseconds = milliseconds;
}

void CShortInfoDlg::OnInitDialog()
{
    if (auto* label = ItemAs<QLabel>(kText))
        label->setText(QString::fromStdString(m_text));
    m_timerId = startTimer(m_milliseconds, Qt::PreciseTimer);
}

void CShortInfoDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timerId)
        accept();
    else
        CQorDialog::timerEvent(event);
}

void CShortInfoDlg::done(int result)
{
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    CQorDialog::done(result);
}

int ShowShortInfo(const std::string& text, int milliseconds)
{
    CShortInfoDlg dlg;
    dlg.SetText(text, milliseconds);
    return QorRunModal(&dlg);
}
