// M3U playlist files: the two line readers, the writer and the commands that
// use them (open list, save list, the save at exit).
//
// Format: one song path per line, bytes kept as they are (no byte-order mark
// is recognised or written). On reading a line ends at CR LF, a lone LF, a
// lone CR or a NUL byte; the last line needs no terminator; lines have no
// length limit. A line whose first byte is "#" is a comment. Written lines end
// in CR LF.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Lines of a playlist as the list reader keeps them: comments and empty lines
// skipped, everything else character for character (spaces included).
std::vector<std::string> readListLines(std::string_view bytes);
// Lines as the hourly reader keeps them: comments skipped, empty lines kept
// (as songs with an empty path). There is no limit on their number: a caller
// that stores them in the song table stops at the table's capacity.
std::vector<std::string> readHourlyLines(std::string_view bytes);
// The file text for these songs: each path followed by CR LF, nothing else;
// no songs give empty text. A path holding CR, LF or NUL cannot be one line
// of the file, so it is left out rather than read back as several songs.
std::string playlistText(std::span<const std::string> songs);

// GUI thread. Replaces the table with the playlist's songs (list reader),
// appending one row per song with its display title, then writes the total.
// The caller has removed the rows. The file is opened for reading and writing
// and created empty when missing; a file that cannot be read gives an empty
// list. Lines beyond the table's capacity are dropped.
void loadPlaylist(const std::string& path);
// Writes songs 0 to songCount - 1 to the file, replacing it in one step (see
// files::writeAtomically). Any thread that holds no lock may call it. Returns
// false when the file could not be written; the previous file is then left.
bool writePlaylist(const std::string& path);

// Menu 4: asks for a playlist, stops and closes the song, loads the list.
// Nothing when the dialog is cancelled. GUI thread.
void openPlaylistCommand();
// Menu 3: asks for a name, always adds ".m3u", writes the list and says
// whether that worked. Nothing when the dialog is cancelled. GUI thread.
void savePlaylistCommand();
// The save when the main window closes: the list to "last.m3u" in the user's
// data folder (made when missing; relative to the current folder when none
// can be found). Failures are silent. Sets lastListFolder. GUI thread.
void saveLastList();
