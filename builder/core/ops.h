// The operations of the builder's core: the problem record and its files, the component
// entry with the pH, redox and carbon dialogues, EDIT LEVEL I to III and the run.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "builder/core/builder.h"
#include "common/console.h"
#include "common/fio.h"

namespace builder {

// ---- the problem record and its files
// Resets the problem record to a new problem and reloads the component catalogue.
void INIT(Builder& b);
// Reads the component catalogue from COMP.DBS; false (message on the screen) when a line
// cannot be read.
bool load_catalogue(Builder& b);

enum class ReadResult { problem, end_of_file, refused };
// Reads one problem from the file's current position (first = 1: from its start) into the
// problem record. At the end of the file, or when the problem is refused (a message on the
// screen and in the transcript names the line), the record is left as it was.
ReadResult READP(Builder& b, fio::LineBuffer& file, int first);
// Reads one added-species record (four lines) into index l of the added species table;
// the error names an unreadable field.
fio::ReadStatus read_added_record(fio::LineSource& file, Problem& p, int l, fio::FieldError& error);
// Writes the problem record as one problem; CWRITE writes the entries of one type.
void WRITEP(Builder& b, fio::RecordSink& out);
// Why a complete sweep no longer matches the problem and is not written (a line for the
// user); empty when it matches or is not complete.
std::string sweep_mismatch(const Builder& b);
// Why the spreadsheet selection is not written (its import file names a file of the run,
// which a new output file name can make it); empty when it is written or not complete.
std::string import_mismatch(const Builder& b);
void CWRITE(Builder& b, int type, fio::RecordSink& out);
// Lists the problem into the transcript; CPRINT lists one type.
void PRINTP(Builder& b);
void CPRINT(Builder& b, int type);
// WRITEP(LAST.DAT, 1): LAST.DAT then holds just this problem (replaced whole, never left
// half-written). False when it cannot be written.
bool checkpoint(Builder& b);
// WRITEP(output problem file, 0): the problem appended to the file being built.
bool append_problem(Builder& b);
// End of a problem: the check for over-constraint, then the checkpoint and the append.
// error = 1 when the problem is inconsistent; it is then written to neither file.
void FINI(Builder& b, int& error);

// ---- the species lists
// count + 1, or the limit with full = 1 (and a message) when that exceeds the limit.
int INCR(Builder& b, int count, int limit, int& full);
// Enters or updates the entry with this ID in the list of `type`; returns its position,
// 0 (full = 1) when the list is full.
int SPEADD(Builder& b, int type, int id, std::string_view name, float first_value, float second_value,
           float p, float q, int set_first, int set_second, int& full, int lookup);
// The first of the types 2 to 6, other than `except`, that lists the species `id` (a
// species takes one type: the model refuses a mineral listed twice), 0 when none does.
int listed_type(const Problem& p, int id, int except);
// Removes entry k of `type`; later entries move up.
void DLTCOMP(Builder& b, int type, int k);
// Keeps the electron out of the mass balance unless pe is fixed.
void EXCLUDEE(Builder& b);
// Moves the components used as fixed species to the end of the type-3 list.
void FIXORDER(Builder& b);
// Recounts the sites of surface s from the component entries.
void SITCOUNT(Builder& b, int s);
// What a deletion took along with it, for the one line that says so.
struct Removed {
    std::string ids[NFILETYPE];                // " id id ..." of the entries removed, per type
    common::FixedList<int, MAXSURF> surfaces;  // surfaces removed
    void entry(int type, int id);
    std::string line() const;                  // " Also removed: ..."; empty when nothing
};
// Deletes the entries of types 2 to 6 with the ID of a component that leaves the problem
// (the component fixed, excluded or listed as a species) and those of database species
// whose reaction needs it.
void drop_dependents(Builder& b, int id, Removed& removed);
// Deletes component entry k with the entries of types 2 to 6 of its ID and, when it was
// the last site of a surface, the surface (remove_surface).
void delete_component(Builder& b, int k, Removed& removed);
// Surface s out of the problem: its four parameters 0, its potential components and
// their entries deleted, one surface less.
void remove_surface(Builder& b, int s, Removed& removed);
// The surface (1 to 5) whose potential component `id` is while the surface has sites, else
// 0. Such a component cannot go alone: the model would skip the whole surface.
int surface_of_potential(const Problem& p, int id);

// ---- added species and the reactions of an auxiliary file
// Every field of added species l.
AddedRecord added_record(const Problem& p, int l);
// The species as an added species of file type `type` (one with its ID is replaced);
// its index, 0 (full = 1) when the table is full.
int add_species(Builder& b, const AddedRecord& r, int type, int& full);
// True when every component of the reaction (water aside) is a component of the problem.
bool formable(const Problem& p, const AddedRecord& r);
// The reaction of the auxiliary file with this ID (1-based), 0 when there is none.
int aux_reaction(const Builder& b, int id);

// ---- component entry, pH, redox, carbon
// Puts the component `id` into the type-1 list (unless the catalogue lacks it). Returns
// false when the caller's species (of caller_type 6) must not be entered.
bool COMINC(Builder& b, int caller_type, int id, std::string_view name, char zero_total, int mode);
void PHCALC(Builder& b, common::Text<20>& name, float& total, float& log_act, int& done);
void PECALC(Builder& b, common::Text<20>& name, float& total, float& log_act, int& done);
void CACALC(Builder& b, common::Text<20>& name, float& total, float& log_act, int& done);
// An optional guess: the value entered, or `deflt` (ask = 1: no yes/no question).
float FGUESS(Builder& b, std::string_view name, int ask, float deflt);
// The molal estimate X of a concentration in the problem's units: molal as it stands; mg/l
// value 0.001/(rho gfw); ppm value 0.001/gfw; meq/l value 0.001/(max(1, |charge|) rho);
// 0 in mg/l and ppm for a component without a formula weight.
double molal_estimate(const Builder& b, float value, float gfw, float charge);
// The log activity guess of a component from its total in the problem's units: log10 X of
// the molal estimate, or X itself when X is not above 0; -16 in mg/l and ppm for a
// component without a formula weight.
float total_guess(const Builder& b, float total, float gfw, float charge);

// ---- EDIT LEVEL I
// Shows the EDIT LEVEL I screen and returns the item chosen: 0, 1 to 14 or 99.
int EDITLVL1(Builder& b);
// The two lines under an edit screen that say how to change an entry or accept them all.
void change_or_accept(Builder& b);
enum class ItemResult { done, back_to_seed_prompt };
// Performs the edit of one item of EDIT LEVEL I.
ItemResult ITEMEDIT(Builder& b, int item);
// Changes the concentration units to code n, converting the totals.
void UNITCONV(Builder& b, int n);
// The adsorption parameter screens of each surface.
void ADSPARAM(Builder& b);

// ---- EDIT LEVEL II and III
void EDITLVL2(Builder& b);
void EDITLVL3(Builder& b);

// ---- the run
// A name of a database file or of the builder's own files (LAST.DAT, SAMPLE.QUE), in any
// case: neither a problem file nor an import file may take it.
bool reserved_file_name(std::string_view name);
// True for a plain file name (no directory) without blanks, tabs or other control
// characters, which a name typed at a prompt is taken to be.
bool plain_name(std::string_view name);
// True for a name the model's import rows must not go to: a reserved name, the problem
// file being built, the report corvane writes for it by default (its name with the
// extension .OUT), or the seed file.
bool run_file(const Builder& b, std::string_view name);
// The whole program in the working directory `dir`, with the database of `dir` or else of
// the installed suite's folder `installed_db`; returns the exit status.
int BRISKEL(const std::filesystem::path& dir, common::Console& console, const EntryPoints& entry,
            const std::filesystem::path& installed_db = {});

}  // namespace builder
