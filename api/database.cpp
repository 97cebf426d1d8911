// A database folder read once for the library:
//   1. the seven files checked and read as corvane reads them at start-up (the machine
//      constants first); a missing or damaged file is a DatabaseError with corvane's
//      message;
//   2. the catalogue of what the files hold, for the look-ups by name and ID;
//   3. the model states that solve on it, made when a thread first needs one and kept for
//      the next solve.
#include <algorithm>
#include <limits>
#include <system_error>
#include <utility>

#include "api/detail.h"
#include "common/files.h"
#include "common/precision.h"
#include "model/driver/driver.h"
#include "model/input/assembly.h"

namespace corvane {

namespace detail {

namespace {

constexpr int kThermoSections = 5;  // THERMO.UNF: its section s gives species of type s + 1
constexpr int kFiniteSolidType = 4;
constexpr int kPossibleSolidType = 5;

// Strips blanks only, not tabs, and a name of nothing but blanks comes out empty.
std::string trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return std::string(s);
}

// The type is passed in because it follows from where the record stands in its file. The reaction
// becomes pairs of coefficient and component ID, cut at kMaxPairs so that a larger count in the
// record cannot read past its arrays.
SpeciesInfo info_of(const common::ThermoRecord& r, int type) {
    SpeciesInfo s;
    s.id = r.id;
    s.name = trimmed(r.name.view());
    s.type = type;
    s.logk = r.logk;
    s.dh = r.dh;
    s.charge = r.z;
    s.gfw = r.gfw;
    for (int k = 0; k < r.n && k < common::kMaxPairs; ++k)
        s.reaction.emplace_back(r.coef[static_cast<std::size_t>(k)], r.comp[static_cast<std::size_t>(k)]);
    return s;
}

// The reader is rewound before and after, so the pass starts at the first record and leaves the
// reader at the start for the next user. The maps hold places in the vector rather than pointers,
// which growth of the vector would invalidate.
void add_components(Catalogue& c, model::Model& m) {
    m.io.comp.rewind();
    common::ComponentRecord rec;
    for (;;) {
        const common::RecordStatus st = m.io.comp.next(rec);
        if (st == common::RecordStatus::end_of_file) break;
        // A record that cannot be read, or has ID 0, is passed over and the reading goes on; only
        // the end of the file stops the loop.
        if (st != common::RecordStatus::ok || rec.id == 0) continue;
        const int place = static_cast<int>(c.components.size());
        c.components.push_back({rec.id, trimmed(rec.name.view()), rec.charge, rec.gfw});
        const std::string& name = c.components.back().name;
        // emplace leaves an existing key alone, so of two components with the same name or ID the
        // first in the file is the one found.
        c.component_by_name.emplace(name_key(name), place);
        c.component_by_id.emplace(rec.id, place);
        const auto [at, fresh] = c.component_by_bare.emplace(bare_name(name), place);
        if (!fresh && at->second != place && c.components[static_cast<std::size_t>(at->second)].id != rec.id)
            at->second = -1;
    }
    m.io.comp.rewind();
}

// The species in the order of the look-up; the place of the first one of TYPE6.UNF.
std::size_t add_species(Catalogue& c, model::Model& m) {
    // A record with ID 0 closes a section. Section 1 gives type 2; after the first such record the
    // species get type 3, and the fifth one ends the reading, so the last type is 6.
    int section = 1;
    for (const common::ThermoRecord& r : m.io.thermo.records()) {
        if (r.id == 0) {
            if (++section > kThermoSections) break;
            continue;
        }
        c.species.push_back(info_of(r, section + 1));
    }
    m.io.complig.rewind();
    common::ThermoRecord rec;
    while (m.io.complig.next(rec) == common::RecordStatus::ok && rec.id != 0) c.species.push_back(info_of(rec, 2));
    m.io.complig.rewind();
    // Taken before TYPE6.UNF is appended, this place divides the vector in two for add_minerals;
    // species appended in another order would break that division.
    const std::size_t type6_first = c.species.size();
    for (const common::ThermoRecord& r : m.io.type6.records()) {
        if (r.id == 0) break;
        c.species.push_back(info_of(r, 6));
    }
    // The first species with a name or ID keeps it, so the order of appending is the order of
    // preference: THERMO.UNF, then the type 2 species read through complig, then TYPE6.UNF.
    for (std::size_t k = 0; k < c.species.size(); ++k) {
        const SpeciesInfo& s = c.species[k];
        c.species_by_name.emplace(name_key(s.name), static_cast<int>(k));
        c.species_by_id.emplace(s.id, static_cast<int>(k));
    }
    return type6_first;
}

// The minerals: TYPE6.UNF first (the saturation indices are its records), then the solids
// of THERMO.UNF.
void add_minerals(Catalogue& c, std::size_t type6_first) {
    const auto add = [&](std::size_t k) {
        const SpeciesInfo& s = c.species[k];
        c.mineral_by_name.emplace(name_key(s.name), static_cast<int>(k));
        c.mineral_by_id.emplace(s.id, static_cast<int>(k));
    };
    for (std::size_t k = type6_first; k < c.species.size(); ++k) add(k);
    // These come second, so a solid of THERMO.UNF is found as a mineral only under a name or ID
    // that TYPE6.UNF has not already taken.
    for (std::size_t k = 0; k < type6_first; ++k)
        if (c.species[k].type == kFiniteSolidType || c.species[k].type == kPossibleSolidType) add(k);
}

}  // namespace

// The key of the name maps: what is stored and what is looked up must both pass through here, or
// case and outer blanks would make them differ.
std::string name_key(std::string_view name) { return common::upper(trimmed(name)); }

// Cuts a charge off the end of the key: "Ca+2" becomes "CA+2", loses its digits, then its sign,
// and gives "CA". Digits without a sign before them belong to the name, so "CO3" stays whole while
// "CO3-2" gives "CO3". A name that is only a sign and digits is kept.
std::string bare_name(std::string_view name) {
    std::string s = name_key(name);
    std::size_t end = s.size();
    while (end > 0 && s[end - 1] >= '0' && s[end - 1] <= '9') --end;  // the charge's digits
    if (end > 1 && (s[end - 1] == '+' || s[end - 1] == '-')) return s.substr(0, end - 1);
    return s;
}

// An ID decides alone and the name is then ignored. Otherwise the full name goes before the bare
// one, so a name with its charge is never held up by others that share its bare form.
const ComponentInfo* Catalogue::component(const Ref& r) const {
    if (r.id != 0) {
        const auto at = component_by_id.find(r.id);
        return at == component_by_id.end() ? nullptr : &components[static_cast<std::size_t>(at->second)];
    }
    const std::string key = name_key(r.name);
    if (const auto at = component_by_name.find(key); at != component_by_name.end())
        return &components[static_cast<std::size_t>(at->second)];
    const auto at = component_by_bare.find(bare_name(r.name));
    // A negative place marks a bare name shared by components of different IDs; the answer is then
    // null, as for an unknown name, and compile.cpp lists the candidates in its message.
    if (at == component_by_bare.end() || at->second < 0) return nullptr;
    return &components[static_cast<std::size_t>(at->second)];
}

// The argument must already be in the form bare_name returns, as it is compared unchanged. An ID
// that occurs twice is listed once.
std::vector<const ComponentInfo*> Catalogue::components_named(std::string_view bare) const {
    std::vector<const ComponentInfo*> out;
    for (const ComponentInfo& c : components)
        if (bare_name(c.name) == bare && std::none_of(out.begin(), out.end(), [&](const ComponentInfo* o) { return o->id == c.id; }))
            out.push_back(&c);
    return out;
}

// With mineral_first the minerals are tried first and then all the species, so the same name can
// give different records under the two settings, and the result need not be a solid.
const SpeciesInfo* Catalogue::species_of(const Ref& r, bool mineral_first) const {
    const auto find = [&](const auto& by, const auto& key) -> const SpeciesInfo* {
        const auto at = by.find(key);
        return at == by.end() ? nullptr : &species[static_cast<std::size_t>(at->second)];
    };
    if (r.id != 0) {
        if (const SpeciesInfo* s = mineral_first ? find(mineral_by_id, r.id) : nullptr) return s;
        return find(species_by_id, r.id);
    }
    const std::string key = name_key(r.name);
    if (const SpeciesInfo* s = mineral_first ? find(mineral_by_name, key) : nullptr) return s;
    return find(species_by_name, key);
}

// Hands over an idle workspace, the last one given back, or makes a new one. The caller owns it
// alone until give_back, so two threads do not share one.
std::unique_ptr<Workspace> DatabaseImpl::take() const {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!idle_.empty()) {
            std::unique_ptr<Workspace> w = std::move(idle_.back());
            idle_.pop_back();
            return w;
        }
    }
    // Made after the lock is released, so that other threads need not wait for it.
    return std::make_unique<Workspace>(*loaded);
}

