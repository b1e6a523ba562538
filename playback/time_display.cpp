/*
 * Formats playing times and fills in the song list's durations. timeDisplay writes the time label
 * and moves the slider, while durationFill probes a single row on the spot. startComputeTimes runs
 * computeTimesThread in the background, which probes song after song and posts each cell, and at
 * the end the total, to the GUI thread instead of writing controls itself.
 */
#include "playback/time_display.h"

#include <atomic>
#include <climits>
#include <cstdint>

#include "app/controls.h"
#include "app/player_state.h"
#include "platform/gui.h"
#include "platform/threads.h"
#include "playback/duration.h"
#include "playlist/song_table.h"

namespace {

constexpr int kDurationColumn = 1;

// Background passes under way. Atomic because the starting thread raises it and the background
// thread lowers it.
std::atomic<int> timesRunning{0};

// A clock field: at least two digits, "0"-filled, longer ones cut to two.
std::string clockField(int value) {
  std::string text = std::to_string(value);
  if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
  if (text.size() > 2) text.resize(2);
  return text;
}

// Writes a probed duration into row `row` unless the row no longer holds the
// probed song. GUI thread.
void writeProbedCell(int row, const std::string& path, const std::string& text) {
  if (row < 0 || row >= player.songCount) return;
  if (row >= gui::listRowCount(ctl::kSongList)) return;
  if (songAt(row) != path) return;
  gui::setListCellText(ctl::kSongList, row, kDurationColumn, text);
}

// Shows the list's total. GUI thread.
void showTotal(int totalSeconds) {
  const Hms hms = splitClock(totalSeconds);
  player.hmsTotal = totalSeconds;
  player.hmsHours = hms.hours;
  player.hmsMinutes = hms.minutes;
  player.hmsSeconds = hms.seconds;
  gui::setStatusText(field::kTotalTime, totalTimeText(hms));
}

}  // namespace

std::string formatClock(int ms) {
  // 3,725,000 ms is 3725 s: 5 seconds remain, then 62 minutes split into 2 minutes and 1 hour,
  // giving "01:02:05".
  int s = ms / 1000;
  const int seconds = s % 60;
  s /= 60;
  const int minutes = s % 60;
  const int hours = s / 60;
  return clockField(hours) + ":" + clockField(minutes) + ":" + clockField(seconds);
}

int positionPerMille(int position, int length) {
  if (length <= 0) return 0;
  // Multiplied in 64 bits: in 32 bits the product would overflow from a position of about 36
  // minutes. The limits below hold a position before the start or past the end to 0..1000.
  const std::int64_t value = static_cast<std::int64_t>(position) * 1000 / length;
  if (value < 0) return 0;
  if (value > 1000) return 1000;
  return static_cast<int>(value);
}

void timeDisplay(int position, int length) {
  gui::setControlText(ctl::kTimeLabel, "Θέση:" + formatClock(position) + "\n\nΔιάρκεια:" +
                                           formatClock(length));
  gui::setControlState(ctl::kPositionSlider, positionPerMille(position, length));
}

Hms splitClock(int seconds) {
  Hms hms;
  hms.hours = seconds / 3600;
  hms.minutes = seconds / 60 - hms.hours * 60;
  // For 3725 s: 1 hour, 62 - 60 = 2 minutes and 3725 - 3720 = 5 seconds.
  hms.seconds = seconds - (seconds / 60) * 60;
  return hms;
}

Hms durationFields(const std::string& text) {
  constexpr int kCap = 999999999;
  int values[3] = {0, 0, 0};
  std::size_t pos = 0;
  for (int& value : values) {
    // After the last field `pos` is one past the size, so missing fields stay 0. Fields fill from
    // the left: "4:05" reads as 4 hours and 5 minutes.
    if (pos > text.size()) break;
    std::size_t end = text.find(':', pos);
    if (end == std::string::npos) end = text.size();
    for (std::size_t i = pos; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
      // Stops at kCap before the int can overflow; once there, further digits leave it at kCap.
      value = value >= kCap / 10 ? kCap : value * 10 + (text[i] - '0');
    }
    pos = end + 1;
  }
  return Hms{values[0], values[1], values[2]};
}

std::string totalTimeText(const Hms& hms) {
  return std::to_string(hms.hours) + "Ω:" + std::to_string(hms.minutes) + "Λ:" +
         std::to_string(hms.seconds) + "Δ";
}

void durationFill(int row) {
  if (row < 0 || row >= player.songCount) return;
  // A cell with text is not probed again. A failed probe writes empty text, so that row is tried
  // anew on the next call.
  if (!gui::listCellText(ctl::kSongList, row, kDurationColumn).empty()) return;
  player.nextSongName = row + 1 < player.songCount ? filePart(songAt(row + 1)) : std::string();
  gui::setListCellText(ctl::kSongList, row, kDurationColumn, durationProbe(songAt(row)));
  gui::setControlText(ctl::kNextSongLabel, player.nextSongName);
}

void computeTimesThread(const DurationProbeFn& probe) {
  // Sums in 64 bits: 100,002 songs of long durations overflow 32.
  long long hours = 0, minutes = 0, seconds = 0;
  // The count is asked for again on each round, so the loop follows a list that changes size while
  // it runs.
  for (int i = 0; i < songCountNow(); ++i) {
    const std::string path = songAt(i);
    std::string text = probe ? probe(path) : std::string();
    const Hms fields = durationFields(text);
    hours += fields.hours;
    minutes += fields.minutes;
    seconds += fields.seconds;
    // The text is moved only after durationFields has read it. The path travels with the row so
    // that writeProbedCell can tell whether the row still holds this song.
    gui::post([i, path, text = std::move(text)] { writeProbedCell(i, path, text); });
  }
  long long total = hours * 3600 + minutes * 60 + seconds;
  // Limited before the narrowing cast, which could otherwise change the value.
  if (total > INT_MAX) total = INT_MAX;
  const int totalSeconds = static_cast<int>(total);
  gui::post([totalSeconds] { showTotal(totalSeconds); });
}

void startComputeTimes() {
  // Raised before the thread exists: a quick thread could otherwise lower the count first and
  // leave it at -1 for a moment.
  ++timesRunning;
  const bool started = threads::startDetached(
      [] {
        computeTimesThread(durationProbe);
        --timesRunning;
      },
      threads::Priority::kAboveNormal);
  // Without a thread the lambda never runs, so its decrement has to be made here.
  if (!started) --timesRunning;
}

int computeTimesRunning() { return timesRunning.load(); }
