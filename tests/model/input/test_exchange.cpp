// The exchanges that keep the species blocks contiguous.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/input/assembly.h"
#include "model/ops.h"

namespace {

// A table of species with distinct IDs and distinct first-column coefficients, sized by
// block: species k of type t has ID 1000 t + k.
std::unique_ptr<model::Model> blocks(const std::vector<int>& sizes) {
    auto m = std::make_unique<model::Model>();
    int i = 0;
    for (int t = 1; t <= 6; ++t) {
        m->n_type(t) = sizes[static_cast<std::size_t>(t - 1)];
        for (int k = 1; k <= m->n_type(t); ++k) {
            ++i;
            // i runs on through the table while k restarts in each block, so sizes {3, 2, ...} put
            // 1001, 1002, 1003, 2001, 2002 at positions 1 to 5. The ID therefore tells in which
            // block a species started, wherever it is moved later.
            m->spec_id.set(i, 1000 * t + k);
            // Log K and the two coefficients are derived from the ID, so a field left behind by an
            // exchange no longer matches the ID beside it. For 1002 they are 501, 1002 and -1002,
            // exact in float and in double, which lets the tests compare for equality.
            m->spec_logk(i) = 0.5 * m->spec_id(i);
            m->stoich_r4(i, 1) = static_cast<float>(m->spec_id(i));
            m->stoich(i, 2) = -m->spec_id(i);
        }
    }
    return m;
}

// Every species keeps its fields and stays in its type, except the moved one.
void expect_blocks(const model::Model& m, const std::vector<int>& before, int moved_id, int new_type) {
    // Dividing an ID by 1000 gives the type it started in, as 4002 / 1000 = 4. One species leaves
    // that block and one joins the block of new_type, so the total stays the same.
    std::vector<int> expect_sizes = before;
    expect_sizes[static_cast<std::size_t>(moved_id / 1000 - 1)] -= 1;
    expect_sizes[static_cast<std::size_t>(new_type - 1)] += 1;
    int total = 0;
    for (int t = 1; t <= 6; ++t) {
        EXPECT_EQ(m.n_type(t), expect_sizes[static_cast<std::size_t>(t - 1)]) << "type " << t;
        total += expect_sizes[static_cast<std::size_t>(t - 1)];
    }
    std::vector<int> seen;
    for (int i = 1; i <= total; ++i) {
        const int id = m.spec_id(i);
        const int t = model::species_type(m, i);
        EXPECT_EQ(t, id == moved_id ? new_type : id / 1000) << "species " << id << " at " << i;
        EXPECT_EQ(m.spec_logk(i), 0.5 * id);
        EXPECT_EQ(m.stoich_r4(i, 1), static_cast<float>(id));
        EXPECT_EQ(m.stoich(i, 2), -id);
        seen.push_back(id);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), total);
}

struct Move {
    std::vector<int> sizes;
    int old_type;
    int position;  // within its old block, 1-based
    int new_type;
};

TEST(Switch, KeepsEveryBlockContiguous) {
    // The moves go up and down the types, between neighbours and across several blocks, into empty
    // blocks and out of a block of one, which is left empty.
    const Move moves[] = {
        {{3, 2, 1, 0, 0, 0}, 1, 2, 2},  {{3, 2, 1, 0, 0, 0}, 1, 1, 3},  {{3, 0, 1, 0, 0, 0}, 1, 3, 3},
        {{2, 2, 2, 1, 1, 1}, 1, 1, 6},  {{2, 2, 2, 1, 1, 1}, 6, 1, 1},  {{2, 0, 2, 0, 0, 1}, 6, 1, 2},
        {{4, 3, 0, 0, 0, 2}, 6, 2, 5},  {{1, 1, 1, 1, 1, 1}, 3, 1, 4},  {{2, 5, 3, 2, 0, 0}, 2, 3, 4},
        {{2, 5, 3, 2, 0, 0}, 4, 2, 2},  {{5, 0, 0, 0, 0, 0}, 1, 5, 6},  {{0, 0, 0, 0, 0, 3}, 6, 3, 1},
    };
    for (const Move& mv : moves) {
        auto m = blocks(mv.sizes);
        // With sizes {2, 5, 3, 2, 0, 0}, old type 4 and position 2, the block starts at 2 + 5 + 3
        // + 1 = 11, so i is 12 and the species is 4002.
        int i = m->first_of_type(mv.old_type) + mv.position - 1;
        // The ID is taken before SWITCH, which must leave the new position of the species in i.
        const int id = m->spec_id(i);
        model::SWITCH(*m, mv.old_type, mv.new_type, i);
        SCOPED_TRACE(::testing::Message() << "move " << id << " to type " << mv.new_type);
        EXPECT_EQ(m->spec_id(i), id);
        expect_blocks(*m, mv.sizes, id, mv.new_type);
    }
}

