// One fuzz input run through corvane, packdb or unpackdb in a scratch folder, with the
// checks every run must pass.
//
// An input's first byte chooses its target and the second the example problem that a
// database target runs; the rest is the content. A run fails when a program crashes (or a
// sanitizer reports), when its exit status is none of its own, when corvane exits 0 after
// writing a number that is not finite, when an input file is changed, or when a converter
// that failed leaves an output behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fuzz {

enum Target : std::uint8_t {
    kProblemFile,  // the content is the problem file CORIN.DAT
    kThermoUnf,    // the content replaces a database file of corvane, which runs an example
    kType6Unf,
    kCompDbs,
    kCompligDbs,
    kAlkDbs,
    kAnalytDbs,
    kErrorDbs,
    kThermoDbs,    // the content is packdb's THERMO.DBS (TYPE6.DBS the installed one)
    kType6Dbs,     // the content is packdb's TYPE6.DBS
    kThermoPacked, // the content is unpackdb's THERMO.UNF
    kType6Packed,  // the content is unpackdb's TYPE6.UNF
    kTargets
};

class Harness {
public:
    // `db_dir` holds the seven database files of corvane and THERMO.DBS, TYPE6.DBS;
    // `examples_dir` the example problems (*.DAT).
    Harness(const std::filesystem::path& db_dir, const std::filesystem::path& examples_dir);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Runs one input; empty when every check holds, otherwise what failed.
    std::string run(const std::uint8_t* data, std::size_t size);
    std::string run(const std::string& input) {
        return run(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    }

    // The seed inputs: every example problem, and every database file with each example.
    std::vector<std::string> seeds() const;
    // How often each program ended with each exit status (for the summary).
    const std::map<std::string, long>& statuses() const { return statuses_; }

private:
    struct File {
        std::string name;
        std::string content;
    };
    std::string run_corvane(Target t, std::size_t example, const std::string& content);
    std::string run_converter(Target t, const std::string& content);
    std::string unchanged(const std::string& problem) const;
    void clear_extra_files(const std::filesystem::path& dir) const;

    std::filesystem::path work_;      // corvane's folder, the database in place
    std::filesystem::path convert_;   // the converters' folder
    std::vector<File> database_;      // corvane's seven files as installed
    File thermo_text_, type6_text_;   // the text species files
    std::vector<File> examples_;      // the example problems
    std::map<std::string, long> statuses_;
};

}  // namespace fuzz
