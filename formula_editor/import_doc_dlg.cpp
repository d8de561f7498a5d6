#include "formula_editor/import_doc_dlg.h"

#include <filesystem>

#include <QFileInfo>
#include <QGridLayout>

#include "base/numtext.h"
#include "formula_doc/ipra_sub_data.h"
#include "formula_editor/file_chooser.h"
#include "formula_editor/input_values_dlg.h"
#include "platform/lingo/lingo.h"
#include "platform/os/os_message.h"
#include "platform/richedit/ole_rich_edit_ctrl.h"

namespace {

// Closes the document however the caller leaves.
struct OpenDoc
{
    explicit OpenDoc(const std::string& path) : doc(QVDOM_OpenDoc(path.c_str())) {}
    ~OpenDoc()
    {
        if (doc)
            QVDOM_CloseDoc(doc);
    }
    OpenDoc(const OpenDoc&) = delete;
    OpenDoc& operator=(const OpenDoc&) = delete;
    QVDOM_HDOC doc;
};

bool IsPositionFile(const QString& path)
{
    return QFileInfo(path).suffix().compare("qvx", Qt::CaseInsensitive) == 0 && QFileInfo(path).isFile();
}

}  // namespace

QVDOM_HELEM FindFormulaPart(QVDOM_HDOC doc)
{
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    const QVDOM_HELEM input = root ? QVDOM_FindFirstChild(root, "input") : 0;
    if (!input)
        return 0;
    if (std::string(QVDOM_GetString(root, "progname")) == "iPRA" &&
        StringToDouble(QVDOM_GetString(root, "version")) < 2.099)
        return input;
    return QVDOM_FindFirstChild(input, "iPRA");
}

CiPRADlgImportDoc::CiPRADlgImportDoc(QWidget* parent, const std::string& folder, const std::string& filter)
    : QFileDialog(parent, QString(), QString::fromStdString(folder), QString::fromStdString(filter))
{
    // The preview lives inside the dialog, which only Qt's own file dialog allows.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::ReadOnly);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    auto tr = [](const char* text) {
        return QString::fromStdString(LingTranslate("QOR Eingabe", "tektra_i_iPRA", "DlgImportDoc", text));
    };
    setWindowTitle(tr("Dokument importieren"));
    setLabelText(QFileDialog::LookIn, tr("Suchen in:"));
    setLabelText(QFileDialog::FileName, tr("Dateiname:"));
    setLabelText(QFileDialog::FileType, tr("Dateityp:"));
    setLabelText(QFileDialog::Accept, tr("Importieren"));
    setLabelText(QFileDialog::Reject, tr("Abbrechen"));
    m_preview = new COleRichEditCtrl(this);
    m_preview->setObjectName(QString::number(kPreview));
    m_preview->setMinimumHeight(260);
    m_preview->LoadTemplate();
    m_preview->setReadOnly(true);
    // Read-only, yet the user marks the part to insert with the keyboard too.
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_preview, grid->rowCount(), 0, 1, grid->columnCount());
    resize(width() + 100, height() + 300);
    connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) { OnFileNameChange(path); });
    applyInputValues = [this](CiPRASubData& doc) { ApplyInputValues(this, doc); };
}

void CiPRADlgImportDoc::OnFileNameChange(const QString& path)
{
    m_preview->LoadTemplate();
    if (!IsPositionFile(path))
        return;
    OpenDoc file(path.toStdString());
    const QVDOM_HELEM part = file.doc ? FindFormulaPart(file.doc) : 0;
    if (!part)
        return;
    CiPRASubData data;
    data.ReadXml(part);
    const std::string text = data.rtfText.Text();
    if (text.empty())
        return;
    m_preview->StreamInRtf(QByteArray::fromStdString(text));
    m_preview->ZoomToPercent(m_preview->PageWidthZoom());
}

void CiPRADlgImportDoc::OnFileNameOK(const std::string& path)
{
    m_strRtf.clear();
    OpenDoc file(path);
    const QVDOM_HELEM part = file.doc ? FindFormulaPart(file.doc) : 0;
    if (part) {
        if (!m_preview->textCursor().hasSelection()) {
            CiPRASubData data;
            data.ReadXml(part);
            if (applyInputValues)
                applyInputValues(data);
            m_preview->StreamInRtf(QByteArray::fromStdString(data.rtfText.Text()));
            m_preview->selectAll();
        }
        m_strRtf = m_preview->StreamOutRtf(true).toStdString();
    }
    m_strPath = path;
}

void CiPRADlgImportDoc::accept()
{
    const QStringList files = selectedFiles();
    if (files.size() == 1 && QFileInfo(files.first()).isFile())
        OnFileNameOK(files.first().toStdString());
    QFileDialog::accept();
}

bool RunImportDocDialog(QWidget* parent, const std::string& folder, std::string* rtf, std::string* path)
{
    CiPRADlgImportDoc dlg(parent, folder,
                          QtNameFilter(LingTranslate("QOR Eingabe", "tektra_i_iPRA", "DlgImportDoc",
                                                     "QV-TEKTRA Positionen|*.qvx;*.QVX||")));
    if (QorRunModal(&dlg) != IDOK)
        return false;
    if (rtf)
        *rtf = dlg.m_strRtf;
    if (path)
        *path = dlg.m_strPath;
    return true;
}
