// Fixed-capacity tables with 1-based indices, as the model and the builder address them.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>

namespace common {

// A 1-based vector of N elements: a(1) .. a(N).
template <class T, std::size_t N>
struct Array1 {
    std::array<T, N> v{};
    T& operator()(int i) {
        assert(i >= 1 && static_cast<std::size_t>(i) <= N);
        return v[static_cast<std::size_t>(i - 1)];
    }
    const T& operator()(int i) const {
        assert(i >= 1 && static_cast<std::size_t>(i) <= N);
        return v[static_cast<std::size_t>(i - 1)];
    }
    static constexpr int size() { return static_cast<int>(N); }
    void fill(const T& x) { v.fill(x); }
};

// A 1-based R x C matrix, row-major: m(r, c), r = 1 .. R, c = 1 .. C.
template <class T, std::size_t R, std::size_t C>
struct Matrix1 {
    std::array<T, R * C> v{};
    T& operator()(int r, int c) {
        assert(r >= 1 && static_cast<std::size_t>(r) <= R && c >= 1 && static_cast<std::size_t>(c) <= C);
        return v[static_cast<std::size_t>(r - 1) * C + static_cast<std::size_t>(c - 1)];
    }
    const T& operator()(int r, int c) const {
        assert(r >= 1 && static_cast<std::size_t>(r) <= R && c >= 1 && static_cast<std::size_t>(c) <= C);
        return v[static_cast<std::size_t>(r - 1) * C + static_cast<std::size_t>(c - 1)];
    }
    T* row(int r) { return &v[static_cast<std::size_t>(r - 1) * C]; }  // row r, element c at [c-1]
    const T* row(int r) const { return &v[static_cast<std::size_t>(r - 1) * C]; }
    static constexpr int rows() { return static_cast<int>(R); }
    static constexpr int cols() { return static_cast<int>(C); }
    void fill(const T& x) { v.fill(x); }
    // Rows 1 .. n to x.
    void fill_rows(int n, const T& x) {
        assert(n >= 0 && static_cast<std::size_t>(n) <= R);
        std::fill(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(n) * C), x);
    }
};

// A bounded list that refuses an entry beyond its capacity instead of writing past it.
template <class T, std::size_t N>
struct FixedList {
    std::array<T, N> v{};
    int count = 0;  // entries in use
    // Appends x; false (and nothing written) when the list is full.
    [[nodiscard]] bool push(const T& x) {
        if (static_cast<std::size_t>(count) >= N) return false;
        v[static_cast<std::size_t>(count++)] = x;
        return true;
    }
    T& operator()(int i) {
        assert(i >= 1 && i <= count);
        return v[static_cast<std::size_t>(i - 1)];
    }
    const T& operator()(int i) const {
        assert(i >= 1 && i <= count);
        return v[static_cast<std::size_t>(i - 1)];
    }
    void clear() { count = 0; }
    static constexpr int capacity() { return static_cast<int>(N); }
};

}  // namespace common
