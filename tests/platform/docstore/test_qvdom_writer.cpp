// The store's writer against pugixml's indented output, and its bounds on depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/docstore/qvdom_fingerprint.h"
#include "platform/docstore/qvdom_writer.h"

namespace {

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

std::string Pugi(const pugi::xml_document& doc, unsigned flags)
{
    StringWriter w;
    doc.save(w, "\t", flags | pugi::format_no_declaration, pugi::encoding_utf8);
    return w.text;
}

std::string Ours(const pugi::xml_document& doc, bool* ok = nullptr)
{
    StringWriter w;
    const bool written = qvdom::WriteDocument(doc, w);
    if (ok)
        *ok = written;
    return w.text;
}

// A chain of `levels` elements below the root of an empty document; answers the deepest.
pugi::xml_node Chain(pugi::xml_document& doc, int levels)
{
    pugi::xml_node n = doc.append_child("root");
    for (int i = 1; i < levels; ++i)
        n = n.append_child("e");
    return n;
}

TEST(DocstoreWriter, WritesWhatPugixmlWritesWithinTheIndentDepth)
{
    // Values with every character that needs a reference, text beside elements, and each other
    // node kind a file written elsewhere may bring.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<?xml version=\"1.0\"?><!DOCTYPE root><!--c--><root a=\"1\" b=\"\">text<x/>more"
                                "<!--c--><?pi d?><y z=\"2\"><![CDATA[c]]><w>t<v/></w></y><u/></root><?end?>",
                                pugi::parse_full | pugi::parse_fragment));
    pugi::xml_node root = doc.child("root");
    std::mt19937 random(7);
    const std::string special = "a&b<c>d\"e'f\tg\nh\ri\x01j\x1Fk\xC3\xA4";
    pugi::xml_node n = root;
    int depth = 1;
    for (int i = 0; i < 4000; ++i) {
        switch (random() % 5) {
        case 0:
            if (depth < qvdom::kMaxIndent) {
                n = n.append_child(("e" + std::to_string(i)).c_str());
                ++depth;
            }
            break;
        case 1:
            n.append_attribute(("a" + std::to_string(i)).c_str()).set_value(special.substr(random() % special.size()).c_str());
            break;
        case 2:
            n.append_child(pugi::node_pcdata).set_value(special.substr(random() % special.size()).c_str());
            break;
        default:
            if (n != root) {
                n = n.parent();
                --depth;
            }
        }
    }
    const std::string ours = Ours(doc);
    const std::string pugi = Pugi(doc, pugi::format_indent);
    ASSERT_EQ(ours.size(), pugi.size());
    EXPECT_TRUE(ours == pugi);
}

TEST(DocstoreWriter, DeepDocumentsGrowWithTheirContent)
{
    pugi::xml_document doc;
    Chain(doc, 10000).append_attribute("i").set_value(7);
    bool ok = false;
    const std::string ours = Ours(doc, &ok);
    ASSERT_TRUE(ok);
    // Raw, each level is "<e>" and "</e>"; only the first few levels take lines and tabs.
    const size_t raw = Pugi(doc, pugi::format_raw).size();
    EXPECT_LT(ours.size(), raw + 200);
    pugi::xml_document back;
    ASSERT_TRUE(back.load_buffer(ours.data(), ours.size()));
    EXPECT_EQ(Pugi(back, pugi::format_raw), Pugi(doc, pugi::format_raw));
}

TEST(DocstoreWriter, RefusesADocumentDeeperThanTheLimit)
{
    for (const int levels : {qvdom::kMaxNesting, qvdom::kMaxNesting + 1}) {
        pugi::xml_document doc;
        Chain(doc, levels);
        bool ok = false;
        Ours(doc, &ok);
        EXPECT_EQ(ok, levels <= qvdom::kMaxNesting) << levels;
        for (const qvdom::Walk walk : {qvdom::Walk::Direct, qvdom::Walk::Library})
            EXPECT_EQ(qvdom::NestsWithin(doc.child("root"), qvdom::kMaxNesting, walk), levels <= qvdom::kMaxNesting);
    }
    // Text and other kinds at the last level are no element deeper.
    pugi::xml_document doc;
    pugi::xml_node deepest = Chain(doc, 3);
    deepest.append_child(pugi::node_pcdata).set_value("t");
    deepest.append_child("x");
    for (const qvdom::Walk walk : {qvdom::Walk::Direct, qvdom::Walk::Library}) {
        EXPECT_TRUE(qvdom::NestsWithin(doc.child("root"), 4, walk));
        EXPECT_FALSE(qvdom::NestsWithin(doc.child("root"), 3, walk));
    }
    deepest.remove_child(deepest.last_child());
    for (const qvdom::Walk walk : {qvdom::Walk::Direct, qvdom::Walk::Library})
        EXPECT_TRUE(qvdom::NestsWithin(doc.child("root"), 3, walk));
}

