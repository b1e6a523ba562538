// The GUI toolkit as the program sees it: windows, menus, fonts and controls
// addressed by fixed numbers, and a non-blocking event poll.
//
// Threads: every function here must be called on the GUI thread (the thread
// that called initToolkit), except gui::post, which any thread may call to hand
// work to the GUI thread. Calls naming a number that does not exist do nothing
// and read back as empty text, 0 or -1 as stated.
//
// Texts are UTF-8. Paths handed out (drops, dialogs, the tree) are the bytes
// the file system uses.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace gui {

// Poll results.
inline constexpr int kPollIdle = 0;
inline constexpr int kPollClose = 16;
inline constexpr int kPollDrop = 563;
inline constexpr int kPollControl = 13100;
inline constexpr int kPollMenu = 13101;
// Returned when messages were handled that produced no event of ours.
inline constexpr int kPollOther = 15;

// Event types of a control event.
inline constexpr int kLeftClick = 0;
inline constexpr int kRightClick = 1;
inline constexpr int kDoubleClick = 2;
inline constexpr int kTextChanged = 768;

// Message box buttons and results.
enum class Buttons { kOk, kYesNoCancel };
inline constexpr int kResultOk = 1;
inline constexpr int kResultCancel = 2;
inline constexpr int kResultYes = 6;
inline constexpr int kResultNo = 7;

// Colours are red + green * 256 + blue * 65536; -1 is the control's default.
inline constexpr int kDefaultColour = -1;

enum class ControlKind {
  kListView,     // list with columns, report view, one selectable row
  kListBox,      // plain list of text rows, single selection
  kFolderTree,   // folders and files matching the tree's patterns
  kFrame,        // group frame, with caption when one is given
  kSlider,       // horizontal slider
  kLabel,        // static text
  kLineEdit,     // one-line text entry
  kTextEdit,     // multi-line text entry
  kButton,       // push button
  kCheckBox,
  kProgressBar,
};

// Style bits for makeControl.
inline constexpr int kStyleCentred = 1;  // labels: centred text
inline constexpr int kStyleSunken = 2;   // sunken edge
inline constexpr int kStyleHidden = 4;   // created hidden

// Anchored edges for addAnchor.
inline constexpr int kAnchorLeft = 1;
inline constexpr int kAnchorTop = 2;
inline constexpr int kAnchorRight = 4;
inline constexpr int kAnchorBottom = 8;

// Keys of window-wide shortcuts.
enum class Key { kF5, kDelete, kCtrlUp, kCtrlDown, kCtrlC };

enum class Cursor { kNormal, kBackgroundWork };

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// --- Toolkit lifetime -------------------------------------------------------

// Creates the application object. Must come first; returns false when no
// display can be opened. Sets LC_NUMERIC to "C" afterwards. May follow
// releaseToolkit any number of times in one process.
bool initToolkit(int& argc, char** argv);
// Destroys every window, menu, font, shortcut, drop and waiting event. The
// application object itself stays for the life of the process (a later
// initToolkit takes it up again); work posted meanwhile runs here.
void releaseToolkit();

// Hands fn to the GUI thread; it runs during a later pollEvent (or inside a
// dialog's own loop). Callable from any thread, never blocks.
void post(std::function<void()> fn);
// True on the thread that called initToolkit.
bool onGuiThread();

// --- Windows ----------------------------------------------------------------

enum class WindowStyle {
  kMain,   // caption, system menu, minimise/maximise, resizable; centred on screen
  kOwned,  // caption without close box, fixed size, centred on its owner
};
// Opens window `number` with a client area of w x h. x and y are ignored (the
// window is centred, clamped at 0). Reopening an open number closes the old
// window first. Returns false on failure.
bool openWindow(int number, const std::string& title, int x, int y, int w, int h,
                WindowStyle style, int owner);
void closeWindow(int number);
bool windowExists(int number);
// New controls are made in this window. False when it does not exist.
bool useWindow(int number);
void setWindowTitle(int number, const std::string& title);
std::string windowTitle(int number);
// Client area of a window, below its menu bar, in its own coordinates
// (x and y are 0); controls are placed in it.
Rect clientRect(int number);
void resizeWindow(int number, int w, int h);  // outer client size incl. menu bar

// --- Menus and shortcuts ----------------------------------------------------

// Menu bar of the current window. False on failure.
bool makeMenuBar(int number);
// Appends a title to the menu bar; following items go under it.
bool addMenuTitle(const std::string& caption);
// Appends an item to the last title. A tab in the caption separates the
// shortcut text shown at the right.
void addMenuItem(int number, const std::string& caption);
bool makePopupMenu(int number);
void addPopupItem(int popup, int number, const std::string& caption);
// Shows a pop-up one pixel up and left of the pointer; returns at once. The
// chosen item arrives as a menu event.
void showPopupMenu(int popup);
// Window-wide shortcut of the main window: raises the menu event `number`,
// whichever control has the focus (it wins over text entries).
void addShortcut(Key key, int number);

