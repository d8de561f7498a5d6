#pragma once
// Keeps a copy of one document element (its attributes and whole subtree) in a private document,
// so that data this module does not interpret yet survives a read and a write unchanged.
#include <string>

#include "platform/docstore/qvdom.h"

class CKeptElement
{
public:
    CKeptElement() = default;
    ~CKeptElement();
    CKeptElement(const CKeptElement& other);
    CKeptElement& operator=(const CKeptElement& other);

    // Forgets the kept copy, then copies the child `name` of `parent` when there is one.
    void ReadFrom(QVDOM_HELEM parent, const std::string& name);
    // Replaces every child `name` of `parent` by the kept copy; removes them when nothing is kept.
    void WriteTo(QVDOM_HELEM parent, const std::string& name) const;
    void Clear();
    bool IsEmpty() const { return m_doc == 0; }
    // The kept element, 0 when nothing is kept.
    QVDOM_HELEM Element() const;

private:
    QVDOM_HDOC m_doc = 0;  // its root holds the kept element as its only child
};

// Keeps a copy of a whole document (the root's attributes and every element under it) to put back
// later: a run that may write into the document leaves it as it found it.
class CKeptDocument
{
public:
    explicit CKeptDocument(QVDOM_HDOC doc);
    ~CKeptDocument();
    CKeptDocument(const CKeptDocument&) = delete;
    CKeptDocument& operator=(const CKeptDocument&) = delete;

    // The document kept from holds again exactly the elements, in order, and root attributes kept.
    void Restore() const;

private:
    QVDOM_HDOC m_source = 0;
    QVDOM_HDOC m_copy = 0;
};
