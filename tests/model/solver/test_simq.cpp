// The linear solver of the Newton step.
#include <gtest/gtest.h>

#include <vector>

#include "model/ops.h"
#include "fixture.h"

namespace {

// Solves small linear systems with SIMQ and compares what it leaves in b, in place of the
// right-hand side, with solutions worked out by hand. Each case takes a new model and clears
// errors_reported, which count_error raises through the model's error hook, so the count belongs
// to that case alone. An empty x marks a system without a unique solution, for which error 9 is
// expected instead.
int errors_reported = 0;
void count_error(model::Model&) { ++errors_reported; }

struct Case {
    const char* what;
    int n;
    std::vector<double> a;  // row-major n x n
    std::vector<double> b;
    std::vector<double> x;  // expected solution; empty when singular
};

TEST(Simq, SmallSystemsAgainstHandSolutions) {
    // The last case turns singular only during elimination: rows (1, 2) and (2, 4) leave 4 - 2 x 2
    // = 0, exact in floating point.
    const Case cases[] = {
        {"one equation", 1, {4.0}, {2.0}, {0.5}},
        {"diagonal", 2, {2.0, 0.0, 0.0, 5.0}, {4.0, 10.0}, {2.0, 2.0}},
        {"zero on the diagonal needs a row swap", 2, {0.0, 1.0, 2.0, 3.0}, {2.0, 8.0}, {1.0, 2.0}},
        {"three equations", 3, {2, 1, -1, -3, -1, 2, -2, 1, 2}, {8, -11, -3}, {2, 3, -1}},
        {"zero entry below the pivot is skipped", 3, {4, 1, 0, 0, 3, 1, 2, 0, 5}, {6, 9, 17}, {1, 2, 3}},
        {"one equation with a zero coefficient", 1, {0.0}, {1.0}, {}},
        {"a column of zeros", 2, {0.0, 1.0, 0.0, 2.0}, {1.0, 2.0}, {}},
        {"dependent rows leave a zero last pivot", 2, {1.0, 2.0, 2.0, 4.0}, {3.0, 6.0}, {}},
    };
    for (const Case& c : cases) {
        auto m = solver_test::blank_model();
        m->hooks.error = count_error;
        errors_reported = 0;
        // The system sits in the corner of a matrix with the Newton matrix's leading dimension.
        const int ld = model::MAXCOMP;
        // The filler 99.0 exposes a wrong leading dimension: for n = 2 the second row starts at
        // a[ld], while a[2] is filler.
        std::vector<double> a(ld * ld, 99.0), b(ld, 99.0);
        for (int r = 0; r < c.n; ++r) {
            for (int k = 0; k < c.n; ++k) a[r * ld + k] = c.a[r * c.n + k];
            b[r] = c.b[r];
        }
        int ks = 0;
        model::SIMQ(*m, a.data(), b.data(), c.n, ld, ks);
        if (c.x.empty()) {
            EXPECT_EQ(ks, 9) << c.what;
            EXPECT_EQ(m->error_no, 9) << c.what;
            EXPECT_EQ(errors_reported, 1) << c.what;
            continue;
        }
        EXPECT_EQ(ks, 0) << c.what;
        EXPECT_EQ(errors_reported, 0) << c.what;
        for (int r = 0; r < c.n; ++r) EXPECT_NEAR(b[r], c.x[r], 1e-13) << c.what << " x" << r + 1;
        EXPECT_EQ(b[c.n], 99.0) << c.what;  // nothing beyond N touched
    }
}

}  // namespace
