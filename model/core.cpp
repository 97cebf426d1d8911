// The model state's own operations: reset before a problem, look-ups by ID, the hooks.
#include "model/model_state.h"

#include <algorithm>

namespace model {

namespace {

class NullSink : public fio::RecordSink {
public:
    void put_record(std::string_view) override {}
};

}  // namespace

fio::RecordSink& Model::unit(int u) {
    static NullSink none;
    fio::RecordSink* s = nullptr;
    if (u == unit_output) s = io.output;
    else if (u == unit_screen) s = io.screen;
    else if (u == unit_import) s = io.import;
    return s ? *s : none;
}

int species_slots_used(const Model& m) { return std::max(m.n_spec(), m.spec_id.high()); }

// Order of the reset: scalars, every species slot, every component slot with its row of
// the Newton matrix, every surface slot, the ligand tables. Counts are left alone.
// Species slots are filled in order and never beyond the species count, so the slots
// past those the last problem used are still clear and are left as they are.
void INIT(Model& m) {
    m.error_no = 0;
    m.max_iter = 40;
    m.density = 1.0;
    m.ionic_strength = 0.0;
    m.ln10 = 2.302585;
    m.gas_r_kcal = 0.00198719;
    m.gas_r_j = 8.314;
    m.faraday = 96487.0;
    m.ads_class = 0;
    m.iter = 0;
    m.is_from_totals = 'n';
    const int used = std::min(species_slots_used(m), MAXSPEC);
    for (int i = 1; i <= used; ++i) {
        m.spec_conc(i) = m.spec_log_conc(i) = m.spec_logk(i) = 0.0;
        m.spec_charge(i) = m.spec_dha(i) = m.spec_dhb(i) = m.spec_gfw(i) = 0.0f;
        m.spec_dh(i) = 0.0;
        m.spec_min_logk(i) = m.spec_max_logk(i) = 0.0f;
        m.spec_log_gamma(i) = 0.0;
        m.spec_alk(i) = 0.0f;
        m.spec_name(i).assign("");
    }
    m.spec_id.clear();
    m.comp_id.clear();
    for (int j = 1; j <= MAXCOMP; ++j) {
        m.comp_log_activity(j) = m.comp_activity(j) = 0.0;
        m.comp_resid(j) = m.comp_total(j) = 0.0;
        for (int c = 1; c <= MAXCOMP; ++c) m.jacobian(j, c) = 0.0;
    }
    for (int k = 1; k <= MAXSURF; ++k)
        m.surf_solid(k) = m.surf_area(k) = m.surf_c1(k) = m.surf_c2(k) = 0.0;
    m.n_lig_comp = 0;
    for (int l = 1; l <= MAXLIG; ++l) {
        m.lig_comp_id(l) = 0;
        for (int k = 1; k <= MAXLIG; ++k) m.lig_coef(l, k) = 0.0f;
    }
}

void show(Model& m, int mode) {
    if (m.hooks.display) m.hooks.display(m, mode);
}

void raise_error(Model& m, int error_no) {
    m.error_no = error_no;
    if (m.hooks.error) m.hooks.error(m);
}

bool open_import(Model& m, const std::filesystem::path* path) {
    if (m.hooks.open_import) return m.hooks.open_import(m, path);
    m.files.import.close();
    m.io.import = nullptr;
    if (!path || !m.files.import.open(*path, common::OutputFile::Mode::append, "\r\n", true)) return false;
    m.io.import = &m.files.import;
    return true;
}

void stamp_report(Model& m) {
    m.unit_output = 6;
    if (!m.io.clock) return;
    const common::StampIds ids = common::TSTAMP(m.unit(m.unit_output), *m.io.clock);
    m.date_id = ids.date_id;
    m.time_id = ids.time_id;
}

void part_page(Model& m, int part) {
    static const fio::Format& f = fio::layout(
        "('1',//,' ________________________________________','________________________________________',/,"
        "' ______________________________ PART ',I1,' of',' OUTPUT FILE ___________________________')");
    fio::write(m.unit(m.unit_output), f, part);
    stamp_report(m);
}

double VHOFF(const Model& m, double logk, double dh) { return logk - m.vhoff_factor * dh; }

}  // namespace model
