/*
 * These are plain value types for layout. Rect stores its size as given, even when negative, and
 * its min and max accessors put the edges in order. Containment and intersection use those ordered
 * edges.
 */
#pragma once
// Points, sizes and rectangles in points (doubles), as the screens lay themselves out.
#include <algorithm>
#include <cmath>

namespace plat {

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // With a negative width the origin is the right edge: Rect(10, 0, -4, 1) has minX 6 and maxX
    // 10.
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    // This looks only at the stored size, so a rect with a negative width counts as empty even
    // though minX and maxX span it.
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // The test is half-open: a point on maxX or maxY is outside, so two rects that share an edge
    // never both contain it.
    bool contains(Point p) const {
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    Rect offsetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }
    // An inset larger than half the size leaves a negative size, which isEmpty then reports.
    Rect insetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
    }
    Rect intersection(const Rect& o) const {
        double x1 = std::max(minX(), o.minX()), y1 = std::max(minY(), o.minY());
        double x2 = std::min(maxX(), o.maxX()), y2 = std::min(maxY(), o.maxY());
        // Rects that only touch, or don't meet at all, give an empty rect at the origin.
        if (x2 <= x1 || y2 <= y1) return {};
        return {x1, y1, x2 - x1, y2 - y1};
    }
    bool intersects(const Rect& o) const { return !intersection(o).isEmpty(); }
    bool operator==(const Rect&) const = default;
};

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

inline Rect insetRect(const Rect& r, const EdgeInsets& e) {
    return {r.origin.x + e.left, r.origin.y + e.top, r.size.width - e.left - e.right,
            r.size.height - e.top - e.bottom};
}

}  // namespace plat
