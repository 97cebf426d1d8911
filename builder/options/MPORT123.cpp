// The spreadsheet import file: one row per problem of up to six components' mass
// distributions (percent or concentration) or six species' concentrations.
//   1. without a selection, the kind of row is chosen first (R returns);
//   2. the status screen, until R: 1 the file name (a plain name in the working folder),
//      2 the IDs, C clears the name and the IDs; R announces an incomplete selection as
//      not implemented;
//   3. components are given by ID numbers (all must be components of the problem) or
//      one by one through the component identification; species IDs are taken as given.
#include <optional>
#include <string>
#include <vector>

#include "builder/options/options.h"
#include "common/files.h"

namespace builder {

namespace {

void banner(Builder& b) {
    b.dlg.clear();
    level4_banner(b, " IMPORT  UTILITY ", 22);
}

// Zero marks an empty slot. Filling the whole array, not just the slots in use, keeps IDs of a
// longer earlier selection from surviving behind a shorter new one.
void clear_ids(Problem& p) { p.select_id.fill(0); }

// Returns false only for R, and MPORT123 then leaves at once. The kind is stored before any count
// or ID exists, so a known kind alone does not mean that a selection has been made.
bool choose_kind(Builder& b) {
    for (;;) {
        banner(b);
        b.dlg.lines({"", "  Choose one of these mutually exclusive special output options:", "",
                     "     1 = Equilibrium mass distribution (in terms of percent) of up to", "         six components", "",
                     "     2 = Equilibrium mass distribution (in terms of concentration) of up to",
                     "         six components", "", "     3 = Equilibrium concentrations of up to six aqueous species", "",
                     "     R = RETURN to previous menu", ""});
        const std::optional<char> c = b.dlg.letter("         Enter Choice  ([D] = R) > ", "123R", 'R');
        // An empty result means no usable letter came back, so the whole screen is drawn again.
        if (!c) continue;
        if (*c == 'R') return false;
        // R has been dealt with above, so the letter is a digit and subtracting '0' gives its
        // value: '3' becomes 3, the species output.
        b.p.select_kind() = *c - '0';
        return true;
    }
}

// The count of IDs (step 1): 0 cancels the selection.
int ask_count(Builder& b, const char* what, const char* written) {
    static const fio::Format& step = fio::layout("(' STEP 1 - ENTER THE NUMBER OF ',A,' whose ',A)");
    for (;;) {
        // The old IDs go on every pass, before the new count is known. Going from five IDs to two
        // therefore leaves slots 3 to 5 at zero, and a cancel with 0 leaves neither a count nor
        // IDs.
        clear_ids(b.p);
        b.dlg.clear();
        b.dlg.line();
        b.dlg.show(step, what, written);
        const long n = b.dlg.whole(" are to be written  (from 1 to 6;  0 to cancel) > ");
        // The limit is checked while n is still a long, before it is narrowed to int. The bound
        // MAXSELECT keeps the later writes to select_id(1..n) inside the array.
        if (n < 0 || n > MAXSELECT) continue;
        b.p.select_count() = static_cast<int>(n);
        return static_cast<int>(n);
    }
}

// n whole numbers that fit a 7-digit ID field, typed on one line.
std::vector<int> ask_ids(Builder& b, int n, const char* one, const char* several) {
    static const fio::Format& step = fio::layout(
        "(' STEP 2 -ENTER THE ID NUMBERS (separated by commas) corresponding to the ',I1)");
    std::vector<double> v;
    bool refused = false;  // the last answer held no such list: the new screen says what is taken
    for (;;) {
        b.dlg.clear();
        b.dlg.line();
        if (refused)
            b.dlg.line(" " + std::to_string(n) +
                       (n == 1 ? " id number (a whole number up to 9999999) is expected here."
                               : " id numbers (whole numbers up to 9999999) are expected here."));
        // Set before the answer is read, because every way round the loop from here on is a
        // refusal; an accepted list returns and never looks at the flag again.
        refused = true;
        std::string answer;
        if (n == 1) {
            answer = b.dlg.ask(one);
        } else {
            b.dlg.show(step, n);
            answer = b.dlg.ask(several);
        }
        // A blank answer parses as an empty list, so it fails on the size and not in numbers_of.
        // Numbers beyond the first n are ignored: with n = 2, the answer "10, 20, 30" yields 10
        // and 20.
        if (!numbers_of(answer, v) || static_cast<int>(v.size()) < n) continue;
        std::vector<int> ids;
        for (int i = 0; i < n; ++i)
            if (v[i] == static_cast<int>(v[i]) && v[i] >= 0 && v[i] <= 9999999) ids.push_back(static_cast<int>(v[i]));
        // Entries that do not qualify were left out above, so a short list means that at least one
        // was bad. With n = 3, the answer "101, 10.5, 330" keeps only two, and the whole list is
        // asked for again.
        if (static_cast<int>(ids.size()) == n) return ids;
    }
}

void flagged(Builder& b) {
    b.dlg.lines({"", "", " " + std::string(69, '*')});
}

// Components by their ID numbers: all of them components of the problem.
void components_by_number(Builder& b, int n) {
    Problem& p = b.p;
    for (;;) {
        const std::vector<int> ids =
            ask_ids(b, n, " STEP 2 - ENTER THE ID NUMBER corresponding to the desired component > ", " desired  components > ");
        // One unknown ID rejects the entire list. Nothing is written to the problem until all have
        // been found, so after a refusal the slots are still the zeros left by ask_count.
        bool all = true;
        for (int id : ids) all = all && find_entry(p, 1, id) != 0;
        if (all) {
            // select_id counts from 1 and the vector from 0, hence the shift by one.
            for (int i = 1; i <= n; ++i) p.select_id(i) = ids[static_cast<std::size_t>(i - 1)];
            return;
        }
        b.dlg.lines({"", " *** At least one of the component id numbers specified is not a valid",
                     " CORVANE component id number.  Please re-specify. ***"});
        b.dlg.pause(kPause);
    }
}

// Components one by one; false when the count is to be asked again.
bool components_by_identification(Builder& b, int n) {
    static const fio::Format& step = fio::layout(
        "(' STEP 2 - Follow instructions to SPECIFY COMPONENT ',I1,' of the ',I1,' to be written')");
    static const fio::Format& absent = fio::layout(
        "(' *** Component id number ',I3,' (',A8,') has not been specified as an AQUEOUS')");
    static const fio::Format& taken = fio::layout("(' Component id number ',I3,', ',A8,' is now flagged for special')");
    Problem& p = b.p;
    if (b.entry.IDCOMP == nullptr) {
        not_built(b, "The component identification");
        // True means that the choice is over. With false, choose_components would ask for the
        // count again and come straight back to this message.
        return true;
    }
    for (int i = 1; i <= n; ++i) {
        b.dlg.clear();
        b.dlg.line();
        b.dlg.show(step, i, n);
        b.dlg.line(" to the importable ASCII file.");
        common::Text<20> name;
        int id = 0, position = 0;
        // A position of 0 means that no component was settled on, and the identification is simply
        // repeated. A negative one gives up, and a positive one comes with a name and an ID.
        do b.entry.IDCOMP(b, 1, name, id, position);
        while (position == 0);
        if (position < 0) return false;
        // The identification can return a component that this problem does not contain, so the ID
        // is looked up among the problem's own components (entry type 1) before it is accepted.
        if (find_entry(p, 1, id) == 0) {
            b.dlg.line();
            b.dlg.show(absent, id, name);
            b.dlg.lines({" COMPONENT in this problem.  Re-specify the number of components to be written",
                         " to the importable file remembering to include only those that you have",
                         " already specified as AQUEOUS COMPONENTS.  You may wish to return to EDIT",
                         " LEVEL II to specify other AQUEOUS COMPONENTS."});
            b.dlg.pause(kPause);
            return false;
        }
        flagged(b);
        b.dlg.show(taken, id, name);
        b.dlg.line(" output by CORVANE.");
        b.dlg.pause(kPause);
        // IDs are stored one at a time, so a failure at the third component leaves the first two
        // in place for a moment. That does no harm, because false leads back to ask_count, which
        // clears every slot before asking for a new count.
        p.select_id(i) = id;
    }
    return true;
}

// Loops only for the one-by-one route, where false asks for a fresh count. The route by numbers
// repeats its own question until the list is accepted, so it needs no second round here.
void choose_components(Builder& b) {
    for (;;) {
        const int n = ask_count(b, "COMPONENTS", "equilibrated mass distributions");
        if (n == 0) return;
        if (b.run.id_mode == 'Y') {
            components_by_number(b, n);
            return;
        }
        if (components_by_identification(b, n)) return;
    }
}

// Unlike components, the species IDs are not looked up in the problem; they only have to be whole
// numbers within the range ask_ids takes. This is why the closing message leaves their validity to
// the user.
void choose_species(Builder& b) {
    static const fio::Format& ids_line = fio::layout("(6(3X,I7))");
    Problem& p = b.p;
    const int n = ask_count(b, "SPECIES", "equilibrium concentrations");
    if (n == 0) return;
    const std::vector<int> ids =
        ask_ids(b, n, " STEP 2 - ENTER THE ID NUMBER corresponding to the desired species > ", " desired species > ");
    for (int i = 1; i <= n; ++i) p.select_id(i) = ids[static_cast<std::size_t>(i - 1)];
    flagged(b);
    b.dlg.lines({" The following species are flagged for special output by CORVANE.",
                 " It is the responsibility of the user to ensure that these are valid", " id numbers: "});
    fio::Writer w(b.dlg, ids_line);
    for (int i = 1; i <= n; ++i) w << p.select_id(i);
    // The writer stays in scope until the function returns, so the line of IDs is ended by hand
    // before the pause.
    w.end();
    b.dlg.pause(kPause);
}

void ask_file(Builder& b) {
    for (;;) {
        b.dlg.clear();
        b.dlg.lines({" Enter the name of the file to which the importable CORVANE output data is",
                     " to be written.  Use up to 8 characters plus an optional filename extension",
                     " of up to 3 characters."});
        // Twelve characters are 8 for the name, 1 for the dot and 3 for the extension, which is
        // also the A12 width used by the status screen.
        const std::string name = b.dlg.text("  ENTER FILENAME > ", 12);
        const std::size_t first = name.find_first_not_of(' ');
        // A blank answer is accepted and stored as a blank name. MPORT123 reads that as no file
        // chosen, so this is a way to remove the name alone and keep the IDs.
        if (first == std::string::npos) {
            b.p.import_file.assign(name);
            return;
        }
        // Leading blanks are cut before the checks, so a name typed after a few spaces is not
        // refused for them.
        const std::string given = name.substr(first);
        if (!plain_name(given)) {
            b.dlg.line("  The name must be a plain file name (no directory, no blanks).");
        } else if (run_file(b, given)) {
            b.dlg.line("  The name is that of a file of the run: give another.");
        } else {
            b.p.import_file.assign(given);
            return;
        }
        b.dlg.pause(kPause);
    }
}

void status_screen(Builder& b) {
    static const fio::Format& file = fio::layout("('      is to be written:  ',A12)");
    static const fio::Format& names = fio::layout("(6(3X,A8))");
    static const fio::Format& ids = fio::layout("(6(3X,I7))");
    const Problem& p = b.p;
    banner(b);
    b.dlg.lines({"", "", "  1 = Filename to which the equilibrated data for spreadsheet import"});
    b.dlg.show(file, p.import_file);
    if (p.select_kind() == 1 || p.select_kind() == 2) {
        b.dlg.lines({"", "", "  2 = Currently specified component(s) whose equilibrated mass distributions",
                     p.select_kind() == 1 ? "      (in terms of percent) are to be written:"
                                          : "      (in terms of concentration) are to be written:"});
        fio::Writer w(b.dlg, names);
        for (int i = 1; i <= MAXSELECT; ++i) {
            // Slots holding 0 are not looked up at all. An ID whose component has since left the
            // problem is also shown as blank, although select_id still holds it.
            const int k = p.select_id(i) == 0 ? 0 : find_entry(p, 1, p.select_id(i));
            w << (k == 0 ? common::Text<8>() : common::Text<8>(p.entry_name(1, k).view()));
        }
    } else {
        // MPORT123 lets only kinds 1 to 3 get this far, so the remaining case is 3. Species are
        // shown by number because no name is kept for them; unused slots appear as 0.
        b.dlg.lines({"", "", "  2 = Currently specified species whose equilibrium concentrations",
                     "      are to be written:"});
        fio::Writer w(b.dlg, ids);
        for (int i = 1; i <= MAXSELECT; ++i) w << p.select_id(i);
    }
    b.dlg.lines({"", "", "  C = Cancel current settings and reset so as to NOT generate importable output", "",
                 "  R = Return to previous menu without changing anything", ""});
}

}  // namespace

void MPORT123(Builder& b) {
    Problem& p = b.p;
    const bool kind_known = p.select_kind() >= 1 && p.select_kind() <= 3;
    // The kind is asked for only when there is no count or the stored kind is outside 1 to 3;
    // otherwise the short circuit skips choose_kind and an existing selection goes straight to its
    // status screen.
    if ((p.select_count() == 0 || !kind_known) && !choose_kind(b)) return;
    // choose_components branches on id_mode, so an unset mode is fixed here first. 'N' selects the
    // one-by-one identification.
    if (b.run.id_mode != 'Y' && b.run.id_mode != 'N') b.run.id_mode = 'N';
    for (;;) {
        status_screen(b);
        const std::optional<char> c = b.dlg.letter("       ENTER CHOICE  ([D] = R) > ", "12CR", 'R');
        if (!c) continue;
        switch (*c) {
            case '1': ask_file(b); break;
            case '2':
                if (p.select_kind() == 3) choose_species(b);
                else choose_components(b);
                break;
            case 'C':
                // The kind is kept, so option 2 still knows what to ask for during this visit. As
                // the count is now 0, the next visit starts with the choice of kind again.
                p.import_file = "";
                p.select_count() = 0;
                clear_ids(p);
                break;
            default:
                // The notice changes nothing in the problem: a file name without a count, for
                // example, is still there on the next visit.
                if (p.import_file.is_blank() || p.select_count() == 0) not_implemented(b);
                return;
        }
    }
}

}  // namespace builder
