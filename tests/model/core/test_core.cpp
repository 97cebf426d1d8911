// The model state: reset before a problem, look-ups by ID, bounded lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "model/model_state.h"

namespace {

TEST(ModelState, InitResetsSlotsButNotCounts) {
    auto m = std::make_unique<model::Model>();
    m->n_type(1) = 2;
    m->n_comp = 2;
    m->spec_id.set(7, 1234567);
    m->spec_logk(7) = 3.5;
    m->spec_name(7).assign("OLD");
    m->comp_total(3) = 1e-3;
    m->jacobian(3, 4) = 9.0;
    m->max_iter = 500;
    m->error_no = 9;
    m->surf_solid(2) = 1.0;
    m->lig_coef(3, 3) = 2.0f;
    model::INIT(*m);
    EXPECT_EQ(m->spec_id(7), 0);
    EXPECT_EQ(m->spec_logk(7), 0.0);
    EXPECT_TRUE(m->spec_name(7).is_blank());
    EXPECT_EQ(m->comp_total(3), 0.0);
    EXPECT_EQ(m->jacobian(3, 4), 0.0);
    EXPECT_EQ(m->max_iter, 40);
    EXPECT_EQ(m->error_no, 0);
    EXPECT_EQ(m->surf_solid(2), 0.0);
    EXPECT_EQ(m->lig_coef(3, 3), 0.0f);
    EXPECT_EQ(m->n_type(1), 2);  // counts belong to problem input
    EXPECT_EQ(m->n_comp, 2);
}

TEST(ModelState, LookupsReturnTheFirstMatchOrZero) {
    auto m = std::make_unique<model::Model>();
    m->n_comp = 3;
    m->comp_id.set(1, 330);
    m->comp_id.set(2, 150);
    m->comp_id.set(3, 150);
    m->n_type(1) = 3;
    m->n_type(2) = 2;
    m->spec_id.set(1, 330);
    m->spec_id.set(2, 150);
    m->spec_id.set(3, 140);
    m->spec_id.set(4, 1501400);
    m->spec_id.set(5, 1501400);
    m->spec_id.set(6, 999);  // beyond the problem's species
    EXPECT_EQ(model::IADX(*m, 150), 2);
    EXPECT_EQ(model::IADX(*m, 1), 0);
    EXPECT_EQ(model::IADY(*m, 1501400), 4);
    EXPECT_EQ(model::IADY(*m, 999), 0);
    EXPECT_EQ(model::IADY(*m, 0), 0);
    EXPECT_EQ(m->first_of_type(3), 6);
}

// The positions by ID follow every change of the column: against a plain scan after each
// of many random sets, swaps and clears, with few distinct IDs so that duplicates abound.
TEST(ModelState, PositionsByIdFollowEveryChange) {
    auto col = std::make_unique<model::IdColumn<40, 128>>();
    std::mt19937 gen(16);
    const auto scan = [&](int id, int n) {
        for (int i = 1; i <= n; ++i)
            if ((*col)(i) == id) return i;
        return 0;
    };
    for (int step = 0; step < 20000; ++step) {
        const int op = static_cast<int>(gen() % 100);
        const int a = 1 + static_cast<int>(gen() % 40), b = 1 + static_cast<int>(gen() % 40);
        if (op < 60) col->set(a, static_cast<int>(gen() % 12));  // 0 empties a slot
        else if (op < 99) col->swap(a, b);
        else col->clear();
        for (int id = 0; id < 13; ++id)
            for (int n : {0, a, 40}) ASSERT_EQ(col->first(id, n), scan(id, n)) << "step " << step << " id " << id;
    }
    // Many distinct IDs through few slots fill the buckets with IDs no slot holds.
    for (int id = 1; id <= 5000; ++id) col->set(1 + id % 3, 1000000 + id);
    EXPECT_EQ(col->first(1005000, 40), 1 + 5000 % 3);
    EXPECT_EQ(col->first(1000001, 40), 0);
}

// A rotation leaves the column as the swaps it stands for do: slots, highest slot and the
// positions by ID, with duplicate IDs among the slots moved.
TEST(ModelState, RotationOfSlotsIsTheSwapsItReplaces) {
    auto rotated = std::make_unique<model::IdColumn<40, 128>>();
    auto swapped = std::make_unique<model::IdColumn<40, 128>>();
    std::mt19937 gen(7);
    for (int step = 0; step < 2000; ++step) {
        const int a = 1 + static_cast<int>(gen() % 40), b = 1 + static_cast<int>(gen() % 40);
        if (step % 3 == 0) {
            const int id = static_cast<int>(gen() % 6);  // few IDs: duplicates abound
            rotated->set(a, id);
            swapped->set(a, id);
            continue;
        }
        const int first = std::min(a, b), last = std::max(a, b);
        rotated->rotate(first, last);
        for (int r = first; r < last; ++r) swapped->swap(r, last);
        ASSERT_EQ(rotated->high(), swapped->high()) << "step " << step;
        for (int i = 1; i <= 40; ++i) ASSERT_EQ((*rotated)(i), (*swapped)(i)) << "step " << step << " slot " << i;
        for (int id = 0; id < 7; ++id)
            for (int n : {first, last, 40}) ASSERT_EQ(rotated->first(id, n), swapped->first(id, n)) << "step " << step;
    }
}

TEST(ModelState, FixedListRefusesAnEntryPastItsCapacity) {
    model::FixedList<int, 2> l;
    EXPECT_TRUE(l.push(1));
    EXPECT_TRUE(l.push(2));
    EXPECT_FALSE(l.push(3));
    EXPECT_EQ(l.count, 2);
    EXPECT_EQ(l(2), 2);
}

}  // namespace
