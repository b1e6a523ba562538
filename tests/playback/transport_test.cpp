/*
 * Drives the transport controls with simulated clicks, double clicks and slider drags, then checks
 * the commands that reached the media double, the fields of the global player and what the
 * controls show. A test makes songs, some of which may refuse to open, brings the player to a
 * starting state, raises an event and dispatches until it has been handled. Recorded commands pile
 * up until cleared, so a test clears them wherever earlier steps would blur the result. The
 * player, the double and the controls are shared state, which is why the large case table rebuilds
 * the fixture for every row.
 */
#include "playback/transport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/gui_testing.h"
#include "playback/time_display.h"
#include "tests/playback/playback_fixture.h"

namespace {

using Tokens = std::vector<std::string>;

// The steps in the case table take a TransportTest&. A test body is a class derived from this one
// and could not reach protected members through such a reference, so everything the steps call has
// to be public here.
class TransportTest : public PlaybackFixture {
 public:
  // For the case table's set-up steps.
  using PlaybackFixture::dispatchUntil;
  using PlaybackFixture::filterRows;
  using PlaybackFixture::playing;
  // Dispatching for the same control straight after the click means the handler has run by the
  // time the caller looks at the results.
  void clickAndDispatch(int control) {
    gui::testing::click(control);
    dispatchUntil(control);
  }
  // Row -1 means no selection.
  void select(int row) { gui::listSelectRow(ctl::kSongList, row); }
  void filterMode(bool on) { gui::setControlState(ctl::kFilterCheck, on ? 1 : 0); }
};

// One row of the StartPaths table: the starting state, the action, and the full state expected
// afterwards.
struct StartCase {
  const char* name;
  int songs;
  std::set<int> bad;
  // May be null when a case needs no preparation; the loop tests it before calling.
  std::function<void(TransportTest&)> before;  // state before the action
  std::function<void(TransportTest&)> action;
  // The exact commands in order, counting only those sent by the action. A list that ends in
  // "play" also switches on the checks for a started song.
  Tokens commands;
  int currentIndex;
  int pickedRow;
  // The label is blanked before the action, so an empty string means that no title was shown. A
  // double click shows the title without its extension, next and previous show the file name.
  const char* nowPlaying;
  int selectedRow;  // of the song list, or of the filter list for filter cases
  bool filterList = false;
};

// Covers the ways to start a song: double click, next and previous, each of the last two over the
// song list and over the filter list.
TEST_F(TransportTest, StartPaths) {
  // Builds an action for one row. The row is captured by value because the inner lambda runs long
  // after this call has returned.
  const auto doubleClick = [](int row) {
    return [row](TransportTest& t) {
      gui::testing::doubleClickRow(ctl::kSongList, row);
      t.dispatchUntil(ctl::kSongList, gui::kDoubleClick);
    };
  };
  const auto next = [](TransportTest& t) { t.clickAndDispatch(ctl::kNextButton); };
  const auto previous = [](TransportTest& t) { t.clickAndDispatch(ctl::kPreviousButton); };

  // Example for a skipped song: with row 1 selected and song 2 refusing to open, next tries 2,
  // then 3, and plays 3. currentIndex becomes 3, but the list selection rests on row 2, the first
  // one tried. Example for previous: starting with pickedRow 3, it ends with pickedRow and
  // currentIndex at 2 and plays song 1.
  const StartCase cases[] = {
      {"double click plays the row", 5, {},
       [](TransportTest& t) { t.playing(0); },
       doubleClick(2),
       {"close", "open 2", "length", "play"}, 2, 0, "song2", 2},
      {"double click on a row that does not open plays the next, keeps its title", 5, {2},
       [](TransportTest& t) { t.playing(0); },
       doubleClick(2),
       {"close", "open 2", "open 3", "length", "play"}, 2, 0, "song2", 2},
      {"double click before any start", 3, {},
       nullptr,
       doubleClick(1),
       {"close", "open 1", "length", "play"}, 1, 0, "song1", 1},
      {"next plays the row after the selected one", 5, {},
       [](TransportTest& t) { t.playing(1); t.select(1); },
       next,
       {"stop", "close", "open 2", "length", "play"}, 2, 1, "song2.mp3", 2},
      {"next with the last row selected goes to the first song", 5, {},
       [](TransportTest& t) { t.playing(4); t.select(4); },
       next,
       {"stop", "close", "open 0", "length", "play"}, 0, 4, "song0.mp3", 0},
      {"next skips songs that do not open; the selection stays", 5, {2},
       [](TransportTest& t) { t.playing(1); t.select(1); },
       next,
       {"stop", "close", "open 2", "open 3", "length", "play"}, 3, 1, "song3.mp3", 2},
      {"next with no row selected starts at the first", 3, {},
       [](TransportTest& t) { t.playing(1); t.select(-1); },
       next,
       {"stop", "close", "open 0", "length", "play"}, 0, -1, "song0.mp3", 0},
      {"next before any start searches from pickedRow + 1", 4, {},
       [](TransportTest&) { player.pickedRow = 1; },
       next,
       {"open 2", "length", "play"}, 2, 1, "song2.mp3", -1},
      {"next when nothing after it opens starts nothing", 3, {1, 2},
       [](TransportTest& t) { t.playing(0); t.select(0); },
       next,
       {"stop", "close", "open 1", "open 2"}, 1, 0, "", 1},
      {"previous plays the song before the picked row", 5, {},
       [](TransportTest& t) { t.playing(3); player.pickedRow = 3; t.select(3); },
       previous,
       {"stop", "close", "open 1", "length", "play"}, 2, 2, "song1.mp3", 1},
      {"previous skips songs that do not open", 5, {1},
       [](TransportTest& t) { t.playing(3); player.pickedRow = 3; },
       previous,
       {"stop", "close", "open 1", "open 0", "length", "play"}, 2, 2, "song0.mp3", 0},
      {"previous with pickedRow still 0 selects nothing and opens nothing", 5, {},
       [](TransportTest& t) { t.playing(2); },
       previous,
       {"stop", "close"}, -1, 0, "", -1},
      {"previous at the first song opens nothing", 5, {},
       [](TransportTest& t) { t.playing(0); player.pickedRow = 3; },
       previous,
       {"stop", "close"}, 0, 3, "", 0},
      {"previous before any start plays the song above the selected row", 5, {},
       [](TransportTest& t) { t.select(3); },
       previous,
       {"open 2", "length", "play"}, 0, 3, "song2.mp3", 2},
      {"filter next plays the next filter row's song", 6, {},
       [](TransportTest& t) {
         // Filter row 0 is selected, so next goes to filter row 1, which names song 3.
         // currentIndex stays 0 in filter mode, and no "stop" precedes the "close".
         t.playing(0);
         t.filterRows({1, 3, 5});
         gui::listSelectRow(ctl::kFilterList, 0);
         t.filterMode(true);
       },
       next,
       {"close", "open 3", "length", "play"}, 0, 0, "song3.mp3", 1, true},
      {"filter previous plays the previous filter row's song", 6, {},
       [](TransportTest& t) {
         // From filter row 2 previous goes to row 1, again song 3. pickedRow takes the row that
         // was left, here 2.
         t.playing(2);
         t.filterRows({1, 3, 5});
         gui::listSelectRow(ctl::kFilterList, 2);
         t.filterMode(true);
       },
       previous,
       {"close", "open 3", "length", "play"}, 2, 2, "song3.mp3", 1, true},
      {"filter next from no selection plays the first filter row", 6, {},
       [](TransportTest& t) {
         // No selection reads as -1, so the next row is -1 + 1 = 0, which names song 4, and
         // pickedRow records the -1.
         t.playing(0);
         t.filterRows({4, 5});
         t.filterMode(true);
       },
       next,
       {"close", "open 4", "length", "play"}, 0, -1, "song4.mp3", 0, true},
      {"filter next that does not open leaves the song closed", 6, {3},
       [](TransportTest& t) {
         // Unlike next in the song list, filter mode makes a single attempt: song 3 fails, song 5
         // is not tried, and the selection has still moved to row 1.
         t.playing(0);
         t.filterRows({1, 3, 5});
         gui::listSelectRow(ctl::kFilterList, 0);
         t.filterMode(true);
       },
       next,
       {"close", "open 3"}, 0, 0, "", 1, true},
      {"filter next past the last row does nothing", 6, {},
       [](TransportTest& t) {
         // Row 2 is the last of three. The target row 3 does not exist, and this is decided before
         // anything is closed, so song 0 is left alone and pickedRow keeps its 0.
         t.playing(0);
         t.filterRows({1, 3, 5});
         gui::listSelectRow(ctl::kFilterList, 2);
         t.filterMode(true);
       },
       next,
       {}, 0, 0, "", 2, true},
      {"filter previous before the first row does nothing", 6, {},
       [](TransportTest& t) {
         t.playing(0);
         t.filterRows({1, 3, 5});
         gui::listSelectRow(ctl::kFilterList, 0);
         t.filterMode(true);
       },
       previous,
       {}, 0, 0, "", 0, true},
      {"filter next on an empty filter list does nothing", 6, {},
       [](TransportTest& t) {
         // With no rows the selection is -1 and the target 0 is already past the end.
         t.playing(0);
         t.filterRows({});
         t.filterMode(true);
       },
       next,
       {}, 0, 0, "", -1, true},
      {"filter row that names a slot past the table does nothing", 3, {},
       [](TransportTest& t) {
         // Filter row 1 names song 7 in a table of 3. The number is rejected before the close, and
         // the selection stays on row 0.
         t.playing(0);
         t.filterRows({1, 7});
         gui::listSelectRow(ctl::kFilterList, 0);
         t.filterMode(true);
       },
       next,
       {}, 0, 0, "", 0, true},
  };

  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    // gtest runs TearDown and SetUp once per test, so the loop calls them itself to give each row
    // a fresh fixture. The calls still pair up, because gtest's own TearDown closes the last
    // SetUp.
    TearDown();
    media = RecordingMedia{};
    SetUp();
    makeSongs(c.songs, c.bad);
    if (c.before) c.before(*this);
    gui::setControlText(ctl::kNowPlayingLabel, "");
    // Drops what the set-up steps sent, so that tokens() holds the action's commands alone.
    media.clearCommands();
    c.action(*this);
    EXPECT_EQ(tokens(), c.commands);
    EXPECT_EQ(player.currentIndex, c.currentIndex);
    EXPECT_EQ(player.pickedRow, c.pickedRow);
    EXPECT_EQ(nowPlaying(), c.nowPlaying);
    EXPECT_EQ(gui::listSelectedRow(c.filterList ? ctl::kFilterList : ctl::kSongList),
              c.selectedRow);
    // A song that was opened plays and the display shows its start.
    if (!c.commands.empty() && c.commands.back() == "play") {
      EXPECT_TRUE(media.isPlaying(songAlias));
      EXPECT_TRUE(player.songStarted);
      // 180000 ms are 3 minutes, the 00:03:00 in the label below.
      EXPECT_EQ(player.songLength, 180000);
      EXPECT_EQ(gui::controlState(ctl::kPositionSlider), 0);
      EXPECT_EQ(gui::controlText(ctl::kTimeLabel), "Θέση:00:00:00\n\nΔιάρκεια:00:03:00");
    }
    // Holds for every case, including those that start nothing: no index outside the table may
    // ever be opened.
    for (int i : opened()) EXPECT_TRUE(i >= 0 && i < c.songs) << i;
  }
}

