// A problem built in code as problem-file text, and the species of an auxiliary adsorption
// file:
//   1. the records in the order of the file, each with the builder's write layout (totals
//      1PE10.3, guesses F7.2, log K F9.4, ...; the component and type-change lines carry
//      the name of their species after column 48, as the builder writes them); the
//      temperature in F5.1 where F5.2 has no room;
//   2. a value too wide for its field is an error naming it and its line, and so is a name
//      or ID the database does not know (as solve() reports them);
//   3. an auxiliary adsorption file: its header (type 2, the count), then the species in
//      the added-species layout, read as problem input reads added species.
#include <string>

#include "api/detail.h"
#include "common/files.h"

namespace corvane {

namespace detail {

namespace {

constexpr int kMainPairs = 12;
constexpr int kBalancePairs = 3;

class Writer {
public:
    explicit Writer(const ProblemRecords& p) : p_(p) {}

    std::string run() {
        const RecordOrder order(p_);
        for (const RecordAt& at : order.records()) {
            std::visit([&](const auto* r) { write(*r, at); }, at.record);
            if (static_cast<int>(lines_.records.size()) != at.line)
                throw ProblemError(0, "The problem file would not hold the problem's records line for line.");
        }
        std::string text;
        for (const std::string& line : lines_.records) {
            std::string_view l(line);
            while (!l.empty() && l.back() == ' ') l.remove_suffix(1);
            text.append(l);
            text += '\n';
        }
        return text;
    }

private:
    // Line k (0-based) holds, within the columns [from, to), no field of asterisks (a value
    // wider than its field) and no value that is not a number.
    void check(std::size_t k, std::size_t from, std::size_t to, const std::string& what) const {
        const std::string& line = lines_.records[k];
        const std::string_view fields = std::string_view(line).substr(std::min(from, line.size()), to - from);
        const std::string where = " on line " + std::to_string(k + 1) + " of the problem file.";
        if (fields.find('*') != std::string_view::npos)
            throw ProblemError(5, "A value of " + what + " does not fit its field" + where);
        if (fields.find("NaN") != std::string_view::npos || fields.find("Inf") != std::string_view::npos)
            throw ProblemError(7, "A value of " + what + " is not a number" + where);
    }

    // The same for every line of the record written last.
    void fits(std::size_t from, std::size_t to, const std::string& what) const {
        for (std::size_t k = lines_.records.size() - last_lines_; k < lines_.records.size(); ++k) check(k, from, to, what);
    }

    template <class... Args>
    void put(const fio::Format& f, const Args&... args) {
        const std::size_t before = lines_.records.size();
        fio::write(lines_, f, args...);
        last_lines_ = lines_.records.size() - before;
    }

    void write(const model::TitleLine& r, const RecordAt&) {
        static const fio::Format& f = fio::layout("(A)");
        put(f, r.text.trimmed());
    }

    void write(const model::ConditionsLine& r, const RecordAt&) {
        static const fio::Format& f = fio::layout("(F5.2,1X,A5,1X,F6.3,1X,1PE12.5)");
        static const fio::Format& wide = fio::layout("(F5.1,1X,A5,1X,F6.3,1X,1PE12.5)");
        const bool fits_two = r.temp_c < 99.995 && r.temp_c > -9.995;
        put(fits_two ? f : wide, r.temp_c, r.units, r.ionic_strength, p_.soil_mass);
        fits(0, 32, "the temperature, ionic strength or soil mass");
    }

    void write(const model::OptionsLine& r, const RecordAt&) {
        static const fio::Format& f = fio::layout("(13(I1,1X))");
        fio::Writer w(lines_, f);
        for (int d : r.digit) w << d;
        w.end();
        last_lines_ = 1;
    }

    void write(const model::SweepHeader& r, const RecordAt&) {
        static const fio::Format& f = fio::layout("(A10,1X,I3,1X,I2)");
        put(f, r.variable, r.component, r.count);
        fits(10, 17, "the sweep (its component or count)");
    }

    void write(const model::SweepValues& r, const RecordAt&) {
        static const fio::Format& activity = fio::layout("(6(1X,F6.2))");
        static const fio::Format& total = fio::layout("(6(1X,1PE10.3))");
        const std::size_t before = lines_.records.size();
        fio::Writer w(lines_, r.activity ? activity : total);
        for (int s = 2; s <= r.count; ++s) w << r.value[static_cast<std::size_t>(s - 2)];
        w.end();
        last_lines_ = lines_.records.size() - before;
        fits(0, 80, "the sweep values");
    }

    void write(const model::AdsorptionHeader& r, const RecordAt&) {
        static const fio::Format& f = fio::layout("(I1,3X,I1,3X,I1)");
        put(f, r.ads_class, r.n_surf, r.name_index);
        fits(0, 9, "the adsorption header (at most 5 surfaces)");
    }

