// The C interface: each handle holds the library's object; no exception crosses it (a
// failure to allocate gives NULL or -1, a library error its number and message).
#include "capi/corvane.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "api/corvane.h"

// Wraps one library object in each C handle and turns C arguments into calls on it. A caller opens
// a database, fills a problem, solves it, alone or in a batch, and reads figures from the result.
// Most calls that change a problem run through on(), which turns a NULL handle or an exception
// into -1, while result readers go through sweep_of, which checks the handle and the sweep number.
// Strings and value arrays handed back belong to their handle, so they must not be used after it
// is freed. Each handle has its own free or close call.
struct corvane_database {
    explicit corvane_database(const char* folder) : db(folder) {}
    corvane::Database db;
};
struct corvane_problem {
    corvane::Problem p;
};
struct corvane_result {
    corvane::Result r;
};
struct corvane_state {
    corvane::State s;
};
struct corvane_batch {
    corvane::BatchResult b;
};

namespace {

// Stands for a figure that is not there. NaN compares unequal even to itself, so callers have to
// test for it with isnan and not with ==.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Copies `text` into `to` of `size` bytes, cut short when it does not fit.
void copy_out(const std::string& text, char* to, std::size_t size) {
    // Must come before the subtraction below: size is unsigned, so 0 - 1 would wrap to a huge
    // count.
    if (!to || size == 0) return;
    // One byte is kept for the final NUL: "abcdef" into 4 bytes gives "abc" and the NUL.
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(to, text.data(), n);
    to[n] = '\0';
}

// Runs `f` on the problem; -1 for a NULL handle or a failure.
template <class F>
int on(corvane_problem* p, F f) {
    // The handle is tested before f runs, so the lambdas passed in can use the problem without a
    // check of their own. They may also throw to report a failure, as corvane_set_guess does; the
    // caller sees the same -1 for both cases.
    if (!p) return -1;
    try {
        f(p->p);
        return 0;
    } catch (...) {
        return -1;
    }
}

// Building a std::string from a null pointer is undefined, so a NULL name becomes an empty one
// here.
corvane::Ref ref(const char* name) { return corvane::Ref(std::string(name ? name : "")); }

const corvane::Equilibrium* sweep_of(const corvane_result* r, int sweep) {
    // With 3 sweeps, 0 to 2 pass, while -1 and 3 give null. The pointer returned leads into the
    // result's own list and lasts no longer than the result.
    if (!r || sweep < 0 || static_cast<std::size_t>(sweep) >= r->r.sweeps.size()) return nullptr;
    return &r->r.sweeps[static_cast<std::size_t>(sweep)];
}

// A NULL first argument matches nothing, so callers can pass on a quantity or kind unchecked. The
// second must not be NULL; it is a literal in the calls here. Letter case counts.
bool is(const char* a, const char* b) { return a && std::strcmp(a, b) == 0; }

// A name without blanks, in upper case.
std::string folded(const char* s) {
    std::string r;
    // NULL gives an empty string. The cast to unsigned char is needed because toupper is undefined
    // for negative char values. Example: "ca +2" becomes "CA+2".
    for (; s && *s; ++s)
        if (*s != ' ') r += static_cast<char>(std::toupper(static_cast<unsigned char>(*s)));
    return r;
}

// Figures of the solution as a whole, which need no name. Quantity names are matched exactly: "pH"
// is found, "ph" falls through to NaN.
double scalar(const corvane::Equilibrium& e, const char* q) {
    if (is(q, "temperature")) return e.temperature;
    if (is(q, "sweep_value")) return e.sweep_value;
    if (is(q, "ionic_strength")) return e.ionic_strength;
    if (is(q, "pH")) return e.pH;
    if (is(q, "pe")) return e.pe;
    if (is(q, "charge_imbalance")) return e.charge_imbalance;
    if (is(q, "carbonate_alkalinity")) return e.carbonate_alkalinity;
    if (is(q, "noncarbonate_alkalinity")) return e.noncarbonate_alkalinity;
    return kNaN;
}

double named(const corvane::Equilibrium& e, const char* q, const char* name) {
    // The three lookups are tried in turn without an else, because one name may be both a species
    // and a component. When the species has no figure of the wanted quantity, the search goes on:
    // "dissolved" passes over the species and is answered by the component.
    if (const corvane::SpeciesFigures* s = e.find_species(name)) {
        if (is(q, "molality")) return s->molality;
        if (is(q, "activity")) return s->activity;
        if (is(q, "log_activity")) return s->log_activity;
        if (is(q, "gamma")) return s->gamma;
        if (is(q, "log_gamma")) return s->log_gamma;
    }
    if (const corvane::MineralFigures* m = e.find_mineral(name))
        if (is(q, "saturation_index")) return m->saturation_index;
    if (const corvane::ComponentFigures* c = e.find_component(name)) {
        if (is(q, "dissolved")) return c->dissolved;
        if (is(q, "sorbed")) return c->sorbed;
        if (is(q, "precipitated")) return c->precipitated;
        if (is(q, "dissolved_percent")) return c->dissolved_percent;
        if (is(q, "sorbed_percent")) return c->sorbed_percent;
        if (is(q, "precipitated_percent")) return c->precipitated_percent;
    }
    return kNaN;
}

}  // namespace

