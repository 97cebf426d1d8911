// The definition of a new species for the target type:
//   1. its ID must be new: neither an added species of the problem nor a species of the
//      database may have it (the user chooses another or gives up);
//   2. its name;
//   3. its attributes: charge, Debye-Huckel a and b, alkalinity factor and gram formula
//      weight for components and aqueous species, the weight alone for minerals; an
//      adsorbed species takes the charge its reaction gives;
//   4. its reaction, pair by pair (component and coefficient), shown as it grows, until
//      it holds a reactant or the user abandons the species (R after a reaction without
//      one); an adsorbed species starts from its site, and under the activity Freundlich
//      model its mass-balance pairs are asked in a second pass;
//   5. under the triple layer model, where the user asked to be offered it, whether all
//      ions of the reaction count for the o-plane;
//   6. for an electrostatic model the potential pairs: psi0 (and psib) with the charge the
//      reaction moves to that plane; a charge beyond the field of a coefficient, or of the
//      species' own charge, ends the definition, nothing added;
//   7. the working reaction completed, then its log K and enthalpy;
//   8. the species stored as an added species of the target type.
// The species itself is stored only once its definition is complete.
#include <cmath>
#include <string>

#include "builder/core/adsorption_names.h"
#include "builder/core/fields.h"
#include "builder/species/shared.h"

