#pragma once
// Result records: what a module's calculation library leaves in the `result` element of a position
// document, one record per result quantity, read in document order.
//
// `result` carries `message`, `nNode` and `nElem` and holds result elements and groups, nested to
// any depth. An element with `title`, `dataLength` and at least one of `data` and `poi` is a result;
// any other element is a group whose children are read in order. `type` -1 skips an element with
// its whole subtree. A record's path is its title behind the titles of its groups, joined by '\'.
//
// Kinds of record (`type`), values per point:
//   0  curve along the member        2  (x, value)
//   1  seven values per point        7
//   2, 3  envelope                    3  (x, minimum, maximum)
// Other types have no layout: such an element is not read as a result (it may still be a group).
//
// A damaged document never makes the reader write past an array or allocate without limit: the
// binaries are read by name after the attributes, whatever their stored order, and never beyond
// the array that `dataLength` sizes; the points of a record are bounded by kMaxResultPoints and by
// what its `data` or `poi` binary actually holds. Nesting is walked without recursion.
#include <array>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "host/result_names.h"
#include "platform/docstore/qvdom.h"
#include "values/rules_stamp.h"

class CPlotvia2D;
class CPlotvia3D;

// The most points one record holds (a curve along a member has tens to a few thousand).
constexpr int kMaxResultPoints = 1 << 20;

// The view state of a record that its diagrams keep while they show it. It belongs to one record
// object: a copy starts with a fresh view (moving keeps it).
struct CResultView
{
    int word1 = 0;
    int word2 = 0;
    std::array<unsigned char, 16> flags{};
    float memberLower = 0.0f;  // display range along the member
    float memberUpper = 0.0f;
    int toggle = 0;
    int word = 0;
    float memberScale = 0.0f;  // display scale along the member
    std::array<unsigned char, 25> moreFlags{};
    float lower = 0.0f;  // display range of the values
    float upper = 0.0f;
    double value = 0.0;
    std::vector<double> doubles;
    std::vector<int> ints;

    CResultView() = default;
    CResultView(const CResultView&) {}
    CResultView& operator=(const CResultView&)
    {
        *this = CResultView();
        return *this;
    }
    CResultView(CResultView&&) noexcept = default;
    CResultView& operator=(CResultView&&) noexcept = default;
};

class CResult
{
public:
    // Values per point of the record's type; 0 for a type without a layout.
    static int ValuesPerPoint(int type);
    int ValuesPerPoint() const { return ValuesPerPoint(m_type); }
    // Whole points held in the values array.
    int PointCount() const;

    // The value range over the points: types 0, 2 and 3 set minimum and maximum (with their
    // abscissae, also appended to the marker abscissae); a range of one sign, or a flat one, is then
    // extended to zero. Type 1 keeps the start values.
    void ComputeRange();
    // Type 0: a point (x, 0) with the code 0 goes in wherever the curve changes sign between two
    // neighbours. Type 2: a band that is thin against its values is drawn from zero.
    void SplitAtZeroCrossings();
    // Removes inner points that lie on the chord through their neighbours (types 0 and 2).
    void Simplify();
    // Widens the display range of the values to include v.
    void ExtendDisplayRange(float v);

    // The record as a diagram (curve, or envelope band) on a fresh picture: axis ticks along the
    // member, the values at both ends "value unit" with nDigits decimals, the extremes marked
    // "Min=value unit" and "Max=value unit", and, with the label flag, title and unit. False (nothing
    // drawn) without a control, for records of seven values per point or without points.
    bool DrawDiagram2D(CPlotvia2D* c) const;
    // The same band fitted into width x height drawing units along the member, its ends labelled by
    // their abscissae and its ends and extremes by their values, each with three decimals.
    bool DrawScaledDiagram2D(CPlotvia2D* c, int width, int height) const;
    // Each segment of a curve record (type 0) as a bar standing on the member (x along it, the values
    // upwards, the largest a quarter of the member's length): 0xFF0000 where the segment's mean value
    // is positive, 255 otherwise. False without a control or for other records.
    bool DrawBars3D(CPlotvia3D* c) const;

    std::vector<float> m_values;   // point after point
    std::vector<float> m_markerX;  // abscissae of the marked points (minimum, maximum)
    std::vector<int> m_poi;        // point-of-interest code per point; empty when none was stored
    float m_min = 1e10f;
    float m_max = -1e10f;
    float m_xMin = 0.0f;
    float m_xMax = 0.0f;
    float m_offset = 0.0f;  // display offset and scale
    float m_scale = 1.0f;
    int m_bLabel = 1;  // the diagram writes title and unit
    int m_bAbsolut = 0;
    int m_bLengthIsNodeCount = 0;  // `dataLength` equals the node count of `result`
    int m_type = 0;
    int m_default = 0;
    std::string m_title;
    std::string m_path;
    std::string m_unit;
    int m_lkNr = -1;
    int m_resType = -1;
    int m_nDigits = 3;
    int m_nTicks = 5;  // wanted number of axis ticks
    CResultView m_view;
};

// What `result` says besides its records.
struct CResultHeader
{
    std::string message;  // the calculation's message text
    int nNode = 0;
    int nElem = 0;
};

// Empties *records and *header, then reads `result` under the root of doc. false when the document
// has no root or no `result` (nothing read).
bool ReadResultsOfDocument(QVDOM_HDOC doc, std::vector<CResult>* records, CResultHeader* header);
// Reads a `result` element: *header from its attributes, then every child through
// ReadResultRecord, appending to *records. false for a bad element handle.
bool ReadResultRecords(QVDOM_HELEM resultElem, std::vector<CResult>* records, CResultHeader* header);
// Reads one element and its subtree: a result becomes a record (range computed, split at zero
// crossings when `resType` is -1) appended to *records; a group passes its path on to its children.
void ReadResultRecord(QVDOM_HELEM elem, const std::string& parentPath, int nNode, int nElem,
                      std::vector<CResult>* records);

// Writes the record under parent as the element its path names (groups made on the way): `unit`,
// `nDigits`, `dataLength`, `data`, `type`, `resType`. Answers that element, 0 on failure.
QVDOM_HELEM WriteResultRecord(const CResult& record, QVDOM_HELEM parent);
// For every '\'-separated part of path in turn (an empty path is one empty part): finds or adds the
// child named by the part made a valid element name and sets its `title` to the part. Answers the
// innermost element, 0 on failure.
QVDOM_HELEM MakePathElements(QVDOM_HELEM elem, const std::string& path);

// Axis ticks over a to b in ascending order: the step is a power of ten, halved until the range
// holds at least n whole steps; the ticks are the multiples of the step from about a to about b. A range narrower than 1e-8 has the one tick a; a reversed range has
// the ticks of the same range in order; a range with an end that is not finite has none.
void ComputeAxisTicks(double a, double b, int n, std::vector<double>* ticks);