// Nothing is reset here: the next take returns the workspace in the state its last user left it.
void DatabaseImpl::give_back(std::unique_ptr<Workspace> w) const {
    std::lock_guard<std::mutex> hold(lock_);
    idle_.push_back(std::move(w));
}

}  // namespace detail

Database::Database(const std::filesystem::path& folder) : impl_(std::make_unique<detail::DatabaseImpl>()) {
    detail::DatabaseImpl& d = *impl_;
    d.folder = folder;
    d.loaded = std::make_unique<model::Model>();
    model::Model& m = *d.loaded;
    std::string notice;
    m.mc = common::MINVAL(notice);
    m.tiny = m.mc.tiny;
    m.tiny_r4 = m.mc.tiny_r4;
    fio::StringSink screen;
    // The sink is a local that collects the messages of the loading. The pointer to it is cleared
    // before the constructor can throw or return, since the model outlives the sink.
    m.io.screen = &screen;
    m.io.db_dir = folder;
    const bool loaded = model::load_database(m);
    m.io.screen = nullptr;
    if (!loaded) throw DatabaseError("corvane database " + folder.string() + ": " + detail::message_text(screen.records));
    detail::add_components(d.catalogue, m);
    // The inner call runs first and fills the species, whose places add_minerals then indexes.
    detail::add_minerals(d.catalogue, detail::add_species(d.catalogue, m));
}

