// Drawing a figure as SVG:
//   1. the data ranges (y as log10 on a logarithmic axis), widened when a range is empty;
//   2. ticks: steps of 1, 2 or 5 times a power of ten, or whole decades on a log axis;
//   3. the frame, grid lines, tick labels, axis labels and title;
//   4. per series a line through its points and a mark on each, in its colour;
//   5. the legend at the right.
// Numbers are written without regard to the locale; text is escaped for XML.
#include "plot/svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace plot {

namespace {

// Maps data to pixels in two steps: the ranges of the points are rounded outwards to ticks, and
// the first and last tick then fix the linear scales sx and sy that place the grid, the tick marks
// and the series. On a logarithmic axis the exponent takes the place of y in the ranges, the ticks
// and the points alike. The document is built as one string in drawing order, so later elements
// cover earlier ones. With these sizes the plot area runs from x 80 to 560 and from y 44 to 416.
constexpr double kWidth = 760, kHeight = 480;
constexpr double kLeft = 80, kRight = 200, kTop = 44, kBottom = 64;  // margins around the plot area
constexpr int kTickTarget = 6;
constexpr const char* kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e",
                                    "#9467bd", "#8c564b", "#e377c2", "#17becf"};

std::string num(double v, int precision) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
    return std::string(buf, r.ptr);
}

// A coordinate, to a hundredth of a pixel.
std::string px(double v) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::round(v * 100.0) / 100.0,
                                 std::chars_format::fixed, 2);
    return std::string(buf, r.ptr);
}

std::string escaped(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                // The cast matters where char is signed: the bytes of a UTF-8 character above 0x7F
                // would be negative, fail the test and be lost from the label.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;  // no control characters in XML
        }
    }
    return out;
}

// A tick value as a label: no digits beyond those of the step.
std::string tick_label(double v, double step) {
    if (std::fabs(v) < step * 1e-9) v = 0.0;
    return num(v, 6);
}

struct Range {
    double lo = 0.0, hi = 0.0;
};

// Gives an empty range some width, as linear_ticks returns nothing for one and render_svg reads
// the first and last tick. The test is relative to the size of the values: 7 to 7 becomes 6.3 to
// 7.7, and 0 to 0, where a tenth would still be nothing, becomes -1 to 1.
Range widened(Range r) {
    if (r.hi - r.lo > 1e-12 * std::max(std::fabs(r.lo), std::fabs(r.hi))) return r;
    const double pad = r.lo == 0.0 ? 1.0 : std::fabs(r.lo) * 0.1;
    return {r.lo - pad, r.hi + pad};
}

// The body goes in as it is, so callers escape plain text themselves and may pass markup. A
// non-empty extra must begin with a blank, because it follows the closing quote of the last
// attribute.
std::string text_at(double x, double y, std::string_view anchor, const std::string& body,
                    std::string_view extra = "") {
    return "<text x=\"" + px(x) + "\" y=\"" + px(y) + "\" text-anchor=\"" + std::string(anchor) + "\"" +
           std::string(extra) + ">" + body + "</text>\n";
}

}  // namespace

std::vector<double> linear_ticks(double lo, double hi, int target) {
    std::vector<double> ticks;
    if (!(hi > lo) || target < 1) return ticks;
    const double raw = (hi - lo) / target;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    // Takes the smallest round step not below the raw one: for 0.3 to 9.7 and target 6, raw is
    // 1.57 and power 1, so the step is 2 and the ticks are 0, 2, 4, 6, 8 and 10. The factor 10
    // serves raw steps above 5 times the power.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) {
            step = m * power;
            break;
        }
    // The small slack absorbs rounding: 0.3 / 0.1 comes out just under 3, and a plain floor would
    // add a needless tick at 0.2.
    const double first = std::floor(lo / step + 1e-9);
    const double last = std::ceil(hi / step - 1e-9);
    // Each tick is a multiple of the step rather than a running sum, so rounding errors do not
    // build up.
    for (double k = first; k <= last; ++k) ticks.push_back(k * step);
    return ticks;
}

