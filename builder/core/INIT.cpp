// The reset of the problem record and the component catalogue:
//   1. COMP.DBS read from its start into the catalogue (at most 200 components; lines
//      with ID 0 are not entered);
//   2. every field of the problem record set to the value of a new problem: no
//      adsorption, molal units at 25 degrees C, the default flags, no sweep and no
//      spreadsheet selection, all lists and the added species emptied, and the one
//      component H+1 (total 0.0, log activity guess -7.0).
#include "builder/core/ops.h"

namespace builder {

namespace {

// Reads the catalogue; returns the number of the first unreadable line (0 when none).
int read_catalogue(Builder& b, fio::FieldError& where) {
    static const fio::Format& line = fio::layout("(I3,1X,A8,F4.0,22X,F9.4)");
    Catalogue& c = b.catalogue;
    c.entries.clear();
    b.db.comp.rewind();
    int bad = 0;
    for (;;) {
        CatalogueEntry e;
        double charge = 0.0, gfw = 0.0;
        fio::Reader r(b.db.comp, line);
        r >> e.id >> e.name >> charge >> gfw;
        const fio::ReadStatus st = r.end();
        if (st == fio::ReadStatus::end_of_file) break;
        if (st == fio::ReadStatus::bad_field) {
            if (bad == 0) {
                bad = r.error().line;
                where = r.error();
            }
            continue;
        }
        if (e.id == 0) continue;
        e.charge = static_cast<float>(charge);
        e.gfw = static_cast<float>(gfw);
        if (!c.entries.push(e)) break;  // the catalogue holds the first 200
    }
    b.db.comp.rewind();
    return bad;
}

}  // namespace

int Catalogue::position(int id) const {
    for (int k = 1; k <= entries.count; ++k)
        if (entries(k).id == id) return k;
    return 0;
}

const CatalogueEntry* Catalogue::find(int id) const {
    const int k = position(id);
    return k == 0 ? nullptr : &entries(k);
}

bool load_catalogue(Builder& b) {
    static const fio::Format& bad_line = fio::layout(
        "(' COMP.DBS cannot be read: line ',I4,', column ',I3,' holds \"',A,'\".')");
    fio::FieldError where;
    if (read_catalogue(b, where) == 0) return true;
    fio::write(b.dlg, bad_line, where.line, where.column, where.field);
    return false;
}

void INIT(Builder& b) {
    fio::FieldError ignored;
    read_catalogue(b, ignored);
    b.p = Problem();
    // The reactions of an auxiliary file stay for the species search; none waits for
    // the sites of a new problem.
    b.run.aux.waiting.assign(b.run.aux.reactions.size(), false);
    b.run.aux.notice.clear();
}

}  // namespace builder
