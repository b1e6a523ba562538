// The one process-wide record of the player's state, and its tables.
//
// Threads: the fields belong to the GUI thread. The song table is the one
// thing other threads reach: they read it only under songLock, and the GUI
// thread writes songTable and songCount only under songLock, so GUI-thread
// reads need no lock. Background threads change the table and the widgets only
// by posting work to the GUI thread (gui::post).
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "app/controls.h"
#include "platform/clock.h"

inline constexpr int kSongSlots = 100002;
inline constexpr int kFilterSlots = 2002;
inline constexpr int kZoneSlots = 25;
inline constexpr int kSongVolumeStart = 50;

struct PlayerState {
  // Event loop and window.
  std::string titleText;
  int lastEvent = 0;
  int lastMenu = 0;
  bool quitRequested = false;
  bool firstPassDone = false;
  std::string lastListFolder;

  // Songs and playback.
  std::unique_ptr<std::string[]> songTable;  // kSongSlots, made once at start-up
  int songCount = 0;
  mutable std::mutex songLock;
  int currentIndex = 0;
  bool songStarted = false;
  int songVolume = 0;
  int songLength = 0;
  int pickedRow = 0;
  int sliderValue = 0;
  int monitorPosition = 0;
  int monitorLength = 0;
  std::string nowPlayingText;
  int openOk = 0;
  std::string nextSongName;
  int workIndex = 0;

  // List editing, files and dialogs.
  std::string lineText;
  int shuffleIndex = 0;
  int shufflePartner = 0;
  int editRow = 0;
  std::string swapText;
  int confirmAnswer = 0;
  std::string dialogPattern;
  std::string chosenFile;
  std::string chosenFolder;
  int dropHandle = -1;
  int dropCount = 0;
  std::string dropPath;
  int dropIndex = 0;
  int foundCount = 0;
  std::string scanTitle;
  std::string burnFolder;
  std::string burnSource;
  std::string burnTarget;
  std::unique_ptr<int[]> filterMap;  // kFilterSlots
  int filterCount = 0;
  int findLastRow = 0;
  std::string findText;
  int findNextIndex = 0;
  std::array<std::string, 1> clipboardList;

  // Programme, settings, colours.
  clk::LocalTime clockNow;
  int currentHour = 0;
  std::unique_ptr<std::string[]> playlistPath;  // ZoneTable column, kZoneSlots
  std::unique_ptr<std::string[]> zoneKey;       // ZoneTable column, kZoneSlots
  std::string jinglePath;
  int zoneRow = 0;
  std::string programFolder;
  std::string settingsPath;
  int pickedColour = 0;

  // Working values of splitClock.
  int hmsTotal = 0, hmsHours = 0, hmsMinutes = 0, hmsSeconds = 0;
};

// The player's state. Fields are reset by resetPlayerState (start-up step 1).
extern PlayerState player;

// Zero or empties every field and releases the tables (start-up step 1).
void resetPlayerState();
// Makes the tables with their fixed sizes, all slots empty (start-up step 4).
void makeTables();
