// Adding songs: files and folders dropped on the song list, the folder scan
// of menu 8 and the scan of the folder tree's pop-up item 20.
//
// Threads: the scan threads never touch the table or the widgets. They find
// the files themselves and hand every append, progress value, status text and
// cursor change to the GUI thread (gui::post), so all changes to the table
// happen there and row i keeps showing slot i whatever else runs meanwhile.
#pragma once

#include <string>

// The file-drop event of the song list, on the GUI thread. The first dropped
// item decides: ".m3u" replaces the list with that playlist (the song keeps
// playing); no extension scans it as a folder for "*.mp3" on this thread,
// throwing away the events that arrive meanwhile; "mp3" appends every dropped
// item whose extension is exactly "mp3", showing its file name. Anything else
// adds nothing. The total is written and the drop released in every case.
void handleDrop();

// Menu 8, GUI thread: asks for a folder here, then starts folderScanThread
// with the answer (also when cancelled, which adds nothing).
void startFolderScan();
// Pop-up item 20, GUI thread: reads the tree's selected path here and starts
// treeAddThread with it.
void startTreeAdd();

// Body of the folder-scan thread: every "*.mp3" below the folder, then every
// "*.wma", then the total. An empty folder text scans nothing.
void folderScanThread(const std::string& folder);
// Body of the tree thread: a folder is scanned as by folderScanThread; any
// other non-empty path (a file of any type, or a path that no longer exists)
// is appended as one song.
void treeAddThread(const std::string& path);
// One scan of a scan thread (not the GUI thread): finds the files below the
// folder matching the pattern and appends them in the finder's order, one
// per millisecond, with progress and "Προσθήκη: " status. Stops early when the
// table is full.
void scanFolder(const std::string& folder, const std::string& pattern);

// Scan threads started and not yet finished. When it reads 0, everything the
// threads had to hand over has been posted to the GUI thread.
int runningScans();

// The extension deciding a drop: the text after the last "." of the path's
// last component, without the dot; empty when that component has no ".".
std::string dropExtension(const std::string& path);
