// The event loop: poll results, the idle tick, the first pass, resizing and
// the close request.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/controls.h"
#include "app/event_loop.h"
#include "app/player_state.h"
#include "app/startup.h"
#include "tests/support/app_fixture.h"

namespace {

// Kept at file level because countHook takes no arguments; SetUp resets it, so no count carries
// over between tests.
int hookCalls = 0;
void countHook() { ++hookCalls; }

// Puts a counting hook in place of the first-pass hook for the length of each test. It is set
// before the test body runs a pass and removed before the base fixture is torn down.
class EventLoopTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    hookCalls = 0;
    firstPassHook = countHook;
  }
  void TearDown() override {
    firstPassHook = nullptr;
    AppFixture::TearDown();
  }
};

TEST_F(EventLoopTest, IdlePollRunsTheTickAndItsSleep) {
  runUntilIdle();
  const auto slept = clk::virtualSleptMs();
  // Passes that handle a stray message do not sleep; the idle one sleeps 10 ms.
  runUntilIdle();
  // Exactly 10 means one idle tick ran: the second runUntilIdle stops at its first idle pass, and
  // the passes before it add nothing.
  EXPECT_EQ(clk::virtualSleptMs() - slept, 10);
  EXPECT_EQ(player.currentHour, startTime.hour);
}

TEST_F(EventLoopTest, MessageWithoutEventSkipsTheIdleTick) {
  runUntilIdle();
  bool ran = false;
  // The posted function runs inside the poll, so the pass has handled a message but has no menu,
  // control or idle result to report.
  gui::post([&ran] { ran = true; });
  const auto slept = clk::virtualSleptMs();
  const int result = runPass();
  EXPECT_TRUE(ran);
  EXPECT_NE(result, gui::kPollIdle);
  EXPECT_NE(result, gui::kPollMenu);
  EXPECT_NE(result, gui::kPollControl);
  EXPECT_EQ(clk::virtualSleptMs(), slept);
  runUntilIdle();  // and the loop comes back to idle ticks
}

TEST_F(EventLoopTest, FirstPassRunsTheColourHookOnceWhateverItPolled) {
  // The waiting message keeps the first pass from being an idle one, which shows that the hook
  // does not depend on the idle tick.
  gui::post([] {});
  runPass();
  EXPECT_TRUE(player.firstPassDone);
  EXPECT_EQ(hookCalls, 1);
  runIdleTicks(5);
  EXPECT_EQ(hookCalls, 1);
}

TEST_F(EventLoopTest, ShortcutsWinOverTheFindBox) {
  runUntilIdle();
  // Delete and Ctrl+C mean something to a text box too, so the unchanged "abc" shows that the key
  // went to the menu command instead.
  gui::testing::typeText(ctl::kFindBox, "abc");
  runUntilIdle();
  ASSERT_EQ(gui::controlText(ctl::kFindBox), "abc");
  struct Case {
    gui::Key key;
    int menu;
  };
  const Case cases[] = {{gui::Key::kDelete, menu::kDeleteSong},
                        {gui::Key::kCtrlC, menu::kCopySong},
                        {gui::Key::kF5, menu::kShuffle},
                        {gui::Key::kCtrlUp, menu::kMoveUp},
                        {gui::Key::kCtrlDown, menu::kMoveDown}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menu);
    // Focus is set again in each round, so every key starts in the find box whatever the handler
    // before it did.
    gui::setFocus(ctl::kFindBox);
    gui::testing::pressKey(c.key, ctl::kFindBox);
    runUntilEvent(gui::kPollMenu);
    EXPECT_EQ(player.lastMenu, c.menu);
    EXPECT_EQ(gui::controlText(ctl::kFindBox), "abc");
  }
}

