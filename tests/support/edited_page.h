#pragma once
// A formula page drawn from a stream of choices, with what the editor cannot show around its text
// (paragraph words, shading, leaders, raised, hidden and deleted text, character styles, a text
// background written three ways, escapes, a bookmark, a comment, a field, Symbol-font letters, tables
// with shaded and double-bordered cells), read by the editor's reader, changed in one character
// (typed, taken out or replaced) and saved by the editor's writer. What must hold for every page:
// (a) the bytes outside the changed character stay: what the save took away is that character's
//     source, what it put in reads as the character typed and nothing else;
// (b) the save reads as the text edited;
// (c) the run reads every other formula line as before.
// Check() answers what went wrong, or nothing.
#include <algorithm>
#include <optional>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "formula_doc/ipra_formulas.h"
#include "formula_doc/page_text.h"
#include "formula_editor/page_characters.h"
#include "platform/richedit/rtf_reader.h"
#include "platform/richedit/rtf_writer.h"

namespace editedpage {

inline std::string Pick(std::mt19937& random, const std::vector<std::string>& choices)
{
    return choices[random() % choices.size()];
}

// The runs of one paragraph or cell; `line` numbers its formula.
inline std::string Runs(std::mt19937& random, int line)
{
    static const std::vector<std::string> kRuns = {
        "Last ",          "Schnee und Wind ",     "{\\b fett}",        "{\\i kursiv} ",        "m{\\up6 2} ",
        "{\\v  versteckt}", "{\\deleted 5,55}",   "{\\cb3 gelb}",      "{\\chcbpat3 gelb} ",   "{\\cs10 Wort} ",
        "Gr\\'f6\\'dfe ", "\\u8364? ",            "{\\*\\bkmkstart m}Marke{\\*\\bkmkend m} ", "{\\f1 a} ",
        "x\\tab y ",      "{\\field{\\*\\fldinst PAGE }{\\fldrslt 3}} ", "{\\*\\atnid P}{\\*\\annotation Notiz} ",
        "{\\f2 Times} ",  "{\\highlight3 Marker} "};
    std::string out;
    const int runs = 1 + static_cast<int>(random() % 4);
    for (int r = 0; r < runs; ++r) {
        if (random() % 4 == 0)
            out += "{\\cf2 a" + std::to_string(line) + " = 2*3 = " + Pick(random, {"0,00", "{\\deleted 5,55}0,00", "0,00{\\v  alt 9,99}"}) +
                   " [m]}";
        else
            out += Pick(random, kRuns);
    }
    return out;
}

inline std::string Page(std::mt19937& random)
{
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman\\fcharset2 Symbol;}"
                      "{\\f2\\froman Times New Roman;}}{\\colortbl;\\red0\\green0\\blue0;\\red7\\green13\\blue255;"
                      "\\red255\\green255\\blue0;\\red192\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}{\\*\\cs10 Betont;}}"
                      "\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    const int paragraphs = 2 + static_cast<int>(random() % 5);
    for (int p = 0; p < paragraphs; ++p) {
        if (random() % 5 == 0) {
            rtf += "\\trowd\\clcbpat3\\cellx2000\\clbrdrt\\brdrdb\\brdrcf4\\cellx4000\\pard\\intbl " + Runs(random, p) +
                   "\\cell " + Runs(random, 100 + p) + "\\cell\\row\r\n";
            continue;
        }
        rtf += Pick(random, {"", "\\pard ", "\\pard\\qc ", "\\pard\\cbpat3 ", "\\pard\\tldot\\tx3000 ",
                             "\\pard\\keepn\\fs28 ", "\\pard\\li720 "});
        rtf += Runs(random, p);
        if (p + 1 < paragraphs || random() % 2)
            rtf += "\\par\r\n";
    }
    return rtf + "}";
}

// The formula lines as the run reads them, with where each stands in the page.
inline std::vector<CiPRARichEditCtrl::CFormula> Lines(const std::string& rtf)
{
    std::vector<CiPRARichEditCtrl::CFormula> formulas;
    CiPRARichEditCtrl::FindFormulas(rtf, &formulas, kFormulaColor);
    return formulas;
}

// The ends of the page's paragraphs and rows.
inline std::vector<pagetext::Char> Paragraphs(const std::string& rtf)
{
    pagetext::Reader reader(rtf);
    std::vector<pagetext::Char> chars, ends;
    while (reader.ReadParagraph(&chars)) {
        if (!chars.empty() && (chars.back().flags & pagetext::kBreak))
            ends.push_back(chars.back());
        chars.clear();
    }
    return ends;
}

// A page as its reader takes it apart: its characters, and every other byte in order.
struct Parts
{
    std::vector<pagetext::Char> chars;
    std::string skeleton;
};

inline Parts Split(const std::string& rtf)
{
    Parts parts;
    parts.chars = pagetext::Read(rtf);
    size_t at = 0;
    for (const pagetext::Char& c : parts.chars) {
        parts.skeleton.append(rtf, at, static_cast<size_t>(c.begin) - std::min(at, static_cast<size_t>(c.begin)));
        at = std::max(at, static_cast<size_t>(c.end));
    }
    parts.skeleton.append(rtf, std::min(at, rtf.size()));
    return parts;
}

