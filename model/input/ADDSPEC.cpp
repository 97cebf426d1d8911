// The species that a problem defines itself (added-species section):
//   1. each block header (type T, count N) read and echoed; a type outside 1 .. 6 or a
//      negative count is error 5; T = 0 ends the section and the problem;
//   2. each definition (four lines) read and echoed; pair counts above 12 main or 3
//      mass-balance pairs are error 5;
//   3. a species whose components are not all in the problem, or whose ID is already
//      loaded, is ignored with a message;
//   4. otherwise it is remembered in the pending-ID list (error 2 beyond MAXPEND),
//      appended (error 2 when the table is full) with its main pairs in both
//      stoichiometry tables and its mass-balance pairs in the mass-balance table, and
//      moved to its type.
#include "model/input/assembly.h"
#include "model/ops.h"

namespace model {

namespace {

constexpr int kMainPairs = 12;
constexpr int kBalancePairs = 3;

using Definition = AddedSpecies;

bool read_definition(Model& m, Definition& d) {
    static const fio::Format& out = fio::layout(
        "(' ',I7,1X,A12,2F10.4,2F8.3,3F5.2,F9.4/' ',F5.2,I2,1X,6(F7.3,1X,I3,1X)/' ',6(F7.3,1X,I3,1X)/"
        "' ',I1,3(F7.3,1X,I3,1X))");
    if (!read_record(m, d)) return false;
    const common::ThermoRecord& rec = d.rec;
    fio::Writer w(m.unit(m.unit_output), out);
    w << rec.id << rec.name << rec.dh << rec.logk << rec.min_logk << rec.max_logk << rec.z
      << rec.dha << rec.dhb << rec.gfw << rec.alk << rec.n;
    for (int k = 0; k < kMainPairs; ++k) w << rec.coef[k] << rec.comp[k];
    w << d.n_balance;
    for (int k = 0; k < kBalancePairs; ++k) w << d.balance_coef[k] << d.balance_comp[k];
    w.end();

    if (rec.n < 0 || rec.n > kMainPairs || d.n_balance < 0 || d.n_balance > kBalancePairs) {
        line_error(m, m.reading->line_number(), 5);
        return false;
    }
    return true;
}

// Every main and mass-balance component is one of the problem's components.
bool components_present(const Model& m, const Definition& d) {
    if (!has_components(m, d.rec)) return false;
    for (int k = 0; k < d.n_balance; ++k)
        if (IADX(m, d.balance_comp[k]) == 0) return false;
    return true;
}

bool add_definition(Model& m, const Definition& d, int type) {
    static const fio::Format& incomplete = fio::layout(
        "('0','Not all of the required components for species: ',I7,' are present.  SPECIES IGNORED')");
    static const fio::Format& duplicate = fio::layout(
        "('0','There is a species in the thermodynamic database',' with this same id: ',I7,/,"
        "' SPECIES IGNORED')");
    const common::ThermoRecord& rec = d.rec;
    if (!components_present(m, d)) {
        fio::write(m.unit(m.unit_output), incomplete, rec.id);
        return true;
    }
    if (IADY(m, rec.id) != 0) {
        fio::write(m.unit(m.unit_output), duplicate, rec.id);
        return true;
    }
    if (m.n_pend >= MAXPEND) {
        raise_error(m, 2);
        return false;
    }
    int i = 0;
    if (!APPENDSP(m, rec, i)) return false;
    m.pend_id(++m.n_pend) = rec.id;
    for (int k = 0; k < rec.n; ++k) {
        const int j = IADX(m, rec.comp[k]);
        m.stoich_r4(i, j) = static_cast<float>(rec.coef[k]);
        m.stoich(i, j) = rec.coef[k];
    }
    for (int k = 0; k < d.n_balance; ++k) m.stoich(i, IADX(m, d.balance_comp[k])) = d.balance_coef[k];
    SWITCH(m, 6, type, i);
    return true;
}

}  // namespace

bool ADDSPEC(Model& m) {
    m.n_pend = 0;
    for (;;) {
        int type = 0, count = 0;
        if (!read_block_header(m, type, count)) return false;
        if (type == 0) return true;
        for (int k = 0; k < count; ++k) {
            Definition d;
            if (!read_definition(m, d)) return false;
            if (!add_definition(m, d, type)) return false;
        }
    }
}

}  // namespace model
