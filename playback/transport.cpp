/*
 * Turns the user's slider, button and list events into open, play, seek, pause and close calls on
 * the one alias songAlias. A start path closes the old song, tries table songs with
 * findPlayableSong or a filter row, and ends in showStartedSong. The shared state is player:
 * pickedRow and currentIndex carry the place in the list from one event to the next, and
 * songStarted decides whether the slider, stop and pause handlers act.
 */
#include "playback/transport.h"

#include <algorithm>
#include <cstdint>

#include "app/controls.h"
#include "app/player_state.h"
#include "platform/clock.h"
#include "platform/gui.h"
#include "playback/media_channel.h"
#include "playback/time_display.h"
#include "playlist/song_table.h"

namespace {

// onPauseButton tells playing from paused by comparing the button's text with this string; any
// other text takes the resume branch.
const char* const kPauseCaption = "||";
const char* const kResumeCaption = "|>";

bool filterMode() { return gui::controlState(ctl::kFilterCheck) != 0; }

// The common tail of the user's start paths once a song is open.
void showStartedSong(const std::string& title) {
  // The caller has just opened songAlias. songLength is stored here because onPositionSlider later
  // scales the slider by it.
  player.songStarted = true;
  player.songLength = MediaChannel::queryLength(songAlias);
  timeDisplay(0, player.songLength);
  gui::setControlText(ctl::kNowPlayingLabel, title);
  MediaChannel::play(songAlias);
}

// Next (+1) and previous (-1) in filter mode: one attempt at the filter row
// beside the selected one.
void filterStep(int delta) {
  const int picked = gui::listSelectedRow(ctl::kFilterList);
  const int target = picked + delta;
  // With nothing selected picked is -1, so next asks for row 0, while previous asks for row -2 and
  // gets -1 back. The test comes before the close; after it, a step off the list would cut off the
  // playing song.
  const int song = filterRowSong(target);
  if (song < 0) return;
  MediaChannel::close(songAlias);
  player.pickedRow = picked;
  gui::listSelectRow(ctl::kFilterList, target);
  const std::string path = songAt(song);
  player.openOk = MediaChannel::open(songAlias, path);
  if (player.openOk == 1) showStartedSong(filePart(path));
}

// After a start the step is counted from the selected row, before one from pickedRow. With 5
// songs, selected row 2 searches from 3, and row 4 wraps to 0. The search itself does not wrap:
// from 3 it tries 3 and 4 and gives up.
void nextNormal() {
  int from = player.pickedRow + 1;
  if (player.songStarted) {
    gui::setFocus(ctl::kSongList);
    player.pickedRow = gui::listSelectedRow(ctl::kSongList);
    if (player.pickedRow + 1 < player.songCount) {
      from = player.pickedRow + 1;
      gui::listSelectRow(ctl::kSongList, from);
      player.currentIndex = gui::listSelectedRow(ctl::kSongList);
    } else {
      from = 0;
      gui::listSelectRow(ctl::kSongList, 0);
      player.currentIndex = 0;
    }
    // The search opens its candidates on the same alias, so the old song has to be released first.
    MediaChannel::stop(songAlias);
    MediaChannel::close(songAlias);
  }
  const int found = findPlayableSong(from, kSearchForward);
  if (found < 0) return;
  showStartedSong(filePart(songAt(found)));
  player.currentIndex = found;
}

void previousNormal() {
  if (player.songStarted) {
    if (player.currentIndex <= 0) {
      gui::listSelectRow(ctl::kSongList, 0);
      player.currentIndex = 0;
    } else {
      gui::listSelectRow(ctl::kSongList, player.pickedRow - 1);
      player.currentIndex = gui::listSelectedRow(ctl::kSongList);
    }
    MediaChannel::stop(songAlias);
    MediaChannel::close(songAlias);
  }
  const int k = gui::listSelectedRow(ctl::kSongList);
  if (k <= 0) return;
  const int found = findPlayableSong(k - 1, kSearchBackward);
  if (found < 0) return;
  player.songStarted = true;
  gui::setFocus(ctl::kSongList);
  // pickedRow stays on k, above the row found. If k is 5 and song 4 opens, the next press selects
  // row 4 again and searches from 3.
  player.pickedRow = k;
  gui::listSelectRow(ctl::kSongList, found);
  showStartedSong(filePart(songAt(found)));
}

}  // namespace

