// Starts the player's windows offscreen, as start-up does, with a virtual
// clock and a recording media service, and runs the event loop pass by pass.
// Tests drive the windows with gui::testing and then let the loop handle what
// the actions produced.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/player_state.h"
#include "platform/clock.h"
#include "platform/gui.h"
#include "platform/gui_testing.h"
#include "tests/support/recording_media.h"
#include "tests/support/temp_dir.h"

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One pass of the event loop: poll, dispatch, afterEvent, first-pass step.
  // Returns the poll result.
  int runPass();
  // Passes until one finds nothing waiting (an idle tick ran). Returns the
  // number of passes.
  int runUntilIdle(int maxPasses = 1000);
  // Runs passes until one handles an event of this kind (poll result);
  // events queued before it go first. Fails the test when a pass finds
  // nothing waiting first, so no idle tick runs: those would start playback
  // and move the selection.
  void runUntilEvent(int kind);
  // The user's choice of a menu item and the pass of the loop that handles
  // it (no idle tick runs in between).
  void choose(int menuNumber);
  // Runs n idle passes (the loop's idle tick n times).
  void runIdleTicks(int n);

  // The song list's column texts, row by row (column 0: the titles).
  std::vector<std::string> rows(int column = 0) const;
  // The songs of the table, slot by slot.
  std::vector<std::string> slots() const;

  // Appends songs straight into the table and list (no events).
  void addSongs(const std::vector<std::string>& paths);

  RecordingMedia media;
  TempDir dir;
  // The local time the virtual clock starts at.
  clk::LocalTime startTime{2026, 12, 22, 10, 30, 15, 0};
};
