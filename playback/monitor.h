// The automatic side of playing: the monitor that keeps the time display,
// the labels and the window title up to date and moves on to the next song
// near the end of the current one, the automatic start of the first song, and
// the random and filter advances when the position slider reaches its end.
//
// Everything here runs on the GUI thread, from the event loop: the idle tick
// calls playbackMonitor (once a song was started) or autoStart, and afterEvent
// calls endOfSongCheck after every poll result. All waits go through
// clk::sleepMs and hold up the loop.
#pragma once

// The monitor tries at most this many songs per tick when it moves on, so a
// long run of songs that do not open cannot freeze the window for minutes;
// the next tick goes on where the last one stopped (the song is still closed).
inline constexpr int kAdvanceAttemptsPerTick = 4;
// After a whole round of the table found no song that opens, the monitor
// leaves the song closed and sends nothing until this long has passed or the
// table has changed (another song count, first or last song).
inline constexpr int kAdvanceRestMs = 5000;

// One idle tick while a song was started: reads position and length, sets the
// window title, refreshes the time display, the now-playing and next-song
// labels and the system readouts when the slider's per mille changed, and
// with less than 2000 ms left (or nothing open) stops the song and opens the
// next one after currentIndex that opens, waiting 500 ms after each attempt.
// The search goes round from the last song to the first and tries each song
// at most once per advance, so a one-song table replays its song; with no
// song that opens it rests (kAdvanceRestMs). Does nothing before a start.
void playbackMonitor();

// One idle tick before any start: when songs exist and the loop's first pass
// is done, opens and plays the first song (its result is not examined; a
// failure is made good by the monitor on the next tick).
void autoStart();

// After every poll result: when the position slider stands at 1000 and the
// random or filter check box is ticked, starts a random song of the table, the
// next filter row's song or a random filter row's song. A random advance makes
// at most one draw per song of the table; a random filter advance gives up
// after as many failed passes in a row as the filter list has rows, and then
// sets the slider to 0 so that the sequential advance goes on. Does nothing on
// an empty table or filter list or past the last filter row. currentIndex is
// not changed.
void endOfSongCheck();

// Forgets an advance in progress, a rest and a failure count (start-up and
// tests).
void resetPlaybackMonitor();
