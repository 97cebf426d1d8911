/* A small transport code's use of corvane: one water solved, then a row of cells each a
 * little more concentrated than the last, each started from the state of the one before,
 * then the row again as one batch.
 *
 *   corvane_example DATABASE_FOLDER
 */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "capi/corvane.h"

/* Builds one water whose totals are all multiplied by factor while the pH stays at 7.8. The caller
   owns the problem returned and must free it. */
static corvane_problem* river(double factor) {
    corvane_problem* p = corvane_problem_new();
    corvane_set_title(p, "River water", "in the C example");
    /* The totals are not tuned to cancel in charge: at factor 1 the cations carry 3.3e-3, chloride
       and sulfate 1.2e-3, which leaves 2.1e-3 against 2.0e-3 of carbonate. */
    corvane_stop_on_imbalance(p, 0);
    corvane_fix_ph(p, 7.8);
    corvane_add_component(p, "Ca", 1.0e-3 * factor);
    corvane_add_component(p, "Mg", 4.0e-4 * factor);
    corvane_add_component(p, "Na", 5.0e-4 * factor);
    corvane_add_component(p, "Cl", 6.0e-4 * factor);
    corvane_add_component(p, "SO4", 3.0e-4 * factor);
    corvane_carbonate(p, 2.0e-3 * factor);
    return p;
}

int main(int argc, char** argv) {
    char message[512];
    if (argc != 2) {
        fprintf(stderr, "usage: corvane_example DATABASE_FOLDER\n");
        return 2;
    }
    corvane_database* db = corvane_open(argv[1], message, sizeof message);
    if (!db) {
        fprintf(stderr, "%s\n", message);
        return 1;
    }

    corvane_problem* water = river(1.0);
    corvane_result* r = corvane_solve(db, water, NULL);
    /* A failed solve still returns a result that carries the code and the text, so the code is
       tested before any value is read. */
    if (corvane_result_error(r) != 0) {
        fprintf(stderr, "error %d: %s\n", corvane_result_error(r), corvane_result_message(r));
        return 1;
    }
    printf("river: pH %.2f, ionic strength %.4e mol/kg, Ca+2 %.4e mol/kg, calcite SI %.3f\n",
           corvane_result_value(r, 0, "pH", NULL), corvane_result_value(r, 0, "ionic_strength", NULL),
           corvane_result_value(r, 0, "molality", "Ca+2"), corvane_result_value(r, 0, "saturation_index", "Calcite"));
    corvane_result_free(r);

    enum { CELLS = 10 };
    /* The problems outlive the loop because the batch below solves the same ten again. */
    corvane_problem* cells[CELLS];
    /* One state passes through the whole row, so the cells must be solved in order. */
    corvane_state* state = corvane_state_new();
    int cold = 0, warm = 0;
    for (int k = 0; k < CELLS; ++k) {
        cells[k] = river(1.0 + 0.01 * k);
        /* Each cell is solved without a state as the reference, then with the state left by the
           cell before. At k = 0 there is no earlier cell to start from. */
        corvane_result* c = corvane_solve(db, cells[k], NULL);
        corvane_result* w = corvane_solve(db, cells[k], state);
        if (corvane_result_error(c) != 0 || corvane_result_error(w) != 0) return 1;
        cold += corvane_result_iterations(c, 0);
        warm += corvane_result_iterations(w, 0);
        /* The starting point may change the work but not the answer: at an ionic strength of 5e-3
           the two may differ by 5e-7. */
        if (fabs(corvane_result_value(c, 0, "ionic_strength", NULL) - corvane_result_value(w, 0, "ionic_strength", NULL)) >
            1e-4 * corvane_result_value(c, 0, "ionic_strength", NULL))
            return 1;
        corvane_result_free(c);
        corvane_result_free(w);
    }
    printf("cells: %d Newton iterations from the initial guesses, %d from the state of the cell before\n", cold, warm);

    /* C does not add the inner const by itself, hence the cast. */
    corvane_batch* b = corvane_solve_batch(db, (const corvane_problem* const*)cells, CELLS, 2);
    const size_t rows = corvane_batch_rows(b), columns = corvane_batch_columns(b);
    /* One past the last column stands for "not found", which the check below tests before the
       index is used. */
    size_t is = columns;
    for (size_t c = 0; c < columns; ++c)
        if (strcmp(corvane_batch_column(b, c), "ionic_strength") == 0) is = c;
    if (rows != CELLS || is == columns) return 1;
    /* Values lie row after row, so the last of ten rows starts at 9 * columns. */
    printf("batch: %zu rows of %zu columns; ionic strength of the last cell %.4e mol/kg\n", rows, columns,
           corvane_batch_values(b)[(rows - 1) * columns + is]);
    corvane_batch_free(b);

    for (int k = 0; k < CELLS; ++k) corvane_problem_free(cells[k]);
    corvane_state_free(state);
    corvane_problem_free(water);
    corvane_close(db);
    /* Success needs strictly fewer iterations with the state; an equal count returns 1. */
    return warm < cold ? 0 : 1;
}
