// Pieces of the report shared by the report operations.
#pragma once

#include "model/model_state.h"

namespace model {

// Writes a layout that takes no items (titles, headers, blank records).
inline void put_line(fio::RecordSink& out, const fio::Format& f) { fio::write_fixed(out, f); }

// New-page banner "PART n of OUTPUT FILE" of the report writer, then the time stamp.
void part_banner(Model& m, int part);
// Blank record and dashed rule that open the species of one type.
void type_rule(Model& m);
// Heading of species type t (1 .. 6) as the list of all species shows it.
void type_heading(Model& m, int t);

// Species index of the species entry of component j (0 when the problem has none).
inline int component_entry(const Model& m, int j) { return IADY(m, m.comp_id(j)); }

// Walks the species in storage order and tells where a new type begins.
struct TypeWalk {
    int type = 0;        // type of the species last entered
    int next_start = 1;  // index at which the next type begins
    // True when species i opens a type (empty types are passed over); type is then its type.
    bool starts(const Model& m, int i) {
        if (i != next_start) return false;
        do ++type; while (type < 6 && m.n_type(type) == 0);
        next_start += m.n_type(type);
        return true;
    }
};

// Appends the spreadsheet import row of the problem to the import file.
void IMPORTROW(Model& m);

}  // namespace model