// Totals in mol/kg or mmol/kg give NaN, so a caller must test for it before using the result.
double ppm_of(double total, Units units, const ComponentInfo& c) {
    switch (units) {
        case Units::mg_l:
        case Units::ppm: return total;  // mg/l: over the density of 1 kg/l
        case Units::meq_l: return model::meq_to_mg(total, static_cast<float>(c.gfw), static_cast<float>(c.charge));
        default: return std::numeric_limits<double>::quiet_NaN();
    }
}

double mol_kg_of(double ppm, const ComponentInfo& c, double ppm_sum) {
    return model::ppm_to_molal(ppm, static_cast<float>(c.gfw), ppm_sum);
}

// Defaulted here, where DatabaseImpl is a complete type, as deleting it requires. A moved-from
// Database has no impl_ left and can only be assigned to or destroyed.
Database::~Database() = default;
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;

const std::filesystem::path& Database::folder() const { return impl_->folder; }

bool Database::complete(const std::filesystem::path& folder) { return model::has_database(folder); }

// The working directory wins even over a given folder, and the installed folder is tried only when
// none is given. A relative given path is taken from the working directory; an absolute one
// replaces it.
std::filesystem::path Database::locate(const std::filesystem::path& given, const std::filesystem::path& installed,
                                       const std::filesystem::path& working) {
    std::vector<model::DatabaseFolder> searched = {{working, "working directory"}};
    if (!given.empty()) searched.push_back({working / given, "given"});
    else if (!installed.empty()) searched.push_back({installed, "installed"});
    for (const model::DatabaseFolder& f : searched) {
        std::error_code ec;
        // Reached only when the working directory holds no database. With the error code, a path
        // that cannot be examined counts as no folder instead of throwing a filesystem error.
        if (f.chosen == "given" && !std::filesystem::is_directory(f.dir, ec))
            throw DatabaseError("no database folder " + given.string());
        if (model::has_database(f.dir)) return f.dir.lexically_normal();
    }
    throw DatabaseError(model::no_database_found(searched) +
                        "Give the folder that holds them; a build of the suite has them in build/db, an installed "
                        "suite in share/corvane.");
}

std::optional<ComponentInfo> Database::component(const Ref& ref) const {
    const ComponentInfo* c = impl_->catalogue.component(ref);
    return c ? std::optional<ComponentInfo>(*c) : std::nullopt;
}

std::vector<ComponentInfo> Database::components() const { return impl_->catalogue.components; }

std::optional<SpeciesInfo> Database::species(const Ref& ref) const {
    const SpeciesInfo* s = impl_->catalogue.species_of(ref, false);
    return s ? std::optional<SpeciesInfo>(*s) : std::nullopt;
}

// A reference into the catalogue, valid only as long as this Database keeps its contents;
// components() returns a copy instead.
const std::vector<SpeciesInfo>& Database::all_species() const { return impl_->catalogue.species; }

// Falls back to the other species when no mineral matches, so a caller that needs a solid must
// check the type.
std::optional<SpeciesInfo> Database::mineral(const Ref& ref) const {
    const SpeciesInfo* s = impl_->catalogue.species_of(ref, true);
    return s ? std::optional<SpeciesInfo>(*s) : std::nullopt;
}

}  // namespace corvane
