#pragma once
// Engineering helpers the suite's modules share for sections, materials and design codes.
#include <string>

#include "geometry/point_records.h"
#include "platform/docstore/qvdom.h"

class CStdProfile;
class CMateHandler;
class CMateObj;

// The program-wide catalogue and material handler (made at first use, gone at unload).
CStdProfile& TheStdProfile();
CMateHandler& TheMateHandler();

// The name of a design code by its type number; 30 to 32 give the national annex of Germany
// unless flag is set. Every number without a name gives "DIN 1045-1".
std::string GetNormName(int type, bool flag);
std::string GetNormNameText(int type, bool flag);

// The point at percent (0 to 100) of the way from a to b.
XYZ GetPointAtPercent(const XYZ& a, const XYZ& b, double percent);
double ClampAtZero(double value);
// Whether two lists of at least three points are the same polygon, up to where it starts and its
// direction; coordinates compared within the first point's tolerance.
bool IsSamePolygon(const XYZVector& a, const XYZVector& b);
// The number of parts of text split at separator.
int CountParts(const std::string& text, char separator);

// Width and height (cm) of a catalogue section from the extremes of its outline; answers its
// profile type, -1 when the section is not found.
int GetProfileExtents(CStdProfile& catalogue, const std::string& series, const std::string& name, double* width,
                      double* height);
// Flange widths and thicknesses and web height and thickness in millimetres, from the section's
// dimension record; answers the profile type, -1 when the section is not found.
int GetProfileDimensions(CStdProfile& catalogue, const std::string& series, const std::string& name, double* bo,
                         double* to, double* bu, double* tu, double* hw, double* tw);
// The legs, thickness and root radius (mm) of a rolled angle by its designation ("100x10",
// "150x100x10"), from the standard catalogue's angle series; false when there is none.
bool GetAngleDimensions(CStdProfile& catalogue, const std::string& designation, double* a, double* b, double* t,
                        double* r);

// The module's template document: common data folder + "/Vorlagen/QV-" + module [+ "_" + variant]
// + " Vorbelegung.qvx".
std::string GetTemplateDocumentName(const std::string& module, const std::string& variant);

// A material reference, kept under the child `key` of an element: the attributes "kategorie",
// "gruppe", "spez", "din" and a child "objekt" with "Name".
struct MaterialReference
{
    std::string category;     // kategorie
    std::string subcategory;  // gruppe
    std::string spec;         // spez
    std::string norm;         // din
    std::string object;       // objekt/Name
};
void WriteMaterialReference(QVDOM_HELEM elem, const std::string& key, const MaterialReference& ref);
bool ReadMaterialReference(QVDOM_HELEM elem, const std::string& key, MaterialReference* ref);
// A section reference: attributes key + "_reihe", key + "_name", key + "_typ" and a child `key`
// with the section's data.
void WriteSectionReference(CStdProfile& catalogue, QVDOM_HELEM elem, const std::string& key,
                           const std::string& series, const std::string& name);
bool ReadSectionReference(QVDOM_HELEM elem, const std::string& key, std::string* series, std::string* name);
