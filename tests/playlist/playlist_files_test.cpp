/*
 * Checks how playlist text becomes a song list and how the list is written back. The first tests
 * hand strings straight to the two readers and to playlistText. The others run the whole
 * application through AppFixture: they queue the dialog answers, trigger a menu choice or a window
 * close, and then compare the song table, the list rows, the media commands and the files on disk.
 * Answers have to be queued first, because choose returns only after the loop has handled the menu
 * event.
 */
#include "playlist/playlist_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/player_state.h"
#include "platform/files.h"
#include "platform/gui.h"
#include "platform/gui_testing.h"
#include "playback/media_channel.h"
#include "playlist/song_table.h"
#include "tests/support/app_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// The explicit size keeps what follows an embedded NUL. Built from the pointer alone,
// "a.mp3\0b.mp3" would end after 5 bytes instead of 11.
std::string bytes(const char* text, std::size_t size) { return std::string(text, size); }

}  // namespace

// --- The two readers ----------------------------------------------------------

TEST(Readers, LineRules) {
  // This is 10,485,760 bytes, so a reader with a fixed line buffer would cut or split it.
  const std::string longLine(10 * 1024 * 1024, 'L');
  struct Case {
    const char* name;
    std::string input;
    // Expected from readListLines, which drops empty lines as well as lines starting with '#'.
    Lines list;
    // Expected from readHourlyLines, which drops '#' lines but keeps empty ones: a lone CR LF
    // gives one empty line here and none in list.
    Lines hourly;
  } cases[] = {
      {"extended header, info line, path, empty line, path",
       "#EXTM3U\r\n#EXTINF:123,Artist - Title\r\nC:\\Music\\one.mp3\r\n\r\nD:\\two.mp3\r\n",
       {"C:\\Music\\one.mp3", "D:\\two.mp3"},
       {"C:\\Music\\one.mp3", "", "D:\\two.mp3"}},
      {"LF only", "#EXTM3U\na.mp3\n\nb.mp3\n", {"a.mp3", "b.mp3"}, {"a.mp3", "", "b.mp3"}},
      {"CR only", "#EXTM3U\ra.mp3\r\rb.mp3\r", {"a.mp3", "b.mp3"}, {"a.mp3", "", "b.mp3"}},
      {"NUL ends a line", bytes("a.mp3\0b.mp3", 11), {"a.mp3", "b.mp3"}, {"a.mp3", "b.mp3"}},
      {"NUL then LF: two ends", bytes("a.mp3\0\nb.mp3", 12), {"a.mp3", "b.mp3"}, {"a.mp3", "", "b.mp3"}},
      {"LF CR is two ends", "a\n\rb", {"a", "b"}, {"a", "", "b"}},
      {"no final terminator", "a.mp3\r\nlast.mp3", {"a.mp3", "last.mp3"}, {"a.mp3", "last.mp3"}},
      {"final CR LF gives no extra line", "a.mp3\r\n", {"a.mp3"}, {"a.mp3"}},
      {"empty file", "", {}, {}},
      {"only a terminator", "\r\n", {}, {""}},
      {"spaces kept", "  song.mp3   \r\n \t\r\n", {"  song.mp3   ", " \t"}, {"  song.mp3   ", " \t"}},
      {"# only counts as first character", " #not comment\r\nx#y\r\n#c\r\n",
       {" #not comment", "x#y"}, {" #not comment", "x#y"}},
      {"byte-order mark kept", "\xEF\xBB\xBF#EXTM3U\r\nsong.mp3\r\n",
       {"\xEF\xBB\xBF#EXTM3U", "song.mp3"}, {"\xEF\xBB\xBF#EXTM3U", "song.mp3"}},
      {"relative paths and non-UTF-8 bytes unchanged", "..\\x.mp3\r\n\xE1\xE2\xFF.mp3\r\n",
       {"..\\x.mp3", "\xE1\xE2\xFF.mp3"}, {"..\\x.mp3", "\xE1\xE2\xFF.mp3"}},
      {"10 MB line", longLine + "\r\nshort\r\n", {longLine, "short"}, {longLine, "short"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readListLines(c.input), c.list) << c.name;
    EXPECT_EQ(readHourlyLines(c.input), c.hourly) << c.name;
  }
}

TEST(Readers, BinaryGarbageGivesLinesWithoutTerminators) {
  // The fixed seed produces the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    std::string garbage(1 + random() % 5000, '\0');
    for (char& c : garbage) c = static_cast<char>(random() % 256);
    // The braced list holds both results for the whole loop, so the reference stays valid.
    for (const Lines& lines : {readListLines(garbage), readHourlyLines(garbage)}) {
      std::size_t total = 0;
      for (const std::string& line : lines) {
        // The length 3 puts the NUL into the search set; without it the set would be just CR and
        // LF.
        EXPECT_EQ(line.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
        EXPECT_FALSE(!line.empty() && line[0] == '#');
        total += line.size();
      }
      // Readers may drop bytes (terminators, '#' lines) but never add any, so the sum can be
      // smaller than the input but not larger.
      EXPECT_LE(total, garbage.size());
    }
  }
}

// --- The writer's text ----------------------------------------------------------

TEST(PlaylistText, OneCrLfLinePerSong) {
  EXPECT_EQ(playlistText({}), "");
  const std::vector<std::string> three = {"/music/a.mp3", "  spaced .mp3 ", "\xE1\xE2.wma"};
  EXPECT_EQ(playlistText(three), "/music/a.mp3\r\n  spaced .mp3 \r\n\xE1\xE2.wma\r\n");
  // Reading the text back gives the same songs.
  EXPECT_EQ(readListLines(playlistText(three)), three);
}

TEST(PlaylistText, PathThatCannotBeOneLineIsLeftOut) {
  // Written as it is, "two\nlines.mp3" would be read back as two songs, "two" and "lines.mp3".
  const std::vector<std::string> songs = {"a.mp3", "two\nlines.mp3", "cr\r.mp3", "b.mp3"};
  EXPECT_EQ(playlistText(songs), "a.mp3\r\nb.mp3\r\n");
}

// --- Commands -------------------------------------------------------------------

namespace t = gui::testing;

class PlaylistFilesTest : public AppFixture {
 protected:
  void SetUp() override {
    // The application must exist before its loop can run. Draining it here also uses up an idle
    // tick while there is no song for it to start.
    AppFixture::SetUp();
    runUntilIdle();  // start-up's own events; the list is still empty
  }
  void startPlaying(const std::string& path) {
    // RecordingMedia refuses to open a path it does not know, so the song is registered first.
    media.addSong(path);
    ASSERT_EQ(MediaChannel::open(songAlias, path), 1);
    MediaChannel::play(songAlias);
    player.songStarted = true;
    // Forgets the open and play commands above, so a test sees just what its own action sends.
    media.clearCommands();
  }
  // Saves the list through the dialog and the message box; returns the texts
  // shown.
  std::vector<std::string> saveAs(const std::string& name) {
    // A test may save more than once and expects one message each time, so nothing from an earlier
    // save may remain.
    t::clearAnswers();
    t::answerFileDialog(name);
    t::answerMessageBox(gui::kResultOk);
    choose(menu::kSaveList);
    return t::shownMessages();
  }
};

TEST_F(PlaylistFilesTest, OpenReplacesTheListAndStopsTheSong) {
  addSongs({"/old/x.mp3"});
  startPlaying("/old/x.mp3");
  const std::string list = dir.write(
      "ext.m3u", "#EXTM3U\r\n#EXTINF:200,Someone - First\r\n/music/First Song.mp3\r\n\r\nrel/two.wma\r\n");
  t::answerFileDialog(list);
  choose(menu::kOpenList);
  // Entries are taken as written: the relative path is not joined to the playlist's folder, and
  // neither song has been created on disk.
  EXPECT_EQ(slots(), (std::vector<std::string>{"/music/First Song.mp3", "rel/two.wma"}));
  EXPECT_EQ(rows(), (std::vector<std::string>{"First Song", "two"}));
  EXPECT_EQ(gui::statusText(field::kCount), "Σύνολο τραγουδιών: 2");
  // The whole log is compared, so the order counts (stop, then close) and a command that started a
  // new song would fail the test.
  EXPECT_EQ(media.commands, (std::vector<std::string>{MediaChannel::stopCommand(songAlias),
                                                       MediaChannel::closeCommand(songAlias)}));
  EXPECT_FALSE(media.isOpen(songAlias));
  EXPECT_EQ(player.currentIndex, 0);
}

TEST_F(PlaylistFilesTest, OpenMissingPlaylistCreatesItEmpty) {
  addSongs({"/old/x.mp3"});
  t::answerFileDialog(dir.file("new list.m3u"));
  choose(menu::kOpenList);
  EXPECT_EQ(player.songCount, 0);
  EXPECT_EQ(gui::listRowCount(ctl::kSongList), 0);
  EXPECT_EQ(gui::statusText(field::kCount), "Σύνολο τραγουδιών: 0");
  EXPECT_EQ(dir.read("new list.m3u"), "");
  // Proves that a file was really made, whatever dir.read gives for a missing one.
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("new list.m3u")));
}

