// The library's own parts (not for its users): the database held for solving, the model
// states that solve on it, and the making of a problem's records.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "api/corvane.h"
#include "api/records.h"
#include "common/fio.h"
#include "model/model_state.h"

namespace corvane::detail {

// What the database holds, for the look-ups by name.
struct Catalogue {
    std::vector<ComponentInfo> components;              // COMP.DBS, in file order
    std::unordered_map<std::string, int> component_by_name;  // upper-case name -> place (first line)
    std::unordered_map<std::string, int> component_by_bare;  // name without charge -> place, -1 when several
    std::unordered_map<int, int> component_by_id;       // ID -> place (first line)
    std::vector<SpeciesInfo> species;                   // THERMO sections 1 .. 5, COMPLIG, TYPE6
    std::unordered_map<std::string, int> species_by_name;  // upper-case name -> first place in that order
    std::unordered_map<std::string, int> mineral_by_name;  // upper-case name -> first mineral place
    std::unordered_map<int, int> species_by_id;         // ID -> first place
    std::unordered_map<int, int> mineral_by_id;         // ID -> first mineral place

    const ComponentInfo* component(const Ref& r) const;
    const SpeciesInfo* species_of(const Ref& r, bool mineral_first) const;
    // The components whose names without charge are `bare` (for the message of a name that
    // names several).
    std::vector<const ComponentInfo*> components_named(std::string_view bare) const;
};

// A name as the look-ups take it: without blanks around it, in upper case; and without
// its charge as well ("Ca+2" -> "CA").
std::string name_key(std::string_view name);
std::string bare_name(std::string_view name);

class Workspace;

struct DatabaseImpl {
    std::filesystem::path folder;
    std::unique_ptr<model::Model> loaded;  // the database as corvane reads it; never solved on
    Catalogue catalogue;

    // Model states to solve on, each used by one thread at a time.
    std::unique_ptr<Workspace> take() const;
    void give_back(std::unique_ptr<Workspace> w) const;

private:
    mutable std::mutex lock_;
    mutable std::vector<std::unique_ptr<Workspace>> idle_;
};

// A workspace taken for the time of a solve.
class Lease {
public:
    explicit Lease(const DatabaseImpl& db) : db_(db), w_(db.take()) {}
    ~Lease() { db_.give_back(std::move(w_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Workspace& operator*() const { return *w_; }
    Workspace* operator->() const { return w_.get(); }

private:
    const DatabaseImpl& db_;
    std::unique_ptr<Workspace> w_;
};

// The records of a problem built in code, its names looked up in the database; an error
// corvane would report for them (a name the database does not know, a setting the problem
// file cannot express) is a ProblemError with the number and the first lines of its message.
ProblemRecords compile(const Catalogue& db, const Problem& p);
// An added species as the problem file's record holds it, and back (of the given type).
model::AddedSpecies added_record(const AddedSpecies& a);
AddedSpecies added_species(const model::AddedSpecies& s, int type);

// A model state over the database that solves one problem after another, writing nothing:
// no report, screen or file; the messages of an error are kept with it.
class Workspace {
public:
    explicit Workspace(const model::Model& loaded);
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // Solves a problem held in memory; with a state that is not empty, from it; a converged
    // problem leaves its state there.
    void solve(const ProblemRecords& p, State* state, Result& out);
    // The problems of a problem file, as corvane runs them.
    std::vector<Result> solve_file(std::string_view text);
    // The messages of error `error_no` that the library itself finds: its own lines, then
    // the text of ERROR.DBS.
    std::string error_message(int error_no, const std::string& detail);

private:
    void start_problem(Result& out);
    void finish_problem(Result& out);
    void take_figures(model::Model& m);
    void warm_start(model::Model& m);
    void keep_state(State& s) const;

    std::unique_ptr<model::Model> m_;
    fio::StringSink messages_;     // the messages of the problem's error, as the report has them
    Result* out_ = nullptr;        // where the figures of the problem being solved go
    std::size_t used_ = 0;         // its equilibria so far
    const State* start_ = nullptr; // the state it starts from
};

// The messages of an error as the library returns them: the report's records without their
// carriage control, blank records left out, joined by '\n'.
std::string message_text(const std::vector<std::string>& records);

}  // namespace corvane::detail
