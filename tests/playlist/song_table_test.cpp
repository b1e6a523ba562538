#include "playlist/song_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/controls.h"
#include "app/player_state.h"
#include "platform/gui.h"
#include "tests/support/app_fixture.h"

namespace {

struct TitleCase {
  const char* path;
  const char* title;
};

}  // namespace

TEST(DisplayTitle, DropsTheLastFourCharactersOfTheFilePart) {
  const TitleCase cases[] = {
      {"C:\\Music\\Song One.mp3", "Song One"},
      {"D:\\x\\Track.wma", "Track"},
      {"E:\\y\\clip.flac", "clip."},
      {"/home/u/Music/Song One.mp3", "Song One"},
      {"", ""},
      {"a.b", ""},
      {"abcd", ""},
      {"abcde", "a"},
      {"/music/dir/", ""},
      {"a/b\\c.mp3", "c"},
      {"a\\b/c.mp3", "c"},
      {"no separators.mp3", "no separators"},
      {"song.mp3   ", "song.mp"},  // trailing spaces are dropped first
      // UTF-8: characters, never bytes.
      {"/μουσική/Τραγούδι.mp3", "Τραγούδι"},
      {"/x/Ωδή.μπ3", "Ωδή"},
      {"/x/ab€€€€", "ab"},
      {"/x/a😀.mp3", "a😀"},
      {"/x/😀😀😀😀", ""},
      // Bytes that are not UTF-8 count one each (Windows-1253 Greek here).
      {"/x/\xD4\xF1\xE1\xE3\xEF\xfd\xe4\xe9.mp3", "\xD4\xF1\xE1\xE3\xEF\xfd\xe4\xe9"},
      {"\xE1\xE2\xE3\xE4\xE5", "\xE1"},
      {"xab\xCE\xA9\xCE", "x"},           // a cut-off sequence at the end is one byte
      {"\xC0\x80xyz1", "\xC0\x80"},       // over-long form: a character per byte
      {"\xED\xA0\x80zzz", "\xED\xA0"},    // surrogate form: a character per byte
  };
  for (const TitleCase& c : cases) EXPECT_EQ(displayTitle(c.path), c.title) << c.path;
}

TEST(PathParts, SplitAtTheLastSeparator) {
  const struct {
    const char* path;
    const char* file;
    const char* folder;
  } cases[] = {
      {"C:\\Music\\a.mp3", "a.mp3", "C:\\Music\\"}, {"/m/b/c.mp3", "c.mp3", "/m/b/"},
      {"a.mp3", "a.mp3", ""},                      {"/m/", "", "/m/"},
      {"x\\y/z", "z", "x\\y/"},                    {"x/y\\z", "z", "x/y\\"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(filePart(c.path), c.file) << c.path;
    EXPECT_EQ(folderPart(c.path), c.folder) << c.path;
  }
}

class SongTableTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    runUntilIdle();  // start-up's own events; the list is still empty
  }
  // Every row shows the display title of its slot and the counts agree.
  void expectAligned() {
    ASSERT_EQ(gui::listRowCount(ctl::kSongList), player.songCount);
    for (int i = 0; i < player.songCount; ++i) {
      ASSERT_EQ(gui::listCellText(ctl::kSongList, i, 0), displayTitle(player.songTable[i])) << i;
    }
  }
};

TEST_F(SongTableTest, AppendStoresPathAndRowAndRemoveMovesLaterSongsDown) {
  EXPECT_TRUE(appendSong("/m/one.mp3", "one.mp3"));
  EXPECT_TRUE(appendSong("/m/two.mp3", "two"));
  EXPECT_TRUE(appendSong("/m/three.mp3", "three"));
  EXPECT_EQ(player.songCount, 3);
  EXPECT_EQ(gui::listCellText(ctl::kSongList, 0, 0), "one.mp3");
  EXPECT_EQ(songAt(1), "/m/two.mp3");
  EXPECT_EQ(songAt(3), "");
  EXPECT_EQ(songAt(-1), "");
  EXPECT_EQ(songCountNow(), 3);

  removeSong(0);
  EXPECT_EQ(player.songCount, 2);
  EXPECT_EQ(player.songTable[0], "/m/two.mp3");
  EXPECT_EQ(player.songTable[1], "/m/three.mp3");
  EXPECT_EQ(player.songTable[2], "");
  EXPECT_EQ(gui::statusText(field::kCount), "Σύνολο τραγουδιών: 2");
  removeSong(2);   // past the last song: nothing
  removeSong(-1);
  EXPECT_EQ(player.songCount, 2);
}

TEST_F(SongTableTest, ClearEmptiesEverySlotAndResetsTheCurrentSong) {
  addSongs({"/a.mp3", "/b.mp3"});
  player.currentIndex = 1;
  gui::setStatusText(field::kCount, "Σύνολο τραγουδιών: 2");
  clearSongTable();
  EXPECT_EQ(player.songCount, 0);
  EXPECT_EQ(player.currentIndex, 0);
  EXPECT_EQ(player.songTable[0], "");
  EXPECT_EQ(player.songTable[1], "");
  // Rows and the total are the callers' business.
  EXPECT_EQ(gui::listRowCount(ctl::kSongList), 2);
  EXPECT_EQ(gui::statusText(field::kCount), "Σύνολο τραγουδιών: 2");
}

