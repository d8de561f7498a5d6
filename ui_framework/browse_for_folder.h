#pragma once
// Choosing a folder. An item list is an absolute folder path here; an empty one stands for the
// whole file system (the desktop). The dialog runs through the modal-dialog service of
// platform/os, so a headless run answers it with Cancel and tests fill it in.
#include <string>

class CQorDialog;
class QWidget;

// Browse flags.
inline constexpr unsigned BIF_RETURNONLYFSDIRS = 0x1;
inline constexpr unsigned BIF_STATUSTEXT = 0x4;
inline constexpr unsigned BIF_RETURNFSANCESTORS = 0x8;

// The item list of an existing folder (its absolute path without a trailing '/'); for a path that
// does not name one, the message "Fehler beim Erzeugen der ItemIDList" and an empty answer.
std::string PathToItemList(const std::string& path);

class CBrowseForFolder
{
public:
    static constexpr int kTitle = 1001;
    static constexpr int kStatus = 1002;
    static constexpr int kTree = 1003;

    CBrowseForFolder(QWidget* owner, const std::string& root, const std::string& title);
    // A title id of 0 or less gives no title.
    CBrowseForFolder(QWidget* owner, const std::string& root, int titleId);
    virtual ~CBrowseForFolder();
    CBrowseForFolder(const CBrowseForFolder&) = delete;
    CBrowseForFolder& operator=(const CBrowseForFolder&) = delete;

    // Settings that act while the dialog is not shown.
    void SetFlags(unsigned flags);
    void SetOwner(QWidget* owner);
    void SetRoot(const std::string& root);
    void SetTitle(const std::string& title);
    // Answers whether the string table has the id.
    bool SetTitle(int titleId);

    // Requests that act while it is shown (from OnInit, OnSelChanged or a test).
    void EnableOK(bool on);
    // Selects the folder when it lies below the root.
    void SetSelectionPath(const std::string& path);
    void SetSelectionItem(const std::string& item) { SetSelectionPath(item); }
    void SetStatusText(const std::string& text);

    // Shows the dialog; true when the user chose a folder, which GetFolderPath then answers. Cancel
    // leaves the previous result as it was.
    bool Browse();
    std::string GetFolderPath() const { return result_; }
    std::string GetTitle() const { return title_; }
    unsigned GetFlags() const { return flags_; }
    const std::string& GetRoot() const { return root_; }
    // The dialog while it is shown, else null.
    CQorDialog* Dialog() const { return dialog_; }
    // The folder selected in the shown dialog.
    std::string SelectedPath() const { return selected_; }

protected:
    virtual void OnInit() {}
    virtual void OnSelChanged(const std::string& item) { (void)item; }

private:
    void Select(const std::string& path);

    QWidget* owner_ = nullptr;
    std::string root_;
    std::string title_;
    unsigned flags_ = 0;
    std::string result_;
    std::string selected_;
    CQorDialog* dialog_ = nullptr;
};

// Asks for the projects folder: only file-system folders, with a status line, below the start
// folder (or anywhere when it is empty), owned by the application's main window.
class CProjectBrowser : public CBrowseForFolder
{
public:
    CProjectBrowser(const std::string& prompt, const std::string& startFolder);

private:
    std::string prompt_;
};

// Lets the settings ask for the projects folder with a CProjectBrowser.
void InstallProjectFolderBrowser();
