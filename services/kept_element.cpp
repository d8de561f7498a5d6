/*
 * Keeps copies of element trees in documents of their own, so that they outlast changes to the
 * document they came from. CKeptElement holds at most one element, as the first child of its
 * private document's root; CKeptDocument copies the root's attributes and children when it is made
 * and puts them back on Restore. The source document must stay open until the last Restore, since
 * only its handle is kept.
 */
#include "services/kept_element.h"

CKeptElement::~CKeptElement()
{
    Clear();
}

CKeptElement::CKeptElement(const CKeptElement& other)
{
    *this = other;
}

CKeptElement& CKeptElement::operator=(const CKeptElement& other)
{
    // Clear would otherwise close the document that the source element lives in.
    if (this == &other)
        return *this;
    Clear();
    if (const QVDOM_HELEM source = other.Element()) {
        m_doc = QVDOM_CreateDoc("");
        QVDOM_CloneElementTree(source, QVDOM_GetRootElement(m_doc));
    }
    return *this;
}

void CKeptElement::Clear()
{
    if (m_doc)
        QVDOM_CloseDoc(m_doc);
    m_doc = 0;
}

// The handle belongs to m_doc and ends with the next Clear, ReadFrom or assignment.
QVDOM_HELEM CKeptElement::Element() const
{
    return m_doc ? QVDOM_GetFirstChild(QVDOM_GetRootElement(m_doc)) : 0;
}

void CKeptElement::ReadFrom(QVDOM_HELEM parent, const std::string& name)
{
    // Clearing first means that a missing parent or element leaves this object empty, not with its
    // former content.
    Clear();
    const QVDOM_HELEM source = parent ? QVDOM_FindFirstChild(parent, name.c_str()) : 0;
    if (!source)
        return;
    m_doc = QVDOM_CreateDoc("");
    QVDOM_CloneElementTree(source, QVDOM_GetRootElement(m_doc));
}

void CKeptElement::WriteTo(QVDOM_HELEM parent, const std::string& name) const
{
    if (!parent)
        return;
    // Runs even when nothing is kept, so an empty object removes the elements of that name from
    // the parent.
    QVDOM_DeleteAllElements(parent, name.c_str());
    if (const QVDOM_HELEM kept = Element())
        QVDOM_CloneElementTree(kept, parent);
}

CKeptDocument::CKeptDocument(QVDOM_HDOC doc) : m_source(doc)
{
    const QVDOM_HELEM from = QVDOM_GetRootElement(doc);
    if (!from)
        return;
    m_copy = QVDOM_CreateDoc("");
    const QVDOM_HELEM root = QVDOM_GetRootElement(m_copy);
    for (QVDOM_HATTR a = QVDOM_GetFirstAttrHandle(from); a; a = QVDOM_GetNextAttrHandle(a))
        QVDOM_SetString(root, QVDOM_GetAttrNameByHandle(a), QVDOM_GetStringByHandle(a));
    for (QVDOM_HELEM child = QVDOM_GetFirstChild(from); child; child = QVDOM_GetNextChild(child))
        QVDOM_CloneElementTree(child, root);
}

CKeptDocument::~CKeptDocument()
{
    if (m_copy)
        QVDOM_CloseDoc(m_copy);
}

void CKeptDocument::Restore() const
{
    const QVDOM_HELEM root = QVDOM_GetRootElement(m_source);
    const QVDOM_HELEM kept = QVDOM_GetRootElement(m_copy);
    if (!root || !kept)
        return;
    // Takes the first attribute afresh each round, because deleting ends the handle a step onward
    // would need: with a and b, a goes, then b is first.
    while (const QVDOM_HATTR a = QVDOM_GetFirstAttrHandle(root)) {
        const std::string name = QVDOM_GetAttrNameByHandle(a);
        QVDOM_DeleteAttr(root, name.c_str());
    }
    for (QVDOM_HATTR a = QVDOM_GetFirstAttrHandle(kept); a; a = QVDOM_GetNextAttrHandle(a))
        QVDOM_SetString(root, QVDOM_GetAttrNameByHandle(a), QVDOM_GetStringByHandle(a));
    while (const QVDOM_HELEM child = QVDOM_GetFirstChild(root))
        QVDOM_DeleteElement(child);
    for (QVDOM_HELEM child = QVDOM_GetFirstChild(kept); child; child = QVDOM_GetNextChild(child))
        QVDOM_CloneElementTree(child, root);
}
