// The program's clock: local time and sleeping. The real program uses the
// system clock and really sleeps; tests switch to a virtual clock on which a
// sleep only advances the time. Any thread may call these.
#pragma once

#include <cstdint>

namespace clk {

struct LocalTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Current local date and time.
LocalTime now();
// Milliseconds on a monotonic clock (virtual time under the virtual clock).
std::int64_t monotonicMs();
// Sleeps ms milliseconds; under the virtual clock advances it instead.
void sleepMs(int ms);
// Seed material for random generators.
std::uint64_t seedValue();

// --- Virtual clock, for tests ----------------------------------------------
// Switches to a virtual clock standing at `start` (local time).
void useVirtualClock(const LocalTime& start);
void useRealClock();
bool isVirtual();
void advanceMs(std::int64_t ms);
// Total milliseconds slept on the virtual clock since useVirtualClock.
std::int64_t virtualSleptMs();

}  // namespace clk
