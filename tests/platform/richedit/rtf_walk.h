#pragma once
// What a document read by the RTF reader holds, in reading order: the paragraphs outside tables,
// every table's cell texts, and the pictures. Shared by the round-trip tests.
#include <filesystem>
#include <string>

#include <QImage>
#include <QList>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextTable>

#include "platform/graph/graph_emf.h"
#include "platform/graph/graph_test_scenes.h"

struct ReadContent
{
    QStringList paragraphs;                // non-empty paragraphs outside tables
    QList<QList<QStringList>> tables;      // table, row, cell text (paragraphs joined by '\n')
    int images = 0;
};

// The sketches a position's output embeds when they lie next to it: the 2D metafile of the graph
// layer's test scene and a bitmap standing in for the 3D view.
inline void LaySketches(const std::filesystem::path& qvx)
{
    const std::string base = qvx.string().substr(0, qvx.string().size() - 4);
    graph::Scene2D scene;
    BuildTestScene2D(scene);
    graph::SaveEmf(scene, base + "2D.emf", 480, 300);
    QImage bitmap(120, 80, QImage::Format_RGB32);
    bitmap.fill(QColor(0x40, 0x80, 0xC0));
    bitmap.save(QString::fromStdString(base + "3D.bmp"), "BMP");
}

inline QString BlockText(const QTextBlock& b)
{
    QString text = b.text();
    return text.remove(QChar::ObjectReplacementCharacter).replace(QChar::LineSeparator, '\n');
}

inline int CountImages(const QTextBlock& b)
{
    int n = 0;
    for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            n += it.fragment().length();
    return n;
}

inline ReadContent Walk(QTextDocument& doc)
{
    ReadContent out;
    for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (QTextTable* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            QList<QStringList> rows;
            for (int r = 0; r < table->rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < table->columns();) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    QStringList lines;
                    for (QTextBlock b = cell.firstCursorPosition().block();
                         b.isValid() && b.position() <= cell.lastCursorPosition().position(); b = b.next()) {
                        lines << BlockText(b);
                        out.images += CountImages(b);
                    }
                    cells << lines.join('\n');
                    c += std::max(1, cell.columnSpan());
                }
                rows << cells;
            }
            out.tables << rows;
        } else if (it.currentBlock().isValid()) {
            const QTextBlock b = it.currentBlock();
            out.images += CountImages(b);
            if (!BlockText(b).trimmed().isEmpty())
                out.paragraphs << BlockText(b);
        }
    }
    return out;
}
