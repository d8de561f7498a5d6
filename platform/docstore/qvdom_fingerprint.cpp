#include "platform/docstore/qvdom_fingerprint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace qvdom {
namespace {

// Every step through pugixml's public interface is a call into the shared library; over a large
// document those calls cost more than the hashing. pugixml's tree is two plain structs whose layout
// has stayed the same since its first release, so the walk reads them directly, after checking once
// against the public interface that the layout is the one expected. Should it ever differ, the same
// walk runs through the public interface and gives the same fingerprint, only slower.
struct AttrLayout {
    uintptr_t header;
    char* name;
    char* value;
    AttrLayout* prevAttribute;
    AttrLayout* nextAttribute;
};
struct NodeLayout {
    uintptr_t header;  // the low four bits hold the node type
    char* name;
    char* value;
    NodeLayout* parent;
    NodeLayout* firstChild;
    NodeLayout* prevSibling;
    NodeLayout* nextSibling;
    AttrLayout* firstAttribute;
};

struct DirectAccess {
    using Node = const NodeLayout*;
    using Attr = const AttrLayout*;
    static Node From(pugi::xml_node n) { return reinterpret_cast<Node>(n.internal_object()); }
    static const char* Name(Node n) { return n->name ? n->name : ""; }
    static Attr FirstAttr(Node n) { return n->firstAttribute; }
    static Attr NextAttr(Attr a) { return a->nextAttribute; }
    static const char* AttrName(Attr a) { return a->name ? a->name : ""; }
    static const char* AttrValue(Attr a) { return a->value ? a->value : ""; }
    static Node FirstChild(Node n) { return n->firstChild; }
    static Node NextSibling(Node n) { return n->nextSibling; }
    static Node Parent(Node n) { return n->parent; }
    static bool IsElement(Node n) { return (n->header & 15) == pugi::node_element; }
};

struct LibraryAccess {
    using Node = pugi::xml_node_struct*;
    using Attr = pugi::xml_attribute_struct*;
    static pugi::xml_node N(Node n) { return pugi::xml_node(n); }
    static pugi::xml_attribute A(Attr a) { return pugi::xml_attribute(a); }
    static Node From(pugi::xml_node n) { return n.internal_object(); }
    static const char* Name(Node n) { return N(n).name(); }
    static Attr FirstAttr(Node n) { return N(n).first_attribute().internal_object(); }
    static Attr NextAttr(Attr a) { return A(a).next_attribute().internal_object(); }
    static const char* AttrName(Attr a) { return A(a).name(); }
    static const char* AttrValue(Attr a) { return A(a).value(); }
    static Node FirstChild(Node n) { return N(n).first_child().internal_object(); }
    static Node NextSibling(Node n) { return N(n).next_sibling().internal_object(); }
    static Node Parent(Node n) { return N(n).parent().internal_object(); }
    static bool IsElement(Node n) { return N(n).type() == pugi::node_element; }
};

// Every node of a small tree that holds each node kind, read both ways.
bool LayoutMatches()
{
    pugi::xml_document doc;
    if (!doc.load_string("<?xml version=\"1.0\"?><!DOCTYPE a><a x=\"1\" y=\"\"><b/>text<!--c--><?pi d?>"
                         "<![CDATA[e]]><c z=\"2\"><d/></c></a>",
                         pugi::parse_full | pugi::parse_fragment))
        return false;
    const auto same = [](const void* a, const void* b) { return a == b; };
    for (pugi::xml_node n = doc.first_child(); n;) {
        const auto* d = reinterpret_cast<const NodeLayout*>(n.internal_object());
        if (!same(d->parent, n.parent().internal_object()) || !same(d->firstChild, n.first_child().internal_object()) ||
            !same(d->nextSibling, n.next_sibling().internal_object()) ||
            !same(d->firstAttribute, n.first_attribute().internal_object()) ||
            static_cast<int>(d->header & 15) != static_cast<int>(n.type()) ||
            std::strcmp(d->name ? d->name : "", n.name()) != 0)
            return false;
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            const auto* da = reinterpret_cast<const AttrLayout*>(a.internal_object());
            if (!same(da->name, a.name()) || !(da->value ? same(da->value, a.value()) : *a.value() == '\0') ||
                !same(da->nextAttribute, a.next_attribute().internal_object()))
                return false;
        }
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && !n.next_sibling())
            n = n.parent();
        if (n)
            n = n.next_sibling();
    }
    return true;
}

class Hasher {
public:
    template <class Access>
    void Digest(typename Access::Node top, unsigned char out[16])
    {
        XXH3_128bits_reset(&state_);
        used_ = 0;
        typename Access::Node n = top;
        Open<Access>(n);
        for (;;) {
            if (typename Access::Node c = FirstElement<Access>(Access::FirstChild(n))) {
                n = c;
                Open<Access>(n);
                continue;
            }
            for (;;) {
                Byte('\x03');
                if (n == top)
                    break;
                if (typename Access::Node s = FirstElement<Access>(Access::NextSibling(n))) {
                    n = s;
                    Open<Access>(n);
                    break;
                }
                n = Access::Parent(n);
            }
            if (n == top)
                break;
        }
        Flush();
        XXH128_canonical_t canonical;
        XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(&state_));
        std::memcpy(out, canonical.digest, 16);
    }

