// EDIT LEVEL III: every entry of the problem checked, changed, deleted or added, type by
// type (1 components to 7 added species):
//   1. an empty type says so in one line and is passed over; otherwise the electron's
//      exclusion and the order of the fixed species are brought up to date and every
//      pair of entries with one ID is warned about;
//   2. the entries are shown in pages of 18 screen lines (an added species takes two to
//      five) and the user picks one by number, asks for a new one (entry count + 1, once
//      the whole type has been shown) or goes on (ENTER: the next page or type);
//   3. an entry's change menu changes one field at a time (ID, name, values, improve flag,
//      amount, charge, gram formula weight, alkalinity factor, stoichiometry) or deletes
//      the entry: a component with the entries that depend on it, an added species from
//      the order of its problem-file type;
//   4. a new entry is asked field by field and entered; an added species is also given
//      its problem-file type;
//   5. the stoichiometry of an added species: its main pairs and mass-balance pairs.
// An entry's ID must be one the model can place: a species of the database for types 2 to
// 6 whose components are all in the problem, in no other type; an ID of its own for an
// added species; an ID of 0 gives the change up. A reaction of the auxiliary file read,
// named by its ID as a new aqueous or added species, comes with its whole record. The
// entries that keep the problem whole (the exclusions of a surface's potentials and of the
// electron, the fixed activity of infinite sites) go only with what they belong to, and a
// fixed pe deleted leaves the electron excluded.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "builder/core/adsorption_names.h"
#include "builder/core/databases.h"
#include "builder/core/fields.h"
#include "builder/core/ops.h"

