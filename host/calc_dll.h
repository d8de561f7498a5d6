#pragma once
// One library entry of a calculation run, and one 16-byte fingerprint.
#include <array>
#include <string>

#include "platform/docstore/qvdom.h"
#include "platform/os/os_library.h"

class CFingerPrint
{
public:
    CFingerPrint() { digest.fill(0); }
    virtual ~CFingerPrint() = default;

    bool operator==(const CFingerPrint& other) const { return digest == other.digest; }
    bool operator!=(const CFingerPrint& other) const { return !(*this == other); }
    bool IsZero() const;

    // Of an element's subtree; zeros for none.
    void OfElement(QVDOM_HELEM elem);
    // Of a file's bytes; zeros for a missing file.
    void OfFile(const std::string& path);
    // The binary attribute `name` of `elem`; zeros when it is missing or not 16 bytes.
    void Read(QVDOM_HELEM elem, const char* name);
    void Write(QVDOM_HELEM elem, const char* name) const;

    std::array<unsigned char, 16> digest;
};

// Binds a library's entry procedure (document handle, int flag) for one call and releases it.
class CCalcDLL
{
public:
    using Procedure = void (*)(QVDOM_HDOC doc, int flag);

    // Shows "Die dll '%s' wurde nicht gefunden!" or "Die Funktion '%s' in der dll '%s' wurde nicht
    // gefunden!" when binding fails. Procedures of the host ("tektra2005.exe") are found by name in
    // the host's registry; an address written as text is never called.
    CCalcDLL(const std::string& library, const std::string& procedure);
    // Binds without telling: for a call whose failure the caller takes as an answer of its own.
    enum class Quiet { Binding };
    CCalcDLL(const std::string& library, const std::string& procedure, Quiet);
    virtual ~CCalcDLL();
    CCalcDLL(const CCalcDLL&) = delete;
    CCalcDLL& operator=(const CCalcDLL&) = delete;

    // Without a procedure shows "Fehler beim Aufruf der Berechnungsroutine.\nPosition kann nicht
    // gerechnet werden!"; an exception from a library shows "Fehler in der Rechenroutine.".
    void Call(QVDOM_HDOC doc, int flag);
    // The same without a message: false when there is no procedure or it threw.
    bool TryCall(QVDOM_HDOC doc, int flag);
    bool HasProcedure() const { return m_procedure != nullptr; }

private:
    QorLibraryHandle m_library = nullptr;
    Procedure m_procedure = nullptr;
    bool m_host = false;
};
