// The store's writer against pugixml's indented output, and its bounds on depth.
#include <gtest/gtest.h>

#include <random>
#include <string>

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

}  // namespace
