// The fuzz driver for libFuzzer: each input goes through the harness; a failed check
// aborts, which libFuzzer reports as a crash and saves. Seed corpus: fuzz_loop
// --write-corpus DIR.
#include <cstdio>
#include <cstdlib>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::Harness harness(DATABASE_DIR, EXAMPLES_DIR);
    const std::string failure = harness.run(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "fuzz: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
