#include "values/value_vectors.h"

#include <algorithm>
#include <utility>

void CopyXYVector(XYVector* destination, XYVector source)
{
    *destination = std::move(source);
}

void AppendXYVector(XYVector* destination, XYVector source)
{
    destination->insert(destination->end(), source.begin(), source.end());
}

void CopyFXZZVector(fXZZVector* destination, fXZZVector source)
{
    *destination = std::move(source);
}

int ReverseFXZZVector(fXZZVector* vector)
{
    std::reverse(vector->begin(), vector->end());
    return static_cast<int>(vector->size());
}

void CopyINTVector(INTVector* destination, INTVector source)
{
    *destination = std::move(source);
}

void CopyDBLVector(DBLVector* destination, DBLVector source)
{
    *destination = std::move(source);
}

void CopyDWVector(DWVector* destination, DWVector source)
{
    *destination = std::move(source);
}

int GetIntVectorCount(const INTVector& vector)
{
    return static_cast<int>(vector.size());
}

int GetIntVectorCount(const DWVector& vector)
{
    return static_cast<int>(vector.size());
}
