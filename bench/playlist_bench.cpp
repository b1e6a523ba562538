// The song list at its working size: loading a 100,000-line playlist into the
// list view, saving it, shuffling it, and the recursive finder on a tree of
// 20,000 files. The main window is built offscreen, so the list view is the
// real one. Peak memory is the process's VmHWM from /proc/self/status.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/controls.h"
#include "app/player_state.h"
#include "app/startup.h"
#include "platform/files.h"
#include "platform/gui.h"
#include "playlist/list_commands.h"
#include "playlist/playlist_files.h"
#include "playlist/song_table.h"

namespace {

constexpr int kListLines = 100000;
constexpr int kTreeFiles = 20000;

std::string benchFolder;

// "VmHWM" or "VmRSS" of this process, in MiB.
double statusMiB(const char* key) {
  std::string status;
  if (!files::readWhole("/proc/self/status", status)) return -1;
  const std::size_t at = status.find(std::string("\n") + key + ":");
  if (at == std::string::npos) return -1;
  return std::strtod(status.c_str() + at + 2 + std::char_traits<char>::length(key), nullptr) / 1024.0;
}

std::string songPath(int i) {
  return "/home/listener/Music/Artist " + std::to_string(i % 997) + "/Album " + std::to_string(i % 61) +
         "/" + std::to_string(i % 20 + 1) + " - Song title number " + std::to_string(i) + ".mp3";
}

std::string makePlaylist() {
  const std::string path = benchFolder + "/big.m3u";
  std::string text;
  text += "#EXTM3U\r\n";
  for (int i = 0; i < kListLines; ++i) text += songPath(i) + "\r\n";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string makeTree() {
  const std::string root = benchFolder + "/tree";
  // 20 artists x 10 albums x 100 songs, plus a few other files per album.
  int made = 0;
  for (int a = 0; a < 20; ++a) {
    for (int b = 0; b < 10; ++b) {
      const std::string folder = root + "/Artist " + std::to_string(a) + "/Album " + std::to_string(b);
      std::filesystem::create_directories(folder);
      for (int s = 0; s < kTreeFiles / 200; ++s, ++made) {
        std::ofstream(folder + "/Track " + std::to_string(s) + ".mp3");
      }
      std::ofstream(folder + "/cover.jpg");
      std::ofstream(folder + "/notes.txt");
    }
  }
  return root;
}

void BM_LoadPlaylist100k(benchmark::State& state) {
  static const std::string list = makePlaylist();
  const double rssBefore = statusMiB("VmRSS");
  for (auto _ : state) {
    gui::listClear(ctl::kSongList);
    loadPlaylist(list);
  }
  if (player.songCount != kListLines) state.SkipWithError("wrong song count");
  state.counters["songs"] = player.songCount;
  state.counters["rss_before_MiB"] = rssBefore;
  state.counters["rss_after_MiB"] = statusMiB("VmRSS");
  state.counters["peak_VmHWM_MiB"] = statusMiB("VmHWM");
}
BENCHMARK(BM_LoadPlaylist100k)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SavePlaylist100k(benchmark::State& state) {
  const std::string target = benchFolder + "/saved.m3u";
  for (auto _ : state) {
    if (!writePlaylist(target)) state.SkipWithError("write failed");
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(target));
}
BENCHMARK(BM_SavePlaylist100k)->Unit(benchmark::kMillisecond)->Iterations(10);

// The menu command: the table in a new order and the list rebuilt.
void BM_ShuffleCommand100k(benchmark::State& state) {
  for (auto _ : state) shuffleCommand();
  state.counters["songs"] = player.songCount;
}
BENCHMARK(BM_ShuffleCommand100k)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Finder20kFiles(benchmark::State& state) {
  static const std::string root = makeTree();
  std::size_t found = 0;
  for (auto _ : state) {
    found = files::findFiles(root, "*.mp3").size();
    benchmark::DoNotOptimize(found);
  }
  if (found != static_cast<std::size_t>(kTreeFiles)) state.SkipWithError("wrong file count");
  state.counters["files"] = static_cast<double>(found);
}
BENCHMARK(BM_Finder20kFiles)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string pattern = (std::filesystem::temp_directory_path() / "orvel-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  benchFolder = pattern;
  static int appArgc = 1;
  if (!buildApplication(appArgc, argv)) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("peak memory of the run (VmHWM): %.1f MiB\n", statusMiB("VmHWM"));
  releaseApplication();
  std::error_code ec;
  std::filesystem::remove_all(benchFolder, ec);
  return 0;
}
