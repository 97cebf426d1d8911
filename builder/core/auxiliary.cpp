// Added species as whole records, for the reactions of an auxiliary adsorption file: a
// record taken out of the added species table or put into it (with its place in the
// order of its file type), whether the problem's components can form it, and the look-up
// of a reaction of the file read last.
#include "builder/core/ops.h"

namespace builder {

AddedRecord added_record(const Problem& p, int l) {
    AddedRecord r;
    r.id = p.entry_id(7, l);
    r.name = p.entry_name(7, l);
    r.logk = p.entry_value_1(7, l);
    r.dh = p.entry_value_2(7, l);
    r.min_logk = p.added_min_logk(l);
    r.max_logk = p.added_max_logk(l);
    r.charge = p.added_charge(l);
    r.dha = p.added_dha(l);
    r.dhb = p.added_dhb(l);
    r.gfw = p.added_gfw(l);
    r.alk = p.added_alk(l);
    r.n = p.added_pairs(l);
    r.m = p.added_mb_pairs(l);
    for (int i = 1; i <= MAXMAINPAIR; ++i) {
        r.coef(i) = p.added_coef(l, i);
        r.comp(i) = p.added_comp(l, i);
    }
    for (int i = 1; i <= MAXBALPAIR; ++i) {
        r.mb_coef(i) = p.added_mb_coef(l, i);
        r.mb_comp(i) = p.added_mb_comp(l, i);
    }
    return r;
}

int add_species(Builder& b, const AddedRecord& r, int type, int& full) {
    Problem& p = b.p;
    const bool known = find_entry(p, 7, r.id) != 0;
    const int l = SPEADD(b, 7, r.id, r.name.view(), r.logk, r.dh, 0.0f, 0.0f, 1, 1, full, 0);
    if (full == 1) return 0;
    p.added_min_logk(l) = r.min_logk;
    p.added_max_logk(l) = r.max_logk;
    p.added_charge(l) = r.charge;
    p.added_dha(l) = r.dha;
    p.added_dhb(l) = r.dhb;
    p.added_gfw(l) = r.gfw;
    p.added_alk(l) = r.alk;
    p.added_pairs(l) = r.n;
    p.added_mb_pairs(l) = r.m;
    for (int i = 1; i <= MAXMAINPAIR; ++i) {
        p.added_coef(l, i) = r.coef(i);
        p.added_comp(l, i) = r.comp(i);
    }
    for (int i = 1; i <= MAXBALPAIR; ++i) {
        p.added_mb_coef(l, i) = r.mb_coef(i);
        p.added_mb_comp(l, i) = r.mb_comp(i);
    }
    if (!known) p.added_index(type, ++p.added_count(type)) = l;
    return l;
}

bool formable(const Problem& p, const AddedRecord& r) {
    for (int i = 1; i <= r.n; ++i)
        if (r.comp(i) != kWater && find_entry(p, 1, r.comp(i)) == 0) return false;
    for (int i = 1; i <= r.m; ++i)
        if (r.mb_comp(i) != kWater && find_entry(p, 1, r.mb_comp(i)) == 0) return false;
    return true;
}

int aux_reaction(const Builder& b, int id) {
    const std::vector<AddedRecord>& all = b.run.aux.reactions;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].id == id) return static_cast<int>(i) + 1;
    return 0;
}

}  // namespace builder