TEST_F(EventLoopTest, WideningStretchesTheAnchoredControlsOnly) {
  runUntilIdle();
  const gui::Rect client = gui::clientRect(win::kMain);
  gui::resizeWindow(win::kMain, 800, 530);
  runUntilIdle();
  const gui::Rect grown = gui::clientRect(win::kMain);
  // Growth is taken from the client area, so the size of the window's frame drops out of the
  // figures below.
  const int dw = grown.w - client.w;
  const int dh = grown.h - client.h;
  ASSERT_EQ(dw, 200);
  ASSERT_EQ(dh, 100);
  struct Case {
    int control;
    gui::Rect rect;
  };
  // Start-up rectangles plus the growth: the now-playing label goes from 580 to 780 wide, the
  // splitter from 597 x 190 to 797 x 290. The rows from kTimeLabel on have no dw or dh and must
  // stay where they were.
  const Case cases[] = {
      {ctl::kNowPlayingLabel, {10, 4, 580 + dw, 46}},
      {ctl::kPositionSlider, {10, 121, 580 + dw, 25}},
      {ctl::kNextSongLabel, {10, 156, 580 + dw, 25}},
      {ctl::kListSplitter, {2, 190, 597 + dw, 190 + dh}},
      {ctl::kFilterList, {2, 190, 600 + dw, 195 + dh}},
      {ctl::kTimeLabel, {233, 55, 150, 55}},
      {ctl::kStopButton, {120, 55, 55, 55}},
      {ctl::kVolumeSlider, {400, 72, 117, 25}},
      {ctl::kFindNextButton, {652, 79, 30, 28}},
      {ctl::kProgrammeButton, {865, 61, 135, 35}},
  };
  for (const Case& c : cases) EXPECT_EQ(gui::controlRect(c.control), c.rect) << c.control;
  // Both panes share the new width in the kept proportion of one half.
  const int panes = 597 + dw - 7;
  // 597 + 200 - 7 leaves 790 pixels beside the bar, 395 for each pane; the tolerance of 1 allows
  // for rounding.
  EXPECT_NEAR(gui::controlRect(ctl::kFolderTree).w, panes / 2, 1);
  EXPECT_NEAR(gui::controlRect(ctl::kSongList).w, panes - panes / 2, 1);
  EXPECT_EQ(gui::controlRect(ctl::kSongList).h, 190 + dh);
}

TEST_F(EventLoopTest, DraggedSplitterProportionSurvivesResizing) {
  runUntilIdle();
  gui::testing::dragSplitter(ctl::kListSplitter, 150);
  runUntilIdle();
  EXPECT_EQ(gui::controlRect(ctl::kFolderTree).w, 150);
  // Read after the drag, so it is the proportion the user chose: about 150 of 590, or some 226 of
  // the 890 pixels left after the resize.
  const double proportion = gui::splitterProportion(ctl::kListSplitter);
  gui::resizeWindow(win::kMain, 900, 430);
  runUntilIdle();
  const int panes = gui::controlRect(ctl::kListSplitter).w - 7;
  EXPECT_NEAR(gui::controlRect(ctl::kFolderTree).w, proportion * panes, 1.0);
  // Zero is a valid position: the tree pane may be closed completely, with no minimum width.
  gui::testing::dragSplitter(ctl::kListSplitter, 0);
  runUntilIdle();
  EXPECT_EQ(gui::controlRect(ctl::kFolderTree).w, 0);
}

TEST_F(EventLoopTest, CloseRequestSavesTheListAndEndsTheLoop) {
  runUntilIdle();
  addSongs({"/music/a.mp3", "/music/b.mp3"});
  gui::testing::requestClose(win::kMain);
  runUntilEvent(gui::kPollClose);
  EXPECT_TRUE(player.quitRequested);
  // The close request only marks the quit; the window outlives the pass that handled it.
  EXPECT_TRUE(gui::windowExists(win::kMain));
  const std::string last = std::string(getenv("XDG_DATA_HOME")) + "/last.m3u";
  // Opened as binary so that the "\r\n" line ends are compared byte for byte.
  std::ifstream in(last, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "/music/a.mp3\r\n/music/b.mp3\r\n");
  runEventLoop();  // returns at once: quit was asked
}

using EventLoopDeathTest = EventLoopTest;

TEST_F(EventLoopDeathTest, ShutDownEndsTheProcessWithCodeZero) {
  // In this style the child process runs the test binary afresh up to the statement below, rather
  // than going on from a fork of a process that may have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement must end the process itself: if shutDown returned, the test would fail.
  EXPECT_EXIT(
      {
        gui::testing::requestClose(win::kMain);
        runEventLoop();
        shutDown();
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
