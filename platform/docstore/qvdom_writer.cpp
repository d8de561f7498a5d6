#include "platform/docstore/qvdom_writer.h"

#include <array>
#include <cstring>
#include <string>

namespace qvdom {
namespace {

// Characters written as references: in attribute values every control character, '&', '<' and '"';
// in text every control character but tab and line ends, '&', '<' and '>'. Control characters are
// written as "&#NN;" with two digits, as pugixml does, which reads them back.
enum Escape : unsigned char { kPlain = 0, kInAttr = 1, kInText = 2 };

constexpr std::array<unsigned char, 256> MakeEscapes()
{
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 32; ++c)
        t[c] = (c == '\t' || c == '\n' || c == '\r') ? kInAttr : kInAttr | kInText;
    t['&'] = kInAttr | kInText;
    t['<'] = kInAttr | kInText;
    t['>'] = kInText;
    t['"'] = kInAttr;
    return t;
}
constexpr std::array<unsigned char, 256> kEscapes = MakeEscapes();

class Output {
public:
    explicit Output(pugi::xml_writer& out) : out_(out) { buffer_.reserve(kSize + 64); }
    ~Output() { Flush(); }

    void Put(char c)
    {
        buffer_.push_back(c);
        if (buffer_.size() >= kSize)
            Flush();
    }
    void Put(const char* s, size_t n)
    {
        if (buffer_.size() + n > kSize) {
            Flush();
            if (n > kSize) {
                out_.write(s, n);
                return;
            }
        }
        buffer_.append(s, n);
    }
    void Put(const char* s) { Put(s, std::strlen(s)); }
    void Escaped(const char* s, unsigned char context)
    {
        for (;;) {
            const char* run = s;
            while (*s && !(kEscapes[static_cast<unsigned char>(*s)] & context))
                ++s;
            Put(run, static_cast<size_t>(s - run));
            const unsigned char c = static_cast<unsigned char>(*s++);
            switch (c) {
            case 0:
                return;
            case '&':
                Put("&amp;", 5);
                break;
            case '<':
                Put("&lt;", 4);
                break;
            case '>':
                Put("&gt;", 4);
                break;
            case '"':
                Put("&quot;", 6);
                break;
            default: {
                const char ref[] = {'&', '#', static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10), ';'};
                Put(ref, sizeof ref);
            }
            }
        }
    }
    void Indent(int depth)
    {
        static const std::string tabs(kMaxIndent, '\t');
        Put(tabs.data(), static_cast<size_t>(depth));
    }
    void Flush()
    {
        if (!buffer_.empty())
            out_.write(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

private:
    static constexpr size_t kSize = 64 * 1024;
    pugi::xml_writer& out_;
    std::string buffer_;
};

const char* NameOf(pugi::xml_node n)
{
    const char* name = n.name();
    return *name ? name : ":anonymous";
}

// Any other node kind as pugixml writes it alone. The store reads and makes only elements and text,
// so this serves trees built elsewhere.
class Forward : public pugi::xml_writer {
public:
    explicit Forward(Output& out) : out_(out) {}
    void write(const void* data, size_t size) override { out_.Put(static_cast<const char*>(data), size); }

private:
    Output& out_;
};

}  // namespace

const char* NestingMessage()
{
    static const std::string text =
        "Die Datei ist tiefer als " + std::to_string(kMaxNesting) + " Ebenen verschachtelt";
    return text.c_str();
}

bool WriteDocument(const pugi::xml_document& xml, pugi::xml_writer& writer)
{
    Output out(writer);
    bool newline = false;  // whether the next markup starts a line of its own
    bool indent = true;    // whether it is indented
    int depth = 0;         // of the node being written, the document's children at 0
    pugi::xml_node n = xml.first_child();
    while (n) {
        const pugi::xml_node_type type = n.type();
        if (type == pugi::node_pcdata || type == pugi::node_cdata) {
            // Text stands where it stood: nothing around it, and the markup after it follows on.
            if (type == pugi::node_pcdata) {
                out.Escaped(n.value(), kInText);
            } else {
                Forward forward(out);
                n.print(forward, "", pugi::format_raw, pugi::encoding_utf8);
            }
            newline = indent = false;
        } else {
            if (depth <= kMaxIndent) {
                if (newline)
                    out.Put('\n');
                if (indent)
                    out.Indent(depth);
            }
            newline = indent = true;
            if (type == pugi::node_element) {
                if (depth >= kMaxNesting)
                    return false;
                out.Put('<');
                out.Put(NameOf(n));
                for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
                    out.Put(' ');
                    const char* name = a.name();
                    out.Put(*name ? name : ":anonymous");
                    out.Put("=\"", 2);
                    out.Escaped(a.value(), kInAttr);
                    out.Put('"');
                }
                if (n.first_child()) {
                    out.Put('>');
                    n = n.first_child();
                    ++depth;
                    continue;
                }
                out.Put(" />", 3);
            } else {
                Forward forward(out);
                n.print(forward, "", pugi::format_raw, pugi::encoding_utf8);
            }
        }
        // On to the next sibling, closing every element left on the way up.
        for (;;) {
            if (pugi::xml_node s = n.next_sibling()) {
                n = s;
                break;
            }
            n = n.parent();
            if (n.type() != pugi::node_element) {
                n = pugi::xml_node();
                break;
            }
            --depth;
            if (depth <= kMaxIndent) {
                if (newline)
                    out.Put('\n');
                if (indent)
                    out.Indent(depth);
            }
            out.Put("</", 2);
            out.Put(NameOf(n));
            out.Put('>');
            newline = indent = true;
        }
    }
    if (newline)
        out.Put('\n');
    return true;
}

}  // namespace qvdom
