#pragma once
// A stopwatch, date and time texts, folder and path parts, and small searches over numeric and
// point vectors. Stateless; only the stopwatch report shows anything, and only when asked.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/numtext.h"
#include "geometry/point_records.h"
#include "services/logfile.h"

// ---- stopwatch --------------------------------------------------------------------------------------
struct SStopWatch
{
    std::int64_t seconds = 0;  // seconds since 1970 (UTC)
    int milliseconds = 0;      // 0 .. 999, read at the same moment
};
void StartStopWatch(SStopWatch* watch);
std::int64_t GetElapsedMilliseconds(SStopWatch start);
// The report of the time since the start; shown in a message box when `show` is set.
std::string ShowStopWatch(SStopWatch start, bool show);
// The report between two readings:
// "## ::StopWatch::   Total days: 0, hours: 00, mins: 00, secs: 01, milli: 200".
std::string FormatStopWatch(SStopWatch start, SStopWatch now);

// ---- date and time texts (system time, UTC) ---------------------------------------------------------
// With pad, day, month, hours, minutes and seconds have two digits and the year four.
std::string GetDateText(bool pad);                 // 05.03.2024
std::string GetDateTextYearFirst(bool pad);        // 2024.03.05
std::string GetTimeText(bool pad, bool dots);      // 09:07:03, with dots 09.07.03
std::string FormatDateText(const QorSystemTime& time, bool pad);
std::string FormatDateTextYearFirst(const QorSystemTime& time, bool pad);
std::string FormatTimeText(const QorSystemTime& time, bool pad, bool dots);

// ---- folders and paths --------------------------------------------------------------------------------
// Creates the folder and every missing folder above it; true when a folder stands there afterwards.
bool CreateFolderTree(const std::string& path);
// True when the path is a file that can be opened for reading.
bool IsFileReadable(const std::string& path);
// The name and extension of a path (after the last '/').
std::string GetFileNameFromPath(const std::string& path);
// The folder of a path with its closing '/' (empty when the path has none).
std::string GetFolderOfPath(const std::string& path);

// ---- numeric and point vectors (an empty vector answers 0) -----------------------------------------
using FloatPair = std::pair<float, float>;
int MaxInt(std::vector<int> values);
int MinInt(std::vector<int> values);
double MaxValue(std::vector<double> values);
double MinValue(std::vector<double> values);
double GetMaxXOfPoints(XYVector points);
double GetMinXOfPoints(XYVector points);
double GetMaxYOfPoints(XYVector points);
double GetMinYOfPoints(XYVector points);
float MaxFirstFloat(std::vector<FloatPair> values);
float MinFirstFloat(std::vector<FloatPair> values);
float MaxSecondFloat(std::vector<FloatPair> values);
float MinSecondFloat(std::vector<FloatPair> values);

// Index of the first element equal to the key at four decimals (floor(v * 10000 + 0.5)); -1 when none.
int FindValueRounded(std::vector<double> values, double key);
// Removes every element equal to the value at four decimals; the rest keep their order.
void RemoveValueRounded(std::vector<double>* values, double value);
// The distinct x (y) of the points at four decimals, first occurrences in point order.
void CollectDistinctX(XYVector points, std::vector<double>* out);
void CollectDistinctY(XYVector points, std::vector<double>* out);
void ReverseVector(std::vector<FloatPair>* values);
// n points radius * (cos phi, sin phi), phi = 2 pi i / n; empty for n <= 0.
XYVector GetCirclePoints(double radius, int n);
// With mirrorX every x becomes a - x; with mirrorY every y becomes b - y.
void MirrorPoints(XYVector* points, double a, double b, bool mirrorY, bool mirrorX);
void MirrorPointArray(XY* points, int count, double a, double b, bool mirrorY, bool mirrorX);

// ---- records and string lists -------------------------------------------------------------------------
struct StringPair
{
    std::string first;
    std::string second;
};
struct StringPairFlag
{
    std::string first;
    std::string second;
    bool flag = false;
};
StringPair MakeStringPair(const std::string& first, const std::string& second);
StringPairFlag MakeStringPairFlag(const std::string& first, const std::string& second, bool flag);
StringArray MakeStringVector(const std::string& a);
StringArray MakeStringVector(const std::string& a, const std::string& b);
StringArray MakeStringVector(const std::string& a, const std::string& b, const std::string& c);
StringArray MakeStringVector(const std::string& a, const std::string& b, const std::string& c, const std::string& d);
void AddStrings(StringArray* list, const std::string& a);
void AddStrings(StringArray* list, const std::string& a, const std::string& b);
void AddStrings(StringArray* list, const std::string& a, const std::string& b, const std::string& c);
void AddStrings(StringArray* list, const std::string& a, const std::string& b, const std::string& c,
                const std::string& d);

// ---- other helpers --------------------------------------------------------------------------------------
// True when the object's run-time class name (Qt meta-object) is exactly `name`.
template <class T>
bool HasRuntimeClassName(const T* object, const std::string& name)
{
    return object && name == object->metaObject()->className();
}
// The colour reference (0x00BBGGRR) with red 50 + 2p, green 250 - 2p and blue 0, each modulo 256.
std::uint32_t GetRampColor(std::uint8_t p);
