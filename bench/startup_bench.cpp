// Time from process start to the first idle tick, and the idle loop's CPU
// use with nothing playing, measured on whole child processes.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string probePath() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string self(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
  return self.substr(0, self.rfind('/') + 1) + "startup_probe";
}

// Runs the probe; returns false on failure. Sets the seconds from fork to the
// "idle" line and, with idleSeconds > 0, the CPU share of the idle loop.
bool runProbe(int idleSeconds, double& toIdle, double& cpuShare) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    const std::string path = probePath();
    const std::string arg = std::to_string(idleSeconds);
    execl(path.c_str(), path.c_str(), arg.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  FILE* in = fdopen(fds[0], "r");
  char line[256];
  toIdle = -1;
  cpuShare = -1;
  while (std::fgets(line, sizeof line, in) != nullptr) {
    if (std::strncmp(line, "idle", 4) == 0) {
      toIdle = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    } else if (std::strncmp(line, "cpu", 3) == 0) {
      double cpu = 0, wall = 1;
      if (std::sscanf(line, "cpu %lf %lf", &cpu, &wall) == 2) cpuShare = cpu / wall;
    }
  }
  std::fclose(in);
  int status = 0;
  waitpid(pid, &status, 0);
  return toIdle >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ProcessStartToFirstIdleTick(benchmark::State& state) {
  for (auto _ : state) {
    double toIdle = 0, share = 0;
    if (!runProbe(0, toIdle, share)) {
      state.SkipWithError("probe failed");
      return;
    }
    state.SetIterationTime(toIdle);
  }
}
BENCHMARK(BM_ProcessStartToFirstIdleTick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_IdleLoopCpuShareOver10s(benchmark::State& state) {
  for (auto _ : state) {
    double toIdle = 0, share = 0;
    if (!runProbe(10, toIdle, share) || share < 0) {
      state.SkipWithError("probe failed");
      return;
    }
    state.counters["cpu_percent"] = share * 100.0;
    state.SetIterationTime(10.0);
  }
}
BENCHMARK(BM_IdleLoopCpuShareOver10s)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
