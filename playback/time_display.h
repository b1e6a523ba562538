// Times as the user sees them: the time label and the position slider beside
// the transport buttons, the Duration column of the song list and the list's
// total playing time in the status bar.
//
// Threads: formatClock, positionPerMille, splitClock, durationFields and
// totalTimeText are pure and may be called anywhere. timeDisplay,
// durationFill and startComputeTimes run on the GUI thread.
// computeTimesThread runs on its own thread and reaches the table and the
// widgets only through songAt/songCountNow and gui::post.
#pragma once

#include <functional>
#include <string>

// Milliseconds as "HH:MM:SS". Hours are not taken modulo 24; each field is
// filled to two digits with "0" on the left, and a field of more digits is cut
// to its first two (100 hours shows "10", 123 hours "12").
std::string formatClock(int ms);

// position * 1000 / length in 64-bit arithmetic, truncated toward zero and
// kept within the slider's range 0..1000; 0 when length <= 0.
int positionPerMille(int position, int length);

// Writes the time label ("Θέση:" position, two line feeds, "Διάρκεια:"
// length) and sets the position slider to positionPerMille. GUI thread.
void timeDisplay(int position, int length);

struct Hms {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
};

// Seconds as hours, minutes and seconds: hours = s / 3600, minutes =
// s / 60 - hours * 60, seconds = s - (s / 60) * 60.
Hms splitClock(int seconds);

// The three ":"-separated fields of a duration text, each read as a decimal
// number (the digits at the start of the field; a missing, empty or
// non-numeric field counts 0; a field is capped at 999,999,999).
Hms durationFields(const std::string& text);

// The status bar's total: hours "Ω:" minutes "Λ:" seconds "Δ", plain decimal
// without fill, e.g. "1Ω:5Λ:3Δ".
std::string totalTimeText(const Hms& hms);

// The duration fill of a left click on song list row `row`, when the row is a
// song of the table and its Duration cell is empty: nextSongName becomes the
// file part of the song after it ("" for the last), the cell gets
// durationProbe of the song (the GUI thread waits for the probe), and the
// next-song label shows nextSongName. Does nothing otherwise. GUI thread.
void durationFill(int row);

// The probe the compute-times pass uses; durationProbe unless a test passes
// another.
using DurationProbeFn = std::function<std::string(const std::string& path)>;

// Probes every song of the table, in order, reading the count anew before
// each song, and posts each result to the GUI thread, which writes it into
// row i's Duration cell only while row i still holds the probed song (a list
// emptied or changed meanwhile gets no stale cell). At the end posts the sum
// as totalTimeText into the total-time field and the figures of splitClock
// into player.hms*. A total above the 32-bit range is capped there.
// Runs on the calling thread and never waits for the GUI thread, so any
// thread may run it; the menu starts it on a thread of its own, tests on
// theirs.
void computeTimesThread(const DurationProbeFn& probe);

// Menu item 600: starts computeTimesThread with durationProbe on a new
// thread, which ends by itself. A second start while one runs starts a
// second pass. GUI thread.
void startComputeTimes();

// Number of compute-times passes still running (for shut-down and tests).
int computeTimesRunning();