TEST_F(PlaylistFilesTest, OpenCancelledChangesNothing) {
  addSongs({"/old/x.mp3"});
  startPlaying("/old/x.mp3");
  t::answerFileDialog("");
  choose(menu::kOpenList);
  EXPECT_EQ(slots(), std::vector<std::string>{"/old/x.mp3"});
  // The log was emptied in startPlaying, so a stop or close sent by the cancelled command would
  // show here.
  EXPECT_TRUE(media.commands.empty());
}

TEST_F(PlaylistFilesTest, SavingGivesOneCrLfLinePerSong) {
  EXPECT_EQ(saveAs(dir.file("empty")), std::vector<std::string>{"Η λίστα αποθηκεύτηκε με επιτυχία"});
  EXPECT_TRUE(std::filesystem::exists(dir.file("empty.m3u")));
  EXPECT_EQ(std::filesystem::file_size(dir.file("empty.m3u")), 0u);

  addSongs({"/music/a.mp3", "D:\\win\\b.wma", "/μουσική/γ .mp3 "});
  EXPECT_EQ(saveAs(dir.file("three")), std::vector<std::string>{"Η λίστα αποθηκεύτηκε με επιτυχία"});
  EXPECT_EQ(dir.read("three.m3u"), "/music/a.mp3\r\nD:\\win\\b.wma\r\n/μουσική/γ .mp3 \r\n");
}

