// The phase rule's test of a solid against the fixed species:
//   1. fixed_combination: a species with a usable coefficient in a component that none of
//      the fixed species has is no combination of them; otherwise the stoichiometry of the
//      fixed species, orthonormalized one after another (modified Gram-Schmidt, twice); a
//      species is their combination when what remains of its stoichiometry has no
//      coefficient above 0.001, the smallest that the elimination can take as a pivot; the
//      coefficients from the triangular factor;
//   2. leaving_solid: the ratio test of a simplex step, amount / coefficient, over the
//      finite solids with a positive coefficient;
//   3. no_assemblage: the names of the species that no assemblage can hold together, and
//      error 11.
#include "model/solids/phase_rule.h"

#include <cmath>

#include "model/ops.h"

namespace model {

namespace {

constexpr double kUsable = 0.001;     // coefficients below this cannot be a pivot
constexpr double kIndependent = 1e-9;  // relative length below which a fixed row adds nothing
constexpr double kPositive = 1e-9;    // smallest coefficient that makes a solid give way

using Vector = std::array<double, MAXCOMP>;

double dot(const Vector& a, const Vector& b, int n) {
    double s = 0.0;
    for (int j = 0; j < n; ++j) s += a[static_cast<std::size_t>(j)] * b[static_cast<std::size_t>(j)];
    return s;
}

Vector row_of(const Model& m, int i) {
    Vector v{};
    for (int j = 1; j <= m.n_comp; ++j) v[static_cast<std::size_t>(j - 1)] = m.stoich(i, j);
    return v;
}

// Removes from w its parts along the first r basis vectors, twice; adds them to h.
void project_out(const std::array<Vector, MAXCOMP>& q, int r, int n, Vector& w, Vector& h) {
    for (int pass = 0; pass < 2; ++pass)
        for (int l = 0; l < r; ++l) {
            const double c = dot(q[static_cast<std::size_t>(l)], w, n);
            h[static_cast<std::size_t>(l)] += c;
            for (int j = 0; j < n; ++j)
                w[static_cast<std::size_t>(j)] -= c * q[static_cast<std::size_t>(l)][static_cast<std::size_t>(j)];
        }
}

// True when species i has a usable coefficient in a component in which no fixed species
// has any: what remains of its stoichiometry there after the projection is that
// coefficient itself.
bool has_own_component(const Model& m, int i) {
    const int first = m.n_diss() + 1;
    const int last = m.n_diss() + m.n_type(3) + m.n_type(4);
    for (int j = 1; j <= m.n_comp; ++j) {
        if (!(std::fabs(m.stoich(i, j)) > kUsable)) continue;
        bool in_fixed = false;
        for (int k = first; k <= last && !in_fixed; ++k) in_fixed = m.stoich(k, j) != 0.0;
        if (!in_fixed) return true;
    }
    return false;
}

}  // namespace

Combination fixed_combination(const Model& m, int i) {
    Combination out;
    if (has_own_component(m, i)) return out;
    const int n = m.n_comp;
    const int n_fixed = m.n_type(3) + m.n_type(4);
    const int n_diss = m.n_diss();
    // Only the parts in use are written and read: no need to clear them.
    std::array<Vector, MAXCOMP> q;     // orthonormal basis
    std::array<Vector, MAXCOMP> r;     // r[l][b]: coefficient of basis vector l in basis row b
    std::array<int, MAXCOMP> fixed;    // fixed species (1 .. F) of basis row b
    int rank = 0;
    for (int k = 1; k <= n_fixed; ++k) {
        Vector w = row_of(m, n_diss + k);
        const double length = std::sqrt(dot(w, w, n));
        Vector h{};
        project_out(q, rank, n, w, h);
        const double rest = std::sqrt(dot(w, w, n));
        if (!(rest > kIndependent * length)) continue;  // adds nothing: it keeps coefficient 0
        for (int j = 0; j < n; ++j) w[static_cast<std::size_t>(j)] /= rest;
        h[static_cast<std::size_t>(rank)] = rest;
        q[static_cast<std::size_t>(rank)] = w;
        for (int l = 0; l <= rank; ++l) r[static_cast<std::size_t>(l)][static_cast<std::size_t>(rank)] = h[static_cast<std::size_t>(l)];
        fixed[static_cast<std::size_t>(rank)] = k;
        ++rank;
    }
    Vector w = row_of(m, i);
    Vector c{};
    project_out(q, rank, n, w, c);
    for (int j = 0; j < n; ++j)
        if (std::fabs(w[static_cast<std::size_t>(j)]) > kUsable) return out;
    out.dependent = true;
    // Back substitution in the triangular factor: sum_b r[l][b] x[b] = c[l].
    Vector x{};
    for (int l = rank - 1; l >= 0; --l) {
        double s = c[static_cast<std::size_t>(l)];
        for (int b = l + 1; b < rank; ++b) s -= r[static_cast<std::size_t>(l)][static_cast<std::size_t>(b)] * x[static_cast<std::size_t>(b)];
        x[static_cast<std::size_t>(l)] = s / r[static_cast<std::size_t>(l)][static_cast<std::size_t>(l)];
    }
    for (int b = 0; b < rank; ++b) out.coef[static_cast<std::size_t>(fixed[static_cast<std::size_t>(b)] - 1)] = x[static_cast<std::size_t>(b)];
    return out;
}

int leaving_solid(const Model& m, const Combination& c) {
    const int n_diss = m.n_diss();
    int leaving = 0;
    double least = 0.0;
    for (int k = m.n_type(3) + 1; k <= m.n_type(3) + m.n_type(4); ++k) {
        const double a = c.coef[static_cast<std::size_t>(k - 1)];
        if (!(a > kPositive)) continue;
        const double ratio = std::max(0.0, m.spec_conc(n_diss + k)) / a;
        if (leaving == 0 || ratio < least) {
            leaving = n_diss + k;
            least = ratio;
        }
    }
    return leaving;
}

void no_assemblage(Model& m, int i, const int* with, int n) {
    static const fio::Format& head = fio::layout("('0','  NO ASSEMBLAGE: ',A12,' IS A COMBINATION OF')");
    static const fio::Format& names = fio::layout("(5X,5(A12,2X))");
    constexpr int kPerLine = 5;
    fio::RecordSink& out = m.unit(m.unit_output);
    fio::write(out, head, m.spec_name(i));
    for (int k = 0; k < n; k += kPerLine) {
        fio::Writer w(out, names);
        for (int l = k; l < n && l < k + kPerLine; ++l) w << m.spec_name(with[l]);
        w.end();
    }
    raise_error(m, 11);
}

}  // namespace model
