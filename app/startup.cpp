/*
 * Builds the player's window from constant tables, runs the event loop and ends the process.
 * Construction follows a numbered order: state first, then the toolkit, the tables, the window and
 * its contents, and last the starting values. A failure to set up the toolkit or the main window
 * ends construction early, yet shutdown still runs. Most controls come from one table of
 * specifications, while the lists are made by hand because they need columns, a splitter and a
 * drop target.
 */
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "app/controls.h"
#include "app/event_loop.h"
#include "app/player_state.h"
#include "platform/gui.h"
#include "playback/media_channel.h"
#include "playback/monitor.h"
#include "system/readouts.h"

namespace {

// Red sits in the lowest byte, so rgb(250, 20, 20) is 250 + 5120 + 1310720 = 1316090. Each part
// must lie in 0 to 255, or it spills into the next one.
constexpr int rgb(int r, int g, int b) { return r + g * 256 + b * 65536; }

using gui::ControlKind;
using gui::Rect;

struct MenuItemSpec {
  int number;  // 0 starts a new title
  const char* caption;
};

// Order matters: items belong to the title entry before them. Text after a tab only shows the key;
// the key itself is bound through kShortcuts.
const MenuItemSpec kMenuBar[] = {
    {0, "Λίστα"},
    {menu::kOpenList, "Άνοιγμα λίστας"},
    {menu::kSaveList, "Αποθήκευση της λίστας"},
    {menu::kDeleteWholeList, "Διαγραφή όλης της λίστας"},
    {menu::kShuffle, "Ανακάτεμα\tF5"},
    {menu::kListFromFolder, "Λίστα από φάκελο"},
    {menu::kClearList, "Καθάρισμα λίστας"},
    {menu::kSongsToFolder, "Τραγούδια λίστας σε φάκελο"},
    {0, "Τραγούδια"},
    {menu::kDeleteSong, "Διαγραφή τραγουδιού"},
    {menu::kSongFolder, "Φάκελος τραγουδιού"},
    {menu::kSendForBurning, "Αποστολή για εγγραφή"},
    {menu::kMoveUp, "Τραγούδι προς επάνω\tCtrl + Up"},
    {menu::kMoveDown, "Τραγούδι προς κάτω\tCtrl + Down"},
    {menu::kCopySong, "Αντιγραφή\tCtrl + C"},
    {0, "Προβολή"},
    {menu::kComputeTimes, "Υπολογισμός Χρόνων"},
    {0, "Επιλογές"},
    {menu::kHideIcons, "Απόκρυψη εικονιδίων επιφάνειας εργασίας"},
    {menu::kShowIcons, "Εμφάνιση εικονιδίων επιφάνειας εργασίας"},
    {menu::kCustomiseColours, "Προσαρμογή Χρωμάτων"},
};

const MenuItemSpec kSongPopupItems[] = {
    {menu::kSongFolder, "Φάκελος τραγουδιού"},
    {menu::kSendForBurning, "Αποστολή για εγγραφή"},
    {menu::kCopySong, "Αντιγραφή"},
    {menu::kDeleteSong, "Διαγραφή από τη λίστα"},
};

struct ShortcutSpec {
  gui::Key key;
  int number;
};

// A key carries the same number as its menu item, so both arrive as the same menu command.
const ShortcutSpec kShortcuts[] = {
    {gui::Key::kF5, menu::kShuffle},
    {gui::Key::kDelete, menu::kDeleteSong},
    {gui::Key::kCtrlUp, menu::kMoveUp},
    {gui::Key::kCtrlDown, menu::kMoveDown},
    {gui::Key::kCtrlC, menu::kCopySong},
};

struct FontSpec {
  int number;
  const char* face;
  int points;
  bool bold;
};

// No font has number 0, which leaves 0 free to mean "no font set" in ControlSpec.
const FontSpec kFonts[] = {
    {font::kFilterList, "Arial", 11, true}, {font::kNowPlaying, "Arial", 20, true},
    {font::kFindLabel, "Arial", 8, true},   {font::kList, "Arial", 11, false},
    {font::kSymbol, "Wingdings", 11, false}, {font::kSmall, "Arial", 9, false},
    {font::kTree, "Arial", 11, false},
};

// Colours packed by rgb are not negative, so this value cannot clash with one. It differs in use
// from gui::kDefaultColour, which is passed on to the toolkit.
constexpr int kNoColour = -2;  // leave the control's colour alone

// The controls made after the status bar, in the order of creation.
struct ControlSpec {
  int number;
  const char* name;  // accessible name
  ControlKind kind;
  // Left, top, width and height: the previous button starts at 10 and is 55 wide, so the next
  // button starts at 65.
  Rect rect;
  const char* caption;
  int style;
  // A number from kFonts; 0 skips the setControlFont call.
  int font;
  int text;
  int back;
};

// The stop button's symbol font does not exist here, so its caption is the
// filled square itself.
const ControlSpec kControls[] = {
    {ctl::kVolumeFrame, "volumeFrame", ControlKind::kFrame, {396, 53, 125, 57}, "Master Volume", 0, 0, kNoColour, kNoColour},
    {ctl::kVolumeSlider, "volumeSlider", ControlKind::kSlider, {400, 72, 117, 25}, "", 0, 0, kNoColour, kNoColour},
    {ctl::kFindLabel, "findLabel", ControlKind::kLabel, {530, 58, 50, 20}, "Εύρεση:", 0, font::kFindLabel, rgb(14, 131, 236), gui::kDefaultColour},
    {ctl::kFindBox, "findBox", ControlKind::kLineEdit, {530, 79, 120, 28}, "", 0, font::kList, kNoColour, kNoColour},
    {ctl::kFindNextButton, "findNextButton", ControlKind::kButton, {652, 79, 30, 28}, ">>", 0, 0, kNoColour, kNoColour},
    {ctl::kOptionsFrame, "optionsFrame", ControlKind::kFrame, {687, 53, 155, 57}, "", 0, 0, kNoColour, kNoColour},
    {ctl::kRandomCheck, "randomCheck", ControlKind::kCheckBox, {691, 61, 55, 15}, "Τυχαία", 0, 0, kNoColour, kNoColour},
    {ctl::kFilterCheck, "filterCheck", ControlKind::kCheckBox, {691, 76, 55, 15}, "Φίλτρο", 0, 0, kNoColour, kNoColour},
    {ctl::kMuteCheck, "muteCheck", ControlKind::kCheckBox, {691, 91, 55, 15}, "Σίγαση", 0, 0, kNoColour, kNoColour},
    {ctl::kProgrammeCheck, "programmeCheck", ControlKind::kCheckBox, {755, 61, 75, 15}, "Πρόγραμμα", 0, 0, kNoColour, kNoColour},
    {ctl::kProgrammeButton, "programmeButton", ControlKind::kButton, {865, 61, 135, 35}, "Ρυθμίσεις Προγράμματος", 0, 0, kNoColour, kNoColour},
    {ctl::kScanProgress, "scanProgress", ControlKind::kProgressBar, {10, 160, 155, 20}, "", 0, 0, kNoColour, kNoColour},
    {ctl::kPositionSlider, "positionSlider", ControlKind::kSlider, {10, 121, 580, 25}, "", 0, 0, kNoColour, kNoColour},
    {ctl::kNextSongLabel, "nextSongLabel", ControlKind::kLabel, {10, 156, 580, 25}, "", gui::kStyleCentred, font::kSmall, rgb(10, 50, 168), rgb(235, 243, 255)},
    {ctl::kTimeLabel, "timeLabel", ControlKind::kLabel, {233, 55, 150, 55}, "", gui::kStyleCentred | gui::kStyleSunken, font::kSmall, rgb(10, 50, 168), rgb(235, 243, 255)},
    {ctl::kPreviousButton, "previousButton", ControlKind::kButton, {10, 55, 55, 55}, "<<", 0, font::kList, kNoColour, kNoColour},
    {ctl::kNextButton, "nextButton", ControlKind::kButton, {65, 55, 55, 55}, ">>", 0, font::kList, kNoColour, kNoColour},
    {ctl::kStopButton, "stopButton", ControlKind::kButton, {120, 55, 55, 55}, "■", 0, font::kSymbol, kNoColour, kNoColour},
    {ctl::kPauseButton, "pauseButton", ControlKind::kButton, {175, 55, 55, 55}, "||", 0, font::kList, kNoColour, kNoColour},
    {ctl::kNowPlayingLabel, "nowPlayingLabel", ControlKind::kLabel, {10, 4, 580, 46}, "", gui::kStyleCentred | gui::kStyleSunken, font::kNowPlaying, rgb(250, 20, 20), rgb(0, 0, 0)},
};

struct AnchorSpec {
  int control;
  int edges;
};

constexpr int kAllEdges = gui::kAnchorLeft | gui::kAnchorTop | gui::kAnchorRight | gui::kAnchorBottom;
// Without the bottom edge, these controls can follow the window's width but keep their height.
constexpr int kTopStrip = gui::kAnchorLeft | gui::kAnchorTop | gui::kAnchorRight;

const AnchorSpec kAnchors[] = {
    {ctl::kSongList, kAllEdges},
    {ctl::kFolderTree, gui::kAnchorLeft | gui::kAnchorTop | gui::kAnchorBottom},
    {ctl::kFilterList, kAllEdges},
    {ctl::kNowPlayingLabel, kTopStrip},
    {ctl::kPositionSlider, kTopStrip},
    {ctl::kNextSongLabel, kTopStrip},
    {ctl::kListSplitter, kAllEdges},
};

// The position is the field number in controls.h: kMemory is 2, so its field is 152 wide. A new
// field needs an entry here too.
const int kStatusWidths[] = {245, 73, 152, 130, 100};

void buildMenus() {
  if (gui::makeMenuBar(menu::kMainMenu)) {
    // Remembers whether the latest title was added. If it was not, its items are skipped until a
    // later title succeeds, so they cannot land under the wrong menu.
    bool titleOk = false;
    for (const MenuItemSpec& item : kMenuBar) {
      if (item.number == 0) {
        titleOk = gui::addMenuTitle(item.caption);
      } else if (titleOk) {
        gui::addMenuItem(item.number, item.caption);
      }
    }
  }
  if (gui::makePopupMenu(menu::kSongPopup)) {
    for (const MenuItemSpec& item : kSongPopupItems)
      gui::addPopupItem(menu::kSongPopup, item.number, item.caption);
  }
  if (gui::makePopupMenu(menu::kTreePopup))
    gui::addPopupItem(menu::kTreePopup, menu::kSearchAndAdd, "Αναζήτηση και προσθήκη");
}

void applyColours(int number, int text, int back) {
  if (text != kNoColour) gui::setTextColour(number, text);
  if (back != kNoColour) gui::setBackColour(number, back);
}

void buildLists() {
  gui::makeControl(ctl::kSongList, ControlKind::kListView, {280, 190, 320, 195}, "", gui::kStyleSunken);
  gui::addListColumn(ctl::kSongList, "Τραγούδια", 550);
  gui::addListColumn(ctl::kSongList, "Διάρκεια", 200);
  gui::addListColumn(ctl::kSongList, "Ώρα", 150);
  gui::setAccessibleName(ctl::kSongList, "songList");
  gui::makeControl(ctl::kFolderTree, ControlKind::kFolderTree, {2, 190, 277, 195}, "", gui::kStyleSunken);
  gui::setAccessibleName(ctl::kFolderTree, "folderTree");
  gui::setControlFont(ctl::kFolderTree, font::kTree);
  // The splitter takes both controls by number, so the tree and the song list must be made before
  // it.
  gui::makeSplitter(ctl::kListSplitter, {2, 190, 597, 190}, ctl::kFolderTree, ctl::kSongList);
  gui::setTextColour(ctl::kSongList, rgb(100, 100, 100));
  gui::setBackColour(ctl::kSongList, rgb(250, 250, 250));
  gui::setControlFont(ctl::kSongList, font::kList);
  // Covers the same area as the tree and the song list together, which is why buildApplication
  // hides it at the start.
  gui::makeControl(ctl::kFilterList, ControlKind::kListBox, {2, 190, 600, 195}, "");
  gui::setAccessibleName(ctl::kFilterList, "filterList");
  gui::setBackColour(ctl::kFilterList, rgb(255, 253, 207));
  gui::setControlFont(ctl::kFilterList, font::kFilterList);
  gui::setTextColour(ctl::kFilterList, rgb(148, 31, 36));
  gui::registerDropTarget(ctl::kSongList);
}

// Symbol captions such as "<<" say nothing to a screen reader; controls with
// those or with no caption are named after their role.
bool captionSpeaks(const std::string& caption) {
  // An empty caption, "<<" and "||" all give npos and so false. The square is compared as a whole
  // string because it takes several bytes in UTF-8, and a character set would match those bytes
  // singly.
  return caption.find_first_not_of("<>|") != std::string::npos && caption != "■";
}

void buildControls() {
  for (const ControlSpec& c : kControls) {
    // The control must exist before its name, font and colours are set, since those calls find it
    // by number.
    gui::makeControl(c.number, c.kind, c.rect, c.caption, c.style);
    if (!captionSpeaks(c.caption)) gui::setAccessibleName(c.number, c.name);
    if (c.font != 0) gui::setControlFont(c.number, c.font);
    applyColours(c.number, c.text, c.back);
  }
  gui::setRange(ctl::kVolumeSlider, 0, 255);
  // The position is shown in thousandths of the song. afterEvent compares the slider with its own
  // constant of 1000, so the two must change together.
  gui::setRange(ctl::kPositionSlider, 0, 1000);
  gui::setRange(ctl::kScanProgress, 0, 100);
}

}  // namespace

