// A small model filled by hand: components, species of the six types with their
// stoichiometry, and a report sink and clock attached.
#pragma once

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "common/fio.h"
#include "model/model_state.h"

namespace testing_model {

struct Comp {
    int id;
    double total;
    double log_activity;
    double resid = 0.0;
};

struct SpeciesRow {
    int type;
    int id;
    const char* name;
    double conc;
    std::vector<std::pair<int, double>> stoich;  // (component ID, coefficient)
    double log_conc = 0.0;
    double log_gamma = 0.0;
    double logk = 0.0;
    double dh = 0.0;
    float charge = 0.0f;
};

// The moment every test stamp shows: 7 March 1995, 14:05:09.12.
inline common::DateTime test_moment() { return common::DateTime{1995, 3, 7, 14, 5, 9, 12}; }

// The model with its report sink, import sink and clock, held together on the heap so
// that a fixture can be returned from a function without moving what the model points to.
struct Parts {
    model::Model m;
    fio::StringSink out;
    fio::StringSink import;
    common::FixedClock clock{test_moment()};
};

struct Fixture {
    std::unique_ptr<Parts> p = std::make_unique<Parts>();

    Fixture(const std::vector<Comp>& comps, const std::vector<SpeciesRow>& specs) {
        model::Model& r = p->m;
        r.tiny = 1.0e-30;
        r.tiny_r4 = 1.0e-30f;
        r.io.output = &p->out;
        r.io.import = &p->import;
        r.io.clock = &p->clock;
        r.n_comp = static_cast<int>(comps.size());
        for (int j = 1; j <= r.n_comp; ++j) {
            const Comp& c = comps[static_cast<std::size_t>(j - 1)];
            r.comp_id.set(j, c.id);
            r.comp_total(j) = c.total;
            r.comp_log_activity(j) = c.log_activity;
            r.comp_resid(j) = c.resid;
            r.comp_activity(j) = std::pow(10.0, c.log_activity);
        }
        int i = 0;
        for (int t = 1; t <= 6; ++t) {
            for (const SpeciesRow& s : specs) {
                if (s.type != t) continue;
                ++i;
                ++r.n_type(t);
                r.spec_id.set(i, s.id);
                r.spec_name(i).assign(s.name);
                r.spec_conc(i) = s.conc;
                r.spec_log_conc(i) = s.log_conc;
                r.spec_log_gamma(i) = s.log_gamma;
                r.spec_logk(i) = s.logk;
                r.spec_dh(i) = s.dh;
                r.spec_charge(i) = s.charge;
                for (const auto& [cid, a] : s.stoich) {
                    const int j = model::IADX(r, cid);
                    r.stoich(i, j) = a;
                    r.stoich_r4(i, j) = static_cast<float>(a);
                }
            }
        }
    }
    model::Model& model() { return p->m; }
    // The records written to the report since the last call.
    std::vector<std::string> take() {
        std::vector<std::string> r = std::move(p->out.records);
        p->out.records.clear();
        return r;
    }
    // The rows written to the import file.
    const std::vector<std::string>& rows() const { return p->import.records; }
};

}  // namespace testing_model
