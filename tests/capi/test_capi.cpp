// The C interface gives the library's figures, its errors and messages, and refuses
// handles that are NULL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "api/corvane.h"
#include "capi/corvane.h"

namespace {

// Checks the C interface against the C++ one on the same water: one problem is built through both,
// solved, and compared figure by figure. The fixture holds the database and problem handles, and
// each test frees the results, states and batches it creates. Errors come back as codes, NULL, NaN
// or a count of 0, with the text in a buffer of the caller or in the result. All of it depends on
// THERMO.UNF being present, and the tests that use the fixture are skipped without it.
bool database_available() { return std::filesystem::exists(std::filesystem::path(DATABASE_DIR) / "THERMO.UNF"); }

class CInterface : public ::testing::Test {
protected:
    void SetUp() override {
        if (!database_available()) GTEST_SKIP() << "installation database not built";
        db = corvane_open(DATABASE_DIR, message, sizeof message);
        ASSERT_NE(db, nullptr) << message;
        // These calls and same_in_cpp() must describe the same water. A change to one without the
        // other breaks the comparisons of the tests.
        p = corvane_problem_new();
        corvane_stop_on_imbalance(p, 0);
        corvane_fix_ph(p, 8.1);
        corvane_add_component(p, "Ca", 2e-3);
        corvane_add_component(p, "Cl", 3e-3);
        corvane_carbonate(p, 2e-3);
        corvane_possible_solid(p, "Calcite");
    }
    // Also runs after SetUp has skipped or failed. Both handles are then still null, as their
    // initialisers set them, and the two calls accept that.
    void TearDown() override {
        corvane_problem_free(p);
        corvane_close(db);
    }
    // The same water through the C++ interface.
    corvane::Problem same_in_cpp() const {
        corvane::Problem q;
        q.stop_on_imbalance = false;
        q.fix_pH(8.1);
        q.add("Ca", 2e-3);
        q.add("Cl", 3e-3);
        q.carbonate(2e-3);
        q.possible_solid("Calcite");
        return q;
    }
    char message[512] = {};
    corvane_database* db = nullptr;
    corvane_problem* p = nullptr;
};

// Compares the bytes, which is stricter than ==: 0.0 and -0.0 differ, and a NaN equals an
// identical NaN. The C interface has to hand on the figures of the library without any rounding or
// conversion.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(CInterface, FiguresOfTheLibrary) {
    corvane_result* r = corvane_solve(db, p, nullptr);
    ASSERT_EQ(corvane_result_error(r), 0) << corvane_result_message(r);
    const corvane::Database cpp_db(DATABASE_DIR);
    const corvane::Result cpp = corvane::solve(cpp_db, same_in_cpp());
    ASSERT_TRUE(cpp.ok());
    EXPECT_EQ(corvane_result_sweeps(r), 1);
    EXPECT_EQ(corvane_result_iterations(r, 0), cpp->iterations);
    EXPECT_TRUE(same_bits(corvane_result_value(r, 0, "ionic_strength", nullptr), cpp->ionic_strength));
    EXPECT_TRUE(same_bits(corvane_result_value(r, 0, "pH", nullptr), cpp->pH));
    // NaN stands for a figure the result does not have, here because the problem has no electron
    // component. Callers must test for it before they calculate.
    EXPECT_TRUE(std::isnan(corvane_result_value(r, 0, "pe", nullptr)));  // no electron
    EXPECT_TRUE(same_bits(corvane_result_value(r, 0, "precipitated", "Ca+2"), cpp->find_component("Ca+2")->precipitated));
    EXPECT_GT(corvane_result_value(r, 0, "precipitated", "Ca+2"), 0.0);  // calcite forms
    EXPECT_TRUE(same_bits(corvane_result_value(r, 0, "saturation_index", "Calcite"),
                          cpp->find_mineral("Calcite")->saturation_index));
    ASSERT_EQ(corvane_result_count(r, 0, "species"), static_cast<int>(cpp->species.size()));
    for (int k = 0; k < corvane_result_count(r, 0, "species"); ++k) {
        const char* name = corvane_result_name(r, 0, "species", k);
        // The C side is asked by name and the C++ side by index, so this also checks that both
        // list the species in the same order.
        EXPECT_TRUE(same_bits(corvane_result_value(r, 0, "log_gamma", name), cpp->species[static_cast<std::size_t>(k)].log_gamma))
            << name;
    }
    EXPECT_EQ(corvane_result_name(r, 0, "minerals", 100000), nullptr);
    EXPECT_TRUE(std::isnan(corvane_result_value(r, 1, "pH", nullptr)));  // no second sweep
    corvane_result_free(r);