// Random file texts as tight as they get (one-letter names, "<a>" per level), with text between
// elements and deep runs both in middle and in last children; parsed in place, the check that
// skips subtrees by their text's length answers as the full walk at every limit around the depth.
// A text pugixml converts from UTF-16 keeps its names elsewhere: the full walk runs.
TEST(DocstoreWriter, TheNestingCheckWithTheParsedTextAnswersAsTheFullWalk)
{
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        std::string text = "<root>";
        int depth = 1, deepest = 1;
        const int steps = 20 + static_cast<int>(random() % 400);
        const int run = static_cast<int>(random() % 60);  // a deep run of opens somewhere
        const int runAt = static_cast<int>(random() % steps);
        for (int i = 0; i < steps; ++i) {
            const int opens = i == runAt ? run : 0;
            for (int k = 0; k < opens; ++k)
                text += "<a>";
            depth += opens;
            deepest = std::max(deepest, depth);
            switch (random() % 6) {
            case 0:
            case 1:
                text += random() % 2 ? "<b>" : "<c x=\"1\">";
                deepest = std::max(deepest, ++depth);
                break;
            case 2:
                if (random() % 2) {
                    text += "<d/>";
                    deepest = std::max(deepest, depth + 1);
                } else {
                    text += "t";  // text is no element: it may lie deeper
                }
                break;
            default:
                if (depth > 1) {
                    text += "</z>";
                    --depth;
                }
            }
        }
        for (; depth > 1; --depth)
            text += "</z>";
        text += "</root>";
        // Close tags by name: pugixml checks them.
        std::string named;
        std::vector<char> open;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, 4, "</z>") == 0) {
                named += std::string("</") + open.back() + ">";
                open.pop_back();
                i += 3;
                continue;
            }
            if (text[i] == '<' && text[i + 1] != '/' && text.compare(i, 5, "<root") != 0 && text.compare(i, 4, "<d/>") != 0)
                open.push_back(text[i + 1]);
            named += text[i];
        }
        std::vector<char> buffer(named.begin(), named.end());
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer_inplace(buffer.data(), buffer.size(), pugi::parse_escapes | pugi::parse_fragment));
        const qvdom::ParsedText parsed{buffer.data(), buffer.data() + buffer.size()};
        const pugi::xml_node root = doc.child("root");
        for (const int levels : {1, 2, deepest - 2, deepest - 1, deepest, deepest + 1, 3 * deepest}) {
            for (const qvdom::Walk walk : {qvdom::Walk::Direct, qvdom::Walk::Library}) {
                ASSERT_EQ(qvdom::NestsWithin(root, levels, walk, parsed), deepest <= levels) << named << " " << levels;
                ASSERT_EQ(qvdom::NestsWithin(root, levels, walk), deepest <= levels);
            }
        }
    }
    // The tightest chain, and the same as UTF-16.
    std::string chain = "<root>";
    for (int i = 0; i < 5000; ++i)
        chain += "<e>";
    for (int i = 0; i < 5000; ++i)
        chain += "</e>";
    chain += "</root>";
    std::vector<char> utf8(chain.begin(), chain.end());
    std::vector<char> utf16 = {'\xFF', '\xFE'};
    for (const char c : chain) {
        utf16.push_back(c);
        utf16.push_back('\0');
    }
    for (std::vector<char>* buffer : {&utf8, &utf16}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer_inplace(buffer->data(), buffer->size(), pugi::parse_escapes | pugi::parse_fragment));
        const qvdom::ParsedText parsed{buffer->data(), buffer->data() + buffer->size()};
        for (const int levels : {5000, 5001, 5002, 20000})
            EXPECT_EQ(qvdom::NestsWithin(doc.child("root"), levels, qvdom::Walk::Direct, parsed), levels >= 5001) << levels;
    }
}

}  // namespace
