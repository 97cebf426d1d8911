// Adsorption reactions read from an auxiliary adsorption database (a text file of added
// species of type 2: a header with the type and the count, then one four-line record per
// reaction):
//   1. the file, named by the user (R returns), in the working folder or else in the
//      database folder (where the suite installs HFODLM.ADS);
//   2. the header: unreadable, a count of zero or a type other than 2 adds nothing, nor
//      does a problem whose added species table is full;
//   3. the file's reactions are kept for the run (the species search finds them there);
//   4. those whose components (site, potentials, metal or ligand) are all in the problem
//      become added species of type 2, in the order of the file; those that need only
//      the sites and potentials of a surface yet to be defined wait for them (SITE adds
//      them, take_waiting); the others are left out, and said so;
//   5. when the reactions taken do not fit in the 50 added species, every one left out
//      is named and the user decides whether the others are added;
//   a record that cannot be read ends the reading, keeping those before it.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "builder/core/adsorption_names.h"
#include "builder/options/options.h"
#include "common/files.h"

namespace builder {

namespace {

// Reads the next record into added species slot l of q; false when it cannot be read.
bool next_record(fio::LineBuffer& file, Problem& q, int l) {
    fio::FieldError error;
    return read_added_record(file, q, l, error) == fio::ReadStatus::ok && q.added_pairs(l) >= 0 &&
           q.added_pairs(l) <= MAXMAINPAIR && q.added_mb_pairs(l) >= 0 && q.added_mb_pairs(l) <= MAXBALPAIR;
}

// True when the components the reaction needs and the problem lacks are all sites or
// potentials that the adsorption model defines with its surfaces (a potential psi0 for
// the electrostatic models, psib and psid too for the triple layer), so that the reaction
// can be formed once its surface is.
bool waits_for_surface(const Problem& p, const AddedRecord& r) {
    bool waits = false;
    const auto ok = [&](int c) {
        if (c == kWater || find_entry(p, 1, c) != 0) return true;
        if (!is_adsorption_component(c) || p.ads_class == 0) return false;
        const int role = c % 10;  // 1, 2 sites; 3 psi0; 4 psib; 5 psid
        const bool possible = role <= 2 || (role == 3 && p.ads_class >= 2) || (role >= 4 && p.ads_class == 3);
        waits = waits || possible;
        return possible;
    };
    for (int i = 1; i <= r.n; ++i)
        if (!ok(r.comp(i))) return false;
    for (int i = 1; i <= r.m; ++i)
        if (!ok(r.mb_comp(i))) return false;
    return waits;
}

// The reactions `chosen` (indices of the file's) become added species of type 2. When they
// do not all fit in the added species table, those that would be left out are named and
// the user is asked; N adds none of them. Returns how many were added.
int take(Builder& b, std::vector<std::size_t> chosen) {
    static const fio::Format& too_many = fio::layout(
        "(1X,A,' of these reactions do not fit: a problem holds 50 added species.',/,"
        "' These would be left out:')");
    static const fio::Format& row = fio::layout("(3(2X,I7,1X,A12))");
    static const fio::Format& ask = fio::layout("(' Do you want to add the first ',I2,' and leave those out ? (Y,N) > ')");
    AuxiliaryFile& aux = b.run.aux;
    const std::size_t room = static_cast<std::size_t>(std::max(0, MAXADDED - b.p.entry_count(7)));
    if (chosen.size() > room) {
        b.dlg.show(too_many, std::to_string(chosen.size() - room));
        {
            fio::Writer w(b.dlg, row);
            for (std::size_t i = room; i < chosen.size(); ++i)
                w << aux.reactions[chosen[i]].id << common::Text<12>(aux.reactions[chosen[i]].name.view());
        }
        if (b.dlg.choose(fio::format(ask, static_cast<int>(room)), "YN") == 'N') return 0;
        chosen.resize(room);
    }
    int added = 0;
    for (std::size_t i : chosen) {
        int full = 0;
        add_species(b, aux.reactions[i], 2, full);
        if (full == 1) break;
        aux.waiting[i] = false;
        ++added;
    }
    return added;
}

}  // namespace

void take_waiting(Builder& b) {
    static const fio::Format& brought = fio::layout("(1X,I2,' reactions of the file ',A,' have been added with the site.')");
    AuxiliaryFile& aux = b.run.aux;
    std::vector<std::size_t> ready;
    for (std::size_t i = 0; i < aux.reactions.size(); ++i)
        if (aux.waiting[i] && find_entry(b.p, 7, aux.reactions[i].id) == 0 && formable(b.p, aux.reactions[i]))
            ready.push_back(i);
    if (ready.empty()) return;
    const int added = take(b, ready);
    aux.notice = fio::format(brought, added, aux.name.trimmed());
}

int waiting_reactions(const Builder& b) {
    const AuxiliaryFile& aux = b.run.aux;
    int n = 0;
    for (std::size_t i = 0; i < aux.reactions.size(); ++i)
        if (aux.waiting[i] && find_entry(b.p, 7, aux.reactions[i].id) == 0) ++n;
    return n;
}

void ADSFILIN(Builder& b, int& added) {
    static const fio::Format& ask = fio::layout(
        "(/,' ENTER the FILENAME of the adsorption database',' file. ',/,A1,' Enter R or r to return. > ')");
    static const fio::Format& missing = fio::layout("(' The specified file does not exist. Specify another',' or return.')");
    static const fio::Format& header = fio::layout("(I3,1X,I3)");
    static const fio::Format& bad_first = fio::layout(
        "(' Error reading the first line of the auxillary file.',' No reactions were added.')");
    static const fio::Format& none = fio::layout("(' The number of reactions parameter in this file is',' zero.')");
    static const fio::Format& wrong_type = fio::layout("(' The species in this file are TYPE ',I1,' not TYPE 2.')");
    static const fio::Format& full = fio::layout(
        "(' The maximum allowable number of added reactions is 50',' and you have defined',/,"
        "' that many already.  Species from auxillary file not',' added.')");
    static const fio::Format& done = fio::layout("(1X,I2,' reactions have been added from the file ',A16)");
    static const fio::Format& partly = fio::layout(
        "(' Error reading the auxillary file.  Only the first ',I2,' reactions were added.')");
    static const fio::Format& already = fio::layout("(1X,I2,' reactions of the file are in this problem already.')");
    static const fio::Format& wait = fio::layout(
        "(1X,A,' reactions need the sites and potentials of a surface: they are added as',/,"
        "' the sites are defined.')");
    static const fio::Format& left_out = fio::layout(
        "(1X,A,' reactions need components this problem does not have: they are left out.')");
    static const fio::Format& enter = fio::layout("(A1,'  Press ENTER to continue')");
    Problem& p = b.p;
    added = 0;
    std::string content;
    common::Text<16> name;
    for (;;) {
        name.assign(b.dlg.text(fio::format(ask, ' '), 16));
        const std::string_view given = name.trimmed();
        if (given == "R" || given == "r") return;
        auto path = common::find_file(b.files.dir, given);
        if (!path && !b.files.db_dir.empty()) path = common::find_file(b.files.db_dir, given);
        if (path && common::load_file(*path, content)) break;
        b.dlg.show(missing);
    }
    fio::LineBuffer file(std::move(content));
    int type = 0, n = 0;
    const std::string pause = fio::format(enter, ' ');
    if (fio::read(file, header, type, n) != fio::ReadStatus::ok) {
        b.dlg.show(bad_first);
        return b.dlg.pause(pause);
    }
    if (n <= 0 || type != 2) {
        if (n <= 0) b.dlg.show(none);
        else b.dlg.show(wrong_type, type);
        return b.dlg.pause(pause);
    }
    if (p.entry_count(7) >= MAXADDED) {
        b.dlg.show(full);
        return b.dlg.pause(pause);
    }
    // The file's records, kept for the run.
    AuxiliaryFile& aux = b.run.aux;
    aux = AuxiliaryFile();
    aux.name = name;
    auto scratch = std::make_unique<Problem>();
    while (static_cast<int>(aux.reactions.size()) < n && next_record(file, *scratch, 1))
        aux.reactions.push_back(added_record(*scratch, 1));
    const bool failed = static_cast<int>(aux.reactions.size()) < n;
    aux.waiting.assign(aux.reactions.size(), false);
    // Those the problem's components form now; those that wait for their surface.
    std::vector<std::size_t> now;
    int present = 0, waiting = 0, lacking = 0;
    for (std::size_t i = 0; i < aux.reactions.size(); ++i) {
        const AddedRecord& r = aux.reactions[i];
        if (find_entry(p, 7, r.id) != 0) {
            ++present;
        } else if (formable(p, r)) {
            now.push_back(i);
        } else if (waits_for_surface(p, r)) {
            aux.waiting[i] = true;
            ++waiting;
        } else {
            ++lacking;
        }
    }
    added = take(b, now);
    if (failed) b.dlg.show(partly, added);
    else b.dlg.show(done, added, name);
    if (present > 0) b.dlg.show(already, present);
    if (waiting > 0) b.dlg.show(wait, std::to_string(waiting));
    if (lacking > 0) b.dlg.show(left_out, std::to_string(lacking));
    b.dlg.pause(pause);
}

}  // namespace builder
