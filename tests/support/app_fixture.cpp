/*
 * Runs the application inside a test and drives its event loop one pass at a time. SetUp installs
 * the virtual clock and the recording media service before buildApplication, so start-up already
 * uses them, and the run helpers decide by each pass's poll result when to stop.
 */
#include "tests/support/app_fixture.h"

#include "app/event_loop.h"
#include "app/startup.h"
#include "playlist/song_table.h"

namespace {
int fixtureArgc = 1;
char fixtureName[] = "orvel-test";
char* fixtureArgv[] = {fixtureName, nullptr};
}  // namespace

void AppFixture::SetUp() {
  clk::useVirtualClock(startTime);
  media::setService(&media);
  gui::testing::clearAnswers();
  ASSERT_TRUE(buildApplication(fixtureArgc, fixtureArgv));
}

void AppFixture::TearDown() {
  // Goes first, while the recorder and the clock are still in place. The service is detached next
  // because media is destroyed with the fixture.
  releaseApplication();
  media::setService(nullptr);
  gui::testing::clearAnswers();
  clk::useRealClock();
}

int AppFixture::runPass() { return runLoopPass(); }

int AppFixture::runUntilIdle(int maxPasses) {
  for (int i = 1; i <= maxPasses; ++i) {
    if (runLoopPass() == gui::kPollIdle) return i;
  }
  // ASSERT macros need a void function, so this records the failure and still returns a count.
  ADD_FAILURE() << "the loop never became idle";
  return maxPasses;
}

void AppFixture::runUntilEvent(int kind) {
  for (int i = 0; i < 100; ++i) {
    const int polled = runLoopPass();
    if (polled == kind) return;
    ASSERT_NE(polled, gui::kPollIdle) << "the event never came";
  }
  FAIL() << "the event never came";
}

void AppFixture::choose(int menuNumber) {
  gui::testing::chooseMenu(menuNumber);
  runUntilEvent(gui::kPollMenu);
}

void AppFixture::runIdleTicks(int n) {
  // Busy passes count towards guard but not done: for n = 2 the limit is 1200 passes.
  for (int done = 0, guard = 0; done < n && guard < n * 100 + 1000; ++guard) {
    if (runLoopPass() == gui::kPollIdle) ++done;
  }
}

void AppFixture::addSongs(const std::vector<std::string>& paths) {
  for (const std::string& p : paths) appendSong(p, displayTitle(p));
}

std::vector<std::string> AppFixture::rows(int column) const {
  std::vector<std::string> out;
  for (int r = 0; r < gui::listRowCount(ctl::kSongList); ++r)
    out.push_back(gui::listCellText(ctl::kSongList, r, column));
  return out;
}

std::vector<std::string> AppFixture::slots() const {
  return {player.songTable.get(), player.songTable.get() + player.songCount};
}
