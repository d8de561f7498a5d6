#include "host/calc_dll.h"

#include <algorithm>
#include <cstdio>

#include "base/numtext.h"
#include "platform/lingo/lingo.h"
#include "platform/os/os_message.h"

namespace {

std::string CalcDllText(const char* source)
{
    return LingTranslate("QOR Eingabe", "tektra_i_common", "CalcDLL", source);
}

std::string Replace(std::string text, const std::string& value)
{
    const size_t pos = text.find("%s");
    if (pos != std::string::npos)
        text.replace(pos, 2, value);
    return text;
}

}  // namespace

bool CFingerPrint::IsZero() const
{
    return std::all_of(digest.begin(), digest.end(), [](unsigned char b) { return b == 0; });
}

void CFingerPrint::OfElement(QVDOM_HELEM elem)
{
    digest.fill(0);
    if (elem)
        QVDOM_GetFingerPrint(elem, digest.data());
}

void CFingerPrint::OfFile(const std::string& path)
{
    QVDOM_GetFingerPrintOfFile(path.c_str(), digest.data());
}

void CFingerPrint::Read(QVDOM_HELEM elem, const char* name)
{
    digest.fill(0);
    if (!elem || QVDOM_GetBinDataLength(elem, name) != 16)
        return;
    QVDOM_GetBinData(elem, name, digest.data(), 16);
}

void CFingerPrint::Write(QVDOM_HELEM elem, const char* name) const
{
    if (elem)
        QVDOM_SetBinData(elem, name, 16, digest.data(), 0);
}

CCalcDLL::CCalcDLL(const std::string& library, const std::string& procedure)
    : CCalcDLL(library, procedure, Quiet::Binding)
{
    if (!m_library) {
        QorMessageBox(Replace(CalcDllText("Die dll '%s' wurde nicht gefunden!"), library), "", MB_OK);
    } else if (!m_procedure && !m_host) {
        std::string text = CalcDllText("Die Funktion '%s' in der dll '%s' wurde nicht gefunden!");
        text = Replace(Replace(text, procedure), library);
        QorMessageBox(text, "", MB_OK);
    }
}

CCalcDLL::CCalcDLL(const std::string& library, const std::string& procedure, Quiet)
{
    m_host = EqualsNoCase(library, kQorHostLibrary);
    m_library = QorLoadLibrary(library);
    if (m_library)
        m_procedure = reinterpret_cast<Procedure>(QorGetProcAddress(m_library, procedure));
}

CCalcDLL::~CCalcDLL()
{
    QorFreeLibrary(m_library);
}

void CCalcDLL::Call(QVDOM_HDOC doc, int flag)
{
    if (m_host && m_procedure) {
        m_procedure(doc, flag);
        return;
    }
    try {
        if (m_library && m_procedure)
            m_procedure(doc, flag);
        else
            QorMessageBox(CalcDllText("Fehler beim Aufruf der Berechnungsroutine.\nPosition kann nicht gerechnet werden!"),
                          "", MB_OK);
    } catch (...) {
        QorMessageBox(CalcDllText("Fehler in der Rechenroutine."), "", MB_OK);
    }
}

bool CCalcDLL::TryCall(QVDOM_HDOC doc, int flag)
{
    if (!m_procedure || (!m_host && !m_library))
        return false;
    try {
        m_procedure(doc, flag);
        return true;
    } catch (...) {
        return false;
    }
}