// No song opens, so each search runs to its end and the attempts show its whole path. A start
// beyond the near end is pulled in: -5 forward begins at 0, 9 backward at 3. A start beyond the
// far end, 4 forward or -1 backward, tries nothing.
TEST_F(TransportTest, SearchesStayInsideTheTable) {
  makeSongs(4, {0, 1, 2, 3});
  struct Case {
    int from, direction;
    std::vector<int> tried;
  };
  const Case cases[] = {
      {0, kSearchForward, {0, 1, 2, 3}},  {2, kSearchForward, {2, 3}},
      {-5, kSearchForward, {0, 1, 2, 3}}, {4, kSearchForward, {}},
      {3, kSearchBackward, {3, 2, 1, 0}}, {9, kSearchBackward, {3, 2, 1, 0}},
      {-1, kSearchBackward, {}},
  };
  for (const Case& c : cases) {
    media.clearCommands();
    EXPECT_EQ(findPlayableSong(c.from, c.direction), -1);
    EXPECT_EQ(opened(), c.tried) << c.from << " " << c.direction;
  }
}

// Songs 1 and 2 fail and 3 opens: three attempts at 500 ms make 1500, so the successful attempt is
// followed by a wait too.
TEST_F(TransportTest, SearchWaitsAfterEveryAttempt) {
  makeSongs(4, {1, 2});
  // The virtual clock may already have advanced during start-up, so only the difference counts.
  const std::int64_t before = clk::virtualSleptMs();
  EXPECT_EQ(findPlayableSong(1, kSearchForward, 500), 3);
  EXPECT_EQ(clk::virtualSleptMs() - before, 1500);
  EXPECT_EQ(player.workIndex, 3);
  EXPECT_EQ(player.openOk, 1);
}

