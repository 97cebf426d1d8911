// The species identification and definition operations of the builder: the component
// identification, the database search, the search IDs built from constituents, the gas
// and redox menus, the category dialogue, and the completion and definition of species.
#pragma once

#include "builder/core/databases.h"
#include "builder/core/ops.h"

namespace builder {

// Capacities of the dialogues.
constexpr int MAXCANDIDATE = 20;  // candidates of one database search
constexpr int MAXMENU = 50;       // entries of the gas and redox menus

// ---- identification
// One component: its name, ID and catalogue position (-1: entry ended; 0: none chosen).
void IDCOMP(Builder& b, int caller_type, common::Text<20>& name, int& id, int& position);
// Searches the first section of `file` for `id` (near 0: exactly; n: within 10 n). count:
// candidates found, or -1 when the user declined them all (kept: how many there were).
// A candidate taken is the working reaction, its components in the problem. False when
// the species may not be entered (an excluded species whose components are not all in
// the problem).
bool SEARCH(Builder& b, int caller_type, int& id, SpeciesFile file, int near, common::Text<20>& name,
            float& logk, float& dh, int& count, int& kept);
// The search ID of an aqueous species from its major cation and other ion.
void IDSPEC(Builder& b, common::Text<20>& name, int& id, int target_type, int& abort);
// The search ID of a mineral from its class and major cation (mode search), or the ID of a
// new solid from its cation and anion (mode new_solid; `sequence` grows by 1).
enum class MineralMode { search, new_solid };
void IDMINE(Builder& b, common::Text<20>& name, int& id, int& sequence, int target_type, int& abort,
            MineralMode mode);
// The gas and redox-couple menus.
void IDGASG(Builder& b, common::Text<20>& name, int& id, int& abort, int target_type);
void IDREDX(Builder& b, common::Text<20>& name, int& id, int& abort, float& total, float& guess);
// One species of the current category into `target_type`.
void CATCID(Builder& b, common::Text<20>& name, int target_type);

// ---- completion and definition
// The name prompt.
void NAMESP(Builder& b, common::Text<20>& name, std::string_view title);
// The log K (selector 1) or enthalpy (2) prompt; direct = 1 asks for the value at once.
void THCONST(Builder& b, float& value, int selector, int direct);
// Completes the working reaction (recount_only = 1: only the count) and counts its free
// components. False when a redox couple's reaction does not hold the couple.
bool REAFIL(Builder& b, int species_id, int recount_only);
// The definition of a new species of `type`; true when it was added.
bool ADDSPE(Builder& b, int type, common::Text<20>& name, int id, float logk, float dh);

}  // namespace builder
