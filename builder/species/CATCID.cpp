// One species of the current category into the target type:
//   1. the file searched: REDOX.DBS for redox couples, GASES.DBS for gases, COMPLIG.DBS in
//      composite-ligand mode, THERMO.UNF otherwise (minerals: TYPE6.UNF, in SEARCH);
//   2. aqueous species and minerals (not for exclusion): search, or define at once, or R;
//   3. a known ID is searched exactly (and may be changed and searched again);
//   4. otherwise: aqueous species and minerals by their constituents (a near search),
//      gases and redox couples from their menus (an exact search), adsorbed species by
//      their major reactant (IDADSO);
//   5. a species found is entered in the target type: a finite solid with its amount, a
//      gas (when a component is still free) with its log K raised by -log10 of its
//      partial pressure, the others after the log K and enthalpy questions; a reaction of
//      the auxiliary file becomes an added species with its whole record;
//   6. a species not found may be defined: a new aqueous species or redox couple is
//      offered an ID whose last digit no species of the database and no added species
//      uses, a new solid gets its ID from IDMINE; then the definition dialogue ADDSPE;
//   7. an excluded species must be a database species whose components are all in the
//      problem.
// A component is excluded (category 1) by naming it with IDCOMP.
#include <cmath>
#include <string>

#include "builder/core/fields.h"
#include "builder/species/shared.h"

