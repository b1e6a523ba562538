/*
 * Exercises the commands that edit the song list: delete, move, shuffle, clear and delete all,
 * raised from the menu or by shortcut keys. Each test fills the list, selects a row where needed,
 * runs a command and checks that table slots and list rows still agree. The tests also fix the
 * side effects that differ between commands: the selection, currentIndex and whether the total is
 * rewritten. addSongs leaves the total alone, so any text found there was written by the command
 * or by the test itself.
 */
#include "playlist/list_commands.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/player_state.h"
#include "platform/gui.h"
#include "platform/gui_testing.h"
#include "playlist/song_table.h"
#include "tests/support/app_fixture.h"

namespace t = gui::testing;

namespace {

// Gives the same paths on every call, so a test can call it again for the expected list.
std::vector<std::string> songPaths(int n) {
  std::vector<std::string> paths;
  for (int i = 0; i < n; ++i) paths.push_back("/music/song" + std::to_string(i) + ".mp3");
  return paths;
}

}  // namespace

class ListCommandsTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    runUntilIdle();  // start-up's own events; the list is still empty
  }
  // Derived from the current slots, so comparing rows(0) with this checks the rows against the
  // table and not the order, which needs its own check.
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const std::string& s : slots()) out.push_back(displayTitle(s));
    return out;
  }
  void select(int row) { gui::listSelectRow(ctl::kSongList, row); }
};

// Song 4 moves up into row 3 and the selection stays on that row number. Slot 9, the former last
// one, must be emptied.
TEST_F(ListCommandsTest, DeleteRowThreeOfTen) {
  addSongs(songPaths(10));
  select(3);
  media.clearCommands();
  choose(menu::kDeleteSong);
  std::vector<std::string> expected = songPaths(10);
  expected.erase(expected.begin() + 3);
  EXPECT_EQ(slots(), expected);
  EXPECT_EQ(rows(0), titles());
  EXPECT_EQ(player.songTable[9], "");
  EXPECT_EQ(gui::statusText(field::kCount), "Σύνολο τραγουδιών: 9");
  EXPECT_EQ(gui::listSelectedRow(ctl::kSongList), 3);
  EXPECT_EQ(gui::listCellText(ctl::kSongList, 3, 0), "song4");
  EXPECT_TRUE(gui::hasFocus(ctl::kSongList));
  EXPECT_TRUE(media.commands.empty());
}

TEST_F(ListCommandsTest, DeleteTheLastRowLeavesNoSelection) {
  addSongs(songPaths(10));
  select(9);
  choose(menu::kDeleteSong);
  EXPECT_EQ(player.songCount, 9);
  EXPECT_EQ(gui::listRowCount(ctl::kSongList), 9);
  EXPECT_EQ(gui::statusText(field::kCount), "Σύνολο τραγουδιών: 9");
  // Row 9 no longer exists after the delete, and the selection does not fall back to row 8.
  EXPECT_EQ(gui::listSelectedRow(ctl::kSongList), -1);
}

TEST_F(ListCommandsTest, DeleteWithoutSelectionDoesNothing) {
  addSongs(songPaths(3));
  choose(menu::kDeleteSong);
  EXPECT_EQ(slots(), songPaths(3));
  // Still empty, so a delete without a selection does not even rewrite the total.
  EXPECT_EQ(gui::statusText(field::kCount), "");
}

TEST_F(ListCommandsTest, DeleteKeyActsEvenWithTheFocusInTheFindBox) {
  addSongs(songPaths(3));
  gui::setControlText(ctl::kFindBox, "song");
  select(0);
  gui::setFocus(ctl::kFindBox);
  // The key goes to the find box but acts on the selected song, and the text in the box must
  // survive.
  t::pressKey(gui::Key::kDelete, ctl::kFindBox);
  runUntilEvent(gui::kPollMenu);
  EXPECT_EQ(slots(), (std::vector<std::string>{"/music/song1.mp3", "/music/song2.mp3"}));
  EXPECT_EQ(gui::controlText(ctl::kFindBox), "song");
}

