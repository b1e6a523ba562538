/*
 * Carries out the list commands by changing two things that must stay parallel: the rows of the
 * song list and the slots of player.songTable. Slots are changed under songLock, because other
 * threads read them, while the row calls are made outside it.
 */
#include "playlist/list_commands.h"

#include <mutex>
#include <utility>

#include "app/controls.h"
#include "app/player_state.h"
#include "platform/gui.h"
#include "playlist/song_table.h"

namespace {

void swapSlots(int a, int b) {
  std::lock_guard<std::mutex> guard(player.songLock);
  std::swap(player.songTable[a], player.songTable[b]);
}

}  // namespace

void deleteSongCommand() {
  const int row = gui::listSelectedRow(ctl::kSongList);
  if (row < 0 || row >= player.songCount) return;
  gui::listRemoveRow(ctl::kSongList, row);
  {
    std::lock_guard<std::mutex> guard(player.songLock);
    player.songTable[row].clear();
  }
  // Closes the gap in the table as the row removal did in the list. Deleting row 2 of 5 puts
  // former song 3 at index 2, the row selected below.
  removeSong(row);
  gui::setFocus(ctl::kSongList);
  gui::listSelectRow(ctl::kSongList, row);
}

void moveSongUp() {
  const int row = gui::listSelectedRow(ctl::kSongList);
  if (row < 1 || row >= player.songCount) return;
  // moveListRow shifts rows and swapSlots exchanges two slots; the results agree because the rows
  // are neighbours.
  moveListRow(ctl::kSongList, row, row - 1);
  gui::listSelectRow(ctl::kSongList, row - 1);
  swapSlots(row, row - 1);
}

void moveSongDown() {
  const int row = gui::listSelectedRow(ctl::kSongList);
  if (row < 0 || row >= player.songCount - 1) return;
  moveListRow(ctl::kSongList, row, row + 1);
  gui::listSelectRow(ctl::kSongList, row + 1);
  swapSlots(row, row + 1);
}

void shuffleCommand() {
  // shuffleSongs appends rows without removing the old ones.
  gui::listClear(ctl::kSongList);
  shuffleSongs();
}

void clearListCommand() {
  gui::listClear(ctl::kSongList);
  clearSongTable();
}

void deleteWholeList() {
  const int answer = gui::messageBox("Διαγραφή λίστας",
                                     "Είστε σίγουροι ότι θέλετε να διαγράψετε την λίστα;",
                                     gui::Buttons::kYesNoCancel);
  player.confirmAnswer = answer;
  if (answer != gui::kResultYes) return;
  clearSongTable();
  showSongTotal();
  gui::listClear(ctl::kSongList);
}
