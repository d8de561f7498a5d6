// The fingerprint's direct walk over the tree against the walk through pugixml's interface.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/docstore/qvdom_fingerprint.h"

namespace {

using Digest = std::array<unsigned char, 16>;

Digest Print(pugi::xml_node n, qvdom::Walk walk)
{
    Digest d{};
    qvdom::FingerPrintOf(n, d.data(), walk);
    return d;
}

// Every node kind pugixml has, with attributes without values and empty ones, beside elements and
// inside them.
constexpr const char* kEveryKind =
    "<?xml version=\"1.0\"?><!DOCTYPE root [<!ELEMENT root ANY>]><!--head-->"
    "<root a=\"1\" b=\"\">text<x/>more<!--c--><?pi data?><y z=\"2\"><![CDATA[c]]><w>t<v/></w></y>"
    "<?pi2?><u q=\"&lt;&amp;\">&#x20AC;</u></root><!--tail--><?end?>";

std::string Hex(const Digest& d)
{
    static const char* const digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : d) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Every element of the tree, in document order.
std::vector<pugi::xml_node> Elements(pugi::xml_node top)
{
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node n = top; n;) {
        if (n.type() == pugi::node_element)
            out.push_back(n);
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != top && !n.next_sibling())
            n = n.parent();
        if (!n || n == top)
            break;
        n = n.next_sibling();
    }
    return out;
}

TEST(DocstoreWalk, BothWalksAgreeOnEveryNodeKind)
{
    EXPECT_TRUE(qvdom::DirectWalkPossible()) << "the installed pugixml has another tree layout";
    for (const unsigned options : {pugi::parse_full | pugi::parse_fragment, pugi::parse_escapes | pugi::parse_fragment}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(kEveryKind, options));
        pugi::xml_node root = doc.child("root");
        root.append_attribute("novalue");
        const auto elements = Elements(doc);
        ASSERT_EQ(elements.size(), 6u);
        for (pugi::xml_node e : elements)
            EXPECT_EQ(Print(e, qvdom::Walk::Direct), Print(e, qvdom::Walk::Library)) << e.name();
    }
}

TEST(DocstoreWalk, StoredFingerPrintsStayTheSame)
{
    // Fingerprints stand in the users' files (input_fingerprint): whatever changes below the walk
    // (pugixml, the hash), the digest of this tree must not. Other node kinds take no part, so the
    // file read with or without them gives the same digest.
    for (const unsigned options : {pugi::parse_full | pugi::parse_fragment, pugi::parse_escapes | pugi::parse_fragment}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(kEveryKind, options));
        for (const qvdom::Walk walk : {qvdom::Walk::Direct, qvdom::Walk::Library}) {
            EXPECT_EQ(Hex(Print(doc.child("root"), walk)), "f9f9b4bd19fd324ff93a12ba04a3ba2d");
            EXPECT_EQ(Hex(Print(doc.child("root").child("y"), walk)), "f8054a7949d9c912f679a8d09eafcbe9");
        }
    }
}

TEST(DocstoreWalk, BothWalksGiveTheSameFingerPrint)
{
    EXPECT_TRUE(qvdom::DirectWalkPossible()) << "the installed pugixml has another tree layout";

    // A tree with attributes without values, text nodes beside elements, deep and wide parts and
    // long values, built at random.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<root a=\"1\" b=\"\">text<x/>more<y z=\"2\"><![CDATA[c]]></y></root>",
                                pugi::parse_escapes | pugi::parse_fragment | pugi::parse_cdata));
    pugi::xml_node root = doc.first_child();
    root.append_attribute("novalue");
    std::mt19937 random(11);
    pugi::xml_node n = root;
    for (int i = 0; i < 3000; ++i) {
        switch (random() % 4) {
        case 0:
            n = n.append_child(("e" + std::to_string(i)).c_str());
            break;
        case 1:
            n.append_attribute(("a" + std::to_string(i)).c_str()).set_value(std::string(random() % 300, 'v').c_str());
            break;
        case 2:
            n.append_child(pugi::node_pcdata).set_value("t");
            break;
        default:
            if (n != root)
                n = n.parent();
        }
    }
    for (pugi::xml_node e : {root, root.child("y"), root.last_child()})
        EXPECT_EQ(Print(e, qvdom::Walk::Direct), Print(e, qvdom::Walk::Library));
    EXPECT_NE(Print(root, qvdom::Walk::Direct), Print(root.child("y"), qvdom::Walk::Direct));
}

}  // namespace
