#pragma once
// Readable text dumps of the painter's containers and records, for diagnosis: a heading line, one line
// per element and a closing line, collected for a message box, appended to a log file, or dropped, as
// the options say. A dump goes to the log file only when one was set (SetLogFile), as one append per
// dump; a container's dump stops after kMaxDumpElements element lines and says how many it left out,
// and the collected lines stop growing at kMaxDumpLines.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "geometry/point_records.h"
#include "painter/point_vectors.h"

using INT64Vector = std::vector<std::int64_t>;
using STRVector = std::vector<std::string>;
using INTINTVector = std::vector<std::pair<int, int>>;
using XYPairVector = std::vector<XYPair>;
using XYZVectorVector = std::vector<XYZVector>;

using XYZChainVector = std::vector<XYZChain>;

inline constexpr std::size_t kMaxDumpElements = 1000;
inline constexpr std::size_t kMaxDumpLines = 20000;

class CDebugDump
{
public:
    unsigned char silent = 1;
    unsigned char showInMessageBox = 0;
    unsigned char writeToLog = 0;
    unsigned char enabled = 1;
    std::vector<std::string> lines;
    std::string logFileName;

    // Options 1, 0, 0, 1: nothing is collected, written or shown.
    void SetSilent();
    // Options 0, 1, 0, 1.
    void SetShowMessageBox();
    // Dumps go to this file only, without their heading and closing lines: options 0, 0, 1, 0. An
    // empty path writes nowhere.
    void SetLogFile(const std::string& path);

    void AddLine(const std::string& line, bool enabledLine);
    // Shows every collected line in one OK message box (with show in message box).
    void Show();

    void DumpINTVector(INTVector v);
    void DumpDWVector(DWVector v);
    void DumpINT64Vector(INT64Vector v);
    void DumpDBLVector(DBLVector v);
    void DumpSTRVector(STRVector v);
    void DumpIntArray(std::vector<int> v);
    void DumpFloatArray(std::vector<float> v);
    void DumpDoubleArray(std::vector<double> v);
    void DumpStringArray(std::vector<std::string> v);
    void DumpINTINTVector(INTINTVector v);
    void DumpXYVector(XYVector v);
    void DumpXYZVector(XYZVector v);
    void DumpXYPairVector(XYPairVector v);
    void DumpFXZZVector(fXZZVector v);
    void DumpXYZChainVector(XYZChainVector v);
    void DumpXYZVectorVector(XYZVectorVector v);
    void DumpInt(int v);
    void DumpUInt(unsigned v);
    void DumpDWord(std::uint32_t v);
    void DumpDouble(double v);
    void DumpString(const std::string& v);
    void DumpXY(XY v);
    void DumpXYZ(XYZ v);
    void DumpXYPair(XYPair v);
    void DumpXYZChain(XYZChain v);

private:
    // A dump gathers its log text and appends it once, at its end.
    void Begin();
    void End();
    void Element(const std::string& line);
    void Collect(const std::string& line);
    template <class Vec, class Line>
    void Elements(const Vec& v, Line line);
    void XYZVectorBody(const XYZVector& v);
    // A record's dump: heading, its lines (each given without its line feed), closing line.
    void RecordDump(const std::string& phrase, std::initializer_list<std::string> body);

    std::string block_;
    bool inDump_ = false;
};

// "\n--- Dump of <phrase> ---...\n", 46 characters after the line feed.
std::string DumpHeading(const std::string& phrase, char dash = '-');
