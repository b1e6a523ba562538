// Starts the player as the real program does and reports when the first idle
// tick begins ("idle" on stdout). With an argument N it then keeps the loop
// running for N seconds with nothing playing and prints the CPU seconds the
// process used meanwhile ("cpu <user+system seconds> <wall seconds>").
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/event_loop.h"
#include "app/player_state.h"
#include "app/startup.h"
#include "platform/gui.h"

namespace {
double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
}  // namespace

int main(int argc, char** argv) {
  const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 0;
  int one = 1;
  if (!buildApplication(one, argv)) return 1;
  while (runLoopPass() != gui::kPollIdle) {
  }
  std::printf("idle\n");
  std::fflush(stdout);
  if (idleSeconds > 0) {
    const double cpu0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const auto end = t0 + std::chrono::seconds(idleSeconds);
    while (std::chrono::steady_clock::now() < end) runLoopPass();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("cpu %.4f %.4f\n", cpuSeconds() - cpu0, wall);
  }
  std::fflush(stdout);
  shutDown();
}
