// The parts of an import that react a water: phases (gases, minerals) and what they
// need, the pH that balances the charge found with the pH fixed, starting activities for
// the components a phase brings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/corvane.h"
#include "importer/water.h"

namespace corvane::importer {

// A phase named as a gas: its name ends in "(g)".
bool is_gas_name(std::string_view name);
// A gas (a name ending in "(g)") or a mineral of the database by its name, or by the name
// of the source compilation the database's list IDLIST.TXT gives it (the database keeps
// names of at most 12 characters: Rhodochrosite is Rhodochrosit); nothing when none.
std::optional<SpeciesInfo> phase(const Database& db, std::string_view name);
// A gas that sets the pe: one made of electrons, protons and water only (O2(g), H2(g)).
bool sets_pe(const SpeciesInfo& gas);
bool holds_electrons(const SpeciesInfo& s);

// The pH that balances the charge of the water (its pH fixed or not), from the guess;
// nothing when a solve fails or no pH from 0 to 14 balances it.
std::optional<double> balanced_pH(const Database& db, const Problem& p, double guess);

// Starting activities for the components a phase present in the water brings without a
// total; the phase at saturation index (log P) `si`, H+ and the electron at pH and pe.
void phase_guesses(Problem& p, const SpeciesInfo& phase, double si, double pH, double pe);

}  // namespace corvane::importer
