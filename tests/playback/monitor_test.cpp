/*
 * Exercises the automatic side of playback on a recording media service and a virtual clock.
 * autoStart opens the first song; after that a playbackMonitor tick queries position and length,
 * refreshes the window and moves on when the song is near its end or closed, while endOfSongCheck
 * takes over for random and filter order once the slider stands at 1000. The functions share the
 * player state and the controls, so tests set those up, run a step and compare the media commands
 * as short tokens. The monitor also remembers an unfinished run of attempts and a rest between
 * ticks, so the order of ticks, song starts and table changes matters.
 */
#include "playback/monitor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/gui_testing.h"
#include "playback/time_display.h"
#include "playlist/song_table.h"
#include "tests/playback/playback_fixture.h"

namespace {

using Tokens = std::vector<std::string>;

class MonitorTest : public PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    // autoStart sends nothing while this is false, so tests that are not about the first pass
    // begin with it set.
    player.firstPassDone = true;
  }
  // The song that plays is `ms` from its end.
  void nearEnd(int ms = 1000) { media.setPosition(songAlias, 180000 - ms); }
  void slider(int value) { gui::setControlState(ctl::kPositionSlider, value); }
  void boxes(bool random, bool filter) {
    gui::setControlState(ctl::kRandomCheck, random ? 1 : 0);
    gui::setControlState(ctl::kFilterCheck, filter ? 1 : 0);
  }
  // Runs monitor ticks until something plays; returns the ticks it took.
  int ticksUntilPlaying(int limit) {
    // The check follows the tick, so the count starts at 1 even if a song was playing before the
    // call. The result is -1 when the limit runs out.
    for (int tick = 1; tick <= limit; ++tick) {
      playbackMonitor();
      if (media.isPlaying(songAlias)) return tick;
    }
    return -1;
  }
};

// Two conditions hold the start back, an empty table and an unfinished first pass, and once
// songStarted is set a further call does nothing.
TEST_F(MonitorTest, AutoStartOpensTheFirstSong) {
  autoStart();
  EXPECT_TRUE(media.commands.empty()) << "no songs yet";
  makeSongs(3);
  player.firstPassDone = false;
  autoStart();
  EXPECT_TRUE(media.commands.empty()) << "before the first pass is done";

  player.firstPassDone = true;
  const std::int64_t slept = clk::virtualSleptMs();
  autoStart();
  EXPECT_EQ(tokens(), (Tokens{"open 0", "length", "play"}));
  // The wait is taken on the virtual clock, so the test can check its length without spending the
  // time.
  EXPECT_EQ(clk::virtualSleptMs() - slept, 100);
  EXPECT_TRUE(player.songStarted);
  EXPECT_EQ(player.currentIndex, 0);
  EXPECT_EQ(player.songLength, 180000);
  EXPECT_EQ(selectedSongRow(), 0);
  EXPECT_EQ(nowPlaying(), "") << "the monitor fills it";

  media.clearCommands();
  autoStart();
  EXPECT_TRUE(media.commands.empty()) << "only before the first start";
}

// A failed first open still sets songStarted and leaves currentIndex at 0. The next tick finds
// nothing open, reads that as an ended song and goes on to song 1.
TEST_F(MonitorTest, AutoStartFailureIsMadeGoodByTheNextTick) {
  makeSongs(3, {0});
  autoStart();
  EXPECT_TRUE(player.songStarted);
  media.clearCommands();
  playbackMonitor();
  EXPECT_EQ(opened(), (std::vector<int>{1}));
  EXPECT_TRUE(media.isPlaying(songAlias));
  EXPECT_EQ(player.currentIndex, 1);
}

