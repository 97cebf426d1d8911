// Species listing of the report, by type.
//   1. Nothing at the abbreviated output level.
//   2. Species in storage order; at the start of each type: blank record, rule, heading
//      (the equilibrium headings for types IV and V when the listing is final), header.
//   3. Types I and II: molality, activity (as the result table found it, when the run
//      writes one), log activity, activity coefficient (10^x found once for each log
//      value the listing holds), log K.
//   4. Types III to VI: molality, log molality, log K, DH; a negative amount of a finite
//      solid is set to 0 in the table before its line is written.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "model/ops.h"
#include "model/report/report_lines.h"

namespace model {

namespace {

// 10^x for the activity coefficients of one listing. Many species share theirs (all the
// neutral ones, and those of one charge and ion size), and pow gives the same value for
// the same argument, so a value found already is taken again.
class PowersOfTen {
public:
    double operator()(double x) {
        std::uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        Slot& s = slots_[(bits ^ bits >> 23 ^ bits >> 47) % kSlots];
        if (!s.used || s.bits != bits) s = Slot{true, bits, std::pow(10.0, x)};
        return s.value;
    }

private:
    static constexpr std::size_t kSlots = 16;
    struct Slot {
        bool used = false;
        std::uint64_t bits = 0;  // of the argument
        double value = 0.0;
    };
    Slot slots_[kSlots];
};

void write_heading(Model& m, int t, bool final_listing) {
    static const fio::Format& h4 =
        fio::layout("('0',' Type IV - FINITE SOLIDS (present at equilibrium)')");
    static const fio::Format& h5 = fio::layout(
        "('0',' Type V - UNDERSATURATED SOLIDS (not present at',' equilibrium)')");
    if (final_listing && t == 4) put_line(m.unit(m.unit_output), h4);
    else if (final_listing && t == 5) put_line(m.unit(m.unit_output), h5);
    else type_heading(m, t);
}

}  // namespace

void OUTSPEC(Model& m, char final_flag) {
    static const fio::Format& head_diss = fio::layout(
        "('0','   ID  ',2X,'    NAME    ',2X,' CALC MOL',2X,' ACTIVITY ',2X,'LOG ACTVTY',2X,"
        "'  GAMMA  ',2X,' NEW LOGK')");
    static const fio::Format& line_diss =
        fio::layout("(' ',I7,2X,A12,2X,1PE10.3,1X,1PE10.3,2X,0PF10.5,2X,F8.5,2X,F9.3)");
    static const fio::Format& head_other = fio::layout(
        "('0','   ID  ',2X,'    NAME    ',2X,' CALC MOL ',4X,'  LOG MOL ',2X,'NEW LOGK',2X,"
        "'   DH   ')");
    static const fio::Format& line_other =
        fio::layout("(' ',I7,2X,A12,2X,1PE10.3,2X,0PF10.3,2X,0PF9.3,2X,F9.3)");
    const bool tabled = final_flag == 'y' && m.table_rows.on;  // the table finds the activities
    if (final_flag == 'y') table_species(m);
    if (m.output_level == 2) return;
    const bool final_listing = final_flag == 'y';
    fio::RecordSink& out = m.unit(m.unit_output);
    TypeWalk walk;
    PowersOfTen gamma;
    const int n = m.n_spec();
    for (int i = 1; i <= n; ++i) {
        if (walk.starts(m, i)) {
            type_rule(m);
            write_heading(m, walk.type, final_listing);
            put_line(out, walk.type <= 2 ? head_diss : head_other);
        }
        if (walk.type <= 2) {
            const double log_act = m.spec_log_conc(i) + m.spec_log_gamma(i);
            fio::write(out, line_diss, m.spec_id(i), m.spec_name(i), m.spec_conc(i),
                       tabled ? m.species_activity(i) : std::pow(10.0, log_act), log_act, gamma(m.spec_log_gamma(i)),
                       m.spec_logk(i));
        } else {
            if (walk.type == 4 && m.spec_conc(i) < 0.0) m.spec_conc(i) = 0.0;
            fio::write(out, line_other, m.spec_id(i), m.spec_name(i), m.spec_conc(i),
                       m.spec_log_conc(i), m.spec_logk(i), m.spec_dh(i));
        }
    }
}

}  // namespace model