namespace builder {

namespace {

constexpr int kMaxId = 9999999;

// One reaction being entered: component and coefficient pairs.
struct Pairs {
    int n = 0;
    Array1<int, MAXMAINPAIR> comp{};
    Array1<float, MAXMAINPAIR> coef{};
    void add(int c, float v) {
        ++n;
        comp(n) = c;
        coef(n) = v;
    }
};

// The species being defined.
struct Definition {
    common::Text<20> name;
    float charge = 0.0f, dha = 0.0f, dhb = 0.0f, alk = 0.0f, gfw = 0.0f;
    Pairs main;     // mass action (and mass balance)
    Pairs balance;  // mass balance where it differs (activity Freundlich)
};

bool taken(Builder& b, int id) { return is_added(b, id) || in_database(b, id); }

// Step 1: an ID no species has. 0 when the user gives up.
int free_id(Builder& b, int id) {
    static const fio::Format& defined = fio::layout(
        "(/,A1,' ID= ',I7,' Has Already Been Defined.  ','Choose Another ? (Y,N) > ')");
    static const fio::Format& another = fio::layout("(/,A1,' Enter Another ID# > ')");
    while (taken(b, id)) {
        if (b.dlg.choose(fio::format(defined, ' ', id), "YN") == 'N') return 0;
        id = static_cast<int>(b.dlg.whole(fio::format(another, ' '), Range{1.0, double(kMaxId), false, false, {}}));
    }
    return id;
}

float attribute(Builder& b, const fio::Format& f, const Range& r, const char* which = nullptr) {
    const std::string prompt = which ? fio::format(f, ' ', which) : fio::format(f, ' ');
    return static_cast<float>(b.dlg.number(prompt, r));
}

// Step 3.
void attributes(Builder& b, Definition& d) {
    static const fio::Format& charge = fio::layout("(/,A1,' Enter Charge On Species > ')");
    static const fio::Format& dh = fio::layout("(/,A1,' Enter Debye-Huckel ',A1,' Parameter > ')");
    static const fio::Format& alk = fio::layout("(/,A1,' Enter Alkalinity Factor > ')");
    static const fio::Format& gfw = fio::layout("(/,A1,' Enter Molecular Wt. (GFW) > ')");
    const int category = b.run.species_category;
    if (category == 1 || category == 2) {
        d.charge = attribute(b, charge, kChargeRange);
        d.dha = attribute(b, dh, kDebyeHuckelRange, "a");
        d.dhb = attribute(b, dh, kDebyeHuckelRange, "b");
        d.alk = attribute(b, alk, kAlkRange);
    }
    if (category <= 3) d.gfw = attribute(b, gfw, kGfwRange);
}

// The reaction as far as it is entered.
void show_reaction(Builder& b, const Pairs& r, const fio::Format& f, const common::Text<20>& name) {
    fio::Writer w(b.dlg, f);
    for (int i = 1; i <= r.n; ++i) {
        if (i > 1) w << "  +  ";
        w << r.coef(i) << catalogue_name(b, r.comp(i));
        if (i == 2) w << "  ------>  " << name;
    }
}

bool has_reactant(const Pairs& r) {
    for (int i = 1; i <= r.n; ++i)
        if (r.coef(i) > 0.0f) return true;
    return false;
}

// One pass of pairs, up to `limit` in all.
void pass(Builder& b, Pairs& r, int limit, const fio::Format& shown, const common::Text<20>& name) {
    static const fio::Format& only = fio::layout("(' Only ',I2,' User Designated Reactants Can Be',' Accomodated')");
    static const fio::Format& coefficient = fio::layout(
        "(/' REACTANTS (entities ordinarily on the left side)',' have positive stoichiometry',/,"
        "' PRODUCTS (entities ordinarily on the right side)',' have negative stoichiometry.',//A1,"
        "' >>> ENTER the stoichiometry of ',A12,' > ')");
    static const fio::Format& zero = fio::layout(
        "(/' All components implicitly zero stoichiometry unless',' you enter a',/' non-zero value.  COMPONENT ',A12,"
        "' NOT ENTERED.')");
    static const fio::Format& more = fio::layout(
        "(/,A1,' Are there any other components in this reaction',' ? (Y,N) > ')");
    for (;;) {
        if (r.n >= limit) {
            b.dlg.show(only, limit);
            return;
        }
        common::Text<20> comp;
        int id = 0, position = 0;
        IDCOMP(b, 0, comp, id, position);
        if (position < 0) return;
        if (position > 0) {
            const float v = static_cast<float>(b.dlg.number(fio::format(coefficient, ' ', comp), kStoichRange));
            if (std::fabs(v) < b.tiny_r4) b.dlg.show(zero, comp);
            else r.add(id, v);
            show_reaction(b, r, shown, name);
        }
        if (b.dlg.choose(fio::format(more, ' '), "YN") == 'N') return;
    }
}

// Step 4; false when the user abandons the species.
bool reaction(Builder& b, Definition& d) {
    static const fio::Format& both = fio::layout(
        "(/,'     >>> Specify MASS ACTION and MASS BALANCE',' stoichiometry <<<')");
    static const fio::Format& action = fio::layout(
        "(/,'        >>>>>>>> Specify MASS ACTION stoichiometry',' <<<<<<<<')");
    static const fio::Format& balance = fio::layout(
        "(/,'        >>>>>>> Specify MASS BALANCE stoichiometry',' <<<<<<<')");
    static const fio::Format& so_far = fio::layout(
        "(/,'        THE REACTION THUS FAR CREATED IS :',//,12X,F6.3,1X,A8,A5,F6.3,1X,A8,A11,A12,"
        "5(/,7X,A5,F6.3,1X,A8,A5,F6.3,1X,A8))");
    static const fio::Format& action_so_far = fio::layout(
        "(/,'  THE REACTION CORRESPONDING TO MASS ACTION THUS',' FAR CREATED IS :',//,12X,F6.3,1X,A8,A5,F6.3,1X,"
        "A8,A11,A12,5(/,7X,A5,F6.3,1X,A8,A5,F6.3,1X,A8))");
    static const fio::Format& balance_so_far = fio::layout(
        "(/,'  THE REACTION CORRESPONDING TO MASS BALANCE THUS',' FAR CREATED IS :',//,12X,F6.3,1X,A8,A5,F6.3,"
        "1X,A8,A11,A12,5(/,7X,A5,F6.3,1X,A8,A5,F6.3,1X,A8))");
    static const fio::Format& products_only = fio::layout(
        "(' Reaction Does Not Have Any Reactants, Only',' Products. Reenter Reaction.')");
    const Problem& p = b.p;
    const bool adsorbed = b.run.species_category == 4;
    const bool freundlich = adsorbed && p.ads_model == 3;
    int limit = MAXMAINPAIR;
    if (adsorbed && (p.ads_model == 5 || p.ads_model == 7)) limit = MAXMAINPAIR - 1;
    if (adsorbed && p.ads_model == 6) limit = MAXMAINPAIR - 2;
    if (freundlich) {
        b.dlg.lines({"", "", "", "", " --- The Freundlich adsorption reaction demands that the mass balance",
                     "     stoichiometry differ from the mass action stoichiometry for at least one",
                     "     component.  If the mass balance and mass action stoichiometries are",
                     "     identical, the Freundlich model becomes equivalent to the Kd model.", "",
                     " --- The mass action and mass balance stoichiometries are requested separately",
                     "     below for each component in the reaction."});
        b.dlg.pause("\n Press ENTER to continue");
    }
    for (;;) {
        d.main = Pairs();
        if (adsorbed && b.run.ads.site_comp != 0) d.main.add(b.run.ads.site_comp, 1.0f);
        b.dlg.show(freundlich ? action : both);
        pass(b, d.main, limit, freundlich ? action_so_far : so_far, d.name);
        if (has_reactant(d.main)) break;
        b.dlg.show(products_only);
        if (b.dlg.choose(" Press ENTER to reenter the reaction, or enter R to abandon this species > ", "R", 'E') ==
            'R') {
            b.dlg.line(" The species is not added.");
            return false;
        }
    }
    if (freundlich) {
        b.dlg.show(balance);
        pass(b, d.balance, MAXBALPAIR, balance_so_far, d.name);
    }
    return true;
}

// Step 5: whether every ion of this triple-layer reaction counts for the o-plane.
bool all_to_o_plane(Builder& b, const Pairs& r) {
    static const fio::Format& ask = fio::layout(
        "(/,' You may designate that all ions contribute only to',' the o-plane charge for',/,"
        "' this reaction.  (This option is',' irrelevant for reactions involving only H+.)',/,A1,"
        "'Do you want to invoke this option? (Y,N) > ')");
    if (b.p.oplane_option != 'y') return false;
    bool other_ion = false;
    for (int i = 1; i <= r.n; ++i)
        if (r.comp(i) != kHydrogen && !is_adsorption_component(r.comp(i))) other_ion = true;
    return other_ion && b.dlg.choose(fio::format(ask, ' '), "YN") == 'Y';
}

// The charge of a species formed by the reaction: its components' charges times their
// coefficients (an adsorbed species takes no charge attribute of its own).
float reaction_charge(const Builder& b, const Pairs& r) {
    double z = 0.0;
    for (int i = 1; i <= r.n; ++i)
        if (const CatalogueEntry* e = b.catalogue.find(r.comp(i))) z += static_cast<double>(e->charge) * r.coef(i);
    return static_cast<float>(z);
}

// Step 6: the potential pairs, the charge the reaction brings to each plane.
void potential_pairs(Builder& b, Pairs& r, bool all_to_o) {
    const int model = b.p.ads_model;
    const ReactionContext& c = b.run.ads;
    if (model < 5 || model > 7 || c.psi_comp(1) == 0) return;
    const bool triple = model == 6;
    double psi0 = 0.0, psib = 0.0;
    for (int i = 1; i <= r.n; ++i) {
        const CatalogueEntry* e = b.catalogue.find(r.comp(i));
        const double moved = (e ? e->charge : 0.0f) * r.coef(i);
        if (triple && !all_to_o && r.comp(i) != kHydrogen) psib += moved;
        else psi0 += moved;
    }
    r.add(c.psi_comp(1), static_cast<float>(psi0));
    if (triple && c.psi_comp(2) != 0) r.add(c.psi_comp(2), static_cast<float>(psib));
}

// Every coefficient fits its field of the problem file (F7.3); a potential's is the sum the
// reaction moves to that plane, which the user's coefficients alone do not bound.
bool coefficients_fit(const Pairs& r) {
    for (int i = 1; i <= r.n; ++i)
        if (!kStoichRange.holds(r.coef(i))) return false;
    return true;
}

// Step 8.
void store(Builder& b, int type, int id, const Definition& d, float logk, float dh) {
    static const fio::Format& confirm = fio::layout("(' ID # ',I7,2X,A20,' Current Log K=',F8.3)");
    AddedRecord r;
    r.id = id;
    r.name = d.name;
    r.logk = logk;
    r.dh = dh;
    r.charge = d.charge;
    r.dha = d.dha;
    r.dhb = d.dhb;
    r.alk = d.alk;
    r.gfw = d.gfw;
    r.n = d.main.n;
    for (int i = 1; i <= d.main.n; ++i) {
        r.comp(i) = d.main.comp(i);
        r.coef(i) = d.main.coef(i);
    }
    r.m = d.balance.n;
    for (int i = 1; i <= d.balance.n; ++i) {
        r.mb_comp(i) = d.balance.comp(i);
        r.mb_coef(i) = d.balance.coef(i);
    }
    int full = 0;
    add_species(b, r, type, full);
    if (full == 0) b.dlg.show(confirm, id, d.name, logk);
}

}  // namespace

bool ADDSPE(Builder& b, int type, common::Text<20>& name, int id, float logk, float dh) {
    static const fio::Format& component = fio::layout("(' Proceed To Add ',A16,' Not Yet In The Data Base')");
    static const fio::Format& species = fio::layout("(' Now Add Reaction Not Yet In Data Base For ',A16)");
    static const fio::Format& molar = fio::layout(
        "(/' For The Request That Follows, K Must Be',' Consistent With Molar Concentrations.')");
    const Problem& p = b.p;
    const int category = b.run.species_category;
    id = free_id(b, id);
    if (id == 0) return false;
    int full = 0;
    INCR(b, p.entry_count(7), MAXADDED, full);
    if (full == 1) return false;
    b.dlg.show(category == 1 ? component : species, name);
    const bool adsorbed = category == 4;
    const char* title = adsorbed && p.ads_model >= 1 && p.ads_model <= 7 ? kAdsLabel[p.ads_model - 1][0]
                                                                         : kCategoryTitle[category - 1];
    NAMESP(b, name, title);
    Definition d;
    d.name = name;
    attributes(b, d);
    if (!reaction(b, d)) return false;
    for (int i = 1; i <= d.main.n; ++i) COMINC(b, type, d.main.comp(i), catalogue_name(b, d.main.comp(i)).view(), 'N', 0);
    for (int i = 1; i <= d.balance.n; ++i)
        COMINC(b, type, d.balance.comp(i), catalogue_name(b, d.balance.comp(i)).view(), 'N', 0);
    if (adsorbed) {
        d.charge = reaction_charge(b, d.main);
        potential_pairs(b, d.main, p.ads_model == 6 && all_to_o_plane(b, d.main));
    }
    if (!coefficients_fit(d.main)) {
        b.dlg.lines({" The charge this reaction moves to the surface does not fit its coefficient",
                     " (-99.999 to 999.999): the species is not added."});
        b.dlg.pause();
        return false;
    }
    if (!kChargeRange.holds(d.charge)) {
        b.dlg.lines({" The charge of the species this reaction forms does not fit its field",
                     " (-9.99 to 99.99): the species is not added."});
        b.dlg.pause();
        return false;
    }
    if (adsorbed && p.ads_model == 3)
        b.dlg.lines({"", " The stoichiometries that pertain to the definition of K are those which",
                     "  correspond to MASS ACTION above."});
    WorkingReaction& w = b.run.work;
    w = WorkingReaction();
    w.id = id;
    w.name = d.name;
    w.n = d.main.n;
    for (int i = 1; i <= d.main.n; ++i) {
        w.comp(i) = d.main.comp(i);
        w.coef(i) = d.main.coef(i);
        w.comp_name(i) = catalogue_name(b, d.main.comp(i));
        w.fixed(i) = 'N';
    }
    REAFIL(b, id, 0);
    if (adsorbed && p.ads_model != 1) b.dlg.show(molar);
    THCONST(b, logk, 1, 1);
    THCONST(b, dh, 2, 1);
    store(b, type, id, d, logk, dh);
    return true;
}

}  // namespace builder
