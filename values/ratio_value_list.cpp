#include "values/ratio_value_list.h"

#include <algorithm>

void CRatioValueList::RemoveAll()
{
    rows_.clear();
    reference_ = -1;
    allUndefined_ = true;
    undefined_ = 0.0;
}

void CRatioValueList::Add(const std::string& name, double ratio, double value)
{
    rows_.push_back(Row{name, ratio, value});
    if (Defined(value))
        allUndefined_ = false;
}

int CRatioValueList::IndexOfName(const std::string& name) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int CRatioValueList::SetReference(const std::string& name)
{
    const int index = IndexOfName(name);
    if (index >= 0 && Defined(rows_[static_cast<size_t>(index)].value))
        reference_ = index;
    return reference_;
}

int CRatioValueList::MakeFirstAbsolute()
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (Defined(rows_[i].ratio) && !Defined(rows_[i].value)) {
            rows_[i].value = rows_[i].ratio;
            allUndefined_ = false;
            return static_cast<int>(i);
        }
    return -1;
}

int CRatioValueList::FindReferenceRow(int excluded)
{
    if (rows_.empty())
        return -1;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (static_cast<int>(i) != excluded && Defined(rows_[i].ratio) && Defined(rows_[i].value))
            return static_cast<int>(i);
    rows_[0].value = rows_[0].ratio;
    return 0;
}

double CRatioValueList::GetValue(const std::string& name, bool ignoreOwn)
{
    if (allUndefined_)
        MakeFirstAbsolute();
    const int b = IndexOfName(name);
    if (b < 0)
        return -1.0;
    const Row& row = rows_[static_cast<size_t>(b)];
    if (!ignoreOwn && Defined(row.value))
        return row.value;
    int d = reference_;
    if (reference_ < 0) {
        d = FindReferenceRow(b);
        reference_ = d;
    } else if (reference_ == b) {
        d = FindReferenceRow(b);
    }
    if (d < 0)
        return -1.0;
    const Row& ref = rows_[static_cast<size_t>(d)];
    return rows_[static_cast<size_t>(b)].ratio / ref.ratio * ref.value;
}

std::string CRatioValueList::NameOf(int index) const
{
    return index >= 0 && index < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(index)].name : std::string();
}

std::string CRatioValueList::GetNameAt(int index)
{
    if (index < 0 || index >= static_cast<int>(rows_.size()))
        return std::string();
    if (Defined(rows_[static_cast<size_t>(index)].value)) {
        reference_ = index;
        return rows_[static_cast<size_t>(index)].name;
    }
    return NameOf(reference_);
}

double CRatioValueList::GetValueWithReference(const std::string& name, const std::string& referenceName, bool ignoreOwn)
{
    // The previous reference comes back through SetReference, which keeps the temporary one when
    // there was none before or its row has no value of its own.
    const std::string previous = NameOf(reference_);
    SetReference(referenceName);
    const double value = GetValue(name, ignoreOwn);
    SetReference(previous);
    return value;
}

double CRatioValueList::GetLargerValue(const std::string& name, const std::string& firstReference,
                                       const std::string& secondReference)
{
    const double a = GetValueWithReference(name, firstReference, false);
    const double b = GetValueWithReference(name, secondReference, false);
    return std::max(a, b);
}