namespace builder {

namespace {

constexpr int kPageLines = 18;

// Only prints. A caller that goes on to redraw the screen has to pause afterwards, as change does;
// ask_id simply asks again below the message.
void refuse_adsorption_component(Dialogue& d) {
    d.lines({" The adsorption components (811 to 859) come and go with their surfaces and",
             " sites (EDIT LEVEL II, option 3)."});
}
// Seven digits, the width of the I7 column that the listings give the ID.
constexpr int kMaxId = 9999999;

// The columns of one type's listing.
struct Listing {
    // Header and row are a pair: a column moved in one has to move in the other, and the row's
    // fields must match in number, order and type the values show_row passes for that type.
    const char* header;
    const char* row;
};
const Listing& listing(int t) {
    // A scale factor stays in force for the rest of a format, so the 0P before F7.2 is needed:
    // under the 1P of the total, a guess of -16.00 would print as -160.00.
    static const Listing kComponents{
        "(' Entry',5X,'I.D.',6X,'Name',14X,'Total Conc.',3X,'Log Act.(GUESS)',3X,'Improve ?')",
        "(' ',I3,4X,I7,3X,A18,1X,1PE12.5,7X,0PF7.2,10X,A3)"};
    // Here the 1P is meant to carry on to the second E12.5, so log K and enthalpy both show one
    // digit before the decimal point.
    static const Listing kSpecies{"(' Entry',5X,'I.D.',6X,'Name',17X,'Log K',8X,'Enthalpy')",
                                  "(' ',I3,4X,I7,3X,A18,1X,1PE12.5,4X,E12.5)"};
    // The amount comes before log K in this listing, and show_row passes the values in that order.
    // The 0P ends the scale factor for both F fields.
    static const Listing kFinite{"(' Entry',5X,'I.D.',6X,'Name',11X,'Concentration',2X,'Log K',4X,'Enthalpy')",
                                 "(' ',I3,4X,I7,2X,A18,1X,1PE12.5,2X,0PF8.3,2X,F7.2)"};
    static const Listing kExcluded{"(' Entry',5X,'I.D.',6X,'Name')", "(' ',I3,4X,I7,3X,A18)"};
    static const Listing kAdded{
        "(' Entry',5X,'I.D.',8X,'Name',7X,'Log K',3X,'Enthalpy',3X,'Charge',3X,'gfw',4X,'Alk. Factor')",
        "(' ',1X,I3,4X,I7,2X,A12,1X,F8.3,2X,F7.2,5X,F4.1,2X,F8.3,4X,F5.2)"};
    // Types 2, 3 and 5 have no case of their own and share the species layout.
    switch (t) {
        case 1: return kComponents;
        case 4: return kFinite;
        case 6: return kExcluded;
        case 7: return kAdded;
        default: return kSpecies;
    }
}

// One line of a change menu: the choice and its text.
struct MenuLine {
    // Numbers -1 and 1 to 4 mean the same in each menu, because change tests them before it looks
    // at the type; from 5 on the meaning depends on the type.
    int choice;
    const char* text;
};
constexpr MenuLine kComponentMenu[] = {{-1, "   -1 = Delete this component"},
                                       {1, "    1 = Change ID number"},
                                       {2, "    2 = Change name"},
                                       {3, "    3 = Change total concentration"},
                                       {4, "    4 = Change log activity guess"},
                                       {5, "    5 = Allow CORVANE to improve the guess BEFORE iterating"}};
constexpr MenuLine kFiniteMenu[] = {{-1, "   -1 = Delete this species"}, {1, "    1 = Change ID number"},
                                    {2, "    2 = Change name"},          {3, "    3 = Change log K"},
                                    {4, "    4 = Change enthalpy"},      {5, "    5 = Change amount (concentration)"}};
constexpr MenuLine kAddedMenu[] = {{-1, "   -1 = Delete this species"},  {1, "    1 = Change ID number"},
                                   {2, "    2 = Change name"},           {3, "    3 = Change log K"},
                                   {4, "    4 = Change enthalpy"},       {5, "    5 = Change charge"},
                                   {6, "    6 = Change gram formula wt."}, {7, "    7 = Change alkalinity factor"},
                                   {8, "    8 = Change stoichiometry"}};
// For an entry whose ID has at most three digits, which is a component's ID: its first value is
// worded as a negated log activity instead of a log K.
constexpr MenuLine kFixedComponentMenu[] = {
    {-1, "   -1 = Delete this species"},
    {1, "    1 = Change the ID number"},
    {2, "    2 = Change the name"},
    {3, "    3 = Change the log activity (entered as the negative of the log activity"},
    {4, "    4 = Change the enthalpy"}};
constexpr MenuLine kSpeciesMenu[] = {{-1, "   -1 = Delete this species"}, {1, "    1 = Change the ID number"},
                                     {2, "    2 = Change the name"},      {3, "    3 = Change the log K"},
                                     {4, "    4 = Change the enthalpy"}};

// The upper bound travels with the lines because entry_dialogue accepts each number from -1 to
// last without searching the table. A menu must therefore have no gaps; 0 is not listed, as it is
// what ENTER gives.
struct Menu {
    const MenuLine* lines;
    int count;
    int last;  // highest choice
};
template <std::size_t N>
constexpr Menu menu_of(const MenuLine (&m)[N]) {
    // The bound is read from the last row, so the rows must stay in ascending order. kAddedMenu,
    // for example, gives 9 lines and a last choice of 8.
    return {m, static_cast<int>(N), m[N - 1].choice};
}

// The pairs of an added species: group 1 the main pairs, group 2 the mass-balance pairs.
struct PairGroup {
    // A view, not a copy: the accessors return references into the problem, so assigning to
    // coef(i) or incrementing count() changes the species at once. Pairs are numbered from 1 to
    // count().
    Problem& p;
    int l, g;
    int& count() { return g == 1 ? p.added_pairs(l) : p.added_mb_pairs(l); }
    int capacity() const { return g == 1 ? MAXMAINPAIR : MAXBALPAIR; }
    float& coef(int i) { return g == 1 ? p.added_coef(l, i) : p.added_mb_coef(l, i); }
    int& comp(int i) { return g == 1 ? p.added_comp(l, i) : p.added_mb_comp(l, i); }
    // Returns the pair's number, or 0 when the component is not in the group; 0 is free for this
    // because numbering starts at 1.
    int find(int c) {
        for (int i = 1; i <= count(); ++i)
            if (comp(i) == c) return i;
        return 0;
    }
};

// Screen lines of the stoichiometry of an added species with n main pairs.
int stoich_lines(int n) { return n <= 4 ? 1 : n <= 8 ? 2 : 3; }

// An entry of types 3 or 6 that the problem needs while its component is in it: the
// exclusion of a surface's potential or of an electron whose pe is not fixed, the fixed
// activity of an infinite site. Deleting it (or changing its ID) would change the results
// without a word, or leave a problem the model cannot solve.
bool kept_with_component(const Problem& p, int t, int id) {
    if (find_entry(p, 1, id) == 0) return false;
    if ((t == 3 || t == 6) && is_adsorption_component(id)) return true;
    return t == 6 && id == kElectron && find_entry(p, 3, kElectron) == 0;
}

// Why such an entry stays, for the next screen.
std::string kept_entry_notice(int id) {
    if (id == kElectron)
        return " E-1 stays excluded while E- is a component whose pe is not fixed: fix the pe\n"
               " (EDIT LEVEL I, item 13) or delete the component E-.";
    return " The adsorption components (811 to 859) come and go with their surfaces and\n"
           " sites (EDIT LEVEL II, option 3).";
}

class EditLevel3 {
public:
    explicit EditLevel3(Builder& b) : b_(b), p_(b.p) {}
    void run();

private:
    void type_list(int t);
    void warn_repeats(int t);
    void banner(int t);
    void show_page(int t);
    void show_notice();
    int rows_of(int t, int k) const;
    void show_row(int t, int k);
    void entry_dialogue(int t, int k);
    Menu menu(int t, int k) const;
    void change(int t, int k, int choice);
    void delete_entry(int t, int k);
    void pe_no_longer_fixed();
    bool add_entry(int t);  // false when the list is full
    int ask_id(int t, int k);
    bool species_id_taken(int t, int id, int k);
    bool lacks(int id, int c);
    bool take_file_reaction(int t, const common::Text<20>& name, int id);
    void ask_name(common::Text<20>& name, int t);
    void ask_value_1(int t, int id, float& v);
    void ask_value_2(int t, float& v);
    int ask_category();
    void stoichiometry(int l);
    bool edit_pairs(int l, int g);  // true after a change (or none needed)

