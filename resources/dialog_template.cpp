/*
 * Reads dialog templates from text into DlgTemplate and serves those embedded in the program. Each
 * line is split into tokens and then taken as a dialog setting or, failing that, as a control; the
 * first fault ends the template with a message naming file and line. The embedded templates are
 * parsed together at the first request and kept, with their errors, for the rest of the run, and
 * the Find functions search that list. CheckDialogTemplate is a separate look at the geometry and
 * spin buddies of a parsed template, which parsing does not perform.
 */
#include "resources/dialog_template.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>
#include <string_view>

#include "resources/embedded.h"

namespace {

struct ClassName
{
    const char* name;
    DlgClass cls;
};

// The words are matched exactly, case included. A new class needs a row here and a case in the
// builder's MakeControl, which otherwise makes a plain empty widget for it.
constexpr ClassName kClasses[] = {
    {"label", DlgClass::Label},       {"edit", DlgClass::Edit},         {"button", DlgClass::Button},
    {"checkbox", DlgClass::CheckBox}, {"radio", DlgClass::Radio},       {"groupbox", DlgClass::GroupBox},
    {"frame", DlgClass::Frame},       {"spin", DlgClass::Spin},         {"combo", DlgClass::Combo},
    {"list", DlgClass::List},         {"progress", DlgClass::Progress}, {"tree", DlgClass::Tree},
    {"custom", DlgClass::Custom},
};

// Flags a control may carry; see resources/README.md.
const std::set<std::string_view> kFlags = {"default", "hidden", "disabled", "overlap", "group",    "notab",
                                           "multiline", "readonly", "number", "right", "center", "wrap"};
// Only the key is checked against this set, not whether the control's class has a use for it.
const std::set<std::string_view> kAttributes = {"buddy", "kind"};
const std::set<std::string_view> kStyles = {"resizable", "child"};

// `quoted` is set when any part of the token stood in quotes. It tells an empty text "" from a
// missing one and lets the parser insist on quotes around captions and control texts.
struct Token
{
    std::string text;
    bool quoted = false;
};

// Splits a line at blanks; "..." is one token (or the value part of key="...") with \" \\ \n \t.
bool Tokenize(std::string_view line, std::vector<Token>* tokens, std::string* error)
{
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        // A comment starts only where a token would start; in a#b or inside quotes the character
        // is ordinary text.
        if (line[i] == '#')
            break;
        Token token;
        // Quoted and unquoted pieces without a blank between them join into one token, so
        // kind="tab strip" arrives as kind=tab strip.
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            if (line[i] != '"') {
                token.text.push_back(line[i++]);
                continue;
            }
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // An escaped character other than n and t stands for itself, which covers the
                // quote and the backslash. A backslash at the very end of the line escapes
                // nothing, and the text then counts as unclosed.
                if (c == '\\' && i < line.size()) {
                    c = line[i++];
                    c = c == 'n' ? '\n' : c == 't' ? '\t' : c;
                }
                token.text.push_back(c);
            }
            if (!closed) {
                *error = "text without closing quote";
                return false;
            }
        }
        tokens->push_back(std::move(token));
    }
    return true;
}