namespace builder {

namespace {

constexpr int kMinId = 1000;
constexpr int kMaxId = 9999999;

// What the identification found.
struct Found {
    enum Kind { species, not_found, refused, left } kind = left;
    int id = 0;                 // the species found, or the ID built or given for a new one
    common::Text<20> name;      // the species' name
    float logk = 0.0f;
    float dh = 0.0f;
};

SpeciesFile file_of(const Builder& b) {
    switch (b.run.species_category) {
        case 5: return SpeciesFile::redox;
        case 6: return SpeciesFile::gases;
        default: return b.run.ligand_mode == 'y' ? SpeciesFile::complig : SpeciesFile::thermo;
    }
}

bool yes(Builder& b, const std::string& prompt, char deflt = 0) { return b.dlg.choose(prompt, "YN", deflt) == 'Y'; }

Found search(Builder& b, int id, int near, int target_type) {
    Found f;
    f.id = id;
    int count = 0, kept = 0;
    if (!SEARCH(b, target_type, f.id, file_of(b), near, f.name, f.logk, f.dh, count, kept)) {
        f.kind = Found::refused;
        return f;
    }
    if (count > 0) {
        f.kind = Found::species;
        return f;
    }
    f.id = id;  // nothing taken: the ID searched for stays the base of a new one
    f.kind = Found::not_found;
    return f;
}

// Step 3: a known ID.
Found by_id(Builder& b, const common::Text<20>& name, int target_type) {
    static const fio::Format& ask = fio::layout("(/,A1,'  Enter the id number for ',A20,' > ')");
    static const fio::Format& limits = fio::layout("('  The id must be between ',I5,' and ',I7)");
    static const fio::Format& missing = fio::layout(
        "(/,'  The ',A20,' with id number ',I7,' was not found in',/,' the thermodynamic database.')");
    static const fio::Format& again = fio::layout(
        "(/,A1,'  Do you want to change the id # and search',' again ?  (Y,N) > ')");
    const std::string refusal = fio::format(limits, kMinId, kMaxId);
    for (;;) {
        const int id = static_cast<int>(
            b.dlg.whole(fio::format(ask, ' ', name), Range{double(kMinId), double(kMaxId), false, false, refusal}));
        const Found f = search(b, id, 0, target_type);
        if (f.kind != Found::not_found) return f;
        b.dlg.show(missing, name, id);
        if (!yes(b, fio::format(again, ' '))) return f;
    }
}

// Step 4: by constituents, from a menu, or by the major reactant of an adsorbed species.
Found by_constituents(Builder& b, common::Text<20>& name, int target_type) {
    static const fio::Format& general = fio::layout(
        "(/,'  Do you want to conduct a more general search of',' the database by specifying',/,A1,"
        "'  the major constituents of the species ? (Y,N)',' > ')");
    static const fio::Format& menu = fio::layout(
        "(/,'  Do you want to see a menu displaying currently',' available species of this',/,A1,"
        "'  type from the database ? (Y,N) > ')");
    static const fio::Format& no_redox = fio::layout(
        "(//,' NO COMPONENTS THAT CAN TAKE PART IN REDOX REACTIONS',' HAVE YET BEEN DEFINED.')");
    const int category = b.run.species_category;
    int id = 0, abort = 0;
    if (category == 4) {
        if (b.entry.IDADSO == nullptr) {
            not_built(b, "The adsorption part");
            return {};
        }
        b.entry.IDADSO(b, name, id, target_type, abort);
        if (abort == 1 || id == 0) return {};
        return search(b, id, 0, target_type);
    }
    if (category == 2 || category == 3) {
        if (!yes(b, fio::format(general, ' '))) return {};
        if (category == 2) IDSPEC(b, name, id, target_type, abort);
        else IDMINE(b, name, id, b.run.solid_sequence, target_type, abort, MineralMode::search);
        if (abort == 1) return {};
        return search(b, id, 1, target_type);
    }
    if (!yes(b, fio::format(menu, ' '))) return {};
    if (category == 6) {
        IDGASG(b, name, id, abort, target_type);
    } else {
        float total = 0.0f, guess = 0.0f;
        IDREDX(b, name, id, abort, total, guess);
        if (abort == 0 && id == 0) {
            b.dlg.show(no_redox);
            b.dlg.pause();
            return {};
        }
    }
    if (abort == 1) return {};
    return search(b, id, 0, target_type);
}

// True (after the message) when entry k > 0 of the type already holds the ID.
bool already_listed(Builder& b, int k, int type, int id) {
    static const fio::Format& listed = fio::layout("(' Line # ',I3,' of TYPE ',I1,' already contains id # ',I7)");
    if (k == 0) return false;
    b.dlg.show(listed, k, type, id);
    b.dlg.pause();
    return true;
}

// True (after the message) when another type already lists the species: a species takes
// one type, as the model reads the file.
bool listed_elsewhere(Builder& b, int type, int id) {
    static const fio::Format& other = fio::layout(
        "(' Id # ',I7,' is already an entry of TYPE ',I1,': a species takes one type only.',/,"
        "' Delete that entry first (EDIT LEVEL III) to give it this type.')");
    if (id < 1000) return false;
    const int t = listed_type(b.p, id, type);
    if (t == 0) return false;
    b.dlg.show(other, id, t);
    b.dlg.pause();
    return true;
}

// Step 5: a species found goes into the target type.
void enter(Builder& b, Found& f, int target_type) {
    static const fio::Format& amount = fio::layout("(/,A1,'  Enter the amount of solid in moles/l > ')");
    static const fio::Format& sites = fio::layout(
        "(/,A1,'  Enter the concentration of the adsorbing',' sites in moles/kg > ')");
    static const fio::Format& no_freedom = fio::layout(
        "('  There are no more degrees of freedom left.',/,2X,A,' can not be fixed.')");
    static const fio::Format& pressure = fio::layout(
        "(/,A1,'  Enter the non-zero partial pressure (atm) of ',A20,' > ')");
    static const fio::Format& corrected = fio::layout("('  Corrected log K is ',F12.3)");
    static constexpr Range kAmount{0.0, kLargestValue, true, false,
                                   " The amount must be above 0 and at most 1.0E+38."};
    static constexpr Range kPressure{0.0, 1.0e30, true, false, {}};
    static const fio::Format& taken = fio::layout("(' ID # ',I7,2X,A20,' Current Log K=',F8.3)");
    const int category = b.run.species_category;
    if (b.run.work.aux_reaction > 0) {  // a reaction of the auxiliary file
        THCONST(b, f.logk, 1, 0);
        THCONST(b, f.dh, 2, 0);
        AddedRecord r = b.run.aux.reactions[static_cast<std::size_t>(b.run.work.aux_reaction - 1)];
        r.logk = f.logk;
        r.dh = f.dh;
        int full = 0;
        add_species(b, r, 2, full);
        if (full == 0) b.dlg.show(taken, r.id, r.name, r.logk);
        return;
    }
    if (already_listed(b, find_entry(b.p, target_type, f.id), target_type, f.id)) return;
    if (listed_elsewhere(b, target_type, f.id)) return;
    float p = 0.0f;
    if (target_type == 4) {
        p = static_cast<float>(b.dlg.number(fio::format(amount, ' '), kAmount));
    } else if (category == 4) {
        p = static_cast<float>(b.dlg.number(fio::format(sites, ' '), kAmount));
    } else if (category == 6) {
        if (b.run.work.free_components < 1) {
            b.dlg.show(no_freedom, f.name.trimmed());
            b.dlg.pause();
            return;
        }
        const double atm = b.dlg.number(fio::format(pressure, ' ', f.name), kPressure);
        f.logk = static_cast<float>(f.logk - std::log10(atm));
        b.dlg.show(corrected, f.logk);
    } else if (target_type != 6) {
        THCONST(b, f.logk, 1, 0);
        THCONST(b, f.dh, 2, 0);
    }
    int full = 0;
    SPEADD(b, target_type, f.id, f.name.view(), f.logk, f.dh, p, 0.0f, 1, 1, full, 0);
}

// The ID offered for a new aqueous species or redox couple: the first six digits of the
// base, the last the first digit that no species of the database and no added species
// uses. Returns 0 when the user gives up.
int new_id(Builder& b, int base, const common::Text<20>& name) {
    static const fio::Format& offer = fio::layout("(/,A1,'  Is id =',I10,' acceptable for a new ',A20,'? (Y,N) > ')");
    static const fio::Format& digit = fio::layout(
        "(/,'  You may change the last digit in the id #.  Enter',' zero to abort definition of',/,A1,"
        "'  new species.  Enter last digit in id #  > ')");
    const int head = base / 10 * 10;
    int proposed = 0;
    for (int d = 0; d <= 9 && proposed == 0; ++d)
        if (!in_database(b, head + d) && !is_added(b, head + d)) proposed = head + d;
    if (proposed != 0 && yes(b, fio::format(offer, ' ', proposed, name))) return proposed;
    const int d = static_cast<int>(b.dlg.whole(fio::format(digit, ' '), Range{0.0, 9.0, false, false, {}}));
    return d == 0 ? 0 : head + d;
}

// Step 6: a species that is not in the database.
void define(Builder& b, common::Text<20>& name, int target_type, int base, bool chosen) {
    static const fio::Format& none = fio::layout(
        "('  No ',A,' made up of the designated components is',/,'  found in the database.')");
    static const fio::Format& offer = fio::layout(
        "(/,'  Do you want to define a new species comprised',' at least partly of those',/,A1,"
        "'  constituents you have already specified ? (Y,N)',' > ')");
    static const fio::Format& ask_id = fio::layout("(/,A1,'  Enter the id number for ',A20,' > ')");
    if (target_type == 6) {
        b.dlg.lines({"", " *** Since the species you have described is not in the thermodynamic database",
                     "     there is no need to formally exclude it.  If you have specified it earlier",
                     "     as an ADDED species in this input file, simply delete it in EDIT LEVEL III."});
        b.dlg.pause();
        return;
    }
    if (!chosen) {
        b.dlg.show(none, name.trimmed());
        if (!yes(b, fio::format(offer, ' '))) return;
    }
    const int category = b.run.species_category;
    int id = base, abort = 0;
    if (category == 3) {
        IDMINE(b, name, id, b.run.solid_sequence, target_type, abort, MineralMode::new_solid);
        if (abort == 1) return;
    } else if (category == 2 || category == 5) {
        if (id == 0) IDSPEC(b, name, id, target_type, abort);
        if (abort == 1) return;
        id = new_id(b, id, name);
        if (id == 0) return;
    }
    if (id == 0)
        id = static_cast<int>(b.dlg.whole(fio::format(ask_id, ' ', name),
                                          Range{double(kMinId), double(kMaxId), false, false, {}}));
    ADDSPE(b, target_type, name, id, 0.0f, 0.0f);
}

// A component that the problem lacks need not be excluded.
void need_not_exclude(Builder& b, const common::Text<20>& component) {
    static const fio::Format& f = fio::layout(
        "(/,' *** The component ',A8,' is not included in',' this problem so',/,"
        "'     need not be formally excluded.')");
    b.dlg.show(f, component);
    b.dlg.pause();
}

// An excluded species whose components are not all in the problem.
void refuse_exclusion(Builder& b) {
    const WorkingReaction& w = b.run.work;
    for (int i = 1; i <= w.n; ++i)
        if (w.comp(i) != kWater && w.comp(i) != w.id && find_entry(b.p, 1, w.comp(i)) == 0) {
            need_not_exclude(b, w.comp_name(i));
            return;
        }
}

// Category 1: a component of the problem into the excluded species.
void exclude_component(Builder& b) {
    common::Text<20> name;
    int id = 0, position = 0;
    IDCOMP(b, 6, name, id, position);
    if (position <= 0) return;
    if (find_entry(b.p, 1, id) == 0) {
        need_not_exclude(b, name);
        return;
    }
    if (already_listed(b, find_entry(b.p, 6, id), 6, id)) return;
    int full = 0;
    SPEADD(b, 6, id, name.view(), 0.0f, 0.0f, 0.0f, 0.0f, 1, 1, full, 0);
}

}  // namespace

void CATCID(Builder& b, common::Text<20>& name, int target_type) {
    static const fio::Format& options = fio::layout(
        "(/,'  Choose an option: ',//,'    1 = Search the thermodynamic database for the',' species you want.',/,"
        "'        If it is in the database, display its log K',' and enthalpy values for',/,"
        "'        you to change if desired.  If not in the',' database, assist you in',/,"
        "'        defining and adding the species.',//,'    2 = Assist you in defining and adding a species',"
        "' that you already know',/,'        is not in the thermodynamic database.',//,"
        "'    R = Return to the previous question.',//,A1,'         ENTER CHOICE  ([D] = R) > ')");
    static const fio::Format& known = fio::layout("(/,A1,'  Is the id # known for ',A20,'? (Y,N,[D]=N) > ')");
    const int category = b.run.species_category;
    b.run.target_type = target_type;
    if (category == 1) {
        exclude_component(b);
        return;
    }
    if ((category == 2 || category == 3) && target_type != 6) {
        const char c = b.dlg.choose(fio::format(options, ' '), "12R", 'R');
        if (c == 'R') return;
        if (c == '2') {
            define(b, name, target_type, 0, true);
            return;
        }
    }
    Found f;
    if (category != 4 && yes(b, fio::format(known, ' ', name), 'N')) f = by_id(b, name, target_type);
    else f = by_constituents(b, name, target_type);
    switch (f.kind) {
        case Found::species:
            name = f.name;
            enter(b, f, target_type);
            break;
        case Found::not_found: define(b, name, target_type, f.id, false); break;
        case Found::refused: refuse_exclusion(b); break;
        case Found::left: break;
    }
}

}  // namespace builder
