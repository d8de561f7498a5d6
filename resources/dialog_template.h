#pragma once
// Dialog templates as data: each file resources/dialogs/*.dlg describes one dialog (its id, caption,
// font, size in dialog units and every control with class, id, text, rectangle and style); the
// builder (dialog_builder.h) turns one into Qt widgets. The format is described in
// resources/README.md. Nothing here needs Qt, so the template check runs without a window.
#include <map>
#include <string>
#include <vector>

enum class DlgClass
{
    Label,     // static text
    Edit,      // one-line edit; "multiline" for several lines
    Button,    // push button
    CheckBox,
    Radio,
    GroupBox,  // a titled frame around other controls (may overlap them)
    Frame,     // an etched frame without title (may overlap what it frames)
    Spin,      // up-down arrows stepping the integer of their buddy edit
    Combo,     // drop-down list; the height is that of the closed box
    List,
    Progress,
    Tree,
    Custom,    // a control class of a higher layer, named by kind=...
};

struct DlgRect
{
    int x = 0, y = 0, w = 0, h = 0;
};

struct DlgControl
{
    DlgClass cls = DlgClass::Label;
    std::string className;  // as written in the template
    int id = -1;            // -1: a control that code never addresses (labels, frames)
    std::string text;
    DlgRect rect;
    std::vector<std::string> flags;
    std::map<std::string, std::string> attributes;
    int line = 0;  // in the template file, for messages

    bool HasFlag(const std::string& flag) const;
    // The attribute's value, or empty.
    std::string Attribute(const std::string& key) const;
    // Group boxes and frames enclose other controls.
    bool IsContainer() const { return cls == DlgClass::GroupBox || cls == DlgClass::Frame; }
};

struct DlgTemplate
{
    std::string name;  // the file name, for messages
    std::string key;   // the id as written: a number for the module's numbered dialogs, else a name
    int id = 0;        // the number, 0 for a named dialog
    std::string caption;
    int fontSize = 8;
    std::string fontFace = "Liberation Sans";
    int width = 0, height = 0;  // the client area, in dialog units
    std::vector<std::string> styles;
    std::vector<DlgControl> controls;  // in tab order

    bool HasStyle(const std::string& style) const;
    const DlgControl* FindControl(int id) const;
};

// Reads one template. False with "<name>:<line>: <message>" in *error for a malformed line, an
// unknown control class or style, or an id used twice.
bool ParseDialogTemplate(const std::string& name, const std::string& text, DlgTemplate* out, std::string* error);

// The layout rules every template keeps: each control lies inside the dialog with a positive size,
// no two controls overlap unless one of them is a container (group box, frame) or carries the flag
// "overlap", a spin names an edit of the template as its buddy. One message per fault, each naming
// the template and the control's line.
std::vector<std::string> CheckDialogTemplate(const DlgTemplate& tmpl);

// The templates built into the program (resources/dialogs/*.dlg), parsed once. A template that does
// not parse is left out and its message is kept in DialogTemplateErrors().
const std::vector<DlgTemplate>& BuiltInDialogTemplates();
const std::vector<std::string>& DialogTemplateErrors();
// A built-in template by number or by name; null when there is none.
const DlgTemplate* FindDialogTemplate(int id);
const DlgTemplate* FindDialogTemplate(const std::string& key);
