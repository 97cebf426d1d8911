/* corvane from C (and from Fortran through ISO_C_BINDING): the library's calls over opaque
 * handles.
 *
 *   corvane_database* db = corvane_open("build/db", message, sizeof message);
 *   corvane_problem* p = corvane_problem_new();
 *   corvane_add_component(p, "Ca", 1.0e-3);
 *   corvane_fix_ph(p, 7.8);
 *   corvane_result* r = corvane_solve(db, p, NULL);
 *   if (corvane_result_error(r) == 0) printf("%g\n", corvane_result_value(r, 0, "ionic_strength", NULL));
 *   corvane_result_free(r); corvane_problem_free(p); corvane_close(db);
 *
 * A database may be shared by any number of threads; a problem, result, state or batch by
 * one at a time. Names are those of the database (letter case aside); sweeps are counted
 * from 0. A figure a result does not have is NaN. Functions that return int give 0 for
 * success; a handle that is NULL is refused (the function does nothing and returns -1 or
 * NULL, or NaN for a value). */
#ifndef CORVANE_C_H
#define CORVANE_C_H

#include <stddef.h>

#if defined(CORVANE_C_BUILD) && defined(__GNUC__)
#define CORVANE_C_API __attribute__((visibility("default")))
#else
#define CORVANE_C_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct corvane_database corvane_database;
typedef struct corvane_problem corvane_problem;
typedef struct corvane_result corvane_result;
typedef struct corvane_state corvane_state;
typedef struct corvane_batch corvane_batch;

/* Units of the totals; alkalinity units; adsorption models (as briskel numbers them). */
enum { CORVANE_MOL_KG, CORVANE_MMOL_KG, CORVANE_MG_L, CORVANE_MEQ_L, CORVANE_PPM };
enum { CORVANE_ALK_EQ_L, CORVANE_ALK_MG_L_CACO3, CORVANE_ALK_MG_L_CO3 };
enum {
    CORVANE_ADS_NONE, CORVANE_ADS_ACTIVITY_KD, CORVANE_ADS_LANGMUIR, CORVANE_ADS_FREUNDLICH,
    CORVANE_ADS_ION_EXCHANGE, CORVANE_ADS_CONSTANT_CAPACITANCE, CORVANE_ADS_TRIPLE_LAYER,
    CORVANE_ADS_DIFFUSE_LAYER
};

/* The database folder read once; NULL when a file is missing or damaged, with corvane's
 * message in `message` (of `size` bytes, cut short when it does not fit). */
CORVANE_C_API corvane_database* corvane_open(const char* folder, char* message, size_t size);
CORVANE_C_API void corvane_close(corvane_database* db);

/* A problem built in code (25 C, mol/kg, the pH and pe not set). */
CORVANE_C_API corvane_problem* corvane_problem_new(void);
CORVANE_C_API corvane_problem* corvane_problem_copy(const corvane_problem* p);
CORVANE_C_API void corvane_problem_free(corvane_problem* p);
CORVANE_C_API int corvane_set_title(corvane_problem* p, const char* title, const char* title2);
CORVANE_C_API int corvane_set_temperature(corvane_problem* p, double celsius);
CORVANE_C_API int corvane_set_units(corvane_problem* p, int units);
/* A component by name or (name NULL) by ID, with its total in the problem's units; again
 * for a component there sets its total. */
CORVANE_C_API int corvane_add_component(corvane_problem* p, const char* name, double total);
CORVANE_C_API int corvane_add_component_id(corvane_problem* p, int id, double total);
CORVANE_C_API int corvane_set_guess(corvane_problem* p, const char* component, double log_activity, int refine);
CORVANE_C_API int corvane_fix_ph(corvane_problem* p, double ph);
CORVANE_C_API int corvane_ph_from_total(corvane_problem* p, double total_h, double ph_guess);
CORVANE_C_API int corvane_ph_from_charge_balance(corvane_problem* p, double ph_guess);
CORVANE_C_API int corvane_fix_pe(corvane_problem* p, double pe);
CORVANE_C_API int corvane_fix_eh(corvane_problem* p, double millivolts);
CORVANE_C_API int corvane_pe_from_guess(corvane_problem* p, double pe_guess);
CORVANE_C_API int corvane_carbonate(corvane_problem* p, double total);
CORVANE_C_API int corvane_alkalinity(corvane_problem* p, double value, int units);
CORVANE_C_API int corvane_fix_activity(corvane_problem* p, const char* species, double log_activity);
CORVANE_C_API int corvane_gas(corvane_problem* p, const char* gas, double pressure_atm);
CORVANE_C_API int corvane_possible_solid(corvane_problem* p, const char* mineral);
CORVANE_C_API int corvane_all_solids_possible(corvane_problem* p, int yes);
CORVANE_C_API int corvane_finite_solid(corvane_problem* p, const char* mineral, double amount);
CORVANE_C_API int corvane_exclude(corvane_problem* p, const char* species);
CORVANE_C_API int corvane_change_logk(corvane_problem* p, const char* species, double logk, double dh);
CORVANE_C_API int corvane_stop_on_imbalance(corvane_problem* p, int yes);
CORVANE_C_API int corvane_set_max_iterations(corvane_problem* p, int n);  /* 10, 40, 100, 200 or 500 */
CORVANE_C_API int corvane_use_davies(corvane_problem* p, int yes);
CORVANE_C_API int corvane_fix_ionic_strength(corvane_problem* p, double molal);
/* Adsorption: the model, its surfaces (number 1 .. 5, solid g/l, area m2/g, capacitances
 * F/m2, the two site concentrations mol/l), and the reactions of an auxiliary adsorption
 * file (such as HFODLM.ADS) whose components the problem has when it is solved; a file
 * that cannot be read gives its message and a nonzero return. */
