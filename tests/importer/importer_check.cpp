/*
 * Wraps both import paths around the one shared test database and reduces what they return to a
 * number, a flag or a string a test can assert on; lookups are linear scans by numeric id.
 */
#include "importer_check.h"

#include <cmath>
#include <limits>

namespace importtest {

corvane::Imported table(const std::string& csv, const corvane::ImportOptions& o) {
    return corvane::read_table(apitest::db(), csv, o);
}

corvane::Imported deck(const std::string& text, const corvane::ImportOptions& o) {
    return corvane::from_phreeqc(apitest::db(), text, o);
}

double total(const corvane::Problem& p, int id) {
    for (const corvane::Component& c : p.components)
        if (c.ref.id == id) return c.total;
    // NaN fails any EXPECT_NEAR, so an absent component cannot pass for a zero total.
    return std::numeric_limits<double>::quiet_NaN();
}

bool has_fixed(const corvane::Problem& p, int id) {
    for (const corvane::FixedSpecies& f : p.fixed)
        if (f.ref.id == id) return true;
    return false;
}

bool has_excluded(const corvane::Problem& p, int id) {
    for (const corvane::Ref& r : p.excluded)
        if (r.id == id) return true;
    return false;
}

std::string reasons(const corvane::Imported& in) {
    std::string s;
    for (const std::string& e : in.errors) s += e + "\n";
    for (const corvane::RefusedWater& r : in.refused)
        for (const std::string& why : r.reasons) s += r.source + ": " + why + "\n";
    return s;
}

std::string problem_file(const corvane::Imported& in) {
    std::string text;
    // Only imported waters are joined, in order; refusals go unnoticed here.
    for (const corvane::ImportedWater& w : in.waters) text += corvane::problem_file_text(apitest::db(), w.problem);
    return text;
}

}  // namespace importtest
