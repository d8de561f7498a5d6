/*
 * Formats values as text lines and routes them, by the option flags, to a message box, a log file
 * or nowhere. A dump runs between Begin and End: its lines pass through AddLine or Element to
 * Collect, which adds them to lines, to block_, or to neither. End then writes block_ in one go
 * and calls Show. Containers share Frame and Elements, single records share RecordDump. block_ is
 * emptied around each dump, whereas lines is carried over from one dump to the next.
 */
#include "painter/debug_dump.h"

#include <charconv>

#include "base/numtext.h"
#include "platform/os/os_message.h"
#include "services/logfile.h"

namespace {

constexpr int kLineWidth = 46;

std::string Closing(char dash) { return std::string(kLineWidth, dash) + "\n"; }

std::string Hex(std::uint64_t v, int digits)
{
    // A 64-bit value has at most 16 hexadecimal digits, so the buffer suffices and the conversion
    // cannot run out of room. Shorter numbers are filled with zeros, 255 with 8 digits giving
    // 0x000000ff; longer ones are not cut.
    char buf[17];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
    const std::string s(buf, r.ptr);
    return "0x" + std::string(digits > static_cast<int>(s.size()) ? digits - s.size() : 0, '0') + s;
}

std::string Index(std::size_t i) { return "[" + IntToString(static_cast<int>(i), 10) + "] "; }
std::string IndexField(std::size_t i) { return PadString("[" + IntToString(static_cast<int>(i), 10) + "]", 5, 0, ' ', false, false); }
std::string Pad(const std::string& s, int width) { return PadString(s, width, 0, ' ', false, false); }
std::string Pair(double a, double b, int d) { return "(" + FormatDouble(a, d) + "," + FormatDouble(b, d) + ")"; }
// The first two numbers share a precision and the third has its own, so that a z can be shown with
// fewer decimals than x and y.
std::string Triple(double a, double b, double c, int dab, int dc)
{
    return "(" + FormatDouble(a, dab) + "," + FormatDouble(b, dab) + "," + FormatDouble(c, dc) + ")";
}

} // namespace

std::string DumpHeading(const std::string& phrase, char dash)
{
    std::string head = std::string(3, dash) + " Dump of " + phrase + " ";
    // A longer phrase is left whole and gets no dashes. The test is needed because the subtraction
    // below is unsigned and would otherwise wrap to a huge count. For "a XY" the text takes 17
    // characters and 29 dashes follow.
    if (static_cast<int>(head.size()) < kLineWidth)
        head += std::string(kLineWidth - head.size(), dash);
    return "\n" + head + "\n";
}

// Collect looks only at showInMessageBox and writeToLog, so clearing both is what drops the lines.
// The enabled flag merely decides on heading and closing lines and is no master switch.
void CDebugDump::SetSilent() { silent = 1, showInMessageBox = 0, writeToLog = 0, enabled = 1; }
void CDebugDump::SetShowMessageBox() { silent = 0, showInMessageBox = 1, writeToLog = 0, enabled = 1; }

void CDebugDump::SetLogFile(const std::string& path)
{
    silent = 0, showInMessageBox = 0, writeToLog = 1, enabled = 0;
    logFileName = path;
}

void CDebugDump::Collect(const std::string& line)
{
    // At the limit further lines are dropped without a notice. The log branch below has no such
    // limit.
    if (showInMessageBox && lines.size() < kMaxDumpLines)
        lines.push_back(line);
    // Only to the file set for the dumps, never to a default place.
    if (writeToLog && !logFileName.empty()) {
        // Inside a dump the text waits in block_ for End. A line added outside one is written at
        // once, without its final line feed, just as End takes one off its block.
        if (inDump_)
            block_ += line;
        else
            CLogFile(logFileName).WriteLine(line.size() && line.back() == '\n' ? line.substr(0, line.size() - 1) : line);
    }
}

void CDebugDump::AddLine(const std::string& line, bool enabledLine)
{
    if (enabledLine)
        Collect(line);
}

void CDebugDump::Element(const std::string& line) { Collect(line); }

void CDebugDump::Show()
{
    if (!showInMessageBox)
        return;
    std::string text;
    for (const std::string& l : lines)
        text += l;
    QorMessageBox(text, std::string(), MB_OK);
}

void CDebugDump::Begin()
{
    // There is one block and one flag, so dumps cannot be nested: an inner Begin would discard
    // what the outer dump had gathered. Shared parts therefore live in helpers that do not call
    // it.
    inDump_ = true;
    block_.clear();
}

void CDebugDump::End()
{
    inDump_ = false;
    // The block stays empty unless a log file is in use, so no empty entry is written in the other
    // modes.
    if (!block_.empty()) {
        if (block_.back() == '\n')
            block_.pop_back();
        CLogFile(logFileName).WriteLine(block_);
    }
    block_.clear();
    Show();
}

