// The sweep dialogue: one component's total or fixed log activity varied over a series
// of otherwise identical problems.
//   1. the start is taken afresh from the problem;
//   2. a new sweep is walked through in turn: the component (option 1), what the values
//      represent (option 3), their number, method and values (option 2); a complete
//      sweep shows its status and the options menu;
//   3. option 1 identifies a component of the problem and asks the meaning; option 2
//      asks the number of values (0 or 1 aborts the sweep), the method, the start (a new
//      start goes into the problem) and the increment (0 aborts; a swept activity keeps
//      two decimals, so the increment must be 0.01 at least) or the listed values;
//      option 3 changes the meaning and asks for the values again;
//   4. R accepts (an incomplete sweep is announced as not implemented), C cancels it.
// The total of H+1 is no sweep while the pH comes from the charge balance, which does not
// use it.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "builder/core/fields.h"
#include "builder/options/options.h"

namespace builder {

namespace {

// What an option tells the loop in SWEEPR: dispatch means look at the sweep's fields again and
// pick the next step from them, leave means end the whole dialogue.
enum class Next { dispatch, leave };
// The last two are not meanings but outcomes: back returns to the previous question, while refused
// follows a message that has already been shown. Neither may reach set_meaning, which would treat
// both as a total.
enum class Meaning { total, activity, back, refused };

constexpr Range kActivityValue{-99.99, 999.99, false, false, " A value must lie from -99.99 to 999.99."};

// The totals of the electron and of H+ are balances against a reference level, so they may be zero
// or negative. Other components are amounts of matter and are held to stricter limits.
bool any_sign(int id) { return id == kElectron || id == kHydrogen; }

// The problem's own value of the swept quantity: the component's total, or the value of
// its fixed entry.
float own_value(const Problem& p, bool activity, int id) {
    // Entry type 1 holds the problem's components and type 3 its fixed activities, so the meaning
    // of the sweep decides which list is searched. A component missing from that list gives 0.
    const int k = find_entry(p, activity ? 3 : 1, id);
    return k == 0 ? 0.0f : p.entry_value_1(activity ? 3 : 1, k);
}

// Copies the problem's current value into the sweep. With a blank variable it is not known whether
// a total or an activity is meant, so nothing is touched.
void refresh_start(Problem& p) {
    if (p.sweep_variable.is_blank()) return;
    p.sweep_start = own_value(p, sweeps_activity(p), p.sweep_component);
    // In an explicit list (kind 2) the start is also the first value, so the two must move
    // together. For a constant increment (kind 1) the start_ functions set the first value.
    if (p.sweep_kind() == 2) p.sweep_value(1) = p.sweep_start;
}

// The count must exceed 1 because set_meaning stores 1 to say that the values are still to be
// entered. A sweep in that state has nothing worth showing yet.
bool status_shown(const Problem& p) {
    return p.sweep_count > 1 && !p.sweep_variable.is_blank() && p.sweep_component > 0;
}

bool complete(const Builder& b) {
    const Problem& p = b.p;
    if (p.sweep_count == 0 || p.sweep_variable.is_blank() || p.sweep_component == 0) return false;
    // Only the constant-increment method needs an increment. One smaller than tiny_r4 counts as
    // zero, since every problem of the sweep would then be the same.
    return p.sweep_kind() != 1 || std::fabs(p.sweep_increment) >= b.tiny_r4;
}

// Clearing the component is what ends the sweep: the next call of SWEEPR then begins with
// option_component. The variable, start, increment and values stay behind; cancel erases those as
// well.
void abort_sweep(Problem& p) {
    p.sweep_component = 0;
    p.sweep_kind() = 0;
    p.sweep_count = 0;
}

void cancel(Problem& p) {
    abort_sweep(p);
    p.sweep_variable = "";
    p.sweep_start = 0.0f;
    p.sweep_increment = 0.0f;
    p.sweep_value.fill(0.0f);
}

// The long label of the values in the method question (29 characters).
common::Text<29> long_label(const Problem& p) {
    if (!sweeps_activity(p)) return "Total Concentrations";
    return p.sweep_component == kHydrogen ? "pH values"
           : p.sweep_component == kElectron ? "pE values"
                                            : "negative log activities";
}

// Only asks and checks; the problem is not changed here. The caller stores the answer, so a
// refusal leaves an earlier sweep as it was.
Meaning ask_meaning(Builder& b, int id) {
    for (;;) {
        b.dlg.lines({"", "      Indicate what the values are to represent:", "        1 = Total Concentration",
                     "        2 = Fixed Equilibrium Activity (values entered as negative log activity,",
                     "            e.g., pH, pE, or in general, p[X])", "        R = Return to previous question,"});
        const std::optional<char> c = b.dlg.letter("          ENTER CHOICE ([D] = 1) > ", "12R", '1');
        if (!c) continue;
        if (*c == 'R') return Meaning::back;
        if (*c == '1' && id == kHydrogen && b.p.flag(6) == 1) {
            b.dlg.lines({" The pH is computed from the charge balance, which does not use the total of",
                         " H+1: every problem of the sweep would be the same.  Sweep the pH (fixed in",
                         " EDIT LEVEL I, item 12) or give the pH another option there."});
            b.dlg.pause(kPause);
            return Meaning::refused;
        }
        if (*c == '1') return Meaning::total;
        // An activity can be swept only if the component already has a fixed entry (type 3),
        // because the starting value is read from that entry and a new start is written back to
        // it.
        if (find_entry(b.p, 3, id) != 0) return Meaning::activity;
        b.dlg.lines({" THE COMPONENT SPECIFIED IS NOT CURRENTLY FIXED.  IF YOU WISH IT TO BE,",
                     " YOU MAY RETURN TO EDIT LEVEL I OR II AND MAKE IT SO."});
        b.dlg.pause(kPause);
        return Meaning::refused;
    }
}

void set_meaning(Problem& p, Meaning m) {
    // The variable must be set before refresh_start, which uses it to choose between the total and
    // the fixed entry. The component must be set even earlier, by the caller.
    p.sweep_variable = m == Meaning::activity ? "ACTIVITY  " : "TOTAL CONC";
    refresh_start(p);
    // A count of 1 marks the values as missing. It makes SWEEPR go to option_values next, so
    // values entered under the old meaning or for another component are not kept as a finished
    // sweep.
    p.sweep_count = 1;
}

Next option_component(Builder& b) {
    static const fio::Format& absent = fio::layout(
        "(' *** Component id number ',I3,' (',A8,') has not been specified as an')");
    Problem& p = b.p;
    if (b.entry.IDCOMP == nullptr) {
        not_built(b, "The component identification");
        // Leaving is needed here: with no component set, dispatch would bring SWEEPR straight back
        // to this option without end.
        return Next::leave;
    }
    for (;;) {
        b.dlg.line(" SPECIFY THE SWEEP COMPONENT:");
        common::Text<20> name;
        int id = 0, position = 0;
        do b.entry.IDCOMP(b, 1, name, id, position);
        while (position == 0);
        // Giving up ends the dialogue when no component has been chosen yet. Otherwise the earlier
        // sweep is still intact and SWEEPR carries on with it.
        if (position < 0) return p.sweep_component == 0 ? Next::leave : Next::dispatch;
        if (find_entry(p, 1, id) == 0) {
            b.dlg.show(absent, id, name);
            b.dlg.lines({" AQUEOUS COMPONENT in this problem.  RE-SPECIFY but remember to select",
                         " a component that you have already specified as an AQUEOUS COMPONENT.",
                         " You may wish to return to EDIT LEVEL II to specify other AQUEOUS COMPONENTS."});
            b.dlg.pause(kPause);
            return Next::dispatch;
        }
        const Meaning m = ask_meaning(b, id);
        if (m == Meaning::back) continue;
        if (m == Meaning::refused) return Next::dispatch;
        // Stored only after the meaning has been accepted, and before set_meaning, whose
        // refresh_start looks up the starting value by this ID.
        p.sweep_component = id;
        set_meaning(p, m);
        return Next::dispatch;
    }
}

// A new starting total goes into the problem with its guess.
void start_total(Builder& b, int k) {
    static const fio::Format& current = fio::layout("(' The current starting TOTAL CONCENTRATION is: ',1PE10.3)");
    static const fio::Format& guess_prompt = fio::layout("(' Enter the starting log activity guess for ',A12,' in MOLAL > ')");
    Problem& p = b.p;
    b.dlg.show(current, p.sweep_start);
    // Y keeps the value here, whereas start_activity asks the opposite question and keeps it on N.
    // Both ways the first value must still be set, since refresh_start does so only for kind 2.
    if (b.dlg.choose(" Is this correct ? ", "YN") == 'Y') {
        p.sweep_value(1) = p.sweep_start;
        return;
    }
    p.sweep_start = static_cast<float>(b.dlg.number(" Enter the new starting total concentration > ",
                                                    any_sign(p.sweep_component) ? kTotalRange : kPositiveTotalRange));
    p.sweep_value(1) = p.sweep_start;
    float guess = 0.0f;
    // A total of zero or less has no logarithm, so no guess can be derived from it and the user
    // supplies one. Otherwise total_guess works it out from the total, the formula weight and the
    // charge.
    if (p.sweep_value(1) <= 0.0f)
        guess = static_cast<float>(b.dlg.number(fio::format(guess_prompt, p.entry_name(1, k)), kGuessRange));
    else
        guess = total_guess(b, p.sweep_value(1), p.component_gfw(k), p.component_charge(k));
    // The problem itself must take the new total: refresh_start reads the start from this entry,
    // so a value kept only in the sweep would be replaced by the old one on the next call.
    p.entry_value_1(1, k) = p.sweep_value(1);
    p.entry_value_2(1, k) = guess;
}

// A new starting activity goes into the problem: the guess and the fixed entry.
void start_activity(Builder& b, int k) {
    static const fio::Format& current = fio::layout("(' The current starting ',A4,' is: ',F5.2)");
    static const fio::Format& new_start = fio::layout("(' Enter the starting ',A4,' > ')");
    Problem& p = b.p;
    b.dlg.show(current, sweep_label(p), p.sweep_start);
    if (b.dlg.choose(" Do you want to change this value? ", "YN") == 'N') {
        p.sweep_value(1) = p.sweep_start;
        return;
    }
    p.sweep_start = static_cast<float>(b.dlg.number(fio::format(new_start, sweep_label(p)), kActivityValue));
    p.sweep_value(1) = p.sweep_start;
    // The sweep and the fixed entry hold the negative logarithm, the guess holds the logarithm
    // itself. A starting pH of 7.5 is stored as 7.5 in the sweep and the type 3 entry, and as -7.5
    // in the guess and in h_log_activity.
    p.entry_value_2(1, k) = -p.sweep_start;
    if (const int f = find_entry(p, 3, p.sweep_component)) p.entry_value_1(3, f) = p.sweep_start;
    if (p.sweep_component == kHydrogen) p.h_log_activity = -p.sweep_start;
}

Next increment(Builder& b) {
    Problem& p = b.p;
    for (;;) {
        const double v = b.dlg.number(
            " Enter the increment between desired values.\n An entry of zero (0) ABORTS sweep.\n"
            "       Enter increment > ");
        // Zero is tested first, because the checks below would otherwise refuse it as too small
        // and the promised abort could not be reached. The abort also drops the component, so
        // SWEEPR has to leave.
        if (std::fabs(v) < b.tiny_r4) {
            abort_sweep(p);
            return Next::leave;
        }
        // The increment of a swept activity is written with two decimals (F6.2).
        if (sweeps_activity(p) && (std::fabs(v) < 0.01 || std::fabs(v) > 99.99)) {
            b.dlg.line(" The increment must be 0.01 to 99.99 in magnitude (two decimals are written).");
            continue;
        }
        // This check applies to both meanings. The increment may be negative, which makes the
        // series run downwards.
        if (!kTotalRange.holds(v)) {
            b.dlg.line(kTotalRange.refusal);
            continue;
        }
        p.sweep_increment = static_cast<float>(v);
        return Next::dispatch;
    }
}

void listed_values(Builder& b) {
    static const fio::Format& next = fio::layout(
        "(' Enter the next ',I2,' successive ',A4,' values separating them from one another')");
    Problem& p = b.p;
    const int n = p.sweep_count;
    std::vector<double> v;
    for (;;) {
        // The starting value is already the first of the n values, so only n - 1 are asked for.
        // For a sweep of 5 values the user types 4, and they go into slots 2 to 5.
        b.dlg.show(next, n - 1, sweep_label(p));
        if (!numbers_of(b.dlg.ask(" with commas or spaces > "), v) || static_cast<int>(v.size()) < n - 1) {
            expected_numbers(b, n - 1);
            continue;
        }
        // Two separate tests, each with its own consequence: representable says that a total lies
        // within kTotalRange, fits that a value suits what is swept, meaning the activity range
        // or, for ordinary components, a total that is not negative.
        bool fits = true, representable = true;
        for (int i = 0; i < n - 1; ++i) {
            if (sweeps_activity(p)) fits = fits && kActivityValue.holds(v[i]);
            else if (!any_sign(p.sweep_component)) fits = fits && v[i] >= 0.0;
            if (!sweeps_activity(p)) representable = representable && kTotalRange.holds(v[i]);
        }
        if (!sweeps_activity(p) && !any_sign(p.sweep_component) && p.sweep_value(1) < 0.0f) fits = false;
        if (!representable) {
            b.dlg.line(kTotalRange.refusal);
            continue;
        }
        if (!fits) {
            if (sweeps_activity(p)) b.dlg.line(kActivityValue.refusal);
            continue;
        }
        // Copied only after the whole list has passed, so a refused answer changes none of the
        // stored values. Index 0 of the answer belongs in slot 2, hence i + 2.
        for (int i = 0; i < n - 1; ++i) p.sweep_value(i + 2) = static_cast<float>(v[i]);
        return;
    }
}

Next option_values(Builder& b) {
    static const fio::Format& method = fio::layout("(' Choose the method of entering the ',I2,' ',A29)");
    Problem& p = b.p;
    for (;;) {
        b.dlg.clear();
        if (status_shown(p)) SWPSTAT(b);
        // The sweep keeps the component's ID, not its position, so the position k is looked up
        // afresh on each pass; the start_ functions need it to write to the right entry.
        const int k = find_entry(p, 1, p.sweep_component);
        if (p.sweep_component == 0 || k == 0) {
            b.dlg.line(" YOU MUST ENTER A VALID SWEEP COMPONENT ID BEFORE USING THIS OPTION.");
            b.dlg.pause(kPause);
            return Next::dispatch;
        }
        const int n = static_cast<int>(b.dlg.whole(
            " Enter the the number of values.  Range: 2 to 20 values;\n"
            " An entry of one (1) or zero (0) ABORTS sweep.\n       Enter number of values > ",
            Range{0.0, MAXSWEEPCOUNT, false, false, {}}));
        // One value is no series, and a stored count of 1 would be taken for the mark that values
        // are still missing. Both 0 and 1 therefore drop the sweep.
        if (n <= 1) {
            abort_sweep(p);
            return Next::leave;
        }
        p.sweep_count = n;
        std::optional<char> c;
        // An unusable letter repeats only the question about the method; the number of values just
        // given stands. R goes back further, to the outer loop, and asks for the number again.
        while (!c) {
            b.dlg.show(method, n, long_label(p));
            b.dlg.lines({"   1 = Specify a starting value and a constant incremental value",
                         "   2 = Specify the values explicitly", "   R = Return to previous question"});
            c = b.dlg.letter("     ENTER CHOICE ([D] = 1) > ", "12R", '1');
        }
        if (*c == 'R') continue;
        p.sweep_kind() = *c - '0';
        // Must follow the line that sets the kind, since refresh_start copies the start into the
        // first value only for kind 2.
        refresh_start(p);
        if (sweeps_activity(p)) start_activity(b, k);
        else start_total(b, k);
        // The result is passed on because a zero increment has aborted the sweep and must end the
        // dialogue too.
        if (p.sweep_kind() == 1) return increment(b);
        listed_values(b);
        return Next::dispatch;
    }
}

Next option_meaning(Builder& b) {
    Problem& p = b.p;
    b.dlg.clear();
    if (status_shown(p)) SWPSTAT(b);
    if (p.sweep_component == 0 || find_entry(p, 1, p.sweep_component) == 0) {
        b.dlg.line(" YOU MUST ENTER A VALID SWEEP COMPONENT ID BEFORE USING THIS OPTION.");
        b.dlg.pause(kPause);
        return Next::dispatch;
    }
    const Meaning m = ask_meaning(b, p.sweep_component);
    if (m == Meaning::back || m == Meaning::refused) return Next::dispatch;
    // Choosing the meaning already in force keeps the values and skips the warning. A blank
    // variable has no meaning yet, so it always goes on to set_meaning.
    if ((m == Meaning::activity) == sweeps_activity(p) && !p.sweep_variable.is_blank()) return Next::dispatch;
    b.dlg.lines({" WARNING:  Having changed their meaning, you must re-specify any previously",
                 " specified VALUES to insure that they are appropriate."});
    b.dlg.pause(kPause);
    set_meaning(p, m);
    // The old increment belonged to the other quantity: a step of 0.5 in pH says nothing about a
    // total. With the count back at 1, SWEEPR goes straight on to the new values.
    p.sweep_increment = 0.0f;
    return Next::dispatch;
}

}  // namespace

void SWEEPR(Builder& b) {
    Problem& p = b.p;
    // The total or the fixed activity may have been edited since the last visit, so the stored
    // start is brought up to date before anything is shown.
    refresh_start(p);
    for (;;) {
        if (status_shown(p)) SWPSTAT(b);
        Next next = Next::dispatch;
        // The fields themselves record how far the sweep has got, so the order of these tests is
        // the order of the questions. For a new sweep option_component sets the component, the
        // variable and a count of 1; the next pass therefore reaches option_values, and once that
        // has stored a count of 2 or more the menu appears.
        if (p.sweep_component == 0) {
            next = option_component(b);
        } else if (p.sweep_variable.is_blank()) {
            next = option_meaning(b);
        } else if (p.sweep_count <= 1) {
            next = option_values(b);
        } else {
            b.dlg.lines({"  1 = Change the SWEEP COMPONENT", "  2 = Change the NUMBER OF VALUES or the VALUES",
                         "  3 = Change whether the values represent TOTAL DISSOLVED CONCENTRATION",
                         "      or FIXED EQUILIBRIUM ACTIVITY (values entered as negative log activity,",
                         "      e.g., pH, pE, or in general, p[X])",
                         "  R = ACCEPT current settings and RETURN to EDIT LEVEL IV main menu",
                         "  C = CANCEL current settings and RETURN to EDIT LEVEL IV main menu"});
            const std::optional<char> c = b.dlg.letter("       ENTER CHOICE ([D] = R) > ", "123RC", 'R');
            if (!c) continue;
            switch (*c) {
                case '1': next = option_component(b); break;
                case '2': next = option_values(b); break;
                case '3': next = option_meaning(b); break;
                case 'C': cancel(p); return;
                default:
                    // An incomplete sweep is announced but not erased, so it can be finished on a
                    // later visit; only C wipes all of its fields.
                    if (!complete(b)) not_implemented(b);
                    return;
            }
        }
        if (next == Next::leave) return;
    }
}

}  // namespace builder
