/*
 * Answers time queries and sleeps from either the system clocks or a simulated clock that moves
 * only when told to. One mutex-guarded state, shared by the whole process, holds a start time and
 * the milliseconds elapsed since. Readers check its active flag under the lock and fall through to
 * the real clocks when it is off. Switching the simulation on resets both counters, so elapsed
 * time restarts at zero.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <random>
#include <thread>

namespace clk {
namespace {

struct VirtualClock {
  std::mutex lock;
  bool active = false;
  std::time_t baseSeconds = 0;  // local start time as a calendar time
  int baseMs = 0;
  std::int64_t elapsedMs = 0;
  std::int64_t sleptMs = 0;
};

VirtualClock& virtualClock() {
  static VirtualClock v;
  return v;
}

LocalTime fromTimeT(std::time_t t, int ms) {
  std::tm tm{};
  localtime_r(&t, &tm);
  LocalTime lt;
  lt.year = tm.tm_year + 1900;
  lt.month = tm.tm_mon + 1;
  lt.day = tm.tm_mday;
  lt.hour = tm.tm_hour;
  lt.minute = tm.tm_min;
  lt.second = tm.tm_sec;
  lt.millisecond = ms;
  return lt;
}

}  // namespace

LocalTime now() {
  VirtualClock& v = virtualClock();
  {
    std::lock_guard<std::mutex> g(v.lock);
    if (v.active) {
      // The start's milliseconds can carry into seconds: 900 plus 250 elapsed gives 1150, so one
      // second is added and 150 remain.
      const std::int64_t total = v.baseMs + v.elapsedMs;
      return fromTimeT(v.baseSeconds + static_cast<std::time_t>(total / 1000),
                       static_cast<int>(total % 1000));
    }
  }
  const auto t = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  return fromTimeT(static_cast<std::time_t>(ms / 1000), static_cast<int>(ms % 1000));
}

std::int64_t monotonicMs() {
  VirtualClock& v = virtualClock();
  {
    std::lock_guard<std::mutex> g(v.lock);
    if (v.active) return v.elapsedMs;
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void sleepMs(int ms) {
  if (ms <= 0) return;
  VirtualClock& v = virtualClock();
  {
    std::lock_guard<std::mutex> g(v.lock);
    if (v.active) {
      v.elapsedMs += ms;
      v.sleptMs += ms;
      return;
    }
  }
  // The lock is already released here; holding it would stall every other clock call for the whole
  // sleep.
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::uint64_t seedValue() {
  std::random_device device;
  const auto ticks = static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  // Two draws fill the upper and lower 32 bits. The virtual clock has no influence, so seeds
  // differ even under it.
  return ticks ^ (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

void useVirtualClock(const LocalTime& start) {
  std::tm tm{};
  tm.tm_year = start.year - 1900;
  tm.tm_mon = start.month - 1;
  tm.tm_mday = start.day;
  tm.tm_hour = start.hour;
  tm.tm_min = start.minute;
  tm.tm_sec = start.second;
  // Negative lets mktime decide whether daylight saving applies; zero would shift summer times by
  // an hour.
  tm.tm_isdst = -1;
  VirtualClock& v = virtualClock();
  std::lock_guard<std::mutex> g(v.lock);
  v.active = true;
  v.baseSeconds = std::mktime(&tm);
  v.baseMs = start.millisecond;
  v.elapsedMs = 0;
  v.sleptMs = 0;
}

void useRealClock() {
  VirtualClock& v = virtualClock();
  std::lock_guard<std::mutex> g(v.lock);
  // The counters stay, so virtualSleptMs still reports the last total afterwards.
  v.active = false;
}

bool isVirtual() {
  VirtualClock& v = virtualClock();
  std::lock_guard<std::mutex> g(v.lock);
  return v.active;
}

void advanceMs(std::int64_t ms) {
  VirtualClock& v = virtualClock();
  std::lock_guard<std::mutex> g(v.lock);
  // Leaves sleptMs alone, which counts only sleepMs calls.
  if (v.active && ms > 0) v.elapsedMs += ms;
}

std::int64_t virtualSleptMs() {
  VirtualClock& v = virtualClock();
  std::lock_guard<std::mutex> g(v.lock);
  return v.sleptMs;
}

}  // namespace clk
