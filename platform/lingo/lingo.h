#pragma once
// The localisation library: every user-visible German text passes through LING_Translate, every
// dialog through LING_HWNDTranslate, each with the application, the catalogue file and the section.
//
// The German source text is the answer unless a catalogue translates it. Catalogues are UTF-8 text
// files lang/<language>/<file>.ini below the suite's base folder; the language is the registry
// value "QOR Eingabe" of HKEY_CURRENT_USER\software\QOR\LING (default "deutsch"). A catalogue holds
// one [section] per section name and one line per text:
//
//     [LastDlg]
//     Schneelast=Snow load
//     Zeile 1\nZeile 2=Line 1\nLine 2
//
// In both halves of a line "\n" stands for a line break, "\t" for a tab, "\=" for '=' and "\\" for a
// backslash; the first '=' that is not escaped ends the source text. Nothing around '=' is trimmed.
// Lines starting with ';' or '#' are comments. Section names ignore case; source texts do not.
// A language or file name that is not a plain name (a '/', a '\', a leading '.') is never used as
// part of a path: the source text is the answer then.
// The language and each catalogue are taken as they stand at every call; within one look of the
// registry (QorRegOneLook) once, at the first call that needs them.
#include <string>

class QWidget;

// The translation of `text`, or `text` itself. The answer is owned by the library and stays valid
// at least until 15 further calls have been made, so several answers can be used together.
const char* LING_Translate(const char* application, const char* file, const char* section, const char* text);
// Translates the title of a dialog and the texts of its labels, buttons, group boxes and tabs in
// place, where the catalogue has them. Answers the number of texts changed.
int LING_HWNDTranslate(const char* application, const char* file, const char* section, QWidget* dialog);

// The interface language: the registry value named above, "deutsch" when it is empty or missing.
std::string LingInterfaceLanguage();

// The decimal separator the user writes numbers with: ',' where the user's locale (QLocale's
// default: the one the application set, else the system's from LC_ALL, LC_NUMERIC, LANG) writes a
// comma, else '.'. Numbers shown with it are read back with either separator, so no third mark.
char UsersDecimalSeparator();

// The same as LING_Translate for C++ callers.
std::string LingTranslate(const std::string& application, const std::string& file, const std::string& section,
                          const std::string& text);

// One section of one catalogue, for a source whose texts stand there: it names the section once
// and translates through it.
struct LingSection
{
    const char* application;
    const char* file;
    const char* section;

    // LingTranslate in this section.
    std::string operator()(const std::string& text) const { return LingTranslate(application, file, section, text); }
    // LING_HWNDTranslate in this section.
    int TranslateDialog(QWidget* dialog) const { return LING_HWNDTranslate(application, file, section, dialog); }
};
