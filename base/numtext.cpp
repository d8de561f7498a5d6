#include "base/numtext.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

#include "base/textcore.h"
#include "base/units.h"
#include "resources/string_table.h"

namespace {

using qor::IsSpace;

// Bytes of one UTF-8 character starting with lead byte c (1 for a stray continuation byte).
size_t Utf8Length(unsigned char c)
{
    if (c >= 0xF0 && c < 0xF8)
        return 4;
    if (c >= 0xE0)
        return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0)
        return 2;
    return 1;
}

size_t CountChars(const std::string& s)
{
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += Utf8Length(static_cast<unsigned char>(s[i])))
        ++n;
    return n;
}

std::string FirstChars(const std::string& s, size_t count)
{
    size_t i = 0;
    for (size_t n = 0; n < count && i < s.size(); ++n)
        i += Utf8Length(static_cast<unsigned char>(s[i]));
    return s.substr(0, std::min(i, s.size()));
}

// Digits of all joined, read as an int; saturates instead of overflowing.
int JoinedDigits(const std::string& text, std::string* rest)
{
    long long value = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
        } else if (rest) {
            rest->push_back(c);
        }
    }
    return static_cast<int>(value);
}

}  // namespace

std::string FormatDouble(double value, int decimals)
{
    // printf("%.*f") would follow LC_NUMERIC; to_chars rounds the same way but always writes a point.
    decimals = std::clamp(decimals, 0, 60);
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed, decimals);
    if (res.ec != std::errc())
        return std::string();
    return std::string(buf, res.ptr);
}

namespace {

// |value| rounded half away from zero to `decimals` places of its decimal value: its 15 significant
// digits, rounded by digit, so that a value written as x,xx5 in a table rounds up in every place.
std::string RoundDecimalMagnitude(double value, int decimals)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof(buf), std::fabs(value), std::chars_format::scientific, 14);
    if (res.ec != std::errc())
        return FormatDouble(std::fabs(value), decimals);
    const std::string sci(buf, res.ptr);  // d.dddddddddddddde±x
    const size_t ePos = sci.find('e');
    std::string digits = sci.substr(0, 1) + sci.substr(2, ePos - 2);  // 15 digits
    const int exponent = std::stoi(sci.substr(ePos + 1));
    // The digits stand for 0.digits · 10^(exponent + 1); keep the integer part and `decimals` places.
    const int point = exponent + 1;
    const int keep = point + decimals;
    std::string kept;
    if (keep >= static_cast<int>(digits.size())) {
        kept = digits + std::string(static_cast<size_t>(keep) - digits.size(), '0');
    } else if (keep < 0) {
        kept.clear();
    } else {
        kept = digits.substr(0, static_cast<size_t>(keep));
        if (digits[static_cast<size_t>(keep)] >= '5') {
            int i = static_cast<int>(kept.size()) - 1;
            for (; i >= 0 && kept[static_cast<size_t>(i)] == '9'; --i)
                kept[static_cast<size_t>(i)] = '0';
            if (i >= 0)
                ++kept[static_cast<size_t>(i)];
            else
                kept.insert(kept.begin(), '1');
        }
    }
    // `kept` holds the value times 10^decimals; a carry may have added one digit in front.
    const size_t need = static_cast<size_t>(decimals) + 1;
    if (kept.size() < need)
        kept.insert(kept.begin(), need - kept.size(), '0');
    const size_t intLength = kept.size() - static_cast<size_t>(decimals);
    std::string text = kept.substr(0, intLength);
    const size_t firstNonZero = text.find_first_not_of('0');
    text = firstNonZero == std::string::npos ? "0" : text.substr(firstNonZero);
    if (decimals > 0)
        text += "." + kept.substr(intLength);
    return text;
}

}  // namespace

std::string FormatReportNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        return "-";
    decimals = std::clamp(decimals, 0, 30);
    std::string text = (value < 0 ? "-" : "") + RoundDecimalMagnitude(value, decimals);
    if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string MetresText(double metres, int decimals) { return FormatReportNumber(metres, decimals) + " m"; }

int RoundToInt(double value)
{
    return StringToInt(FormatDouble(value, 0));
}

std::string IntToString(int value, int radix)
{
    if (radix == 10)
        return std::to_string(value);
    return Int64ToString(static_cast<int64_t>(static_cast<uint32_t>(value)), radix);
}

std::string Int64ToString(int64_t value, int radix)
{
    if (radix < 2 || radix > 36)
        return std::string();
    char buf[72];
    std::to_chars_result res;
    if (radix == 10)
        res = std::to_chars(buf, buf + sizeof(buf), value, 10);
    else
        res = std::to_chars(buf, buf + sizeof(buf), static_cast<uint64_t>(value), radix);
    return std::string(buf, res.ptr);
}

