// Cost of one playback monitor tick's two status queries (position, then
// length) on a playing alias, through MediaChannel and the libmpv service.
// The mean is Google Benchmark's time per iteration; worst_us is the slowest
// single pair seen.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "playback/media_channel.h"
#include "platform/media.h"

namespace {

void BM_MonitorTickQueries(benchmark::State& state) {
  std::string dir = "/tmp/orvel-bench-status-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string song = dir + "/song.mp3";
  const std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i sine=d=120 "
                          "-c:a libmp3lame -b:a 128k '" + song + "'";
  std::unique_ptr<media::Service> service = media::makeMpvService("null");
  media::setService(service.get());
  if (std::system(cmd.c_str()) != 0 || MediaChannel::open(songAlias, song) != 1) {
    state.SkipWithError("could not open a generated song");
  } else {
    MediaChannel::play(songAlias);
    long long sum = 0;
    std::chrono::steady_clock::duration worst{};
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      sum += MediaChannel::queryPosition(songAlias);
      sum += MediaChannel::queryLength(songAlias);
      const auto spent = std::chrono::steady_clock::now() - t0;
      if (spent > worst) worst = spent;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["worst_us"] = std::chrono::duration<double, std::micro>(worst).count();
    state.counters["position_ms_at_end"] = MediaChannel::queryPosition(songAlias);
    MediaChannel::stop(songAlias);
    MediaChannel::close(songAlias);
  }
  media::setService(nullptr);
  service.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

BENCHMARK(BM_MonitorTickQueries)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
