#pragma once
// Small helpers of the geometry tests: exact point checks, a temporary binary file.
#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "geometry/gx_objects.h"

// Each coordinate of p within tol of (x, y, z).
inline ::testing::AssertionResult PunktNear(const CGXPunkt& p, double x, double y, double z, double tol)
{
    if (std::fabs(p.x - x) <= tol && std::fabs(p.y - y) <= tol && std::fabs(p.z - z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ", " << p.z << ") is not within " << tol
                                         << " of (" << x << ", " << y << ", " << z << ")";
}
#define EXPECT_PUNKT_NEAR(p, x, y, z, tol) EXPECT_TRUE(PunktNear((p), (x), (y), (z), (tol)))

// A temporary file, removed when closed; Size() flushes and answers its length.
class TempBinary
{
public:
    TempBinary() : m_file(std::tmpfile()) {}
    ~TempBinary()
    {
        if (m_file)
            std::fclose(m_file);
    }
    TempBinary(const TempBinary&) = delete;
    TempBinary& operator=(const TempBinary&) = delete;
    std::FILE* get() const { return m_file; }
    long Size() const
    {
        std::fflush(m_file);
        std::fseek(m_file, 0, SEEK_END);
        return std::ftell(m_file);
    }
    void Rewind() const { std::rewind(m_file); }

private:
    std::FILE* m_file;
};