// --- Fonts ------------------------------------------------------------------

void loadFont(int number, const std::string& face, int points, bool bold);
void setControlFont(int control, int font);

// --- Controls ---------------------------------------------------------------

// Makes a control in the current window. Returns false on failure.
bool makeControl(int number, ControlKind kind, Rect r, const std::string& caption,
                 int style = 0);
void addListColumn(int control, const std::string& caption, int width);
void setRange(int control, int min, int max);  // sliders and progress bars
int rangeMax(int control);

// Splitter with two panes side by side; takes over both controls as panes and
// lays them out in the current proportion (starting at one half).
bool makeSplitter(int number, Rect r, int leftPane, int rightPane);
// Proportion of the left pane's width, 0..1.
double splitterProportion(int number);

// Status bar of the main window with fields of the given widths.
bool makeStatusBar(const std::vector<int>& widths);
void setStatusText(int field, const std::string& text);
std::string statusText(int field);

// Registers anchored edges; distances are taken at registration.
void addAnchor(int control, int edges);

void registerDropTarget(int control);

void setTextColour(int control, int colour);
void setBackColour(int control, int colour);
// -1 for a control on its default, except the list view, which reports its
// real default colours.
int textColour(int control);
int backColour(int control);

void setVisible(int control, bool visible);
bool isVisible(int control);  // the control's own flag, not its window's
void setEnabled(int control, bool enabled);
bool isEnabled(int control);
void setFocus(int control);
bool hasFocus(int control);
Rect controlRect(int control);  // in its parent's client coordinates
std::string controlCaption(int control);  // same as controlText for most kinds
std::string controlText(int control);
void setControlText(int control, const std::string& text);
// Slider position, check box state (0/1), progress value. Setting it raises
// no event.
int controlState(int control);
void setControlState(int control, int value);
int fontOf(int control);  // font number set with setControlFont, 0 if none
// Role name by which screen readers (and tests) know a control, e.g.
// "songList". A label is heard by its current text, and by this name only
// while empty; a button, check box or frame given a name is heard by it
// instead of its caption (for symbol captions). Without one, controls are
// heard by their current caption, or a name from their kind and number.
void setAccessibleName(int control, const std::string& name);
// What a screen reader reads as the control's name.
std::string accessibleName(int control);
ControlKind kindOf(int control);
bool controlExists(int control);

// --- Lists (list view, list box) -------------------------------------------

int listAppend(int control, const std::string& text);  // returns the new row
void listRemoveRow(int control, int row);
void listClear(int control);
int listRowCount(int control);
std::string listCellText(int control, int row, int column);
void setListCellText(int control, int row, int column, const std::string& text);
int listColumnWidth(int control, int column);
int listColumnCount(int control);
// -1 when none is selected.
int listSelectedRow(int control);
// Deselects every row; for an existing row selects, focuses and scrolls it
// into view. -1 or a row that does not exist leaves nothing selected.
void listSelectRow(int control, int row);

// Path of the folder tree's selected entry; empty when none.
std::string treeSelectedPath(int control);
void treeSelectPath(int control, const std::string& path);

// --- Dialogs ----------------------------------------------------------------

int messageBox(const std::string& title, const std::string& text, Buttons buttons);
// Filter is a description and a pattern ("*.m3u"). Empty text when cancelled.
// The open dialog accepts a name of a file that does not exist yet; the save
// dialog does not ask before a chosen file would be replaced.
std::string openFileDialog(const std::string& title, const std::string& filterName,
                           const std::string& pattern);
std::string saveFileDialog(const std::string& title, const std::string& filterName,
                           const std::string& pattern);
// Returns the folder with a trailing "/", or empty text when cancelled.
std::string folderDialog(const std::string& title, const std::string& startFolder);
// Returns false when cancelled.
bool colourDialog(int initial, int& chosen);

void setWindowCursor(Cursor cursor);

// --- Events -----------------------------------------------------------------

// Never blocks. Handles waiting messages and returns one of the kPoll values.
int pollEvent();
// Details of the events last returned by pollEvent: control and type of the
// last kPollControl, number of the last kPollMenu, handle of the last kPollDrop.
int eventControl();
int eventType();
int eventMenu();
int eventDrop();
// Delivers waiting messages (repaints, posted work) but throws away the events
// they produce.
void discardPendingEvents();

int dropCount(int handle);
std::string dropPath(int handle, int index);  // empty for an index out of range
void releaseDrop(int handle);

}  // namespace gui
