#pragma once
// Turns a dialog template (dialog_template.h) into Qt widgets: the dialog gets its caption, font and
// client size, every control becomes a child widget at its rectangle, in the template's tab order.
// Dialog units are converted with the font's average character size, as dialog resources are:
// x by width / 4, y by height / 8. Code finds a control by its id (GetDlgItem).
#include <functional>
#include <string>

#include <QRect>

#include "resources/dialog_template.h"

class QFont;
class QWidget;

struct DialogUnits
{
    int baseX = 0;  // average character width in pixels
    int baseY = 0;  // character height in pixels
    int X(int dlu) const;
    int Y(int dlu) const;
    QRect Rect(const DlgRect& r) const;
};

DialogUnits DialogUnitsFor(const QFont& font);
// The font a template asks for.
QFont DialogFont(const DlgTemplate& tmpl);

// A control class of a higher layer (a tab strip, a grid), made for class "custom" with kind=<name>.
using DlgControlFactory = std::function<QWidget*(const DlgControl& control, QWidget* parent)>;
void RegisterDlgControlKind(const std::string& kind, DlgControlFactory factory);
bool IsDlgControlKindRegistered(const std::string& kind);

// Builds the template into `dialog` (which should have no children yet). False with a message
// naming the template when a custom kind is not registered; the other controls are built anyway.
bool BuildDialogFromTemplate(const DlgTemplate& tmpl, QWidget* dialog, std::string* error = nullptr);
// The built-in template by number or by name; false with a message when there is none.
bool BuildDialog(int templateId, QWidget* dialog, std::string* error = nullptr);
bool BuildDialog(const std::string& templateKey, QWidget* dialog, std::string* error = nullptr);

// The control of that id among the dialog's descendants, or null.
QWidget* GetDlgItem(const QWidget* dialog, int id);
// The id a built control carries, -1 for a widget the builder did not make or that has none.
int GetDlgCtrlID(const QWidget* control);
// The template class name of a built control ("label", "edit", ..., or the custom kind).
std::string GetDlgCtrlClass(const QWidget* control);
