#pragma once
// Message boxes and modal dialog runs of the whole process go through one service, so that a run
// without a display and a test can answer them.
//
// Who answers:
//   - a handler installed with QorSetMessageHandler (tests install QorScriptedMessages);
//   - otherwise, without a QApplication, without a display (offscreen or minimal platform) or with
//     QOR_HEADLESS=1: the headless handler, which writes one line "MessageBox: <text>" to standard
//     error and answers the default button; a modal dialog is not shown, a line "Dialog: <title>"
//     is written and the answer is IDCANCEL;
//   - otherwise the Qt handler: a QMessageBox, and QDialog::exec for dialogs.
//
// The button sets, icons and answers keep their Windows values, so callers' flags mean what they
// always meant. No Qt header is needed to use the service.
#include <functional>
#include <string>
#include <vector>

class QDialog;

// Button sets (low four bits).
inline constexpr unsigned MB_OK = 0x0u;
inline constexpr unsigned MB_OKCANCEL = 0x1u;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2u;
inline constexpr unsigned MB_YESNOCANCEL = 0x3u;
inline constexpr unsigned MB_YESNO = 0x4u;
inline constexpr unsigned MB_RETRYCANCEL = 0x5u;
inline constexpr unsigned MB_CANCELTRYCONTINUE = 0x6u;
// Icons.
inline constexpr unsigned MB_ICONHAND = 0x10u;
inline constexpr unsigned MB_ICONSTOP = 0x10u;
inline constexpr unsigned MB_ICONERROR = 0x10u;
inline constexpr unsigned MB_ICONQUESTION = 0x20u;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30u;
inline constexpr unsigned MB_ICONWARNING = 0x30u;
inline constexpr unsigned MB_ICONASTERISK = 0x40u;
inline constexpr unsigned MB_ICONINFORMATION = 0x40u;
// Default button: the first of the set unless one of these names another.
inline constexpr unsigned MB_DEFBUTTON1 = 0x000u;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100u;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200u;
inline constexpr unsigned MB_DEFBUTTON4 = 0x300u;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;

// Shows a message and answers the button chosen (IDOK, IDCANCEL, IDYES, ...).
int QorMessageBox(const std::string& text, const std::string& caption = std::string(), unsigned type = MB_OK);
// Runs a dialog modally: IDOK when it was accepted, IDCANCEL when rejected, otherwise the code it
// ended with (QDialog::done).
int QorRunModal(QDialog* dialog);

// Who follows every message and modal dialog of the process while it stands open (the window noting
// what another program does beside a position meanwhile) is told as each opens and once it has
// closed, on the thread that shows it, with its title (empty for a message without a caption) and
// whether it asks (a dialog, or a message with more than one button). Until the watch is let go
// (QorStopWatchingQuestions with the number answered) every one is told, nested ones included.
struct QorShownQuestion
{
    std::string title;
    bool asks = false;
    bool open = false;  // true as it opens, false once it has closed
};
int QorWatchQuestions(std::function<void(const QorShownQuestion&)> seen);
void QorStopWatchingQuestions(int watch);

// The buttons of a type, in order, and the one that Enter would press.
std::vector<int> QorMessageButtons(unsigned type);
int QorDefaultButton(unsigned type);

class QorMessageHandler
{
public:
    virtual ~QorMessageHandler() = default;
    virtual int ShowMessage(const std::string& text, const std::string& caption, unsigned type) = 0;
    virtual int RunModal(QDialog* dialog) = 0;
};

// Installs a handler for the whole process; nullptr goes back to the automatic choice above.
// Answers the handler installed before.
QorMessageHandler* QorSetMessageHandler(QorMessageHandler* handler);
QorMessageHandler& QorQtMessageHandler();
QorMessageHandler& QorHeadlessMessageHandler();
// Whether the automatic choice is the headless handler now.
bool QorIsHeadless();

// A handler for tests: installs itself for its lifetime (and puts the previous handler back
// afterwards), answers from queues and records what was shown.
class QorScriptedMessages : public QorMessageHandler
{
public:
    struct Shown
    {
        std::string text;
        std::string caption;
        unsigned type = 0;
        int answer = 0;
    };

    QorScriptedMessages();
    ~QorScriptedMessages() override;
    QorScriptedMessages(const QorScriptedMessages&) = delete;
    QorScriptedMessages& operator=(const QorScriptedMessages&) = delete;

    // The next message is answered with this button; with the queue empty, the default button.
    void Answer(int button);
    // The next message is given to this function with its text, which may act while the message
    // is shown (as another program may), and answers the button it answers.
    void AnswerBy(std::function<int(const std::string& text)> answer);
    // The next modal dialog is given to this function (to fill it in) and answers what it answers;
    // with the queue empty a dialog answers IDCANCEL without being shown.
    void AnswerDialog(std::function<int(QDialog*)> answer);

    const std::vector<Shown>& Messages() const { return messages_; }
    // The window titles of the dialogs run, in order.
    const std::vector<std::string>& Dialogs() const { return dialogs_; }
    void Clear();

    int ShowMessage(const std::string& text, const std::string& caption, unsigned type) override;
    int RunModal(QDialog* dialog) override;

private:
    QorMessageHandler* previous_ = nullptr;
    std::vector<std::function<int(const std::string&)>> answers_;
    std::vector<std::function<int(QDialog*)>> dialogAnswers_;
    std::vector<Shown> messages_;
    std::vector<std::string> dialogs_;
};