std::string render_svg(const Figure& f) {
    // 1. Ranges.
    Range xr{1e300, -1e300}, yr{1e300, -1e300};
    for (const Series& s : f.series)
        for (const Point& p : s.points) {
            const double y = f.log_y ? std::log10(p.y) : p.y;
            xr = {std::min(xr.lo, p.x), std::max(xr.hi, p.x)};
            yr = {std::min(yr.lo, y), std::max(yr.hi, y)};
        }
    // Widening comes after the logarithm, so on a log axis the pad is in decades: a single value
    // of 1e-3 gives -3.3 to -2.7, and the ticks -4, -3 and -2.
    xr = widened(xr);
    yr = widened(yr);

    // 2. Ticks; the axes run from the first to the last tick.
    const std::vector<double> xt = linear_ticks(xr.lo, xr.hi, kTickTarget);
    std::vector<double> yt;
    if (f.log_y) {
        for (double d = std::floor(yr.lo); d <= std::ceil(yr.hi); ++d) yt.push_back(d);
        if (yt.size() < 2) yt.push_back(yt.back() + 1.0);
    } else {
        yt = linear_ticks(yr.lo, yr.hi, kTickTarget);
    }
    const double x0 = xt.front(), x1 = xt.back(), y0 = yt.front(), y1 = yt.back();
    const double left = kLeft, right = kWidth - kRight, top = kTop, bottom = kHeight - kBottom;
    auto sx = [&](double x) { return left + (x - x0) / (x1 - x0) * (right - left); };
    // SVG counts y downwards, hence the subtraction from bottom: the first tick lies on the lower
    // edge of the frame and the last on the upper.
    auto sy = [&](double y) { return bottom - (y - y0) / (y1 - y0) * (bottom - top); };

    // 3. Frame, grid, labels.
    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + px(kWidth) + "\" height=\"" + px(kHeight) +
           "\" viewBox=\"0 0 " + px(kWidth) + " " + px(kHeight) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect x=\"0\" y=\"0\" width=\"" + px(kWidth) + "\" height=\"" + px(kHeight) + "\" fill=\"white\"/>\n";
    if (!f.title.empty()) svg += text_at((left + right) / 2, top - 18, "middle", escaped(f.title), " font-size=\"14\"");
    svg += "<g class=\"grid\" stroke=\"#dddddd\" stroke-width=\"1\">\n";
    for (double x : xt)
        svg += "<line x1=\"" + px(sx(x)) + "\" y1=\"" + px(top) + "\" x2=\"" + px(sx(x)) + "\" y2=\"" + px(bottom) + "\"/>\n";
    for (double y : yt)
        svg += "<line x1=\"" + px(left) + "\" y1=\"" + px(sy(y)) + "\" x2=\"" + px(right) + "\" y2=\"" + px(sy(y)) + "\"/>\n";
    svg += "</g>\n";
    svg += "<rect class=\"frame\" x=\"" + px(left) + "\" y=\"" + px(top) + "\" width=\"" + px(right - left) +
           "\" height=\"" + px(bottom - top) + "\" fill=\"none\" stroke=\"black\"/>\n";
    svg += "<g class=\"ticks\" stroke=\"black\">\n";
    for (double x : xt)
        svg += "<line x1=\"" + px(sx(x)) + "\" y1=\"" + px(bottom) + "\" x2=\"" + px(sx(x)) + "\" y2=\"" + px(bottom + 5) + "\"/>\n";
    for (double y : yt)
        svg += "<line x1=\"" + px(left - 5) + "\" y1=\"" + px(sy(y)) + "\" x2=\"" + px(left) + "\" y2=\"" + px(sy(y)) + "\"/>\n";
    svg += "</g>\n<g class=\"tick-labels\">\n";
    const double xstep = xt.size() > 1 ? xt[1] - xt[0] : 1.0;
    for (double x : xt) svg += text_at(sx(x), bottom + 19, "middle", tick_label(x, xstep));
    const double ystep = yt.size() > 1 ? yt[1] - yt[0] : 1.0;
    for (double y : yt) {
        // y is already the exponent here, so -3 is shown as 10 with a small raised -3.
        const std::string label = f.log_y ? "10<tspan dy=\"-6\" font-size=\"9\">" + num(y, 6) + "</tspan>"
                                          : tick_label(y, ystep);
        svg += text_at(left - 9, sy(y) + 4, "end", label);
    }
    svg += "</g>\n";
    svg += text_at((left + right) / 2, kHeight - 18, "middle", escaped(f.x_label), " class=\"x-label\"");
    const double ly = (top + bottom) / 2;
    // The text is centred on the point it is rotated about, so it stays centred on the axis and
    // reads upwards.
    svg += text_at(20, ly, "middle", escaped(f.y_label),
                   " class=\"y-label\" transform=\"rotate(-90 20 " + px(ly) + ")\"");

    // 4. The series, 5. the legend.
    const std::size_t n_colours = sizeof kColours / sizeof kColours[0];
    std::string legend = "<g class=\"legend\">\n";
    for (std::size_t k = 0; k < f.series.size(); ++k) {
        const Series& s = f.series[k];
        // The colours repeat after the eighth series, so the ninth looks like the first.
        const std::string colour = kColours[k % n_colours];
        std::string pts;
        // The line joins the points in the order of the series; they are not sorted by x here.
        for (const Point& p : s.points) {
            if (!pts.empty()) pts += ' ';
            pts += px(sx(p.x)) + "," + px(sy(f.log_y ? std::log10(p.y) : p.y));
        }
        svg += "<g class=\"series\">\n<polyline fill=\"none\" stroke=\"" + colour +
               "\" stroke-width=\"2\" points=\"" + pts + "\"/>\n";
        for (const Point& p : s.points)
            svg += "<circle cx=\"" + px(sx(p.x)) + "\" cy=\"" + px(sy(f.log_y ? std::log10(p.y) : p.y)) +
                   "\" r=\"3.5\" fill=\"" + colour + "\"/>\n";
        svg += "</g>\n";
        const double y = top + 12 + 20.0 * static_cast<double>(k);
        legend += "<line x1=\"" + px(right + 14) + "\" y1=\"" + px(y) + "\" x2=\"" + px(right + 40) + "\" y2=\"" +
                  px(y) + "\" stroke=\"" + colour + "\" stroke-width=\"2\"/>\n";
        legend += "<circle cx=\"" + px(right + 27) + "\" cy=\"" + px(y) + "\" r=\"3.5\" fill=\"" + colour + "\"/>\n";
        legend += text_at(right + 46, y + 4, "start", escaped(s.label));
    }
    svg += legend + "</g>\n</svg>\n";
    return svg;
}

}  // namespace plot