TEST_F(PlaylistFilesTest, ExtensionIsAlwaysAddedAndExistingFilesReplaced) {
  addSongs({"/music/a.mp3"});
  // The old file has 36 bytes and the new text 14, so old lines left behind the new one would be
  // noticed.
  dir.write("mix.m3u.m3u", "/old/1.mp3\r\n/old/2.mp3\r\n/old/3.mp3\r\n");
  saveAs(dir.file("mix.m3u"));
  // The chosen name already ends in .m3u and still gets the extension, so the file to replace is
  // mix.m3u.m3u.
  EXPECT_FALSE(std::filesystem::exists(dir.file("mix.m3u")));
  EXPECT_EQ(dir.read("mix.m3u.m3u"), "/music/a.mp3\r\n");
}

TEST_F(PlaylistFilesTest, FailedSaveKeepsTheOldFileAndSaysSo) {
  addSongs({"/music/a long name so that the list is larger than the limit.mp3",
            "/music/another long name of a song for the same reason.mp3"});
  dir.write("kept.m3u", "/old/song.mp3\r\n");
  // By default this signal ends the process when a write passes the size limit. Ignored, it lets
  // the write fail with an error that the save can report.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit lower = saved;
  // Each of the two paths alone is longer than 32 bytes, so the save cannot fit. Only the soft
  // limit is lowered, which lets the process raise it again afterwards.
  lower.rlim_cur = 32;
  setrlimit(RLIMIT_FSIZE, &lower);
  // The result is stored and checked later, because the limit covers the whole process, including
  // test output that goes to a file.
  const std::vector<std::string> shown = saveAs(dir.file("kept"));
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(shown, std::vector<std::string>{"Η λίστα δεν αποθηκεύτηκε"});
  // The old text must survive in full, so a save may not empty the existing file before the new
  // text has been written.
  EXPECT_EQ(dir.read("kept.m3u"), "/old/song.mp3\r\n");
  // A folder that does not exist fails the same way.
  EXPECT_EQ(saveAs(dir.file("no/such/folder/list")), std::vector<std::string>{"Η λίστα δεν αποθηκεύτηκε"});
}

