/*
 * Builds a dialog in passes over the template's controls. The first pass creates each widget,
 * stores its id and class on it as dynamic properties and places it; later passes set what needs
 * all widgets to exist: buddies, stacking and tab order. GetDlgItem, GetDlgCtrlID and
 * GetDlgCtrlClass read those properties back, so no separate table of controls is kept. Custom
 * controls come from a factory map shared by the whole program and guarded by a mutex, and a kind
 * must be registered before a dialog that uses it is built.
 */
#include "resources/dialog_builder.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTreeView>

#include "resources/spin_button.h"

namespace {

const char* const kIdProperty = "qorDlgId";
const char* const kClassProperty = "qorDlgClass";

std::mutex g_factoryMutex;
// Callers hold g_factoryMutex while they use the returned map. As a function-local static it is
// constructed at the first call, so a registration made during static initialisation also finds it
// ready.
std::map<std::string, DlgControlFactory>& Factories()
{
    static std::map<std::string, DlgControlFactory> factories;
    return factories;
}

// Rounds to the nearest integer, halves away from zero, and expects a positive denominator. 7 * 6
// / 4 is 10.5: (42 + 2) / 4 gives 11, and -7 gives -11. The 64-bit product keeps the
// multiplication from overflowing.
int MulDiv(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

QString Text(const DlgControl& c)
{
    return QString::fromStdString(c.text);
}

// "right" wins when a control carries both "right" and "center".
Qt::Alignment LabelAlignment(const DlgControl& c)
{
    const Qt::Alignment horizontal = c.HasFlag("right") ? Qt::AlignRight
                                     : c.HasFlag("center") ? Qt::AlignHCenter
                                                           : Qt::AlignLeft;
    // Static texts start at the top of their rectangle; a one-line text sits in the middle.
    return horizontal | (c.HasFlag("wrap") ? Qt::AlignTop : Qt::AlignVCenter);
}

// Never answers null, so the caller can set properties without a test. missingKind is filled only
// when a custom control got no widget, either because its kind has no factory or because the
// factory answered null.
QWidget* MakeControl(const DlgControl& c, QWidget* parent, std::string* missingKind)
{
    switch (c.cls) {
    case DlgClass::Label: {
        auto* label = new QLabel(Text(c), parent);
        label->setAlignment(LabelAlignment(c));
        label->setWordWrap(c.HasFlag("wrap"));
        return label;
    }
    case DlgClass::Edit: {
        if (c.HasFlag("multiline")) {
            auto* edit = new QPlainTextEdit(Text(c), parent);
            edit->setReadOnly(c.HasFlag("readonly"));
            // Tab moves on to the next control instead of entering a tab character, which keeps
            // the dialog usable from the keyboard.
            edit->setTabChangesFocus(true);
            return edit;
        }
        auto* edit = new QLineEdit(Text(c), parent);
        edit->setReadOnly(c.HasFlag("readonly"));
        // The pattern accepts digits and the empty text, but no sign or decimal point. It limits
        // typing, not texts set by code.
        if (c.HasFlag("number"))
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        if (c.HasFlag("right"))
            edit->setAlignment(Qt::AlignRight);
        return edit;
    }
    case DlgClass::Button: {
        auto* button = new QPushButton(Text(c), parent);
        button->setDefault(c.HasFlag("default"));
        return button;
    }
    case DlgClass::CheckBox:
        return new QCheckBox(Text(c), parent);
    case DlgClass::Radio:
        return new QRadioButton(Text(c), parent);
    case DlgClass::GroupBox:
        return new QGroupBox(Text(c), parent);
    case DlgClass::Frame: {
        auto* frame = new QFrame(parent);
        frame->setFrameShape(QFrame::Box);
        frame->setFrameShadow(QFrame::Sunken);
        return frame;
    }
    case DlgClass::Spin:
        return new QorSpinButton(parent);
    case DlgClass::Combo:
        return new QComboBox(parent);
    case DlgClass::List:
        return new QListWidget(parent);
    case DlgClass::Progress: {
        auto* bar = new QProgressBar(parent);
        bar->setTextVisible(false);
        return bar;
    }
    case DlgClass::Tree:
        return new QTreeView(parent);
    case DlgClass::Custom: {
        // The factory is copied under the lock and called after its release. The mutex is not
        // recursive, so a factory that registers a kind or builds a dialog with custom controls
        // would otherwise deadlock.
        DlgControlFactory factory;
        {
            std::lock_guard lock(g_factoryMutex);
            const auto it = Factories().find(c.Attribute("kind"));
            if (it != Factories().end())
                factory = it->second;
        }
        if (QWidget* w = factory ? factory(c, parent) : nullptr)
            return w;
        *missingKind = c.Attribute("kind");
        // An empty widget takes the place of the missing control, so the list of built widgets
        // stays in step with the template.
        return new QWidget(parent);
    }
    }
    return new QWidget(parent);
}

// Tests the Tab bit alone. A "notab" control, reduced to click focus, therefore drops out of the
// tab order and is passed over by labels seeking a buddy.
bool Focusable(const QWidget* w)
{
    return (w->focusPolicy() & Qt::TabFocus) != 0;
}

}  // namespace

int DialogUnits::X(int dlu) const
{
    return MulDiv(dlu, baseX, 4);
}

int DialogUnits::Y(int dlu) const
{
    return MulDiv(dlu, baseY, 8);
}

QRect DialogUnits::Rect(const DlgRect& r) const
{
    // Both edges are converted, so that adjacent controls stay adjacent after rounding.
    const int left = X(r.x), top = Y(r.y);
    // With baseX 6, a control at x 1 of width 1 runs from pixel 2 to pixel 3, and a neighbour at x
    // 2 starts at 3. Converting the width alone would give 2 pixels and cover the neighbour's
    // first one.
    return QRect(left, top, X(r.x + r.w) - left, Y(r.y + r.h) - top);
}

DialogUnits DialogUnitsFor(const QFont& font)
{
    const QFontMetrics fm(font);
    const int alphabet = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogUnits units;
    // The 52 letters divided by 26 give twice the average width; adding 1 before halving rounds
    // it. An advance of 338 gives 13, then 14 / 2 = 7.
    units.baseX = (alphabet / 26 + 1) / 2;
    units.baseY = fm.height();
    return units;
}

QFont DialogFont(const DlgTemplate& tmpl)
{
    QFont font(QString::fromStdString(tmpl.fontFace));
    font.setPointSize(tmpl.fontSize);
    return font;
}

void RegisterDlgControlKind(const std::string& kind, DlgControlFactory factory)
{
    std::lock_guard lock(g_factoryMutex);
    // Registering a kind again replaces its factory; dialogs already built keep their widgets.
    Factories()[kind] = std::move(factory);
}

bool IsDlgControlKindRegistered(const std::string& kind)
{
    std::lock_guard lock(g_factoryMutex);
    return Factories().count(kind) != 0;
}

bool BuildDialogFromTemplate(const DlgTemplate& tmpl, QWidget* dialog, std::string* error)
{
    const QFont font = DialogFont(tmpl);
    // The font set here is also the one measured for the units, so the rectangles fit the text of
    // the children, which inherit it.
    dialog->setFont(font);
    const DialogUnits du = DialogUnitsFor(font);
    if (!tmpl.caption.empty())
        dialog->setWindowTitle(QString::fromStdString(tmpl.caption));
    const QSize size(du.X(tmpl.width), du.Y(tmpl.height));
    // A widget embedded in another is only given a starting size, so its surroundings can still
    // resize it.
    if (dialog->isWindow() && !tmpl.HasStyle("resizable"))
        dialog->setFixedSize(size);
    else
        dialog->resize(size);

    std::vector<std::string> missing;
    std::vector<QWidget*> built;
    QButtonGroup* radios = nullptr;
    const DlgControl* previous = nullptr;
    for (const DlgControl& c : tmpl.controls) {
        std::string missingKind;
        QWidget* w = MakeControl(c, dialog, &missingKind);
        if (!missingKind.empty())
            missing.push_back(tmpl.name + ":" + std::to_string(c.line) + ": control kind \"" + missingKind +
                              "\" is not registered");
        w->setProperty(kIdProperty, c.id);
        w->setProperty(kClassProperty, QString::fromStdString(c.cls == DlgClass::Custom ? c.Attribute("kind")
                                                                                          : c.className));
        w->setGeometry(du.Rect(c.rect));
        // An explicitly hidden child stays hidden when the dialog is shown, until code shows it.
        if (c.HasFlag("hidden"))
            w->setHidden(true);
        if (c.HasFlag("disabled"))
            w->setEnabled(false);
        if (c.HasFlag("notab") && Focusable(w))
            w->setFocusPolicy(Qt::ClickFocus);
        // Radio buttons with the same parent exclude each other in Qt, so separate choices need
        // separate groups. Any other control in between also ends a run: radio, radio, label,
        // radio makes two groups.
        if (c.cls == DlgClass::Radio) {
            // Each run of radio buttons is one choice; "group" starts a new run.
            if (!radios || c.HasFlag("group") || !previous || previous->cls != DlgClass::Radio)
                radios = new QButtonGroup(dialog);
            radios->addButton(static_cast<QRadioButton*>(w));
        }
        // The buttons OK (1) and Cancel (2) end a dialog as Enter and Escape do, through its own
        // accept and reject, which a dialog may override.
        if (auto* dlg = qobject_cast<QDialog*>(dialog); dlg && c.cls == DlgClass::Button && (c.id == 1 || c.id == 2))
            QObject::connect(static_cast<QPushButton*>(w), &QPushButton::clicked, dlg,
                             c.id == 1 ? &QDialog::accept : &QDialog::reject);
        // built[i] belongs to tmpl.controls[i]; the passes below index both lists with the same
        // number.
        built.push_back(w);
        previous = &c;
    }

    // Spins find their buddies, labels with a mnemonic the next control that takes focus.
    for (size_t i = 0; i < built.size(); ++i) {
        const DlgControl& c = tmpl.controls[i];
        if (c.cls == DlgClass::Spin) {
            if (const DlgControl* buddy = tmpl.FindControl(std::atoi(c.Attribute("buddy").c_str()))) {
                // FindControl answers a pointer into tmpl.controls, so the distance from its start
                // is the index of the buddy's widget.
                const size_t at = buddy - tmpl.controls.data();
                static_cast<QorSpinButton*>(built[i])->SetBuddy(qobject_cast<QLineEdit*>(built[at]));
            }
        } else if (c.cls == DlgClass::Label && c.text.find('&') != std::string::npos) {
            // Only later controls are searched, so a label must precede its field in the template.
            // Hidden and disabled controls count too, as only the focus policy is tested.
            for (size_t j = i + 1; j < built.size(); ++j)
                if (Focusable(built[j])) {
                    static_cast<QLabel*>(built[i])->setBuddy(built[j]);
                    break;
                }
        }
    }
    // Frames lie under what they frame; the tab order is the template's order.
    for (size_t i = 0; i < built.size(); ++i)
        if (tmpl.controls[i].IsContainer())
            built[i]->lower();
    // The chain is linked pair by pair from the front (a to b, then b to c), the order setTabOrder
    // needs to give one continuous sequence.
    QWidget* last = nullptr;
    for (QWidget* w : built) {
        if (!Focusable(w))
            continue;
        if (last)
            QWidget::setTabOrder(last, w);
        last = w;
    }

    // Only the first missing kind is reported, and the dialog keeps all its widgets even then.
    if (!missing.empty()) {
        if (error)
            *error = missing.front();
        return false;
    }
    return true;
}

namespace {

// The common end of both BuildDialog overloads. The key serves only the message, and the dialog is
// left untouched when there is no template.
bool BuildFound(const DlgTemplate* tmpl, const std::string& key, QWidget* dialog, std::string* error)
{
    if (!tmpl) {
        if (error)
            *error = "no dialog template " + key;
        return false;
    }
    return BuildDialogFromTemplate(*tmpl, dialog, error);
}

}  // namespace

bool BuildDialog(int templateId, QWidget* dialog, std::string* error)
{
    return BuildFound(FindDialogTemplate(templateId), std::to_string(templateId), dialog, error);
}

bool BuildDialog(const std::string& templateKey, QWidget* dialog, std::string* error)
{
    return BuildFound(FindDialogTemplate(templateKey), templateKey, dialog, error);
}

QWidget* GetDlgItem(const QWidget* dialog, int id)
{
    // -1 marks controls without an id and may occur many times, so it finds nothing.
    if (!dialog || id == -1)
        return nullptr;
    // The search is recursive. The validity test matters because a widget without the property
    // would read as 0 and be taken for a control with id 0.
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        const QVariant v = w->property(kIdProperty);
        if (v.isValid() && v.toInt() == id)
            return w;
    }
    return nullptr;
}

int GetDlgCtrlID(const QWidget* control)
{
    const QVariant v = control ? control->property(kIdProperty) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

std::string GetDlgCtrlClass(const QWidget* control)
{
    const QVariant v = control ? control->property(kClassProperty) : QVariant();
    return v.isValid() ? v.toString().toStdString() : std::string();
}
