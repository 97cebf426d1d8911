// Step control of the Newton iteration far from the solution:
//   1. a mass balance of positive terms with a positive total is far from closing when its
//      species hold more than FAR_RATIO times its total, or less than a FAR_RATIO-th of it;
//   2. while any balance is far, the iteration closes the far ones one after another, the
//      farthest first, each by its own component's activity alone: the change of ln X that
//      makes sum a(i,j) c(i) = T(j), solved as ln(sum) = ln(T), which is near-linear in ln X;
//      the concentrations follow each change before the next balance is taken.
// Far from closing, the terms of a balance are exponential in the log activities, and a
// Newton step on the activities falls short (where a complex of order n in a component
// dominates, it takes only the fraction 1/n off that activity) or overshoots by decades.
// Once every balance is within the ratio, the Newton steps take over.
#include "model/solver/far_balance.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/ops.h"

namespace model {

namespace {

constexpr double FAR_DECADES = 3.0;       // log10 of FAR_RATIO
constexpr double NEGATIVE_SHARE = 1.0e-3;  // of a sum, below which its negative terms are ignored
constexpr double BALANCED = 1.0e-3;       // |ln(sum / T)| at which a balance counts as closed
constexpr int MAX_TRIES = 30;             // Newton steps of one balance
constexpr double MAX_CHANGE = 300.0;      // decades an activity may change in one step
constexpr double MAX_EXPONENT = 700.0;    // of a term exp(...): beyond it the term is held there
constexpr double MIN_LOG_CONC = -100.0;   // lower bound of a log concentration
const double LN10 = std::log(10.0);

bool is_potential_component(int id) { return id >= 811 && id <= 859 && id % 10 >= 3; }

// |ln(sum / T)| of balance j when it has a log form (positive terms, positive total), with
// its sum and the magnitude of its negative terms as given; 0 when it has none.
double log_ratio(const Model& m, int j, double sum, double negative) {
    const double total = m.comp_total(j);
    if (!(total >= m.tiny) || !(sum > 0.0) || negative > NEGATIVE_SHARE * sum) return 0.0;
    return std::fabs(std::log(sum / total));
}

bool has_log_form(const Model& m, int j, int q) {
    return j != q && !is_potential_component(m.comp_id(j)) && !is_dplane_component(m, j);
}

// Sum of the terms a(i,j) c(i) of balance j as the concentrations stand, and of the
// magnitudes of its negative terms.
void balance_sums(const Model& m, int j, double& sum, double& negative) {
    sum = negative = 0.0;
    for (int p = 1; p <= m.comp_nspec(j); ++p) {
        const int i = m.comp_spec_list(j, p);
        const double t = m.stoich(i, j) * m.spec_conc(i);
        sum += t;
        if (t < 0.0) negative -= t;
    }
}

// The change delta of ln X(j) (X(j) becomes X(j) exp(-delta)) that closes balance j with
// the other activities held: Newton steps on ln(sum) - ln(T), whose slope is minus the mean
// mass-action coefficient of component j in its terms, weighted by the terms.
double closing_change(const Model& m, int j) {
    const double log_total = std::log(m.comp_total(j));
    double delta = 0.0;
    for (int k = 0; k < MAX_TRIES; ++k) {
        double sum = 0.0, weighted = 0.0;
        for (int p = 1; p <= m.comp_nspec(j); ++p) {
            const int i = m.comp_spec_list(j, p);
            const double a = m.stoich(i, j);
            const double b = m.stoich_r4(i, j);
            const double t = a * std::exp(std::min(MAX_EXPONENT, m.spec_log_conc(i) * LN10 - delta * b));
            sum += t;
            weighted += b * t;
        }
        if (!(sum > 0.0)) break;
        const double h = std::log(sum) - log_total;
        const double order = weighted / sum;
        if (std::fabs(h) < BALANCED || !(order > 0.0)) break;
        delta = std::clamp(delta + h / order, -MAX_CHANGE * LN10, MAX_CHANGE * LN10);
    }
    return delta;
}

// Applies the change: the activity of component j and the concentrations of its species.
void change_activity(Model& m, int j, double delta) {
    m.comp_log_activity(j) -= delta / LN10;
    m.comp_activity(j) = std::pow(10.0, m.comp_log_activity(j));
    for (int p = 1; p <= m.comp_nspec(j); ++p) {
        const int i = m.comp_spec_list(j, p);
        const double b = m.stoich_r4(i, j);
        if (b == 0.0f) continue;
        m.spec_log_conc(i) = std::max(MIN_LOG_CONC, m.spec_log_conc(i) - b * delta / LN10);
        m.spec_conc(i) = std::pow(10.0, m.spec_log_conc(i));
    }
}

}  // namespace

bool is_dplane_component(const Model& m, int j) {
    if (m.ads_class != 3) return false;
    for (int k = 1; k <= MAXSURF; ++k)
        if (m.surf_solid(k) >= m.tiny && m.surf_psid_comp(k) == j) return true;
    return false;
}

bool far_from_balance(const Model& m, int n, int q) {
    const double far = FAR_DECADES * LN10;
    for (int j = 1; j <= n; ++j)
        if (has_log_form(m, j, q) && log_ratio(m, j, m.term_sum(j), m.term_neg(j)) > far) return true;
    return false;
}

void close_far_balances(Model& m, int n, int q) {
    show(m, 6);
    const double far = FAR_DECADES * LN10;
    std::array<int, MAXCOMP> rows{};
    std::array<double, MAXCOMP> how_far{};
    int count = 0;
    for (int j = 1; j <= n; ++j) {
        if (!has_log_form(m, j, q)) continue;
        const double r = log_ratio(m, j, m.term_sum(j), m.term_neg(j));
        if (r <= far) continue;
        rows[static_cast<std::size_t>(count)] = j;
        how_far[static_cast<std::size_t>(j - 1)] = r;
        ++count;
    }
    std::stable_sort(rows.begin(), rows.begin() + count, [&](int a, int b) {
        return how_far[static_cast<std::size_t>(a - 1)] > how_far[static_cast<std::size_t>(b - 1)];
    });
    for (int k = 0; k < count; ++k) {
        const int j = rows[static_cast<std::size_t>(k)];
        double sum = 0.0, negative = 0.0;
        balance_sums(m, j, sum, negative);  // after the changes before it
        if (log_ratio(m, j, sum, negative) <= far) continue;
        change_activity(m, j, closing_change(m, j));
    }
}

}  // namespace model
