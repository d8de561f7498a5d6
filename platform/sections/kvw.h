#pragma once
// The cross-section library: catalogue databases of sections (documents of the store holding
// folders and the dimensions of each section) and the section calculator that turns a section's
// dimensions into its outline and its section values. Linked in process.
//
// Lengths of the calculator are centimetres; the catalogue files hold millimetres. Handles are
// ints, -1 for failure.
#include <cstdint>

#include "platform/docstore/qvdom.h"

// One point of a section's outline. A point of kind 2 or -2 is the centre of an arc from the
// point before it to the point after it (2 counter-clockwise, -2 clockwise); kind 0 is a corner.
struct KVWdefDrawPt
{
    double x = 0;
    double y = 0;
    std::int32_t kind = 0;
    std::int32_t pad = 0;
};
static_assert(sizeof(KVWdefDrawPt) == 24);

// Section values about the section's own axes (y to the right, z up): area, torsion constants,
// centroid, second moments (Ayy = integral of y^2 = Iz, Azz = integral of z^2 = Iy, about the
// centroid), warping values, principal-axis angle, shear centre (ym, zm).
struct Gqs
{
    double A, Ito, Itg, y0, z0, Ayy, Ayz, Azz, Ayw, Azw, Aww, phi, ym, zm, Byy, Bzz, Bww;
};
static_assert(sizeof(Gqs) == 136);

// Profile types of the calculator's sections.
enum KvwProfileType : std::int32_t
{
    KVW_PTYP_I = 0,       // rolled I section, parallel or sloped flanges
    KVW_PTYP_CHANNEL = 1, // rolled channel
    KVW_PTYP_ANGLE = 2,   // rolled angle, equal or unequal legs
    KVW_PTYP_PLATED = 5,  // a section of plates (wall lines), welded
};

// Dimension record. The coordinate pairs are (y, z): 1 the top flange's centre, 2 the web's centre,
// 3 the bottom flange's centre, 4 the top left and 5 the bottom right corner of the enclosing
// rectangle. wply, wplz are the plastic section moduli (cm3).
struct Sqs
{
    std::int32_t first = 0;
    std::int32_t Ptyp = 0;
    double hs = 0, ts = 0;
    double wply = 0;
    double p1[2] = {0, 0}, p2[2] = {0, 0}, p3[2] = {0, 0};
    double wplz = 0;
    double bo = 0;
    double p4[2] = {0, 0};
    double to = 0;
    double bu = 0;
    double p5[2] = {0, 0};
    double tu = 0;
};
static_assert(sizeof(Sqs) == 152);

// One plate element: only its four radii (root and toe radii at either end) are public.
struct Tqe
{
    unsigned char hidden[160] = {};
    double r[4] = {0, 0, 0, 0};
};
static_assert(sizeof(Tqe) == 192);

// The torsion record: the centroid the torsion values refer to, and the torsion constant (cm4).
struct Tqs
{
    double ys = 0, zs = 0;
    unsigned char hidden[72] = {};
    double It = 0;
    unsigned char rest[96] = {};
};
static_assert(sizeof(Tqs) == 192);

inline constexpr int KVW_NAME_SIZE = 36;   // member names, with the terminating zero
inline constexpr int KVW_PATH_SIZE = 260;  // file paths, with the terminating zero
inline constexpr int KVW_MAX_WLINES = 10000;  // wall lines of one section
inline constexpr int KVW_EXT_RECORD = 24;   // doubles in the extension library's values record

// One wall line: a plate of thickness t centred on the line from (y1, z1) to (y2, z2), in
// centimetres; its group and parameter are the caller's (the groups 1, 2 and 3 mark the top flange,
// the web and the bottom flange of an I made of plates).
struct KvwWLine
{
    double y1 = 0, z1 = 0, y2 = 0, z2 = 0, t = 0;
    int group = 0;
    double param = 0;
};

