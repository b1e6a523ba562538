/*
 * Holds the single shared player record and the two steps that prepare it. The reset empties the
 * fields and frees the tables, and makeTables then allocates them, so table slots may be used only
 * after both have run in that order. Both steps hold songLock throughout because they replace the
 * song table.
 */
#include "app/player_state.h"

PlayerState player;

void resetPlayerState() {
  std::lock_guard<std::mutex> guard(player.songLock);
  // Every field back to its zero or empty value; the lock stays as it is.
  player.titleText.clear();
  player.lastEvent = 0;
  player.lastMenu = 0;
  player.quitRequested = false;
  player.firstPassDone = false;
  player.lastListFolder.clear();
  // The pointer is null from here until makeTables runs; the count goes to zero under the same
  // lock, so no reader sees a count without its table.
  player.songTable.reset();
  player.songCount = 0;
  player.currentIndex = 0;
  player.songStarted = false;
  player.songVolume = 0;
  player.songLength = 0;
  player.pickedRow = 0;
  player.sliderValue = 0;
  player.monitorPosition = 0;
  player.monitorLength = 0;
  player.nowPlayingText.clear();
  player.openOk = 0;
  player.nextSongName.clear();
  player.workIndex = 0;
  player.lineText.clear();
  player.shuffleIndex = 0;
  player.shufflePartner = 0;
  player.editRow = 0;
  player.swapText.clear();
  player.confirmAnswer = 0;
  player.dialogPattern.clear();
  player.chosenFile.clear();
  player.chosenFolder.clear();
  // The empty value here is -1, as in the field's initialiser, not 0.
  player.dropHandle = -1;
  player.dropCount = 0;
  player.dropPath.clear();
  player.dropIndex = 0;
  player.foundCount = 0;
  player.scanTitle.clear();
  player.burnFolder.clear();
  player.burnSource.clear();
  player.burnTarget.clear();
  player.filterMap.reset();
  player.filterCount = 0;
  player.findLastRow = 0;
  player.findText.clear();
  player.findNextIndex = 0;
  player.clipboardList[0].clear();
  player.clockNow = clk::LocalTime{};
  player.currentHour = 0;
  player.playlistPath.reset();
  player.zoneKey.reset();
  player.jinglePath.clear();
  player.zoneRow = 0;
  player.programFolder.clear();
  player.settingsPath.clear();
  player.pickedColour = 0;
  player.hmsTotal = player.hmsHours = player.hmsMinutes = player.hmsSeconds = 0;
}

void makeTables() {
  std::lock_guard<std::mutex> guard(player.songLock);
  // make_unique value-initialises arrays, so strings start empty and filterMap entries start at 0.
  // Assigning frees an earlier array, which invalidates pointers into it.
  player.songTable = std::make_unique<std::string[]>(kSongSlots);
  player.filterMap = std::make_unique<int[]>(kFilterSlots);
  player.playlistPath = std::make_unique<std::string[]>(kZoneSlots);
  player.zoneKey = std::make_unique<std::string[]>(kZoneSlots);
}
