// Exchanges that keep the species and component tables consistent:
//   EXROW  - two species trade every field and their stoichiometry rows;
//   EXCOL  - two components trade their fields and their stoichiometry columns;
//   SWITCH - a species moves to another type block by exchanges along the blocks between;
//   DUPCMP - a component gets a second type-1 entry (the free species of a fixed one).
#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "model/input/assembly.h"
#include "model/ops.h"

namespace model {

namespace {

// Applies f to every table of the species fields that travel with a species when it
// changes place (its ID and its stoichiometry rows aside).
template <class F>
void each_species_field(Model& m, F f) {
    f(m.spec_name);
    f(m.spec_logk);
    f(m.spec_dh);
    f(m.spec_dha);
    f(m.spec_dhb);
    f(m.spec_gfw);
    f(m.spec_charge);
    f(m.spec_min_logk);
    f(m.spec_max_logk);
    f(m.spec_alk);
    f(m.spec_conc);
    f(m.spec_log_gamma);
}

// The `width` elements from `last` go to `first`, the ones before them `width` places up.
template <class T>
void shift_up(T* first, T* last, std::size_t width) {
    std::array<T, MAXCOMP> moved;
    std::copy(last, last + width, moved.begin());
    std::copy_backward(first, last, last + width);
    std::copy(moved.begin(), moved.begin() + static_cast<std::ptrdiff_t>(width), first);
}

// Species `last` moves to slot `first` and the species first .. last-1 one slot up, as
// EXROW(r, last) for r = first .. last-1 in turn leaves them.
void rotate_species(Model& m, int first, int last) {
    if (first >= last) return;
    m.spec_id.rotate(first, last);
    each_species_field(m, [&](auto& col) { shift_up(&col(first), &col(last), 1); });
    shift_up(m.stoich_r4.row(first), m.stoich_r4.row(last), MAXCOMP);
    shift_up(m.stoich.row(first), m.stoich.row(last), MAXCOMP);
}

}  // namespace

void EXROW(Model& m, int a, int b) {
    if (a == b) return;
    m.spec_id.swap(a, b);
    each_species_field(m, [&](auto& col) { std::swap(col(a), col(b)); });
    for (int j = 1; j <= MAXCOMP; ++j) {
        std::swap(m.stoich_r4(a, j), m.stoich_r4(b, j));
        std::swap(m.stoich(a, j), m.stoich(b, j));
    }
}

void EXCOL(Model& m, int j1, int j2) {
    if (j1 == j2) return;
    m.comp_id.swap(j1, j2);
    std::swap(m.comp_activity(j1), m.comp_activity(j2));
    std::swap(m.comp_log_activity(j1), m.comp_log_activity(j2));
    std::swap(m.comp_total(j1), m.comp_total(j2));
    // The rows past the species slots in use are clear: swapping them changes nothing.
    const int rows = std::min(species_slots_used(m), MAXSPEC);
    for (int i = 1; i <= rows; ++i) {
        std::swap(m.stoich_r4(i, j1), m.stoich_r4(i, j2));
        std::swap(m.stoich(i, j1), m.stoich(i, j2));
    }
}

int species_type(const Model& m, int i) {
    int last = 0;
    for (int t = 1; t <= 6; ++t) {
        last += m.n_type(t);
        if (i >= 1 && i <= last) return t;
    }
    return 0;
}

// The species goes from block to block: at each block boundary it trades places with the
// member of the next block nearest to it, so every block keeps its other members.
void SWITCH(Model& m, int old_type, int new_type, int& i) {
    if (old_type == new_type) return;
    int p = 0;
    for (int t = 1; t <= old_type; ++t) p += m.n_type(t);
    int s = 1;
    if (new_type < old_type) {
        s = -1;
        p = p - m.n_type(old_type) + 1;
    }
    m.n_type(old_type) -= 1;
    m.n_type(new_type) += 1;
    int t = old_type;
    do {
        EXROW(m, i, p);
        i = p;
        t += s;
        p += s * m.n_type(t);
    } while (t != new_type);
}

// The copy is appended after the last species and rotated up to the first place after
// the type-1 block; the species it passes keep their order.
bool DUPCMP(Model& m, int id, int i) {
    const int last = m.n_spec() + 1;
    if (last > MAXSPEC) {
        raise_error(m, 2);
        return false;
    }
    m.spec_id.set(last, id);
    m.spec_name(last) = m.spec_name(i);
    m.spec_dha(last) = m.spec_dha(i);
    m.spec_dhb(last) = m.spec_dhb(i);
    m.spec_gfw(last) = m.spec_gfw(i);
    m.spec_charge(last) = m.spec_charge(i);
    m.spec_dh(last) = m.spec_dh(i);
    m.spec_min_logk(last) = m.spec_min_logk(i);
    m.spec_max_logk(last) = m.spec_max_logk(i);
    m.spec_log_gamma(last) = m.spec_log_gamma(i);
    m.spec_conc(last) = m.spec_conc(i);
    m.spec_alk(last) = m.spec_alk(i);
    m.spec_logk(last) = 0.0;
    for (int j = 1; j <= MAXCOMP; ++j) {
        m.stoich_r4(last, j) = m.stoich_r4(i, j);
        m.stoich(last, j) = m.stoich(i, j);
    }
    rotate_species(m, m.n_type(1) + 1, last);
    m.n_type(1) += 1;
    return true;
}

}  // namespace model