    void write(const model::SurfaceLine& r, const RecordAt&) {
        static const fio::Format& f = fio::layout("(1PE9.3,1X,0PF7.2,1X,F5.3,1X,F5.3,1X,I2)");
        put(f, r.solid, r.area, r.c1, r.c2, r.number);
        fits(0, 32, "a surface");
    }

    void write(const model::ComponentLine& r, const RecordAt& at) {
        static const fio::Format& f = fio::layout("(I7,1X,1PE10.3,1X,0PF7.2,1X,A1,20X,'/',A18)");
        static const fio::Format& end = fio::layout("('  ')");
        if (at.k >= p_.components.size() || &r != &p_.components[at.k]) return put(end);
        put(f, r.id, r.total, r.log_guess, r.refine, p_.component_names[at.k]);
        fits(0, 28, "component " + std::to_string(r.id));
    }

    void write(const model::BlockHeader& r, const RecordAt&) {
        static const fio::Format& f = fio::layout("(I3,1X,I3)");
        static const fio::Format& end = fio::layout("('  ')");
        if (r.type == 0) return put(end);
        put(f, r.type, r.count);
        fits(0, 7, "a block of type " + std::to_string(r.type) + " (at most 999 entries)");
    }

    void write(const model::TypeChange& r, const RecordAt& at) {
        static const fio::Format& entry = fio::layout("(I7,2(2X,F9.4),19X,'/',A18)");
        static const fio::Format& solid = fio::layout("(I7,2(2X,F9.4),2X,1PE10.3,7X,'/',A18)");
        const common::Text<20>& name = p_.type_blocks[static_cast<std::size_t>(at.block)].names[at.k];
        if (r.finite_solid) put(solid, r.id, r.logk, r.dh, r.amount, name);
        else put(entry, r.id, r.logk, r.dh, name);
        fits(0, 41, "the entry of species " + std::to_string(r.id));
    }

    void write(const model::AddedSpecies& r, const RecordAt&) {
        static const fio::Format& f = fio::layout(
            "(I7,1X,A12,2F10.4,2F8.3,3F5.2,F9.4/F5.2,I2,1X,6(F7.3,1X,I3,1X)/6(F7.3,1X,I3,1X)/"
            "I1,3(F7.3,1X,I3,1X))");
        const common::ThermoRecord& t = r.rec;
        const std::size_t before = lines_.records.size();
        fio::Writer w(lines_, f);
        w << t.id << t.name << t.dh << t.logk << t.min_logk << t.max_logk << t.z << t.dha << t.dhb << t.gfw << t.alk << t.n;
        for (int k = 0; k < kMainPairs; ++k) w << t.coef[static_cast<std::size_t>(k)] << t.comp[static_cast<std::size_t>(k)];
        w << r.n_balance;
        for (int k = 0; k < kBalancePairs; ++k)
            w << r.balance_coef[static_cast<std::size_t>(k)] << r.balance_comp[static_cast<std::size_t>(k)];
        w.end();
        last_lines_ = lines_.records.size() - before;
        const std::string what = "added species " + std::to_string(t.id);
        check(before, 0, 8, what);  // the name (columns 9-20) may hold anything
        check(before, 20, 80, what);
        for (std::size_t k = before + 1; k < lines_.records.size(); ++k) check(k, 0, 80, what);
    }

    const ProblemRecords& p_;
    fio::StringSink lines_;
    std::size_t last_lines_ = 0;  // lines of the record written last
};

}  // namespace

}  // namespace detail

std::string problem_file_text(const Database& db, const Problem& problem) {
    const detail::ProblemRecords records = detail::compile(db.impl().catalogue, problem);
    return detail::Writer(records).run();
}

std::vector<AddedSpecies> parse_adsorption_file(std::string_view text) {
    fio::LineBuffer lines{std::string(text)};
    model::ProblemFile file(lines);
    model::BlockHeader h;
    if (file.read(h) != fio::ReadStatus::ok)
        throw ProblemError(7, "Error reading the first line of the auxillary file. No reactions were added.");
    if (h.count <= 0) throw ProblemError(5, "The number of reactions parameter in this file is zero.");
    if (h.type != 2)
        throw ProblemError(5, "The species in this file are TYPE " + std::to_string(h.type) + " not TYPE 2.");
    std::vector<AddedSpecies> out;
    for (int k = 0; k < h.count; ++k) {
        model::AddedSpecies s;
        if (file.read(s) != fio::ReadStatus::ok)
            throw ProblemError(7, "Error reading the auxillary file at its line " + std::to_string(file.line_number()) +
                                      ": only the first " + std::to_string(k) + " reactions could be read.");
        out.push_back(detail::added_species(s, 2));
    }
    return out;
}

std::vector<AddedSpecies> read_adsorption_file(const std::filesystem::path& path) {
    std::string text;
    if (!common::load_file(path, text)) throw ProblemError(0, "The adsorption file " + path.string() + " cannot be read.");
    return parse_adsorption_file(text);
}

}  // namespace corvane
