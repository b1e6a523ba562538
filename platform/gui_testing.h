// Drives the windows the way a user does, for tests: each call synthesises the
// input events of the action and delivers them to the widget, so the program
// sees the same poll results a user's action gives. GUI thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/gui.h"

namespace gui::testing {

// Left click in the middle of a control (buttons, check boxes, labels).
void click(int control);
// Left click on a list row (-1: beside the rows, in the empty area).
void clickRow(int control, int row);
void doubleClickRow(int control, int row);
void rightClickRow(int control, int row);
// Names the folder tree shows under `folder`, in its order, once the folder
// has been read (waits for the tree's reader, at most about two seconds).
std::vector<std::string> treeChildren(int control, const std::string& folder);
// Right click on the tree entry of `path` (it becomes selected first).
void rightClickTreePath(int control, const std::string& path);
// Moves a slider to `value` as a drag of its handle would.
void dragSlider(int control, int value);
// Types text into a text entry, one key at a time.
void typeText(int control, const std::string& text);
// Presses a key with the focus on `control` (-1: whatever has the focus).
void pressKey(Key key, int control = -1);
// Presses Home in a text entry: the text cursor goes to the start.
void pressHome(int control);
// Chooses a menu-bar item, or an item of the pop-up shown last.
void chooseMenu(int number);
// Drops paths on a control as a file manager does (file URLs).
void dropPaths(int control, const std::vector<std::string>& paths);
// Asks a window to close through its frame.
void requestClose(int window);
// Drags the splitter bar to x (in the splitter's coordinates).
void dragSplitter(int splitter, int x);

// The next dialogs return these answers instead of showing; each dialog takes
// the first waiting answer of its kind. Without one, the dialog is shown.
void answerMessageBox(int result);
void answerFileDialog(const std::string& path);  // "" = cancelled
void answerFolderDialog(const std::string& folder);
void answerColourDialog(bool ok, int colour);
// Texts of the message boxes that were answered from the queue, in order.
std::vector<std::string> shownMessages();
void clearAnswers();

// Captions of a menu-bar title's items or of a pop-up, with their numbers.
struct MenuEntry {
  int number;
  std::string caption;
};
std::vector<std::string> menuTitles();
std::vector<MenuEntry> menuItems(int titleIndex);
std::vector<MenuEntry> popupItems(int popup);
// Number of the pop-up menu on the screen, -1 when none is shown.
int shownPopup();
// Font of a control: face, point size, bold.
struct FontInfo {
  std::string face;
  int points = 0;
  bool bold = false;
};
FontInfo fontInfo(int control);
std::string windowCursorName();  // "normal" or "background-work"
bool splitterBarRaised(int splitter, int& barWidth);
int statusFieldWidth(int field);
// Name a screen reader reads for a status field.
std::string statusFieldAccessibleName(int field);
// Position and size of a window on the screen, its frame included.
Rect windowGeometry(int window);

}  // namespace gui::testing