// The lengths of what two sequences hold alike at their start and at their end.
template <class T, class Same>
std::pair<size_t, size_t> EqualEnds(const T& a, const T& b, const Same& same)
{
    size_t prefix = 0, suffix = 0;
    while (prefix < a.size() && prefix < b.size() && same(a[prefix], b[prefix]))
        ++prefix;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           same(a[a.size() - 1 - suffix], b[b.size() - 1 - suffix]))
        ++suffix;
    return {prefix, suffix};
}

// Whether the save changed the page in the one character alone: every other character reads as it
// did (its code, font, colour, hidden, deleted, raised), no byte besides the characters is lost or
// changed, and what is new is the typed character with at most a few bytes of its own (a group of its
// format, a blank that ends a word).
inline bool OnlyTheChangedCharacter(const std::string& page, const std::string& saved, int kind, const QString& typed)
{
    const Parts before = Split(page), after = Split(saved);
    const auto [prefix, suffix] = EqualEnds(before.chars, after.chars, [](const pagetext::Char& x, const pagetext::Char& y) {
        return x.code == y.code && x.flags == y.flags && x.colour == y.colour && x.font == y.font;
    });
    const size_t out = before.chars.size() - prefix - suffix, in = after.chars.size() - prefix - suffix;
    if (out > (kind > 0 ? 1u : 0u) || in > (kind != 1 ? 1u : 0u))
        return false;
    if (in == 1 && QString::fromUcs4(&after.chars[prefix].code, 1) != typed)
        return false;
    const auto [same, behind] = EqualEnds(before.skeleton, after.skeleton, [](char x, char y) { return x == y; });
    return same + behind == before.skeleton.size() && after.skeleton.size() - before.skeleton.size() <= 64;
}

// A page read by the editor's reader, changed in one character by `random` (typed, taken out or
// replaced) and saved by the editor's writer; nullopt where the page shows no text.
struct Edited
{
    std::string saved;
    int kind = 0;  // 0 typed, 1 taken out, 2 replaced
    QString typed;
    QString text;  // the text edited, as the editor shows it
};

inline std::optional<Edited> EditAndSave(const std::string& page, std::mt19937& random)
{
    QTextDocument doc;
    richedit::RtfReadOptions options;
    options.characters = PageCharacters;
    richedit::ReadRtf(QByteArray::fromStdString(page), &doc, options);
    std::vector<QTextBlock> blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.length() > 1)
            blocks.push_back(b);
    if (blocks.empty())
        return std::nullopt;
    const QTextBlock block = blocks[random() % blocks.size()];
    const int length = block.length() - 1;
    QTextCursor c(block);
    c.setPosition(block.position() + static_cast<int>(random() % (length + 1)));
    Edited edited;
    edited.kind = static_cast<int>(random() % 3);
    edited.typed = QStringList{"Z", "7", " ", "=", QStringLiteral("\u00E4"), QStringLiteral("\u20AC")}[random() % 6];
    if (edited.kind > 0 && c.atBlockEnd())
        c.movePosition(QTextCursor::PreviousCharacter);
    if (edited.kind > 0)
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    if (edited.kind == 1)
        c.removeSelectedText();
    else
        c.insertText(edited.typed);
    edited.saved = richedit::WriteRtf(doc).toStdString();
    edited.text = doc.toPlainText();
    return edited;
}

inline std::string Check(std::mt19937& random)
{
    const std::string page = Page(random);
    const std::optional<Edited> edited = EditAndSave(page, random);
    if (!edited)
        return {};
    const std::string& saved = edited->saved;
    const int kind = edited->kind;
    const QString& typed = edited->typed;
    const std::string where = "\npage: " + page + "\nsaved: " + saved;
    // (a) One character's bytes out, the typed one's in.
    if (!OnlyTheChangedCharacter(page, saved, kind, typed))
        return "more than the changed character was written anew" + where;
    // (b) The save reads as the text edited.
    QTextDocument read;
    richedit::ReadRtf(QByteArray::fromStdString(saved), &read);
    if (read.toPlainText() != edited->text)
        return "the save does not read as the text edited" + where;
    // (c) Every line of another paragraph or row as before, at its place (in the edited one a typed
    // "=" or operator may join two lines, as it would typed anywhere).
    const auto [prefix, suffix] = EqualEnds(page, saved, [](char x, char y) { return x == y; });
    size_t paragraph = 0, paragraphEnd = page.size();
    for (const pagetext::Char& c : Paragraphs(page))
        if (static_cast<size_t>(c.end) <= prefix)
            paragraph = static_cast<size_t>(c.end);
        else if (static_cast<size_t>(c.begin) >= page.size() - suffix && paragraphEnd == page.size())
            paragraphEnd = static_cast<size_t>(c.begin);
    const long shift = static_cast<long>(saved.size()) - static_cast<long>(page.size());
    const auto after = Lines(saved);
    for (const auto& line : Lines(page)) {
        const bool before = static_cast<size_t>(line.end) <= paragraph;
        const bool behind = static_cast<size_t>(line.start) >= paragraphEnd;
        if (!before && !behind)
            continue;
        const long start = line.start + (behind ? shift : 0);
        if (std::none_of(after.begin(), after.end(), [&](const auto& f) { return f.start == start && f.plain == line.plain; }))
            return "the run reads \"" + line.plain + "\" otherwise" + where;
    }
    return {};
}

}  // namespace editedpage
