#pragma once
// The document import of the formula editor: a file dialog for position documents with a
// read-only preview of the chosen document's formula text below the file list. On "Importieren"
// the document's input values are asked for and put into its text, and the text (or the part of
// the preview the user selected) is handed to the editor directly, never through the clipboard.
#include <functional>
#include <string>

#include <QFileDialog>

#include "platform/docstore/qvdom.h"

class COleRichEditCtrl;
class CiPRASubData;

// The formula part of a position document: `input\iPRA`, or `input` itself in a document of the
// formula program older than version 2.099; 0 when there is none.
QVDOM_HELEM FindFormulaPart(QVDOM_HDOC doc);

class CiPRADlgImportDoc : public QFileDialog
{
public:
    static constexpr int kPreview = 4677;

    CiPRADlgImportDoc(QWidget* parent, const std::string& folder, const std::string& filter);

    std::string m_strPath;
    // What the editor inserts: RTF of the preview's selection, or of the whole text with the input
    // values applied; empty when the chosen file gave nothing.
    std::string m_strRtf;
    // Asks for the temporary document's input values and applies them (the editor's own operation
    // by default).
    std::function<void(CiPRASubData&)> applyInputValues;

    COleRichEditCtrl* Preview() const { return m_preview; }
    void OnFileNameChange(const QString& path);
    void OnFileNameOK(const std::string& path);
    void accept() override;

private:
    COleRichEditCtrl* m_preview = nullptr;
};

// Runs the document import in `folder`: true with the text to insert and the chosen path on
// "Importieren", false on Cancel.
bool RunImportDocDialog(QWidget* parent, const std::string& folder, std::string* rtf, std::string* path = nullptr);
