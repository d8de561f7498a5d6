#pragma once
// A 4×4 homogeneous transformation in double precision. Points are column vectors: the upper-left
// 3×3 block is the linear part, the fourth column the translation; the fourth row is carried along
// in products but never used on points.
#include <cstdio>

#include "geometry/gx_objects.h"

class CGXMatrix
{
public:
    double m[4][4];

    CGXMatrix() { SetIdentity(); }
    CGXMatrix(const CGXMatrix&) = default;
    CGXMatrix& operator=(const CGXMatrix&) = default;
    void CopyValues(const CGXMatrix& o) { *this = o; }

    void SetIdentity();
    // this × other
    CGXMatrix Multiply(const CGXMatrix& other) const;
    // 1 and the inverse in out; 0 when a pivot of magnitude gx::kSnap or less occurs under full
    // pivoting, or the inverse is not finite (out then holds no meaningful inverse).
    [[nodiscard]] int Inverse(CGXMatrix& out) const;

    void SetRotationX(double angle);
    void SetRotationY(double angle);
    void SetRotationZ(double angle);
    // M = M × Rx(ax) × Ry(ay) × Rz(az); an angle of at most gx::kTol is skipped.
    void RotateXYZ(double ax, double ay, double az);
    void SetScale(double a, double b, double c);
    void SetTranslation(double a, double b, double c);
    void SetTranslation(const CGXPunkt& p) { SetTranslation(p.x, p.y, p.z); }
    void Scale(double a, double b, double c);
    void Translate(double a, double b, double c);
    void Translate(const CGXPunkt& p) { Translate(p.x, p.y, p.z); }

    // M·p; a coordinate of magnitude gx::kSnap or less becomes exactly 0.
    CGXPunkt TransformPunkt(const CGXPunkt& p) const
    {
        return CGXPunkt(Snap(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3]),
                        Snap(m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3]),
                        Snap(m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]));
    }

    // The 16 values in row order, 128 bytes; the count of values read or written.
    [[nodiscard]] int ReadFromFile(std::FILE* f);
    [[nodiscard]] int WriteToFile(std::FILE* f) const;

private:
    static double Snap(double v) { return std::fabs(v) <= gx::kSnap ? 0.0 : v; }
};

// Turns n points about x by ax, then about y by ay, then about z by az, each step with the snap of
// CGXMatrix::TransformPunkt; n <= 0 does nothing.
void RotateXYZArray(XYZ* points, int n, double ax, double ay, double az);
