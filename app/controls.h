// Fixed numbers of windows, controls, menus and fonts. They share one number
// space across all windows, so a number alone names a control.
#pragma once

namespace win {
inline constexpr int kMain = 0;
inline constexpr int kZones = 2;
inline constexpr int kCopy = 57;
inline constexpr int kColours = 65;
}  // namespace win

namespace ctl {
// Main window, in the order of creation.
inline constexpr int kSongList = 15;
inline constexpr int kFolderTree = 51;
inline constexpr int kListSplitter = 200;
inline constexpr int kFilterList = 35;
inline constexpr int kVolumeFrame = 48;
inline constexpr int kVolumeSlider = 47;
inline constexpr int kFindLabel = 25;
inline constexpr int kFindBox = 26;
inline constexpr int kFindNextButton = 28;
inline constexpr int kOptionsFrame = 23;
inline constexpr int kRandomCheck = 31;
inline constexpr int kFilterCheck = 36;
inline constexpr int kMuteCheck = 49;
inline constexpr int kProgrammeCheck = 54;
inline constexpr int kProgrammeButton = 55;
inline constexpr int kScanProgress = 27;
inline constexpr int kPositionSlider = 7;
inline constexpr int kNextSongLabel = 53;
inline constexpr int kTimeLabel = 6;
inline constexpr int kPreviousButton = 11;
inline constexpr int kNextButton = 10;
inline constexpr int kStopButton = 12;
inline constexpr int kPauseButton = 13;
inline constexpr int kNowPlayingLabel = 1;
inline constexpr int kStatusBar = 300;  // not addressed by handlers; fields are

// Zones window.
inline constexpr int kZoneList = 56;
inline constexpr int kZonesCloseButton = 201;
// Copy window.
inline constexpr int kDestinationBox = 400;
inline constexpr int kChooseFolderButton = 59;
inline constexpr int kCopyStatusLabel = 403;
inline constexpr int kCopyProgress = 61;
inline constexpr int kCopyButton = 60;
inline constexpr int kCopyCloseButton = 401;
// Colours window.
inline constexpr int kColoursCloseButton = 66;
}  // namespace ctl

// Status bar fields of the main window.
namespace field {
inline constexpr int kCount = 0;
inline constexpr int kCpu = 1;
inline constexpr int kMemory = 2;
inline constexpr int kFound = 3;
inline constexpr int kTotalTime = 4;
}  // namespace field

namespace menu {
inline constexpr int kMainMenu = 64;
inline constexpr int kSongPopup = 19;
inline constexpr int kTreePopup = 52;

inline constexpr int kDeleteWholeList = 2;
inline constexpr int kSaveList = 3;
inline constexpr int kOpenList = 4;
inline constexpr int kHideIcons = 5;
inline constexpr int kShowIcons = 6;
inline constexpr int kShuffle = 7;
inline constexpr int kListFromFolder = 8;
inline constexpr int kClearList = 9;
inline constexpr int kSongFolder = 10;
inline constexpr int kSendForBurning = 11;
inline constexpr int kCopySong = 12;
inline constexpr int kSearchAndAdd = 20;
inline constexpr int kDeleteSong = 102;
inline constexpr int kSongsToFolder = 103;
inline constexpr int kMoveUp = 116;
inline constexpr int kMoveDown = 117;
inline constexpr int kCustomiseColours = 121;
inline constexpr int kComputeTimes = 600;
}  // namespace menu

namespace font {
inline constexpr int kFilterList = 1;
inline constexpr int kNowPlaying = 2;
inline constexpr int kFindLabel = 3;
inline constexpr int kList = 4;
inline constexpr int kSymbol = 5;
inline constexpr int kSmall = 7;
inline constexpr int kTree = 8;
}  // namespace font
