/*
 * Holds the longer vector and affine map routines. Slerp treats length and direction separately
 * and joins them at the end. An Affine multiplies a column vector by m and then adds t, so a * b
 * applies b first; composition and inversion both depend on that order.
 */
#include "engine/Math.h"

namespace engine {

Vec3 Vec3::Slerp(Vec3 a, Vec3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float la = a.Length();
    float lb = b.Length();
    // A vector this short has no usable direction, so the points are joined by a straight line.
    if (la < 1e-6f || lb < 1e-6f) return Lerp(a, b, t);
    Vec3 na = a / la;
    Vec3 nb = b / lb;
    // Rounding can push the dot product of unit vectors just past 1, where acos gives NaN.
    float dot = std::clamp(Dot(na, nb), -1.0f, 1.0f);
    float angle = std::acos(dot);
    float length = la + (lb - la) * t;
    // Nearly equal directions can leave an ortho so short that the test below would take them for
    // opposite ones.
    if (angle < 1e-5f) return Lerp(na, nb, t) * length;
    // Rotate na towards nb within their plane by t * angle.
    Vec3 ortho = nb - na * dot;
    float ol = ortho.Length();
    if (ol < 1e-6f) {
        // Opposite directions: any perpendicular axis will do.
        ortho = std::abs(na.x) < 0.9f ? Cross(na, {1, 0, 0}) : Cross(na, {0, 1, 0});
        // The 0.9 test avoids an axis near parallel to na, so this length is at least about 0.43.
        ol = ortho.Length();
    }
    ortho = ortho / ol;
    float turn = angle * t;
    // From {2, 0, 0} to {0, 4, 0} at t = 0.5 the turn is 45 degrees and the length 3, giving about
    // {2.12, 2.12, 0}.
    return (na * std::cos(turn) + ortho * std::sin(turn)) * length;
}

Affine Affine::FromTrs(Vec3 position, float rotationZDegrees, Vec3 scale) {
    Affine a;
    float c = std::cos(rotationZDegrees * kDegToRad);
    float s = std::sin(rotationZDegrees * kDegToRad);
    if (rotationZDegrees == 0.0f) {
        c = 1.0f;
        s = 0.0f;
    }
    // Scale acts before rotation: at 90 degrees with scale {2, 1, 1}, {1, 0, 0} lands at about {0,
    // 2, 0} plus position.
    a.m[0][0] = c * scale.x;
    a.m[0][1] = -s * scale.y;
    a.m[0][2] = 0;
    a.m[1][0] = s * scale.x;
    a.m[1][1] = c * scale.y;
    a.m[1][2] = 0;
    a.m[2][0] = 0;
    a.m[2][1] = 0;
    a.m[2][2] = scale.z;
    a.t = position;
    return a;
}

Affine Affine::operator*(const Affine& o) const {
    Affine r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    r.t = Apply(o.t);
    return r;
}

Vec3 Affine::ApplyLinear(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Vec3 Affine::Apply(Vec3 p) const { return ApplyLinear(p) + t; }

Affine Affine::Inverse() const {
    const auto& a = m;
    float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    Affine r;
    if (std::abs(det) < 1e-12f) {
        // A zero scale has no inverse; map everything onto the origin of the parent instead
        // of producing NaNs that would spread through the scene.
        for (auto& row : r.m)
            for (float& v : row) v = 0;
        r.t = {};
        return r;
    }
    float inv = 1.0f / det;
    // The transposed cofactors of m, divided by its determinant.
    r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * inv;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
    r.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * inv;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
    r.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * inv;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
    // Undoing p = m * q + t gives q = r * p - r * t, so r.m must be filled in first.
    r.t = -r.ApplyLinear(t);
    return r;
}

}  // namespace engine
