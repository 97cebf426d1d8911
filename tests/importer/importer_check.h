// What the importer's tests share: tables and decks read with the installation database,
// a component's total in an imported problem, a problem solved.
#pragma once

#include <string>

#include "importer/import.h"
#include "table_check.h"

namespace importtest {

using apitest::DatabaseTest;

corvane::Imported table(const std::string& csv, const corvane::ImportOptions& o = {});
corvane::Imported deck(const std::string& text, const corvane::ImportOptions& o = {});

// The total of component `id` in a problem; NaN when the problem does not have it.
double total(const corvane::Problem& p, int id);
bool has_fixed(const corvane::Problem& p, int id);
bool has_excluded(const corvane::Problem& p, int id);

// Every reason of every refused sample or block, and every error, one per line.
std::string reasons(const corvane::Imported& in);

// The problems as corvane reads them, one problem file.
std::string problem_file(const corvane::Imported& in);

}  // namespace importtest
