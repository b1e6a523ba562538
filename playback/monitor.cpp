/*
 * Drives playback from the event loop. Each playbackMonitor tick asks for position and length,
 * refreshes the display and, near the end of a song, calls advanceToNextSong, which may need
 * several ticks and keeps its progress in `advance`. endOfSongCheck is a second road: with the
 * slider at its end it starts a random or filtered song, depending on two check boxes. Both roads
 * share `player` and the one song alias, so once a tick sees an open song, whichever road opened
 * it, an unfinished advance is dropped.
 */
#include "playback/monitor.h"

#include <cstdint>
#include <random>
#include <string>

#include "app/controls.h"
#include "app/player_state.h"
#include "platform/clock.h"
#include "platform/gui.h"
#include "playback/media_channel.h"
#include "playback/time_display.h"
#include "playback/transport.h"
#include "playlist/song_table.h"
#include "system/readouts.h"

namespace {

constexpr int kSliderEnd = 1000;
constexpr int kNearEndMs = 2000;
constexpr int kAttemptWaitMs = 500;

// Enough of the table to notice that it was replaced or changed in size.
struct TableMark {
  int count = 0;
  std::string first;
  std::string last;
  bool operator==(const TableMark&) const = default;
};

TableMark markTable() {
  TableMark m;
  m.count = player.songCount;
  if (m.count > 0) {
    m.first = songAt(0);
    m.last = songAt(m.count - 1);
  }
  return m;
}

// An advance that has not found a song yet, kept across ticks.
struct Advance {
  bool running = false;
  int next = 0;   // index to try next
  int tried = 0;  // songs tried since the advance began
  TableMark table;
  bool resting = false;
  std::int64_t restUntil = 0;
};

Advance advance;
// Failed passes in a row, kept between calls because randomFilterAdvance makes only one attempt
// per call.
int randomFilterFailures = 0;

std::mt19937_64& generator() {
  // Seeded on first use and then kept, so later draws continue one sequence instead of starting
  // again.
  static std::mt19937_64 g(clk::seedValue());
  return g;
}

// A random row of a list with `count` rows, 0..count-1; count > 0.
int randomRow(int count) {
  std::uniform_int_distribution<int> pick(0, count - 1);
  return pick(generator());
}

std::string zonePlaylistPath() {
  // Guards the index below: without a playlist array or with an hour outside 0..kZoneSlots-1 the
  // path is empty.
  if (!player.playlistPath || player.currentHour < 0 || player.currentHour >= kZoneSlots) {
    return std::string();
  }
  return player.playlistPath[player.currentHour];
}

void refreshLabels() {
  // On the last row there is no next song to name, so both labels stay as they are.
  if (player.currentIndex + 1 >= player.songCount) return;
  if (player.currentIndex >= 0 && gui::controlText(ctl::kNowPlayingLabel).empty()) {
    gui::setControlText(ctl::kNowPlayingLabel, filePart(songAt(player.currentIndex)));
  }
  gui::setControlText(ctl::kNextSongLabel, filePart(songAt(player.currentIndex + 1)));
}

// The end of the current song (or nothing open): move on to the next song
// that opens.
void advanceToNextSong() {
  const TableMark table = markTable();
  if (table != advance.table) {
    // Whatever an earlier advance left over was about another table.
    advance.running = false;
    advance.resting = false;
  }
  if (advance.resting) {
    // Leaves before the stop and close below, so nothing is sent to the service during a rest.
    if (clk::monotonicMs() < advance.restUntil) return;
    advance.resting = false;
  }
  MediaChannel::stop(songAlias);
  MediaChannel::close(songAlias);
  // An advance carried over from an earlier tick goes on from its own `next`. It cannot rely on
  // currentIndex, which playbackMonitor may have set back to 0 in between.
  if (!advance.running) {
    advance.running = true;
    advance.next = player.currentIndex + 1;
    advance.tried = 0;
    advance.table = table;
  }
  // Two limits apply: attempts in this tick and songs in the whole advance. With ten songs of
  // which none opens, three ticks try 4, 4 and 2 songs, and then the rest begins.
  for (int n = 0; n < kAdvanceAttemptsPerTick && advance.tried < player.songCount; ++n) {
    // Wraps round to the first row. With three songs and currentIndex 0 the order is 1, 2, 0, so
    // the song that just ended is tried last.
    if (advance.next < 0 || advance.next >= player.songCount) advance.next = 0;
    const int index = advance.next++;
    ++advance.tried;
    player.currentIndex = index;
    if (tryOpenSong(index, kAttemptWaitMs)) {
      advance.running = false;
      gui::setControlText(ctl::kNowPlayingLabel, displayTitle(songAt(index)));
      gui::listSelectRow(ctl::kSongList, index);
      player.songLength = MediaChannel::queryLength(songAlias);
      MediaChannel::play(songAlias);
      return;
    }
  }
  // A full round found nothing. An empty table gets here at once, since 0 songs tried is already
  // all of them. After the rest, a new advance starts counting from 0.
  if (advance.tried >= player.songCount) {
    advance.running = false;
    advance.resting = true;
    advance.restUntil = clk::monotonicMs() + kAdvanceRestMs;
  }
}

// The start steps of the end-of-song advances once `open` succeeded.
void startAdvancedSong(const std::string& path) {
  player.songStarted = true;
  player.songLength = MediaChannel::queryLength(songAlias);
  // The command takes ten times the player's figure: a songVolume of 70 is sent as 700.
  MediaChannel::setVolume(songAlias, player.songVolume * 10);
  timeDisplay(0, player.songLength);
  gui::setControlText(ctl::kNowPlayingLabel, filePart(path));
  MediaChannel::play(songAlias);
}

void randomAdvance() {
  const int count = player.songCount;
  // randomRow needs at least one row to draw from.
  if (count <= 0) return;
  MediaChannel::close(songAlias);
  player.pickedRow = randomRow(count);
  gui::listSelectRow(ctl::kSongList, player.pickedRow);
  // Each attempt carries out every step, a failed one too; its timeDisplay
  // (0, 0) puts the slider back to 0, so a round without success ends here.
  for (int attempt = 0; attempt < count; ++attempt) {
    MediaChannel::close(songAlias);
    // Each draw is independent, so a row can come up twice, and `count` draws may still miss a
    // song that would open.
    player.pickedRow = randomRow(count);
    const std::string path = songAt(player.pickedRow);
    player.openOk = MediaChannel::open(songAlias, path);
    player.songStarted = true;
    player.songLength = MediaChannel::queryLength(songAlias);
    MediaChannel::setVolume(songAlias, player.songVolume * 10);
    gui::listSelectRow(ctl::kSongList, player.pickedRow);
    timeDisplay(0, player.songLength);
    gui::setControlText(ctl::kNowPlayingLabel, filePart(path));
    MediaChannel::play(songAlias);
    if (player.openOk == 1) return;
  }
}

void filterAdvance() {
  const int picked = gui::listSelectedRow(ctl::kFilterList);
  const int song = filterRowSong(picked + 1);
  // Returns before the close, so the song that is open now stays untouched.
  if (song < 0) return;
  MediaChannel::close(songAlias);
  player.pickedRow = picked;
  gui::listSelectRow(ctl::kFilterList, picked + 1);
  const std::string path = songAt(song);
  player.openOk = MediaChannel::open(songAlias, path);
  if (player.openOk == 1) startAdvancedSong(path);
}

void randomFilterAdvance() {
  const int rows = filterRowCount();
  if (rows <= 0) return;
  MediaChannel::close(songAlias);
  player.pickedRow = randomRow(rows);
  gui::listSelectRow(ctl::kFilterList, player.pickedRow);
  const int song = filterRowSong(player.pickedRow);
  player.openOk = song < 0 ? 0 : MediaChannel::open(songAlias, songAt(song));
  if (player.openOk == 1) {
    randomFilterFailures = 0;
    startAdvancedSong(songAt(song));
    return;
  }
  // A failed pass leaves the slider at its end, so the next endOfSongCheck tries again. With three
  // filter rows, the third failure in a row sets the slider to 0, which stops these calls.
  if (++randomFilterFailures >= rows) {
    randomFilterFailures = 0;
    gui::setControlState(ctl::kPositionSlider, 0);
  }
}

}  // namespace

