#include "host/sources_now.h"

#include "host/last_data.h"
#include "platform/docstore/qvdom.h"

StaleReasons StaleReasonsOfFileNow(const std::string& positionPath)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(positionPath.c_str());
    if (!doc)
        return {};
    const QVDOM_HELEM root = QVDOM_GetRootElement(doc);
    const HeldBeforeReading held = HeldBefore(root, QVDOM_FindFirstChild(root, "info"));
    StaleReasons reasons;
    {
        CLastData data;
        data.SetDocHandle(doc);
        data.ReadDocument(doc);
        data.m_varDef.importWarningShown = 1;
        data.m_varDef.UpdateImportValues();
        data.WriteDocument(doc);
        reasons = ReasonsAfterReading(held, root, doc, positionPath);
        reasons.otherRules = data.ResultsOfOtherRules();
    }
    QVDOM_CloseDoc(doc);
    return reasons;
}
