/*
 * Checks how songs get into the list: dropped files, folders and playlists, the folder scan from
 * the menu and the pop-up of the folder tree. The tests write files under the fixture's directory,
 * start an addition and compare the table slots, the list rows and the total in the status text. A
 * drop is complete once its event has been handled, whereas a menu scan runs on its own thread, so
 * those tests must call waitForScans before they look. The last two tests cover the table limit
 * and a scan running against edits and reads of the same table.
 */
#include "playlist/adding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/controls.h"
#include "app/player_state.h"
#include "platform/clock.h"
#include "platform/gui.h"
#include "platform/gui_testing.h"
#include "playback/media_channel.h"
#include "playlist/list_commands.h"
#include "playlist/song_table.h"
#include "tests/support/app_fixture.h"

namespace t = gui::testing;

class AddingTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    runUntilIdle();  // start-up's own events; the list is still empty
  }
  // Writes the files (empty content) and lets the media double play them, so
  // that the automatic start on idle ticks finds a playable first song.
  std::vector<std::string> makeFiles(const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& n : names) {
      paths.push_back(dir.write(n, "not really audio"));
      media.addSong(paths.back());
    }
    // Paths come back in the order of the names, so tests can refer to them as f[0], f[1] and so
    // on.
    return paths;
  }
  // The example tree: A holds a.mp3 and the folders B (b.mp3, C with c.mp3)
  // and D (d.mp3); WMA files and other files lie beside them.
  std::string exampleTree() {
    makeFiles({"A/a.mp3", "A/B/b.mp3", "A/B/C/c.mp3", "A/D/d.mp3", "A/a.wma", "A/B/C/c.wma",
               "A/readme.txt"});
    return dir.file("A");
  }
  // Empties the table, the rows and the total together. They are separate stores, and clearing
  // just one would leave the next case misaligned.
  void resetList() {
    clearSongTable();
    gui::listClear(ctl::kSongList);
    gui::setStatusText(field::kCount, "");
  }
  void drop(const std::vector<std::string>& paths) {
    t::dropPaths(ctl::kSongList, paths);
    runUntilEvent(gui::kPollDrop);
  }
  // Runs the loop until the scan threads have ended and everything they
  // posted has been handled. The real wait is only for the threads.
  void waitForScans() {
    // The pass limit turns a thread that never ends into a failure instead of a hang. Passes go on
    // during the wait because the scan posts work to this loop.
    for (int i = 0; i < 20000 && runningScans() > 0; ++i) {
      runPass();
      if (runningScans() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // A fatal assertion ends only this helper, and the calling test carries on.
    ASSERT_EQ(runningScans(), 0) << "scan thread did not end";
    // An ended thread may still have posted work in the queue, so the loop has to run dry before
    // results are compared.
    runUntilIdle();
  }
  // Slot i and row i must describe the same song. The counts are compared first so that the loop's
  // indices are valid on both sides. Rows added by dropped files show the extension, "x.mp3"
  // rather than "x", so this check does not suit them.
  void expectAligned() {
    ASSERT_EQ(gui::listRowCount(ctl::kSongList), player.songCount);
    for (int i = 0; i < player.songCount; ++i) {
      ASSERT_EQ(gui::listCellText(ctl::kSongList, i, 0), displayTitle(player.songTable[i])) << "row " << i;
    }
  }
};

// Both kinds of slash end a component, so the dot in "/m.d/folder" does not count. Letter case is
// kept, which matters because the drop rules below treat "MP3" and "mp3" differently.
TEST(DropExtension, LastDotOfTheLastComponent) {
  const struct {
    const char* path;
    const char* extension;
  } cases[] = {
      {"/m/x.mp3", "mp3"}, {"/m/x.MP3", "MP3"},   {"/m/list.m3u", "m3u"}, {"/m/folder", ""},
      {"/m.d/folder", ""}, {"/m/my.folder", "folder"}, {"/m/a.b.mp3", "mp3"}, {"/m/x.", ""},
      {"/m/.mp3", "mp3"},  {"C:\\m.d\\x", ""},     {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(dropExtension(c.path), c.extension) << c.path;
}

// The first item selects how the whole drop is treated. After an mp3 file the other mp3 files are
// added and everything else is skipped; after a folder only that folder is read; with y.wma first
// even the valid x.mp3 is refused.
TEST_F(AddingTest, DropsDecidedByTheFirstItem) {
  const std::vector<std::string> f =
      makeFiles({"x.mp3", "y.wma", "z.mp3", "UP.MP3", "notes.txt", "my.folder/in.mp3", "sub/s.mp3"});
  const std::string x = f[0], y = f[1], z = f[2], up = f[3], txt = f[4];
  const std::string dotted = dir.file("my.folder"), folder = dir.file("sub");
  // Rows and slots are listed apart because the row text depends on the route: a dropped file
  // shows "x.mp3", a file found in a dropped folder shows "s".
  const struct Case {
    const char* name;
    std::vector<std::string> dropped;
    std::vector<std::string> rows;
    std::vector<std::string> slots;
  } cases[] = {
      {"x.mp3 y.wma z.mp3", {x, y, z}, {"x.mp3", "z.mp3"}, {x, z}},
      {"y.wma first", {y, x}, {}, {}},
      {"capital .MP3 first", {up, x}, {}, {}},
      {"capital .MP3 later is skipped", {x, up}, {"x.mp3"}, {x}},
      {"other extension", {txt}, {}, {}},
      {"folder with a dot", {dotted}, {}, {}},
      {"folder first: only the folder", {folder, x, z}, {"s"}, {dir.file("sub/s.mp3")}},
      {"files first: the folder is skipped", {x, folder, z}, {"x.mp3", "z.mp3"}, {x, z}},
      {"a missing path without extension", {dir.file("gone")}, {}, {}},
  };
  for (const Case& c : cases) {
    resetList();
    drop(c.dropped);
    EXPECT_EQ(rows(), c.rows) << c.name;
    EXPECT_EQ(slots(), c.slots) << c.name;
    // resetList blanked this text, so a total of 0 proves that a refused drop writes the total
    // too.
    EXPECT_EQ(gui::statusText(field::kCount), "Σύνολο τραγουδιών: " + std::to_string(c.slots.size()))
        << c.name;
    EXPECT_FALSE(gui::isVisible(ctl::kScanProgress)) << c.name;
  }
}

TEST_F(AddingTest, DroppedFolderAddsItsMp3FilesInTheFindersOrder) {
  const std::string a = exampleTree();
  // A song already in the list shows that a dropped folder appends and does not replace.
  addSongs({"/before/first.mp3"});
  // Work arriving while the folder is scanned: the menu event it raises is
  // thrown away with the other events of the scan.
  gui::post([]() { t::chooseMenu(menu::kClearList); });
  const std::int64_t sleptBefore = clk::virtualSleptMs();
  drop({a});
  // The finder's order is neither sorted nor strictly top-down: a.mp3 comes before the subfolders,
  // yet c.mp3 from the inner folder C comes before b.mp3 from B. The WMA files are left out.
  EXPECT_EQ(rows(), (std::vector<std::string>{"first", "a", "c", "b", "d"}));
  EXPECT_EQ(slots(), (std::vector<std::string>{"/before/first.mp3", a + "/a.mp3", a + "/B/C/c.mp3",
                                               a + "/B/b.mp3", a + "/D/d.mp3"}));
  EXPECT_EQ(gui::statusText(field::kCount), "Σύνολο τραγουδιών: 5");
  // The progress range counts the 4 files found, not the 5 songs in the list afterwards.
  EXPECT_EQ(gui::rangeMax(ctl::kScanProgress), 4);
  EXPECT_FALSE(gui::isVisible(ctl::kScanProgress));
  EXPECT_EQ(t::windowCursorName(), "normal");
  EXPECT_GE(clk::virtualSleptMs() - sleptBefore, 4);
  runUntilIdle();
  EXPECT_EQ(player.songCount, 5);  // the clear-list command was lost
}

TEST_F(AddingTest, DroppedPlaylistReplacesTheListAndTheSongPlaysOn) {
  const std::vector<std::string> f = makeFiles({"x.mp3", "z.mp3"});
  // The #EXTM3U line yields no song and the CRLF endings must not end up in the paths. The test
  // creates no files under /p, and both entries are listed all the same.
  const std::string list = dir.write("list.m3u", "#EXTM3U\r\n/p/one.mp3\r\n/p/two.mp3\r\n");
  addSongs({f[0]});
  ASSERT_EQ(MediaChannel::open(songAlias, f[0]), 1);
  MediaChannel::play(songAlias);
  player.songStarted = true;
  // From here on an empty command list means that replacing the list sent nothing to the playing
  // song.
  media.clearCommands();
  // Only the playlist counts here; the mp3 file after it is not added.
  drop({list, f[1]});
  EXPECT_EQ(rows(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(slots(), (std::vector<std::string>{"/p/one.mp3", "/p/two.mp3"}));
  EXPECT_EQ(gui::statusText(field::kCount), "Σύνολο τραγουδιών: 2");
  EXPECT_TRUE(media.commands.empty());
  EXPECT_TRUE(media.isPlaying(songAlias));
  // A playlist that is not the first item is not opened.
  drop({f[1], list});
  EXPECT_EQ(rows(), (std::vector<std::string>{"one", "two", "z.mp3"}));
}

TEST_F(AddingTest, FolderScanAddsMp3ThenWmaFiles) {
  const std::string a = exampleTree();
  // The answer ends in a slash, and the expected paths still contain just one between folder and
  // file.
  t::answerFolderDialog(a + "/");
  choose(menu::kListFromFolder);
  waitForScans();
  // Two passes over the same tree: four mp3 files first, then the two WMA files, each in the
  // finder's order.
  EXPECT_EQ(rows(), (std::vector<std::string>{"a", "c", "b", "d", "a", "c"}));
  EXPECT_EQ(slots(), (std::vector<std::string>{a + "/a.mp3", a + "/B/C/c.mp3", a + "/B/b.mp3",
                                               a + "/D/d.mp3", a + "/a.wma", a + "/B/C/c.wma"}));
  EXPECT_EQ(gui::statusText(field::kCount), "Σύνολο τραγουδιών: 6");
  EXPECT_FALSE(gui::isVisible(ctl::kScanProgress));
  EXPECT_EQ(t::windowCursorName(), "normal");
}

TEST_F(AddingTest, FolderScanCancelledAddsNothingAndWritesTheTotal) {
  addSongs({"/before/x.mp3"});
  // An empty answer stands for a cancelled dialog. addSongs does not write the total, so the text
  // checked below comes from the cancelled command.
  t::answerFolderDialog("");
  choose(menu::kListFromFolder);
  waitForScans();
  EXPECT_EQ(slots(), std::vector<std::string>{"/before/x.mp3"});
  EXPECT_EQ(gui::statusText(field::kCount), "Σύνολο τραγουδιών: 1");
  EXPECT_FALSE(gui::isVisible(ctl::kScanProgress));
}

TEST_F(AddingTest, TreePopupAddsAFileAsOneSong) {
  const std::vector<std::string> f = makeFiles({"tree/Song.mp3", "tree/list.m3u"});
  // Gives the playlist a real entry. If it were opened, a row "one" would appear in place of
  // "list".
  dir.write("tree/list.m3u", "/p/one.mp3\r\n");
  for (const std::string& path : f) {
    t::rightClickTreePath(ctl::kFolderTree, path);
    runUntilEvent(gui::kPollControl);  // the dispatcher shows the pop-up
    choose(menu::kSearchAndAdd);
    waitForScans();
  }
  EXPECT_EQ(rows(), (std::vector<std::string>{"Song", "list"}));
  EXPECT_EQ(slots(), f);  // a playlist is added as a song, not opened
  EXPECT_EQ(gui::statusText(field::kCount), "Σύνολο τραγουδιών: 2");
}

TEST_F(AddingTest, TreePopupOnAFolderScansIt) {
  const std::string a = exampleTree();
  t::rightClickTreePath(ctl::kFolderTree, a);
  runUntilEvent(gui::kPollControl);
  choose(menu::kSearchAndAdd);
  waitForScans();
  EXPECT_EQ(rows(), (std::vector<std::string>{"a", "c", "b", "d", "a", "c"}));
  EXPECT_EQ(slots()[1], a + "/B/C/c.mp3");
  EXPECT_EQ(gui::statusText(field::kCount), "Σύνολο τραγουδιών: 6");
}

TEST_F(AddingTest, AdditionsStopAtTheTableLimit) {
  // One slot always stays unused: the test expects songTable[most] to be empty even when the list
  // is full.
  const int most = kSongSlots - 1;
  const std::vector<std::string> f =
      makeFiles({"five/1.mp3", "five/2.mp3", "five/3.mp3", "five/4.mp3", "five/5.mp3", "x.mp3"});
  // Leaves room for exactly two songs, so of the five files only 1.mp3 and 2.mp3 get in.
  for (int i = 0; i < most - 2; ++i) appendSong("/fill/" + std::to_string(i) + ".mp3", "fill");
  // A scan thread: two of five fit.
  t::answerFolderDialog(dir.file("five"));
  choose(menu::kListFromFolder);
  waitForScans();
  EXPECT_EQ(player.songCount, most);
  EXPECT_EQ(player.songTable[most - 2], f[0]);
  EXPECT_EQ(player.songTable[most - 1], f[1]);
  EXPECT_EQ(player.songTable[most], "");
  EXPECT_EQ(gui::listRowCount(ctl::kSongList), most);
  EXPECT_EQ(gui::listCellText(ctl::kSongList, most - 1, 0), "2");
  // A dropped folder after one song is deleted: one fits.
  gui::listSelectRow(ctl::kSongList, 0);
  // Deleting row 0 moves every later song down one slot and frees index most - 1, which the first
  // file of the folder then takes.
  deleteSongCommand();
  drop({dir.file("five")});
  EXPECT_EQ(player.songCount, most);
  EXPECT_EQ(player.songTable[most - 1], f[0]);
  // Dropped files: none fit.
  drop({f[5]});
  EXPECT_EQ(player.songCount, most);
  EXPECT_EQ(gui::listRowCount(ctl::kSongList), most);
  EXPECT_EQ(gui::statusText(field::kCount), "Σύνολο τραγουδιών: " + std::to_string(most));
}

// A scan thread appends while the GUI thread deletes and shuffles and another
// thread reads the table as the copy and duration threads do.
TEST_F(AddingTest, ListStaysAlignedWhileAScanAppends) {
  std::vector<std::string> names;
  // The running number makes every path unique, so the comparison at the end notices a lost song
  // as well as a doubled one.
  for (int i = 0; i < 3000; ++i) names.push_back("many/d" + std::to_string(i % 7) + "/song " + std::to_string(i) + ".mp3");
  std::vector<std::string> all = makeFiles(names);

  std::atomic<bool> stopReading{false};
  std::atomic<long> reads{0};
  std::thread reader([&]() {
    while (!stopReading.load()) {
      const int n = songCountNow();
      // Walks back over the last 49 slots, the end where the scan appends. The count may have
      // shrunk since it was read, so an empty path is accepted and simply not counted.
      for (int i = n - 1; i >= 0 && i > n - 50; --i) {
        if (!songAt(i).empty()) ++reads;
      }
    }
  });

  std::vector<std::string> deleted;
  t::answerFolderDialog(dir.file("many") + "/");
  choose(menu::kListFromFolder);
  int commandsDuringScan = 0;
  for (int pass = 0; pass < 20000 && runningScans() > 0; ++pass) {
    runPass();
    if (player.songCount > 1 && pass % 3 == 0) {
      const int row = player.songCount / 2;
      // The path has to be noted before the command removes it, since the final sum needs the
      // deleted songs.
      deleted.push_back(player.songTable[row]);
      gui::listSelectRow(ctl::kSongList, row);
      deleteSongCommand();
      ++commandsDuringScan;
    }
    if (pass % 5 == 0) {
      shuffleCommand();
      ++commandsDuringScan;
    }
    // Checked after every pass and not only at the end, because a later shuffle could hide a
    // misalignment that lasted a short while.
    expectAligned();
  }
  waitForScans();
  stopReading = true;
  // The thread refers to local variables and must be joined before they go; destroying a thread
  // that is still joinable would end the program.
  reader.join();

  expectAligned();
  // Makes sure that edits really took place while the scan was running.
  EXPECT_GT(commandsDuringScan, 0);
  std::vector<std::string> now = slots();
  // Remaining and deleted songs together must equal the files written. Both lists are sorted
  // because shuffling has destroyed the order.
  now.insert(now.end(), deleted.begin(), deleted.end());
  std::sort(now.begin(), now.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(now, all);
}