void playbackMonitor() {
  if (!player.songStarted) return;
  player.monitorPosition = MediaChannel::queryPosition(songAlias);
  player.monitorLength = MediaChannel::queryLength(songAlias);
  const int position = player.monitorPosition;
  clk::sleepMs(50);
  gui::setWindowTitle(win::kMain, player.titleText + " (" + filePart(zonePlaylistPath()) + ")");
  // A length of 0 means nothing is open. The substitute 1000 at position 0 leaves 1000 ms, below
  // kNearEndMs, so the test at the end of this function starts an advance.
  const int length = player.monitorLength == 0 ? 1000 : player.monitorLength;
  // The slider itself remembers what was last shown. For a song of 200,000 ms the value changes
  // every 200 ms, and ticks in between skip the refresh.
  if (gui::controlState(ctl::kPositionSlider) != positionPerMille(position, length)) {
    timeDisplay(position, length);
    clk::sleepMs(10);
    refreshLabels();
    refreshSystemReadouts();
  }
  if (player.currentIndex + 1 >= player.songCount) {
    player.currentIndex = 0;
    gui::listSelectRow(ctl::kSongList, 0);
  }
  if (player.monitorLength > 0) {
    // A song is open (whoever opened it): an unfinished advance or a rest
    // from before no longer applies.
    advance.running = false;
    advance.resting = false;
  }
  // Subtracted in 64 bits because the position is parsed from a reply and may be any int, where a
  // 32-bit difference could overflow.
  if (static_cast<std::int64_t>(length) - position < kNearEndMs) advanceToNextSong();
}

void autoStart() {
  if (player.songStarted || player.songCount <= 0 || !player.firstPassDone) return;
  clk::sleepMs(100);
  player.currentIndex = 0;
  player.openOk = MediaChannel::open(songAlias, songAt(0));
  gui::listSelectRow(ctl::kSongList, 0);
  player.songLength = MediaChannel::queryLength(songAlias);
  MediaChannel::play(songAlias);
  // Set even when the open failed: it stops further autoStart calls from acting and hands the work
  // to playbackMonitor, which returns at once while this is false.
  player.songStarted = true;
}

void endOfSongCheck() {
  if (gui::controlState(ctl::kPositionSlider) != kSliderEnd) return;
  const bool random = gui::controlState(ctl::kRandomCheck) != 0;
  const bool filter = gui::controlState(ctl::kFilterCheck) != 0;
  // With neither box ticked nothing happens here, and moving on is left to playbackMonitor.
  if (random && !filter) {
    randomAdvance();
  } else if (!random && filter) {
    filterAdvance();
  } else if (random && filter) {
    randomFilterAdvance();
  }
}

void resetPlaybackMonitor() {
  advance = Advance{};
  randomFilterFailures = 0;
}
