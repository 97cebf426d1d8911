// The columns in which one row of a stoichiometry table has an entry, found once for an
// elimination step that visits them in every other row.
#pragma once

#include <array>
#include <cmath>

#include "model/capacities.h"

namespace model {

// Columns 1 .. last-1 (increasing) where row[c-1] exceeds tiny in magnitude.
struct NonzeroColumns {
    std::array<int, MAXCOMP> col{};  // the columns, col[0 .. n-1]
    int n = 0;                       // how many

    template <class T>
    NonzeroColumns(const T* row, int last, double tiny) {
        for (int c = 1; c < last && n < MAXCOMP; ++c)
            if (std::fabs(row[c - 1]) > tiny) col[static_cast<std::size_t>(n++)] = c;
    }
};

}  // namespace model
