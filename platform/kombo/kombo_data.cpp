#include "platform/kombo/kombo_data.h"

#include <algorithm>

#include "base/numtext.h"

namespace kombo {

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::vector<std::string> SplitFields(std::string_view s)
{
    std::vector<std::string> fields;
    for (;;) {
        const size_t bar = s.find('|');
        fields.emplace_back(Trim(s.substr(0, bar)));
        if (bar == std::string_view::npos)
            return fields;
        s.remove_prefix(bar + 1);
    }
}

// "-0.25", "1", "1.35": digits with at most one decimal point, no exponent, no comma.
bool ReadNumber(const std::string& text, double* value)
{
    size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    if (!digits || text.size() > 24)
        return false;
    *value = StringToDouble(text);
    return true;
}

bool ReadSmallInt(const std::string& text, int* value)
{
    if (text.empty() || text.size() > 2 || !IsAllDigits(text))
        return false;
    *value = StringToInt(text);
    return true;
}

bool IsName(const std::string& text)
{
    if (text.empty() || text.size() > 40)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

class Parser
{
public:
    explicit Parser(Norm* norm) : m_norm(norm) {}

    bool Line(std::string_view line, int number, std::string* error)
    {
        m_line = number;
        m_error = error;
        line = Trim(line);
        if (line.empty() || line.front() == '#')
            return true;
        for (const char c : line)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                return Fail("Steuerzeichen");
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return Fail("kein Schlüsselwort");
        const std::string_view key = Trim(line.substr(0, colon));
        const std::vector<std::string> f = SplitFields(line.substr(colon + 1));
        for (const std::string& field : f)
            if (field.size() > kMaxFieldBytes)
                return Fail("Feld zu lang");
        if (++m_entries > kMaxEntries)
            return Fail("zu viele Einträge");
        if (key == "norm")
            return NormLine(f);
        if (m_norm->code.empty())
            return Fail("die Zeile \"norm:\" muss zuerst stehen");
        if (key == "variable")
            return VariableLine(f);
        if (key == "group")
            return GroupLine(f);
        if (key == "category")
            return CategoryLine(f);
        if (key == "gamma")
            return GammaLine(f);
        if (key == "rule")
            return RuleLine(f);
        if (key == "basis")
            return BasisLine(f);
        if (key == "range")
            return RangeLine(f);
        return Fail("unbekanntes Schlüsselwort \"" + std::string(key) + "\"");
    }

    bool Finish(std::string* error)
    {
        m_error = error;
        if (m_norm->code.empty())
            return Fail("keine Zeile \"norm:\"");
        return true;
    }

private:
    bool Fail(const std::string& what)
    {
        *m_error = m_line > 0 ? "Zeile " + std::to_string(m_line) + ": " + what : what;
        return false;
    }

    bool Count(const std::vector<std::string>& f, size_t n)
    {
        if (f.size() == n)
            return true;
        return Fail(std::to_string(n) + " Felder erwartet, " + std::to_string(f.size()) + " gefunden");
    }

    bool ReadFactor(const std::string& text, Factor* factor)
    {
        if (!text.empty() && text[0] == '$') {
            factor->variable = text.substr(1);
            if (!m_norm->FindVariable(factor->variable))
                return Fail("unbekannte Variable \"" + factor->variable + "\"");
            factor->value = m_norm->FindVariable(factor->variable)->value;
            return true;
        }
        if (!ReadNumber(text, &factor->value))
            return Fail("keine Zahl: \"" + text + "\"");
        return true;
    }

    bool NormLine(const std::vector<std::string>& f)
    {
        if (!m_norm->code.empty())
            return Fail("zweite Zeile \"norm:\"");
        if (!Count(f, 2))
            return false;
        if (f[0].empty())
            return Fail("leerer Normcode");
        m_norm->code = f[0];
        m_norm->title = f[1];
        return true;
    }

    bool VariableLine(const std::vector<std::string>& f)
    {
        if (!Count(f, 3))
            return false;
        Variable v;
        v.name = f[0];
        if (!IsName(v.name))
            return Fail("ungültiger Variablenname");
        if (m_norm->FindVariable(v.name))
            return Fail("Variable doppelt");
        if (!ReadNumber(f[1], &v.value))
            return Fail("keine Zahl: \"" + f[1] + "\"");
        v.meaning = f[2];
        m_norm->variables.push_back(v);
        return true;
    }

    bool GroupLine(const std::vector<std::string>& f)
    {
        if (f.size() != 3 && !Count(f, 2))
            return false;
        Group g;
        if (!ReadSmallInt(f[0], &g.kind) || g.kind > 6)
            return Fail("Gruppenart 0 bis 6 erwartet");
        if (f[1].empty())
            return Fail("leerer Gruppenname");
        for (const Group& other : m_norm->groups)
            if (other.name == f[1])
                return Fail("Gruppenname doppelt");
        g.name = f[1];
        if (f.size() == 3) {
            const auto same = std::find_if(m_norm->groups.begin(), m_norm->groups.end(),
                                           [&](const Group& other) { return other.name == f[2]; });
            if (same == m_norm->groups.end())
                return Fail("unbekannte Gruppe \"" + f[2] + "\"");
            m_categories += same->categories.size();
            if (m_categories > kMaxEntries)
                return Fail("zu viele Kategorien");
            g.categories = same->categories;
            g.sharesWith = same->name;
        }
        m_norm->groups.push_back(g);
        return true;
    }

    bool CategoryLine(const std::vector<std::string>& f)
    {
        if (m_norm->groups.empty())
            return Fail("Kategorie vor der ersten Gruppe");
        if (!Count(f, 5))
            return false;
        Category c;
        c.name = f[0];
        if (c.name.empty())
            return Fail("leerer Kategoriename");
        for (int i = 0; i < 3; ++i)
            if (!ReadFactor(f[1 + i], &c.psi[i]))
                return false;
        c.source = f[4];
        if (++m_categories > kMaxEntries)
            return Fail("zu viele Kategorien");
        m_norm->groups.back().categories.push_back(c);
        return true;
    }

    bool GammaLine(const std::vector<std::string>& f)
    {
        if (!Count(f, 6))
            return false;
        Gamma g;
        if (!ReadSmallInt(f[0], &g.a) || !ReadSmallInt(f[1], &g.b))
            return Fail("Abfrage (a, b) mit Zahlen 0 bis 99 erwartet");
        if (m_norm->FindGamma(g.a, g.b))
            return Fail("Abfrage doppelt");
        g.situation = f[2];
        if (!ReadFactor(f[3], &g.first) || !ReadFactor(f[4], &g.second))
            return false;
        g.source = f[5];
        m_norm->gammas.push_back(g);
        return true;
    }

    bool RuleLine(const std::vector<std::string>& f)
    {
        if (!Count(f, 3))
            return false;
        m_norm->rules.push_back(Rule{f[0], f[1], f[2]});
        return true;
    }

    bool BasisLine(const std::vector<std::string>& f)
    {
        // The text may itself hold a bar; it is one statement.
        std::string text;
        for (const std::string& part : f)
            text += (text.empty() ? "" : " | ") + part;
        if (text.empty())
            return Fail("leere Grundlage");
        m_norm->basis.push_back(text);
        return true;
    }

    bool RangeLine(const std::vector<std::string>& f)
    {
        if (!Count(f, 4))
            return false;
        Range r;
        r.variable = f[0];
        if (!m_norm->FindVariable(r.variable))
            return Fail("unbekannte Variable \"" + r.variable + "\"");
        if (!ReadNumber(f[1], &r.lowest))
            return Fail("keine Zahl: \"" + f[1] + "\"");
        if (!ReadNumber(f[2], &r.highest))
            return Fail("keine Zahl: \"" + f[2] + "\"");
        if (r.highest < r.lowest)
            return Fail("Bereich mit vertauschten Grenzen");
        r.meaning = f[3];
        m_norm->ranges.push_back(r);
        return true;
    }

    Norm* m_norm;
    int m_line = 0;
    size_t m_entries = 0;
    size_t m_categories = 0;  // with those a group shares with an earlier one
    std::string* m_error = nullptr;
};

}  // namespace

const Variable* Norm::FindVariable(std::string_view name) const
{
    for (const Variable& v : variables)
        if (v.name == name)
            return &v;
    return nullptr;
}

const Gamma* Norm::FindGamma(int a, int b) const
{
    for (const Gamma& g : gammas)
        if (g.a == a && g.b == b)
            return &g;
    return nullptr;
}

bool ParseNorm(std::string_view text, Norm* norm, std::string* error)
{
    *norm = Norm{};
    std::string ignored;
    if (!error)
        error = &ignored;
    if (text.size() > kMaxFileBytes) {
        *error = "Datei zu groß";
        return false;
    }
    if (text.substr(0, 3) == "\xef\xbb\xbf")
        text.remove_prefix(3);
    Parser parser(norm);
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (!parser.Line(text.substr(0, end), ++number, error)) {
            *norm = Norm{};
            return false;
        }
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    if (!parser.Finish(error)) {
        *norm = Norm{};
        return false;
    }
    return true;
}

const std::vector<std::string>& KnownCodes()
{
    static const std::vector<std::string> codes = {"DIN 1055-100", "DIN 18800", "SIA 260:2003",
                                                   "EC",           "EC_NAD",    "EC_NAF"};
    return codes;
}

std::string DataFileOfCode(std::string_view code)
{
    static const char* const files[] = {"din1055-100.kmb", "din18800.kmb", "sia260.kmb",
                                        "en1990.kmb",      "en1990_de.kmb", "en1990_fr.kmb"};
    const std::vector<std::string>& codes = KnownCodes();
    for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == code)
            return files[i];
    return {};
}

}  // namespace kombo
