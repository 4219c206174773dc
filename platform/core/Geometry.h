// Small value types of the display tree.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    // Clamping comes before the cast because a bare cast would wrap: 300 would become 44 instead
    // of 255.
    static uint8_t clamp(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
    static Color rgba(int r, int g, int b, int a = 255) {
        return {clamp(r), clamp(g), clamp(b), clamp(a)};
    }
    static Color grey(int v) { return rgba(v, v, v); }
    bool operator==(const Color&) const = default;
};

struct Point {
    double x = 0, y = 0;
};

struct Rect2 {
    double x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool contains(double px, double py) const {
        // The right and bottom edges are outside, so two rectangles sharing an edge never both
        // claim a point on it.
        return px >= x && py >= y && px < x + w && py < y + h;
    }
    Rect2 unite(const Rect2& o) const {
        // An empty rectangle adds nothing, not even its position, so a union can start from a
        // default Rect2 without pulling in the origin.
        if (empty()) return o;
        if (o.empty()) return *this;
        double x0 = std::min(x, o.x), y0 = std::min(y, o.y);
        double x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    Rect2 intersect(const Rect2& o) const {
        double x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        double x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
        // Rectangles that merely touch do not overlap; the size is zeroed so that it never goes
        // negative.
        if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    bool intersects(const Rect2& o) const { return !intersect(o).empty(); }
};

// 2D affine transform: [a c tx; b d ty].
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Point apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    // The right operand acts first: translate(10, 0) * scale(2, 2) takes x = 3 to 16, the reverse
    // order to 26.
    Affine operator*(const Affine& o) const {  // this after o
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine inverse() const {
        double det = a * d - b * c;
        // A flattened transform yields the identity, with no sign of failure, so hit testing
        // checks the determinant beforehand.
        if (det == 0) return {};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // With y pointing down, positive angles turn clockwise: 90 takes (1, 0) to (0, 1).
    static Affine rotateDeg(double deg) {
        double r = deg * M_PI / 180.0, cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Axis-aligned bounds of a transformed rectangle.
    Rect2 mapRect(const Rect2& r) const {
        // Rotation or a negative scale can make any corner the extreme one, so all four are
        // mapped.
        Point p[4] = {apply(r.x, r.y), apply(r.x + r.w, r.y), apply(r.x, r.y + r.h),
                      apply(r.x + r.w, r.y + r.h)};
        double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (auto& q : p)
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y),
            y1 = std::max(y1, q.y);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // The comparison is exact: a half turn from rotateDeg(180) leaves a tiny sine and gives false.
    bool isAxisAligned() const { return b == 0 && c == 0; }
};

}  // namespace platform