TEST_F(ListCommandsTest, MovesUpAndDown) {
  const struct Case {
    const char* name;
    int selected;
    int menuNumber;
    // For example {0, 2, 1, 3}: moving row 2 up puts song 2 in row 1 and song 1 in row 2. The
    // selection follows the moved song, so selectedAfter is 1.
    std::vector<int> order;  // songs by their former index
    int selectedAfter;
  } cases[] = {
      {"up from the middle", 2, menu::kMoveUp, {0, 2, 1, 3}, 1},
      {"down from the middle", 1, menu::kMoveDown, {0, 2, 1, 3}, 2},
      {"up on the first row", 0, menu::kMoveUp, {0, 1, 2, 3}, 0},
      {"down on the last row", 3, menu::kMoveDown, {0, 1, 2, 3}, 3},
      {"up from the last row", 3, menu::kMoveUp, {0, 1, 3, 2}, 2},
      {"down from the first row", 0, menu::kMoveDown, {1, 0, 2, 3}, 1},
      {"up without selection", -1, menu::kMoveUp, {0, 1, 2, 3}, -1},
      {"down without selection", -1, menu::kMoveDown, {0, 1, 2, 3}, -1},
  };
  const std::vector<std::string> paths = songPaths(4);
  for (const Case& c : cases) {
    clearSongTable();
    gui::listClear(ctl::kSongList);
    addSongs(paths);
    // Gives every row a different duration. It exists only in the list's second column, so a move
    // that rebuilt just the titles would be caught.
    for (int r = 0; r < 4; ++r) gui::setListCellText(ctl::kSongList, r, 1, "0:0" + std::to_string(r));
    select(c.selected);
    choose(c.menuNumber);
    std::vector<std::string> expectedSlots, expectedDurations;
    for (int i : c.order) {
      expectedSlots.push_back(paths[static_cast<std::size_t>(i)]);
      expectedDurations.push_back("0:0" + std::to_string(i));
    }
    EXPECT_EQ(slots(), expectedSlots) << c.name;
    EXPECT_EQ(rows(0), titles()) << c.name;
    EXPECT_EQ(rows(1), expectedDurations) << c.name;  // the duration travels with its song
    EXPECT_EQ(gui::listSelectedRow(ctl::kSongList), c.selectedAfter) << c.name;
  }
}

TEST_F(ListCommandsTest, ShortcutsRaiseTheMoves) {
  addSongs(songPaths(3));
  select(0);
  t::pressKey(gui::Key::kCtrlDown, ctl::kSongList);
  runUntilEvent(gui::kPollMenu);
  // The second press relies on the selection having followed song 0 to row 1; together the two
  // presses carry it from row 0 to row 2.
  t::pressKey(gui::Key::kCtrlDown, ctl::kSongList);
  runUntilEvent(gui::kPollMenu);
  EXPECT_EQ(slots(), (std::vector<std::string>{"/music/song1.mp3", "/music/song2.mp3", "/music/song0.mp3"}));
  t::pressKey(gui::Key::kCtrlUp, ctl::kSongList);
  runUntilEvent(gui::kPollMenu);
  EXPECT_EQ(slots(), (std::vector<std::string>{"/music/song1.mp3", "/music/song0.mp3", "/music/song2.mp3"}));
  EXPECT_EQ(gui::listSelectedRow(ctl::kSongList), 1);
}

TEST_F(ListCommandsTest, ShuffleOfNoneOrOneSongKeepsTheList) {
  choose(menu::kShuffle);
  EXPECT_EQ(player.songCount, 0);
  EXPECT_EQ(gui::listRowCount(ctl::kSongList), 0);
  addSongs({"/one/Only.mp3"});
  // One song has no other order, but its row is still rewritten: "Only.mp3" becomes "Only".
  gui::setListCellText(ctl::kSongList, 0, 0, "Only.mp3");  // as a drop shows it
  choose(menu::kShuffle);
  EXPECT_EQ(slots(), std::vector<std::string>{"/one/Only.mp3"});
  EXPECT_EQ(rows(0), std::vector<std::string>{"Only"});
}