bool tryOpenSong(int index, int waitMs) {
  player.workIndex = index;
  player.openOk = MediaChannel::open(songAlias, songAt(index));
  clk::sleepMs(waitMs);
  return player.openOk == 1;
}

// std::max and std::min pull the start into the table: with 5 songs, a forward search from -1
// begins at 0 and a backward one from 9 at 4. With no songs neither loop runs.
int findPlayableSong(int from, int direction, int waitMs) {
  if (direction >= 0) {
    for (int i = std::max(from, 0); i < player.songCount; ++i) {
      if (tryOpenSong(i, waitMs)) return i;
    }
  } else {
    for (int i = std::min(from, player.songCount - 1); i >= 0; --i) {
      if (tryOpenSong(i, waitMs)) return i;
    }
  }
  return -1;
}

// The smallest of the rows shown, the entries counted and the map's size, so a row below it is
// valid in all three. A missing map gives 0, which keeps filterRowSong from indexing it.
int filterRowCount() {
  if (!player.filterMap) return 0;
  return std::max(0, std::min({gui::listRowCount(ctl::kFilterList), player.filterCount,
                               kFilterSlots}));
}

int filterRowSong(int row) {
  if (row < 0 || row >= filterRowCount()) return -1;
  const int song = player.filterMap[row];
  if (song < 0 || song >= player.songCount) return -1;
  return song;
}

void onPositionSlider(int /*eventType*/) {
  if (!player.songStarted || player.songLength <= 0) return;
  const std::int64_t state = gui::controlState(ctl::kPositionSlider);
  // The product needs 64 bits: slider 500 on a 5,000,000 ms song gives 2,500,000,000, beyond int,
  // before the division brings it to 2,500,000 ms.
  player.sliderValue = static_cast<int>(state * player.songLength / 1000);
  timeDisplay(player.sliderValue, player.songLength);
  MediaChannel::seek(songAlias, player.sliderValue);
  MediaChannel::play(songAlias);
}

void onNextButton(int /*eventType*/) {
  if (filterMode()) {
    filterStep(+1);
  } else {
    nextNormal();
  }
}

void onPreviousButton(int /*eventType*/) {
  if (filterMode()) {
    filterStep(-1);
  } else {
    previousNormal();
  }
}

void onStopButton(int /*eventType*/) {
  if (!player.songStarted) return;
  MediaChannel::stop(songAlias);
  MediaChannel::seek(songAlias, 0);
  gui::setControlState(ctl::kPositionSlider, 0);
}

void onPauseButton(int /*eventType*/) {
  if (!player.songStarted) return;
  if (gui::controlText(ctl::kPauseButton) == kPauseCaption) {
    MediaChannel::pause(songAlias);
    gui::setControlText(ctl::kPauseButton, kResumeCaption);
  } else {
    gui::setControlText(ctl::kPauseButton, kPauseCaption);
    MediaChannel::resume(songAlias);
  }
}

void onSongListClick() {
  player.currentIndex = gui::listSelectedRow(ctl::kSongList);
  if (player.currentIndex >= 0) durationFill(player.currentIndex);
}

void onSongListDoubleClick() {
  const int row = gui::listSelectedRow(ctl::kSongList);
  if (row < 0) return;
  MediaChannel::close(songAlias);
  player.nowPlayingText = gui::listCellText(ctl::kSongList, row, 0);
  const int found = findPlayableSong(row, kSearchForward);
  // Set before the failure test, so a search that opens nothing still leaves currentIndex on the
  // clicked row.
  player.currentIndex = row;
  if (found < 0) return;
  showStartedSong(player.nowPlayingText);
}