    const corvane_problem* one[] = {p};
    corvane_batch* b = corvane_solve_batch(db, one, 1, 1);
    ASSERT_EQ(corvane_batch_rows(b), 1u);
    for (std::size_t c = 0; c < corvane_batch_columns(b); ++c) {
        if (std::string(corvane_batch_column(b, c)) == "ionic_strength") {
            // The batch has a single row, so the index of the column is also the index of its
            // value.
            EXPECT_TRUE(same_bits(corvane_batch_values(b)[c], cpp->ionic_strength));
        }
    }
    EXPECT_EQ(corvane_batch_sweep(b, 0), 0);
    EXPECT_EQ(corvane_batch_error(b, 0), 0);
    corvane_batch_free(b);
}

TEST_F(CInterface, WarmStartAndProblemText) {
    corvane_state* s = corvane_state_new();
    // Solving with a state fills it for later calls. The second problem differs only in its
    // calcium, so starting from the first solution must take fewer iterations than the cold run,
    // which gets no state.
    corvane_result* first = corvane_solve(db, p, s);
    corvane_add_component(p, "Ca", 2.02e-3);
    corvane_result* cold = corvane_solve(db, p, nullptr);
    corvane_result* warm = corvane_solve(db, p, s);
    EXPECT_LT(corvane_result_iterations(warm, 0), corvane_result_iterations(cold, 0));
    corvane_result_free(first);
    corvane_result_free(cold);
    corvane_result_free(warm);
    corvane_state_free(s);

    const corvane::Database cpp_db(DATABASE_DIR);
    corvane::Problem q = same_in_cpp();
    q.add("Ca", 2.02e-3);
    const std::string text = corvane::problem_file_text(cpp_db, q);
    // One more than the length, for the closing zero byte.
    std::vector<char> buf(text.size() + 1);
    EXPECT_EQ(corvane_problem_text(db, p, buf.data(), buf.size()), text.size());
    EXPECT_EQ(std::string(buf.data()), text);
    char small[8];
    // Eight bytes hold 7 characters and the zero byte. The full length is returned even so, which
    // lets a caller learn the size it needs and call again.
    EXPECT_EQ(corvane_problem_text(db, p, small, sizeof small), text.size());  // cut short, the length given
    EXPECT_EQ(std::string(small), text.substr(0, 7));
}

TEST_F(CInterface, ErrorsAndMessages) {
    char m[512];
    EXPECT_EQ(corvane_open("/no/such/folder", m, sizeof m), nullptr);
    EXPECT_NE(std::string(m).find("THE REQUIRED FILE THERMO.UNF   IS NOT PRESENT IN THIS SUB-DIRECTORY."), std::string::npos) << m;

    // Adding a component takes no database, so an unknown name is noticed only when the problem is
    // solved or written. From here on p fails in both.
    corvane_add_component(p, "Xx", 1e-3);
    corvane_result* r = corvane_solve(db, p, nullptr);
    EXPECT_EQ(corvane_result_error(r), 6);
    EXPECT_EQ(std::string(corvane_result_message(r)).rfind("The component Xx listed in the problem is not in COMP.DBS.", 0), 0u);
    EXPECT_EQ(corvane_result_sweeps(r), 0);
    corvane_result_free(r);
    // A return of 0 means that no text was written, and the buffer then holds the error message.
    // Callers must look at the length before they use the buffer as a problem file.
    EXPECT_EQ(corvane_problem_text(db, p, m, sizeof m), 0u);  // not written: the message instead
    EXPECT_EQ(std::string(m).rfind("The component Xx", 0), 0u);

    EXPECT_NE(corvane_add_reactions(p, "/no/such/file.ADS", m, sizeof m), 0);
    EXPECT_NE(std::string(m).find("cannot be read"), std::string::npos);
    EXPECT_EQ(corvane_add_reactions(p, DATABASE_SOURCE_DIR "/HFODLM.ADS", m, sizeof m), 0) << m;
    EXPECT_NE(corvane_set_units(p, 17), 0);
    EXPECT_NE(corvane_set_guess(p, "Mg", -3.0, 1), 0);  // not a component of the problem
    // Names match without regard to case: ca finds the Ca added in SetUp.
    EXPECT_EQ(corvane_set_guess(p, "ca", -3.0, 0), 0);
}

// Each function refuses NULL in the manner of its return type: NULL for handles, -1 for codes, NaN
// for figures and 0 for counts.
TEST_F(CInterface, NullHandlesAreRefused) {
    EXPECT_EQ(corvane_solve(nullptr, p, nullptr), nullptr);
    EXPECT_EQ(corvane_solve(db, nullptr, nullptr), nullptr);
    EXPECT_EQ(corvane_fix_ph(nullptr, 7.0), -1);
    EXPECT_EQ(corvane_result_error(nullptr), -1);
    EXPECT_TRUE(std::isnan(corvane_result_value(nullptr, 0, "pH", nullptr)));
    EXPECT_EQ(corvane_batch_rows(nullptr), 0u);
    EXPECT_EQ(corvane_solve_batch(db, nullptr, 2, 1), nullptr);
    // Nothing is returned to compare here. The calls must simply come back, as a crash would end
    // the test run.
    corvane_close(nullptr);
    corvane_problem_free(nullptr);
    corvane_result_free(nullptr);
}

}  // namespace
