// Assembly of a problem's species from the databases, after its component lines are read:
//   1. water inserted as a component when the problem lacks it (with a message);
//   2. more than MAXCOMP components: error 1;
//   3. both stoichiometry tables and the block sizes cleared;
//   4. each component becomes its type-1 species from COMP.DBS (error 6 when missing);
//   5. COMPLIG.DBS: every record whose components are all present, as type 2; the
//      composite-ligand species among them fill the ligand tables;
//   6. THERMO.UNF: the five sections give types 2 to 6; the possible solids only when
//      every solid may precipitate;
//   7. every record stored by APPENDSP (error 2 when the species table is full).
#include <algorithm>
#include <array>
#include <vector>

#include "model/input/assembly.h"
#include "model/ops.h"

namespace model {

namespace {

constexpr int kWater = 2;
constexpr int kCompSearchLines = 200;  // lines of COMP.DBS looked at for one component

bool is_ligand_species(int id) { return id >= 1450000 && id <= 1499999; }
bool is_ligand_component(int id) { return id >= 145 && id <= 149; }

// Step 1 and 2: water and the component count.
bool insert_water(Model& m) {
    static const fio::Format& inserted = fio::layout("('0',' H2O has been inserted as a COMPONENT')");
    int count = m.comp_lines;
    if (!m.water_given) {
        fio::Writer(m.unit(m.unit_output), inserted).end();
        ++count;
        if (m.n_comp < MAXCOMP) {
            const int j = ++m.n_comp;
            m.comp_id.set(j, kWater);
            m.comp_total(j) = 0.0;
            m.comp_log_activity(j) = 0.0;
            m.comp_activity(j) = 1.0;
            m.comp_refine(j) = 'y';
            m.comp_line(j) = m.comp_end_line;
        }
    }
    if (count > MAXCOMP) {
        raise_error(m, 1);
        return false;
    }
    return true;
}

// Step 4: each component's line of COMP.DBS, the first with its ID among the file's first
// 200 lines, found for all components in one pass; found(j) false when there is none.
struct ComponentLines {
    std::array<common::ComponentRecord, MAXCOMP> rec;  // line of component j at [j-1]
    std::array<bool, MAXCOMP> found_at{};              // whether there is one
    bool found(int j) const { return found_at[static_cast<std::size_t>(j - 1)]; }
    const common::ComponentRecord& of(int j) const { return rec[static_cast<std::size_t>(j - 1)]; }
};

void find_components(Model& m, ComponentLines& lines) {
    constexpr int kIds = 1000;   // component IDs have three digits
    const int n = std::min(m.n_comp, MAXCOMP);
    std::array<bool, kIds> wanted{};  // IDs of three digits that the problem lists
    for (int j = 1; j <= n; ++j)
        if (m.comp_id(j) >= 0 && m.comp_id(j) < kIds) wanted[static_cast<std::size_t>(m.comp_id(j))] = true;
    int missing = n;
    m.io.comp.rewind();
    common::ComponentRecord rec;
    for (int line = 0; line < kCompSearchLines && missing > 0; ++line) {
        const common::RecordStatus st = m.io.comp.next(rec);
        if (st == common::RecordStatus::end_of_file) break;
        if (st != common::RecordStatus::ok) continue;
        if (rec.id >= 0 && rec.id < kIds && !wanted[static_cast<std::size_t>(rec.id)]) continue;
        for (int j = 1; j <= n; ++j) {
            const auto k = static_cast<std::size_t>(j - 1);
            if (lines.found_at[k] || m.comp_id(j) != rec.id) continue;
            lines.rec[k] = rec;
            lines.found_at[k] = true;
            --missing;
        }
    }
}

bool components_as_species(Model& m) {
    static const fio::Format& invalid = fio::layout(
        "(/,' The component id ',I3,' listed on line ',I3,' of',' the input file',/,"
        "' is not a valid CORVANE component.')");
    ComponentLines lines;
    find_components(m, lines);
    for (int j = 1; j <= m.n_comp; ++j) {
        if (!lines.found(j)) {
            error_message(m, invalid, m.comp_id(j), m.comp_line(j));
            raise_error(m, 6);
            return false;
        }
        const common::ComponentRecord& rec = lines.of(j);
        m.spec_id.set(j, m.comp_id(j));
        m.spec_name(j) = rec.name;
        m.spec_charge(j) = static_cast<float>(rec.charge);
        m.spec_dha(j) = static_cast<float>(rec.dha);
        m.spec_dhb(j) = static_cast<float>(rec.dhb);
        m.spec_gfw(j) = static_cast<float>(rec.gfw);
        m.stoich_r4(j, j) = 1.0f;
        m.spec_logk(j) = 0.0;
        m.spec_dh(j) = 0.0;
        m.spec_min_logk(j) = 0.0f;
        m.spec_max_logk(j) = 0.0f;
    }
    m.n_type(1) = m.n_comp;
    return true;
}

// Index of a ligand component in lig_comp_id, added when new; 0 when the table is full.
int ligand_component_slot(Model& m, int id) {
    for (int k = 1; k <= m.n_lig_comp; ++k)
        if (m.lig_comp_id(k) == id) return k;
    if (m.n_lig_comp >= MAXLIG) return 0;
    m.lig_comp_id(++m.n_lig_comp) = id;
    return m.n_lig_comp;
}

// A composite-ligand species just stored as species i enters the ligand tables. A 15th
// ligand species or ligand component has no place in them: reported as a full table
// (error 2) rather than written past its end.
bool add_ligand(Model& m, const common::ThermoRecord& rec, int i) {
    if (m.n_lig >= MAXLIG) {
        raise_error(m, 2);
        return false;
    }
    const int l = ++m.n_lig;
    m.lig_id(l) = rec.id;
    m.lig_logk(l) = rec.logk;
    m.lig_sigma = rec.dh;
    m.spec_dh(i) = 0.0;
    for (int k = 0; k < rec.n; ++k) {
        const int id = rec.comp[k];
        if (id == kWater || is_ligand_component(id)) continue;
        const int slot = ligand_component_slot(m, id);
        if (slot == 0) {
            raise_error(m, 2);
            return false;
        }
        m.lig_coef(l, slot) = static_cast<float>(rec.coef[k]);
    }
    return true;
}

// The lists of nonzero coefficients of each ligand species, in increasing m.
bool list_ligand_coefficients(Model& m) {
    for (int l = 1; l <= m.n_lig; ++l) {
        int n = 0;
        for (int k = 1; k <= m.n_lig_comp; ++k) {
            if (m.lig_coef(l, k) == 0.0f) continue;
            if (n >= MAXLIGCOEF) {
                raise_error(m, 2);
                return false;
            }
            m.lig_coef_list(l, ++n) = static_cast<short>(k);
        }
        m.lig_ncoef(l) = static_cast<short>(n);
    }
    return true;
}

// Step 5.
bool ligand_file(Model& m) {
    m.n_lig = 0;
    m.io.complig.rewind();
    int appended = 0;
    common::ThermoRecord rec;
    for (;;) {
        const common::RecordStatus st = m.io.complig.next(rec);
        if (st == common::RecordStatus::end_of_file || rec.id == 0) break;
        if (st != common::RecordStatus::ok || !has_components(m, rec)) continue;
        int i = 0;
        if (!APPENDSP(m, rec, i)) return false;
        ++appended;
        if (is_ligand_species(rec.id) && !add_ligand(m, rec, i)) return false;
    }
    m.n_type(6) -= appended;  // appended as the last species: they form the end of type 2
    m.n_type(2) += appended;
    return list_ligand_coefficients(m);
}

// APPENDSP with the component index of an ID given by `slot` (as IADX gives it).
template <class Slot>
bool append_species(Model& m, const common::ThermoRecord& rec, int& i, const Slot& slot) {
    i = m.n_spec() + 1;
    if (i > MAXSPEC) {
        raise_error(m, 2);
        return false;
    }
    m.spec_id.set(i, rec.id);
    m.spec_name(i) = rec.name;
    m.spec_logk(i) = rec.logk;
    m.spec_dh(i) = rec.dh;
    m.spec_min_logk(i) = static_cast<float>(rec.min_logk);
    m.spec_max_logk(i) = static_cast<float>(rec.max_logk);
    m.spec_charge(i) = static_cast<float>(rec.z);
    m.spec_dha(i) = static_cast<float>(rec.dha);
    m.spec_dhb(i) = static_cast<float>(rec.dhb);
    m.spec_gfw(i) = static_cast<float>(rec.gfw);
    m.spec_alk(i) = static_cast<float>(rec.alk);
    for (int k = 0; k < rec.n && k < common::kMaxPairs; ++k) {
        const int j = slot(rec.comp[k]);
        if (j > 0) m.stoich_r4(i, j) = static_cast<float>(rec.coef[k]);
    }
    // The new species counts as type 6 until its block size is raised.
    ++m.n_type(6);
    return true;
}

// Step 6.
bool thermo_sections(Model& m) {
    constexpr int kPossibleSolids = 4;
    // Where the problem has each component ID, looked up once for the whole scan.
    const ComponentSlots slot(m);
    const auto formable = [&](const common::ThermoRecord& rec) {
        for (int k = 0; k < rec.n && k < common::kMaxPairs; ++k) {
            const int c = rec.comp[k];
            if (c < 0 || c >= 1000 || slot(c) == 0) return false;
        }
        return true;
    };
    // The records in memory, read from the start of the file.
    const std::vector<common::ThermoRecord>& recs = m.io.thermo.records();
    std::size_t next = 0;
    for (int s = 1; s <= 5; ++s) {
        int appended = 0;
        const common::ThermoRecord* rec = nullptr;
        while ((rec = next < recs.size() ? &recs[next++] : nullptr) != nullptr && rec->id != 0) {
            if (s == kPossibleSolids && m.solids_flag == 0) continue;
            if (!formable(*rec)) continue;
            int i = 0;
            if (!append_species(m, *rec, i, slot)) return false;
            ++appended;
        }
        const bool more = rec != nullptr;
        m.n_type(6) -= appended;  // the later blocks are still empty
        m.n_type(s + 1) += appended;
        if (!more) break;  // a file without all its terminators ends its sections here
    }
    return true;
}

}  // namespace

bool has_components(const Model& m, const common::ThermoRecord& rec, int* missing) {
    for (int k = 0; k < rec.n && k < common::kMaxPairs; ++k) {
        if (IADX(m, rec.comp[k]) == 0) {
            if (missing) *missing = rec.comp[k];
            return false;
        }
    }
    return true;
}

bool APPENDSP(Model& m, const common::ThermoRecord& rec, int& i) {
    return append_species(m, rec, i, [&m](int id) { return IADX(m, id); });
}

bool ASSEMBLE(Model& m) {
    if (!insert_water(m)) return false;
    // Only the rows of the slots the last problem used can be nonzero.
    const int rows = std::min(species_slots_used(m), MAXSPEC);
    m.stoich_r4.fill_rows(rows, 0.0f);
    m.stoich.fill_rows(rows, 0.0);
    for (int t = 1; t <= 6; ++t) m.n_type(t) = 0;
    if (!components_as_species(m)) return false;
    if (!ligand_file(m)) return false;
    return thermo_sections(m);
}

}  // namespace model
