/*
 * Brings dropped, chosen or tree-selected files into the song table by two routes. A drop is
 * handled completely on the GUI thread, which calls appendSong or loadPlaylist directly. Menu
 * scans run on a detached thread: scanFolder finds the files and posts the appends with their
 * progress, and finishScanThread posts the tidying up. scansRunning counts these threads from
 * before their start until their body has returned.
 */
#include "playlist/adding.h"

#include <atomic>
#include <vector>

#include "app/controls.h"
#include "app/player_state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gui.h"
#include "platform/threads.h"
#include "playlist/playlist_files.h"
#include "playlist/song_table.h"

namespace {

constexpr const char* kAddingPrefix = "Προσθήκη: ";
constexpr const char* kFolderDialogTitle =
    "Επιλέξτε φάκελο. Θα προστεθούν όλα τα τραγούδια που υπάρχουν στο φάκελο και τους "
    "υποφακέλους του ";
// Where the folder dialog opens: the top of the file system.
constexpr const char* kFolderDialogStart = "/";

std::atomic<int> scansRunning{0};

// Posted after the scan's appends and as a single task, so that hiding the bar, restoring the
// cursor and writing the total happen together.
void finishScanThread() {
  gui::post([]() {
    gui::setVisible(ctl::kScanProgress, false);
    gui::setWindowCursor(gui::Cursor::kNormal);
    showSongTotal();
  });
}

void showProgressFromThread() {
  gui::post([]() { gui::setVisible(ctl::kScanProgress, true); });
}

// Starts body on a scan thread; when no thread can be made the scan is
// dropped and only the total is written, as after a scan that found nothing.
template <typename Body>
void startScanThread(Body body) {
  // Raised before the thread exists, so runningScans cannot read 0 while a new scan is about to
  // begin. The thread lowers it after body() has made its last post; a failed start takes it back
  // below.
  ++scansRunning;
  const bool started = threads::startDetached(
      [body]() {
        body();
        --scansRunning;
      },
      threads::Priority::kAboveNormal);
  if (!started) {
    --scansRunning;
    showSongTotal();
  }
}

// The folder part of a drop, on the GUI thread: "*.mp3" below the folder.
void scanDroppedFolder(const std::string& folder) {
  gui::setVisible(ctl::kScanProgress, true);
  const std::vector<std::string> found = files::findFiles(folder, "*.mp3");
  player.foundCount = static_cast<int>(found.size());
  gui::setRange(ctl::kScanProgress, 0, player.foundCount);
  gui::setWindowCursor(gui::Cursor::kBackgroundWork);
  gui::setControlState(ctl::kScanProgress, 0);
  // k runs one past the last file: with 3 files, k = 4 sets the bar once more and leaves before
  // found[3] would be read. With no files the loop ends at k = 1.
  for (int k = 1;; ++k) {
    gui::discardPendingEvents();
    const bool more = k <= player.foundCount;
    gui::setControlState(ctl::kScanProgress, k);
    if (!more) break;
    const std::string& file = found[static_cast<std::size_t>(k - 1)];
    gui::discardPendingEvents();
    clk::sleepMs(1);
    if (!appendSong(file, displayTitle(file))) break;
    gui::setStatusText(field::kCount, kAddingPrefix + filePart(file));
  }
  // The bar stays visible here; handleDrop hides it and writes the total after this returns.
  gui::setWindowCursor(gui::Cursor::kNormal);
}

}  // namespace

std::string dropExtension(const std::string& path) {
  const std::string name = filePart(path);
  // Searching the name instead of the path keeps dots in folder names out: "/a.b/song" gives "",
  // "/a/x.y.mp3" gives "mp3".
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

void handleDrop() {
  player.dropHandle = gui::eventDrop();
  player.dropCount = gui::dropCount(player.dropHandle);
  player.dropPath = gui::dropPath(player.dropHandle, 0);
  const std::string extension = dropExtension(player.dropPath);
  if (extension == "m3u") {
    // loadPlaylist empties the table but leaves the rows, so they must go first or old rows would
    // stand before the new songs.
    gui::listClear(ctl::kSongList);
    loadPlaylist(player.dropPath);
  } else if (extension.empty()) {
    scanDroppedFolder(player.dropPath);
  } else if (extension == "mp3") {
    // Starts again at item 0, which so far has only been looked at for its extension. A refused
    // append ends the loop because the table is full.
    for (player.dropIndex = 0; player.dropIndex < player.dropCount; ++player.dropIndex) {
      const std::string path = gui::dropPath(player.dropHandle, player.dropIndex);
      if (dropExtension(path) != "mp3") continue;
      if (!appendSong(path, filePart(path))) break;
    }
  }
  showSongTotal();
  gui::setVisible(ctl::kScanProgress, false);
  gui::releaseDrop(player.dropHandle);
  player.dropHandle = -1;
}

void startFolderScan() {
  player.chosenFolder = gui::folderDialog(kFolderDialogTitle, kFolderDialogStart);
  // The thread gets its own copy of the folder, since a later dialog may overwrite
  // player.chosenFolder while the scan runs.
  startScanThread([folder = player.chosenFolder]() { folderScanThread(folder); });
}

void startTreeAdd() {
  const std::string path = gui::treeSelectedPath(ctl::kFolderTree);
  startScanThread([path]() { treeAddThread(path); });
}

void folderScanThread(const std::string& folder) {
  showProgressFromThread();
  if (!folder.empty()) scanFolder(folder, "*.mp3");
  showProgressFromThread();
  if (!folder.empty()) scanFolder(folder, "*.wma");
  finishScanThread();
}

void treeAddThread(const std::string& path) {
  if (files::pathKind(path) == files::PathKind::kFolder) {
    folderScanThread(path);
    return;
  }
  // No selection gives an empty path: that is no song.
  if (!path.empty()) (void)appendSongFromThread(path, displayTitle(path));
  // This branch touched neither progress bar nor cursor, so the total is enough. The folder branch
  // returned earlier because folderScanThread ends with finishScanThread.
  gui::post([]() { showSongTotal(); });
}

void scanFolder(const std::string& folder, const std::string& pattern) {
  const std::vector<std::string> found = files::findFiles(folder, pattern);
  const int count = static_cast<int>(found.size());
  gui::post([count]() {
    gui::setRange(ctl::kScanProgress, 0, count);
    gui::setWindowCursor(gui::Cursor::kBackgroundWork);
    gui::setControlState(ctl::kScanProgress, 0);
  });
  for (int k = 1; k <= count; ++k) {
    clk::sleepMs(1);
    const std::string& file = found[static_cast<std::size_t>(k - 1)];
    // Progress and status travel with the append and run after it succeeds, so the bar does not
    // count a song the table refused.
    const bool posted = appendSongFromThread(file, displayTitle(file), [k, name = filePart(file)]() {
      gui::setControlState(ctl::kScanProgress, k);
      gui::setStatusText(field::kCount, kAddingPrefix + name);
    });
    if (!posted) break;
  }
}

int runningScans() { return scansRunning.load(); }
