/*
 * Builds dialogs from templates and checks the widgets that come out. One test takes each built-in
 * template through BuildDialogFromTemplate and lets TextFits measure the controls' texts against
 * their rectangles. The other parses a small template written in place and checks unit conversion,
 * buddies, radio groups, tab order and translation. Custom control kinds have to be registered
 * before the build, because the builder reports an unknown kind as an error.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "platform/lingo/lingo.h"
#include "position_ui/import_val_dlg.h"
#include "resources/dialog_builder.h"
#include "resources/spin_button.h"
#include "ui_framework/qor_dialog.h"
#include "ui_framework/qor_tab_ctrl.h"

namespace {

// Gives the text as drawn on a button: "&OK" becomes "OK" and "A&&B" becomes "A&B". The doubled
// ampersand is parked as \x01 first, since remove('&') would otherwise drop both characters.
QString Shown(QString text)
{
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove('&').replace('\x01', '&');
}

// Whether the control's text fits into the rectangle the template gives it.
bool TextFits(const QWidget* w, std::string* why)
{
    const QFontMetrics fm(w->font());
    int needW = 0, needH = 0;
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty())
            return true;
        // A wrapping label can always break to its width, so only the height that this width leads
        // to counts.
        if (label->wordWrap()) {
            needW = 0;
            needH = label->heightForWidth(label->width());
        } else {
            needW = label->sizeHint().width();
            needH = fm.height();
        }
    } else if (auto* push = qobject_cast<const QPushButton*>(w)) {
        needW = fm.horizontalAdvance(Shown(push->text())) + 8;
        needH = fm.height() + 4;
    } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        needW = w->sizeHint().width();
        needH = fm.height();
    } else if (auto* group = qobject_cast<const QGroupBox*>(w)) {
        // needH stays 0 here, so a group box is judged by the width of its title alone.
        needW = fm.horizontalAdvance(group->title()) + 16;
    } else {
        // Other kinds, such as edits, are not measured and count as fitting.
        return true;
    }
    if (needW <= w->width() && needH <= w->height())
        return true;
    *why = "needs " + std::to_string(needW) + "x" + std::to_string(needH) + ", has " + std::to_string(w->width()) +
           "x" + std::to_string(w->height());
    return false;
}

TEST(DialogTemplatesBuilt, EveryTemplateBuildsWithTextsThatFit)
{
    RegisterImportValGrid();
    // An empty list would let the loop below pass without checking a single template.
    ASSERT_FALSE(BuiltInDialogTemplates().empty());
    for (const DlgTemplate& t : BuiltInDialogTemplates()) {
        CQorDialog dlg;
        std::string error;
        ASSERT_TRUE(BuildDialogFromTemplate(t, &dlg, &error)) << error;
        EXPECT_EQ(dlg.windowTitle().toStdString(), t.caption) << t.name;
        for (const DlgControl& c : t.controls) {
            QWidget* w = nullptr;
            // Controls with id -1 cannot be told apart by id, so they are not looked up here; the
            // text check below still reaches them.
            if (c.id != -1) {
                w = dlg.Item(c.id);
                ASSERT_NE(w, nullptr) << t.name << " " << c.id;
                // A custom control reports the class named by its kind attribute, such as
                // CQORTabCtrl, and not the template's own word for it.
                EXPECT_EQ(GetDlgCtrlClass(w), c.cls == DlgClass::Custom ? c.Attribute("kind") : c.className);
            }
        }
        for (QWidget* w : dlg.findChildren<QWidget*>()) {
            std::string why;
            // findChildren descends through all levels and also returns widgets that carry no
            // template class; those are skipped.
            if (w->property("qorDlgClass").isValid()) {
                EXPECT_TRUE(TextFits(w, &why)) << t.name << ": " << GetDlgCtrlClass(w) << " " << GetDlgCtrlID(w)
                                               << " \"" << w->property("text").toString().toStdString() << "\" "
                                               << why;
            }
        }
    }
}

TEST(DialogTemplatesBuilt, DialogUnitsTabOrderBuddiesAndTranslation)
{
    DlgTemplate t;
    std::string error;
    ASSERT_TRUE(ParseDialogTemplate("probe.dlg",
                                    "dialog 901\ncaption \"Probe\"\nsize 200 100\n"
                                    "label -1 \"&Höhe\" 4 8 40 8\n"
                                    "edit 10 \"\" 48 6 40 14 number\n"
                                    "spin 11 \"\" 88 6 10 14 buddy=10\n"
                                    "radio 12 \"Ja\" 4 30 40 10 group\n"
                                    "radio 13 \"Nein\" 48 30 40 10\n"
                                    "radio 14 \"Links\" 4 44 40 10 group\n"
                                    "radio 15 \"Rechts\" 48 44 40 10\n"
                                    "button 1 \"OK\" 140 6 50 14 default\n"
                                    "button 2 \"Abbrechen\" 140 24 50 14 hidden\n"
                                    "custom 20 \"\" 4 60 190 14 kind=CQORTabCtrl\n"
                                    "custom 21 \"\" 4 80 190 14 kind=Unbekannt\n",
                                    &t, &error))
        << error;
    CQorDialog dlg;
    // The build fails because of control 21, yet the other controls are in the dialog, and the
    // checks below rely on them.
    EXPECT_FALSE(BuildDialogFromTemplate(t, &dlg, &error));
    EXPECT_EQ(error, "probe.dlg:14: control kind \"Unbekannt\" is not registered");

    const DialogUnits du = DialogUnitsFor(dlg.font());
    EXPECT_GT(du.baseX, 3);
    EXPECT_GT(du.baseY, 8);
    EXPECT_EQ(dlg.size(), QSize(du.X(200), du.Y(100)));
    // The width is the difference of the two converted edges, not a converted 40. The edit then
    // ends exactly where the spin at 88 begins, with no gap or overlap from rounding.
    EXPECT_EQ(dlg.Item(10)->geometry(), QRect(du.X(48), du.Y(6), du.X(88) - du.X(48), du.Y(20) - du.Y(6)));
    EXPECT_EQ(dlg.Item(11)->x(), dlg.Item(10)->geometry().right() + 1);  // adjacent stays adjacent
    EXPECT_NE(qobject_cast<CQORTabCtrl*>(dlg.Item(20)), nullptr);
    EXPECT_TRUE(static_cast<QPushButton*>(dlg.Item(1))->isDefault());
    // The dialog is never shown, so isVisible() would be false for every control; isHidden() tells
    // which one was hidden explicitly.
    EXPECT_TRUE(dlg.Item(2)->isHidden());

    // The label's mnemonic leads to the edit; the spin steps the edit's number within its range.
    auto* label = dlg.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->buddy(), dlg.Item(10));
    auto* spin = static_cast<QorSpinButton*>(dlg.Item(11));
    auto* edit = static_cast<QLineEdit*>(dlg.Item(10));
    EXPECT_EQ(spin->Buddy(), edit);
    // From 4 the first step gives 5 and the second stays at the upper limit.
    spin->SetRange(0, 5);
    edit->setText("4");
    spin->Step(1);
    spin->Step(1);
    EXPECT_EQ(edit->text(), "5");
    // 90 is brought into the range first and stepped afterwards: 5 - 1 = 4. Stepping first would
    // give 89, limited to 5.
    edit->setText("90");
    spin->Step(-1);
    EXPECT_EQ(edit->text(), "4");

    // Two runs of radio buttons are two choices.
    auto* yes = static_cast<QRadioButton*>(dlg.Item(12));
    // Qt makes radio buttons of one parent exclude each other by default, so without separate
    // groups checking this one would clear the first.
    auto* left = static_cast<QRadioButton*>(dlg.Item(14));
    yes->setChecked(true);
    left->setChecked(true);
    EXPECT_TRUE(yes->isChecked());

    // Tab order is the template's order.
    QWidget* next = dlg.Item(10)->nextInFocusChain();
    // Widgets that do not take the Tab key are passed over. The focus chain is a ring, so the
    // search ends at the edit itself at the latest.
    while (next && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    EXPECT_EQ(next, dlg.Item(12));

    // The localisation walks every text the builder made (German stays German here).
    EXPECT_EQ(LING_HWNDTranslate("QOR Eingabe", "tektra_i_common", "Probe", &dlg), 0);
}

}  // namespace
