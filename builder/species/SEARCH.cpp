// The search of one database file for a species ID:
//   1. minerals are looked for in TYPE6.UNF whatever the caller names; adsorbed species
//      are in no file, so nothing is found;
//   2. the first section of the file (up to its first ID-0 record) is read; a record
//      matches when its ID lies within 10 x near of the target. An exact search (near 0)
//      takes the first match; a near search collects up to 20;
//   3. no match: a line says so and count is 0;
//   4. a near search lists its candidates, each with its reaction, and the user takes one
//      or none (count -1, kept the number listed);
//   5. the candidate taken becomes the working reaction: its components are entered in
//      the problem and the reaction is completed.
// Returns false when a component the species needs could not be entered (an excluded
// species whose components are not all in the problem): the species is not to be entered.
#include <string>

#include "builder/species/shared.h"

namespace builder {

namespace {

void list_candidates(Builder& b, const common::FixedList<common::ThermoRecord, MAXCANDIDATE>& found) {
    static const fio::Format& row = fio::layout(
        "(' ',I3,1X,I7,1X,A12,'<-',F5.1,1X,A8,2(A3,F5.1,1X,A8)/3(24X,3(A3,F5.1,1X,A8)/))");
    for (int k = 1; k <= found.count; ++k) {
        const common::ThermoRecord& r = found(k);
        fio::Writer w(b.dlg, row);
        w << k << r.id << r.name;
        for (int i = 0; i < r.n; ++i) {
            if (i > 0) w << " + ";
            w << r.coef[static_cast<std::size_t>(i)]
              << catalogue_name(b, r.comp[static_cast<std::size_t>(i)]);
        }
    }
}

// The candidate taken: the working reaction with the catalogue names of its components.
void take(Builder& b, const common::ThermoRecord& r) {
    WorkingReaction& w = b.run.work;
    w = WorkingReaction();
    w.id = r.id;
    w.name = r.name.view();
    w.logk = static_cast<float>(r.logk);
    w.dh = static_cast<float>(r.dh);
    w.n = r.n;
    for (int i = 1; i <= r.n; ++i) {
        const std::size_t j = static_cast<std::size_t>(i - 1);
        w.comp(i) = r.comp[j];
        w.coef(i) = static_cast<float>(r.coef[j]);
        w.comp_name(i) = catalogue_name(b, r.comp[j]);
        w.fixed(i) = 'N';
    }
}

}  // namespace

bool SEARCH(Builder& b, int caller_type, int& id, SpeciesFile file, int near, common::Text<20>& name, float& logk,
            float& dh, int& count, int& kept) {
    static const fio::Format& patience = fio::layout(
        "(/,'  PATIENCE..Thermodynamic database file ',I3,' is being searched !')");
    static const fio::Format& no_match = fio::layout("(/,' No ',A5,' match found in the database for ID ',I7)");
    static const fio::Format& choose = fio::layout(
        "(/,A1,' Enter the number aligned with the species you want.',' (0 = None of above) > ')");
    count = 0;
    kept = 0;
    if (b.run.species_category == 3) file = SpeciesFile::type6;
    if (b.run.species_category == 4) {
        logk = dh = 0.0f;
        return true;
    }
    b.dlg.show(patience, static_cast<int>(file));
    common::FixedList<common::ThermoRecord, MAXCANDIDATE> found;
    {
        SpeciesReader reader(b, file);
        const int w = 10 * near;
        common::ThermoRecord rec;
        while (reader.next(rec) && rec.id != 0) {
            if (rec.id < id - w || rec.id > id + w) continue;
            if (!found.push(rec) || near == 0 || found.count == MAXCANDIDATE) break;
        }
    }
    if (found.count == 0) {
        name = "";
        b.dlg.show(no_match, near == 0 ? "EXACT" : "NEAR ", id);
        return true;
    }
    int chosen = 1;
    if (near != 0) {
        list_candidates(b, found);
        chosen = static_cast<int>(
            b.dlg.whole(fio::format(choose, ' '), Range{0.0, static_cast<double>(found.count), false, false, {}}));
        if (chosen == 0) {
            kept = found.count;
            count = -1;
            return true;
        }
    }
    count = found.count;
    take(b, found(chosen));
    const WorkingReaction& w = b.run.work;
    for (int i = 1; i <= w.n; ++i)
        if (!COMINC(b, caller_type, w.comp(i), w.comp_name(i).view(), 'N', 0)) return false;
    REAFIL(b, w.id, 0);
    id = w.id;
    name = w.name;
    logk = w.logk;
    dh = w.dh;
    return true;
}

}  // namespace builder
