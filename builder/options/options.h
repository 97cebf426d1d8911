// The builder's adsorption definition, sweep and spreadsheet options.
#pragma once

#include <string_view>
#include <vector>

#include "builder/core/ops.h"

namespace builder {

// ---- EDIT LEVEL IV
// The level's menu: the sweep and the spreadsheet import file.
void EDITLVL4(Builder& b);
// The three lines that begin each screen of the level, the third naming the screen.
void level4_banner(Builder& b, std::string_view screen, int underscores);
// The sweep dialogue and its status screen.
void SWEEPR(Builder& b);
void SWPSTAT(Builder& b);
// The swept quantity: a fixed log activity (else a total); the swept component's name as
// the screens show it (8 characters, "- NONE -" without a component of the problem); the
// label of its values ("pH", "pE", "p[X]", blank for totals).
bool sweeps_activity(const Problem& p);
common::Text<8> sweep_name(const Problem& p);
common::Text<4> sweep_label(const Problem& p);
// The notice that an option left incomplete is not implemented, with ENTER to continue.
void not_implemented(Builder& b);
// The pause of these dialogues.
constexpr std::string_view kPause = "  Press ENTER to continue";
// The numbers of an answer, separated by commas or blanks; false when one of them cannot
// be read.
bool numbers_of(std::string_view answer, std::vector<double>& values);
// The line that says how many numbers a prompt for a list of them takes.
void expected_numbers(Builder& b, int n);
// The spreadsheet import file dialogue.
void MPORT123(Builder& b);

// ---- the adsorption definition
// The model choice (while no model is chosen).
void ADSINIT(Builder& b);
// The adsorption status and options menu, until the user returns.
void ADSORB(Builder& b);
// The parameters and potential components of new surface s; abort = 1 when given up.
void SURFACE(Builder& b, int s, int& abort);
// The concentration and component of site type t on surface s.
void SITE(Builder& b, int s, int t);
// The reactions of site type t on surface s, one after another.
void ADSREACT(Builder& b, int s, int t);
// The major aqueous reactant of an adsorption reaction and the species ID it gives.
void IDADSO(Builder& b, common::Text<20>& name, int& id, int type, int& abort);
// Reactions read from an auxiliary adsorption database; added = how many were added.
void ADSFILIN(Builder& b, int& added);
// The reactions of the auxiliary file that waited for a site and potentials now in the
// problem become added species (aux.notice says how many).
void take_waiting(Builder& b);
// The reactions of the auxiliary file that still wait for their sites.
int waiting_reactions(const Builder& b);

}  // namespace builder