int StringToInt(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

double StringToDouble(const std::string& text)
{
    std::string copy = text;
    std::replace(copy.begin(), copy.end(), ',', '.');
    const char* p = copy.data();
    const char* end = p + copy.size();
    while (p < end && IsSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // from_chars takes no sign of its own here, so "+-5" reads nothing, as strtod does.
    if (p == end || *p == '-' || *p == '+')
        return 0.0;
    double value = 0.0;
    if (qor::ReadNumber(p, end, &value) == p)
        return 0.0;  // no number: no sign either, so that "-abc" does not read as -0
    return negative ? -value : value;
}

void SplitString(const std::string& text, char separator, StringArray* out)
{
    out->clear();
    std::string rest = text;
    while (!rest.empty()) {
        const size_t pos = rest.find(separator);
        if (pos == std::string::npos) {
            out->push_back(rest);
            rest.clear();
        } else {
            out->push_back(rest.substr(0, pos));
            rest = rest.substr(pos + 1);
        }
        size_t b = 0;
        while (b < rest.size() && IsSpace(rest[b]))
            ++b;
        size_t e = rest.size();
        while (e > b && IsSpace(rest[e - 1]))
            --e;
        rest = rest.substr(b, e - b);
    }
}

std::string PadString(const std::string& text, int width, int mode, char fill, bool cut, bool tilde)
{
    const long long d = static_cast<long long>(width) - static_cast<long long>(CountChars(text));
    if (d > 0) {
        if (mode == 1)
            return std::string(static_cast<size_t>(d), fill) + text;
        if (mode == 2) {
            const size_t half = static_cast<size_t>(d / 2);
            return std::string(half + static_cast<size_t>(d % 2), fill) + text + std::string(half, fill);
        }
        return text + std::string(static_cast<size_t>(d), fill);
    }
    if (d < 0 && cut) {
        if (width <= 0)
            return std::string();
        if (tilde)
            return FirstChars(text, static_cast<size_t>(width - 1)) + "~";
        return FirstChars(text, static_cast<size_t>(width));
    }
    return text;
}

std::string ReplaceInString(const std::string& text, const std::string& oldText, const std::string& newText)
{
    std::string result = text;
    qor::ReplaceAllText(result, oldText, newText);
    return result;
}

std::string TrimLeadingBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string OneLineExcerpt(const std::string& text, size_t maxBytes)
{
    std::string out = text;
    if (out.size() > maxBytes) {
        size_t cut = maxBytes;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;
        out = out.substr(0, cut) + "…";
    }
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return out;
}

bool IsAllDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void SplitLettersAndDigits(const std::string& text, std::string* rest, int* number)
{
    std::string letters;
    const int value = JoinedDigits(text, &letters);
    if (rest)
        *rest = letters;
    if (number)
        *number = value;
}

void DigitsToInt(const std::string& text, int* number)
{
    if (number)
        *number = JoinedDigits(text, nullptr);
}

void ParseNumbers(const std::string& text, std::vector<double>* out)
{
    out->clear();
    std::string token;
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == ',' || c == '.') {
            token.push_back(c);
        } else if (!token.empty()) {
            out->push_back(StringToDouble(token));
            token.clear();
        }
    }
    if (!token.empty())
        out->push_back(StringToDouble(token));
}

std::string LoadResourceString(unsigned id)
{
    const char* text = FindResourceString(id);
    return text ? std::string(text) : std::string();
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    return qor::EqualsFolded(a, b);
}

int RemoveDuplicates(StringArray* list)
{
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string current = (*list)[i];
        auto tail = std::remove(list->begin() + static_cast<std::ptrdiff_t>(i) + 1, list->end(), current);
        list->erase(tail, list->end());
    }
    return static_cast<int>(list->size());
}

void SortStringArray(StringArray* list, bool ascending)
{
    if (ascending)
        std::sort(list->begin(), list->end());
    else
        std::sort(list->begin(), list->end(), std::greater<std::string>());
}

int FindStringNoCase(const StringArray* list, const std::string& text)
{
    for (size_t i = 0; i < list->size(); ++i)
        if (EqualsNoCase((*list)[i], text))
            return static_cast<int>(i);
    return -1;
}

int FindString(const std::vector<std::string>* list, const std::string& text, bool caseSensitive)
{
    if (!caseSensitive)
        return FindStringNoCase(list, text);
    auto it = std::find(list->begin(), list->end(), text);
    return it == list->end() ? -1 : static_cast<int>(it - list->begin());
}