CORVANE_C_API int corvane_set_adsorption(corvane_problem* p, int model);
CORVANE_C_API int corvane_add_surface(corvane_problem* p, int number, double solid, double area, double c1, double c2,
                        double site1, double site2);
CORVANE_C_API int corvane_add_reactions(corvane_problem* p, const char* path, char* message, size_t size);
/* A series: the fixed activity of a component (negated log activities, the pH for H+) or
 * its total, over n values, the first the problem's own. */
CORVANE_C_API int corvane_sweep_activity(corvane_problem* p, const char* component, const double* values, int n);
CORVANE_C_API int corvane_sweep_total(corvane_problem* p, const char* component, const double* values, int n);
/* The problem as problem-file text, into `text` of `size` bytes; returns the length it
 * needs (without the final NUL), or 0 with the message in `text` when it cannot be
 * written (a name the database does not know, a value that does not fit). */
CORVANE_C_API size_t corvane_problem_text(const corvane_database* db, const corvane_problem* p, char* text, size_t size);

/* The start of a warm start: empty until a solve gives it a converged state. */
CORVANE_C_API corvane_state* corvane_state_new(void);
CORVANE_C_API void corvane_state_free(corvane_state* s);

/* Solves a problem; with a state, from it when it holds one, and it receives the new one.
 * NULL only when out of memory. */
CORVANE_C_API corvane_result* corvane_solve(const corvane_database* db, const corvane_problem* p, corvane_state* state);
CORVANE_C_API void corvane_result_free(corvane_result* r);
CORVANE_C_API int corvane_result_error(const corvane_result* r);            /* 0 when every sweep converged */
CORVANE_C_API const char* corvane_result_message(const corvane_result* r);  /* "" when none */
CORVANE_C_API int corvane_result_sweeps(const corvane_result* r);           /* equilibria that converged */
CORVANE_C_API int corvane_result_iterations(const corvane_result* r, int sweep);
/* A figure: "temperature", "sweep_value", "ionic_strength", "pH", "pe", "charge_imbalance",
 * "carbonate_alkalinity", "noncarbonate_alkalinity" (name NULL); of a species "molality",
 * "activity", "log_activity", "gamma", "log_gamma"; of a mineral "saturation_index"; of a
 * component "dissolved", "sorbed", "precipitated" and their "..._percent". */
CORVANE_C_API double corvane_result_value(const corvane_result* r, int sweep, const char* quantity, const char* name);
/* The species, minerals and components a sweep lists (kind "species", "minerals",
 * "components"): their count and the name of the k-th (from 0). */
CORVANE_C_API int corvane_result_count(const corvane_result* r, int sweep, const char* kind);
CORVANE_C_API const char* corvane_result_name(const corvane_result* r, int sweep, const char* kind, int k);

/* Solves n problems with `threads` threads (0: one per core); the rows in input order,
 * the result table's quantities as columns ("pH", "molality:Ca+2", ...), NaN where a row
 * has none, and every value of a row that failed NaN. */
CORVANE_C_API corvane_batch* corvane_solve_batch(const corvane_database* db, const corvane_problem* const* problems, size_t n,
                                   int threads);
CORVANE_C_API void corvane_batch_free(corvane_batch* b);
CORVANE_C_API size_t corvane_batch_rows(const corvane_batch* b);
CORVANE_C_API size_t corvane_batch_columns(const corvane_batch* b);
CORVANE_C_API const char* corvane_batch_column(const corvane_batch* b, size_t column);
CORVANE_C_API const double* corvane_batch_values(const corvane_batch* b);  /* rows x columns, row by row */
CORVANE_C_API int corvane_batch_problem(const corvane_batch* b, size_t row);
CORVANE_C_API int corvane_batch_sweep(const corvane_batch* b, size_t row);  /* from 0 */
CORVANE_C_API int corvane_batch_error(const corvane_batch* b, size_t row);
CORVANE_C_API const char* corvane_batch_message(const corvane_batch* b, size_t row);

#ifdef __cplusplus
}
#endif

#endif
