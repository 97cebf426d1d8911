// Identification of one component against the component catalogue:
//   1. by ID number (id_mode "Y", the first time too): 0 ends the entry, -1 switches to the
//      first letter, an answer that is no such number gets a line saying what is taken,
//      an adsorption component is refused (they are added with their model), an ID that
//      the catalogue lacks leads to the first letter;
//   2. by first letter (id_mode "N"): "-" switches to the ID number, ENTER ends the entry;
//      the components whose names begin with the letter (not the adsorption components,
//      and for caller type 2 not the anions) are listed five to a line and one is chosen
//      (0 starts again); with none, the whole catalogue can be listed, four to a line, 72
//      to a screen, before the ID prompt.
// position: the catalogue index of the component chosen, 0 when none was chosen this
// time, -1 when the user ended the entry.
#include <string>
#include <vector>

#include "builder/species/species.h"

namespace builder {

namespace {

constexpr int kListPerScreen = 72;  // catalogue entries on one screen of the full list

bool is_adsorption_component(int id) { return id >= 811 && id <= 859; }

enum class Step { number, letter, chosen, ended, refused };

struct Choice {
    Step step = Step::number;
    int index = 0;  // catalogue position of the component chosen
};

Choice by_number(Builder& b) {
    static const fio::Format& ask = fio::layout(
        "(/,' - Enter the ID NUMBER of the COMPONENT:',/,'     To identify the component you want, enter its',"
        "' 3-digit id number,',/,'  OR enter a minus one (-1) to switch to component',' entry by specifying the',/,"
        "'     first letter in the component name,',/,'  OR enter a zero (0) to terminate component entry.',/,A1,"
        "'                         ENTER your choice > ')");
    static const fio::Format& adsorption = fio::layout(
        "(/,1X,'Component ID number ',I3,' is an adsorption',' component.  All adsorption components',/,"
        "'  are added automatically as required in accordance',' with the adsorption',/,"
        "'  model you choose and should not be entered here.')");
    static const fio::Format& unknown = fio::layout(
        "(/,A1,' Id # ',I3,' is not in the component database',' file.  Proceed to specify',/,"
        "' the desired component by name.')");
    long long v = 0;
    for (;;) {
        const std::string a = b.dlg.ask(fio::format(ask, ' '));
        const std::string_view field = std::string_view(a).substr(0, 4);
        if (field.find_first_not_of(' ') == std::string_view::npos) continue;  // no default
        if (fio::parse_int(field, v) && v <= 999) break;
        b.dlg.line(" A component id number (up to 999), -1 or 0 is expected here.");
    }
    if (v == 0) return {Step::ended};
    if (v < 0) {
        b.run.id_mode = 'N';
        return {Step::letter};
    }
    const int id = static_cast<int>(v);
    if (is_adsorption_component(id)) {
        b.dlg.show(adsorption, id);
        return {Step::refused};
    }
    const int k = b.catalogue.position(id);
    if (k != 0) return {Step::chosen, k};
    b.dlg.show(unknown, ' ', id);
    return {Step::letter};
}

// The whole catalogue (adsorption components left out), four to a line, 72 to a screen.
void list_catalogue(Builder& b) {
    static const fio::Format& head = fio::layout("(' ',4('Id #',3X,'Name',8X))");
    static const fio::Format& row = fio::layout("(' ',4(I3,1X,A12,3X))");
    static const fio::Format& more = fio::layout("(A1,'  There are more.  Do you want to see them? (Y,N)',' > ')");
    std::vector<const CatalogueEntry*> shown;
    for (int k = 1; k <= b.catalogue.entries.count; ++k)
        if (!is_adsorption_component(b.catalogue.entries(k).id)) shown.push_back(&b.catalogue.entries(k));
    for (std::size_t first = 0; first < shown.size(); first += kListPerScreen) {
        if (first > 0) {
            if (b.dlg.choose(fio::format(more, ' '), "YN") == 'N') return;
            b.dlg.clear();
        }
        b.dlg.show(head);
        const std::size_t last = std::min(shown.size(), first + kListPerScreen);
        for (std::size_t i = first; i < last; i += 4) {
            fio::Writer w(b.dlg, row);
            for (std::size_t j = i; j < std::min(last, i + 4); ++j) w << shown[j]->id << shown[j]->name.view().substr(0, 12);
        }
    }
}

Choice by_letter(Builder& b, int caller_type) {
    static const fio::Format& ask = fio::layout(
        "(/,' - Enter the FIRST LETTER for the COMPONENT:',/,'     To identify the component you want, enter the',"
        "' first letter in its',/,'     chemical symbol (inorganic) or name (organic),',/,"
        "'  OR enter a minus one (-1) to switch to component entry',' by id number,',/,"
        "'  OR press ENTER to terminate component entry.',/,A1,'                         ENTER your choice > ')");
    static const fio::Format& candidates = fio::layout("(6(5('  ',I3,1X,A8,2X)/))");
    static const fio::Format& select = fio::layout(
        "(/,A1,' Select the number of the appropriate component',' (0 = NONE) > ')");
    const std::string a = b.dlg.ask(fio::format(ask, ' '));
    const char c = a.empty() ? ' ' : common::upper(a.substr(0, 1))[0];
    if (c == '-') {
        b.run.id_mode = 'Y';
        return {Step::number};
    }
    if (c == ' ') return {Step::ended};
    std::vector<int> found;  // catalogue positions
    for (int k = 1; k <= b.catalogue.entries.count; ++k) {
        const CatalogueEntry& e = b.catalogue.entries(k);
        if (is_adsorption_component(e.id) || (caller_type == 2 && e.charge < 0.0f)) continue;
        if (common::upper(e.name.view().substr(0, 1))[0] == c) found.push_back(k);
    }
    if (found.empty()) {
        b.dlg.line(std::string("  There is no component name beginning with the letter \"") + c + "\" in the database.");
        if (b.dlg.choose(" Do you want to see a list of component names? (Y,N) > ", "YN") == 'N') return {Step::letter};
        list_catalogue(b);
        return {Step::number};
    }
    {
        fio::Writer w(b.dlg, candidates);
        for (std::size_t i = 0; i < found.size(); ++i)
            w << static_cast<int>(i + 1) << b.catalogue.entries(found[i]).name.view().substr(0, 8);
    }
    const long n = b.dlg.whole(fio::format(select, ' '), Range{0.0, static_cast<double>(found.size()), false, false, {}});
    if (n == 0) return {Step::letter};
    return {Step::chosen, found[static_cast<std::size_t>(n - 1)]};
}

}  // namespace

void IDCOMP(Builder& b, int caller_type, common::Text<20>& name, int& id, int& position) {
    Step step = b.run.id_mode == 'N' ? Step::letter : Step::number;
    for (;;) {
        const Choice c = step == Step::number ? by_number(b) : by_letter(b, caller_type);
        switch (c.step) {
            case Step::chosen: {
                const CatalogueEntry& e = b.catalogue.entries(c.index);
                name = e.name;
                id = e.id;
                position = c.index;
                return;
            }
            case Step::ended: position = -1; return;
            case Step::refused: position = 0; return;
            default: step = c.step; break;
        }
    }
}

}  // namespace builder