    Builder& b_;
    Problem& p_;
    int first_ = 1;        // first entry of the page
    int last_shown_ = 0;   // last entry shown
    bool more_ = false;    // entries are left for a next page
    std::string notice_;   // what a change also did, shown under the next page
};

void EditLevel3::banner(int t) {
    static const fio::Format& f = fio::layout(
        "(' ___________________________________________________','____________________________',/,"
        "'    ____________________________ EDIT LEVEL III ____','_______________PROB # ',I2,'_   ',/,"
        "'       ___________ Verify or change listing of ',A16,' __________      ',/)");
    b_.dlg.clear();
    b_.dlg.show(f, b_.run.problem_no, common::Text<16>(kTypeTitle[t - 1]));
    b_.dlg.show(fio::layout(listing(t).header));
}

// Must agree with what show_row prints, or a page would overrun the screen. An added species with
// 9 main pairs and one mass-balance pair takes 1 + 3 + 1 = 5 lines; one with no pairs still counts
// a stoichiometry line.
int EditLevel3::rows_of(int t, int k) const {
    if (t != 7) return 1;
    return 1 + stoich_lines(p_.added_pairs(k)) + (p_.added_mb_pairs(k) > 0 ? 1 : 0);
}

// Used both for the pages and, for a single entry, above its change menu, so a change is visible
// as soon as the menu comes back.
void EditLevel3::show_row(int t, int k) {
    static const fio::Format& first = fio::layout("('          Stoichiometry: ',4(A1,F6.3,A1,I3,2X))");
    static const fio::Format& next = fio::layout("(25X,4(A1,F6.3,A1,I3,2X))");
    static const fio::Format& balance = fio::layout("('         *Stoichiometry: ',3(A1,F6.3,A1,I3,2X))");
    const fio::Format& row = fio::layout(listing(t).row);
    Dialogue& d = b_.dlg;
    switch (t) {
        case 1:
            // Only 'n' reads as NO; another value in the improve flag is shown as YES.
            d.show(row, k, p_.entry_id(1, k), p_.entry_name(1, k), p_.entry_value_1(1, k), p_.entry_value_2(1, k),
                   p_.improve_flag(k) == 'n' ? "NO " : "YES");
            return;
        case 4:
            d.show(row, k, p_.entry_id(4, k), p_.entry_name(4, k), p_.finite_amount(k), p_.entry_value_1(4, k),
                   p_.entry_value_2(4, k));
            return;
        case 6: d.show(row, k, p_.entry_id(6, k), p_.entry_name(6, k)); return;
        case 7: break;
        default:
            d.show(row, k, p_.entry_id(t, k), p_.entry_name(t, k), p_.entry_value_1(t, k), p_.entry_value_2(t, k));
            return;
    }
    // The name is cut to 12 characters here, since this row has to fit five more values beside it
    // than the name and ID.
    d.show(row, k, p_.entry_id(7, k), common::Text<12>(p_.entry_name(7, k).view()), p_.entry_value_1(7, k),
           p_.entry_value_2(7, k), p_.added_charge(k), p_.added_gfw(k), p_.added_alk(k));
    const int n = p_.added_pairs(k);
    // Four pairs to a line, the label only on the first: 9 pairs go out as 1 to 4, 5 to 8 and 9.
    for (int line = 0; line < stoich_lines(n); ++line) {
        fio::Writer w(d, line == 0 ? first : next);
        for (int i = 4 * line + 1; i <= n && i <= 4 * line + 4; ++i)
            w << '(' << p_.added_coef(k, i) << ')' << p_.added_comp(k, i);
    }
    if (p_.added_mb_pairs(k) > 0) {
        fio::Writer w(d, balance);
        for (int i = 1; i <= p_.added_mb_pairs(k); ++i) w << '(' << p_.added_mb_coef(k, i) << ')' << p_.added_mb_comp(k, i);
    }
}

void EditLevel3::show_notice() {
    std::size_t start = 0;
    while (start < notice_.size()) {
        const std::size_t nl = std::min(notice_.find('\n', start), notice_.size());
        b_.dlg.line(std::string_view(notice_).substr(start, nl - start));
        start = nl + 1;
    }
    notice_.clear();
}

void EditLevel3::show_page(int t) {
    banner(t);
    int used = 0, k = first_;
    bool starred = false;
    for (; k <= p_.entry_count(t); ++k) {
        const int need = rows_of(t, k);
        if (used + need > kPageLines) break;
        show_row(t, k);
        used += need;
        if (t == 7 && p_.added_mb_pairs(k) > 0) starred = true;
    }
    last_shown_ = k - 1;
    more_ = k <= p_.entry_count(t);
    if (more_) b_.dlg.line("                   *** MORE ENTRIES TO FOLLOW ***");
    show_notice();
    if (starred)
        b_.dlg.lines({"", "  *Stoichiometry represents the mass balance stoichiometry for those",
                      "  components whose mass balance and mass action stoichiometries differ."});
    else
        b_.dlg.line();
}

// Compares each pair once and only warns; nothing is changed. An ID held by three entries is
// reported three times, for the pairs 1-2, 1-3 and 2-3, with a pause after each.
void EditLevel3::warn_repeats(int t) {
    static const fio::Format& f = fio::layout("(/' *** WARNING: Species ID# ',I7,' appears more',' than once.',/)");
    for (int i = 1; i <= p_.entry_count(t); ++i)
        for (int j = i + 1; j <= p_.entry_count(t); ++j)
            if (p_.entry_id(t, i) == p_.entry_id(t, j)) {
                b_.dlg.show(f, p_.entry_id(t, i));
                b_.dlg.pause("   Press ENTER to continue");
            }
}

// The outer loop draws a page and the inner one asks for a number: break leads to a redraw,
// continue only repeats the question. A type that is empty on arrival returns before either loop,
// so its first entry cannot be added from here.
void EditLevel3::type_list(int t) {
    static const fio::Format& none = fio::layout("(' No ',A16,' (TYPE ',I1,') have been defined.')");
    b_.dlg.clear();
    // The values left by the previous type would otherwise start this one in the middle of its
    // list. last_shown_ needs no reset because show_page sets it before it is read.
    first_ = 1;
    more_ = false;
    if (p_.entry_count(t) == 0) {
        b_.dlg.show(none, common::Text<16>(kTypeTitle[t - 1]), t);
        return;
    }
    // Done before the first page, so that the numbers the user picks by belong to the settled
    // order, and repeated for each type so that edits made in an earlier one are taken into
    // account.
    EXCLUDEE(b_);
    FIXORDER(b_);
    warn_repeats(t);
    for (;;) {
        show_page(t);
        for (;;) {
            const std::optional<int> n = b_.dlg.columns(
                "  Enter entry # to change or delete (press ENTER to accept all entries) > ", 2);
            // Read again for each answer, as deletions and additions change it between pages.
            const int count = p_.entry_count(t);
            // With 7 entries, 1 to 7 pick an entry and 8 asks for a new one; the latter is refused
            // once the type holds MAXENTRY entries. An entry may be picked by number even when it
            // is not on the current page.
            if (!n || *n < 0 || *n > count + 1 || (*n == count + 1 && count >= MAXENTRY)) continue;
            if (*n == 0) {
                if (!more_) return;
                first_ = last_shown_ + 1;
                break;
            }
            if (*n == count + 1) {
                if (more_) {
                    b_.dlg.lines({"  There are more entries of this type yet to be displayed.  Please wait until",
                                  "  all have been displayed before adding others."});
                    continue;
                }
                if (!add_entry(t)) return;  // the list is full: the next type
                break;
            }
            entry_dialogue(t, *n);
            break;
        }
    }
}

// Asked again on each pass of entry_dialogue, because a new ID can cross 999 and so change which
// menu applies.
Menu EditLevel3::menu(int t, int k) const {
    switch (t) {
        case 1: return menu_of(kComponentMenu);
        case 4: return menu_of(kFiniteMenu);
        case 7: return menu_of(kAddedMenu);
        default: return p_.entry_id(t, k) <= 999 ? menu_of(kFixedComponentMenu) : menu_of(kSpeciesMenu);
    }
}

void EditLevel3::entry_dialogue(int t, int k) {
    for (;;) {
        banner(t);
        show_row(t, k);
        show_notice();
        const Menu m = menu(t, k);
        int choice = 0;
        for (;;) {
            b_.dlg.line("  Select:");
            for (int i = 0; i < m.count; ++i) b_.dlg.line(m.lines[i].text);
            const std::optional<int> c = b_.dlg.columns("(Press ENTER to accept all values and return): > ", 2);
            if (c && *c >= -1 && *c <= m.last) {
                choice = *c;
                break;
            }
        }
        if (choice == 0) return;
        if (choice == -1) {
            delete_entry(t, k);
            return;
        }
        change(t, k, choice);
    }
}

// The ID of entry k of type t (k = 0: a new entry, which an entry with that ID takes in
// its place); 0 when the user gives up (the entry stays as it was, or none is added). A
// component's is one of the catalogue, not water, which the problem file never lists, nor
// a site or potential, which only a surface brings; and no other entry of the type may
// have it, or the model would refuse it. An entry of another type with a component's ID
// (a fixed activity, an exclusion) needs that component in the problem: the model has no
// species of a component the problem does not list.
int EditLevel3::ask_id(int t, int k) {
    static const fio::Format& unknown = fio::layout("(' Id # ',I3,' is not in the component database file.')");
    static const fio::Format& absent =
        fio::layout("(' Id # ',I3,' is not a component of this problem; enter it as a component first.')");
    static const fio::Format& taken = fio::layout("(' Entry # ',I3,' of this type already has id # ',I7,'; give another.')");
    static constexpr Range kIds{0.0, kMaxId, false, false, " The id number must lie from 0 to 9999999."};
    for (;;) {
        const int id = static_cast<int>(b_.dlg.whole(
            "\n  Enter the new id number.  Remember that this id number must be unique within\n  the database > ",
            kIds));
        if (id == 0) return 0;
        const int other = find_entry(p_, t, id);
        if (t == 1 && b_.catalogue.find(id) == nullptr) {
            if (id <= 999) b_.dlg.show(unknown, id);
            else b_.dlg.line(" A component id number has at most 3 digits.");
        } else if (t == 1 && id == kWater) {
            b_.dlg.line(kWaterRefusal);
        } else if (t == 1 && is_adsorption_component(id)) {
            refuse_adsorption_component(b_.dlg);
        } else if (t != 1 && t != 7 && id <= 999 && id != kWater && find_entry(p_, 1, id) == 0) {
            if (b_.catalogue.find(id) == nullptr) b_.dlg.show(unknown, id);
            else b_.dlg.show(absent, id);
        } else if (t != 1 && t != 7 && is_adsorption_component(id)) {
            refuse_adsorption_component(b_.dlg);
        } else if (k != 0 && other != 0 && other != k) {
            b_.dlg.show(taken, other, id);
        } else if (!species_id_taken(t, id, k)) {
            return id;
        }
        b_.dlg.line(" Give another id number, or 0 to leave the entry as it was.");
    }
}

// True (after the message) when `id` cannot be the species ID of an entry of type t: for
// types 2 to 6 a species the database does not have, one whose reaction needs a component
// the problem lacks (the model would refuse the problem for either), one listed in another
// type or an added species' ID; for an added species a component's ID or one of the
// database (the model would ignore the species).
bool EditLevel3::species_id_taken(int t, int id, int k) {
    static const fio::Format& component_id = fio::layout(
        "(' An added species needs an id of 1000 to 9999999: ',I3,' is a component id.')");
    static const fio::Format& database_id = fio::layout(
        "(' Id # ',I7,' is a database species: an added species needs an id of its own.')");
    static const fio::Format& added_id = fio::layout(
        "(' Id # ',I7,' is an added species here: change it among the ADDED SPECIES.')");
    static const fio::Format& unknown_id = fio::layout("(' Id # ',I7,' is in none of the database files.')");
    static const fio::Format& other_type = fio::layout(
        "(' Id # ',I7,' is already an entry of TYPE ',I1,': a species takes one type only.')");
    static const fio::Format& file_reaction = fio::layout(
        "(' Id # ',I7,' is a reaction of an auxiliary file: add it as a new AQUEOUS',/,"
        "' SPECIES or ADDED SPECIES entry.')");
    Dialogue& d = b_.dlg;
    if (const int a = t >= 2 ? aux_reaction(b_, id) : 0; a != 0 && find_entry(p_, 7, id) == 0) {
        if ((t != 2 && t != 7) || k != 0) {
            d.show(file_reaction, id);
            return true;
        }
        const AddedRecord& r = b_.run.aux.reactions[static_cast<std::size_t>(a - 1)];
        for (int i = 1; i <= r.n + r.m; ++i) {
            const int c = i <= r.n ? r.comp(i) : r.mb_comp(i - r.n);
            if (c != kWater && find_entry(p_, 1, c) == 0) return lacks(id, c);
        }
        return false;  // taken from the file with its reaction
    }
    if (t == 7) {
        if (id <= 999) d.show(component_id, id);
        else if (in_database(b_, id)) d.show(database_id, id);
        else return false;
        return true;
    }
    if (t == 1 || id <= 999) return false;
    common::ThermoRecord rec;
    if (find_entry(p_, 7, id) != 0) {
        d.show(added_id, id);
    } else if (!database_record(b_, id, rec)) {
        d.show(unknown_id, id);
    } else if (const int other = listed_type(p_, id, t)) {
        d.show(other_type, id, other);
    } else {
        for (int i = 0; i < rec.n; ++i) {
            const int c = rec.comp[static_cast<std::size_t>(i)];
            if (c != kWater && find_entry(p_, 1, c) == 0) return lacks(id, c);
        }
        return false;
    }
    return true;
}

// Species `id` needs component c, which the problem lacks: said, and true.
bool EditLevel3::lacks(int id, int c) {
    static const fio::Format& lacking = fio::layout(
        "(' Species ',I7,' needs the component ',A,', which this problem lacks;',/,"
        "' enter the component first (EDIT LEVEL II).')");
    const CatalogueEntry* e = b_.catalogue.find(c);
    b_.dlg.show(lacking, id, e ? std::string(e->name.trimmed()) : std::to_string(c));
    return true;
}

// NAMESP edits the caller's text in place. When that hook is not set, a notice is given and the
// name stays as it was.
void EditLevel3::ask_name(common::Text<20>& name, int t) {
    if (b_.entry.NAMESP) b_.entry.NAMESP(b_, name, kTypeTitle[t - 1]);
    else not_built(b_, "The name prompt");
}

// v may be the problem's own field, as when change calls, or a local of add_entry. What it means
// depends on the type: a total for a component, minus the log activity for a fixed component, and
// otherwise a log K.
void EditLevel3::ask_value_1(int t, int id, float& v) {
    if (t == 1) {
        // These two may have a negative total; the other components are held to the range for
        // positive totals.
        const bool any_sign = id == kElectron || id == kHydrogen;
        v = static_cast<float>(b_.dlg.number("\n  Enter the TOTAL dissolved concentration for this component > ",
                                             any_sign ? kTotalRange : kPositiveTotalRange));
    } else if (t == 3 && id <= 999) {
        v = static_cast<float>(
            b_.dlg.number("\n  Enter the negated log activity (usually a POSITIVE number) > ", kLogKRange));
        // Stored with the sign turned back: 7.5 entered here makes h_log_activity -7.5, from which
        // CACALC takes 10^-7.5 as the H+ activity.
        if (id == kHydrogen) b_.p.h_log_activity = -v;  // the pH the carbonate dialogue works from
    } else if (b_.entry.THCONST) {
        b_.entry.THCONST(b_, v, 1, 0);
    } else {
        not_built(b_, "The log K prompt");
    }
}

void EditLevel3::ask_value_2(int t, float& v) {
    // The 1 makes FGUESS skip its yes-or-no question, as the user has already chosen to give the
    // value. For the other types, THCONST is told by 2 that the enthalpy is wanted, where
    // ask_value_1 passes 1 for log K.
    if (t == 1) v = FGUESS(b_, "LOG10(ACTIVITY)     ", 1, v);
    else if (b_.entry.THCONST) b_.entry.THCONST(b_, v, 2, 0);
    else not_built(b_, "The enthalpy prompt");
}

void EditLevel3::change(int t, int k, int choice) {
    Dialogue& d = b_.dlg;
    if (choice == 1) {
        if (t == 1 && is_adsorption_component(p_.entry_id(1, k))) {
            refuse_adsorption_component(b_.dlg);
            b_.dlg.pause();
            return;
        }
        if (kept_with_component(p_, t, p_.entry_id(t, k))) {
            notice_ = kept_entry_notice(p_.entry_id(t, k));
            return;
        }
        const int id = ask_id(t, k);
        if (id == 0) return;
        if (t != 1 || id == p_.entry_id(1, k)) {
            const int old = p_.entry_id(t, k);
            p_.entry_id(t, k) = id;
            if (t == 3 && old == kElectron && id != kElectron) pe_no_longer_fixed();
            return;
        }
        // What depended on the old ID goes, as at a deletion; the new component brings its
        // own formula weight and charge.
        Removed removed;
        drop_dependents(b_, p_.entry_id(1, k), removed);
        p_.entry_id(1, k) = id;
        const CatalogueEntry* c = b_.catalogue.find(id);
        p_.component_gfw(k) = c->gfw;
        p_.component_charge(k) = c->charge;
        if (removed.line().empty()) return;
        d.line(removed.line());
        d.pause();
        return;
    }
    if (choice == 2) return ask_name(p_.entry_name(t, k), t);
    if (choice == 3) return ask_value_1(t, p_.entry_id(t, k), p_.entry_value_1(t, k));
    if (choice == 4) return ask_value_2(t, p_.entry_value_2(t, k));
    if (t == 1) {  // choice 5
        d.line();
        d.line(" Enter Y or N for optional activity guess refinement in CORVANE");
        p_.improve_flag(k) = d.choose("  prior to first iteration. > ", "YN") == 'Y' ? 'y' : 'n';
    } else if (t == 4) {
        p_.finite_amount(k) =
            static_cast<float>(d.number("\n  Enter the amount of this solid in moles > ", kPositiveTotalRange));
    } else if (choice == 5) {
        p_.added_charge(k) = static_cast<float>(d.number("\n  Enter the charge on this species > ", kChargeRange));
    } else if (choice == 6) {
        p_.added_gfw(k) =
            static_cast<float>(d.number("\n  Enter the gram formula weight of this species > ", kGfwRange));
    } else if (choice == 7) {
        p_.added_alk(k) =
            static_cast<float>(d.number("\n  Enter the alkalinity factor for this species > ", kAlkRange));
    } else {
        stoichiometry(k);
    }
}

void EditLevel3::delete_entry(int t, int k) {
    if (t != 1) {
        const int id = p_.entry_id(t, k);
        if (kept_with_component(p_, t, id)) {
            notice_ = kept_entry_notice(id);
            return;
        }
        DLTCOMP(b_, t, k);  // an added species also leaves the order of its file type
        if (t == 3 && id == kElectron) pe_no_longer_fixed();
        return;
    }
    if (const int s = surface_of_potential(b_.p, b_.p.entry_id(1, k))) {
        b_.dlg.lines({"  " + std::string(b_.p.entry_name(1, k).trimmed()) + " is a potential of adsorbing surface " +
                          std::to_string(s) + ", which still has sites.",
                      "  Delete its sites (EDIT LEVEL II, option 3, then 5) to remove the surface too."});
        b_.dlg.pause();
        return;
    }
    Removed removed;
    delete_component(b_, k, removed);
    const std::string also = removed.line();
    if (also.empty()) return;
    b_.dlg.line(also);
    b_.dlg.pause();
}

// The fixed pe is gone: an electron still a component is kept out of the mass balance,
// as the redox dialogue does when the pe is to be computed.
void EditLevel3::pe_no_longer_fixed() {
    if (find_entry(p_, 1, kElectron) == 0 || find_entry(p_, 3, kElectron) != 0) return;
    const bool excluded = find_entry(p_, 6, kElectron) != 0;
    EXCLUDEE(b_);
    if (excluded) return;
    notice_ = " The pe is no longer fixed: E-1 is excluded from the mass balance (TYPE 6).";
}

int EditLevel3::ask_category() {
    b_.dlg.lines({"", "     To which category does this species belong ?", "        1 = Aqueous or adsorbed species",
                  "        2 = Infinite solid or gas species or redox couple", "        3 = Finite solid species",
                  "        4 = Allowed or potential solid species"});
    // The answer is one less than the problem-file type, and add_entry adds the 1: a finite solid
    // is category 3 here and type 4 in the file.
    return static_cast<int>(b_.dlg.whole("          Enter category: > ", Range{1.0, 4.0, false, false, {}}));
}

bool EditLevel3::add_entry(int t) {
    common::Text<20> name;
    ask_name(name, t);
    const int id = ask_id(t, 0);
    if (id == 0) return true;
    if ((t == 2 || t == 7) && aux_reaction(b_, id) != 0 && find_entry(p_, 7, id) == 0)
        return take_file_reaction(t, name, id);
    float v1 = 0.0f, v2 = 0.0f;
    ask_value_1(t, id, v1);
    ask_value_2(t, v2);
    const int before = p_.entry_count(t);
    int full = 0;
    const int k = SPEADD(b_, t, id, name.view(), v1, v2, 0.0f, 0.0f, 1, 1, full, 1);
    if (full == 1) return false;
    if (t == 7 && p_.entry_count(7) > before) {  // a new added species: its problem-file type
        const int type = ask_category() + 1;
        p_.added_index(type, ++p_.added_count(type)) = k;
    }
    entry_dialogue(t, k);
    return true;
}

// A reaction of the auxiliary file read, named by its ID, becomes an added species of file
// type 2 with its whole record (the name given, when one was); its log K and enthalpy may
// be changed. False when the table is full.
bool EditLevel3::take_file_reaction(int t, const common::Text<20>& name, int id) {
    static const fio::Format& taken = fio::layout(
        "(' Id # ',I7,' is taken with its reaction from ',A,' (ADDED SPECIES).')");
    AddedRecord r = b_.run.aux.reactions[static_cast<std::size_t>(aux_reaction(b_, id) - 1)];
    if (!name.is_blank()) r.name = name;
    const int category = b_.run.species_category;
    b_.run.species_category = 0;  // a log K as it stands (no distribution coefficient)
    ask_value_1(7, id, r.logk);
    ask_value_2(7, r.dh);
    b_.run.species_category = category;
    int full = 0;
    const int l = add_species(b_, r, 2, full);
    if (full == 1) return false;
    notice_ = fio::format(taken, id, b_.run.aux.name.trimmed());
    if (t == 7) entry_dialogue(7, l);
    return true;
}

// An unreadable or out-of-range choice prints the explanation again. Once edit_pairs has finished,
// control goes back to the entry's menu, which shows the new pairs, so a further pair means
// choosing stoichiometry again.
void EditLevel3::stoichiometry(int l) {
    Dialogue& d = b_.dlg;
    for (;;) {
        d.lines({"", "  There are two groups of stoichiometry/component id pairs for each reaction.",
                 "  The main group, which allows up to 12 pairs, ordinarily represents the",
                 "  stoichiometry of each component for both mass action and mass balance, these",
                 "  being equal.  Sometimes however, it is useful to specify a mass balance",
                 "  stoichiometry for one or more components that is not equal to its mass",
                 "  action counterpart.  The second group of stoichiometry/component id pairs,",
                 "  which allows up to 3 pairs, represents the mass balance stoichiometry",
                 "  for those components.  The main group is labeled \"Stoichiometry\" in the",
                 "  listing of added species while the second group, present only in special cases",
                 "  such as a Freundlich adsorption reaction, is labeled \"*Stoichiometry\".", "",
                 "  Select an option:", "    1 = Change, add to, delete from Stoichiometry",
                 "    2 = Change, add to, delete from *Stoichiometry"});
        const std::optional<int> g = d.columns("       Enter choice (Press ENTER to return): > ", 2);
        if (!g || *g < 0 || *g > 2) continue;
        if (*g == 0 || edit_pairs(l, *g)) return;
    }
}

bool EditLevel3::edit_pairs(int l, int g) {
    static const fio::Format& count = fio::layout(
        "('  There are ',I2,' components currently in this',' reaction.')");
    Dialogue& d = b_.dlg;
    PairGroup pairs{p_, l, g};
    for (;;) {
        d.show(count, pairs.count());
        d.lines({"  - To change the stoichiometry of a current component or to add a new",
                 "    component, enter the component id number.  You will be prompted for the",
                 "    stoichiometry.", "  - To delete a current component, enter its id number then enter zero for its",
                 "    stoichiometry.", "  - To return to prior menu without making changes, enter zero for the id",
                 "    number."});
        const int c = static_cast<int>(d.whole("     ENTER component id > ", Range{0.0, 999.0, false, false, {}}));
        if (c == 0) return true;
        const float s = static_cast<float>(d.number("\n     ENTER stoichiometry > ", kStoichRange));
        const int i = pairs.find(c);
        if (std::fabs(s) < b_.tiny_r4) {
            if (i == 0) return true;
            const int n = pairs.count();
            for (int j = i; j < n; ++j) {
                pairs.coef(j) = pairs.coef(j + 1);
                pairs.comp(j) = pairs.comp(j + 1);
            }
            pairs.coef(n) = 0.0f;
            pairs.comp(n) = 0;
            --pairs.count();
            return true;
        }
        if (i != 0) {
            pairs.coef(i) = s;
            return true;
        }
        if (pairs.count() == pairs.capacity()) {
            if (g == 1)
                d.lines({"", "  Sorry, each species is limited to 12 Stoichiometry components.",
                         "  The requested component was NOT added."});
            else
                d.lines({"", "  Sorry, each species is limited to 3 *Stoichiometry components.",
                         "  The requested component was NOT added."});
            continue;
        }
        if (g == 2 && PairGroup{p_, l, 1}.find(c) == 0) {
            d.lines({"", "  Only those components whose mass action stoichiometries have already",
                     "  been defined for this reaction are eligible for designating as having",
                     "  different mass balance stoichiometry."});
            continue;
        }
        const int n = ++pairs.count();
        pairs.coef(n) = s;
        pairs.comp(n) = c;
        return true;
    }
}

// Components come first, so entries removed along with a component are already gone when their own
// type is listed.
void EditLevel3::run() {
    for (int t = 1; t <= NTYPE; ++t) type_list(t);
}

}  // namespace

// The object lasts for this one call; the edits remain because they were made in the builder's
// problem.
void EDITLVL3(Builder& b) { EditLevel3(b).run(); }

}  // namespace builder
