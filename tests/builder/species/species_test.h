// A Builder with the installation's species databases for the tests of the species
// operations, and small fixture databases.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "builder/species/species.h"
#include "common/records.h"
#include "harness.h"

namespace species_test {

// A species record with (coefficient, component) pairs.
inline common::ThermoRecord record(int id, const char* name, double logk, double dh,
                                   std::initializer_list<std::pair<double, int>> pairs) {
    common::ThermoRecord r;
    r.id = id;
    r.name = name;
    r.logk = logk;
    r.dh = dh;
    for (const auto& [coef, comp] : pairs) {
        r.coef[static_cast<std::size_t>(r.n)] = coef;
        r.comp[static_cast<std::size_t>(r.n)] = comp;
        ++r.n;
    }
    return r;
}

class SpeciesTest : public harness::BuilderTest {
protected:
    void SetUp() override {
        harness::BuilderTest::SetUp();
        if (b == nullptr) return;
        bench->load_databases();
    }
    void answer(std::initializer_list<std::string> answers) { bench->answer(answers); }
    // Replaces THERMO.UNF (or TYPE6.UNF) by a fixture file of these records.
    void use_fixture(common::UnformattedFile& file, const std::vector<common::ThermoRecord>& records) {
        const auto path = folder->path() / "FIXTURE.UNF";
        common::UnformattedWriter w;
        ASSERT_TRUE(w.create(path));
        for (const auto& r : records) ASSERT_TRUE(w.write(r));
        ASSERT_TRUE(w.close());
        ASSERT_TRUE(file.load(path, "FIXTURE.UNF"));
    }
    // Adds a component with its catalogue data.
    void component(int id, float total, float guess = -3.0f) {
        int full = 0;
        builder::SPEADD(*b, 1, id, b->catalogue.find(id)->name.view(), total, guess, 0.0f, 0.0f, 1, 1, full, 1);
    }
    void fixed(int id, float value) {
        int full = 0;
        builder::SPEADD(*b, 3, id, "FIXED", value, 0.0f, 0.0f, 0.0f, 1, 0, full, 0);
    }
    std::string screen() const { return bench->screen(); }
    void TearDown() override { if (HasFailure() && bench) std::cout << bench->screen(); }
};

}  // namespace species_test
