#include "ui_framework/menu_creator.h"

#include <QAction>
#include <QMenu>

void CMenuCreator::AddEntry(const std::string& path, int id, bool separator, bool checked)
{
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= path.size()) {
        const size_t cut = std::min(path.find('\\', from), path.size());
        if (cut > from)
            parts.push_back(path.substr(from, cut - from));
        from = cut + 1;
    }
    EntryList* list = &entries_;
    CEntry* parent = nullptr;
    for (size_t i = 0; i < parts.size(); ++i) {
        CEntry* found = nullptr;
        for (const auto& e : *list)
            if (e->text == parts[i]) {
                found = e.get();
                break;
            }
        if (!found) {
            auto entry = std::make_unique<CEntry>();
            entry->text = parts[i];
            entry->parent = parent;
            if (i + 1 == parts.size()) {
                entry->id = id;
                entry->flags = (separator ? MF_SEPARATOR : 0) | (checked ? MF_CHECKED : 0);
            }
            found = entry.get();
            list->push_back(std::move(entry));
        }
        parent = found;
        list = &found->children;
    }
}

QMenu* CMenuCreator::BuildMenu(const EntryList& entries, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    for (const auto& e : entries) {
        // Texts are shown as they stand: a single '&' would otherwise make a mnemonic.
        const QString text = QString::fromStdString(e->text).replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (!e->children.empty()) {
            QMenu* sub = BuildMenu(e->children, menu);
            sub->setTitle(text);
            menu->addMenu(sub);
        } else if (e->flags & MF_SEPARATOR) {
            menu->addSeparator();
        } else {
            QAction* action = menu->addAction(text);
            action->setData(e->id);
            if (e->flags & MF_CHECKED) {
                action->setCheckable(true);
                action->setChecked(true);
            }
        }
    }
    return menu;
}

int CMenuCreator::TrackPopup(int x, int y, QWidget* owner)
{
    std::unique_ptr<QMenu> menu(BuildMenu(entries_, owner));
    const QAction* chosen = menu->exec(QPoint(x, y));
    return chosen ? chosen->data().toInt() : 0;
}
