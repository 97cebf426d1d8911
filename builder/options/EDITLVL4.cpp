// EDIT LEVEL IV, the two special options of a problem:
//   1. the banner and the menu: 1 the sweep, 2 the spreadsheet import file, R back;
//   2. the chosen dialogue, then the menu again until R (or ENTER).
// The banner begins every screen of the level; an incomplete option is announced as not
// implemented; lists of numbers are read from one answer.
#include <optional>
#include <string>

#include "builder/options/options.h"

namespace builder {

void level4_banner(Builder& b, std::string_view screen, int underscores) {
    static const fio::Format& problem = fio::layout("(4X,A,' EDIT LEVEL IV ',A,'PROB # ',I2,'_   ')");
    b.dlg.line(" " + std::string(78, '_'));
    b.dlg.show(problem, std::string(28, '_'), std::string(18, '_'), b.run.problem_no);
    b.dlg.line("       " + std::string(24, '_') + std::string(screen) + std::string(static_cast<std::size_t>(underscores), '_'));
}

bool numbers_of(std::string_view answer, std::vector<double>& values) {
    values.clear();
    std::size_t i = 0;
    for (;;) {
        while (i < answer.size() && (answer[i] == ' ' || answer[i] == ',')) ++i;
        std::size_t j = i;
        while (j < answer.size() && answer[j] != ' ' && answer[j] != ',') ++j;
        if (j == i) return true;
        double v = 0.0;
        if (!read_number(answer.substr(i, j - i), v)) return false;
        values.push_back(v);
        i = j;
    }
}

void expected_numbers(Builder& b, int n) {
    b.dlg.line(" " + std::to_string(n) + (n == 1 ? " number is" : " numbers are") +
               " expected here, separated by commas or spaces.");
}

void not_implemented(Builder& b) {
    b.dlg.clear();
    b.dlg.lines({" ***** Since not all of the required parameters for this option have been",
                 " specified, it will NOT be implemented. *****"});
    b.dlg.pause(kPause);
}

void EDITLVL4(Builder& b) {
    for (;;) {
        b.dlg.clear();
        level4_banner(b, " SELECT  OPTION ", 24);
        b.dlg.lines({"  1 = Specify that the total concentration or fixed log activity of",
                     "      one component only is to be systematically varied in a series of",
                     "      otherwise identical problems.",
                     "  2 = Specify that the equilibrated mass distribution of up to six components,",
                     "      OR the equilibrium concentrations of up to six aqueous species",
                     "      be written to a file importable by popular spreadsheet programs.",
                     "  R = Return to MAIN MENU"});
        const std::optional<char> c = b.dlg.letter("       ENTER CHOICE ([D] = R) > ", "12R", 'R');
        if (!c) continue;
        if (*c == 'R') return;
        if (*c == '1') SWEEPR(b);
        else MPORT123(b);
    }
}

}  // namespace builder