bool buildApplication(int& argc, char** argv) {
  // Comes first because it clears every field; run later, it would wipe the title and free the
  // tables.
  resetPlayerState();                                    // 1
  resetPlaybackMonitor();
  if (!gui::initToolkit(argc, argv)) return false;       // 2
  startCpuMeter();
  player.titleText = kTitleText;                         // 3
  // The tables must be in place before the event loop starts, since handlers run from there.
  makeTables();                                          // 4
  if (!gui::openWindow(win::kMain, player.titleText, 302, 102, 600, 430,  // 5
                       gui::WindowStyle::kMain, -1))
    return false;
  for (const ShortcutSpec& s : kShortcuts) gui::addShortcut(s.key, s.number);  // 6
  if (!gui::useWindow(win::kMain)) return false;         // 7
  buildMenus();                                          // 8, 9
  for (const FontSpec& f : kFonts) gui::loadFont(f.number, f.face, f.points, f.bold);  // 10
  buildLists();                                          // 11
  gui::makeStatusBar(std::vector<int>(std::begin(kStatusWidths), std::end(kStatusWidths)));  // 12
  buildControls();                                       // 13
  for (const AnchorSpec& a : kAnchors) gui::addAnchor(a.control, a.edges);  // 14
  player.songVolume = kSongVolumeStart;                  // 15
  player.songCount = 0;
  player.firstPassDone = false;
  gui::setWindowTitle(win::kMain, player.titleText);     // 16
  // 17: the duration reader needs no set-up of its own.
  gui::setControlState(ctl::kVolumeSlider, 128);         // 18
  gui::setVisible(ctl::kFilterList, false);              // 19
  // The bar lies inside the next-song label's area (160 to 180 within 156 to 181), so it stays
  // hidden at the start.
  gui::setVisible(ctl::kScanProgress, false);
  player.songStarted = false;                            // 20
  player.quitRequested = false;
  return true;
}

void startUp(int& argc, char** argv) {
  // A failed build skips the loop but still goes through shutDown, so the process ends with code 0
  // in that case as well.
  if (buildApplication(argc, argv)) runEventLoop();      // 21
  shutDown();
}

void releaseApplication() {
  // songStarted is false after a failed build, so no media command is sent for a song that was
  // never opened.
  if (player.songStarted) {
    MediaChannel::stop(songAlias);
    MediaChannel::close(songAlias);
  }
  // Also reached when initToolkit failed, before startCpuMeter was called, so stopping must cope
  // with a meter that never started.
  stopCpuMeter();
  gui::releaseToolkit();
}

void shutDown() {
  releaseApplication();
  // _Exit does not flush the C streams, so buffered output would be lost without this call.
  std::fflush(nullptr);
  // Background threads are not waited for; ending without running static
  // destructors keeps them from touching state that is being torn down.
  std::_Exit(0);
}