TEST_F(SongTableTest, TableLimitRefusesFurtherSongsAndKeepsTheListAligned) {
  for (int i = 0; i < kSongSlots - 1; ++i) {
    ASSERT_TRUE(appendSong("/s/" + std::to_string(i) + ".mp3", std::to_string(i)));
  }
  EXPECT_EQ(player.songCount, kSongSlots - 1);
  EXPECT_FALSE(appendSong("/s/extra.mp3", "extra"));
  EXPECT_FALSE(appendSongFromThread("/s/extra.mp3", "extra"));
  runUntilIdle();
  EXPECT_EQ(player.songCount, kSongSlots - 1);
  EXPECT_EQ(gui::listRowCount(ctl::kSongList), kSongSlots - 1);
  EXPECT_EQ(player.songTable[kSongSlots - 1], "");
  // Removing the first song of a full table moves the last slot down too.
  removeSong(0);
  EXPECT_EQ(player.songTable[0], "/s/1.mp3");
  EXPECT_EQ(player.songTable[kSongSlots - 3], "/s/100000.mp3");
  EXPECT_EQ(player.songTable[kSongSlots - 2], "");
  gui::listRemoveRow(ctl::kSongList, 0);
  EXPECT_TRUE(appendSong("/s/again.mp3", "again"));
  EXPECT_EQ(player.songTable[kSongSlots - 2], "/s/again.mp3");
  EXPECT_FALSE(appendSong("/s/extra.mp3", "extra"));
  EXPECT_EQ(gui::listRowCount(ctl::kSongList), player.songCount);
}

TEST_F(SongTableTest, PostedAppendRunsOnTheGuiThreadWithItsFollowUp) {
  int followUps = 0;
  EXPECT_TRUE(appendSongFromThread("/p/posted.mp3", "posted", [&followUps]() { ++followUps; }));
  EXPECT_EQ(player.songCount, 0);  // not before the loop has run it
  runUntilIdle();
  EXPECT_EQ(player.songCount, 1);
  EXPECT_EQ(player.songTable[0], "/p/posted.mp3");
  EXPECT_EQ(gui::listCellText(ctl::kSongList, 0, 0), "posted");
  EXPECT_EQ(followUps, 1);
}

TEST_F(SongTableTest, MoveListRowCarriesEveryColumn) {
  addSongs({"/0.mp3", "/1.mp3", "/2.mp3", "/3.mp3", "/4.mp3"});
  for (int r = 0; r < 5; ++r) gui::setListCellText(ctl::kSongList, r, 1, "d" + std::to_string(r));
  auto column = [](int c) {
    std::vector<std::string> out;
    for (int r = 0; r < gui::listRowCount(ctl::kSongList); ++r) {
      out.push_back(gui::listCellText(ctl::kSongList, r, c));
    }
    return out;
  };
  moveListRow(ctl::kSongList, 0, 3);  // longer moves shift the rows between
  EXPECT_EQ(column(0), (std::vector<std::string>{"1", "2", "3", "0", "4"}));
  EXPECT_EQ(column(1), (std::vector<std::string>{"d1", "d2", "d3", "d0", "d4"}));
  moveListRow(ctl::kSongList, 4, 1);
  EXPECT_EQ(column(0), (std::vector<std::string>{"1", "4", "2", "3", "0"}));
  EXPECT_EQ(column(1), (std::vector<std::string>{"d1", "d4", "d2", "d3", "d0"}));
  // A negative or missing target, or a missing source, changes nothing.
  for (auto [from, to] : {std::pair{1, -1}, std::pair{1, 5}, std::pair{7, 0}, std::pair{-1, 0}}) {
    moveListRow(ctl::kSongList, from, to);
  }
  EXPECT_EQ(column(0), (std::vector<std::string>{"1", "4", "2", "3", "0"}));
}

// A column narrowed to zero width ends the columns that move: it and the
// columns after it keep their texts in place.
TEST_F(SongTableTest, MoveListRowStopsAtAZeroWidthColumn) {
  constexpr int kList = 9901;  // a list of our own, beside the song list
  ASSERT_TRUE(gui::useWindow(win::kMain));
  ASSERT_TRUE(gui::makeControl(kList, gui::ControlKind::kListView, {0, 0, 300, 100}, ""));
  for (int width : {100, 0, 100}) gui::addListColumn(kList, "c", width);
  ASSERT_EQ(gui::listColumnWidth(kList, 1), 0);
  for (int r = 0; r < 3; ++r) {
    gui::listAppend(kList, "t" + std::to_string(r));
    gui::setListCellText(kList, r, 1, "m" + std::to_string(r));
    gui::setListCellText(kList, r, 2, "e" + std::to_string(r));
  }
  moveListRow(kList, 0, 2);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(gui::listCellText(kList, r, 0), "t" + std::to_string((r + 1) % 3)) << r;
    EXPECT_EQ(gui::listCellText(kList, r, 1), "m" + std::to_string(r)) << r;
    EXPECT_EQ(gui::listCellText(kList, r, 2), "e" + std::to_string(r)) << r;
  }
}

TEST_F(SongTableTest, ShuffleKeepsEverySongAndListsDisplayTitles) {
  std::vector<std::string> paths;
  for (int i = 0; i < 200; ++i) paths.push_back("/shuffle/song " + std::to_string(i) + ".mp3");
  addSongs(paths);
  gui::listClear(ctl::kSongList);
  shuffleSongs();
  expectAligned();
  std::vector<std::string> now(player.songTable.get(), player.songTable.get() + player.songCount);
  EXPECT_NE(now, paths);  // 1 in 200! to fail
  std::sort(now.begin(), now.end());
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(now, paths);
}