private:
    static constexpr size_t kChunk = 64 * 1024;
    static constexpr size_t kShort = 32;

    template <class Access>
    static typename Access::Node FirstElement(typename Access::Node n)
    {
        while (n && !Access::IsElement(n))
            n = Access::NextSibling(n);
        return n;
    }

    template <class Access>
    void Open(typename Access::Node n)
    {
        Byte('\x01');
        String(Access::Name(n));
        for (typename Access::Attr a = Access::FirstAttr(n); a; a = Access::NextAttr(a)) {
            Byte('\x02');
            String(Access::AttrName(a));
            String(Access::AttrValue(a));
        }
    }

    void Flush()
    {
        XXH3_128bits_update(&state_, buffer_, used_);
        used_ = 0;
    }
    void Byte(char c)
    {
        if (used_ == kChunk)
            Flush();
        buffer_[used_++] = c;
    }
    // A string with its terminating zero. Most names and values are short and are copied byte by
    // byte, cheaper than a call to strlen and one to memcpy; a long one (a binary value) is hashed
    // where it lies.
    void String(const char* s)
    {
        if (used_ + kShort > kChunk)
            Flush();
        char* out = buffer_ + used_;
        for (size_t i = 0; i < kShort; ++i) {
            if ((out[i] = s[i]) == '\0') {
                used_ += i + 1;
                return;
            }
        }
        used_ += kShort;
        s += kShort;
        const size_t n = std::strlen(s) + 1;
        if (n > 256) {
            Flush();
            XXH3_128bits_update(&state_, s, n);
            return;
        }
        if (used_ + n > kChunk)
            Flush();
        std::memcpy(buffer_ + used_, s, n);
        used_ += n;
    }

    XXH3_state_t state_;
    size_t used_ = 0;
    char buffer_[kChunk];
};

// Whether no element below top (level 1) lies deeper than `levels`. Only elements have children,
// so every node on the way down is an element but the last.
//
// With the text the tree was parsed from in place, most of the walk is spared. There every
// element's name lies where it stands in the text, in document order, and the names of two elements
// lie at least three bytes apart ("<a><b"). Everything below an element starts after its name and
// before the name of its next element sibling (or, for the last one, before the end of its parent's
// span, and for top before the end of the text); a span of b bytes therefore holds fewer than b / 3
// elements, nested or not, and a subtree whose span cannot hold enough of them to pass the limit is
// not entered. Only elements with large spans are entered: in a file of many small groups, the
// groups' siblings are walked and not their contents.
template <class Access>
bool DepthWithin(typename Access::Node top, int levels, ParsedText text)
{
    using Node = typename Access::Node;
    const auto in = [&](const char* p) {
        const auto a = reinterpret_cast<uintptr_t>(p);
        return a >= reinterpret_cast<uintptr_t>(text.begin) && a < reinterpret_cast<uintptr_t>(text.end);
    };
    // A tree not parsed from this text in place (converted from another encoding, or built by
    // hand) holds its names elsewhere: then every node is visited.
    const bool spans = text.begin && in(Access::Name(top));
    std::vector<const char*> ends;  // per level entered: where the span of its last child ends
    const char* end = text.end;     // ... of the current node's parent; for top the text's end
    int depth = 1;
    Node n = top;
    for (;;) {
        Node c = Access::FirstChild(n);
        if (c && spans) {
            Node s = n == top ? Node{} : Access::NextSibling(n);
            while (s && !Access::IsElement(s))
                s = Access::NextSibling(s);
            const char* start = Access::Name(n);
            const char* stop = s && in(Access::Name(s)) ? Access::Name(s) : end;
            if (in(start) && reinterpret_cast<uintptr_t>(stop) > reinterpret_cast<uintptr_t>(start) &&
                depth < levels && static_cast<size_t>(stop - start) / 3 < static_cast<size_t>(levels - depth)) {
                c = Node{};  // nothing below n can lie deep enough
            } else {
                ends.push_back(end);
                end = stop;
            }
        }
        if (c) {
            n = c;
            if (++depth > levels && Access::IsElement(n))
                return false;
            continue;
        }
        for (;;) {
            if (n == top)
                return true;
            if (Node s = Access::NextSibling(n)) {
                n = s;
                if (depth > levels && Access::IsElement(n))
                    return false;
                break;
            }
            n = Access::Parent(n);
            --depth;
            if (spans) {
                end = ends.back();
                ends.pop_back();
            }
        }
    }
}

}  // namespace

bool DirectWalkPossible()
{
    static const bool possible = LayoutMatches();
    return possible;
}

void FingerPrintOf(pugi::xml_node element, unsigned char out[16], Walk walk)
{
    static Hasher* const hasher = new Hasher;  // never destroyed, as the store itself
    if (walk == Walk::Direct && DirectWalkPossible())
        hasher->Digest<DirectAccess>(DirectAccess::From(element), out);
    else
        hasher->Digest<LibraryAccess>(LibraryAccess::From(element), out);
}

void FingerPrintOf(pugi::xml_node element, unsigned char out[16])
{
    FingerPrintOf(element, out, Walk::Direct);
}

bool NestsWithin(pugi::xml_node top, int levels, Walk walk, ParsedText text)
{
    if (walk == Walk::Direct && DirectWalkPossible())
        return DepthWithin<DirectAccess>(DirectAccess::From(top), levels, text);
    return DepthWithin<LibraryAccess>(LibraryAccess::From(top), levels, text);
}

bool FingerPrintOfFile(const char* path, unsigned char out[16])
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    if (ok) {
        XXH3_state_t state;
        XXH3_128bits_reset(&state);
        std::vector<char> chunk(256 * 1024);
        for (;;) {
            const ssize_t r = ::read(fd, chunk.data(), chunk.size());
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0) {
                ok = r == 0;
                break;
            }
            XXH3_128bits_update(&state, chunk.data(), static_cast<size_t>(r));
        }
        if (ok) {
            XXH128_canonical_t canonical;
            XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(&state));
            std::memcpy(out, canonical.digest, 16);
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace qvdom
