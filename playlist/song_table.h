// The song table and its list view: row i of the song list always shows
// slot i of the table, so a selected row is a table index.
//
// Threads: everything here runs on the GUI thread, except songAt and
// songCountNow, which any thread may call (they take the table's lock), and
// appendSongFromThread, which hands the append to the GUI thread.
#pragma once

#include <functional>
#include <string>

// The shown name of a song: its file part less the last four characters
// (characters, not bytes); empty when the file part has four or fewer.
std::string displayTitle(const std::string& path);
// Everything after the last "\" or "/" (the whole path when it has neither).
std::string filePart(const std::string& path);
// Everything up to and including the last "\" or "/"; "" when neither.
std::string folderPart(const std::string& path);

// Empties all slots; songCount and currentIndex become 0. Leaves the list's
// rows alone.
void clearSongTable();
// Appends a row showing rowText and stores path in slot songCount. Refused
// (returns false, nothing changes) when the table is full: songCount never
// goes past kSongSlots - 1, so the slot after the last song always exists.
bool appendSong(const std::string& path, const std::string& rowText);
// Posts appendSong to the GUI thread. Returns false when the table is already
// full (counting appends posted and not yet run), so a scan can stop early;
// the GUI thread refuses any excess. afterAppend, when given, runs on the GUI
// thread right after the append, and only when the append was accepted.
bool appendSongFromThread(const std::string& path, const std::string& rowText,
                          std::function<void()> afterAppend = {});
// Removes slot index, moving later songs down; writes the total. The caller
// removes the row.
void removeSong(int index);
// "Σύνολο τραγουδιών: " and the count, in the count field.
void showSongTotal();
// Uniform random order; appends one row per song showing its display title.
void shuffleSongs();
// Moves a list row to another position, shifting the rows between, across
// the leading columns of non-zero width (a column narrowed to zero and those
// after it keep their texts). Nothing when either row does not exist.
void moveListRow(int control, int from, int to);

// Copy of slot index under the lock; empty text outside 0..songCount-1.
std::string songAt(int index);
int songCountNow();
