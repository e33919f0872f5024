#pragma once

namespace CairoEditor {

// A position or a vector in canvas units.
struct Point {
    double x = 0.0;
    double y = 0.0;

    constexpr Point() = default;
    constexpr Point(double xValue, double yValue) : x(xValue), y(yValue) {}

    constexpr Point operator+(const Point& other) const { return {x + other.x, y + other.y}; }
    constexpr Point operator-(const Point& other) const { return {x - other.x, y - other.y}; }
    constexpr Point operator+(double value) const { return {x + value, y + value}; }
    constexpr Point operator-(double value) const { return {x - value, y - value}; }
    constexpr Point operator*(double factor) const { return {x * factor, y * factor}; }
    Point& operator+=(const Point& other) { x += other.x; y += other.y; return *this; }
    Point& operator-=(const Point& other) { x -= other.x; y -= other.y; return *this; }
    Point& operator+=(double value) { x += value; y += value; return *this; }
    Point& operator-=(double value) { x -= value; y -= value; return *this; }
    Point& operator*=(double factor) { x *= factor; y *= factor; return *this; }
    constexpr bool operator==(const Point& other) const = default;
};

double Dot(const Point& a, const Point& b);
double Length(const Point& v);
double SquaredLength(const Point& v);
// Divides v by its length and returns the former length; a zero vector stays
// unchanged and 0 is returned.
double Normalize(Point& v);

}  // namespace CairoEditor
