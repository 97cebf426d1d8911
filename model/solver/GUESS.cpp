// Improved initial activity guesses, from the totals, the pH and pe guesses and the
// constants of the dominant species, before the first iteration of a problem.
//
// GUESS:
//   1. h from the fixed pH or the H+ guess (no H+ at all: nothing to improve).
//   2. e from the fixed pe or the electron guess (1 when neither is known).
//   3. Single-component estimates (GUESS1).
//   4. CO3-2 from a fixed CO2(g) partial pressure; then U(IV) and U(VI) from their
//      hydrolysis and carbonate complexes.
//   5. Redox pairs fixed in the problem (H+ and electron present): the second component
//      from the pair total, the first one from it. Besides the couples of the formulas'
//      table, every couple the database ships: NH4+/NO2-, NO2-/NO3-, U+4/UO2+2, CH4/CO3-2.
//   6. Three-component groups (Cr, Se, N) when both of their pairs are fixed.
//   7. The box of improved guesses in the report.
// GUESS1: for each refinable component with a total, total / (sum of its dominant species
// relative to the free component); Hg(II) and Cu(II) from quadratics.
//
// A constant of a species that the problem does not hold counts as 0: its term vanishes.
// An estimate that is not a finite positive activity leaves the guess as it was.
#include <cmath>

#include "model/ops.h"

