#pragma once
// CDouble: the value of every numeric input. Either a plain number or a formula (the text the user
// typed, with the number it gave when it was last evaluated). Reading the number of a formula
// evaluates it again with the value's variable table, so it follows the current variables; a value
// that no document has bound evaluates with DefaultParser(), which holds no variables.
//
// In a document the value is a number attribute; a formula keeps its text in the attribute "exp"
// of a child element of the same name.
#include <memory>
#include <string>
#include <utility>

#include "platform/docstore/qvdom.h"
#include "values/qor_parser.h"

// A counted reference to a formula's translation and binding; the count is kept in the record
// itself, so that a formula pays neither for a separate count nor for a second pointer.
class CFormulaCacheRef
{
public:
    CFormulaCacheRef() = default;
    CFormulaCacheRef(const CFormulaCacheRef& other) : m_cache(other.m_cache) { Retain(); }
    CFormulaCacheRef& operator=(const CFormulaCacheRef& other)
    {
        if (m_cache != other.m_cache) {
            CFormulaCacheRef copy(other);
            std::swap(m_cache, copy.m_cache);
        }
        return *this;
    }
    ~CFormulaCacheRef() { Release(); }
    CFormulaCache* get() const { return m_cache; }
    explicit operator bool() const { return m_cache != nullptr; }
    void reset()
    {
        Release();
        m_cache = nullptr;
    }
    // A new, empty record in place of the one referred to.
    void MakeNew();

private:
    void Retain();
    void Release();
    CFormulaCache* m_cache = nullptr;
};

class CDouble
{
public:
    CDouble();                                  // plain 0
    CDouble(double value);                      // plain value
    CDouble(double value, CQORParser* parser);  // plain value bound to a table
    // A formula of exactly this text (nothing replaced, not evaluated), value 0.
    explicit CDouble(const char* text);
    CDouble(const CDouble& other) = default;
    CDouble& operator=(const CDouble& other) = default;
    virtual ~CDouble();

    // The assignments below keep the parser.
    CDouble& operator=(int value);
    CDouble& operator=(double value);
    // What the user typed: a decimal comma is accepted; a leading number followed by a formula that
    // gives another number keeps the formula (2+x), one that gives the same number or fails
    // becomes the number (5+0, 5abc); text without a leading number is kept as a formula.
    CDouble& operator=(const char* text);

    // For a formula, evaluates it first (a failed evaluation keeps the last number; the parser's
    // warnings tell why).
    double GetValue() const;
    // A plain value formats its number ("%lg") into the expression and answers it; a formula answers
    // its text.
    std::string GetText() const;

    bool IsPlain() const { return m_plain != 0; }
    const std::string& GetExpression() const { return m_expression; }
    CQORParser* GetParser() const { return m_pParser; }
    // Binds the value to a variable table (a null parser means DefaultParser()).
    void SetParser(CQORParser* parser);

    // Equal when both are plain or both formulas, the values are equal (NaN never) and the texts
    // are equal. This value is brought up to date first; the other one is taken as stored.
    bool operator==(const CDouble& other) const;
    bool operator!=(const CDouble& other) const { return !(*this == other); }
    bool operator==(double x) const { return GetValue() == x; }
    bool operator!=(double x) const { return GetValue() != x; }
    bool operator<(const CDouble& other) const { return GetValue() < other.m_value; }
    bool operator>(const CDouble& other) const { return GetValue() > other.m_value; }
    bool operator<=(const CDouble& other) const { return GetValue() <= other.m_value; }
    bool operator>=(const CDouble& other) const { return GetValue() >= other.m_value; }
    bool operator<(double x) const { return GetValue() < x; }
    bool operator>(double x) const { return GetValue() > x; }
    bool operator<=(double x) const { return GetValue() <= x; }
    bool operator>=(double x) const { return GetValue() >= x; }
    bool operator<(int x) const { return GetValue() < x; }
    bool operator>(int x) const { return GetValue() > x; }
    bool operator<=(int x) const { return GetValue() <= x; }
    bool operator>=(int x) const { return GetValue() >= x; }

    double operator+(const CDouble& other) const { return GetValue() + other.GetValue(); }
    double operator-(const CDouble& other) const { return GetValue() - other.GetValue(); }
    double operator*(const CDouble& other) const { return GetValue() * other.GetValue(); }
    double operator/(const CDouble& other) const { return GetValue() / other.GetValue(); }
    double operator+(double x) const { return GetValue() + x; }
    double operator-(double x) const { return GetValue() - x; }
    double operator*(double x) const { return GetValue() * x; }
    double operator/(double x) const { return GetValue() / x; }
    double operator+(int x) const { return GetValue() + x; }
    double operator-(int x) const { return GetValue() - x; }
    double operator*(int x) const { return GetValue() * x; }
    double operator/(int x) const { return GetValue() / x; }

    // The result becomes a plain value (the formula is dropped, the parser stays).
    CDouble& operator*=(double x);
    CDouble& operator+=(double x);
    CDouble& operator-=(double x);
    CDouble& operator/=(double x);

    // The number attribute name of elem, and a formula from the child element name ("exp", every
    // ',' read as ';'). The formula is not evaluated: the stored number stands until it is read.
    void ReadXml(QVDOM_HELEM elem, const char* name);
    // Brings the value up to date and writes it; a formula also as the child element name with "exp"
    // (every ',' written as '.'). Any other children of that name are removed.
    void WriteXml(QVDOM_HELEM elem, const char* name);

private:
    void MakePlain(double value);
    void ForgetTranslation() { m_cache.reset(); }

    int m_plain = 1;                     // 1 plain number, 0 formula
    mutable std::string m_expression;    // GetText of a plain value writes the number here
    mutable double m_value = 0;
    CQORParser* m_pParser;
    // The formula's translation and binding, shared by copies (they hold the same text).
    mutable CFormulaCacheRef m_cache;
};

CDouble GetCDouble(QVDOM_HELEM elem, const char* name);
// As GetCDouble, but the given default (a full copy, parser included) when the attribute is missing,
// or when keepZero is false and the stored number is 0.
CDouble GetCDoubleWithDefault(QVDOM_HELEM elem, const char* name, const CDouble& def, bool keepZero);
// WriteXml of the value (its formula text keeps the '.' written for every ',').
void SetCDouble(QVDOM_HELEM elem, const char* name, CDouble& value);

// The number that the value's missing attribute is probed with.
inline constexpr double kMissingDoubleProbe = -99382822.0;
