// Writes the problem record as one problem of a problem file (WRITEP, with CWRITE for the
// entries of one type) and lists it into the transcript (PRINTP, CPRINT):
//   1. the two titles; the conditions with the soil mass; the option digits, the sweep
//      kind written as 0 for a sweep that is not complete or no longer matches the
//      problem (a swept total needs its component, a swept activity the fixed entry),
//      and the spreadsheet count as 0 for a selection that is not complete;
//   2. the sweep records, the spreadsheet line, the adsorption header and one line per
//      surface that has sites;
//   3. the components (water left out), a blank record; the type sections 2 to 6, a
//      blank record; the added-species sections, a blank record.
// The listing is the same records, each with a blank in front, after a page eject.
// checkpoint() and append_problem() put the problem into LAST.DAT and the output file.
#include <cmath>

#include "builder/core/ops.h"

namespace builder {

namespace {

// A sink that puts one blank in front of every record (the listing).
class ListingSink : public fio::RecordSink {
public:
    explicit ListingSink(fio::RecordSink& out) : out_(out) {}
    void put_record(std::string_view record) override {
        line_.assign(1, ' ');
        line_.append(record);
        out_.put_record(line_);
    }

private:
    fio::RecordSink& out_;
    std::string line_;
};

const fio::Format& blank_record() {
    static const fio::Format& f = fio::layout("('  ')");
    return f;
}

const fio::Format& block_header() {
    static const fio::Format& f = fio::layout("(I3,1X,I3)");
    return f;
}

bool sweep_complete(const Builder& b) {
    const Problem& p = b.p;
    if (p.sweep_count == 0 || p.sweep_variable.is_blank() || p.sweep_component == 0) return false;
    if (p.sweep_kind() == 1 && std::fabs(p.sweep_increment) < b.tiny_r4) return false;
    return true;
}

int written_sweep_kind(const Builder& b) {
    return sweep_complete(b) && sweep_mismatch(b).empty() ? b.p.sweep_kind() : 0;
}

int written_select_count(const Builder& b) {
    const Problem& p = b.p;
    return p.import_file.is_blank() || !import_mismatch(b).empty() ? 0 : p.select_count();
}

void conditions(const Problem& p, fio::RecordSink& out, bool listing) {
    static const fio::Format& file = fio::layout("(F5.2,1X,A5,1X,F6.3,1X,1PE12.5)");
    // 100 degrees does not fit F5.2; the model reads the value with its decimal point.
    static const fio::Format& file_hot = fio::layout("(F5.1,1X,A5,1X,F6.3,1X,1PE12.5)");
    static const fio::Format& list = fio::layout("(' ',F7.2,1X,A7,1X,F6.3,1X,1PE12.5)");
    const fio::Format& f = listing ? list : (p.temperature >= 99.995f ? file_hot : file);
    fio::write(out, f, p.temperature, p.conc_units, p.ionic_strength, p.soil_mass);
}

void sweep_records(const Builder& b, fio::RecordSink& out) {
    static const fio::Format& header = fio::layout("(A10,1X,I3,1X,I2)");
    static const fio::Format& step_activity = fio::layout("(F6.2)");
    static const fio::Format& step_total = fio::layout("(1PE10.3)");
    static const fio::Format& list_activity = fio::layout("(6(1X,F6.2))");
    static const fio::Format& list_total = fio::layout("(6(1X,1PE10.3))");
    const Problem& p = b.p;
    const int kind = written_sweep_kind(b);
    if (kind == 0) return;
    const bool activity = p.sweep_variable == "ACTIVITY  ";
    fio::write(out, header, p.sweep_variable, p.sweep_component, p.sweep_count);
    if (kind == 1) {
        fio::write(out, activity ? step_activity : step_total, p.sweep_increment);
        return;
    }
    if (p.sweep_count < 2) return;  // value 1 is the problem's own: nothing to list
    fio::Writer w(out, activity ? list_activity : list_total);
    for (int s = 2; s <= p.sweep_count; ++s) w << p.sweep_value(s);
}

void selection_record(const Builder& b, fio::RecordSink& out) {
    const Problem& p = b.p;
    static const fio::Format& line = fio::layout("(A12,6(1X,I7))");
    const int n = written_select_count(b);
    if (n == 0) return;
    fio::Writer w(out, line);
    w << p.import_file;
    for (int k = 1; k <= n; ++k) w << p.select_id(k);
}

// The adsorption header and the surfaces that have sites; the header counts the surface
// lines that follow, so that the model reads exactly those.
void adsorption_records(Builder& b, fio::RecordSink& out) {
    static const fio::Format& header = fio::layout("(I1,3X,I1,3X,I1)");
    static const fio::Format& surface = fio::layout("(1PE9.3,1X,0PF7.2,1X,F5.3,1X,F5.3,1X,I2)");
    Problem& p = b.p;
    int written = 0;
    if (p.ads_class > 0)
        for (int s = 1; s <= MAXSURF; ++s) {
            SITCOUNT(b, s);
            if (p.n_site_types(s) > 0) ++written;
        }
    fio::write(out, header, p.ads_class, p.ads_class > 0 ? written : p.n_surf, p.ads_model);
    if (p.ads_class <= 0) return;
    for (int s = 1; s <= MAXSURF; ++s)
        if (p.n_site_types(s) > 0)
            fio::write(out, surface, p.surf_solid(s), p.surf_area(s), p.surf_c1(s), p.surf_c2(s), 80 + s);
}

void added_records(const Problem& p, fio::RecordSink& out) {
    static const fio::Format& species = fio::layout(
        "(I7,1X,A12,2F10.4,2F8.3,3F5.2,F9.4/F5.2,I2,1X,6(F7.3,1X,I3,1X)/6(F7.3,1X,I3,1X)/"
        "I1,3(F7.3,1X,I3,1X))");
    for (int t = 1; t <= NFILETYPE; ++t) {
        if (p.added_count(t) == 0) continue;
        fio::write(out, block_header(), t, p.added_count(t));
        for (int k = 1; k <= p.added_count(t); ++k) {
            const int l = p.added_index(t, k);
            fio::Writer w(out, species);
            w << p.entry_id(7, l) << common::Text<12>(p.entry_name(7, l).view()) << p.entry_value_2(7, l)
              << p.entry_value_1(7, l) << p.added_min_logk(l) << p.added_max_logk(l) << p.added_charge(l)
              << p.added_dha(l) << p.added_dhb(l) << p.added_gfw(l) << p.added_alk(l) << p.added_pairs(l);
            for (int j = 1; j <= MAXMAINPAIR; ++j) w << p.added_coef(l, j) << p.added_comp(l, j);
            w << p.added_mb_pairs(l);
            for (int j = 1; j <= MAXBALPAIR; ++j) w << p.added_mb_coef(l, j) << p.added_mb_comp(l, j);
        }
    }
}

// The records of the problem; listing: the transcript form.
void problem_records(Builder& b, fio::RecordSink& raw, bool listing) {
    static const fio::Format& title = fio::layout("(A66)");
    static const fio::Format& digits = fio::layout("(13(I1,1X))");
    ListingSink prefixed(raw);
    fio::RecordSink& out = listing ? static_cast<fio::RecordSink&>(prefixed) : raw;
    Problem& p = b.p;
    fio::write(out, title, p.title_1);
    fio::write(out, title, p.title_2);
    conditions(p, listing ? raw : out, listing);
    {
        fio::Writer w(out, digits);
        for (int i = 1; i <= NFLAG; ++i) {
            int v = p.flag(i);
            if (i == 11) v = written_sweep_kind(b);
            if (i == 12) v = written_select_count(b);
            w << v;
        }
    }
    sweep_records(b, out);
    selection_record(b, out);
    adsorption_records(b, out);
    CWRITE(b, 1, out);
    fio::Writer(out, blank_record()).end();
    for (int t = 2; t <= NFILETYPE; ++t) CWRITE(b, t, out);
    fio::Writer(out, blank_record()).end();
    added_records(p, out);
    fio::Writer(out, blank_record()).end();
}

}  // namespace

std::string sweep_mismatch(const Builder& b) {
    static const fio::Format& gone = fio::layout(
        "(' The sweep is not written: component ',I3,' is no longer in this problem.')");
    static const fio::Format& not_fixed = fio::layout(
        "(' The sweep is not written: component ',I3,' is not fixed (TYPE 3) in this problem.')");
    const Problem& p = b.p;
    if (!sweep_complete(b) || (p.sweep_kind() != 1 && p.sweep_kind() != 2)) return {};
    static const fio::Format& unused = fio::layout(
        "(' The sweep of the H+1 total is not written: the pH is from the charge balance.')");
    const int id = p.sweep_component;
    if (p.sweep_variable == "TOTAL CONC" && id == kHydrogen && p.flag(6) == 1) return fio::format(unused);
    if (p.sweep_variable == "ACTIVITY  ") {
        if (find_entry(p, 3, id) == 0) return fio::format(not_fixed, id);
    } else if (find_entry(p, 1, id) == 0) {
        return fio::format(gone, id);
    }
    return {};
}

std::string import_mismatch(const Builder& b) {
    static const fio::Format& clash = fio::layout(
        "(' The import file is not written: ',A,' is a file of this run.')");
    const std::string_view name = b.p.import_file.trimmed();
    if (name.empty() || b.p.select_count() == 0 || !run_file(b, name)) return {};
    return fio::format(clash, name);
}

void CWRITE(Builder& b, int type, fio::RecordSink& out) {
    static const fio::Format& component = fio::layout("(I7,1X,1PE10.3,1X,0PF7.2,1X,A1,20X,'/',A18)");
    static const fio::Format& entry = fio::layout("(I7,2(2X,F9.4),19X,'/',A18)");
    static const fio::Format& solid = fio::layout("(I7,2(2X,F9.4),2X,1PE10.3,7X,'/',A18)");
    const Problem& p = b.p;
    const int n = p.entry_count(type);
    if (n == 0) return;
    if (type == 1) {
        for (int k = 1; k <= n; ++k) {
            if (p.entry_id(1, k) == kWater) continue;
            const char improve = p.improve_flag(k) == 'n' ? 'N' : p.improve_flag(k);
            fio::write(out, component, p.entry_id(1, k), p.entry_value_1(1, k), p.entry_value_2(1, k), improve,
                       p.entry_name(1, k));
        }
        return;
    }
    fio::write(out, block_header(), type, n);
    for (int k = 1; k <= n; ++k) {
        if (type == 4)
            fio::write(out, solid, p.entry_id(4, k), p.entry_value_1(4, k), p.entry_value_2(4, k),
                       p.finite_amount(k), p.entry_name(4, k));
        else
            fio::write(out, entry, p.entry_id(type, k), p.entry_value_1(type, k), p.entry_value_2(type, k),
                       p.entry_name(type, k));
    }
}

void WRITEP(Builder& b, fio::RecordSink& out) { problem_records(b, out, false); }

void CPRINT(Builder& b, int type) {
    ListingSink listing(b.dlg.transcript());
    CWRITE(b, type, listing);
}

void PRINTP(Builder& b) {
    static const fio::Format& page = fio::layout("('1')");
    fio::Writer(b.dlg.transcript(), page).end();
    problem_records(b, b.dlg.transcript(), true);
}

bool checkpoint(Builder& b) {
    static const fio::Format& failed = fio::layout("(' LAST.DAT could not be written: ',A,'.')");
    if (b.files.last.replace(b.files.last_path, "\n", [&b](fio::RecordSink& out) { WRITEP(b, out); })) return true;
    b.dlg.wrapped(fio::format(failed, common::failure_text(b.files.last.error())));
    b.run.write_failed = true;
    return false;
}

bool append_problem(Builder& b) {
    if (!b.files.output.is_open()) return false;
    WRITEP(b, b.files.output);
    return b.files.output.flush();
}

}  // namespace builder