TEST_F(ListCommandsTest, ShuffleOfThreeReachesEveryOrder) {
  const std::vector<std::string> paths = {"/s/a.mp3", "/s/b.mp3", "/s/c.mp3"};
  addSongs(paths);
  // Shuffling clears the duration column, as the three empty cells below show; this one starts
  // filled so that the loss is visible.
  gui::setListCellText(ctl::kSongList, 1, 1, "3:00");
  player.currentIndex = 2;
  gui::setStatusText(field::kCount, "older text");
  select(1);
  media.clearCommands();
  choose(menu::kShuffle);  // once through the menu ...
  EXPECT_EQ(gui::listSelectedRow(ctl::kSongList), -1);
  EXPECT_EQ(rows(1), (std::vector<std::string>{"", "", ""}));
  std::map<std::string, int> seen;
  // 600 rounds over 3! = 6 orders give 100 each, with a standard deviation of sqrt(600 * 1/6 *
  // 5/6), about 9.1. Every round shuffles the result of the one before.
  const int rounds = 600;
  for (int i = 0; i < rounds; ++i) {
    shuffleCommand();  // ... then straight away, the same code
    ASSERT_EQ(rows(0), titles());
    std::string order;
    // Character 3 of "/s/a.mp3" is the letter, so an order is recorded as a key such as "bca".
    for (const std::string& s : slots()) order += s.substr(3, 1);
    ++seen[order];
  }
  EXPECT_EQ(seen.size(), 6u);
  for (const auto& [order, count] : seen) {
    EXPECT_EQ(order.size(), 3u);
    // Each order is expected 100 times; 45..155 is more than five standard
    // deviations either side.
    EXPECT_GT(count, 45) << order;
    EXPECT_LT(count, 155) << order;
  }
  // currentIndex keeps its number, although the song in that slot may now be another one.
  EXPECT_EQ(player.currentIndex, 2);
  EXPECT_EQ(gui::statusText(field::kCount), "older text");
  EXPECT_TRUE(media.commands.empty());
}

TEST_F(ListCommandsTest, ClearListEmptiesWithoutAskingOrRewritingTheTotal) {
  addSongs(songPaths(5));
  player.currentIndex = 4;
  gui::setStatusText(field::kCount, "Σύνολο τραγουδιών: 5");
  choose(menu::kClearList);
  EXPECT_EQ(player.songCount, 0);
  EXPECT_EQ(player.currentIndex, 0);
  EXPECT_EQ(gui::listRowCount(ctl::kSongList), 0);
  EXPECT_EQ(player.songTable[0], "");
  // The total keeps its old text although the count is 0. This sets clearing apart from deleting
  // the whole list, which rewrites it.
  EXPECT_EQ(gui::statusText(field::kCount), "Σύνολο τραγουδιών: 5");
  EXPECT_TRUE(t::shownMessages().empty());
  // A song added now goes to slot and row 0.
  addSongs({"/new/first.mp3"});
  EXPECT_EQ(player.songTable[0], "/new/first.mp3");
  EXPECT_EQ(gui::listCellText(ctl::kSongList, 0, 0), "first");
}

// Anything but yes, cancel included, must leave slots, rows and total untouched.
TEST_F(ListCommandsTest, DeleteWholeListOnlyOnYes) {
  const struct {
    int answer;
    bool empties;
  } cases[] = {{gui::kResultNo, false}, {gui::kResultCancel, false}, {gui::kResultYes, true}};
  for (const auto& c : cases) {
    clearSongTable();
    gui::listClear(ctl::kSongList);
    addSongs(songPaths(4));
    gui::setStatusText(field::kCount, "Σύνολο τραγουδιών: 4");
    // Removes what the previous round left behind; every round expects exactly one message and its
    // own answer.
    t::clearAnswers();
    t::answerMessageBox(c.answer);
    choose(menu::kDeleteWholeList);
    EXPECT_EQ(t::shownMessages(),
              std::vector<std::string>{"Είστε σίγουροι ότι θέλετε να διαγράψετε την λίστα;"});
    if (c.empties) {
      EXPECT_EQ(player.songCount, 0);
      EXPECT_EQ(gui::listRowCount(ctl::kSongList), 0);
      EXPECT_EQ(gui::statusText(field::kCount), "Σύνολο τραγουδιών: 0");
    } else {
      EXPECT_EQ(slots(), songPaths(4)) << c.answer;
      EXPECT_EQ(gui::listRowCount(ctl::kSongList), 4);
      EXPECT_EQ(gui::statusText(field::kCount), "Σύνολο τραγουδιών: 4");
    }
  }
}
