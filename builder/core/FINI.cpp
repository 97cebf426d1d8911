// The end of a problem:
//   1. the check: a problem needs components, no more than the model holds beside water,
//      and fewer fixed species and finite solids than components; a pH computed from the charge balance needs H+1 as a component
//      and in no other type (the model takes any such entry as a fixed pH), and no
//      adsorbing surfaces; a failure is shown, with ENTER to continue;
//   2. a sweep that no longer matches the problem, or an import file that is now a file of
//      the run, is named, with ENTER to continue (neither is written), and the listing of
//      the problem goes to the transcript;
//   3. a problem that passed the check is written to LAST.DAT and appended to the output
//      problem file; a problem that failed is written to neither;
//   4. the screen cleared.
#include <string>

#include "builder/core/ops.h"

namespace builder {

namespace {

void report_write_failure(Builder& b) {
    static const fio::Format& f = fio::layout("(' The problem could not be written to ',A,A,'.')");
    const int error = b.files.output.error();
    const std::string why = error ? ": " + common::failure_text(error) : "";
    b.dlg.wrapped(fio::format(f, b.files.output_path.filename().string(), why));
    b.run.write_failed = true;
}

// An entry of types 2 to 6 with this ID: for H+1 the model takes any as a fixed pH.
bool listed_beyond_components(const Problem& p, int id) {
    for (int t = 2; t <= NFILETYPE; ++t)
        if (find_entry(p, t, id) != 0) return true;
    return false;
}

}  // namespace

void FINI(Builder& b, int& error) {
    static const fio::Format& counts = fio::layout(
        "('   There are ',I3,' independent components (TYPE 1)',' and ',I3,' constraining')");
    const Problem& p = b.p;
    error = 0;
    const int c = p.entry_count(1);
    const int f = p.entry_count(3) + p.entry_count(4);
    if (c > 0 && f >= c) {
        b.dlg.line();
        b.dlg.line("                                !!!!!!! ERROR !!!!!!!");
        b.dlg.line("   The problem as defined is over-constrained.");
        b.dlg.show(counts, c, f);
        b.dlg.line("   conditions (TYPES 3 & 4).  Either add more independent components");
        b.dlg.line("   or reduce the number of fixed or solid species.");
        error = 1;
        b.dlg.line();
        b.dlg.pause();
    } else if (c == 0) {
        b.dlg.line("  You have specified no components in this problem.  We just cannot have");
        b.dlg.line("  a problem without components.");
        error = 1;
        b.dlg.pause();
    } else if (c >= MODELCOMP) {
        static const fio::Format& too_many = fio::layout(
            "('  CORVANE holds ',I2,' components, water among them; this problem has ',I2,'.',/,"
            "'  Delete some in EDIT LEVEL III.')");
        b.dlg.show(too_many, MODELCOMP, c);
        error = 1;
        b.dlg.pause();
    } else if (p.flag(6) == 1 && (find_entry(p, 1, kHydrogen) == 0 || listed_beyond_components(p, kHydrogen) ||
                                  p.ads_class != 0)) {
        b.dlg.line("  The pH is to be computed from the charge balance, but H+1 is not a component,");
        b.dlg.line("  or the pH is fixed (H+1 is an entry of TYPES 2 to 6), or adsorbing surfaces");
        b.dlg.line("  are defined.  Choose the pH again in EDIT LEVEL I (item 12).");
        error = 1;
        b.dlg.pause();
    } else if (p.flag(6) == 1 && p.flag(1) == 1) {
        b.dlg.line("  The pH is to be computed from the charge balance, but the carbon is given as");
        b.dlg.line("  alkalinity, which counts the same charge: the balance fixes no pH.  Give the");
        b.dlg.line("  carbon as total CO3-2 (EDIT LEVEL I, item 6) or fix the pH (item 12).");
        error = 1;
        b.dlg.pause();
    }
    for (const std::string& dropped : {sweep_mismatch(b), import_mismatch(b)}) {
        if (dropped.empty()) continue;
        b.dlg.line(dropped);
        b.dlg.pause();
    }
    PRINTP(b);
    if (error == 0) {
        checkpoint(b);
        if (!append_problem(b)) report_write_failure(b);
    }
    b.dlg.clear();
}

}  // namespace builder
