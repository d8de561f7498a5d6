#include "suite/pevacalc/output_file.h"

#include "services/atomic_file.h"

namespace pevacalc {
namespace {

// UTF-8 text as RTF: braces and backslashes escaped, every non-ASCII character as \uN with '?'
// as the fallback byte; invalid bytes become '?'.
std::string Escape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '\\' || c == '{' || c == '}')
                out += '\\';
            if (c == '\n')
                out += "\\line ";
            else if (c >= 0x20)
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        char32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool valid = len != 0 && i + len <= text.size();
        for (int k = 1; valid && k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + k]);
            valid = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!valid) {
            out += '?';
            ++i;
            continue;
        }
        auto unit = [&out](unsigned v) {
            out += "\\u" + Int(v > 32767 ? static_cast<int>(v) - 65536 : static_cast<int>(v)) + "?";
        };
        if (cp > 0xFFFF) {
            const unsigned v = static_cast<unsigned>(cp - 0x10000);
            unit(0xD800 + (v >> 10));
            unit(0xDC00 + (v & 0x3FF));
        } else {
            unit(static_cast<unsigned>(cp));
        }
        i += static_cast<size_t>(len);
    }
    return out;
}

std::string Paragraph(const std::string& text, bool bold = false)
{
    return std::string(bold ? "{\\b " : "{") + Escape(text) + "\\par}\n";
}

}  // namespace

std::string OutputFileName(QVDOM_HDOC doc)
{
    const std::string path = QVDOM_GetCompleteFileName(doc);
    if (path.size() < 4)
        return {};
    std::string ext = path.substr(path.size() - 4);
    for (char& ch : ext)
        ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    if (ext != ".qvx")
        return {};
    return path.substr(0, path.size() - 4) + ".rtf";
}

std::string ResultRtf(const std::string& title, const ResultRecord& result)
{
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20\n";
    rtf += Paragraph(title, true);
    if (result.abbruch != 0)
        rtf += Paragraph("Berechnung abgebrochen: " + result.message);
    else if (!result.message.empty())
        rtf += Paragraph(result.message);
    if (result.hoehensprung)
        rtf += Paragraph("Höhensprung: sa = " + Num(result.hoehensprung->sa) + " kN/m², se = " +
                         Num(result.hoehensprung->se) + " kN/m², ls = " + Num(result.hoehensprung->ls) + " m");
    if (result.lasten) {
        int action = 0;
        for (const LastRecord& l : *result.lasten) {
            if (l.einw != action) {
                action = l.einw;
                rtf += Paragraph(Int(l.einw) + ". " + l.einwDesc, true);
            }
            if (l.art == 1)
                rtf += Paragraph("Bauteil " + Int(l.bauteil) + ", " + l.richtg + ": xa = " + Num(l.xa) + " m, xl = " +
                                 Num(l.xl) + " m, qa = " + Num(l.qa) + " kN/m², qe = " + Num(l.qe) + " kN/m²");
            else
                rtf += Paragraph("Bauteil " + Int(l.bauteil) + ", " + l.richtg + ": xa = " + Num(l.xa) +
                                 " m, Px = " + Num(l.Px) + " kN, Pz = " + Num(l.Pz) + " kN");
        }
    }
    if (result.windBereiche)
        for (const WindRichtungRecord& d : *result.windBereiche)
            for (const SogDruckRecord& s : d.sogDruck) {
                rtf += Paragraph("Wind " + d.desc + ", " + s.desc, true);
                for (const WindbereichRecord& a : s.windbereich)
                    rtf += Paragraph("Zone " + a.zone + ": cp = " + Num(a.cp) + ", w = " + Num(a.w) + " kN/m²");
            }
    rtf += "}\n";
    return rtf;
}

bool WriteOutputFile(QVDOM_HDOC doc, const ResultRecord& result)
{
    const std::string path = OutputFileName(doc);
    if (path.empty())
        return false;
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    const std::string posDesc = QVDOM_GetString(QVDOM_FindFirstChild(root, "input"), "posDesc");
    const std::string data = ResultRtf(posDesc.empty() ? "Lastermittlung" : posDesc, result);
    return SaveFileAtomically(path, data) == 0;
}

}  // namespace pevacalc
