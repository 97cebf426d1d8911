// The type-change section of a problem and its application:
//   1. pH and pe flags reset; each block header (type T, count N) read and echoed, a type
//      outside 1 .. 6 or a negative count is error 5; T = 0 ends the section;
//   2. each entry read and echoed; ID 1 fixes pe, ID 330 fixes pH (error 5 when the pH is
//      to come from the charge balance); a type-3 entry for the swept component of an
//      ACTIVITY series gives the sweep's start value;
//   3. an entry whose species is loaded: new log K, DH and amount where given, a second
//      type-1 entry for a component that becomes fixed (DUPCMP), the move (SWITCH);
//   4. an entry whose species is not loaded waits (at most MAXPEND, error 2 beyond) and is
//      looked for in TYPE6.UNF afterwards; one found nowhere is error 3;
//   5. the mass-balance stoichiometry copied from the mass-action one; the mass-action
//      rows of the composite-ligand species cleared.
#include <cmath>

#include "model/input/assembly.h"
#include "model/ops.h"

namespace model {

namespace {

constexpr int kElectron = 1;
constexpr int kWater = 2;
constexpr int kHydrogen = 330;
constexpr int kFixedType = 3;
constexpr int kFiniteSolid = 4;
constexpr int kExcluded = 6;

struct Entry {
    int id = 0;
    double logk = 0.0;
    double dh = 0.0;
    double amount = 0.0;
};

bool read_entry(Model& m, int type, Entry& e) {
    static const fio::Format& solid_out = fio::layout("(' ',I7,2(2X,F9.4),2X,1PE10.3)");
    static const fio::Format& other_out = fio::layout("(' ',I7,2(2X,F9.4))");
    TypeChange c;
    c.finite_solid = type == kFiniteSolid;
    const bool read = read_record(m, c);
    e.id = c.id;
    e.logk = c.logk;
    e.dh = c.dh;
    e.amount = c.amount;
    if (!read) return false;
    if (type == kFiniteSolid) fio::write(m.unit(m.unit_output), solid_out, e.id, e.logk, e.dh, e.amount);
    else fio::write(m.unit(m.unit_output), other_out, e.id, e.logk, e.dh);
    return true;
}

// Step 3 for a loaded species i.
bool apply_to_loaded(Model& m, const Entry& e, int type, int i) {
    if (std::fabs(e.logk) > m.tiny) m.spec_logk(i) = e.logk;
    if (std::fabs(e.dh) > m.tiny) m.spec_dh(i) = e.dh;
    if (std::fabs(e.amount) > m.tiny) m.spec_conc(i) = e.amount;
    const int t = species_type(m, i);
    // Only a component's own type-1 entry is duplicated: its free species stays behind.
    if (type == kFixedType && e.id > kWater && e.id <= 999 && t == 1 && !DUPCMP(m, e.id, i))
        return false;
    SWITCH(m, t, type, i);
    return true;
}

bool apply_entry(Model& m, const Entry& e, int type, int swept_id,
                 const common::Text<10>& swept_kind) {
    if (e.id == kElectron) {
        m.pe_flag = 'y';
        m.pe_fixed = e.logk;
    } else if (e.id == kHydrogen) {
        // A fixed pH and a pH from the charge balance exclude each other.
        if (m.ph_from_charge()) {
            line_error(m, m.option_line, 5);
            return false;
        }
        m.ph_flag = 'y';
        m.ph_fixed = e.logk;
    }
    if (m.sweep_kind > 0 && type == kFixedType && swept_kind.view() == "ACTIVITY  " && e.id == swept_id) {
        m.sweep_start = e.logk;
        m.sweep_start_found = true;
    }
    const int i = IADY(m, e.id);
    if (i > 0) return apply_to_loaded(m, e, type, i);
    PendingChange p;
    p.id = e.id;
    p.logk = e.logk;
    p.dh = e.dh;
    p.amount = e.amount;
    p.type = type;
    if (!m.pending.push(p)) {
        raise_error(m, 2);
        return false;
    }
    return true;
}

// Steps 1 to 4 for the lines of the section.
bool read_section(Model& m, int swept_id, const common::Text<10>& swept_kind) {
    for (;;) {
        int type = 0, count = 0;
        if (!read_block_header(m, type, count)) return false;
        if (type == 0) return true;
        for (int k = 0; k < count; ++k) {
            Entry e;
            if (!read_entry(m, type, e)) return false;
            if (!apply_entry(m, e, type, swept_id, swept_kind)) return false;
        }
    }
}

int first_open_request(const Model& m) {
    for (int k = 1; k <= m.pending.count; ++k)
        if (!m.pending(k).done) return k;
    return 0;
}

int open_request_for(const Model& m, int id) {
    for (int k = 1; k <= m.pending.count; ++k)
        if (!m.pending(k).done && m.pending(k).id == id) return k;
    return 0;
}

// A TYPE6.UNF record asked for by request p.
bool load_requested(Model& m, const common::ThermoRecord& rec, PendingChange& p) {
    static const fio::Format& ignored = fio::layout(
        "('0','Species ',I7,' WITH TYPE CHANGE WAS A',' TYPE 6 SOLID AND COMPONENT ',I3,"
        "' WAS NOT INPUT',' :SPECIE IGNORED')");
    p.done = true;
    int missing = 0;
    if (!has_components(m, rec, &missing)) {
        fio::write(m.unit(m.unit_output), ignored, rec.id, missing);
        return true;
    }
    int i = 0;
    if (!APPENDSP(m, rec, i)) return false;
    if (std::fabs(p.logk) >= m.tiny) m.spec_logk(i) = p.logk;
    if (std::fabs(p.dh) >= m.tiny) m.spec_dh(i) = p.dh;
    if (std::fabs(p.amount) > m.tiny) m.spec_conc(i) = p.amount;
    SWITCH(m, kExcluded, p.type, i);
    return true;
}

// Step 4: the waiting requests looked for in TYPE6.UNF.
bool deferred_changes(Model& m) {
    static const fio::Format& not_found = fio::layout(
        "(/,' Species id ',I7,' listed in the input file was',' not found in any',/,"
        "' CORVANE database file.')");
    if (m.pending.count == 0) return true;
    m.io.type6.rewind();
    common::ThermoRecord rec;
    while (first_open_request(m) != 0) {
        if (!m.io.type6.next(rec) || rec.id == 0) {
            error_message(m, not_found, m.pending(first_open_request(m)).id);
            raise_error(m, 3);
            return false;
        }
        const int k = open_request_for(m, rec.id);
        if (k != 0 && !load_requested(m, rec, m.pending(k))) return false;
    }
    m.io.type6.rewind();
    return true;
}

// Step 5.
void copy_stoichiometry(Model& m) {
    const int n = m.n_spec();
    for (int i = 1; i <= n; ++i) {
        const bool ligand = m.spec_id(i) >= 1450000 && m.spec_id(i) <= 1499999;
        for (int j = 1; j <= m.n_comp; ++j) {
            m.stoich(i, j) = m.stoich_r4(i, j);
            if (ligand) m.stoich_r4(i, j) = 0.0f;
        }
    }
}

}  // namespace

bool TYPECHG(Model& m, int swept_id, const common::Text<10>& swept_kind) {
    m.ph_flag = 'n';
    m.pe_flag = 'n';
    m.pending.clear();
    if (!read_section(m, swept_id, swept_kind)) return false;
    if (!deferred_changes(m)) return false;
    copy_stoichiometry(m);
    return true;
}

}  // namespace model
