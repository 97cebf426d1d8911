// A component taken out of the problem with what depends on it:
//   1. the component entry itself (DLTCOMP: it also leaves the spreadsheet selection);
//   2. every entry of types 2 to 6 with the same ID (the component fixed, excluded or
//      listed as a species) or with a species of the database whose reaction needs the
//      component, which the model could not place without it;
//   3. when it was the last site of a surface, the surface: its parameters cleared, its
//      potential components and their entries deleted, one surface less.
// What else was removed is collected by type for one line of the dialogue.
#include <string>

#include "builder/core/adsorption_names.h"
#include "builder/core/databases.h"
#include "builder/core/ops.h"

namespace builder {

namespace {

// True when the reaction of database species `species` needs component `id`.
bool needs(Builder& b, int species, int id) {
    common::ThermoRecord rec;
    if (species < 1000 || !database_record(b, species, rec)) return false;
    for (int i = 0; i < rec.n; ++i)
        if (rec.comp[static_cast<std::size_t>(i)] == id) return true;
    return false;
}

}  // namespace

void drop_dependents(Builder& b, int id, Removed& removed) {
    for (int t = 2; t <= NFILETYPE; ++t)
        for (int k = b.p.entry_count(t); k >= 1; --k) {
            const int entry = b.p.entry_id(t, k);
            if (entry != id && !needs(b, entry, id)) continue;
            DLTCOMP(b, t, k);
            removed.entry(t, entry);
        }
}

void Removed::entry(int type, int id) {
    std::string& list = ids[type - 1];
    list += ' ';
    list += std::to_string(id);
}

std::string Removed::line() const {
    std::string items;
    for (int i = 1; i <= surfaces.count; ++i) {
        items += items.empty() ? "surface " : ", surface ";
        items += std::to_string(surfaces(i));
    }
    for (int t = 1; t <= NFILETYPE; ++t) {
        if (ids[t - 1].empty()) continue;
        if (!items.empty()) items += "; ";
        items += "TYPE " + std::to_string(t) + ":" + ids[t - 1];
    }
    return items.empty() ? std::string() : " Also removed: " + items + ".";
}

void remove_surface(Builder& b, int s, Removed& removed) {
    Problem& p = b.p;
    p.surf_solid(s) = p.surf_area(s) = p.surf_c1(s) = p.surf_c2(s) = 0.0f;
    for (int i = 1; i <= MAXPSI; ++i) {
        const int id = psi_id(s, i);
        if (const int k = find_entry(p, 1, id)) {
            DLTCOMP(b, 1, k);
            removed.entry(1, id);
        }
        drop_dependents(b, id, removed);
    }
    if (p.n_surf > 0) --p.n_surf;
    static_cast<void>(removed.surfaces.push(s));  // room for every surface
    SITCOUNT(b, s);
}

int surface_of_potential(const Problem& p, int id) {
    for (int s = 1; s <= MAXSURF; ++s) {
        if (!find_entry(p, 1, site_id(s, 1)) && !find_entry(p, 1, site_id(s, 2))) continue;
        for (int i = 1; i <= MAXPSI; ++i)
            if (id == psi_id(s, i)) return s;
    }
    return 0;
}

void delete_component(Builder& b, int k, Removed& removed) {
    Problem& p = b.p;
    if (k < 1 || k > p.entry_count(1)) return;
    const int id = p.entry_id(1, k);
    DLTCOMP(b, 1, k);
    drop_dependents(b, id, removed);
    for (int s = 1; s <= MAXSURF; ++s) {
        if (id != site_id(s, 1) && id != site_id(s, 2)) continue;
        SITCOUNT(b, s);
        if (p.n_site_types(s) == 0) remove_surface(b, s, removed);
    }
}

}  // namespace builder
