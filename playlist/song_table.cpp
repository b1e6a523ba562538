/*
 * Keeps the song table, its count and the matching rows of the song list. Changes to slots and
 * songCount are made under songLock, so songAt and songCountNow can be called from other threads;
 * the lock is not recursive, so neither may be called while holding it. Scan threads go through
 * appendSongFromThread, which posts the append to the GUI thread and tracks it in pendingAppends.
 * The path helpers above cut names and titles out of song paths.
 */
#include "playlist/song_table.h"

#include <atomic>
#include <mutex>
#include <random>
#include <utility>

#include "app/controls.h"
#include "app/player_state.h"
#include "platform/clock.h"
#include "platform/gui.h"

namespace {

// Appends posted by scan threads and not yet run on the GUI thread; lets a
// thread see early that the table will be full.
std::atomic<int> pendingAppends{0};

// Length of the UTF-8 sequence starting at s[i], or 1 when the bytes there do
// not form a well-formed sequence (such a byte is a character of its own).
std::size_t sequenceLength(const std::string& s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead < 0x80) return 1;
  // Leads C0 and C1 could only begin overlong forms, so they count as single characters. CE 98 is
  // one character of length 2, but CE followed by 41 returns 1.
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    // The narrowed second byte excludes overlong forms after E0 and F0, surrogates after ED and
    // values above U+10FFFF after F4.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 1;
  }
  if (i + len > s.size()) return 1;
  for (std::size_t k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return 1;
  }
  return len;
}

std::mt19937_64& shuffleGenerator() {
  // Seeded once, at the first shuffle; later shuffles continue the same sequence. Its use is
  // guarded by songLock, which shuffleSongs holds.
  static std::mt19937_64 generator(clk::seedValue());
  return generator;
}

}  // namespace

std::string filePart(const std::string& path) {
  const std::size_t at = path.find_last_of("\\/");
  return at == std::string::npos ? path : path.substr(at + 1);
}

std::string folderPart(const std::string& path) {
  const std::size_t at = path.find_last_of("\\/");
  // The separator is kept, so folderPart(path) + filePart(path) gives the path back.
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string displayTitle(const std::string& path) {
  const std::string name = filePart(path);
  // Start offsets of the last four characters, kept in a ring.
  std::size_t starts[4] = {0, 0, 0, 0};
  std::size_t count = 0;
  for (std::size_t i = 0; i < name.size(); i += sequenceLength(name, i)) {
    starts[count % 4] = i;
    ++count;
  }
  if (count <= 4) return {};
  // Slot count % 4 would be overwritten next, so it holds the start of the fourth character from
  // the end. For "song.mp3" count is 8, starts[0] is 4 and the title is "song". Stepping by whole
  // characters avoids cutting through a multi-byte one.
  return name.substr(0, starts[(count - 4) % 4]);
}

void clearSongTable() {
  std::lock_guard<std::mutex> guard(player.songLock);
  if (player.songTable) {
    for (int i = 0; i < kSongSlots; ++i) player.songTable[i].clear();
  }
  player.songCount = 0;
  player.currentIndex = 0;
}

bool appendSong(const std::string& path, const std::string& rowText) {
  // The last slot stays free: removeSong moves the slot past the last song
  // down, so that slot must exist.
  if (!player.songTable || player.songCount >= kSongSlots - 1) return false;
  gui::listAppend(ctl::kSongList, rowText);
  std::lock_guard<std::mutex> guard(player.songLock);
  // The path is stored and the count raised under one lock, so a reader holding it cannot see a
  // counted slot that is not yet filled.
  player.songTable[player.songCount] = path;
  ++player.songCount;
  return true;
}

bool appendSongFromThread(const std::string& path, const std::string& rowText,
                          std::function<void()> afterAppend) {
  // Counts songs still on their way: if kSongSlots were 10, 6 songs and 3 pending would refuse the
  // next. Two threads may pass this test together, so appendSong's own check decides, and after is
  // skipped when it refuses.
  if (songCountNow() + pendingAppends.load() >= kSongSlots - 1) return false;
  ++pendingAppends;
  gui::post([path, rowText, after = std::move(afterAppend)]() {
    --pendingAppends;
    if (appendSong(path, rowText) && after) after();
  });
  return true;
}

void removeSong(int index) {
  if (!player.songTable || index < 0 || index >= player.songCount) return;
  {
    std::lock_guard<std::mutex> guard(player.songLock);
    // Reads one slot past the last song. With 4 songs and index 1, slots 2, 3 and 4 move to 1, 2
    // and 3; then slot 4 is cleared, as a moved-from string has no specified content.
    for (int i = index; i < player.songCount; ++i) {
      player.songTable[i] = std::move(player.songTable[i + 1]);
    }
    player.songTable[player.songCount].clear();
    --player.songCount;
  }
  showSongTotal();
}

void showSongTotal() {
  gui::setStatusText(field::kCount, "Σύνολο τραγουδιών: " + std::to_string(player.songCount));
}

void shuffleSongs() {
  if (!player.songTable) return;
  {
    std::lock_guard<std::mutex> guard(player.songLock);
    std::mt19937_64& generator = shuffleGenerator();
    // Fisher-Yates: position i takes a song from 0..i and is then final. Including i lets a song
    // stay in place, which an even shuffle needs.
    for (int i = player.songCount - 1; i >= 1; --i) {
      std::uniform_int_distribution<int> pick(0, i);
      const int j = pick(generator);
      if (j != i) std::swap(player.songTable[i], player.songTable[j]);
    }
  }
  for (int i = 0; i < player.songCount; ++i) {
    gui::listAppend(ctl::kSongList, displayTitle(player.songTable[i]));
  }
}

void moveListRow(int control, int from, int to) {
  if (to < 0) return;
  const int rows = gui::listRowCount(control);
  if (from < 0 || from >= rows || to >= rows || from == to) return;
  // Counts the columns before the first one without width; those from there on are not moved.
  int columns = 0;
  const int known = gui::listColumnCount(control);
  while (columns < known && gui::listColumnWidth(control, columns) > 0) ++columns;
  for (int c = 0; c < columns; ++c) {
    const std::string moving = gui::listCellText(control, from, c);
    if (from < to) {
      // Runs from `from` towards `to` so that a row is read before it is overwritten. Moving row 1
      // to 3 copies 2 to 1 and 3 to 2, then puts the saved text in 3.
      for (int r = from; r < to; ++r) {
        gui::setListCellText(control, r, c, gui::listCellText(control, r + 1, c));
      }
    } else {
      for (int r = from; r > to; --r) {
        gui::setListCellText(control, r, c, gui::listCellText(control, r - 1, c));
      }
    }
    gui::setListCellText(control, to, c, moving);
  }
}

std::string songAt(int index) {
  std::lock_guard<std::mutex> guard(player.songLock);
  if (!player.songTable || index < 0 || index >= player.songCount) return {};
  // Copied while the lock is held, so the caller's string stays valid when the table changes
  // later.
  return player.songTable[index];
}

int songCountNow() {
  std::lock_guard<std::mutex> guard(player.songLock);
  return player.songCount;
}
