// The work of the playback monitor's idle tick without its waits (the clock is
// virtual), the system readouts it refreshes, and the compute-times pass's own
// cost per song. Runs the main window offscreen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/controls.h"
#include "app/player_state.h"
#include "app/startup.h"
#include "platform/clock.h"
#include "platform/gui.h"
#include "platform/media.h"
#include "platform/sysinfo.h"
#include "playback/monitor.h"
#include "playback/time_display.h"
#include "playlist/song_table.h"
#include "system/readouts.h"

namespace {

// Answers the two status queries with a song that is always open.
class SteadySong : public media::Service {
 public:
  int position = 60000;
  int send(const std::string& command, char* reply, int replySize) override {
    if (reply == nullptr || replySize <= 0) return 0;
    const bool length = command.find(" length") != std::string::npos;
    const std::string text = std::to_string(length ? 180000 : position);
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(replySize - 1));
    std::memcpy(reply, text.data(), n);
    reply[n] = '\0';
    return 0;
  }
};

SteadySong song;

void prepareSongs(int count) {
  gui::listClear(ctl::kSongList);
  clearSongTable();
  for (int i = 0; i < count; ++i) {
    const std::string path = "/music/album/song number " + std::to_string(i) + ".mp3";
    appendSong(path, displayTitle(path));
  }
  player.songStarted = true;
  player.currentIndex = 1;
  player.titleText = "Orvel";
}

// Every tick sees a new per mille: time display, labels and readouts.
void BM_MonitorTickWithRefresh(benchmark::State& state) {
  prepareSongs(10);
  int tick = 0;
  for (auto _ : state) {
    song.position = 60000 + (++tick % 2) * 1000;
    playbackMonitor();
  }
}
BENCHMARK(BM_MonitorTickWithRefresh);

// The position stands still: queries, the title, nothing else.
void BM_MonitorTickSteady(benchmark::State& state) {
  prepareSongs(10);
  song.position = 60000;
  playbackMonitor();
  for (auto _ : state) playbackMonitor();
}
BENCHMARK(BM_MonitorTickSteady);

void BM_RefreshSystemReadouts(benchmark::State& state) {
  for (auto _ : state) refreshSystemReadouts();
}
BENCHMARK(BM_RefreshSystemReadouts);

void BM_ReadProcStat(benchmark::State& state) {
  sysinfo::CpuTimes t;
  for (auto _ : state) benchmark::DoNotOptimize(sysinfo::readCpuTimes(t));
}
BENCHMARK(BM_ReadProcStat);

void BM_ReadMeminfo(benchmark::State& state) {
  sysinfo::MemoryStatus m;
  for (auto _ : state) benchmark::DoNotOptimize(sysinfo::readMemoryStatus(m));
}
BENCHMARK(BM_ReadMeminfo);

void BM_FormatClock(benchmark::State& state) {
  int ms = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatClock(ms));
    ms += 997;
  }
}
BENCHMARK(BM_FormatClock);

// The pass over the table with a probe that costs nothing, then the GUI
// thread's writes of the cells: the overhead the pass adds to the probes.
void BM_ComputeTimesOverhead(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  prepareSongs(count);
  for (auto _ : state) {
    computeTimesThread([](const std::string&) { return std::string("00:03:25"); });
    gui::discardPendingEvents();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ComputeTimesOverhead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  clk::useVirtualClock(clk::LocalTime{2026, 12, 22, 10, 30, 15, 0});
  media::setService(&song);
  int qtArgc = 1;
  char name[] = "monitor_bench";
  char* qtArgv[] = {name, nullptr};
  if (!buildApplication(qtArgc, qtArgv)) return 1;
  startCpuMeter();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  stopCpuMeter();
  releaseApplication();
  media::setService(nullptr);
  return 0;
}