int FindInt(const std::vector<int>* list, int key)
{
    auto it = std::find(list->begin(), list->end(), key);
    return it == list->end() ? -1 : static_cast<int>(it - list->begin());
}

bool ContainsInt(int key, const std::vector<int>& list)
{
    return std::find(list.begin(), list.end(), key) != list.end();
}

bool IsBetween(double a, double b, double c) { return std::min(b, c) <= a && a <= std::max(b, c); }
bool IsOutside(double a, double b, double c) { return !IsBetween(a, b, c); }
bool IsBetweenInt(int a, int b, int c) { return std::min(b, c) <= a && a <= std::max(b, c); }
bool IsOutsideInt(int a, int b, int c) { return !IsBetweenInt(a, b, c); }

bool IsWithinTolerance(double a, double b, double tol)
{
    const double lo = (1.0 - tol) * b;
    const double hi = (1.0 + tol) * b;
    return (a >= 0 && lo <= a && a <= hi) || (a <= 0 && hi <= a && a <= lo);
}

bool IsEqualRounded(double a, double b, int n)
{
    // Compared as whole numbers in double form: the same answer as an int comparison inside the
    // int range, and defined outside it.
    const double f = PowN(10.0, n);
    return std::trunc(std::floor(a * f + 0.5)) == std::trunc(std::floor(b * f + 0.5));
}

bool IsInfinite(double x) { return std::isinf(x); }
int SignInt(int a) { return a < 0 ? -1 : 1; }

double MaxDouble(double a, double b) { return a > b ? a : b; }
double MinDouble(double a, double b) { return a < b ? a : b; }
double Max3(double a, double b, double c) { return MaxOfN(3, a, b, c); }
double Max4(double a, double b, double c, double d) { return MaxOfN(4, a, b, c, d); }
double Max5(double a, double b, double c, double d, double e) { return MaxOfN(5, a, b, c, d, e); }
double Min3(double a, double b, double c) { return MinOfN(3, a, b, c); }
double Min4(double a, double b, double c, double d) { return MinOfN(4, a, b, c, d); }
double Min5(double a, double b, double c, double d, double e) { return MinOfN(5, a, b, c, d, e); }

double GetMiddle(double a, double b)
{
    const double lo = std::min(a, b), hi = std::max(a, b);
    return lo + (hi - lo) * 0.5;
}

double GetAbsDiff(double a, double b)
{
    if ((a >= 0) == (b >= 0))
        return std::fabs(std::fabs(a) - std::fabs(b));
    return std::fabs(a) + std::fabs(b);
}

double Divide(double a, double b) { return a / b; }

double PowN(double x, int n)
{
    if (n <= 0)
        return 1.0;
    double result = x;
    for (int i = 1; i < n; ++i)
        result *= x;
    return result;
}

double PowIntInt(int base, int exponent) { return std::pow(static_cast<double>(base), static_cast<double>(exponent)); }
double Atan2Int(int y, int x) { return std::atan2(static_cast<double>(y), static_cast<double>(x)); }
double DegToRad(double x) { return x * 0.017453292519943295; }
double RadToDeg(double x) { return x * 57.29577951308232; }

double Distance2D(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

double Distance3D(double x1, double y1, double z1, double x2, double y2, double z2)
{
    const double dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double GetDirectionAngle(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    double baseDeg = 0.0;
    if (dx < 0 && dy > 0)
        baseDeg = 90.0;
    else if (dx <= 0 && dy <= 0)
        baseDeg = 180.0;
    else if (dx > 0 && dy < 0)
        baseDeg = 270.0;

    const bool oppositeSigns = (dx < 0 && dy > 0) || (dx > 0 && dy < 0);
    const double num = oppositeSigns ? dx : dy;
    const double den = oppositeSigns ? dy : dx;
    const double roundedDen = std::floor(den * 1e10 + 0.5) / 1e10;
    // A vertical or horizontal direction has no finite quotient; the constant stands for 90 degrees.
    const double part = roundedDen == 0.0 ? 1.5707963093416042 : std::fabs(std::atan(num / den));
    return DegToRad(baseDeg) + part;
}

void AddValues(std::vector<double>* array, double a) { array->push_back(a); }
void AddValues(std::vector<double>* array, double a, double b) { array->insert(array->end(), {a, b}); }
void AddValues(std::vector<double>* array, double a, double b, double c) { array->insert(array->end(), {a, b, c}); }
void AddValues(std::vector<double>* array, double a, double b, double c, double d)
{
    array->insert(array->end(), {a, b, c, d});
}

uint64_t PackPair(uint32_t low, uint32_t high)
{
    return static_cast<uint64_t>(low) | (static_cast<uint64_t>(high) << 32);
}
