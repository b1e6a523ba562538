// Duration probe throughput, in files per second, over 1,000 copies of a
// generated file of each kind, with the page cache warm and cold. A cold run
// drops the whole page cache (root only); where that is not allowed it evicts
// each fixture file with posix_fadvise instead, and says so in the label.
// Also: 50 copies of a four-minute VBR file without a header, the one kind
// whose probe reads the whole file.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media.h"

namespace {

namespace fs = std::filesystem;

struct Kind {
  const char* name;
  const char* args;
  int copies;
};

const Kind kKinds[] = {
    {"cbr", "-f lavfi -i sine=d=10 -c:a libmp3lame -b:a 128k", 1000},
    {"vbr_xing", "-f lavfi -i sine=d=10 -c:a libmp3lame -q:a 5", 1000},
    {"vbr_no_header",
     "-f lavfi -i \"aevalsrc='if(lt(t,5),0,random(0)*2-1)':d=10:s=44100\" -c:a libmp3lame -q:a 2 -write_xing 0",
     1000},
    {"wma", "-f lavfi -i sine=d=10 -c:a wmav2 -b:a 128k", 1000},
    {"vbr_no_header_4min",
     "-f lavfi -i \"aevalsrc='if(lt(mod(t,20),10),sin(t*2000),random(0)*2-1)':d=240:s=44100\" -c:a libmp3lame "
     "-q:a 2 -write_xing 0",
     50},
};

struct Fixtures {
  std::string root;
  std::vector<std::vector<std::string>> files;  // per kind
  bool ok = false;

  Fixtures() {
    std::string pattern = "/tmp/orvel-bench-media-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    root = pattern;
    for (const Kind& k : kKinds) {
      const std::string first = root + "/" + k.name + "_0" + (std::string(k.name) == "wma" ? ".wma" : ".mp3");
      const std::string cmd =
          std::string("ffmpeg -nostdin -hide_banner -loglevel error -y ") + k.args + " '" + first + "'";
      if (std::system(cmd.c_str()) != 0) return;
      std::vector<std::string> list{first};
      for (int i = 1; i < k.copies; ++i) {
        std::string copy = first;
        copy.replace(copy.rfind("_0"), 2, "_" + std::to_string(i));
        std::error_code ec;
        fs::copy_file(first, copy, fs::copy_options::overwrite_existing, ec);
        if (ec) return;
        list.push_back(copy);
      }
      files.push_back(list);
    }
    ok = true;
  }
  ~Fixtures() {
    std::error_code ec;
    if (!root.empty()) fs::remove_all(root, ec);
  }
};

Fixtures& fixtures() {
  static Fixtures f;
  return f;
}

// Empties the page cache of the fixture files. Returns how.
const char* dropCache(const std::vector<std::string>& files) {
  ::sync();
  {
    std::ofstream drop("/proc/sys/vm/drop_caches");
    if (drop && (drop << "3" << std::flush)) return "drop_caches";
  }
  for (const std::string& f : files) {
    const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
  return "fadvise";
}

void probeAll(benchmark::State& state, bool cold) {
  Fixtures& fx = fixtures();
  if (!fx.ok) {
    state.SkipWithError("could not generate fixtures with ffmpeg");
    return;
  }
  const auto& files = fx.files[static_cast<std::size_t>(state.range(0))];
  const char* how = "warm";
  long long failures = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      how = dropCache(files);
      state.ResumeTiming();
    }
    for (const std::string& f : files) {
      const long long d = media::probeDuration(f);
      if (d < 0) ++failures;
      benchmark::DoNotOptimize(d);
    }
  }
  if (failures != 0) state.SkipWithError("a probe failed");
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(files.size()));
  state.SetLabel(std::string(kKinds[state.range(0)].name) + ", " + how + ", " + std::to_string(files.size()) +
                 " files of " + std::to_string(fs::file_size(files[0]) / 1024) + " KiB");
}

void BM_ProbeWarm(benchmark::State& state) { probeAll(state, false); }
void BM_ProbeCold(benchmark::State& state) { probeAll(state, true); }

BENCHMARK(BM_ProbeWarm)->DenseRange(0, 4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProbeCold)->DenseRange(0, 4)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
