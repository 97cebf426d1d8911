// The fixed-capacity tables of the model state (shared with the builder's record).
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "common/tables.h"

namespace model {

using common::Array1;
using common::FixedList;
using common::Matrix1;

// A 1-based column of ID numbers (slots 1 .. N) that keeps, for every nonzero ID, the
// lowest slot holding it and how many slots do, in a small open hash table of B buckets
// (a power of two well above N). A look-up by ID is then one probe instead of a scan;
// the slots change only through set, swap and clear, which keep the table in step.
template <std::size_t N, std::size_t B>
class IdColumn {
    static_assert((B & (B - 1)) == 0 && B >= 2 * N, "B: a power of two, at least twice N");

public:
    int operator()(int i) const {
        assert(i >= 1 && static_cast<std::size_t>(i) <= N);
        return v_[static_cast<std::size_t>(i - 1)];
    }
    static constexpr int size() { return static_cast<int>(N); }

    void set(int i, int id) {
        assert(i >= 1 && static_cast<std::size_t>(i) <= N);
        int& slot = v_[static_cast<std::size_t>(i - 1)];
        if (i > high_) high_ = i;
        if (slot == id) return;
        const int old = slot;
        slot = id;
        if (old != 0) leave(old, i);
        if (id != 0) enter(id, i);
    }

    void swap(int a, int b) {
        assert(a >= 1 && static_cast<std::size_t>(a) <= N && b >= 1 && static_cast<std::size_t>(b) <= N);
        high_ = std::max(high_, std::max(a, b));
        int& sa = v_[static_cast<std::size_t>(a - 1)];
        int& sb = v_[static_cast<std::size_t>(b - 1)];
        if (sa == sb) return;
        std::swap(sa, sb);
        moved(sb, b);  // the ID that was in a is now in b
        moved(sa, a);
    }

    // Slot `last` to slot `first`, slots first .. last-1 one place up: what swap(r, last)
    // for r = first .. last-1 in turn gives, with the table built once.
    void rotate(int first, int last) {
        assert(first >= 1 && first <= last && static_cast<std::size_t>(last) <= N);
        high_ = std::max(high_, last);
        std::rotate(v_.begin() + (first - 1), v_.begin() + (last - 1), v_.begin() + last);
        rebuild();
    }

    // Every slot to 0, touching only the slots and buckets used since the last clear.
    void clear() {
        std::fill(v_.begin(), v_.begin() + high_, 0);
        for (int k = 0; k < n_filled_; ++k) bucket_[filled_[static_cast<std::size_t>(k)]] = Bucket{};
        n_filled_ = 0;
        high_ = 0;
    }

    // The lowest slot i <= n holding id, 0 when there is none.
    int first(int id, int n) const {
        int found = 0;
        if (id == 0) {  // empty slots hold 0: not kept in the table
            for (int i = 1; i <= n && i <= static_cast<int>(N); ++i)
                if (v_[static_cast<std::size_t>(i - 1)] == 0) return i;
            return 0;
        }
        const Bucket& b = bucket_[find(id)];
        if (b.id == id && b.count > 0 && b.low <= n) found = b.low;
        assert(found == scan(id, n));
        return found;
    }

    // Highest slot set or swapped since the last clear.
    int high() const { return high_; }

private:
    struct Bucket {
        int id = 0;           // 0: empty
        std::int16_t low = 0;    // lowest slot holding id
        std::int16_t count = 0;  // slots holding id
    };

    static std::size_t hash(int id) {
        return (static_cast<std::uint32_t>(id) * 2654435761u) & (B - 1);
    }
    // The bucket of id, or the empty bucket where it would go.
    std::size_t find(int id) const {
        std::size_t h = hash(id);
        while (bucket_[h].id != id && bucket_[h].id != 0) h = (h + 1) & (B - 1);
        return h;
    }
    int scan(int id, int n) const {
        for (int i = 1; i <= n && i <= static_cast<int>(N); ++i)
            if (v_[static_cast<std::size_t>(i - 1)] == id) return i;
        return 0;
    }
    // The lowest slot holding id at or after slot `from`.
    int next_slot(int id, int from) const {
        for (int i = from; i <= high_; ++i)
            if (v_[static_cast<std::size_t>(i - 1)] == id) return i;
        return 0;
    }

    void enter(int id, int i) {
        std::size_t h = find(id);
        if (bucket_[h].id == 0) {
            if (n_filled_ >= static_cast<int>(B * 3 / 4)) {  // full of IDs no slot holds now
                rebuild();
                return;
            }
            bucket_[h].id = id;
            filled_[static_cast<std::size_t>(n_filled_++)] = static_cast<std::int16_t>(h);
        }
        Bucket& b = bucket_[h];
        if (b.count == 0 || i < b.low) b.low = static_cast<std::int16_t>(i);
        ++b.count;
    }
    void leave(int id, int i) {
        Bucket& b = bucket_[find(id)];
        if (--b.count == 0) b.low = 0;
        else if (b.low == i) b.low = static_cast<std::int16_t>(next_slot(id, i + 1));
    }
    void moved(int id, int to) {
        if (id == 0) return;
        Bucket& b = bucket_[find(id)];
        if (b.count == 1) b.low = static_cast<std::int16_t>(to);
        else b.low = static_cast<std::int16_t>(next_slot(id, 1));  // duplicates: look again
    }
    void rebuild() {
        for (int k = 0; k < n_filled_; ++k) bucket_[filled_[static_cast<std::size_t>(k)]] = Bucket{};
        n_filled_ = 0;
        for (int i = 1; i <= high_; ++i) {
            const int id = v_[static_cast<std::size_t>(i - 1)];
            if (id == 0) continue;
            std::size_t h = find(id);
            if (bucket_[h].id == 0) {
                bucket_[h].id = id;
                filled_[static_cast<std::size_t>(n_filled_++)] = static_cast<std::int16_t>(h);
                bucket_[h].low = static_cast<std::int16_t>(i);
            }
            ++bucket_[h].count;
        }
    }

    std::array<int, N> v_{};
    std::array<Bucket, B> bucket_{};
    std::array<std::int16_t, B> filled_{};  // buckets in use, to clear only those
    int n_filled_ = 0;
    int high_ = 0;
};

}  // namespace model
