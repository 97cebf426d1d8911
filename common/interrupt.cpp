/*
 * Turns the interrupt signal into a lock-free flag: the handler only stores true, and the run
 * polls it, so stopping happens at a point the run chooses.
 */
#include "common/interrupt.h"

#include <atomic>
#include <csignal>

namespace common {

namespace {

std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void on_interrupt(int) { g_requested.store(true); }

}  // namespace

void catch_interrupt() {
    struct sigaction sa {};
    sa.sa_handler = on_interrupt;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART resumes a blocking read or write instead of failing it with EINTR.
    sa.sa_flags = SA_RESETHAND | SA_RESTART;  // the second interrupt is the system's own
    sigaction(SIGINT, &sa, nullptr);
}

bool interrupt_requested() { return g_requested.load(std::memory_order_relaxed); }
void request_interrupt() { g_requested.store(true); }
void clear_interrupt() { g_requested.store(false); }

}  // namespace common
