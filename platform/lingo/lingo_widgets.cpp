// LING_HWNDTranslate: the Qt side of the localisation library, kept to walking a dialog's texts.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QWidget>

#include "platform/lingo/lingo.h"
#include "platform/lingo/lingo_catalogue.h"

namespace {

// Sets a text through `set` when the catalogue translates `current`; counts the changes.
template <class Set>
void TranslateText(const std::string& file, const std::string& section, const QString& current, Set set, int* count)
{
    if (current.isEmpty())
        return;
    std::string translated;
    if (LingLookup(file, section, current.toStdString(), &translated)) {
        set(QString::fromStdString(translated));
        ++*count;
    }
}

}  // namespace

int LING_HWNDTranslate(const char* application, const char* file, const char* section, QWidget* dialog)
{
    (void)application;
    if (!dialog || !file || !section)
        return 0;
    const std::string f = file, s = section;
    int count = 0;
    TranslateText(f, s, dialog->windowTitle(), [&](const QString& t) { dialog->setWindowTitle(t); }, &count);
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(w))
            TranslateText(f, s, label->text(), [&](const QString& t) { label->setText(t); }, &count);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            TranslateText(f, s, button->text(), [&](const QString& t) { button->setText(t); }, &count);
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            TranslateText(f, s, group->title(), [&](const QString& t) { group->setTitle(t); }, &count);
        // Tab widgets and the module's own tab strips both keep their captions in a QTabBar.
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                TranslateText(f, s, tabs->tabText(i), [&](const QString& t) { tabs->setTabText(i, t); }, &count);
    }
    return count;
}
