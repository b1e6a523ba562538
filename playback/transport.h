// The user's side of playing: the position slider, the next, previous, stop
// and pause buttons, and the song list's clicks; and the search for a song
// that opens, which the automatic advance uses as well.
//
// Every song plays on songAlias. The handlers run on the GUI thread from the
// control dispatch; they read the song table without its lock (only the GUI
// thread writes it).
//
// In filter mode (the filter check box ticked) next and previous move along
// the filter list's rows, whose songs player.filterMap names. A step before
// the first or past the last filter row, onto a row the map does not cover or
// onto a map entry outside the table does nothing at all: the song that plays
// goes on playing.
//
// A start whose search finds no song that opens starts nothing: the alias is
// left closed and songStarted, songLength and the labels stay as they were;
// the playback monitor moves on from currentIndex on its next tick (or the
// automatic start plays the first song when none was ever started).
#pragma once

inline constexpr int kSearchForward = 1;
inline constexpr int kSearchBackward = -1;

// Calls MediaChannel::open on songAlias with the songs from index `from`
// onwards (kSearchForward) or backwards (kSearchBackward) until one opens,
// sleeping waitMs (clk::sleepMs) after every attempt, the successful one
// included. player.workIndex runs over the indexes and player.openOk holds
// each result. Only indexes of the table are tried: a forward search stops at
// the last song and begins at 0 when `from` is negative, a backward search
// stops at the first and begins at the last when `from` lies past it.
// Returns the index of the song that opened, or -1 when none did (nothing is
// then open). GUI thread.
int findPlayableSong(int from, int direction, int waitMs = 0);

// One attempt of a search: workIndex <- index, openOk <- open of the song in
// slot `index`, then the wait. True when it opened. GUI thread.
bool tryOpenSong(int index, int waitMs);

// The table index that filter list row `row` stands for: player.filterMap[row]
// when the row exists in the filter list and below player.filterCount, and the
// entry names a song of the table; -1 otherwise. GUI thread.
int filterRowSong(int row);
// Rows of the filter list that the map covers. GUI thread.
int filterRowCount();

// Position slider (control 7), any event type: when a song was started and
// its length is known, seeks to the slider's place and plays on.
void onPositionSlider(int eventType);
// Next button (control 10): the next filter row in filter mode, otherwise the
// next song of the list that opens (from the last row back to the first).
void onNextButton(int eventType);
// Previous button (control 11): the previous filter row in filter mode,
// otherwise the song before the last picked row that opens.
void onPreviousButton(int eventType);
// Stop button (control 12): stops and rewinds the song; it stays open.
void onStopButton(int eventType);
// Pause button (control 13): pauses ("||" becomes "|>") or resumes.
void onPauseButton(int eventType);

// Song list left click: currentIndex becomes the selected row (-1 when none),
// the song the monitor plays after the current one; then the duration fill.
void onSongListClick();
// Song list double click: plays the selected row's song, or the first one
// after it that opens, and shows the row's title. Nothing without a selection.
void onSongListDoubleClick();
