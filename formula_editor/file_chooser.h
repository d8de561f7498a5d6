#pragma once
// The file dialogs of the formula editor's dialogs (table templates, macro files) in one place, so
// that tests can answer them. The current folder is kept over each run.
#include <functional>
#include <string>

class QWidget;

struct EditorFileRequest
{
    bool save = false;
    std::string folder;   // initial folder; empty for none in particular
    std::string filter;   // "Text|*.ext;*.ext2||" as the translations hold it
    std::string suffix;   // appended to a saved name without one ("ttp")
};

// The chosen full path, or empty when the user cancelled.
std::string ChooseEditorFile(QWidget* parent, const EditorFileRequest& request);
// Replaces the Qt file dialog (tests); an empty function puts it back.
using EditorFileChooser = std::function<std::string(QWidget*, const EditorFileRequest&)>;
void SetEditorFileChooser(EditorFileChooser chooser);
// "Text|*.a;*.b||" as a Qt name filter "Text (*.a *.b)".
std::string QtNameFilter(const std::string& filter);
