#pragma once
// What every dialog of the module shares, below the dialog bases: its controls come from a
// template of resources/ and are found by id, and its initialisation runs once, before it is
// first shown (or when a test or a caller asks for it earlier).
#include <string>
#include <vector>

#include <QDialog>

class CQorDialog : public QDialog
{
public:
    explicit CQorDialog(QWidget* parent = nullptr);

    // Builds the controls of the template; a missing template or control kind is reported on
    // standard error with the template's name and answers false.
    bool LoadTemplate(int templateId);
    bool LoadTemplate(const std::string& templateKey);
    QWidget* Item(int id) const;
    template <class T>
    T* ItemAs(int id) const
    {
        return qobject_cast<T*>(Item(id));
    }
    // Puts `control` in the place of the template's control `id`: its rectangle, id, visibility
    // and place in the tab order; the template's widget is deleted. Templates name the base
    // class of a control (a grid, a frame for a graph); the dialog makes its own subclass here.
    // Answers `control`, or null (and deletes it) when the template has no such control.
    template <class T>
    T* ReplaceItem(int id, T* control)
    {
        return static_cast<T*>(ReplaceItemWidget(id, control));
    }
    // Runs OnInitDialog once.
    void InitDialog();
    bool IsInitialised() const { return initialised_; }

    // A dialog placed inside another window (a tab page, the preview in the host's window) is a
    // part of that window: Enter and Escape, which QDialog turns into accept() and reject(), would
    // hide it and leave a hole with the keyboard focus in it. Only a dialog of its own ends.
    void done(int result) override;
    // A dialog of its own with "OK" and "Abbrechen" asks before Escape, "Abbrechen" or its close
    // button drop what was changed in it; unchanged, it closes at once. "Nein" keeps it open.
    void reject() override;
    void setVisible(bool visible) override;
    // Whether the dialog's controls differ from what they showed when it was filled: texts, ticks,
    // choices, grid cells. A dialog that works on a copy of its data may answer from the copy.
    virtual bool HasChanges();

    static constexpr int kHelpButton = 9;  // a template's "Hilfe"

    // The dialog's page of help/ below the suite folder: F1 and its "Hilfe" button show it. The
    // catalogue file and section translate the page's name and the message when it is missing.
    void SetHelpPage(const std::string& page, const std::string& file, const std::string& section);
    const std::string& HelpPage() const { return helpPage_; }
    void ShowHelpPage() const;

protected:
    // Fills the controls; the show event calls it before the dialog appears.
    virtual void OnInitDialog() {}
    void showEvent(QShowEvent* event) override;
    // F1 answers as the dialog's "Hilfe" button does, or shows its help page; a dialog with neither
    // leaves the key to the window around it (a tab page to its main dialog).
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* ReplaceItemWidget(int id, QWidget* control);
    std::vector<std::string> ControlStates() const;
    bool initialised_ = false;
    bool shownOnce_ = false;
    std::vector<std::string> filled_;  // the controls' states once filled
    std::string helpPage_, helpFile_, helpSection_;
};

// Registers the control kinds of this layer with the template builder (once per process).
void RegisterUiFrameworkControls();
