// corplot: a line plot (SVG) of a corvane result table.
//   corplot TABLE --x QUANTITY[:NAME] --y "QUANTITY:NAME,..." [-o FILE] [--log-y] [--title TEXT]
//   1. the options; an unknown one, a missing value or a missing table is a usage error;
//   2. the table read;
//   3. the selectors matched with the table's quantities and names (a quantity the table
//      has for one name only needs none); one that matches nothing is named with what the
//      table has instead;
//   4. per y selector, the points of the problems and sweeps that have both values (on a
//      logarithmic axis only those above 0);
//   5. the SVG document written to FILE (or standard output), whole or not at all.
// Exit status: 0 plotted, 1 nothing to plot or a file that cannot be read or written, 2 usage.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "plot/svg.h"
#include "plot/table.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: corplot TABLE --x QUANTITY[:NAME] --y QUANTITY:NAME[,QUANTITY:NAME...] [-o FILE]\n"
    "               [--log-y] [--title TEXT]\n";
constexpr std::string_view kHelp =
    "Plots quantities of a corvane result table (corvane --table) against one another, one\n"
    "point per problem or sweep, as an SVG line plot.\n"
    "\n"
    "  --x SEL      the quantity along the x axis, e.g. pH, ionic_strength, sweep_value\n"
    "  --y SELS     the quantities to plot, separated by commas, e.g.\n"
    "               \"log_activity:Cu+2,log_activity:CuCO3\" or \"sorbed_percent:Zn+2\"\n"
    "  -o FILE      the SVG file (default: standard output)\n"
    "  --log-y      a logarithmic y axis (for concentrations)\n"
    "  --title TEXT a title above the plot\n"
    "\n"
    "A selector is a quantity of the table's quantity column, followed by a colon and the\n"
    "name of a species, mineral or component where the table names one. A quantity that\n"
    "the table has for one name only needs no name: sweep_value in a table of one series.\n";

int usage(const std::string& message) {
    // The precision form of %s is used because a string_view carries a length and need not end in
    // a zero byte; printf takes that length as an int, hence the cast.
    std::fprintf(stderr, "corplot: %s\n%.*s", message.c_str(), static_cast<int>(kUsage.size()), kUsage.data());
    return 2;
}

std::vector<std::string> split(std::string_view list) {
    std::vector<std::string> out;
    // Each pass cuts one item off the front; the last has no comma, and substr up to npos then
    // takes the whole rest. Empty items are dropped, so "pH,,Eh" gives two items and "," gives
    // none, which main reports as a missing --y.
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        if (!item.empty()) out.emplace_back(item);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string table_name, x_text, y_text, out_name, title;
    bool log_y = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            std::printf("%.*s\n%.*s", static_cast<int>(kUsage.size()), kUsage.data(), static_cast<int>(kHelp.size()),
                        kHelp.data());
            return 0;
        } else if (a == "--x") {
            if (!value(x_text)) return usage("option --x needs a quantity");
        } else if (a == "--y") {
            if (!value(y_text)) return usage("option --y needs quantities");
        } else if (a == "-o" || a == "--output") {
            if (!value(out_name)) return usage("option " + a + " needs a file name");
        } else if (a == "--title") {
            if (!value(title)) return usage("option --title needs a text");
        } else if (a == "--log-y") {
            log_y = true;
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            return usage("unknown option " + a);
        } else if (table_name.empty()) {
            table_name = a;
        } else {
            return usage("more than one table: " + a);
        }
    }
    if (table_name.empty()) return usage("no table named");
    if (x_text.empty()) return usage("no --x quantity");
    const std::vector<std::string> ys = split(y_text);
    if (ys.empty()) return usage("no --y quantity");

    std::string text;
    if (!common::load_file(table_name, text)) {
        std::fprintf(stderr, "corplot: cannot read %s\n", table_name.c_str());
        return 1;
    }
    std::vector<plot::Row> rows;
    std::string error;
    if (!plot::read_table(text, rows, error)) {
        std::fprintf(stderr, "corplot: %s: %s\n", table_name.c_str(), error.c_str());
        return 1;
    }

    plot::Figure fig;
    fig.title = title;
    fig.log_y = log_y;
    // A selector as the table has it; false (message written) when it has none such.
    auto selector = [&](const std::string& text, plot::Selector& s) {
        s = plot::parse_selector(text);
        if (plot::resolve(rows, s, error)) return true;
        std::fprintf(stderr, "corplot: %s %s\n", table_name.c_str(), error.c_str());
        return false;
    };
    plot::Selector x;
    if (!selector(x_text, x)) return 1;
    fig.x_label = x.label();
    // The y axis names the quantity that all series share, else their common unit.
    std::string quantity, unit;
    bool same_quantity = true, same_unit = true;
    for (const std::string& y_spec : ys) {
        plot::Selector y;
        if (!selector(y_spec, y)) return 1;
        plot::Series s{y.label(), {}};
        for (const plot::Point& p : plot::points(rows, x, y))
            if (!log_y || p.y > 0.0) s.points.push_back(p);
        if (s.points.empty()) {
            std::fprintf(stderr, "corplot: no values of %s against %s in %s\n", y.label().c_str(),
                         x.label().c_str(), table_name.c_str());
            return 1;
        }
        const std::string u = plot::unit_of(rows, y);
        if (fig.series.empty()) {
            quantity = y.quantity;
            unit = u;
        }
        same_quantity = same_quantity && quantity == y.quantity;
        same_unit = same_unit && unit == u;
        fig.series.push_back(std::move(s));
    }
    fig.y_label = same_quantity ? quantity + (unit.empty() ? "" : " (" + unit + ")")
                                : same_unit && !unit.empty() ? unit : "value";
    const std::string svg = plot::render_svg(fig);

    if (out_name.empty() || out_name == "-") {
        std::fwrite(svg.data(), 1, svg.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    common::OutputFile out;
    if (!out.open(out_name, common::OutputFile::Mode::replace, "")) {
        std::fprintf(stderr, "corplot: cannot write %s\n", out_name.c_str());
        return 1;
    }
    out.put_record(svg);
    if (!out.close()) {
        std::error_code ec;
        std::filesystem::remove(out_name, ec);
        std::fprintf(stderr, "corplot: cannot write %s\n", out_name.c_str());
        return 1;
    }
    return 0;
}
