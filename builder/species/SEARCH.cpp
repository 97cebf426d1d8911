// The search of one database file for a species ID:
//   1. minerals are looked for in TYPE6.UNF whatever the caller names; adsorbed species
//      are in no database file: the reactions of the auxiliary file read for the same
//      site and reactant are offered instead, and the one taken keeps its whole record
//      (an aqueous species named by such a reaction's ID is that reaction);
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

#include "builder/core/adsorption_names.h"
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

// The candidates listed and one taken by its number; 0 = none of them.
int pick_candidate(Builder& b, const common::FixedList<common::ThermoRecord, MAXCANDIDATE>& found) {
    static const fio::Format& choose = fio::layout(
        "(/,A1,' Enter the number aligned with the species you want.',' (0 = None of above) > ')");
    list_candidates(b, found);
    return static_cast<int>(
        b.dlg.whole(fio::format(choose, ' '), Range{0.0, static_cast<double>(found.count), false, false, {}}));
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

// The working reaction's components entered in the problem and the reaction completed;
// false when a component an excluded species needs is missing.
bool complete(Builder& b, int caller_type, int& id, common::Text<20>& name, float& logk, float& dh) {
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

// The reactions of the auxiliary file read that the problem does not have yet: for an
// adsorbed species those of the site and major reactant of `id` (the same IDs but the last
// digit), offered as candidates; for an exact search the one with the ID, taken at once.
bool file_reactions(Builder& b, int caller_type, int& id, bool exact, common::Text<20>& name, float& logk, float& dh,
                    int& count, int& kept) {
    static const fio::Format& heading = fio::layout("(/,' Reactions of the file ',A,' for this site and reactant:')");
    static const fio::Format& one = fio::layout("(/,' Id # ',I7,' is a reaction of the file ',A,'.')");
    logk = dh = 0.0f;
    const AuxiliaryFile& aux = b.run.aux;
    common::FixedList<common::ThermoRecord, MAXCANDIDATE> found;
    common::FixedList<int, MAXCANDIDATE> index;
    for (std::size_t i = 0; i < aux.reactions.size(); ++i) {
        const AddedRecord& r = aux.reactions[i];
        if ((exact ? r.id != id : r.id / 10 != id / 10) || find_entry(b.p, 7, r.id) != 0) continue;
        common::ThermoRecord rec;
        rec.id = r.id;
        rec.name = r.name.view();
        rec.n = r.n;
        for (int j = 1; j <= r.n; ++j) {
            rec.coef[static_cast<std::size_t>(j - 1)] = r.coef(j);
            rec.comp[static_cast<std::size_t>(j - 1)] = r.comp(j);
        }
        if (!found.push(rec) || !index.push(static_cast<int>(i) + 1)) break;
    }
    if (found.count == 0) return true;
    int chosen = 1;
    if (exact) {
        b.dlg.show(one, id, aux.name.trimmed());
        for (int j = 1; j <= found(1).n; ++j) {
            const int c = found(1).comp[static_cast<std::size_t>(j - 1)];
            if (!is_adsorption_component(c) || find_entry(b.p, 1, c) != 0) continue;
            b.dlg.line(" Its site and potentials are not in this problem: define its surface first.");
            count = 0;
            return true;
        }
    } else {
        b.dlg.show(heading, aux.name.trimmed());
        chosen = pick_candidate(b, found);
    }
    if (chosen == 0) {
        kept = found.count;
        count = -1;
        return true;
    }
    count = found.count;
    const AddedRecord& r = aux.reactions[static_cast<std::size_t>(index(chosen) - 1)];
    take(b, found(chosen));
    b.run.work.name = r.name;
    b.run.work.logk = r.logk;
    b.run.work.dh = r.dh;
    b.run.work.aux_reaction = index(chosen);
    return complete(b, caller_type, id, name, logk, dh);
}

}  // namespace

bool SEARCH(Builder& b, int caller_type, int& id, SpeciesFile file, int near, common::Text<20>& name, float& logk,
            float& dh, int& count, int& kept) {
    static const fio::Format& patience = fio::layout(
        "(/,'  PATIENCE..Thermodynamic database file ',I3,' is being searched !')");
    static const fio::Format& no_match = fio::layout("(/,' No ',A5,' match found in the database for ID ',I7)");
    count = 0;
    kept = 0;
    if (b.run.species_category == 3) file = SpeciesFile::type6;
    if (b.run.species_category == 4) return file_reactions(b, caller_type, id, false, name, logk, dh, count, kept);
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
        // An aqueous species named by the ID of a reaction of the auxiliary file is that reaction.
        if (near == 0 && b.run.species_category == 2 && caller_type == 2) {
            const bool taken = file_reactions(b, caller_type, id, true, name, logk, dh, count, kept);
            if (count > 0) return taken;
        }
        name = "";
        b.dlg.show(no_match, near == 0 ? "EXACT" : "NEAR ", id);
        return true;
    }
    int chosen = 1;
    if (near != 0) {
        chosen = pick_candidate(b, found);
        if (chosen == 0) {
            kept = found.count;
            count = -1;
            return true;
        }
    }
    count = found.count;
    take(b, found(chosen));
    return complete(b, caller_type, id, name, logk, dh);
}

}  // namespace builder
