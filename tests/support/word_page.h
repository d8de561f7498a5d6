#pragma once
// A formula page as a word processor saves it: a header, a footer with the page number, a
// footnote, two sections with their own page numbering and footer, paper size and margins, a
// hyperlink, a bookmark, highlighting, small capitals, heading styles with their formats, and two
// formula lines (the second with its result slot).
#include <string>
#include <vector>

inline const char* WordPage()
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\r\n"
           "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\ftech\\fcharset2 Symbol;}"
           "{\\f2\\froman\\fcharset0 Times New Roman;}}\r\n"
           "{\\colortbl ;\\red7\\green13\\blue255;\\red255\\green255\\blue0;\\red0\\green0\\blue0;}\r\n"
           "{\\stylesheet{\\ql \\f0\\fs20 Normal;}{\\s1\\ql\\sb240\\sa60\\keepn\\b\\f0\\fs32 heading 1;}"
           "{\\s2\\ql\\b\\i\\f0\\fs28 heading 2;}{\\s15\\f2\\fs16 footnote text;}}\r\n"
           "\\paperw11906\\paperh16838\\margl1134\\margr851\\margt1417\\margb1134\r\n"
           "\\sectd\\pgnrestart\\pgnstarts7\\headery709\\footery567"
           "{\\header\\pard\\plain\\f2\\fs18 Kopfzeile Pos09\\par}\r\n"
           "{\\footer\\pard\\plain\\qr\\f0\\fs16 Seite {\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}\\par}\r\n"
           "\\pard\\plain\\s1\\sb240\\sa60\\b\\f0\\fs32 Nachweis Biegung\\par\r\n"
           "\\pard\\plain\\f0\\fs20 Siehe {\\field{\\*\\fldinst HYPERLINK \"https://example.org/norm\"}{\\fldrslt Norm}}"
           " und {\\*\\bkmkstart Anfang}Anfang{\\*\\bkmkend Anfang}.\\par\r\n"
           "\\pard\\plain\\f0\\fs20 {\\highlight2 markiert} und {\\scaps Kap\\'e4lchen} mit Fu\\'dfnote"
           "{\\super\\chftn}{\\footnote\\pard\\plain\\s15\\f2\\fs16{\\super\\chftn} Text der Fu\\'dfnote.}\\par\r\n"
           "\\pard\\plain\\f0\\fs20\\cf1 a = 2,5\\par\r\n"
           "b = a*2 = 0.00\\par\r\n"
           "\\pard\\plain\\f0\\fs20\\cf0\\par\r\n"
           "\\sect\\sectd\\sbkpage\\pgnrestart\\pgnstarts12"
           "{\\footer\\pard\\plain\\f0\\fs16 Anhang Seite {\\field{\\*\\fldinst PAGE}{\\fldrslt 12}}\\par}\r\n"
           "\\pard\\plain\\s2\\b\\i\\f0\\fs28 Anhang\\par\r\n"
           "\\pard\\plain\\f0\\fs20 Ende.\\par\r\n"
           "}\r\n";
}

// What a page written from it must still hold: each with the name the failure shows.
inline std::vector<std::pair<const char*, const char*>> WordPageParts()
{
    return {{"paper size", "\\paperw11906\\paperh16838"},
            {"margins", "\\margl1134\\margr851\\margt1417\\margb1134"},
            {"first section's page numbering", "\\pgnrestart\\pgnstarts7"},
            {"header", "{\\header\\pard\\plain\\f2\\fs18 Kopfzeile Pos09\\par}"},
            {"footer with its page field", "{\\footer\\pard\\plain\\qr\\f0\\fs16 Seite {\\field{\\*\\fldinst PAGE}"},
            {"section break with its numbering", "\\sect\\sectd\\sbkpage\\pgnrestart\\pgnstarts12"},
            {"second section's footer", "Anhang Seite {\\field{\\*\\fldinst PAGE}"},
            {"footnote", "{\\footnote\\pard\\plain\\s15\\f2\\fs16{\\super\\chftn} Text der Fu\\'dfnote.}"},
            {"footnote mark", "{\\super\\chftn}{\\footnote"},
            {"hyperlink", "{\\field{\\*\\fldinst HYPERLINK \"https://example.org/norm\"}{\\fldrslt "},
            {"bookmark", "{\\*\\bkmkstart Anfang}"},
            {"bookmark end", "{\\*\\bkmkend Anfang}"},
            {"heading 1 style", "{\\s1\\ql\\sb240\\sa60\\keepn\\b\\f0\\fs32 heading 1;}"},
            {"heading 2 style", "{\\s2\\ql\\b\\i\\f0\\fs28 heading 2;}"},
            {"small caps", "\\scaps"},
            {"highlighting", "\\highlight"}};
}
