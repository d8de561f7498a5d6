#include "resources/string_table.h"

#include <charconv>
#include <map>
#include <string>
#include <string_view>

#include "resources/embedded.h"

namespace {

std::string Unescape(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        const char c = text[++i];
        out.push_back(c == 'n' ? '\n' : c == 't' ? '\t' : c);
    }
    return out;
}

std::map<unsigned, std::string> ParseTable(std::string_view text)
{
    std::map<unsigned, std::string> table;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == '#')
            continue;
        unsigned id = 0;
        const auto [rest, ec] = std::from_chars(line.data(), line.data() + line.size(), id);
        if (ec != std::errc() || (rest != line.data() + line.size() && *rest != ' '))
            continue;
        const size_t skip = rest - line.data() + (rest != line.data() + line.size() ? 1 : 0);
        table.emplace(id, Unescape(line.substr(skip)));
    }
    return table;
}

const std::map<unsigned, std::string>& Table()
{
    static const std::map<unsigned, std::string> table = [] {
        for (const EmbeddedFile& file : EmbeddedResourceFiles())
            if (std::string_view(file.path) == "strings.txt")
                return ParseTable(file.text);
        return std::map<unsigned, std::string>();
    }();
    return table;
}

}  // namespace

const char* FindResourceString(unsigned id)
{
    const auto& table = Table();
    const auto it = table.find(id);
    return it == table.end() ? nullptr : it->second.c_str();
}
