#include "formula_editor/file_chooser.h"

#include <QFileDialog>

#include "services/folders.h"

namespace {

EditorFileChooser& Chooser()
{
    static EditorFileChooser chooser;
    return chooser;
}

}  // namespace

std::string QtNameFilter(const std::string& filter)
{
    std::string out;
    size_t pos = 0;
    while (pos < filter.size()) {
        const size_t bar = filter.find('|', pos);
        if (bar == std::string::npos || bar == pos)
            break;
        const size_t end = filter.find('|', bar + 1);
        std::string patterns = filter.substr(bar + 1, (end == std::string::npos ? filter.size() : end) - bar - 1);
        for (char& c : patterns)
            if (c == ';')
                c = ' ';
        if (!out.empty())
            out += ";;";
        out += filter.substr(pos, bar - pos) + " (" + patterns + ")";
        if (end == std::string::npos)
            break;
        pos = end + 1;
    }
    return out;
}

void SetEditorFileChooser(EditorFileChooser chooser)
{
    Chooser() = std::move(chooser);
}

std::string ChooseEditorFile(QWidget* parent, const EditorFileRequest& request)
{
    CSaveCurrentDir keep;
    if (Chooser())
        return Chooser()(parent, request);
    QFileDialog dialog(parent, QString(), QString::fromStdString(request.folder),
                       QString::fromStdString(QtNameFilter(request.filter)));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QString::fromStdString(request.suffix));
    // The overwrite question is the caller's, in the editor's own words.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first().toStdString();
}
