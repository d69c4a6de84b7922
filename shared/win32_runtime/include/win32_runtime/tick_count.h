#pragma once
// The milliseconds since the system started as a 64-bit count, which only Windows Vista and
// later give. The C++ runtime's thread library asks for it when it waits with a time limit;
// tick_count_64.cpp answers in its place, so the programs import nothing newer than XP has.

#include <atomic>
#include <cstdint>

namespace win32_runtime {

// The 32-bit count `read` gives, carried on past its wrap every 49.7 days. `state` holds the
// last answer: a count lower than the last one has wrapped. A wrap is missed only if nothing
// asks for a whole period, and then the answers stay increasing, only behind. Threads may ask
// at once: an answer is kept only if no other thread answered since this one read `state`, so
// no earlier reading is ever taken for a wrap.
template <typename Read>
std::uint64_t ExtendTickCount(std::atomic<std::uint64_t>& state, Read read) {
  std::uint64_t last = state.load();
  for (;;) {
    const std::uint32_t now = read();
    std::uint64_t high = last & ~std::uint64_t{0xFFFFFFFF};
    if (now < static_cast<std::uint32_t>(last)) high += std::uint64_t{1} << 32;
    const std::uint64_t next = high | now;
    if (state.compare_exchange_weak(last, next)) return next;
  }
}

// What the programs' thread library calls for the 64-bit count: the system's own where it has
// one, otherwise the 32-bit count extended.
std::uint64_t TickCount64();

}  // namespace win32_runtime