TEST_F(MonitorTest, TickRefreshesDisplayLabelsTitleAndReadouts) {
  makeSongs(3);
  playing(0);
  player.titleText = "Orvel";
  player.currentHour = 10;
  // The title shows the file name of the list stored for the current hour, without its folder.
  player.playlistPath[10] = "/lists/morning list.m3u";
  media.setPosition(songAlias, 90000);

  const std::int64_t slept = clk::virtualSleptMs();
  playbackMonitor();
  EXPECT_EQ(tokens(), (Tokens{"position", "length"}));
  // A tick that changes the slider waits 60 ms; the one below, at the same per mille, waits 50.
  EXPECT_EQ(clk::virtualSleptMs() - slept, 60);
  EXPECT_EQ(player.monitorPosition, 90000);
  EXPECT_EQ(player.monitorLength, 180000);
  EXPECT_EQ(gui::windowTitle(win::kMain), "Orvel (morning list.m3u)");
  // 90000 of 180000 ms is half, so 500 of the slider's 1000 steps.
  EXPECT_EQ(gui::controlState(ctl::kPositionSlider), 500);
  EXPECT_EQ(gui::controlText(ctl::kTimeLabel), "Θέση:00:01:30\n\nΔιάρκεια:00:03:00");
  EXPECT_EQ(nowPlaying(), "song0.mp3");
  EXPECT_EQ(gui::controlText(ctl::kNextSongLabel), "song1.mp3");
  EXPECT_EQ(gui::statusText(field::kCpu).rfind("CPU: ", 0), 0u);
  EXPECT_EQ(gui::statusText(field::kMemory).rfind("RAM: ", 0), 0u);

  // Same per mille: nothing but the queries, the wait and the title.
  gui::setStatusText(field::kCpu, "");
  // Emptied by hand so that a rewrite by the next tick would show.
  gui::setControlText(ctl::kNextSongLabel, "");
  player.playlistPath[10].clear();
  const std::int64_t slept2 = clk::virtualSleptMs();
  playbackMonitor();
  EXPECT_EQ(clk::virtualSleptMs() - slept2, 50);
  EXPECT_EQ(gui::statusText(field::kCpu), "");
  EXPECT_EQ(gui::controlText(ctl::kNextSongLabel), "");
  // The title is rebuilt even when the per mille has not moved; with the hour's path cleared, the
  // brackets stay empty.
  EXPECT_EQ(gui::windowTitle(win::kMain), "Orvel ()");
  EXPECT_TRUE(media.isPlaying(songAlias));
}

// Index -1 stands for no row: there is no name to show as playing, and the next song is -1 + 1,
// row 0.
TEST_F(MonitorTest, NoNowPlayingTextForIndexMinusOne) {
  makeSongs(3);
  playing(1);
  player.currentIndex = -1;
  media.setPosition(songAlias, 90000);
  playbackMonitor();
  EXPECT_EQ(nowPlaying(), "");
  EXPECT_EQ(gui::controlText(ctl::kNextSongLabel), "song0.mp3");
}

TEST_F(MonitorTest, SongShorterThanTwoSecondsIsReplacedOnTheFirstTick) {
  makeSongs(3);
  // With 1500 ms in total the song has less than two seconds left from its first moment, so it
  // counts as ending before it has played.
  media.addSong(songPath(0), 1500);
  autoStart();
  media.clearCommands();
  playbackMonitor();
  const Tokens t = tokens();
  // Only the commands of the change itself are compared; the tick's two queries come before them.
  const Tokens tail(t.end() - 5, t.end());
  EXPECT_EQ(tail, (Tokens{"stop", "close", "open 1", "length", "play"}));
  EXPECT_EQ(player.currentIndex, 1);
  EXPECT_EQ(nowPlaying(), "song1") << "the display title after a monitor advance";
  EXPECT_EQ(selectedSongRow(), 1);
  EXPECT_EQ(player.songLength, 180000);
}

