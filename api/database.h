// A database folder read once: the seven files that corvane reads, checked as corvane
// checks them, held in memory and read-only afterwards, so that any number of threads may
// solve on it at the same time. It also answers what the database holds, by name or ID.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "api/problem.h"

namespace corvane {

namespace detail {
struct DatabaseImpl;
}

// A database folder that cannot be used: a file missing or damaged, with corvane's message.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ComponentInfo {   // a line of COMP.DBS
    int id = 0;
    std::string name;
    double charge = 0.0;
    double gfw = 0.0;    // gram formula weight, g/mol
};

struct SpeciesInfo {     // a record of THERMO.UNF, TYPE6.UNF or COMPLIG.DBS
    int id = 0;
    std::string name;
    int type = 0;        // the type it is loaded as (2 .. 6); 6 for a mineral only in TYPE6.UNF
    double logk = 0.0;   // at 25 C
    double dh = 0.0;     // kcal/mol
    double charge = 0.0;
    double gfw = 0.0;
    std::vector<std::pair<double, int>> reaction;  // (coefficient, component ID)
};

// A total as corvane converts it: to ppm (mg/l and ppm as they stand, meq/l times the gram
// formula weight over the charge, at least 1; NaN for the molal units), and from ppm to
// mol/kg with the dissolved mass, the sum of all the problem's totals in ppm (those of the
// adsorbing surfaces and the composite ligands left out). A problem in mol/kg whose totals
// are made so holds what corvane makes of the same problem in mg/l, ppm or meq/l.
double ppm_of(double total, Units units, const ComponentInfo& c);
double mol_kg_of(double ppm, const ComponentInfo& c, double ppm_sum);

class Database {
public:
    // Reads the database folder; DatabaseError when a file is missing or damaged.
    explicit Database(const std::filesystem::path& folder);
    ~Database();
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::filesystem::path& folder() const;
    // True when the folder holds all seven files (letter case aside).
    static bool complete(const std::filesystem::path& folder);
    // The database folder as corvane's command line chooses it: the working folder when it
    // holds all seven files, else `given` (when not empty), else `installed` (when not
    // empty). When none of those will do, a DatabaseError names each folder searched with
    // the files it lacks.
    static std::filesystem::path locate(const std::filesystem::path& given, const std::filesystem::path& installed,
                                        const std::filesystem::path& working = std::filesystem::current_path());

    // The component of COMP.DBS by ID, name (letter case aside) or name without its charge
    // when that names one component; nothing when there is none.
    std::optional<ComponentInfo> component(const Ref& ref) const;
    std::vector<ComponentInfo> components() const;
    // A species by ID or name: the dissolved species and gases first (THERMO.UNF in the
    // order of its sections, then COMPLIG.DBS and TYPE6.UNF); mineral() looks among the
    // minerals first (TYPE6.UNF, then the solids of THERMO.UNF), where a name may also name
    // a dissolved species (CuCO3).
    std::optional<SpeciesInfo> species(const Ref& ref) const;
    std::optional<SpeciesInfo> mineral(const Ref& ref) const;
    // Every species of the database in the order of the look-up by name.
    const std::vector<SpeciesInfo>& all_species() const;

    detail::DatabaseImpl& impl() const { return *impl_; }  // for the library's own parts

private:
    std::unique_ptr<detail::DatabaseImpl> impl_;
};

}  // namespace corvane
