// The operations on the species lists of the problem record:
//   INCR     the guard of every list: count + 1, or the limit and a message;
//   SPEADD   enters or updates one entry (for type 1 with gram formula weight and charge,
//            for type 4 with the finite amount); the component the model cannot hold is
//            said at once; a fixed H+1 ends a pH from the charge balance;
//   DLTCOMP  removes one entry, the later ones moving up with all their fields; a
//            deleted component also leaves the spreadsheet selection;
//   EXCLUDEE the electron excluded from the mass balance unless pe is fixed;
//   FIXORDER components used as fixed species moved to the end of the type-3 list;
//   SITCOUNT the sites of one surface counted from the component entries.
#include "builder/core/adsorption_names.h"
#include "builder/core/ops.h"

namespace builder {

namespace {

// Copies every field of entry `from` of type t into position `to`.
void copy_entry(Problem& p, int t, int from, int to) {
    p.entry_id(t, to) = p.entry_id(t, from);
    p.entry_name(t, to) = p.entry_name(t, from);
    p.entry_value_1(t, to) = p.entry_value_1(t, from);
    p.entry_value_2(t, to) = p.entry_value_2(t, from);
    if (t == 1) {
        p.improve_flag(to) = p.improve_flag(from);
        p.component_gfw(to) = p.component_gfw(from);
        p.component_charge(to) = p.component_charge(from);
    } else if (t == 4) {
        p.finite_amount(to) = p.finite_amount(from);
    } else if (t == 7) {
        p.added_min_logk(to) = p.added_min_logk(from);
        p.added_max_logk(to) = p.added_max_logk(from);
        p.added_charge(to) = p.added_charge(from);
        p.added_dha(to) = p.added_dha(from);
        p.added_dhb(to) = p.added_dhb(from);
        p.added_gfw(to) = p.added_gfw(from);
        p.added_alk(to) = p.added_alk(from);
        p.added_pairs(to) = p.added_pairs(from);
        p.added_mb_pairs(to) = p.added_mb_pairs(from);
        for (int i = 1; i <= MAXMAINPAIR; ++i) {
            p.added_coef(to, i) = p.added_coef(from, i);
            p.added_comp(to, i) = p.added_comp(from, i);
        }
        for (int i = 1; i <= MAXBALPAIR; ++i) {
            p.added_mb_coef(to, i) = p.added_mb_coef(from, i);
            p.added_mb_comp(to, i) = p.added_mb_comp(from, i);
        }
    }
}

void empty_entry(Problem& p, int t, int k) {
    p.entry_id(t, k) = 0;
    p.entry_name(t, k) = "";
    p.entry_value_1(t, k) = 0.0f;
    p.entry_value_2(t, k) = 0.0f;
    if (t == 1) {
        p.improve_flag(k) = 'y';
        p.component_gfw(k) = 0.0f;
        p.component_charge(k) = 0.0f;
    } else if (t == 4) {
        p.finite_amount(k) = 0.0f;
    } else if (t == 7) {
        p.added_min_logk(k) = p.added_max_logk(k) = p.added_charge(k) = 0.0f;
        p.added_dha(k) = p.added_dhb(k) = p.added_gfw(k) = p.added_alk(k) = 0.0f;
        p.added_pairs(k) = p.added_mb_pairs(k) = 0;
        for (int i = 1; i <= MAXMAINPAIR; ++i) {
            p.added_coef(k, i) = 0.0f;
            p.added_comp(k, i) = 0;
        }
        for (int i = 1; i <= MAXBALPAIR; ++i) {
            p.added_mb_coef(k, i) = 0.0f;
            p.added_mb_comp(k, i) = 0;
        }
    }
}

// An added species leaves the order of its file type; later indices move down by one.
void drop_added_index(Problem& p, int l) {
    for (int t = 1; t <= NFILETYPE; ++t) {
        int kept = 0;
        for (int k = 1; k <= p.added_count(t); ++k) {
            const int idx = p.added_index(t, k);
            if (idx == l) continue;
            p.added_index(t, ++kept) = idx > l ? idx - 1 : idx;
        }
        for (int k = kept + 1; k <= p.added_count(t); ++k) p.added_index(t, k) = 0;
        p.added_count(t) = kept;
    }
}

// The last occurrence of `id` leaves the spreadsheet selection.
void drop_selected(Problem& p, int id) {
    const int n = p.select_count();
    for (int k = n; k >= 1; --k) {
        if (p.select_id(k) != id) continue;
        for (int i = k; i < n; ++i) p.select_id(i) = p.select_id(i + 1);
        p.select_id(n) = 0;
        p.select_count() = n - 1;
        return;
    }
}

// The component that the model cannot hold: said when it is entered, for the problem is
// refused when it is written.
void warn_components(Builder& b, int n) {
    static const fio::Format& f = fio::layout(
        "(' This problem now has ',I2,' components; CORVANE holds ',I2,', water among them.',/,"
        "' Delete one (EDIT LEVEL III) before the problem is written.')");
    b.dlg.show(f, n, MODELCOMP);
}

}  // namespace

int find_entry(const Problem& p, int type, int id) {
    for (int k = 1; k <= p.entry_count(type); ++k)
        if (p.entry_id(type, k) == id) return k;
    return 0;
}

int listed_type(const Problem& p, int id, int except) {
    for (int t = 2; t <= NFILETYPE; ++t)
        if (t != except && find_entry(p, t, id) != 0) return t;
    return 0;
}

int INCR(Builder& b, int count, int limit, int& full) {
    static const fio::Format& exceeds = fio::layout("(' Incremented Number ',I3,' Exceeds Allowed ',I3,'.')");
    full = 0;
    const int n = count + 1;
    if (n <= limit) return n;
    b.dlg.show(exceeds, n, limit);
    full = 1;
    return limit;
}

int SPEADD(Builder& b, int type, int id, std::string_view name, float first_value, float second_value,
           float p_value, float q_value, int set_first, int set_second, int& full, int lookup) {
    Problem& p = b.p;
    full = 0;
    int k = find_entry(p, type, id);
    if (k == 0) {
        const int n = INCR(b, p.entry_count(type), MAXENTRY, full);
        if (full == 1) return 0;
        p.entry_count(type) = n;
        k = n;
        empty_entry(p, type, k);
        if (type == 1 && n == MODELCOMP) warn_components(b, n);
    }
    if (type == 3 && id == kHydrogen) p.flag(6) = 0;  // a fixed pH, not one from the charge balance
    p.entry_id(type, k) = id;
    p.entry_name(type, k) = name;
    if (set_first == 1) p.entry_value_1(type, k) = first_value;
    if (set_second == 1) p.entry_value_2(type, k) = second_value;
    if (type == 1) {
        if (lookup == 1) {
            if (const CatalogueEntry* c = b.catalogue.find(id)) {
                p.component_gfw(k) = c->gfw;
                p.component_charge(k) = c->charge;
            }
        } else {
            p.component_gfw(k) = p_value;
            p.component_charge(k) = q_value;
        }
    } else if (type == 4) {
        p.finite_amount(k) = p_value;
    }
    return k;
}

void DLTCOMP(Builder& b, int type, int k) {
    Problem& p = b.p;
    const int n = p.entry_count(type);
    if (k < 1 || k > n) return;
    if (type == 1) drop_selected(p, p.entry_id(1, k));
    if (type == 7) drop_added_index(p, k);
    for (int i = k; i < n; ++i) copy_entry(p, type, i + 1, i);
    empty_entry(p, type, n);
    p.entry_count(type) = n - 1;
}

void EXCLUDEE(Builder& b) {
    Problem& p = b.p;
    if (find_entry(p, 3, kElectron) == 0) {
        if (find_entry(p, 1, kElectron) != 0 && find_entry(p, 6, kElectron) == 0) {
            int full = 0;
            SPEADD(b, 6, kElectron, "E-1", 0.0f, 0.0f, 0.0f, 0.0f, 1, 1, full, 0);
        }
        return;
    }
    for (int k = p.entry_count(6); k >= 1; --k)
        if (p.entry_id(6, k) == kElectron) {
            DLTCOMP(b, 6, k);
            return;
        }
}

void FIXORDER(Builder& b) {
    Problem& p = b.p;
    const int n = p.entry_count(3);
    for (int i = 1; i < n; ++i) {
        if (p.entry_id(3, i) >= 1000) continue;
        const int id = p.entry_id(3, i);
        const common::Text<20> name = p.entry_name(3, i);
        const float v1 = p.entry_value_1(3, i), v2 = p.entry_value_2(3, i);
        for (int j = i; j < n; ++j) copy_entry(p, 3, j + 1, j);
        p.entry_id(3, n) = id;
        p.entry_name(3, n) = name;
        p.entry_value_1(3, n) = v1;
        p.entry_value_2(3, n) = v2;
    }
}

void SITCOUNT(Builder& b, int s) {
    Problem& p = b.p;
    p.n_site_types(s) = 0;
    for (int t = 1; t <= MAXSITE; ++t) p.site_pos(s, t) = 0;
    for (int k = 1; k <= p.entry_count(1); ++k)
        for (int t = 1; t <= MAXSITE; ++t)
            if (p.entry_id(1, k) == site_id(s, t)) {
                p.site_pos(s, t) = k;
                p.site_conc(s, t) = p.entry_value_1(1, k);
                ++p.n_site_types(s);
            }
}

}  // namespace builder
