// Completion of the working reaction and the count of its free components:
//   1. unless only the count is wanted: for a redox couple the reduced or oxidised member
//      (the last pair of one of the couple's two components with a negative coefficient)
//      becomes the last pair, and a couple whose reaction holds no such pair is refused
//      with a warning; for any other species the species itself is appended as a product
//      (coefficient -1), its activity fixed for minerals and gases;
//   2. the free components: the pairs, less the species itself when it is fixed, less every
//      component the problem lists with a zero total (entered with a fixed activity or at
//      zero), whose activity the species can then not fix.
#include <cmath>
#include <utility>

#include "builder/species/species.h"

namespace builder {

namespace {

bool redox_order(Builder& b, int id) {
    static const fio::Format& wrong = fio::layout(
        "(' REDOX REACTION ',I7,' (COMPONENTS ',I3,' & ',I3,') IS WRONG.  ARE YOU SURE THIS IS A')");
    WorkingReaction& w = b.run.work;
    const int c1 = id / 10000, c2 = (id % 10000) / 10;
    int k = 0;
    for (int i = 1; i <= w.n; ++i)
        if ((w.comp(i) == c1 || w.comp(i) == c2) && w.coef(i) < 0.0f) k = i;
    if (k == 0) {
        b.dlg.line(" $$$$ WARNING $$$$    $$$$ WARNING $$$$ ");
        b.dlg.show(wrong, id, c1, c2);
        b.dlg.line(" REDOX REACTION ?  REDOX REACTIONS ARE READ FROM THE  FILE \"REDOX.DBS\". ");
        return false;
    }
    std::swap(w.comp(k), w.comp(w.n));
    std::swap(w.coef(k), w.coef(w.n));
    std::swap(w.comp_name(k), w.comp_name(w.n));
    std::swap(w.fixed(k), w.fixed(w.n));
    return true;
}

void append_species(Builder& b, int id) {
    WorkingReaction& w = b.run.work;
    if (w.n >= MAXWORKPAIR) return;
    const int c = b.run.species_category;
    ++w.n;
    w.comp(w.n) = id;
    w.coef(w.n) = -1.0f;
    w.comp_name(w.n) = w.name;
    w.fixed(w.n) = c == 3 || c == 5 || c == 6 ? 'Y' : 'N';
}

}  // namespace

bool REAFIL(Builder& b, int species_id, int recount_only) {
    WorkingReaction& w = b.run.work;
    if (recount_only != 1) {
        if (b.run.species_category == 5) {
            if (!redox_order(b, species_id)) return false;
        } else {
            append_species(b, species_id);
        }
    }
    int free = w.n;
    if (w.n > 0 && w.fixed(w.n) == 'Y') --free;
    for (int i = 1; i < w.n; ++i) {
        w.fixed(i) = 'N';
        const int k = find_entry(b.p, 1, w.comp(i));
        if (k != 0 && std::fabs(b.p.entry_value_1(1, k)) < b.tiny_r4) {
            --free;
            w.fixed(i) = 'Y';
        }
    }
    w.free_components = free;
    return true;
}

}  // namespace builder