template <class Vec, class Line>
void CDebugDump::Elements(const Vec& v, Line line)
{
    // Of 1200 elements the first 1000 are printed, followed by "[... 200 weitere]". The remainder
    // is capped before the cast so that it fits an int.
    const std::size_t n = std::min(v.size(), kMaxDumpElements);
    for (std::size_t i = 0; i < n; ++i)
        Element(line(i, v[i]) + "\n");
    if (v.size() > n)
        Element("[... " + IntToString(static_cast<int>(std::min<std::size_t>(v.size() - n, 0x7FFFFFFF)), 10) +
                " weitere]\n");
}

namespace {

// The common frame of the container dumps: heading, optional column line, elements, closing line.
template <class Self, class Vec, class Line>
void Frame(Self& self, bool on, const std::string& phrase, const char* columns, const Vec& v, Line line)
{
    // The flag covers only the heading and the closing line; the column line is passed with true
    // and appears in the log file too. The elements come through a callback because Elements is
    // private and this is a free function.
    self.AddLine(DumpHeading(phrase), on);
    if (columns)
        self.AddLine(columns, true);
    line(v);
    self.AddLine(Closing('-'), on);
}

} // namespace

// The format is a lambda passed as a macro argument, so its commas must stand inside parentheses;
// one in a bare capture list or template argument list would split it into two arguments. The same
// holds for the type, hence aliases such as INTINTVector.
#define QOR_DUMP(Name, Type, phrase, columns, format)                                                              \
    void CDebugDump::Name(Type v)                                                                                  \
    {                                                                                                              \
        Begin();                                                                                                   \
        Frame(*this, enabled != 0, phrase, columns, v, [&](const Type& all) { Elements(all, format); });           \
        End();                                                                                                     \
    }

namespace {
const char* kXYColumns = "         p1(x,y)                      \n";
} // namespace

QOR_DUMP(DumpINTVector, INTVector, "INTVector", nullptr,
         [](std::size_t i, int x) { return Index(i) + IntToString(x, 10); })
QOR_DUMP(DumpDWVector, DWVector, "DWVector", nullptr, [](std::size_t i, std::uint32_t x) { return Index(i) + Hex(x, 8); })
QOR_DUMP(DumpINT64Vector, INT64Vector, "INT64Vector", nullptr,
         [](std::size_t i, std::int64_t x) { return Index(i) + Hex(static_cast<std::uint64_t>(x), 16); })
QOR_DUMP(DumpDBLVector, DBLVector, "DBLVector", nullptr, [](std::size_t i, double x) { return Index(i) + FormatDouble(x, 2); })
QOR_DUMP(DumpSTRVector, STRVector, "STRVector", nullptr, [](std::size_t i, const std::string& x) { return Index(i) + x; })
QOR_DUMP(DumpIntArray, std::vector<int>, "a CArray<int,int>", nullptr,
         [](std::size_t i, int x) { return Index(i) + IntToString(x, 10); })
QOR_DUMP(DumpFloatArray, std::vector<float>, "a CArray<float,float>", nullptr,
         [](std::size_t i, float x) { return Index(i) + FormatDouble(x, 2); })
QOR_DUMP(DumpDoubleArray, std::vector<double>, "a CArray<double,double>", nullptr,
         [](std::size_t i, double x) { return Index(i) + FormatDouble(x, 2); })
QOR_DUMP(DumpStringArray, std::vector<std::string>, "CStringArray", nullptr,
         [](std::size_t i, const std::string& x) { return Index(i) + x; })
QOR_DUMP(DumpINTINTVector, INTINTVector, "an INTINTVector", kXYColumns,
         [](std::size_t i, const std::pair<int, int>& x) { return IndexField(i) + Pad(Pair(x.first, x.second, 4), 19); })
QOR_DUMP(DumpXYVector, XYVector, "a XYVector", kXYColumns,
         [](std::size_t i, const XY& p) { return IndexField(i) + Pad(Pair(p.x, p.y, 4), 19); })
QOR_DUMP(DumpXYPairVector, XYPairVector, "a XYPairVector", "         p1(x,y)               p2(x,y)\n",
         [](std::size_t i, const XYPair& p) {
             return IndexField(i) + Pad(Pair(p.p1.x, p.p1.y, 4), 19) + "   " + Pad(Pair(p.p2.x, p.p2.y, 4), 19);
         })
QOR_DUMP(DumpFXZZVector, fXZZVector, "an fXZZVector", "         p1(x,zmin,zmax)                      \n",
         [](std::size_t i, const fXZZ& p) { return IndexField(i) + Pad(Triple(p.x, p.zmin, p.zmax, 4, 4), 26); })
