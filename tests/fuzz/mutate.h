// Seeded mutations of fuzz inputs, the same on every machine for the same seed.
#pragma once

#include <cstdint>
#include <string>

namespace fuzz {

// splitmix64: a small generator whose sequence depends on the seed alone.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }

private:
    std::uint64_t state_;
};

// One to four changes of the kinds that break fixed-column text and framed records:
// characters and bits changed, numbers beyond their range and texts that are not numbers
// written over a number of the text or anywhere, lines dropped, doubled, swapped or cut,
// the content cut short or doubled. The first two bytes (target and example) are kept.
std::string mutate(const std::string& input, Random& r);

}  // namespace fuzz
