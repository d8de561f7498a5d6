// Where the window puts the preview: beside the input dialog only where both fit whole.
#include <algorithm>

#include <QAction>
#include <QResizeEvent>
#include <QShortcut>
#include <QListWidget>
#include <QSplitter>
#include <QTextEdit>

#include "suite/tektra/host_window.h"

int HostWindow::BesideWidth() const
{
    // The positions at their least, the input dialog whole, the preview at its least width, and the
    // handles of the two splitters with the window's frame.
    return positions_->minimumWidth() + inputArea_->minimumWidth() + previewArea_->minimumWidth() + 40;
}

QString HostWindow::PreviewBesideNote() const
{
    return QString("Die Vorschau steht neben der Eingabe erst in einem Fenster ab %1 Pixel Breite "
                   "(dieses ist %2 breit): darunter bliebe kein Platz für alle Reiter und eine lesbare Skizze.")
        .arg(BesideWidth())
        .arg(width());
}

void HostWindow::OfferPreviewBeside()
{
    const bool fits = width() >= BesideWidth();
    previewBelowAction_->setEnabled(fits);
    previewBesideRefused_->setEnabled(!fits);
    previewBelowAction_->setToolTip(fits ? "Vorschau unter der Eingabe neben der Ausgabe zeigen (Strg+Umschalt+V)"
                                         : PreviewBesideNote());
}

void HostWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    const bool below = previewBelowChosen_ || width() < BesideWidth();
    if (below != previewBelow_)
        PlacePreview(below);
    OfferPreviewBeside();
}

void HostWindow::GiveWritingPageRoom()
{
    bool writing = false;
    if (inputDlg_)
        for (const QTextEdit* edit : inputDlg_->findChildren<QTextEdit*>())
            writing = writing || (edit->isVisible() && !edit->isReadOnly());
    if (writing == writingRoom_)
        return;
    writingRoom_ = writing;
    const QList<int> rows = work_->sizes();
    if (writing && rows.size() == 2) {
        rowsBeforeWriting_ = rows;
        // The row below keeps a fifth: its tab strip and the start of the output stay in sight.
        const int total = rows[0] + rows[1];
        const int below = std::max(lower_->minimumSizeHint().height(), total / 5);
        work_->setSizes({total - below, below});
    } else if (!writing && rowsBeforeWriting_.size() == 2) {
        work_->setSizes(rowsBeforeWriting_);
    }
}