TEST_F(TransportTest, EmptyTable) {
  const auto actions = {ctl::kNextButton, ctl::kPreviousButton, ctl::kStopButton,
                        ctl::kPauseButton};
  for (int control : actions) {
    clickAndDispatch(control);
    EXPECT_TRUE(media.commands.empty()) << control;
  }
  // Set by hand, since an empty table has no song to start. The flag alone makes next and previous
  // send "stop" and "close", after which there is nothing to open.
  player.songStarted = true;
  for (int control : {ctl::kNextButton, ctl::kPreviousButton}) {
    media.clearCommands();
    clickAndDispatch(control);
    EXPECT_EQ(tokens(), (Tokens{"stop", "close"})) << control;
    EXPECT_EQ(player.currentIndex, 0);
  }
}

TEST_F(TransportTest, StopRewindsAndKeepsTheTimeLabel) {
  makeSongs(2);
  clickAndDispatch(ctl::kStopButton);
  EXPECT_TRUE(media.commands.empty()) << "nothing before a start";

  playing(0);
  // 83500 ms is 1 minute 23.5 seconds; the label drops the fraction and reads 00:01:23. Stop
  // resets the slider but must leave this text as it is.
  timeDisplay(83500, 180000);
  clickAndDispatch(ctl::kStopButton);
  EXPECT_EQ(tokens(), (Tokens{"stop", "seek 0"}));
  EXPECT_EQ(gui::controlState(ctl::kPositionSlider), 0);
  EXPECT_EQ(gui::controlText(ctl::kTimeLabel), "Θέση:00:01:23\n\nΔιάρκεια:00:03:00");
  // Stop rewinds without closing, so the song remains open.
  EXPECT_TRUE(media.isOpen(songAlias));
  EXPECT_FALSE(media.isPlaying(songAlias));
}

