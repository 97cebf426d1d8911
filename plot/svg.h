// A line plot as an SVG document: axes with ticks and labels, one line with point marks
// per series, a legend.
#pragma once

#include <string>
#include <vector>

#include "plot/table.h"

namespace plot {

struct Series {
    std::string label;
    std::vector<Point> points;
};

struct Figure {
    std::string title;
    std::string x_label;
    std::string y_label;
    bool log_y = false;  // y on a decimal logarithmic scale (points must be above 0)
    std::vector<Series> series;
};

// Tick positions for an axis from lo to hi: steps of 1, 2 or 5 times a power of ten, about
// `target` of them, the first at or below lo and the last at or above hi.
std::vector<double> linear_ticks(double lo, double hi, int target);

// The SVG document of a figure whose series have at least one point each.
std::string render_svg(const Figure& f);

}  // namespace plot
