// Adsorption reactions read from an auxiliary adsorption database (a text file of added
// species of type 2: a header with the type and the count, then one four-line record per
// reaction):
//   1. the file, named by the user (R returns), in the working folder or else in the
//      database folder (where the suite installs HFODLM.ADS);
//   2. the header: unreadable, a count of zero or a type other than 2 adds nothing;
//   3. the reactions fill the room left in the added species table (50 in all); when the
//      file holds more, those whose components the problem has are taken first, so that
//      the table is not filled with reactions the model would have to ignore;
//   4. the reactions taken become added species of type 2, in the order of the file; a
//      record that cannot be read ends the reading, keeping those before it.
#include <memory>
#include <string>
#include <vector>

#include "builder/options/options.h"
#include "common/files.h"

namespace builder {

namespace {

// True when every component of the reaction in added species slot l of q is a component
// of the problem p (water is always one).
bool usable(const Problem& p, const Problem& q, int l) {
    for (int i = 1; i <= q.added_pairs(l); ++i)
        if (q.added_comp(l, i) != kWater && find_entry(p, 1, q.added_comp(l, i)) == 0) return false;
    return true;
}

// Reads the next record into added species slot l of q; false when it cannot be read.
bool next_record(fio::LineBuffer& file, Problem& q, int l) {
    fio::FieldError error;
    return read_added_record(file, q, l, error) == fio::ReadStatus::ok && q.added_pairs(l) >= 0 &&
           q.added_pairs(l) <= MAXMAINPAIR && q.added_mb_pairs(l) >= 0 && q.added_mb_pairs(l) <= MAXBALPAIR;
}

}  // namespace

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
    static const fio::Format& left_out = fio::layout(
        "(1X,I2,' reactions of the file were left out: a problem holds 50 added species.')");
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
    const int room = MAXADDED - p.entry_count(7);
    if (room <= 0) {
        b.dlg.show(full);
        return b.dlg.pause(pause);
    }
    // First pass: which records can be read, and which the problem's components can form.
    auto scratch = std::make_unique<Problem>();
    std::vector<bool> can_form;
    while (static_cast<int>(can_form.size()) < n && next_record(file, *scratch, 1))
        can_form.push_back(usable(p, *scratch, 1));
    const bool failed = static_cast<int>(can_form.size()) < n;
    // Those first, then the others, as room allows.
    std::vector<bool> taken(can_form.size(), false);
    int chosen = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < can_form.size() && chosen < room; ++i)
            if (!taken[i] && (pass == 1 || can_form[i])) {
                taken[i] = true;
                ++chosen;
            }
    // Second pass: the records taken become added species, in the order of the file.
    file.rewind();
    fio::read(file, header, type, n);
    for (std::size_t i = 0; i < taken.size(); ++i) {
        if (!taken[i]) {
            next_record(file, *scratch, 1);
            continue;
        }
        const int l = ++p.entry_count(7);
        next_record(file, p, l);
        p.added_index(2, ++p.added_count(2)) = l;
    }
    added = chosen;
    if (failed) b.dlg.show(partly, added);
    else b.dlg.show(done, added, name);
    if (!failed && n > added) b.dlg.show(left_out, n - added);
    b.dlg.pause(pause);
}

}  // namespace builder