TEST_F(TransportTest, PauseTogglesItsCaption) {
  makeSongs(2);
  EXPECT_EQ(gui::controlText(ctl::kPauseButton), "||");
  clickAndDispatch(ctl::kPauseButton);
  EXPECT_TRUE(media.commands.empty()) << "nothing before a start";
  EXPECT_EQ(gui::controlText(ctl::kPauseButton), "||");

  playing(0);
  clickAndDispatch(ctl::kPauseButton);
  EXPECT_EQ(tokens(), (Tokens{"pause"}));
  EXPECT_EQ(gui::controlText(ctl::kPauseButton), "|>");
  EXPECT_FALSE(media.isPlaying(songAlias));

  // Starting another song leaves the caption alone.
  select(0);
  clickAndDispatch(ctl::kNextButton);
  EXPECT_EQ(gui::controlText(ctl::kPauseButton), "|>");

  media.clearCommands();
  // The paused state outlives the change of song, so this click sends "resume" and not "pause".
  clickAndDispatch(ctl::kPauseButton);
  EXPECT_EQ(tokens(), (Tokens{"resume"}));
  EXPECT_EQ(gui::controlText(ctl::kPauseButton), "||");
}

TEST_F(TransportTest, PositionSliderSeeksAndPlaysOn) {
  makeSongs(2);
  gui::testing::dragSlider(ctl::kPositionSlider, 500);
  dispatchUntil(ctl::kPositionSlider);
  EXPECT_TRUE(media.commands.empty()) << "nothing before a start";

  playing(0);
  gui::testing::dragSlider(ctl::kPositionSlider, 500);
  dispatchUntil(ctl::kPositionSlider);
  // The slider counts in thousandths of the length: 180000 * 500 / 1000 = 90000 ms, shown as
  // 00:01:30.
  EXPECT_EQ(player.sliderValue, 90000);
  const Tokens t = tokens();
  // Guards the index below, since size() - 2 would wrap around on a shorter list. Only the last
  // two commands are fixed; others may come before them.
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[t.size() - 2], "seek 90000");
  EXPECT_EQ(t.back(), "play");
  EXPECT_EQ(gui::controlText(ctl::kTimeLabel), "Θέση:00:01:30\n\nΔιάρκεια:00:03:00");

  // A length that overflows 32 bits when multiplied by the slider.
  player.songLength = 2000000000;
  media.clearCommands();
  gui::testing::dragSlider(ctl::kPositionSlider, 999);
  dispatchUntil(ctl::kPositionSlider);
  // 2000000000 * 999 far exceeds 32 bits, while the result after dividing by 1000 fits again, so
  // the product needs a wider type.
  EXPECT_EQ(player.sliderValue, 1998000000);

  // Unknown length: no seek.
  player.songLength = 0;
  media.clearCommands();
  gui::testing::dragSlider(ctl::kPositionSlider, 100);
  dispatchUntil(ctl::kPositionSlider);
  EXPECT_TRUE(media.commands.empty());
}

// A single click only stores the clicked row in currentIndex. A click beside the rows, given as
// -1, is stored as well.
TEST_F(TransportTest, LeftClickSetsTheSongThatFollows) {
  makeSongs(3);
  playing(0);
  gui::testing::clickRow(ctl::kSongList, 2);
  dispatchUntil(ctl::kSongList);
  EXPECT_EQ(player.currentIndex, 2);
  gui::testing::clickRow(ctl::kSongList, -1);
  dispatchUntil(ctl::kSongList);
  EXPECT_EQ(player.currentIndex, -1);
  EXPECT_TRUE(media.isPlaying(songAlias)) << "a click does not touch the song";
}

TEST_F(TransportTest, DoubleClickBesideTheRowsDoesNothing) {
  makeSongs(3);
  playing(1);
  // Selected first so that the loss of the selection can be seen: the double click beside the rows
  // leaves -1.
  select(1);
  gui::testing::doubleClickRow(ctl::kSongList, -1);
  dispatchUntil(ctl::kSongList, gui::kDoubleClick);
  EXPECT_EQ(selectedSongRow(), -1);
  EXPECT_TRUE(media.commands.empty());
  EXPECT_TRUE(media.isPlaying(songAlias));
}

}  // namespace
