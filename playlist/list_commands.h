// The list commands of the menus and shortcuts: delete a song, move it up or
// down, shuffle, clear the list, delete the whole list. GUI thread only;
// none of them sends a media command or changes songStarted.
#pragma once

// Menu 102 (Delete): removes the selected song; the row that moves into its
// place is selected and the list gets the focus. Nothing without a selection.
void deleteSongCommand();
// Menu 116 (Ctrl+Up): exchanges the selected song, with all its columns, and
// the one above; the moved song stays selected. Nothing on the first row or
// without a selection.
void moveSongUp();
// Menu 117 (Ctrl+Down): the same with the song below. Nothing on the last row
// or without a selection.
void moveSongDown();
// Menu 7 (F5): the list in a new random order, rebuilt with display titles;
// durations shown are gone and no row is selected.
void shuffleCommand();
// Menu 9: removes every row and empties the table without asking; the total
// text is left as it was.
void clearListCommand();
// Menu 2: asks first; only Yes empties the table and the list and shows the
// total of 0.
void deleteWholeList();