extern "C" {

corvane_database* corvane_open(const char* folder, char* message, size_t size) {
    // Cleared first so that a message left from an earlier call is not taken for a new failure.
    copy_out("", message, size);
    try {
        // If the constructor throws, new releases the memory itself, so the handlers only have to
        // copy the message.
        return new corvane_database(folder ? folder : "");
    } catch (const std::exception& e) {
        copy_out(e.what(), message, size);
    } catch (...) {
        copy_out("corvane: the database could not be read", message, size);
    }
    return nullptr;
}

// Deleting a null pointer does nothing, so NULL is accepted here and in the free functions below.
void corvane_close(corvane_database* db) { delete db; }

// The nothrow form returns NULL when the allocation fails, where plain new would throw bad_alloc.
corvane_problem* corvane_problem_new(void) { return new (std::nothrow) corvane_problem(); }

corvane_problem* corvane_problem_copy(const corvane_problem* p) {
    if (!p) return nullptr;
    try {
        // Copies the whole problem into a new handle, which the caller must free separately from
        // the source.
        return new corvane_problem(*p);
    } catch (...) {
        return nullptr;
    }
}

void corvane_problem_free(corvane_problem* p) { delete p; }

int corvane_set_title(corvane_problem* p, const char* title, const char* title2) {
    return on(p, [&](corvane::Problem& q) {
        // NULL clears a title line; both lines are set on each call, so passing only the first
        // blanks the second.
        q.title = title ? title : "";
        q.title2 = title2 ? title2 : "";
    });
}

int corvane_set_temperature(corvane_problem* p, double celsius) {
    return on(p, [&](corvane::Problem& q) { q.temperature = celsius; });
}

int corvane_set_units(corvane_problem* p, int units) {
    // The check precedes the cast so that only 0 to 4 become a units value. The cast goes by
    // number, so the order of the C enum has to stay in step with corvane::Units.
    if (units < CORVANE_MOL_KG || units > CORVANE_PPM) return -1;
    return on(p, [&](corvane::Problem& q) { q.units = static_cast<corvane::Units>(units); });
}

int corvane_add_component(corvane_problem* p, const char* name, double total) {
    return on(p, [&](corvane::Problem& q) { q.add(ref(name), total); });
}

int corvane_add_component_id(corvane_problem* p, int id, double total) {
    return on(p, [&](corvane::Problem& q) { q.add(corvane::Ref(id), total); });
}

int corvane_set_guess(corvane_problem* p, const char* component, double log_activity, int refine) {
    return on(p, [&](corvane::Problem& q) {
        // Compares the names held by components already in the problem, so the component has to be
        // added before its guess is set. Blanks and letter case are ignored on both sides, and the
        // first match is the one changed.
        const std::string want = folded(component);
        for (corvane::Component& c : q.components)
            if (folded(c.ref.name.c_str()) == want) {
                c.log_guess = log_activity;
                c.refine = refine != 0;
                return;
            }
        // Caught in on() and returned to the caller as -1; the problem is left as it was.
        throw std::invalid_argument("no such component");
    });
}

int corvane_fix_ph(corvane_problem* p, double ph) { return on(p, [&](corvane::Problem& q) { q.fix_pH(ph); }); }

int corvane_ph_from_total(corvane_problem* p, double total_h, double ph_guess) {
    return on(p, [&](corvane::Problem& q) { q.pH_from_total(total_h, ph_guess); });
}

int corvane_ph_from_charge_balance(corvane_problem* p, double ph_guess) {
    return on(p, [&](corvane::Problem& q) { q.pH_from_charge_balance(ph_guess); });
}

int corvane_fix_pe(corvane_problem* p, double pe) { return on(p, [&](corvane::Problem& q) { q.fix_pe(pe); }); }
int corvane_fix_eh(corvane_problem* p, double mv) { return on(p, [&](corvane::Problem& q) { q.fix_Eh(mv); }); }

int corvane_pe_from_guess(corvane_problem* p, double pe_guess) {
    return on(p, [&](corvane::Problem& q) { q.pe_from_guess(pe_guess); });
}

int corvane_carbonate(corvane_problem* p, double total) {
    return on(p, [&](corvane::Problem& q) { q.carbonate(total); });
}

int corvane_alkalinity(corvane_problem* p, double value, int units) {
    // Accepts 0 to 2 only; as with the units of the totals, the cast relies on both enums having
    // the same order.
    if (units < CORVANE_ALK_EQ_L || units > CORVANE_ALK_MG_L_CO3) return -1;
    return on(p, [&](corvane::Problem& q) { q.alkalinity(value, static_cast<corvane::AlkalinityUnits>(units)); });
}

int corvane_fix_activity(corvane_problem* p, const char* species, double log_activity) {
    return on(p, [&](corvane::Problem& q) { q.fix(ref(species), log_activity); });
}

int corvane_gas(corvane_problem* p, const char* gas, double pressure_atm) {
    return on(p, [&](corvane::Problem& q) { q.gas(ref(gas), pressure_atm); });
}

int corvane_possible_solid(corvane_problem* p, const char* mineral) {
    return on(p, [&](corvane::Problem& q) { q.possible_solid(ref(mineral)); });
}

int corvane_all_solids_possible(corvane_problem* p, int yes) {
    // C has only an int to pass here, so any nonzero value counts as yes.
    return on(p, [&](corvane::Problem& q) { q.all_solids_possible = yes != 0; });
}

int corvane_finite_solid(corvane_problem* p, const char* mineral, double amount) {
    return on(p, [&](corvane::Problem& q) { q.finite_solid(ref(mineral), amount); });
}

int corvane_exclude(corvane_problem* p, const char* species) {
    return on(p, [&](corvane::Problem& q) { q.exclude(ref(species)); });
}

int corvane_change_logk(corvane_problem* p, const char* species, double logk, double dh) {
    return on(p, [&](corvane::Problem& q) { q.change_logk(ref(species), logk, dh); });
}

int corvane_stop_on_imbalance(corvane_problem* p, int yes) {
    return on(p, [&](corvane::Problem& q) { q.stop_on_imbalance = yes != 0; });
}

int corvane_set_max_iterations(corvane_problem* p, int n) {
    return on(p, [&](corvane::Problem& q) { q.max_iterations = n; });
}

int corvane_use_davies(corvane_problem* p, int yes) {
    return on(p, [&](corvane::Problem& q) {
        q.activity_model = yes ? corvane::ActivityModel::davies : corvane::ActivityModel::debye_hueckel;
    });
}

int corvane_fix_ionic_strength(corvane_problem* p, double molal) {
    return on(p, [&](corvane::Problem& q) { q.ionic_strength = molal; });
}

int corvane_set_adsorption(corvane_problem* p, int model) {
    // Accepts 0, no adsorption, to 7, the diffuse layer; the numbering must match
    // corvane::AdsorptionModel.
    if (model < CORVANE_ADS_NONE || model > CORVANE_ADS_DIFFUSE_LAYER) return -1;
    return on(p, [&](corvane::Problem& q) { q.adsorption = static_cast<corvane::AdsorptionModel>(model); });
}

int corvane_add_surface(corvane_problem* p, int number, double solid, double area, double c1, double c2, double site1,
                        double site2) {
    // Appends a surface instead of replacing one, so a second call with the same number leaves two
    // entries in the list.
    return on(p, [&](corvane::Problem& q) { q.surfaces.push_back({number, solid, area, c1, c2, {site1, site2}}); });
}

int corvane_add_reactions(corvane_problem* p, const char* path, char* message, size_t size) {
    copy_out("", message, size);
    if (!p || !path) return -1;
    try {
        // The file is read in full before the first reaction is appended, so a read that throws
        // leaves the problem's list untouched. Repeated calls add to the reactions already there.
        for (corvane::AddedSpecies& s : corvane::read_adsorption_file(path)) p->p.added.push_back(std::move(s));
        return 0;
    } catch (const std::exception& e) {
        copy_out(e.what(), message, size);
        return -1;
    }
}

int corvane_sweep_activity(corvane_problem* p, const char* component, const double* values, int n) {
    // Tested before the vector is built, since a null pointer or a negative n gives no valid range
    // to copy. The values are copied, so the caller may release the array after the call.
    if (!values || n < 0) return -1;
    return on(p, [&](corvane::Problem& q) { q.sweep_activity(ref(component), std::vector<double>(values, values + n)); });
}

int corvane_sweep_total(corvane_problem* p, const char* component, const double* values, int n) {
    if (!values || n < 0) return -1;
    return on(p, [&](corvane::Problem& q) { q.sweep_total(ref(component), std::vector<double>(values, values + n)); });
}

size_t corvane_problem_text(const corvane_database* db, const corvane_problem* p, char* text, size_t size) {
    if (!db || !p) return 0;
    try {
        const std::string t = corvane::problem_file_text(db->db, p->p);
        copy_out(t, text, size);
        // The full length is returned even when the copy was cut short. A caller can pass size 0
        // to learn the length, then allocate one byte more for the NUL: 1200 needs 1201.
        return t.size();
    } catch (const std::exception& e) {
        copy_out(e.what(), text, size);
        return 0;
    }
}

corvane_state* corvane_state_new(void) { return new (std::nothrow) corvane_state(); }
void corvane_state_free(corvane_state* s) { delete s; }

corvane_result* corvane_solve(const corvane_database* db, const corvane_problem* p, corvane_state* state) {
    if (!db || !p) return nullptr;
    try {
        auto* r = new corvane_result();
        // Without a state the library gets a null pointer and the solve has nothing to start from
        // or to update.
        r->r = corvane::solve(db->db, p->p, state ? &state->s : nullptr);
        return r;
    } catch (...) {
        return nullptr;
    }
}

void corvane_result_free(corvane_result* r) { delete r; }

// -1 for a NULL result keeps it apart from 0, which means that no error was recorded.
int corvane_result_error(const corvane_result* r) { return r ? r->r.error_no : -1; }
const char* corvane_result_message(const corvane_result* r) { return r ? r->r.error_message.c_str() : ""; }
int corvane_result_sweeps(const corvane_result* r) { return r ? static_cast<int>(r->r.sweeps.size()) : -1; }

int corvane_result_iterations(const corvane_result* r, int sweep) {
    const corvane::Equilibrium* e = sweep_of(r, sweep);
    return e ? e->iterations : -1;
}

double corvane_result_value(const corvane_result* r, int sweep, const char* quantity, const char* name) {
    const corvane::Equilibrium* e = sweep_of(r, sweep);
    if (!e || !quantity) return kNaN;
    // The presence of a name decides which set of quantities is searched. "pH" with a name, or
    // "molality" without one, therefore gives NaN.
    return name ? named(*e, quantity, name) : scalar(*e, quantity);
}

int corvane_result_count(const corvane_result* r, int sweep, const char* kind) {
    const corvane::Equilibrium* e = sweep_of(r, sweep);
    if (!e) return -1;
    if (is(kind, "species")) return static_cast<int>(e->species.size());
    if (is(kind, "minerals")) return static_cast<int>(e->minerals.size());
    if (is(kind, "components")) return static_cast<int>(e->components.size());
    // An unknown or NULL kind gives -1, so it can be told from a list that is empty, which gives
    // 0.
    return -1;
}

const char* corvane_result_name(const corvane_result* r, int sweep, const char* kind, int k) {
    const corvane::Equilibrium* e = sweep_of(r, sweep);
    if (!e || k < 0) return nullptr;
    // Converted only after k is known not to be negative. Each line below then tests it against
    // the size of its own list, so valid values run from 0 to the count less 1.
    const auto at = static_cast<std::size_t>(k);
    if (is(kind, "species") && at < e->species.size()) return e->species[at].name.c_str();
    if (is(kind, "minerals") && at < e->minerals.size()) return e->minerals[at].name.c_str();
    if (is(kind, "components") && at < e->components.size()) return e->components[at].name.c_str();
    return nullptr;
}

corvane_batch* corvane_solve_batch(const corvane_database* db, const corvane_problem* const* problems, size_t n,
                                   int threads) {
    // A NULL array is accepted when n is 0, which solves an empty list.
    if (!db || (n > 0 && !problems)) return nullptr;
    try {
        std::vector<corvane::Problem> list;
        list.reserve(n);
        // Each problem is copied into the list. A NULL entry becomes a default problem instead of
        // being skipped, so the problems after it keep their positions in the caller's array.
        for (size_t k = 0; k < n; ++k) list.push_back(problems[k] ? problems[k]->p : corvane::Problem());
        auto* b = new corvane_batch();
        b->b = corvane::solve_batch(db->db, list, threads);
        return b;
    } catch (...) {
        return nullptr;
    }
}

void corvane_batch_free(corvane_batch* b) { delete b; }
size_t corvane_batch_rows(const corvane_batch* b) { return b ? b->b.rows() : 0; }
size_t corvane_batch_columns(const corvane_batch* b) { return b ? b->b.columns.size() : 0; }

const char* corvane_batch_column(const corvane_batch* b, size_t column) {
    // A column number out of range gives NULL, so a caller can step through the names until NULL
    // comes back.
    return b && column < b->b.columns.size() ? b->b.columns[column].c_str() : nullptr;
}

// The value at row r and column c is at r x columns + c: with 10 columns, row 2 and column 3 are
// at index 23.
const double* corvane_batch_values(const corvane_batch* b) { return b ? b->b.values.data() : nullptr; }

int corvane_batch_problem(const corvane_batch* b, size_t row) { return b && row < b->b.rows() ? b->b.problem[row] : -1; }
// The stored sweep number counts from 1 and the C interface from 0, so a stored 1 is returned as
// 0.
int corvane_batch_sweep(const corvane_batch* b, size_t row) { return b && row < b->b.rows() ? b->b.sweep[row] - 1 : -1; }
int corvane_batch_error(const corvane_batch* b, size_t row) { return b && row < b->b.rows() ? b->b.error_no[row] : -1; }

const char* corvane_batch_message(const corvane_batch* b, size_t row) {
    // A NULL batch or a row out of range gives an empty string, not NULL, so the return can be
    // printed directly.
    return b && row < b->b.rows() ? b->b.error_message[row].c_str() : "";
}

}  // extern "C"
