// Operations of problem input and assembly used only inside the input folder (and by the
// phase rule and the initial guesses through SWITCH and DUPCMP).
#pragma once

#include "common/fio.h"
#include "common/records.h"
#include "model/input/problem_records.h"
#include "model/model_state.h"

namespace model {

// Moves species i from the block of type old_type to the block of new_type; i receives
// its new index. Every block stays contiguous.
void SWITCH(Model& m, int old_type, int new_type, int& i);
// Makes a second type-1 entry for the component whose species is i (log K 0), placed as
// the last species of type 1; species i keeps its index. False (error 2) when full.
bool DUPCMP(Model& m, int id, int i);
// Type (1 .. 6) of the species at index i, 0 when i is outside the species list.
int species_type(const Model& m, int i);

// Assembly steps, each false after an error has been reported.
bool ASSEMBLE(Model& m);  // water, components, composite ligands, THERMO sections
bool TYPECHG(Model& m, int swept_id, const common::Text<10>& swept_kind);  // type changes
bool ADDSPEC(Model& m);   // species defined by the problem
// Appends a database record as the next species (error 2 when the table is full); i
// receives its index.
bool APPENDSP(Model& m, const common::ThermoRecord& rec, int& i);
// True when every component of the record is a component of the problem; otherwise the
// first missing component ID goes to `missing`.
bool has_components(const Model& m, const common::ThermoRecord& rec, int* missing = nullptr);

// The unit conversions of problem preparation for one total, with the component's gram
// formula weight and charge as the species table holds them: meq/l to mg/l (times the
// weight over the charge, at least 1), and ppm to mol/kg with `ppm_sum`, the sum of the
// problem's totals in ppm.
double meq_to_mg(double total, float gfw, float charge);
double ppm_to_molal(double total, float gfw, double ppm_sum);

// Water at t degrees C: the diffuse-layer coefficient and the Debye-Hueckel A and B.
// `defined` is false at a temperature where the equations give no number.
struct WaterProperties {
    double dl_coef = 0.0;  // diffuse-layer coefficient
    double dh_a = 0.0;     // Debye-Hueckel A
    double dh_b = 0.0;     // Debye-Hueckel B
    bool defined = false;  // all three are numbers
};
WaterProperties water_at(double t);

// Problem input's reading: the status of a record read from its source; an unreadable
// field or a missing line is error 7. False after the error.
bool read_done(Model& m, fio::ReadStatus st);
template <class Record>
bool read_record(Model& m, Record& rec) {
    return read_done(m, m.reading->read(rec));
}
// Reads and echoes the header of a type-change or added-species block; a type outside
// 0 .. 6 or a negative count is error 5. False after an error.
bool read_block_header(Model& m, int& type, int& count);
// Reports an input error at a line of the problem file: the line message, then ERROR.
void line_error(Model& m, int line, int error_no);

}  // namespace model
