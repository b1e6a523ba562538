/*
 * Converts between playlist bytes and the song table. Reading goes through forEachLine, which
 * hands out lines until its callback returns false; loadPlaylist uses that to append straight into
 * the table. Writing copies the songs into one text with playlistText and passes it to
 * files::writeAtomically. Since loadPlaylist leaves the list's rows alone, its callers clear them
 * first.
 */
#include "playlist/playlist_files.h"

#include <mutex>

#include "app/controls.h"
#include "app/player_state.h"
#include "platform/files.h"
#include "platform/gui.h"
#include "playback/media_channel.h"
#include "playlist/song_table.h"

namespace {

constexpr const char* kFilterName = "Λίστα τραγουδιών (*.m3u)";
constexpr const char* kFilterPattern = "*.m3u";

// Calls take(line) for every line of the text, terminators removed, while
// take returns true.
template <typename Take>
void forEachLine(std::string_view bytes, Take take) {
  std::size_t pos = 0;
  const std::size_t size = bytes.size();
  while (pos < size) {
    std::size_t end = pos;
    while (end < size && bytes[end] != '\r' && bytes[end] != '\n' && bytes[end] != '\0') ++end;
    // Leaving at end == size keeps the read of bytes[end] below in range.
    if (!take(bytes.substr(pos, end - pos)) || end == size) break;
    // CR LF counts as one terminator: in "a\r\nb" the first line ends at 1 and the next starts at
    // 3. "a\n\nb" yields an empty line between, while a final terminator adds no extra line.
    pos = end + ((bytes[end] == '\r' && end + 1 < size && bytes[end + 1] == '\n') ? 2 : 1);
  }
}

bool isListSong(std::string_view line) { return !line.empty() && line.front() != '#'; }

}  // namespace

std::vector<std::string> readListLines(std::string_view bytes) {
  std::vector<std::string> lines;
  forEachLine(bytes, [&lines](std::string_view line) {
    if (isListSong(line)) lines.emplace_back(line);
    return true;
  });
  return lines;
}

std::vector<std::string> readHourlyLines(std::string_view bytes) {
  std::vector<std::string> lines;
  forEachLine(bytes, [&lines](std::string_view line) {
    // "a\n\n#x\nb" gives "a", "" and "b" here; readListLines gives "a" and "b".
    if (line.empty() || line.front() != '#') lines.emplace_back(line);
    return true;
  });
  return lines;
}

std::string playlistText(std::span<const std::string> songs) {
  std::size_t total = 0;
  // The 2 is for CR LF. Songs skipped below are counted too, which merely reserves more than
  // needed.
  for (const std::string& s : songs) total += s.size() + 2;
  std::string text;
  text.reserve(total);
  for (const std::string& s : songs) {
    // The explicit length 3 is needed because a view built from the bare literal would end before
    // the NUL and not search for it.
    if (s.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) continue;
    text += s;
    text += "\r\n";
  }
  return text;
}

void loadPlaylist(const std::string& path) {
  clearSongTable();
  std::string bytes;
  (void)files::readOrCreate(path, bytes);
  // Straight from the file's bytes into the table: no second copy of the list.
  forEachLine(bytes, [](std::string_view line) {
    // True means go on to the next line. appendSong's false, when the table is full, ends the
    // reading.
    if (!isListSong(line)) return true;
    const std::string song(line);
    return appendSong(song, displayTitle(song));
  });
  showSongTotal();
}

bool writePlaylist(const std::string& path) {
  std::string text;
  {
    // The lock covers building the text but not the file write, so a slow disk does not hold up
    // threads waiting for the table. A missing table writes an empty file.
    std::lock_guard<std::mutex> guard(player.songLock);
    if (player.songTable) {
      text = playlistText(std::span<const std::string>(player.songTable.get(),
                                                       static_cast<std::size_t>(player.songCount)));
    }
  }
  return files::writeAtomically(path, text);
}

void openPlaylistCommand() {
  const std::string path = gui::openFileDialog("Επιλέξτε λίστα τραγουδιών", kFilterName, kFilterPattern);
  if (path.empty()) return;
  player.chosenFile = path;
  gui::listClear(ctl::kSongList);
  MediaChannel::stop(songAlias);
  MediaChannel::close(songAlias);
  loadPlaylist(path);
}

void savePlaylistCommand() {
  const std::string name = gui::saveFileDialog("Δώστε όνομα στη λίστα σας", kFilterName, kFilterPattern);
  if (name.empty()) return;
  player.chosenFile = name + ".m3u";
  if (writePlaylist(player.chosenFile)) {
    gui::messageBox("Orvel", "Η λίστα αποθηκεύτηκε με επιτυχία", gui::Buttons::kOk);
  } else {
    gui::messageBox("Orvel", "Η λίστα δεν αποθηκεύτηκε", gui::Buttons::kOk);
  }
}

void saveLastList() {
  player.lastListFolder = files::userDataFolder();
  // The file name is joined below without a separator, so a non-empty lastListFolder has to end in
  // one.
  if (!player.lastListFolder.empty()) (void)files::makeFolders(player.lastListFolder);
  (void)writePlaylist(player.lastListFolder + "last.m3u");
}
