#pragma once
// The base of a module's main input dialog: Enter, Escape and the window's close button do not
// close it (the dialog ends itself with EndDialog); it remembers its first size and selects tab
// pages by id. The template position documents of new positions are found here as well.
#include <string>

#include "platform/docstore/qvdom.h"
#include "ui_framework/qor_dialog.h"

class CMainDlgBase : public CQorDialog
{
public:
    explicit CMainDlgBase(QWidget* parent = nullptr);

    // Enter and Escape end here.
    void accept() override {}
    void reject() override {}
    // Ends the dialog with that result.
    void EndDialog(int result) { QDialog::done(result); }

    // The size of the window when it was first initialised.
    void GetInitialSize(int* width, int* height) const;
    // Selects the tab of that id and shows its page, unless the id is not 0 and already selected.
    // A CQORTabCtrl is addressed by tab id, any other tab strip (QTabBar, QTabWidget) by index.
    void SelectTab(int id, QWidget* tabControl);
    // Shows the page of the selected tab; the base does nothing.
    virtual void ShowActivePage() {}

    // The template position document of a module ("QV-<module>[_<suffix>] Vorbelegung.qvx") in the
    // folder "Vorlagen" of the common data folder, or in the registry's "VorlagenDir" when set.
    static std::string TemplatePath(const std::string& module, const std::string& suffix);
    // Copies the template to target (writable) and opens it; 0 when the copy or the opening failed.
    static QVDOM_HDOC OpenTemplateDocument(const std::string& module, const std::string& suffix,
                                           const std::string& target);

protected:
    void OnInitDialog() override;

private:
    int initialWidth_ = 0;
    int initialHeight_ = 0;
};