namespace model {

namespace {

constexpr int H_ION = 330;
constexpr int ELECTRON = 1;
constexpr int CARBONATE = 140;
constexpr int CO2_GAS = 3301403;

// x to the integer power n (n >= 0).
double pw(double x, int n) {
    double r = 1.0;
    for (int k = 0; k < n; ++k) r *= x;
    return r;
}

// The constant of species `id`, 10^log K, or 0 when the problem lacks the species.
double K(const Model& m, int id) {
    const int i = IADY(m, id);
    return i == 0 ? 0.0 : std::pow(10.0, m.spec_logk(i));
}

// Sets the activity guess of component j; false (guess kept) when v is no usable activity.
bool set_x(Model& m, int j, double v) {
    if (j == 0 || !std::isfinite(v) || v <= 0.0) return false;
    m.comp_activity(j) = v;
    m.comp_log_activity(j) = std::log10(v);
    m.comp_refine(j) = 'r';
    return true;
}

// Positive root of a x^2 + b x + c = 0 (c = -S); -c/b when the root comes out below tiny
// or a vanishes (the equation is then linear).
double positive_root(const Model& m, double a, double b, double c) {
    if (std::abs(a) < m.tiny) return -c / b;
    const double x = (std::sqrt(b * b - 4.0 * a * c) - b) / (2.0 * a);
    return (x < m.tiny || !std::isfinite(x)) ? -c / b : x;
}

// ---- hydrolysis sums shared by the single-component estimates and the pair blocks

// Cr(III) (211): free ion and its hydroxo species relative to the free ion.
double cr3_sum(const Model& m, double h) {
    return 1 + h * h * K(m, 2113300) + h * K(m, 2113301) + K(m, 2113302) / h + K(m, 2113303) / pw(h, 2) +
           K(m, 2113304) / pw(h, 2);
}

// Cu(II) (231): free ion and its mononuclear hydroxo species relative to the free ion.
double cu2_sum(const Model& m, double h) {
    return 1 + K(m, 2313300) / h + h * h * K(m, 2313301) + K(m, 2313302) / pw(h, 3) + K(m, 2313303) / pw(h, 4);
}

// ---- single-component estimates

// Denominator D of X = T / D of a component estimated from its hydrolysis or protonation;
// 0 for a component without such an estimate.
double single_denominator(const Model& m, int id, double h) {
    switch (id) {
    case 140: return 1 + h * K(m, 3301400) + h * h * K(m, 3301401);
    case 580: return 1 + h * K(m, 3305800) + h * h * K(m, 3305801);
    case 30:
        return 1 + K(m, 303300) / h + K(m, 303301) / pw(h, 2) + K(m, 303303) / pw(h, 3) + K(m, 303302) / pw(h, 4);
    case 732: return 1 + h * K(m, 3307320);
    case 730: return 1 + h * K(m, 3307300);
    case 281:
        return 1 + K(m, 2813300) / h + K(m, 2813301) / pw(h, 2) + K(m, 2813302) / pw(h, 3) +
               K(m, 2813303) / pw(h, 4);
    case 280: return 1 + K(m, 2803300) / h + K(m, 2803302) / pw(h, 2);
    case 470: return 1 + K(m, 4703300) / h + K(m, 4703301) / pw(h, 3);
    case 61: return 1 + K(m, 3300611) / h + K(m, 3300612) / pw(h, 2) + K(m, 3300613) / pw(h, 3);
    case 60:
        return 1 + K(m, 3300600) / h + K(m, 3300601) / pw(h, 2) + K(m, 3300602) / pw(h, 3) + h * K(m, 3300603);
    case 211: return cr3_sum(m, h);
    case 212: return 1 + h * K(m, 2123300) + h * h * K(m, 2123301) + h * h * K(m, 2123302);
    case 361: return 1 + h * h * K(m, 3613300) + h * K(m, 3613302) + K(m, 3613303) / h;
    case 760: return 1 + h * K(m, 3307600) + K(m, 3307601) / h;
    case 761: return 1 + h * K(m, 3307610) + K(m, 3307611) / h;
    case 762: return 1 + h * K(m, 3307620);
    case 740:
        return 1 + h * K(m, 7403302) + K(m, 7400020) / h + K(m, 7403301) / h + h * K(m, 7403300) +
               K(m, 7400021);
    case 741: return 1 + h * h * K(m, 7413300) + K(m, 7410021);
    case 870: return 1 + K(m, 8703300) / h;
    case 871:
        return 1 + pw(h, 3) * K(m, 8713300) + h * h * K(m, 8713301) + h * K(m, 8713302) + K(m, 8713303) / h;
    case 770: return 1 + K(m, 3307700) / h + K(m, 3307701) / pw(h, 2);
    default: return 0.0;
    }
}

// Hg(II) (360) from e K3600000 y^2 + 2 y - 2 T = 0 (Hg2+2 and Hg+2), X = y^2.
void estimate_mercury(Model& m, int j, double t, double e) {
    if (IADY(m, 3600000) == 0) return;
    const double ek = e * K(m, 3600000);
    double y = (std::sqrt(4.0 + 8.0 * ek * t) - 2.0) / (2.0 * ek);
    if (!(std::abs(y) >= m.tiny)) y = t;
    set_x(m, j, y * y);
}

// Cu(II) (231) with the dimer Cu2(OH)2+2: a x^2 + D x - T = 0.
void estimate_copper2(Model& m, int j, double t, double h) {
    const double d = cu2_sum(m, h);
    const double a = K(m, 2313304) / pw(h, 2);
    double x = std::abs(a) < m.tiny ? t / d : (std::sqrt(d * d + 4.0 * a * t) - d) / (2.0 * a);
    if (!(std::abs(x) >= m.tiny)) x = t / d;
    set_x(m, j, x);
}

// ---- redox pairs fixed in the problem

struct Pair {
    int id;  // the fixed-activity pair species
    int a;   // component whose guess follows from that of b
    int b;   // component estimated from the pair total
};

constexpr Pair PAIRS[] = {
    {7307320, 730, 732}, {2802810, 280, 281}, {4704710, 470, 471}, {600610, 60, 61},
    {2102110, 210, 211}, {2112120, 212, 211}, {3603610, 360, 361}, {2302310, 230, 231},
    {7607610, 760, 761}, {7617620, 762, 761}, {7407410, 740, 741}, {8708710, 870, 871},
    // The further couples of the database, nitrogen chained through NO2- like selenium.
    {4904910, 490, 491}, {4914920, 492, 491}, {8908920, 890, 892}, {1401410, 141, 140},
};

// N(-3): NH4+ and NH3 relative to NH4+.
double nh4_sum(const Model& m, double h) { return 1 + K(m, 4903300) / h; }

// Dissolved N2, formed from NO3- (2 NO3- + 10 e- + 12 H+ - 6 H2O), as twice its amount in
// terms of x = X(NO2-) through the NO2-/NO3- couple: 2 K3304920 e^6 h^8 / K4914920^2 x^2.
// Where N2 is stable it holds nearly all the nitrogen, so the estimate is a quadratic.
double n2_coef(const Model& m, double h, double e) {
    const double k = K(m, 4914920);
    return 2 * (pw(e, 6) * pw(h, 8)) * K(m, 3304920) / (k * k);
}

// The activity of CO3-2 as the guesses stand, 0 without carbonate.
double carbonate(const Model& m) {
    const int j = IADX(m, CARBONATE);
    return j == 0 ? 0.0 : m.comp_activity(j);
}

// U(IV) and U(VI): the free ion and its mononuclear hydroxo and carbonate species
// relative to it (c: the activity of CO3-2).
double u4_sum(const Model& m, double h, double c) {
    return 1 + K(m, 8903300) / h + K(m, 8903301) / pw(h, 2) + K(m, 8903302) / pw(h, 3) + K(m, 8903303) / pw(h, 4) +
           K(m, 8901400) * pw(c, 4) + K(m, 8901401) * pw(c, 5);
}
double u6_sum(const Model& m, double h, double c) {
    return 1 + K(m, 8923300) / h + K(m, 8923303) / pw(h, 3) + K(m, 8923304) / pw(h, 4) + K(m, 8921400) * c +
           K(m, 8921401) * pw(c, 2) + K(m, 8921402) * pw(c, 3);
}

// Uranium in either state from its total: X = T / D with the sums above, once the
// carbonate guess is made (nearly all the uranium of a carbonate water is in its
// carbonate complexes).
void estimate_uranium(Model& m, double h) {
    const double c = carbonate(m);
    for (int j = 1; j <= m.n_comp; ++j) {
        const double t = m.comp_total(j);
        if (m.comp_refine(j) == 'n' || !(t > m.tiny)) continue;
        if (m.comp_id(j) == 890) set_x(m, j, t / u4_sum(m, h, c));
        if (m.comp_id(j) == 892) set_x(m, j, t / u6_sum(m, h, c));
    }
}

const Pair* find_pair(int id) {
    for (const Pair& p : PAIRS)
        if (p.id == id) return &p;
    return nullptr;
}

// X(b) of a pair from its total s.
double pair_b(const Model& m, int id, double s, double h, double e) {
    const double k = K(m, id);
    switch (id) {
    case 7307320: return s / (1 + pw(e, 8) * pw(h, 9) * k + pw(e, 8) * pw(h, 10) * k * K(m, 3307300) + h * K(m, 3307320));
    case 2802810:
        return s / (1 + e * k + e * k * K(m, 2803300) / h + e * k * K(m, 2803302) / pw(h, 2) + K(m, 2813300) / h +
                    K(m, 2813301) / pw(h, 2) + K(m, 2813302) / pw(h, 3) + K(m, 2813303) / pw(h, 4));
    case 4704710:
        return s / (1 + e * k + e * k * K(m, 4703300) / h + e * k * K(m, 4703301) / pw(h, 3) +
                    k * K(m, 4700020) / (pw(e, 4) * pw(h, 8)) + k * K(m, 4700021) / (pw(e, 3) * pw(h, 8)));
    case 600610:
        return s / (1 + e * e * h * h * k + e * e * h * k * K(m, 3300600) + e * e * k * K(m, 3300601) +
                    e * e * k * K(m, 3300602) / h + e * e * pw(h, 3) * k * K(m, 3300603) + K(m, 3300611) / h +
                    K(m, 3300612) / pw(h, 2) + K(m, 3300613) / pw(h, 3));
    case 2102110: return s / (e * h * h * k + cr3_sum(m, h));
    case 2112120: {
        const double r = pw(e, 3) * k;  // e^3 K2112120
        return s / (1 / (r * pw(h, 6)) + cr3_sum(m, h) + K(m, 2123300) / (r * pw(h, 5)) +
                    K(m, 2123301) / (r * pw(h, 4)) + K(m, 2123302) / (r * pw(h, 4)));
    }
    case 3603610: {
        const double a = 2 * e * e * pw(h, 4) * k;
        const double b = 1 + e * e * h * h * std::sqrt(k) * K(m, 3600000) + h * h * K(m, 3613300) +
                         h * K(m, 3613302) + K(m, 3613303) / h;
        return positive_root(m, a, b, -s);
    }
    case 2302310: {
        const double a = K(m, 2313304) / pw(h, 2);
        const double b = e * k + cu2_sum(m, h);
        return positive_root(m, a, b, -s);
    }
    case 7607610:
        return s / (1 + pw(e, 6) * pw(h, 6) * k + pw(e, 6) * pw(h, 7) * K(m, 3307600) +
                    pw(e, 6) * pw(h, 5) * K(m, 3307601) + h * K(m, 3307610) + K(m, 3307611) / h);
    case 7617620:
        return s / (1 + 1 / (e * e * pw(h, 3) * k) + h * K(m, 3307610) + K(m, 3307611) / h +
                    K(m, 3307620) / (e * e * h * h * k));
    case 7407410:
        return s / (1 + e * e * pw(h, 3) * k + e * e * pw(h, 4) * k * K(m, 7403302) + e * e * h * h * k * K(m, 7400020) +
                    e * e * h * h * k * K(m, 7403301) + e * e * pw(h, 4) * k * K(m, 7403300) +
                    e * e * pw(h, 3) * k * K(m, 7400021) + h * h * K(m, 7413300) + K(m, 7410021));
    case 8708710:
        return s / (1 + e * e * pw(h, 3) * k + e * e * h * h * k * K(m, 8703300) + pw(h, 3) * K(m, 8713300) +
                    h * h * K(m, 8713301) + h * K(m, 8713302) + K(m, 8713303) / h);
    case 4904910: return s / (1 + pw(e, 6) * pw(h, 8) * k * nh4_sum(m, h));
    case 4914920: return positive_root(m, n2_coef(m, h, e), 1 + 1 / (e * e * h * h * k), -s);
    case 8908920: return s / (e * e * pw(h, 4) * k * u4_sum(m, h, carbonate(m)) + u6_sum(m, h, carbonate(m)));
    case 1401410: return s / (1 + pw(e, 8) * pw(h, 10) * k + h * K(m, 3301400) + h * h * K(m, 3301401));
    default: return 0.0;
    }
}

// X(a) of a pair from X(b).
double pair_a(const Model& m, int id, double xb, double h, double e) {
    const double k = K(m, id);
    switch (id) {
    case 7307320: return pw(e, 8) * pw(h, 9) * k * xb;
    case 2802810: return e * k * xb;
    case 4704710: return e * k * xb;
    case 600610: return e * e * h * h * k * xb;
    case 2102110: return e * h * h * k * xb;
    case 2112120: return xb / (pw(e, 3) * pw(h, 6) * k);
    case 3603610: return e * e * pw(h, 4) * k * xb * xb;
    case 2302310: return e * k * xb;
    case 7607610: return pw(e, 6) * pw(h, 6) * k * xb;
    case 7617620: return xb / (e * e * pw(h, 3) * k);
    case 7407410: return e * e * pw(h, 3) * k * xb;
    case 8708710: return e * e * pw(h, 3) * k * xb;
    case 4904910: return pw(e, 6) * pw(h, 8) * k * xb;
    case 4914920: return xb / (e * e * h * h * k);
    case 8908920: return e * e * pw(h, 4) * k * xb;
    case 1401410: return pw(e, 8) * pw(h, 10) * k * xb;
    default: return 0.0;
    }
}

// Positions of two components, the first placed before the second (exchanged when needed).
void order_before(Model& m, int id_first, int id_second, int& first, int& second) {
    first = IADX(m, id_first);
    second = IADX(m, id_second);
    if (first != 0 && second != 0 && first > second) {
        EXCOL(m, first, second);
        first = IADX(m, id_first);
        second = IADX(m, id_second);
    }
}

// Which of the pairs that make up a three-component group the problem fixes.
struct GroupFlags {
    char cr32 = 'n';  // 2102110, Cr(II)/Cr(III)
    char cr36 = 'n';  // 2112120, Cr(III)/Cr(VI)
    char se24 = 'n';  // 7607610, Se(-II)/Se(IV)
    char se46 = 'n';  // 7617620, Se(IV)/Se(VI)
    char n33 = 'n';   // 4904910, N(-III)/N(III)
    char n35 = 'n';   // 4914920, N(III)/N(V)
};

void redox_pair(Model& m, const Pair& p, double h, double e, GroupFlags& g) {
    if (p.id == 2102110) g.cr32 = 'y';
    if (p.id == 2112120) g.cr36 = 'y';
    if (p.id == 7607610) g.se24 = 'y';
    if (p.id == 7617620) g.se46 = 'y';
    if (p.id == 4904910) g.n33 = 'y';
    if (p.id == 4914920) g.n35 = 'y';
    int ja = 0, jb = 0;
    order_before(m, p.a, p.b, ja, jb);
    if (ja == 0 || jb == 0) return;
    const double s = p.id == 3603610 ? 2 * m.comp_total(ja) + m.comp_total(jb) : m.comp_total(ja) + m.comp_total(jb);
    if (m.comp_refine(jb) == 'n' || s <= m.tiny) return;
    set_x(m, jb, pair_b(m, p.id, s, h, e));
    if (m.comp_refine(ja) == 'n') return;
    set_x(m, ja, pair_a(m, p.id, m.comp_activity(jb), h, e));
}

// A three-component group: `mid` estimated from the total of all three, once `low` and
// `high` are placed before it.
void group(Model& m, int low, int mid, int high, double d) {
    int jl = 0, jm = 0, jh = 0;
    order_before(m, low, mid, jl, jm);
    order_before(m, high, mid, jh, jm);
    if (jl == 0 || jm == 0 || jh == 0) return;
    const double s = m.comp_total(jl) + m.comp_total(jm) + m.comp_total(jh);
    if (m.comp_refine(jm) != 'n' && s > m.tiny) set_x(m, jm, s / d);
}

void chromium_group(Model& m, double h, double e) {
    const double r = pw(e, 3) * K(m, 2112120);  // e^3 K2112120
    const double d = e * h * h * K(m, 2102110) + cr3_sum(m, h) + 1 / (r * pw(h, 6)) + K(m, 2123300) / (r * pw(h, 5)) +
                     K(m, 2123301) / (r * pw(h, 4)) + K(m, 2123302) / (r * pw(h, 4));
    group(m, 210, 211, 212, d);
}

void selenium_group(Model& m, double h, double e) {
    const double k2 = K(m, 7617620);
    const double d = 1 + pw(e, 6) * pw(h, 6) * K(m, 7607610) + 1 / (e * e * pw(h, 3) * k2) +
                     pw(e, 6) * pw(h, 7) * K(m, 3307600) + pw(e, 6) * pw(h, 5) * K(m, 3307601) + h * K(m, 3307610) +
                     K(m, 3307611) / h + K(m, 3307620) / (e * e * h * h * k2);
    group(m, 760, 761, 762, d);
}

// Nitrogen: NO2- from the total of NH4+, NO2-, NO3- and N2 (a quadratic); NH4+ and NO3-
// then follow from it by their couples, so that all guesses agree with pe (the nitrogen of
// a water often sits in one form while its total is given in another).
void nitrogen_group(Model& m, double h, double e) {
    int jl = 0, jm = 0, jh = 0;
    order_before(m, 490, 491, jl, jm);
    order_before(m, 492, 491, jh, jm);
    if (jl == 0 || jm == 0 || jh == 0) return;
    const double s = m.comp_total(jl) + m.comp_total(jm) + m.comp_total(jh);
    if (m.comp_refine(jm) == 'n' || s <= m.tiny) return;
    const double d = 1 + pw(e, 6) * pw(h, 8) * K(m, 4904910) * nh4_sum(m, h) + 1 / (e * e * h * h * K(m, 4914920));
    if (!set_x(m, jm, positive_root(m, n2_coef(m, h, e), d, -s))) return;
    const double x = m.comp_activity(jm);
    for (int id : {4904910, 4914920}) {
        const Pair& p = *find_pair(id);
        const int ja = IADX(m, p.a);
        if (m.comp_refine(ja) != 'n') set_x(m, ja, pair_a(m, p.id, x, h, e));
    }
}

// ---- the report box

void write_box(Model& m) {
    static const fio::Format& head = fio::layout(
        "(///,T16,'----------------------------------------','--------------',/,T15,'|',2X,"
        "'IMPROVED ACTIVITY GUESSES PRIOR TO',' FIRST ITERATION:',1X,'|')");
    static const fio::Format& line =
        fio::layout("(1X,T15,'|',7X,A12,T35,'Log activity guess:',2X,F7.2,T70,'|')");
    static const fio::Format& tail = fio::layout(
        "(1X,T15,'|',T70,'|',/,T16,'--------------------------','----------------------------')");
    fio::RecordSink& out = m.unit(m.unit_output);
    bool any = false;
    for (int j = 1; j <= m.n_comp; ++j) {
        if (m.comp_refine(j) != 'r') continue;
        if (!any) fio::write(out, head);
        any = true;
        const int i = IADY(m, m.comp_id(j));
        const common::Text<12> name = i != 0 ? m.spec_name(i) : common::Text<12>();
        fio::write(out, line, name, m.comp_log_activity(j));
    }
    if (any) fio::write(out, tail);
}

}  // namespace

void GUESS1(Model& m, double h, double e) {
    for (int j = 1; j <= m.n_comp; ++j) {
        const double t = m.comp_total(j);
        if (m.comp_refine(j) == 'n' || t < m.tiny) continue;
        const int id = m.comp_id(j);
        if (id == 360) {
            estimate_mercury(m, j, t, e);
        } else if (id == 231) {
            estimate_copper2(m, j, t, h);
        } else {
            const double d = single_denominator(m, id, h);
            if (d != 0.0 && t > m.tiny) set_x(m, j, t / d);
        }
    }
}

void GUESS(Model& m) {
    const int jh = IADX(m, H_ION);
    double h = 0.0;
    if (m.ph_flag == 'y') h = std::pow(10.0, -m.ph_fixed);
    else if (jh == 0) return;
    else h = std::pow(10.0, m.comp_log_activity(jh));

    const int je = IADX(m, ELECTRON);
    double e = 1.0;  // no pe known: the electron terms keep their constants alone
    if (m.pe_flag == 'y') e = std::pow(10.0, -m.pe_fixed);
    else if (je != 0) e = std::pow(10.0, m.comp_log_activity(je));

    GUESS1(m, h, e);

    const int first3 = m.first_of_type(3);
    const int last3 = first3 + m.n_type(3) - 1;
    for (int i = first3; i <= last3; ++i) {
        if (m.spec_id(i) != CO2_GAS) continue;
        const int jc = IADX(m, CARBONATE);
        if (jc != 0 && m.comp_refine(jc) != 'n') set_x(m, jc, 1.0 / (h * h * K(m, CO2_GAS)));
    }
    estimate_uranium(m, h);

    if (IADX(m, H_ION) != 0 && IADX(m, ELECTRON) != 0) {
        GroupFlags g;
        for (int i = first3; i <= last3; ++i)
            if (const Pair* p = find_pair(m.spec_id(i))) redox_pair(m, *p, h, e, g);
        if (g.cr32 == 'y' && g.cr36 == 'y') chromium_group(m, h, e);
        if (g.se24 == 'y' && g.se46 == 'y') selenium_group(m, h, e);
        if (g.n33 == 'y' && g.n35 == 'y') nitrogen_group(m, h, e);
    }

    write_box(m);
}

}  // namespace model
