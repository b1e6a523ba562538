/*
 * Checks how times become text, slider steps and sums, and how the duration column of the song
 * list is filled. The first tests call the pure conversions directly; the window tests go through
 * timeDisplay, the compute-times thread, the menu and clicks on rows. The thread probes the songs
 * away from the window and posts its results, which reach the cells and the total only when the
 * event loop runs, so tests finish or hold the thread first and then run the loop. Two tests
 * change the list in the middle of a probe to check that late results do no harm.
 */
#include "playback/time_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <future>
#include <map>
#include <string>
#include <thread>

#include "app/controls.h"
#include "app/player_state.h"
#include "platform/gui.h"
#include "platform/gui_testing.h"
#include "playback/monitor.h"
#include "playlist/song_table.h"
#include "tests/playback/playback_fixture.h"

namespace {

constexpr int kHourMs = 3600 * 1000;

// The hour part is cut to its first two characters, so 123 hours show as 12. INT_MAX ms is 2147483
// whole seconds, or 596 h 31 min 23 s, and shows as 59:31:23.
TEST(FormatClock, Cases) {
  struct Case {
    int ms;
    const char* text;
  };
  const Case cases[] = {
      {0, "00:00:00"},
      {999, "00:00:00"},
      {59999, "00:00:59"},
      {60000, "00:01:00"},
      {3723000, "01:02:03"},
      {86400000, "24:00:00"},           // hours are not taken modulo 24
      {100 * kHourMs, "10:00:00"},      // three digits cut to the first two
      {123 * kHourMs + 61000, "12:01:01"},
      {INT_MAX, "59:31:23"},            // 596 hours
  };
  for (const Case& c : cases) EXPECT_EQ(formatClock(c.ms), c.text) << c.ms;
}

TEST(PositionPerMille, Cases) {
  struct Case {
    int position, length, expected;
  };
  const Case cases[] = {
      {83500, 245000, 340},
      {0, 245000, 0},
      {244999, 245000, 999},           // truncated, not rounded
      {245000, 245000, 1000},
      {5, 0, 0},                       // no length: slider at 0
      {5, -10, 0},
      {INT_MAX - 1, INT_MAX, 999},     // would overflow in 32 bits
      {INT_MAX, INT_MAX, 1000},
      {INT_MAX / 2, INT_MAX, 499},
      {INT_MAX, 1, 1000},              // past the end: kept in range
      {-1000, 245000, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(positionPerMille(c.position, c.length), c.expected)
        << c.position << " / " << c.length;
  }
}

// 3723 s is one hour, two minutes and three seconds. Hours are not limited, so INT_MAX s gives
// 596523 h with 847 s left over, which is 14 min 7 s.
TEST(SplitClock, Cases) {
  struct Case {
    int seconds, h, m, s;
  };
  const Case cases[] = {
      {0, 0, 0, 0},          {59, 0, 0, 59},         {60, 0, 1, 0},
      {3660, 1, 1, 0},       {3723, 1, 2, 3},        {359999, 99, 59, 59},
      {INT_MAX, 596523, 14, 7},
  };
  for (const Case& c : cases) {
    const Hms hms = splitClock(c.seconds);
    EXPECT_EQ(hms.hours, c.h) << c.seconds;
    EXPECT_EQ(hms.minutes, c.m) << c.seconds;
    EXPECT_EQ(hms.seconds, c.s) << c.seconds;
  }
}

// Fields are split at the colons and read up to the first character that is no digit, so "1y"
// counts as 1 and "x" as 0. Missing fields are 0, and an oversized number is held at 999999999,
// which still fits an int.
TEST(DurationFields, Cases) {
  struct Case {
    const char* text;
    int h, m, s;
  };
  const Case cases[] = {
      {"00:59:30", 0, 59, 30},
      {"123:04:05", 123, 4, 5},
      {"", 0, 0, 0},
      {"1:2", 1, 2, 0},
      {"::7", 0, 0, 7},
      {"x:1y:2", 0, 1, 2},
      {"99999999999:0:0", 999999999, 0, 0},
  };
  for (const Case& c : cases) {
    const Hms hms = durationFields(c.text);
    EXPECT_EQ(hms.hours, c.h) << c.text;
    EXPECT_EQ(hms.minutes, c.m) << c.text;
    EXPECT_EQ(hms.seconds, c.s) << c.text;
  }
}

// Unlike the clock texts, these numbers are not padded: five minutes read 5Λ, not 05Λ.
TEST(TotalTimeText, PlainDecimalWithGreekUnits) {
  EXPECT_EQ(totalTimeText({1, 5, 3}), "1Ω:5Λ:3Δ");
  EXPECT_EQ(totalTimeText({0, 0, 0}), "0Ω:0Λ:0Δ");
  EXPECT_EQ(totalTimeText({123, 10, 59}), "123Ω:10Λ:59Δ");
}

// Generates an MP3 of `seconds` of tone; empty text when ffmpeg failed.
std::string makeMp3(const TempDir& dir, const std::string& name, int seconds) {
  const std::string path = dir.file(name);
  // The quotes around the path keep names with blanks, such as "a song.mp3", in one shell
  // argument.
  const std::string command = "ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=440:duration=" +
                              std::to_string(seconds) + " -c:a libmp3lame -q:a 9 '" + path + "'";
  return std::system(command.c_str()) == 0 ? path : std::string();
}

class TimeDisplayWindow : public PlaybackFixture {
 protected:

  // Column 1 of the song list holds the duration text.
  std::string cell(int row) { return gui::listCellText(ctl::kSongList, row, 1); }

  // Runs computeTimesThread on a thread of its own with `probe`, joins it and
  // lets the loop deliver what it posted.
  void computeTimes(const DurationProbeFn& probe) {
    std::thread worker([probe] { computeTimesThread(probe); });
    // Joining before the loop runs means the results have been posted by then, so the checks do
    // not depend on timing.
    worker.join();
    runUntilIdle();
    runUntilIdle();
  }
};

TEST_F(TimeDisplayWindow, TimeDisplayWritesLabelAndSlider) {
  timeDisplay(83500, 245000);
  EXPECT_EQ(gui::controlText(ctl::kTimeLabel), "Θέση:00:01:23\n\nΔιάρκεια:00:04:05");
  EXPECT_EQ(gui::controlState(ctl::kPositionSlider), 340);
  timeDisplay(7000, 0);
  EXPECT_EQ(gui::controlText(ctl::kTimeLabel), "Θέση:00:00:07\n\nΔιάρκεια:00:00:00");
  // A length of 0 puts the slider at 0 whatever the position, while the label still shows the
  // seven seconds.
  EXPECT_EQ(gui::controlState(ctl::kPositionSlider), 0);
}

// The sum is made in seconds and split afterwards: 3570 + 40 + 50 = 3660, or one hour and one
// minute. The song with the empty path gets an empty text from the probe, which leaves its cell
// empty and adds nothing.
TEST_F(TimeDisplayWindow, ComputeTimesSumsAllSongsIntoTheTotal) {
  addSongs({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", ""});
  gui::setListCellText(ctl::kSongList, 1, 1, "99:99:99");  // rewritten, not kept
  const std::map<std::string, std::string> durations = {
      {"/m/a.mp3", "00:59:30"}, {"/m/b.mp3", "00:00:40"}, {"/m/c.mp3", "00:00:50"}};
  computeTimes([&](const std::string& path) {
    auto it = durations.find(path);
    return it == durations.end() ? std::string() : it->second;
  });
  EXPECT_EQ(gui::statusText(field::kTotalTime), "1Ω:1Λ:0Δ");
  EXPECT_EQ(cell(0), "00:59:30");
  EXPECT_EQ(cell(1), "00:00:40");
  EXPECT_EQ(cell(2), "00:00:50");
  EXPECT_EQ(cell(3), "");
  EXPECT_EQ(player.hmsTotal, 3660);
  EXPECT_EQ(player.hmsHours, 1);
  EXPECT_EQ(player.hmsMinutes, 1);
  EXPECT_EQ(player.hmsSeconds, 0);
}

TEST_F(TimeDisplayWindow, ComputeTimesOnAnEmptyListShowsZero) {
  computeTimes([](const std::string&) { return std::string("01:00:00"); });
  EXPECT_EQ(gui::statusText(field::kTotalTime), "0Ω:0Λ:0Δ");
}

// 999999 hours are 3,599,996,400 s, so a single song already exceeds INT_MAX. The total stops
// there instead of turning negative.
TEST_F(TimeDisplayWindow, ComputeTimesCapsAHugeTotal) {
  addSongs({"/m/a.mp3", "/m/b.mp3"});
  computeTimes([](const std::string&) { return std::string("999999:00:00"); });
  EXPECT_EQ(player.hmsTotal, INT_MAX);
  EXPECT_EQ(gui::statusText(field::kTotalTime), "596523Ω:14Λ:7Δ");
}

// The probe of b signals that it has begun and then blocks, which fixes the moment of the swap: a
// is done, b is under way and c has not been reached.
TEST_F(TimeDisplayWindow, ListReplacedWhileComputingGetsNoStaleCell) {
  addSongs({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
  std::promise<void> probingB, releaseB;
  std::shared_future<void> release = releaseB.get_future().share();
  std::thread worker([&, release] {
    computeTimesThread([&](const std::string& path) {
      if (path == "/m/b.mp3") {
        probingB.set_value();
        release.wait();
        return std::string("00:02:00");
      }
      return std::string("00:01:00");
    });
  });
  // Once b's probe has begun, a's result is already posted, so running the loop must show it.
  probingB.get_future().wait();
  runUntilIdle();
  EXPECT_EQ(cell(0), "00:01:00");

  // Emptied and refilled with other songs while b is being probed.
  gui::listClear(ctl::kSongList);
  // The list control and the song table are separate, and both must be emptied to stand for a
  // replaced list.
  clearSongTable();
  addSongs({"/n/x.mp3", "/n/y.mp3"});
  // Released only after the swap is complete, so b's result arrives when row 1 belongs to y.
  releaseB.set_value();
  worker.join();
  runUntilIdle();
  runUntilIdle();

  EXPECT_EQ(cell(0), "");
  EXPECT_EQ(cell(1), "") << "b's duration must not land on y";
  EXPECT_EQ(gui::listRowCount(ctl::kSongList), 2);
  // One minute for a and two for b, whose result counts although its cell is not written; c is no
  // longer in the table and adds nothing.
  EXPECT_EQ(gui::statusText(field::kTotalTime), "0Ω:3Λ:0Δ");
}

TEST_F(TimeDisplayWindow, ListEmptiedWhileComputingWritesNothing) {
  addSongs({"/m/a.mp3", "/m/b.mp3"});
  std::promise<void> probing, release;
  std::shared_future<void> go = release.get_future().share();
  std::thread worker([&, go] {
    computeTimesThread([&, go](const std::string& path) {
      if (path == "/m/a.mp3") {
        probing.set_value();
        go.wait();
      }
      return std::string("00:01:00");
    });
  });
  probing.get_future().wait();
  gui::listClear(ctl::kSongList);
  clearSongTable();
  release.set_value();
  worker.join();
  runUntilIdle();
  runUntilIdle();
  // A late write must not bring a row back into the emptied list.
  EXPECT_EQ(gui::listRowCount(ctl::kSongList), 0);
  // The song being probed when the list was emptied still counts, so its minute remains as the
  // total.
  EXPECT_EQ(gui::statusText(field::kTotalTime), "0Ω:1Λ:0Δ");
}

TEST_F(TimeDisplayWindow, MenuStartsTheThreadWhichFillsRealDurations) {
  const std::string nine = makeMp3(dir, "nine.mp3", 9);
  ASSERT_FALSE(nine.empty()) << "ffmpeg could not make a fixture";
  addSongs({nine, dir.file("missing.mp3")});
  gui::testing::chooseMenu(menu::kComputeTimes);
  // The thread ends by itself; the loop delivers what it posted. The bound is
  // only there so that a fault fails the test instead of hanging it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Both conditions are needed: the thread may have ended while its total still waits in the loop,
  // and an empty total alone does not show whether the thread is done.
  while ((computeTimesRunning() > 0 || gui::statusText(field::kTotalTime).empty()) &&
         std::chrono::steady_clock::now() < deadline) {
    runPass();
    std::this_thread::yield();
  }
  EXPECT_EQ(computeTimesRunning(), 0);
  EXPECT_EQ(cell(0), "00:00:09");
  // The missing file leaves its cell empty and adds nothing, so the total is the nine seconds of
  // the first song.
  EXPECT_EQ(cell(1), "");
  EXPECT_EQ(gui::statusText(field::kTotalTime), "0Ω:0Λ:9Δ");
}

// A click on a row with an empty duration cell probes the file, fills the cell and sets the label
// to the name of the following song. It also moves currentIndex to the row clicked.
TEST_F(TimeDisplayWindow, LeftClickFillsAnEmptyDurationAndTheNextSongLabel) {
  const std::string a = makeMp3(dir, "a song.mp3", 3);
  const std::string b = makeMp3(dir, "b song.mp3", 2);
  ASSERT_FALSE(a.empty() || b.empty()) << "ffmpeg could not make a fixture";
  addSongs({a, b});
  gui::setControlText(ctl::kNextSongLabel, "old");

  gui::testing::clickRow(ctl::kSongList, 0);
  dispatchUntil(ctl::kSongList);
  EXPECT_EQ(player.currentIndex, 0);
  EXPECT_EQ(cell(0), "00:00:03");
  EXPECT_EQ(player.nextSongName, "b song.mp3");
  EXPECT_EQ(gui::controlText(ctl::kNextSongLabel), "b song.mp3");

  // The last row: its cell is filled and the label emptied.
  gui::testing::clickRow(ctl::kSongList, 1);
  dispatchUntil(ctl::kSongList);
  EXPECT_EQ(player.currentIndex, 1);
  EXPECT_EQ(cell(1), "00:00:02");
  // No song follows the last row, so the label is cleared and does not keep the earlier name.
  EXPECT_EQ(gui::controlText(ctl::kNextSongLabel), "");

  // A filled cell works as a cache: nothing is probed or written.
  gui::setListCellText(ctl::kSongList, 0, 1, "kept");
  gui::setControlText(ctl::kNextSongLabel, "unchanged");
  gui::testing::clickRow(ctl::kSongList, 0);
  dispatchUntil(ctl::kSongList);
  EXPECT_EQ(cell(0), "kept");
  EXPECT_EQ(gui::controlText(ctl::kNextSongLabel), "unchanged");

  // A click beside the rows: no row, currentIndex -1, nothing filled.
  gui::testing::clickRow(ctl::kSongList, -1);
  dispatchUntil(ctl::kSongList);
  EXPECT_EQ(player.currentIndex, -1);
}

}  // namespace