TEST(Switch, SameTypeChangesNothing) {
    auto m = blocks({2, 2, 0, 0, 0, 0});
    int i = 3;
    model::SWITCH(*m, 2, 2, i);
    EXPECT_EQ(i, 3);
    EXPECT_EQ(m->spec_id(3), 2001);
}

TEST(Dupcmp, CopyBecomesLastComponentSpeciesAndOthersKeepOrder) {
    auto m = blocks({3, 2, 1, 0, 0, 0});
    m->spec_logk(2) = 7.0;
    ASSERT_TRUE(model::DUPCMP(*m, 1002, 2));
    EXPECT_EQ(m->n_type(1), 4);
    EXPECT_EQ(m->spec_id(2), 1002);  // the original keeps its index and log K
    EXPECT_EQ(m->spec_logk(2), 7.0);
    EXPECT_EQ(m->spec_id(4), 1002);  // the copy, log K 0, same coefficients
    EXPECT_EQ(m->spec_logk(4), 0.0);
    EXPECT_EQ(m->stoich_r4(4, 1), 1002.0f);
    // 2001 stood at 4 before the copy took that place; it and the two species behind it each shift
    // by one, to 5, 6 and 7.
    const int rest[] = {2001, 2002, 3001};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(m->spec_id(5 + k), rest[k]);
}

TEST(Exchange, ColumnsTradeComponentsButNotRefineFlags) {
    auto m = std::make_unique<model::Model>();
    m->comp_id.set(1, 150);
    m->comp_id.set(2, 330);
    m->comp_total(1) = 1e-3;
    m->comp_refine(1) = 'n';
    m->comp_refine(2) = 'y';
    m->n_type(2) = model::MAXSPEC;  // every species slot in use, the last one too
    m->stoich(450, 1) = 2.0;
    m->stoich_r4(7, 2) = -1.0f;
    model::EXCOL(*m, 1, 2);
    EXPECT_EQ(m->comp_id(1), 330);
    EXPECT_EQ(m->comp_total(2), 1e-3);
    EXPECT_EQ(m->comp_refine(1), 'n');
    EXPECT_EQ(m->stoich(450, 2), 2.0);
    EXPECT_EQ(m->stoich_r4(7, 1), -1.0f);
}

TEST(Exchange, LookupsByIdFollowTheExchanges) {
    auto m = std::make_unique<model::Model>();
    m->n_comp = 3;
    m->n_type(1) = 3;
    const int ids[] = {330, 150, 140};
    for (int j = 1; j <= 3; ++j) {
        m->comp_id.set(j, ids[j - 1]);
        m->spec_id.set(j, ids[j - 1]);
    }
    // The columns become 140, 150, 330, and after EXROW the rows are 150, 330, 140. A lookup still
    // using the old positions would give 1 for 330 in both.
    model::EXCOL(*m, 1, 3);
    model::EXROW(*m, 1, 2);
    EXPECT_EQ(model::IADX(*m, 330), 3);
    EXPECT_EQ(model::IADX(*m, 140), 1);
    EXPECT_EQ(model::IADY(*m, 330), 2);
    EXPECT_EQ(model::IADY(*m, 150), 1);
    // INIT has to empty the lookups too, or an ID of the previous problem would still be found; 0
    // means that the ID is absent.
    model::INIT(*m);
    EXPECT_EQ(model::IADX(*m, 330), 0);
    EXPECT_EQ(model::IADY(*m, 150), 0);
}

}  // namespace