// The whole text must be a number in int range: "12px", "+5" and the empty text are refused. After
// a refusal *value may still have changed, since "12px" stores 12 before the rest is noticed.
bool ToInt(const std::string& text, int* value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool IsName(const std::string& text)
{
    // The cast is needed because isalpha is undefined for negative char values, which bytes above
    // 127 can be.
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Needs at least one token. On failure the control is left half filled, and the caller discards
// it.
bool ParseControl(const std::vector<Token>& t, DlgControl* c, std::string* error)
{
    const auto cls = std::find_if(std::begin(kClasses), std::end(kClasses),
                                  [&](const ClassName& n) { return t[0].text == n.name; });
    if (cls == std::end(kClasses)) {
        *error = "unknown control class \"" + t[0].text + "\"";
        return false;
    }
    c->cls = cls->cls;
    c->className = t[0].text;
    // Seven tokens are the class, id, text and four numbers. The quote test catches a forgotten
    // text, where the first number would otherwise slip into its place.
    if (t.size() < 7 || !t[2].quoted) {
        *error = "a control needs: class id \"text\" x y width height";
        return false;
    }
    if (!ToInt(t[1].text, &c->id) || c->id < -1) {
        *error = "bad control id \"" + t[1].text + "\"";
        return false;
    }
    c->text = t[2].text;
    // Tokens 3 to 6 go to x, y, w and h in this order. Negative and zero values pass here;
    // CheckDialogTemplate reports them.
    int* edges[] = {&c->rect.x, &c->rect.y, &c->rect.w, &c->rect.h};
    for (int k = 0; k < 4; ++k)
        if (!ToInt(t[3 + k].text, edges[k])) {
            *error = "bad number \"" + t[3 + k].text + "\"";
            return false;
        }
    for (size_t k = 7; k < t.size(); ++k) {
        const std::string& word = t[k].text;
        // The split is at the first equals sign, so a value may contain further ones: kind=a=b
        // gives the value a=b.
        const size_t eq = word.find('=');
        if (eq == std::string::npos) {
            if (!kFlags.count(word)) {
                *error = "unknown flag \"" + word + "\"";
                return false;
            }
            c->flags.push_back(word);
            continue;
        }
        const std::string key = word.substr(0, eq);
        if (!kAttributes.count(key)) {
            *error = "unknown attribute \"" + key + "\"";
            return false;
        }
        // When a key is repeated, the last value stays.
        c->attributes[key] = word.substr(eq + 1);
    }
    if (c->cls == DlgClass::Custom && c->Attribute("kind").empty()) {
        *error = "a custom control needs kind=...";
        return false;
    }
    return true;
}

// Edges that merely touch do not count as overlap: a control at x 0 of width 50 and one at x 50
// fail the test 50 < 50.
bool Overlap(const DlgRect& a, const DlgRect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string Where(const DlgTemplate& tmpl, const DlgControl& c)
{
    return tmpl.name + ":" + std::to_string(c.line) + ": " + c.className + " " + std::to_string(c.id);
}

struct Loaded
{
    std::vector<DlgTemplate> templates;
    std::vector<std::string> errors;
};

// The static is initialised once, even with several threads calling. Nothing changes the vectors
// afterwards, so the pointers and references handed out stay valid while the program runs.
const Loaded& LoadBuiltIn()
{
    static const Loaded loaded = [] {
        Loaded l;
        std::set<std::string> keys;
        for (const EmbeddedFile& file : EmbeddedResourceFiles()) {
            const std::string_view path = file.path;
            if (!path.starts_with("dialogs/") || !path.ends_with(".dlg"))
                continue;
            DlgTemplate tmpl;
            std::string error;
            // Messages carry the bare file name, without its folder.
            const std::string name(path.substr(path.rfind('/') + 1));
            if (!ParseDialogTemplate(name, file.text, &tmpl, &error))
                l.errors.push_back(error);
            else if (!keys.insert(tmpl.key).second)
                l.errors.push_back(name + ": dialog " + tmpl.key + " is defined twice");
            else
                l.templates.push_back(std::move(tmpl));
        }
        return l;
    }();
    return loaded;
}

}  // namespace

bool DlgControl::HasFlag(const std::string& flag) const
{
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

// A missing attribute and one with an empty value look the same to the caller.
std::string DlgControl::Attribute(const std::string& key) const
{
    const auto it = attributes.find(key);
    return it == attributes.end() ? std::string() : it->second;
}

bool DlgTemplate::HasStyle(const std::string& style) const
{
    return std::find(styles.begin(), styles.end(), style) != styles.end();
}

const DlgControl* DlgTemplate::FindControl(int controlId) const
{
    if (controlId == -1)
        return nullptr;
    for (const DlgControl& c : controls)
        if (c.id == controlId)
            return &c;
    return nullptr;
}

// Parses into a local template and moves it out only at the end, so *out is unchanged on failure.
// `error` must not be null, because every failure writes to it.
bool ParseDialogTemplate(const std::string& name, const std::string& text, DlgTemplate* out, std::string* error)
{
    DlgTemplate tmpl;
    tmpl.name = name;
    std::set<int> ids;
    bool haveDialog = false, haveSize = false;
    int lineNo = 0;
    std::string_view rest = text;
    // Captures lineNo by reference, so each message names the line being read; the checks after
    // the loop name the last one.
    auto fail = [&](const std::string& message) {
        *error = name + ":" + std::to_string(lineNo) + ": " + message;
        return false;
    };
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        ++lineNo;
        // Drops the carriage return of a CRLF line end, which would otherwise become part of the
        // last token.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::vector<Token> t;
        std::string message;
        if (!Tokenize(line, &t, &message))
            return fail(message);
        if (t.empty())
            continue;
        const std::string& word = t[0].text;
        // Blank and comment lines may precede the dialog line, as they yield no tokens and are
        // skipped above.
        if (!haveDialog && word != "dialog")
            return fail("the template must start with \"dialog <id>\"");
        if (word == "dialog") {
            if (haveDialog)
                return fail("one dialog per template");
            if (t.size() != 2)
                return fail("dialog needs one id");
            haveDialog = true;
            tmpl.key = t[1].text;
            // A numeric key sets the id as well: "120" can be found by number and by text. A name
            // starts with a letter, so the conversion stores nothing and the id keeps its default.
            if (ToInt(tmpl.key, &tmpl.id)) {
                if (tmpl.id <= 0)
                    return fail("a dialog number must be positive");
            } else if (!IsName(tmpl.key)) {
                return fail("a dialog id is a number or a name");
            }
        } else if (word == "caption") {
            if (t.size() != 2 || !t[1].quoted)
                return fail("caption needs one \"text\"");
            tmpl.caption = t[1].text;
        } else if (word == "font") {
            if (t.size() != 3 || !ToInt(t[1].text, &tmpl.fontSize) || tmpl.fontSize <= 0 || !t[2].quoted)
                return fail("font needs: size \"face\"");
            tmpl.fontFace = t[2].text;
        } else if (word == "size") {
            if (t.size() != 3 || !ToInt(t[1].text, &tmpl.width) || !ToInt(t[2].text, &tmpl.height) ||
                tmpl.width <= 0 || tmpl.height <= 0)
                return fail("size needs: width height");
            haveSize = true;
        } else if (word == "style") {
            for (size_t k = 1; k < t.size(); ++k) {
                if (!kStyles.count(t[k].text))
                    return fail("unknown style \"" + t[k].text + "\"");
                tmpl.styles.push_back(t[k].text);
            }
        } else {
            // A word that is no setting is taken for a control class, so a misspelt "caption" is
            // reported as an unknown class.
            DlgControl c;
            c.line = lineNo;
            if (!ParseControl(t, &c, &message))
                return fail(message);
            // Ids are unique within a template except -1, which FindControl and GetDlgItem rely on
            // when they answer the first match.
            if (c.id != -1 && !ids.insert(c.id).second)
                return fail("control id " + std::to_string(c.id) + " is used twice");
            tmpl.controls.push_back(std::move(c));
        }
    }
    if (!haveDialog)
        return fail("no dialog line");
    if (!haveSize)
        return fail("no size line");
    *out = std::move(tmpl);
    return true;
}

// Collects every fault instead of stopping at the first; an empty list means none was found.
std::vector<std::string> CheckDialogTemplate(const DlgTemplate& tmpl)
{
    std::vector<std::string> faults;
    const auto& cs = tmpl.controls;
    for (size_t i = 0; i < cs.size(); ++i) {
        const DlgRect& r = cs[i].rect;
        // A control without area is not also reported as outside the dialog. One that ends exactly
        // at the dialog's width or height is inside.
        if (r.w <= 0 || r.h <= 0)
            faults.push_back(Where(tmpl, cs[i]) + " has no area");
        else if (r.x < 0 || r.y < 0 || r.x + r.w > tmpl.width || r.y + r.h > tmpl.height)
            faults.push_back(Where(tmpl, cs[i]) + " lies outside the dialog");
        if (cs[i].cls == DlgClass::Spin) {
            int buddy = -1;
            // The attribute must be a complete number naming an edit of this template; a missing
            // one fails the conversion and is reported too.
            const DlgControl* edit = ToInt(cs[i].Attribute("buddy"), &buddy) ? tmpl.FindControl(buddy) : nullptr;
            if (!edit || edit->cls != DlgClass::Edit)
                faults.push_back(Where(tmpl, cs[i]) + " names no edit as its buddy");
        }
        // Starting at i + 1 visits each pair once, so an overlap is reported once, under the
        // control that comes first. Containers are exempt because they are meant to surround
        // others.
        for (size_t j = i + 1; j < cs.size(); ++j) {
            const bool allowed = cs[i].IsContainer() || cs[j].IsContainer() || cs[i].HasFlag("overlap") ||
                                 cs[j].HasFlag("overlap");
            if (!allowed && Overlap(r, cs[j].rect))
                faults.push_back(Where(tmpl, cs[i]) + " overlaps " + cs[j].className + " " +
                                 std::to_string(cs[j].id) + " (line " + std::to_string(cs[j].line) + ")");
        }
    }
    return faults;
}

const std::vector<DlgTemplate>& BuiltInDialogTemplates()
{
    return LoadBuiltIn().templates;
}

const std::vector<std::string>& DialogTemplateErrors()
{
    return LoadBuiltIn().errors;
}

const DlgTemplate* FindDialogTemplate(int id)
{
    // The parser accepts only positive numbers, so an id of 0 or less finds nothing and cannot
    // match the unset id of a named template.
    for (const DlgTemplate& t : BuiltInDialogTemplates())
        if (id > 0 && t.id == id)
            return &t;
    return nullptr;
}

const DlgTemplate* FindDialogTemplate(const std::string& key)
{
    // Keys are compared as text, so a template opened with "dialog 0120" is found as "0120" but
    // not as "120".
    for (const DlgTemplate& t : BuiltInDialogTemplates())
        if (t.key == key)
            return &t;
    return nullptr;
}
