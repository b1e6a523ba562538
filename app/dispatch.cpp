/*
 * Two constant tables pair control and menu numbers with handler functions. A dispatch call walks
 * its table from the front, runs the first entry whose number matches and stops there. Control
 * handlers receive the event type and sort it out themselves, while menu handlers take no
 * argument. The result says only whether an entry was found, not how the handler fared.
 */
#include "app/dispatch.h"

#include <iterator>

#include "app/controls.h"
#include "platform/gui.h"
#include "playback/time_display.h"
#include "playback/transport.h"
#include "playlist/adding.h"
#include "playlist/list_commands.h"
#include "playlist/playlist_files.h"

namespace {

// The song list's three event types are told apart here; other types do
// nothing.
void onSongListEvent(int type) {
  switch (type) {
    case gui::kLeftClick:
      onSongListClick();
      break;
    case gui::kRightClick:
      // The items of this pop-up carry menu numbers, so a choice such as kDeleteSong is looked up
      // in kMenuTable, not here.
      gui::showPopupMenu(menu::kSongPopup);
      break;
    case gui::kDoubleClick:
      onSongListDoubleClick();
      break;
    default:
      break;
  }
}

void onFolderTreeEvent(int type) {
  if (type == gui::kRightClick) gui::showPopupMenu(menu::kTreePopup);
}

// The search does not rely on the order, but a number entered twice would reach only its first
// handler.
const ControlHandler kControlTable[] = {
    // Entries in control-number order.
    {ctl::kPositionSlider, onPositionSlider},
    {ctl::kNextButton, onNextButton},
    {ctl::kPreviousButton, onPreviousButton},
    {ctl::kStopButton, onStopButton},
    {ctl::kPauseButton, onPauseButton},
    {ctl::kSongList, onSongListEvent},
    {ctl::kFolderTree, onFolderTreeEvent},
};

const MenuHandler kMenuTable[] = {
    // Entries in menu-number order.
    {menu::kDeleteWholeList, deleteWholeList},
    {menu::kSaveList, savePlaylistCommand},
    {menu::kOpenList, openPlaylistCommand},
    {menu::kShuffle, shuffleCommand},
    {menu::kListFromFolder, startFolderScan},
    {menu::kClearList, clearListCommand},
    {menu::kSearchAndAdd, startTreeAdd},
    {menu::kDeleteSong, deleteSongCommand},
    {menu::kMoveUp, moveSongUp},
    {menu::kMoveDown, moveSongDown},
    {menu::kComputeTimes, startComputeTimes},
};

}  // namespace

bool dispatchControl(int control, int eventType) {
  for (const ControlHandler& e : kControlTable) {
    // Control 10, for example, fails against 7 and matches the second entry, which runs
    // onNextButton.
    if (e.control == control) {
      e.handler(eventType);
      return true;
    }
  }
  return false;
}

bool dispatchMenu(int number) {
  for (const MenuHandler& e : kMenuTable) {
    if (e.menu == number) {
      e.handler();
      return true;
    }
  }
  return false;
}

const ControlHandler* controlTable(int& count) {
  // The count leaves through the reference; the returned array is static, so the caller must not
  // free it.
  count = static_cast<int>(std::size(kControlTable));
  return kControlTable;
}

const MenuHandler* menuTable(int& count) {
  count = static_cast<int>(std::size(kMenuTable));
  return kMenuTable;
}
