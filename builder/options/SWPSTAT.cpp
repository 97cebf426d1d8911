// The sweep status screen: the banner, the swept component, what the values represent,
// their number, and the start and increment (kind 1) or the listed values (kind 2). The
// names and labels of the swept quantity are shared with the sweep dialogue.
#include <algorithm>

#include "builder/options/options.h"

namespace builder {

// The text must match the one set_meaning stores. Anything else, a blank meaning included, is
// treated as totals.
bool sweeps_activity(const Problem& p) { return p.sweep_variable == "ACTIVITY  "; }

common::Text<8> sweep_name(const Problem& p) {
    // An ID that is no longer among the problem's components gives index 0 too, and so shows as no
    // component.
    const int k = p.sweep_component == 0 ? 0 : find_entry(p, 1, p.sweep_component);
    return k == 0 ? common::Text<8>("- NONE -") : common::Text<8>(p.entry_name(1, k).view());
}

common::Text<4> sweep_label(const Problem& p) {
    if (!sweeps_activity(p)) return {};
    return p.sweep_component == kHydrogen ? "pH" : p.sweep_component == kElectron ? "pE" : "p[X]";
}

// Only draws: the problem is read through a const reference. The sweep dialogue calls it when
// status_shown holds, before it asks its next question.
void SWPSTAT(Builder& b) {
    static const fio::Format& component = fio::layout(
        "(/,'       >>>>>>>  CURRENT SETTINGS for Sweep Component ',A8,'  <<<<<<<')");
    static const fio::Format& count = fio::layout("('     Number of values:           ',I2)");
    static const fio::Format& start_total = fio::layout("('     Starting value:             ',1PE10.3)");
    static const fio::Format& step_total = fio::layout("('     Incremental value:          ',1PE10.3)");
    static const fio::Format& start_activity = fio::layout("('     Starting value:            ',F6.2)");
    static const fio::Format& step_activity = fio::layout("('     Incremental value:         ',F6.2)");
    // Five totals take 5 + 5 x 12 = 65 columns and six activities 5 + 6 x 8 = 53, so either row
    // fits an 80-column screen.
    static const fio::Format& values_total = fio::layout("(5X,5(2X,1PE10.3))");
    static const fio::Format& values_activity = fio::layout("(5X,6(2X,F6.2))");
    const Problem& p = b.p;
    const bool activity = sweeps_activity(p);
    Dialogue& d = b.dlg;
    d.clear();
    level4_banner(b, " SWEEP  UTILITY ", 22);
    d.show(component, sweep_name(p));
    const char* meaning = !activity                       ? "TOTAL CONCENTRATION"
                          : p.sweep_component == kHydrogen ? "pH"
                          : p.sweep_component == kElectron ? "pe"
                                                           : "FIXED LOG ACTIVITY";
    d.line();
    d.line(std::string("     Series of values represent:  ") + meaning);
    d.show(count, p.sweep_count);
    // Any other kind means no method has been chosen, and neither a start nor values are shown.
    if (p.sweep_kind() == 1) {
        d.show(activity ? start_activity : start_total, p.sweep_start);
        d.show(activity ? step_activity : step_total, p.sweep_increment);
    } else if (p.sweep_kind() == 2) {
        d.line("                          ------ VALUES ------");
        // Must agree with the repeat counts in the two row formats above.
        const int per_line = activity ? 6 : 5;
        // Keeps the loop inside the value array should the count exceed its size.
        const int n = std::min(p.sweep_count, MAXSWEEPCOUNT);
        for (int first = 1; first <= n; first += per_line) {
            // A new writer for each row starts the format again with its indent. Fourteen
            // activities give rows starting at values 1, 7 and 13, the last holding two.
            fio::Writer w(d, activity ? values_activity : values_total);
            for (int i = first; i <= n && i < first + per_line; ++i) w << p.sweep_value(i);
        }
    }
    d.line();
    // Heads the menu that SWEEPR lists next for a complete sweep.
    d.line("       _________________________  OPTIONS  _________________________");
}

}  // namespace builder