QOR_DUMP(DumpXYZChainVector, XYZChainVector, "a XYZChainVector", nullptr, [](std::size_t i, const XYZChain& c) {
    // The two printed lines form one element and go to Collect as a single string, so they count
    // once against both the element and the line limit.
    return IndexField(i) + " post(x,y,z):   " + Pad(Triple(c.post.x, c.post.y, c.post.z, 4, 2), 25) + "\n     " +
           " pkt (x,y,z):   " + Pad(Triple(c.pkt.x, c.pkt.y, c.pkt.z, 4, 2), 25);
})

#undef QOR_DUMP

void CDebugDump::XYZVectorBody(const XYZVector& v)
{
    // Leaves out Begin and End so that it can serve alone or repeatedly inside a larger dump. The
    // element limit applies afresh to each vector passed in.
    Frame(*this, enabled != 0, "a XYZVector", "         p1(x,y,z)                      \n", v, [&](const XYZVector& all) {
        Elements(all, [](std::size_t i, const XYZ& p) { return IndexField(i) + Pad(Triple(p.x, p.y, p.z, 4, 4), 19); });
    });
}

void CDebugDump::DumpXYZVector(XYZVector v)
{
    Begin();
    XYZVectorBody(v);
    End();
}

void CDebugDump::DumpXYZVectorVector(XYZVectorVector v)
{
    // One message box for the whole dump, not one per element.
    Begin();
    // Double dashes frame the outer dump, so that it stands apart from the single-dashed frames of
    // the vectors inside it.
    AddLine(DumpHeading("a XYZVectorVector", '='), enabled != 0);
    const std::size_t n = std::min(v.size(), kMaxDumpElements);
    for (std::size_t i = 0; i < n; ++i) {
        // The index has no line feed of its own. With headings on, the inner heading starts with
        // one; with them off, the column line continues directly after the index.
        Element(Pad(IntToString(static_cast<int>(i), 10), 5));
        XYZVectorBody(v[i]);
    }
    if (v.size() > n)
        Element("[... " + IntToString(static_cast<int>(std::min<std::size_t>(v.size() - n, 0x7FFFFFFF)), 10) +
                " weitere]\n");
    AddLine(Closing('='), enabled != 0);
    End();
}

void CDebugDump::RecordDump(const std::string& phrase, std::initializer_list<std::string> body)
{
    Begin();
    AddLine(DumpHeading(phrase), enabled != 0);
    // Body lines are passed with true, so a record's content reaches the log file although its
    // heading and closing line are dropped there.
    for (const std::string& line : body)
        AddLine(line + "\n", true);
    AddLine(Closing('-'), enabled != 0);
    End();
}

void CDebugDump::DumpInt(int v) { RecordDump("an integer", {IntToString(v, 10)}); }
void CDebugDump::DumpUInt(unsigned v) { RecordDump("a UINT", {IntToString(static_cast<int>(v), 10)}); }
void CDebugDump::DumpDWord(std::uint32_t v) { RecordDump("a DWORD", {IntToString(static_cast<int>(v), 10)}); }
void CDebugDump::DumpDouble(double v) { RecordDump("a double", {FormatDouble(v, 4)}); }
void CDebugDump::DumpString(const std::string& v) { RecordDump("a string", {v}); }

void CDebugDump::DumpXY(XY v)
{
    RecordDump("a XY", {" XY.x = " + FormatDouble(v.x, 2), " XY.y = " + FormatDouble(v.y, 2)});
}

void CDebugDump::DumpXYZ(XYZ v)
{
    RecordDump("a XYZ", {" XYZ.x = " + FormatDouble(v.x, 2), " XYZ.y = " + FormatDouble(v.y, 2),
                         " XYZ.z = " + FormatDouble(v.z, 2)});
}

void CDebugDump::DumpXYPair(XYPair v)
{
    RecordDump("a XYPair", {"    p1(x,y)               p2(x,y)",
                            Pad(Pair(v.p1.x, v.p1.y, 4), 19) + "   " + Pad(Pair(v.p2.x, v.p2.y, 4), 19)});
}

void CDebugDump::DumpXYZChain(XYZChain v)
{
    // Here pkt comes first and z has four decimals, while the dump of a whole vector prints post
    // first and z with two.
    RecordDump("a XYZChain", {" pkt (x,y,z):   " + Pad(Triple(v.pkt.x, v.pkt.y, v.pkt.z, 4, 4), 25),
                              " post(x,y,z):   " + Pad(Triple(v.post.x, v.post.y, v.post.z, 4, 4), 25)});
}