TEST_F(MonitorTest, AdvanceWaitsHalfASecondAfterEachAttempt) {
  makeSongs(4, {1, 2});
  playing(0);
  nearEnd();
  const std::int64_t slept = clk::virtualSleptMs();
  playbackMonitor();
  EXPECT_EQ(opened(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(player.currentIndex, 3);
  EXPECT_EQ(nowPlaying(), "song3");
  // 50 ms for the tick, 10 for the refresh and 500 after each of the three opens, the two refused
  // ones and the one that worked: 1560 ms.
  EXPECT_EQ(clk::virtualSleptMs() - slept, 50 + 10 + 3 * 500);
}

// While the last song plays, an ordinary tick already moves currentIndex from 3 to 0. When that
// song ends, the advance starts from 0 and opens 0 + 1, so row 0 is passed over.
TEST_F(MonitorTest, AfterTheLastSongComesTheSecond) {
  makeSongs(4);  // A, B, C, D
  playing(3);
  playbackMonitor();
  EXPECT_EQ(player.currentIndex, 0);
  EXPECT_EQ(selectedSongRow(), 0) << "row 0 is selected while D still plays";
  EXPECT_EQ(media.openPath(songAlias), songPath(3));

  nearEnd();
  media.clearCommands();
  playbackMonitor();
  EXPECT_EQ(opened(), (std::vector<int>{1}));
  EXPECT_EQ(player.currentIndex, 1);
  EXPECT_EQ(nowPlaying(), "song1");
}

// The queries on a closed alias give 0 and 0, which the monitor treats like a song at its end.
// From currentIndex -1 the next song is row 0.
TEST_F(MonitorTest, ClosedSongIsFollowedByTheNextOne) {
  makeSongs(3);
  playing(1);
  MediaChannel::close(songAlias);
  player.currentIndex = -1;  // as the hourly switch leaves it
  media.clearCommands();
  playbackMonitor();
  EXPECT_EQ(opened(), (std::vector<int>{0}));
  EXPECT_TRUE(media.isPlaying(songAlias));
}

// The row after 0 is outside a table of one, so the advance wraps round to the same song.
TEST_F(MonitorTest, OneSongTableReplaysItsSong) {
  makeSongs(1);
  playing(0);
  nearEnd();
  playbackMonitor();
  EXPECT_EQ(opened(), (std::vector<int>{0}));
  EXPECT_TRUE(media.isPlaying(songAlias));
  EXPECT_EQ(player.currentIndex, 0);
}

TEST_F(MonitorTest, RunOfUnplayableSongsToTheEndGoesRoundToTheFirst) {
  makeSongs(10, {2, 3, 4, 5, 6, 7, 8, 9});
  playing(1);
  nearEnd();
  std::vector<int> perTick;
  // Song 1 is still playing before the first tick, so that tick must run regardless; afterwards
  // the loop ends as soon as something plays.
  for (int tick = 0; tick < 10 && (tick == 0 || !media.isPlaying(songAlias)); ++tick) {
    media.clearCommands();
    playbackMonitor();
    perTick.push_back(static_cast<int>(opened().size()));
    for (int i : opened()) EXPECT_TRUE(i >= 0 && i < 10) << i;
  }
  ASSERT_TRUE(media.isPlaying(songAlias));
  // A tick makes at most four attempts here: songs 2 to 5, then 6 to 9, then song 0. At 500 ms per
  // attempt that holds a tick to about two seconds of waiting.
  EXPECT_EQ(perTick, (std::vector<int>{4, 4, 1})) << "no tick freezes the window long";
  EXPECT_EQ(media.openPath(songAlias), songPath(0));
  EXPECT_EQ(player.currentIndex, 0);
}

TEST_F(MonitorTest, RunContinuesAcrossTicksInOrder) {
  makeSongs(7, {3, 4, 5, 6});
  playing(2);
  nearEnd();
  media.clearCommands();
  // The first tick uses its four attempts on songs 3 to 6; the second carries on with song 0
  // instead of trying song 3 again.
  ASSERT_EQ(ticksUntilPlaying(5), 2);
  EXPECT_EQ(opened(), (std::vector<int>{3, 4, 5, 6, 0}));
}

// An advance cut off by the limit is remembered between ticks. Once a tick sees a song playing,
// that memory has to be dropped, or a later advance would resume at song 6.
TEST_F(MonitorTest, SongOpenedMeanwhileEndsAnUnfinishedAdvance) {
  makeSongs(10, {2, 3, 4, 5, 6, 7, 8, 9});
  playing(1);
  nearEnd();
  playbackMonitor();  // tries 2..5, then the tick is over
  ASSERT_FALSE(media.isPlaying(songAlias));
  playing(0);         // the user starts a song
  // This tick lets the monitor notice the new song, which ends the run left over from before.
  playbackMonitor();
  // ... which is closed again with currentIndex elsewhere, as previous does.
  MediaChannel::close(songAlias);
  player.currentIndex = 7;
  media.clearCommands();
  ASSERT_EQ(ticksUntilPlaying(2), 1);
  EXPECT_EQ(opened(), (std::vector<int>{8, 9, 0})) << "from currentIndex, not from song 6";
}

TEST_F(MonitorTest, NothingPlayableRestsUntilTimePassesOrTheTableChanges) {
  makeSongs(3, {0, 1, 2});
  player.songStarted = true;
  playbackMonitor();
  // The round starts after currentIndex 0 and comes back to it, so three songs give three
  // attempts, within the four a tick may make.
  EXPECT_EQ(opened(), (std::vector<int>{1, 2, 0})) << "each song once";

  for (int tick = 0; tick < 50; ++tick) {
    media.clearCommands();
    playbackMonitor();
    EXPECT_TRUE(opened().empty()) << "tick " << tick;
  }
  // Resting ticks send only the two queries.
  EXPECT_EQ(tokens(), (Tokens{"position", "length"}));

  // The rest is measured on the clock and not in ticks, so moving the clock is enough to end it.
  clk::advanceMs(kAdvanceRestMs);
  media.clearCommands();
  playbackMonitor();
  EXPECT_EQ(opened().size(), 3u) << "one more round once the rest is over";

  media.clearCommands();
  // The second fruitless round begins a new rest, so this tick opens nothing.
  playbackMonitor();
  EXPECT_TRUE(opened().empty());

  // A new song in the table ends the rest at once.
  media.addSong("/music/new.mp3");
  addSongs({"/music/new.mp3"});
  media.clearCommands();
  // The table now has four songs and a tick may try four, so one tick reaches the new song
  // wherever the round begins.
  ASSERT_EQ(ticksUntilPlaying(3), 1);
  EXPECT_EQ(media.openPath(songAlias), "/music/new.mp3");
  for (int i : opened()) EXPECT_TRUE(i >= 0 && i < 4) << i;
}

// With no songs the ticks must leave currentIndex at 0. The first songs added later are then tried
// from the row after it, which is why song 1 opens and not song 0.
TEST_F(MonitorTest, EmptyTableAfterAStartTriesNothing) {
  player.songStarted = true;
  for (int tick = 0; tick < 20; ++tick) playbackMonitor();
  EXPECT_TRUE(opened().empty());
  EXPECT_EQ(player.currentIndex, 0);

  // Songs dropped later are picked up.
  makeSongs(2);
  media.clearCommands();
  ASSERT_EQ(ticksUntilPlaying(2), 1);
  EXPECT_EQ(opened(), (std::vector<int>{1}));
}

TEST_F(MonitorTest, OnlyPlayableSongIsPlayedAgain) {
  makeSongs(3, {1, 2});
  player.songStarted = true;
  playbackMonitor();
  ASSERT_TRUE(media.isPlaying(songAlias));
  // The two refusals of the previous round do not make the monitor rest, because that round ended
  // in a song that played; the next one tries 1, 2 and 0 afresh.
  nearEnd();
  media.clearCommands();
  playbackMonitor();
  EXPECT_EQ(opened(), (std::vector<int>{1, 2, 0}));
  EXPECT_TRUE(media.isPlaying(songAlias));
}

TEST_F(MonitorTest, SongStartedDuringARestIsFollowedAtItsEnd) {
  makeSongs(3, {0, 1, 2});
  player.songStarted = true;
  playbackMonitor();  // a fruitless round: the monitor rests
  media.addSong(songPath(1));
  playing(1);  // the user starts a song that opens now
  nearEnd();
  // The rest left by the first round would otherwise hold this tick back. An open song cancels it,
  // and the new round goes from currentIndex 1 through 2 and 0 back to 1.
  playbackMonitor();
  EXPECT_EQ(opened(), (std::vector<int>{2, 0, 1})) << "no wait for the rest to end";
  EXPECT_TRUE(media.isPlaying(songAlias));
}

TEST_F(MonitorTest, EndOfSongCheckNeedsTheSliderAtItsEnd) {
  makeSongs(4);
  playing(0);
  boxes(true, false);
  // One step short of the end, so nothing may be sent although the random box is set.
  slider(999);
  endOfSongCheck();
  EXPECT_TRUE(media.commands.empty());
  boxes(false, false);
  slider(1000);
  endOfSongCheck();
  EXPECT_TRUE(media.commands.empty()) << "both boxes clear: the monitor moves on";
}

// The song is drawn at random, so the expected tokens are built from the one that was opened. The
// volume is set before play, and the slider goes back to 0 so that the next pass does not see
// another end of song.
TEST_F(MonitorTest, RandomAdvanceStartsARandomSong) {
  makeSongs(5);
  playing(2);
  boxes(true, false);
  slider(1000);
  endOfSongCheck();
  const std::vector<int> o = opened();
  ASSERT_EQ(o.size(), 1u);
  const int song = o[0];
  ASSERT_TRUE(song >= 0 && song < 5);
  EXPECT_EQ(tokens(), (Tokens{"close", "close", "open " + std::to_string(song), "length",
                              "vol 500", "play"}));
  EXPECT_EQ(player.pickedRow, song);
  EXPECT_EQ(selectedSongRow(), song);
  EXPECT_EQ(nowPlaying(), "song" + std::to_string(song) + ".mp3");
  EXPECT_EQ(player.currentIndex, 2) << "the sequence goes on from the song before";
  EXPECT_EQ(gui::controlState(ctl::kPositionSlider), 0);
  EXPECT_TRUE(media.isPlaying(songAlias));
}

TEST_F(MonitorTest, RandomAdvanceWhereNothingOpensGivesUp) {
  makeSongs(4, {0, 1, 2, 3});
  player.songStarted = true;
  boxes(true, false);
  slider(1000);
  endOfSongCheck();
  const std::vector<int> o = opened();
  // The number of draws is bounded by the number of songs. Draws may repeat, so the test checks
  // the count and the range but not that the songs differ.
  EXPECT_EQ(o.size(), 4u) << "one draw per song";
  for (int i : o) EXPECT_TRUE(i >= 0 && i < 4) << i;
  // Resetting the slider is what ends the attempts: the call below finds it below 1000 and sends
  // nothing.
  EXPECT_EQ(gui::controlState(ctl::kPositionSlider), 0);
  media.clearCommands();
  endOfSongCheck();
  EXPECT_TRUE(media.commands.empty());
}

TEST_F(MonitorTest, RandomAdvanceOnAnEmptyTableDoesNothing) {
  player.songStarted = true;
  boxes(true, false);
  slider(1000);
  endOfSongCheck();
  EXPECT_TRUE(media.commands.empty());
}

// One call tries one filter row, the one after the selected row. From row 0 it takes row 1, which
// maps to song 3 and is refused; the slider stays at 1000, so the next call takes row 2, song 5.
TEST_F(MonitorTest, FilterAdvancePlaysTheNextFilterRow) {
  makeSongs(6, {3});
  playing(0);
  filterRows({1, 3, 5});
  gui::listSelectRow(ctl::kFilterList, 0);
  boxes(false, true);
  slider(1000);
  endOfSongCheck();
  EXPECT_EQ(tokens(), (Tokens{"close", "open 3"})) << "song 3 does not open";
  EXPECT_EQ(gui::controlState(ctl::kPositionSlider), 1000);

  media.clearCommands();
  endOfSongCheck();  // the next pass tries the following row
  EXPECT_EQ(tokens(), (Tokens{"close", "open 5", "length", "vol 500", "play"}));
  EXPECT_EQ(gui::listSelectedRow(ctl::kFilterList), 2);
  EXPECT_EQ(player.pickedRow, 1);
  EXPECT_EQ(nowPlaying(), "song5.mp3");
  // Playing from the filter list leaves currentIndex alone, so the plain sequence would go on from
  // song 0.
  EXPECT_EQ(player.currentIndex, 0);
  EXPECT_EQ(gui::controlState(ctl::kPositionSlider), 0);

  // Past the last row nothing happens; the monitor's advance goes on.
  slider(1000);
  media.clearCommands();
  endOfSongCheck();
  EXPECT_TRUE(media.commands.empty());
  EXPECT_TRUE(media.isPlaying(songAlias));
}

TEST_F(MonitorTest, FilterAdvanceOnAnEmptyFilterList) {
  makeSongs(3);
  playing(0);
  filterRows({});
  boxes(false, true);
  slider(1000);
  endOfSongCheck();
  EXPECT_TRUE(media.commands.empty());
}

// The draw is over filter rows, not songs: row 0 maps to song 2 and row 1 to song 4, and pickedRow
// holds the row.
TEST_F(MonitorTest, RandomFilterAdvancePlaysARandomFilterRow) {
  makeSongs(6);
  playing(0);
  filterRows({2, 4});
  boxes(true, true);
  slider(1000);
  endOfSongCheck();
  const std::vector<int> o = opened();
  ASSERT_EQ(o.size(), 1u);
  EXPECT_TRUE(o[0] == 2 || o[0] == 4) << o[0];
  EXPECT_EQ(player.pickedRow, o[0] == 2 ? 0 : 1);
  EXPECT_EQ(gui::listSelectedRow(ctl::kFilterList), player.pickedRow);
  EXPECT_EQ(tokens().back(), "play");
  EXPECT_EQ(nowPlaying(), "song" + std::to_string(o[0]) + ".mp3");
  EXPECT_EQ(player.currentIndex, 0);
}

// Here a call makes a single draw and the failures are counted across calls. With two rows the
// second failure reaches the limit, and only then does the slider go back to 0.
TEST_F(MonitorTest, RandomFilterAdvanceWhereNothingOpensGivesUp) {
  makeSongs(6, {2, 4});
  playing(0);
  filterRows({2, 4});
  boxes(true, true);
  slider(1000);
  endOfSongCheck();
  EXPECT_EQ(gui::controlState(ctl::kPositionSlider), 1000) << "the next pass tries again";
  endOfSongCheck();
  EXPECT_EQ(gui::controlState(ctl::kPositionSlider), 0) << "as many failures as rows";
  EXPECT_EQ(opened().size(), 2u);
  for (int i : opened()) EXPECT_TRUE(i == 2 || i == 4) << i;
  media.clearCommands();
  endOfSongCheck();
  EXPECT_TRUE(media.commands.empty());
}

}  // namespace

namespace {

// Through the event loop: the idle tick starts and follows the songs, and the
// pass that handles a drag of the slider to its end also runs the end-of-song
// step.
TEST_F(MonitorTest, EventLoopDrivesTheAutomaticSide) {
  makeSongs(5);
  media.addSong(songPath(0), 1500);
  // The first tick starts song 0, which is 1500 ms long; the replacement comes with the tick after
  // it.
  runIdleTicks(1);
  EXPECT_TRUE(player.songStarted);
  runIdleTicks(1);  // song 0 is too short: replaced by song 1
  EXPECT_EQ(media.openPath(songAlias), songPath(1));
  EXPECT_EQ(nowPlaying(), "song1");

  boxes(true, false);
  media.clearCommands();
  // The slider's 1000 steps stand for the whole length, so the end maps to a seek to 180000, the
  // length of song 1.
  gui::testing::dragSlider(ctl::kPositionSlider, 1000);
  dispatchUntil(ctl::kPositionSlider);
  const Tokens t = tokens();
  ASSERT_GE(t.size(), 4u);
  EXPECT_EQ(t[0], "seek 180000");
  EXPECT_EQ(t.back(), "play");
  EXPECT_EQ(t[t.size() - 2], "vol 500") << "a random song started in the same pass";
  EXPECT_EQ(gui::controlState(ctl::kPositionSlider), 0);
  // The random start leaves the sequence at song 1, as it does when endOfSongCheck is called
  // directly.
  EXPECT_EQ(player.currentIndex, 1);
}

}  // namespace