TEST_F(PlaylistFilesTest, SaveCancelledWritesNothing) {
  addSongs({"/music/a.mp3"});
  t::answerFileDialog("");
  choose(menu::kSaveList);
  EXPECT_TRUE(t::shownMessages().empty());
  // The folder must hold nothing at all, so a leftover temporary file would fail too.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(PlaylistFilesTest, ClosingTheWindowSavesTheList) {
  addSongs({"/music/a.mp3", "/music/b.mp3"});
  const std::string folder = files::userDataFolder();
  ASSERT_FALSE(folder.empty());
  t::requestClose(win::kMain);
  runUntilEvent(gui::kPollClose);
  EXPECT_TRUE(player.quitRequested);
  EXPECT_EQ(player.lastListFolder, folder);
  std::string text;
  // The name is appended directly, so the folder text has to end with a separator.
  ASSERT_TRUE(files::readWhole(folder + "last.m3u", text));
  EXPECT_EQ(text, "/music/a.mp3\r\n/music/b.mp3\r\n");
  // An empty list gives an empty file.
  clearSongTable();
  // Called directly, since the close event has already been handled.
  saveLastList();
  ASSERT_TRUE(files::readWhole(folder + "last.m3u", text));
  EXPECT_EQ(text, "");
}

TEST_F(PlaylistFilesTest, ClosingStillWorksWhenTheListCannotBeSaved) {
  addSongs({"/music/a.mp3"});
  // A regular file stands where a folder is needed, so nothing can be created below it.
  const std::string blocker = dir.write("plain-file", "x");
  const char* saved = std::getenv("XDG_DATA_HOME");
  // Copied now, because setenv may invalidate the pointer that getenv returned.
  const std::string savedText = saved != nullptr ? saved : "";
  setenv("XDG_DATA_HOME", (blocker + "/data").c_str(), 1);
  t::requestClose(win::kMain);
  runUntilEvent(gui::kPollClose);
  setenv("XDG_DATA_HOME", savedText.c_str(), 1);
  EXPECT_TRUE(player.quitRequested);
  // Unlike a save from the menu, a failed save on closing shows no message box.
  EXPECT_TRUE(t::shownMessages().empty());
}

TEST_F(PlaylistFilesTest, PlaylistBeyondTheTableIsCut) {
  std::string text;
  // With 100002 slots, as the total expected below implies, this writes 100007 songs, numbered 0
  // to 100006.
  for (int i = 0; i < kSongSlots + 5; ++i) text += "/big/" + std::to_string(i) + ".mp3\r\n";
  const std::string list = dir.write("big.m3u", text);
  loadPlaylist(list);
  EXPECT_EQ(player.songCount, kSongSlots - 1);
  EXPECT_EQ(gui::listRowCount(ctl::kSongList), kSongSlots - 1);
  // The last slot always stays empty, so songs 0 to 100000 are kept, which makes 100001, and the
  // remaining six are dropped.
  EXPECT_EQ(player.songTable[kSongSlots - 2], "/big/100000.mp3");
  EXPECT_EQ(player.songTable[kSongSlots - 1], "");
  EXPECT_EQ(gui::listCellText(ctl::kSongList, kSongSlots - 2, 0), "100000");
  EXPECT_EQ(gui::statusText(field::kCount), "Σύνολο τραγουδιών: 100001");
}