// ---- databases -------------------------------------------------------------------------------------
// mode 0 reads; 2 and 3 also allow saving. A missing file opens as an empty database in modes 2
// and 3 only.
int KVW_DB_Open(const char* path, int mode);
int KVW_DB_Close(int db);
// The members of a folder ("" the root, "\A\B" the folder B in A), in listing order: the name goes
// into name (KVW_NAME_SIZE bytes, cut at a character boundary); answers 0 for a section, 1 for a
// folder, -1 when there is no further member (also for an unknown database or folder).
int KVW_DB_GetFirstFolderMember(int db, const char* folder, char* name);
int KVW_DB_GetNextFolderMember(int db, char* name);
// The database's file path into path (KVW_PATH_SIZE bytes); 0, or -1 for an unknown database.
int KVW_DB_GetFilePath(int db, char* path);
// Loads the section stored under folder + "\" + name into a calculator handle; 0, or -1.
int KVW_DB_GetProject(int db, const char* sectionPath, int pro);
// Stores the calculator's section under sectionPath (its folder must exist): Add appends a new
// section, Set replaces the first of that name (and adds it when there is none); Delete removes
// every section of that path. 0, or -1.
int KVW_DB_AddProject(int db, const char* sectionPath, int pro);
int KVW_DB_SetProject(int db, const char* sectionPath, int pro);
int KVW_DB_DeleteProject(int db, const char* sectionPath);
// Makes the folder "\A\B" (its parent must exist); 0 also when it is there, -1 otherwise.
int KVW_DB_MakeFolder(int db, const char* folderPath);
// Writes the database to its file; 0, or -1.
int KVW_DB_Save(int db);

// ---- calculator ------------------------------------------------------------------------------------
int KVW_PRO_Create();
int KVW_PRO_Delete(int pro);
// With a null buffer *count receives the number of outline points; otherwise *count is the buffer's
// capacity on entry and the number written on return. 0, or -1.
int KVW_PRO_GetDrawingPoints(int pro, KVWdefDrawPt* buffer, int* count);
int KVW_PRO_Calculate(int pro);
int KVW_PRO_GetResultSqs(int pro, Sqs* sqs);
int KVW_PRO_GetResultGqs(int pro, Gqs* gqs);
int KVW_PRO_GetnTqs(int pro);
int KVW_PRO_GetnTqe(int pro, int tqs);
int KVW_PRO_GetResultTqe(int pro, int tqs, int i, Tqe* tqe);
int KVW_PRO_GetResultTqs(int pro, int tqs, Tqs* out);

// ---- sections of plates (wall lines) ----------------------------------------------------------------
// Empties the section; a non-zero flag makes it a section of wall lines.
int KVW_PRO_Init(int pro, int wallLines);
int KVW_PRO_IsWallLineSection(int pro);
// Adds a wall line (cm) and answers its index, -1 for a line of no length or thickness; a rolled
// section given wall lines becomes a section of plates.
int KVW_PRO_AddWLine(int pro, double y1, double z1, double y2, double z2, double t);
int KVW_PRO_GetnWLine(int pro);
int KVW_PRO_GetWLine(int pro, int i, KvwWLine* line);
int KVW_PRO_GetWLineGroup(int pro, int i);
int KVW_PRO_SetWLineGroup(int pro, int i, int group);
double KVW_PRO_GetWLineParam(int pro, int i);
int KVW_PRO_SetWLineParam(int pro, int i, double param);
// Moves the section (cm); it must be calculated again.
int KVW_PRO_Move(int pro, double dy, double dz);
// The extension library's functions. Number 2 fills KVW_EXT_RECORD doubles of a calculated section:
// A, Iy, Iz, It, the centroid y0, z0, the shear centre ym, zm, phi, Wply, Wplz, the rest 0. 0, or -1.
int KVW_EXT_Function(int number, int pro, double* record);

// ---- section dimensions (the form a catalogue file keeps, millimetres) ------------------------------
struct KvwSectionDims
{
    int form = KVW_PTYP_I;
    double h = 0;      // height (angle: first leg)
    double b = 0;      // flange width (angle: second leg)
    double tw = 0;     // web thickness (angle: thickness)
    double tf = 0;     // flange thickness (sloped flanges: at the standard's measuring point)
    double r1 = 0;     // root radius
    double r2 = 0;     // toe radius
    double slope = 0;  // inner flange slope in percent, 0 for parallel flanges
};
// Sets a calculator handle's section directly (the catalogue generator and tests).
int KVW_PRO_SetDims(int pro, const KvwSectionDims& dims);
// A rolled section's dimensions; -1 for a section of plates or an empty handle.
int KVW_PRO_GetDims(int pro, KvwSectionDims* dims);
// Reads or writes a section's dimensions as attributes of a catalogue element.
bool KvwReadDims(QVDOM_HELEM elem, KvwSectionDims* dims);
void KvwWriteDims(QVDOM_HELEM elem, const KvwSectionDims& dims);

// ---- section values (the profile-data library) --------------------------------------------------
// Reads the section from root\input\profile\kontura of doc and writes its values under root\result:
// A, Iy, Iz, Wy, Wz (cm2, cm4, cm3), bo, bu, h, to, tu, s (mm), It (cm4), Mply, Mplz (kNm), Npl,
// Qply, Qplz (kN) for steel of yield strength fy (N/mm2; 0 gives 235). 1 on success, 0 when the
// section is missing.
int Kontura(QVDOM_HDOC doc, double fy);
