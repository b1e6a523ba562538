// The dispatch tables: every entry reachable through the event path, and
// numbers without an entry changing nothing.
#include <gtest/gtest.h>

#include <set>

#include "app/controls.h"
#include "app/dispatch.h"
#include "app/player_state.h"
#include "tests/support/app_fixture.h"

namespace {

class DispatchTest : public AppFixture {
 protected:
  // Dialogs a handler may open answer "cancel" at once.
  void cancelDialogs() {
    // Four rounds cover a handler that opens several dialogs in a row. The menu test calls
    // clearAnswers after each entry, so unused answers do not reach the next handler.
    for (int i = 0; i < 4; ++i) {
      gui::testing::answerMessageBox(gui::kResultCancel);
      gui::testing::answerFileDialog("");
      gui::testing::answerFolderDialog("");
      gui::testing::answerColourDialog(false, 0);
    }
  }
};

TEST_F(DispatchTest, TablesHoldEachNumberOnceAndOnlyKnownNumbers) {
  // The checks run from table to set, so a number added to either dispatch table must be added
  // here as well.
  const std::set<int> controls = {7, 10, 11, 12, 13, 15, 26, 28, 35, 36, 47, 49, 51, 54, 55, 56, 201,
                                  59, 60, 401, 500, 501, 503, 504, 506, 507, 509, 510, 512, 513, 66};
  const std::set<int> menus = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 20, 102, 103, 116, 117, 121, 600};
  int n = 0;
  const ControlHandler* ct = controlTable(n);
  std::set<int> seen;
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(controls.count(ct[i].control)) << ct[i].control;
    // insert reports false in second when the number was already seen, which is how a duplicate
    // entry shows up.
    EXPECT_TRUE(seen.insert(ct[i].control).second) << ct[i].control;
    EXPECT_NE(ct[i].handler, nullptr) << ct[i].control;
  }
  const MenuHandler* mt = menuTable(n);
  // Control and menu numbers overlap (7, 10, 11 and 12 are in both sets), so the numbers seen so
  // far must be forgotten before the menu pass.
  seen.clear();
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(menus.count(mt[i].menu)) << mt[i].menu;
    EXPECT_TRUE(seen.insert(mt[i].menu).second) << mt[i].menu;
    EXPECT_NE(mt[i].handler, nullptr) << mt[i].menu;
  }
}

TEST_F(DispatchTest, EveryMenuEntryRunsThroughTheEventPath) {
  runUntilIdle();
  addSongs({"/music/one.mp3", "/music/two.mp3", "/music/three.mp3"});
  int n = 0;
  const MenuHandler* mt = menuTable(n);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(mt[i].menu);
    cancelDialogs();
    // This entry belongs to the folder tree's pop-up, not to the menu bar, so the pop-up is opened
    // before the choice is made.
    if (mt[i].menu == menu::kSearchAndAdd) gui::showPopupMenu(menu::kTreePopup);
    gui::testing::chooseMenu(mt[i].menu);
    runUntilEvent(gui::kPollMenu);
    EXPECT_EQ(player.lastMenu, mt[i].menu);
    // Lets work the handler left behind finish while its cancel answers are still queued.
    runUntilIdle();
    gui::testing::clearAnswers();
  }
}

TEST_F(DispatchTest, RightClicksShowTheirPopups) {
  runUntilIdle();
  addSongs({"/music/one.mp3", "/music/two.mp3"});
  EXPECT_EQ(gui::testing::shownPopup(), -1);
  gui::testing::rightClickRow(ctl::kSongList, 1);
  runUntilEvent(gui::kPollControl);
  EXPECT_EQ(gui::testing::shownPopup(), menu::kSongPopup);
  // The right click also selects the row. A selected row is a table index, so the pop-up's
  // commands act on the song that was clicked.
  EXPECT_EQ(gui::listSelectedRow(ctl::kSongList), 1);
  gui::testing::chooseMenu(menu::kCopySong);  // closes it
  runUntilEvent(gui::kPollMenu);
  EXPECT_EQ(player.lastMenu, menu::kCopySong);
  EXPECT_EQ(gui::testing::shownPopup(), -1);

  // Left clicks and double clicks show no pop-up.
  gui::testing::clickRow(ctl::kSongList, 0);
  runUntilEvent(gui::kPollControl);
  EXPECT_EQ(gui::testing::shownPopup(), -1);

  gui::testing::rightClickTreePath(ctl::kFolderTree, dir.path());
  runUntilEvent(gui::kPollControl);
  EXPECT_EQ(gui::testing::shownPopup(), menu::kTreePopup);
}

TEST_F(DispatchTest, NumbersWithoutHandlerChangeNothing) {
  runUntilIdle();
  addSongs({"/music/one.mp3"});
  EXPECT_FALSE(dispatchControl(ctl::kNowPlayingLabel, gui::kLeftClick));
  EXPECT_FALSE(dispatchControl(ctl::kListSplitter, gui::kLeftClick));
  EXPECT_FALSE(dispatchMenu(9999));
  // The same rule through the event path: a click on a control without an entry leaves both the
  // table and the list rows as they were.
  gui::testing::click(ctl::kTimeLabel);
  runUntilIdle();
  EXPECT_EQ(player.songCount, 1);
  EXPECT_EQ(gui::listRowCount(ctl::kSongList), 1);
}

}  // namespace
