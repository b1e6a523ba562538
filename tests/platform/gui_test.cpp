// The toolkit layer on its own: a small window built here, driven through
// gui::testing as a user would, read back through the poll.
#include "platform/gui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui_testing.h"
#include "tests/support/temp_dir.h"

namespace {

using gui::ControlKind;
using gui::Rect;
namespace t = gui::testing;

// Window numbers are chosen by the caller. Tests that open a second window make kWin its owner.
constexpr int kWin = 0;
constexpr int kOwnedWin = 2;

// One poll result in comparable form. Fields that a kind doesn't use are 0, so a close request is
// {kPollClose, 0, 0} and doesn't tell which window it was for.
struct Ev {
  int kind;
  int number;  // control, menu or drop handle
  int type;
  bool operator==(const Ev&) const = default;
};

// Lets a failed comparison print the events as numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Ev& e) {
  return os << "{" << e.kind << ", " << e.number << ", " << e.type << "}";
}

// Built like the arguments of main: a writable name and a closing null pointer. They are global,
// so they outlive each start of the toolkit in the tests that start it repeatedly.
int argcValue = 1;
char argName[] = "gui_test";
char* argvValue[] = {argName, nullptr};

// Gives each test a fresh toolkit with one main window, already chosen as the place where new
// controls go. Tests act through gui::testing, then compare events() with the exact list they
// expect.
class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gui::initToolkit(argcValue, argvValue));
    // Several tests build on the 600 x 430 client area given here, among them the anchor, splitter
    // and centring tests; changing it changes their expected numbers.
    ASSERT_TRUE(gui::openWindow(kWin, "Δοκιμή", 302, 102, 600, 430, gui::WindowStyle::kMain, -1));
    ASSERT_TRUE(gui::useWindow(kWin));
  }
  void TearDown() override { gui::releaseToolkit(); }

  // Polls until nothing is waiting; returns our events in order.
  static std::vector<Ev> events() {
    std::vector<Ev> out;
    // Messages the toolkit handles itself come back as kPollOther and aren't recorded, but they
    // use up a round. The cap turns a poll that never calms down into a failure instead of a hang.
    for (int i = 0; i < 10000; ++i) {
      const int r = gui::pollEvent();
      if (r == gui::kPollIdle) return out;
      // The details of an event are fetched right after the poll that returned it, before the next
      // poll moves on.
      if (r == gui::kPollControl) out.push_back({r, gui::eventControl(), gui::eventType()});
      if (r == gui::kPollMenu) out.push_back({r, gui::eventMenu(), 0});
      if (r == gui::kPollDrop) out.push_back({r, gui::eventDrop(), 0});
      if (r == gui::kPollClose) out.push_back({r, 0, 0});
    }
    ADD_FAILURE() << "the poll never became idle";
    return out;
  }
  // Throws away what building the window produced.
  static void settle() {
    // Queued events go first, then events() polls on until idle, so toolkit work still under way,
    // such as first layouts, can't leak into the test's own list.
    gui::discardPendingEvents();
    events();
  }
  // A left click is the default type because buttons, check boxes and sliders report their use
  // that way too.
  static Ev control(int number, int type = gui::kLeftClick) {
    return {gui::kPollControl, number, type};
  }
  static Ev menuEv(int number) { return {gui::kPollMenu, number, 0}; }

  // A list view of three columns with `rows` rows "r0", "r1", ...
  static void makeList(int number, int rows, Rect r = {10, 10, 300, 200}) {
    // A failed assertion here leaves only this helper, not the test that called it. Rows fill just
    // the first column; the widths 150, 80 and 60 are checked by the column test.
    ASSERT_TRUE(gui::makeControl(number, ControlKind::kListView, r, ""));
    gui::addListColumn(number, "Α", 150);
    gui::addListColumn(number, "Β", 80);
    gui::addListColumn(number, "Γ", 60);
    for (int i = 0; i < rows; ++i) gui::listAppend(number, "r" + std::to_string(i));
  }
};

// --- The poll --------------------------------------------------------------

TEST_F(GuiTest, PollIsIdleThenReportsHandledMessagesThenIdleAgain) {
  settle();
  EXPECT_EQ(gui::pollEvent(), gui::kPollIdle);
  EXPECT_EQ(gui::pollEvent(), gui::kPollIdle);

  int ran = 0;
  gui::post([&ran] { ++ran; });
  // Posted work runs inside a poll, which reports it as kPollOther, so the caller's loop sees that
  // something happened but has no event to handle.
  EXPECT_EQ(gui::pollEvent(), gui::kPollOther);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(gui::pollEvent(), gui::kPollIdle);
}

TEST_F(GuiTest, WorkPostedFromAnotherThreadRunsOnTheGuiThread) {
  settle();
  EXPECT_TRUE(gui::onGuiThread());
  // Both flags start with the opposite of the expected value, so neither check can pass if its
  // code never ran.
  bool ranOnGui = false;
  bool posterOnGui = true;
  std::thread worker([&] {
    posterOnGui = gui::onGuiThread();
    gui::post([&ranOnGui] { ranOnGui = gui::onGuiThread(); });
  });
  // Joining first makes sure the work is already queued when the poll looks, and makes it safe to
  // read posterOnGui here.
  worker.join();
  EXPECT_FALSE(posterOnGui);
  EXPECT_EQ(gui::pollEvent(), gui::kPollOther);
  EXPECT_TRUE(ranOnGui);
}

TEST_F(GuiTest, InitAndReleaseRepeat) {
  ASSERT_TRUE(gui::makeControl(5, ControlKind::kButton, {0, 0, 50, 20}, "x"));
  // Each round ends with the toolkit running, which the next release or TearDown then takes down.
  // Reusing window 0 and control 5 shows that no numbers stay taken, and the click shows that
  // events work after a restart.
  for (int i = 0; i < 3; ++i) {
    gui::releaseToolkit();
    EXPECT_FALSE(gui::windowExists(kWin));
    EXPECT_FALSE(gui::controlExists(5));
    ASSERT_TRUE(gui::initToolkit(argcValue, argvValue));
    ASSERT_TRUE(gui::openWindow(kWin, "again", 0, 0, 300, 200, gui::WindowStyle::kMain, -1));
    ASSERT_TRUE(gui::useWindow(kWin));
    ASSERT_TRUE(gui::makeControl(5, ControlKind::kButton, {0, 0, 50, 20}, "x"));
    settle();
    t::click(5);
    EXPECT_EQ(events(), std::vector<Ev>{control(5)});
  }
}

TEST_F(GuiTest, InitWithoutReleaseStartsAfresh) {
  ASSERT_TRUE(gui::makeControl(5, ControlKind::kButton, {0, 0, 50, 20}, "x"));
  // A second start with no release in between has to drop the earlier window and its controls by
  // itself.
  ASSERT_TRUE(gui::initToolkit(argcValue, argvValue));
  EXPECT_FALSE(gui::windowExists(kWin));
  EXPECT_FALSE(gui::controlExists(5));
}

TEST_F(GuiTest, DiscardThrowsAwayEventsAndTheirDrops) {
  makeList(15, 0);
  gui::registerDropTarget(15);
  ASSERT_TRUE(gui::makeControl(5, ControlKind::kButton, {0, 300, 50, 20}, "x"));
  settle();
  TempDir dir;
  t::click(5);
  t::dropPaths(15, {dir.write("a.mp3", "")});
  // Both a click and a drop are waiting at this point. Throwing away the drop event must also free
  // its paths, as nobody would learn the handle to release them.
  gui::discardPendingEvents();
  EXPECT_EQ(gui::pollEvent(), gui::kPollIdle);
  // The discarded drop's handle (the first one made) holds nothing.
  EXPECT_EQ(gui::dropCount(1), 0);
}

// --- User actions raise events, code does not -----------------------------

TEST_F(GuiTest, ButtonsAndCheckBoxesRaiseEventsOnlyWhenClicked) {
  ASSERT_TRUE(gui::makeControl(10, ControlKind::kButton, {10, 10, 55, 55}, ">>"));
  ASSERT_TRUE(gui::makeControl(31, ControlKind::kCheckBox, {100, 10, 55, 15}, "Τυχαία"));
  settle();

  t::click(10);
  t::click(31);
  EXPECT_EQ(events(), (std::vector<Ev>{control(10), control(31)}));
  // The check mark has already changed when the event is read, so a handler can ask for the new
  // state.
  EXPECT_EQ(gui::controlState(31), 1);

  // Changes made by the program stay silent; otherwise a handler that updates a control would
  // trigger itself.
  gui::setControlState(31, 0);
  gui::setControlText(10, "||");
  EXPECT_EQ(events(), std::vector<Ev>{});
  EXPECT_EQ(gui::controlState(31), 0);
  EXPECT_EQ(gui::controlText(10), "||");

  gui::setEnabled(10, false);
  t::click(10);
  EXPECT_EQ(events(), std::vector<Ev>{});
}

TEST_F(GuiTest, SliderDragRaisesEventsWithTheValueAppliedAndSettingItRaisesNone) {
  ASSERT_TRUE(gui::makeControl(7, ControlKind::kSlider, {10, 121, 580, 25}, ""));
  gui::setRange(7, 0, 1000);
  settle();
  EXPECT_EQ(gui::rangeMax(7), 1000);

  t::dragSlider(7, 1000);
  // How many steps a drag reports is left open: at least one event must come, and each must be the
  // slider's own.
  const std::vector<Ev> got = events();
  ASSERT_FALSE(got.empty());
  for (const Ev& e : got) EXPECT_EQ(e, control(7));
  EXPECT_EQ(gui::controlState(7), 1000);

  gui::setControlState(7, 250);
  EXPECT_EQ(events(), std::vector<Ev>{});
  EXPECT_EQ(gui::controlState(7), 250);
}

TEST_F(GuiTest, TypingRaisesTextChangedPerKeyAndSettingTextRaisesNone) {
  ASSERT_TRUE(gui::makeControl(26, ControlKind::kLineEdit, {10, 10, 120, 28}, ""));
  ASSERT_TRUE(gui::makeControl(27, ControlKind::kTextEdit, {10, 50, 200, 80}, ""));
  settle();

  t::typeText(26, "Αβγ");
  EXPECT_EQ(gui::controlText(26), "Αβγ");
  // "Αβγ" is three letters but six bytes in UTF-8; three events show that the count goes by key,
  // not by byte.
  EXPECT_EQ(events(), std::vector<Ev>(3, control(26, gui::kTextChanged)));

  t::typeText(27, "ok");
  EXPECT_EQ(gui::controlText(27), "ok");
  EXPECT_EQ(events(), std::vector<Ev>(2, control(27, gui::kTextChanged)));

  gui::setControlText(26, "άλλο");
  gui::setControlText(27, "γραμμή 1\nγραμμή 2");
  EXPECT_EQ(events(), std::vector<Ev>{});
  EXPECT_EQ(gui::controlText(27), "γραμμή 1\nγραμμή 2");
}

// --- Lists ---------------------------------------------------------------------

TEST_F(GuiTest, SelectingRowsFromCode) {
  makeList(15, 5);
  settle();
  struct Case {
    int before;  // row selected first (-1: none)
    int select;
    int expected;
  };
  // Row 5 is one past the last of the five rows. An index outside the list clears the selection
  // instead of keeping the earlier row, so {3, 5} ends at -1 and not at 3.
  const Case cases[] = {
      {-1, 2, 2}, {3, -1, -1}, {3, 5, -1}, {3, 99, -1}, {1, 4, 4}, {2, 0, 0},
  };
  for (const Case& c : cases) {
    // Also wipes what the previous case left, since -1 deselects.
    gui::listSelectRow(15, c.before);
    gui::listSelectRow(15, c.select);
    EXPECT_EQ(gui::listSelectedRow(15), c.expected) << c.before << " then " << c.select;
  }
  EXPECT_EQ(events(), std::vector<Ev>{});
}

TEST_F(GuiTest, SelectedRowIsTheFocusRowAndInView) {
  makeList(15, 500);
  settle();
  // Only a few of the 500 rows fit into a height of 200, so selecting row 400 must also scroll to
  // it before a click can land there.
  gui::listSelectRow(15, 400);
  // A click on the row the list scrolled to hits that row.
  t::clickRow(15, 400);
  EXPECT_EQ(gui::listSelectedRow(15), 400);
  // Ctrl+Down is no shortcut here: the list moves its focus row from 400.
  gui::listSelectRow(15, 10);
  EXPECT_EQ(gui::listSelectedRow(15), 10);
}

TEST_F(GuiTest, MouseOnListRows) {
  makeList(15, 3);
  settle();

  t::clickRow(15, 1);
  EXPECT_EQ(events(), std::vector<Ev>{control(15, gui::kLeftClick)});
  EXPECT_EQ(gui::listSelectedRow(15), 1);

  // Beside the rows: the selection goes first, then the click is reported.
  t::clickRow(15, -1);
  EXPECT_EQ(events(), std::vector<Ev>{control(15, gui::kLeftClick)});
  EXPECT_EQ(gui::listSelectedRow(15), -1);

  // A double click reports its first press as an ordinary click, so a handler for left clicks runs
  // before the one for double clicks.
  t::doubleClickRow(15, 2);
  EXPECT_EQ(events(),
            (std::vector<Ev>{control(15, gui::kLeftClick), control(15, gui::kDoubleClick)}));
  EXPECT_EQ(gui::listSelectedRow(15), 2);

  // The right click moves the selection to its row but reports no left click, so a popup menu
  // opened in answer can work on the selected row.
  t::rightClickRow(15, 0);
  EXPECT_EQ(events(), std::vector<Ev>{control(15, gui::kRightClick)});
  EXPECT_EQ(gui::listSelectedRow(15), 0);
}

TEST_F(GuiTest, ListBoxRowsAndClicks) {
  ASSERT_TRUE(gui::makeControl(35, ControlKind::kListBox, {2, 190, 300, 100}, ""));
  // listAppend returns the index of the new row, counting from 0.
  EXPECT_EQ(gui::listAppend(35, "πρώτο"), 0);
  EXPECT_EQ(gui::listAppend(35, "δεύτερο"), 1);
  settle();
  EXPECT_EQ(gui::listCellText(35, 1, 0), "δεύτερο");
  t::doubleClickRow(35, 1);
  EXPECT_EQ(events(),
            (std::vector<Ev>{control(35, gui::kLeftClick), control(35, gui::kDoubleClick)}));
  EXPECT_EQ(gui::listSelectedRow(35), 1);
  // Clearing also drops the selection; the old index 1 would otherwise point into an empty list.
  gui::listClear(35);
  EXPECT_EQ(gui::listRowCount(35), 0);
  EXPECT_EQ(gui::listSelectedRow(35), -1);
}

TEST_F(GuiTest, ListCellsAndColumns) {
  makeList(15, 3);
  EXPECT_EQ(gui::listColumnCount(15), 3);
  EXPECT_EQ(gui::listColumnWidth(15, 0), 150);
  EXPECT_EQ(gui::listColumnWidth(15, 2), 60);
  EXPECT_EQ(gui::listColumnWidth(15, 3), 0);

  gui::setListCellText(15, 1, 1, "03:15");
  EXPECT_EQ(gui::listCellText(15, 1, 1), "03:15");
  EXPECT_EQ(gui::listCellText(15, 1, 2), "");
  // Outside the table: nothing happens, reads are empty.
  gui::setListCellText(15, 7, 0, "x");
  gui::setListCellText(15, 0, 3, "x");
  EXPECT_EQ(gui::listCellText(15, 7, 0), "");
  EXPECT_EQ(gui::listCellText(15, -1, 0), "");
  EXPECT_EQ(gui::listCellText(15, 0, 3), "");

  // Removal shifts the later rows up: the old row 1, with its "03:15", is now row 0. Row 9 doesn't
  // exist, so the second call changes nothing and two rows remain.
  gui::listRemoveRow(15, 0);
  gui::listRemoveRow(15, 9);
  EXPECT_EQ(gui::listRowCount(15), 2);
  EXPECT_EQ(gui::listCellText(15, 0, 0), "r1");
  EXPECT_EQ(gui::listCellText(15, 0, 1), "03:15");
}

TEST_F(GuiTest, HundredThousandRowsAppend) {
  makeList(15, 0);
  settle();
  for (int i = 0; i < 100000; ++i) gui::listAppend(15, "song " + std::to_string(i));
  EXPECT_EQ(gui::listRowCount(15), 100000);
  // events() inside settle() gives up after 10000 polls, so a backlog that grows with each
  // appended row and survives the discarding would fail the test here.
  settle();
  gui::listSelectRow(15, 99999);
  EXPECT_EQ(gui::listSelectedRow(15), 99999);
  EXPECT_EQ(gui::listCellText(15, 99999, 0), "song 99999");
}

// --- Keys, menus, windows --------------------------------------------------------

TEST_F(GuiTest, ShortcutsWinOverTheTextEntry) {
  // Delete and Ctrl+C have a meaning of their own in a text entry, which makes them the cases
  // where the shortcut really has to win.
  gui::addShortcut(gui::Key::kF5, 7);
  gui::addShortcut(gui::Key::kDelete, 102);
  gui::addShortcut(gui::Key::kCtrlUp, 116);
  gui::addShortcut(gui::Key::kCtrlDown, 117);
  gui::addShortcut(gui::Key::kCtrlC, 12);
  ASSERT_TRUE(gui::makeControl(26, ControlKind::kLineEdit, {10, 10, 120, 28}, ""));
  makeList(15, 3, {10, 50, 300, 200});
  t::typeText(26, "abc");
  t::pressHome(26);  // Delete and Ctrl+C would now act on the "a"
  settle();

  struct Case {
    gui::Key key;
    int menu;
  };
  const Case cases[] = {{gui::Key::kDelete, 102},
                        {gui::Key::kCtrlC, 12},
                        {gui::Key::kF5, 7},
                        {gui::Key::kCtrlUp, 116},
                        {gui::Key::kCtrlDown, 117}};
  for (const Case& c : cases) {
    t::pressKey(c.key, 26);
    EXPECT_EQ(events(), std::vector<Ev>{menuEv(c.menu)}) << c.menu;
    // The unchanged text shows that the key was taken by the shortcut and didn't also reach the
    // entry.
    EXPECT_EQ(gui::controlText(26), "abc");
    // The same key with the list focused, and with whatever has the focus.
    t::pressKey(c.key, 15);
    t::pressKey(c.key);
    EXPECT_EQ(events(), (std::vector<Ev>{menuEv(c.menu), menuEv(c.menu)})) << c.menu;
  }
}

TEST_F(GuiTest, KeysWithoutAShortcutReachTheTextEntry) {
  gui::addShortcut(gui::Key::kF5, 7);
  ASSERT_TRUE(gui::makeControl(26, ControlKind::kLineEdit, {10, 10, 120, 28}, ""));
  t::typeText(26, "abc");
  t::pressHome(26);
  settle();
  // Pressing Home put the cursor before "a", so Delete turns "abc" into "bc" and raises one text
  // change. Having some shortcut defined must not swallow other keys.
  t::pressKey(gui::Key::kDelete, 26);
  EXPECT_EQ(gui::controlText(26), "bc");
  EXPECT_EQ(events(), std::vector<Ev>{control(26, gui::kTextChanged)});
}

TEST_F(GuiTest, ShortcutsBelongToTheMainWindowOnly) {
  gui::addShortcut(gui::Key::kF5, 7);
  gui::addShortcut(gui::Key::kDelete, 102);
  ASSERT_TRUE(gui::openWindow(kOwnedWin, "Ζώνες", 0, 0, 300, 200, gui::WindowStyle::kOwned, kWin));
  // New controls go into the window chosen last, so without this call the entry would land in the
  // main window, where the shortcuts apply.
  ASSERT_TRUE(gui::useWindow(kOwnedWin));
  ASSERT_TRUE(gui::makeControl(400, ControlKind::kLineEdit, {10, 10, 120, 28}, ""));
  t::typeText(400, "abc");
  t::pressHome(400);
  settle();
  t::pressKey(gui::Key::kF5, 400);
  t::pressKey(gui::Key::kDelete, 400);
  // F5 leaves no trace, while Delete edits the text as if no shortcut existed; hence a single text
  // change and no menu event.
  EXPECT_EQ(events(), std::vector<Ev>{control(400, gui::kTextChanged)});
  EXPECT_EQ(gui::controlText(400), "bc");
}

TEST_F(GuiTest, MenuBarAndPopupItemsRaiseMenuEvents) {
  ASSERT_TRUE(gui::makeMenuBar(64));
  ASSERT_TRUE(gui::addMenuTitle("Λίστα"));
  gui::addMenuItem(4, "Άνοιγμα λίστας");
  gui::addMenuItem(7, "Ανακάτεμα\tF5");
  ASSERT_TRUE(gui::addMenuTitle("Τραγούδια"));
  gui::addMenuItem(102, "Διαγραφή τραγουδιού");
  ASSERT_TRUE(gui::makePopupMenu(19));
  gui::addPopupItem(19, 102, "Διαγραφή από τη λίστα");
  settle();

  EXPECT_EQ(t::menuTitles(), (std::vector<std::string>{"Λίστα", "Τραγούδια"}));
  const auto items = t::menuItems(0);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].number, 7);
  // The part after the tab is the shortcut text to show. It is only caption: no key is bound here,
  // and the caption reads back with its tab.
  EXPECT_EQ(items[1].caption, "Ανακάτεμα\tF5");
  ASSERT_EQ(t::popupItems(19).size(), 1u);

  t::chooseMenu(7);
  // showPopupMenu returns while the menu is open, and the choice arrives later through the poll
  // like one from the menu bar. Item 102 stands in both menus, and a handler can't tell them
  // apart.
  gui::showPopupMenu(19);
  t::chooseMenu(102);
  EXPECT_EQ(events(), (std::vector<Ev>{menuEv(7), menuEv(102)}));

  // The menu bar takes its height from the client area.
  const Rect client = gui::clientRect(kWin);
  EXPECT_EQ(client.w, 600);
  // The bar's height depends on font and theme, so only a range is asked for: it may take from 1
  // to 49 of the 430 pixels, and the width stays whole.
  EXPECT_LT(client.h, 430);
  EXPECT_GT(client.h, 380);
}

TEST_F(GuiTest, CloseRequestIsQueuedAndTheWindowStays) {
  ASSERT_TRUE(gui::openWindow(kOwnedWin, "Ζώνες", 0, 0, 300, 200, gui::WindowStyle::kOwned, kWin));
  settle();
  t::requestClose(kWin);
  t::requestClose(kOwnedWin);
  // The two requests look alike because the event names no window. Closing is left to the program,
  // which calls closeWindow itself and gets no further event for it.
  EXPECT_EQ(events(), (std::vector<Ev>{{gui::kPollClose, 0, 0}, {gui::kPollClose, 0, 0}}));
  EXPECT_TRUE(gui::windowExists(kWin));
  EXPECT_TRUE(gui::windowExists(kOwnedWin));
  gui::closeWindow(kOwnedWin);
  EXPECT_FALSE(gui::windowExists(kOwnedWin));
  EXPECT_EQ(events(), std::vector<Ev>{});
}

TEST_F(GuiTest, OwnedWindowsAreCentredOnTheOwnerAndClampedAtZero) {
  const Rect main = t::windowGeometry(kWin);
  struct Case {
    int w, h;
  };
  // The third size is made to overhang. Leaving frames aside, x would be main.x + (600 - (2 *
  // main.x + 650)) / 2 = -25, and y comes to -25 the same way, so both are held at 0.
  const Case cases[] = {{300, 200}, {600, 430}, {main.x * 2 + 650, main.y * 2 + 480}};
  for (const Case& c : cases) {
    // The position 5, 5 has no effect on an owned window. Opening the same number again replaces
    // the window of the previous case.
    ASSERT_TRUE(gui::openWindow(kOwnedWin, "w", 5, 5, c.w, c.h, gui::WindowStyle::kOwned, kWin));
    EXPECT_EQ(gui::clientRect(kOwnedWin), (Rect{0, 0, c.w, c.h}));
    const Rect r = t::windowGeometry(kOwnedWin);
    EXPECT_EQ(r.x, std::max(0, main.x + (main.w - r.w) / 2)) << c.w;
    EXPECT_EQ(r.y, std::max(0, main.y + (main.h - r.h) / 2)) << c.h;
  }
  // The last one would start above and left of the screen.
  EXPECT_EQ(t::windowGeometry(kOwnedWin).x, 0);
  EXPECT_EQ(t::windowGeometry(kOwnedWin).y, 0);
}

TEST_F(GuiTest, ReopeningAWindowNumberClosesTheOldWindow) {
  ASSERT_TRUE(gui::openWindow(kOwnedWin, "πρώτο", 0, 0, 300, 200, gui::WindowStyle::kOwned, kWin));
  ASSERT_TRUE(gui::useWindow(kOwnedWin));
  ASSERT_TRUE(gui::makeControl(56, ControlKind::kListView, {0, 0, 200, 100}, ""));
  ASSERT_TRUE(gui::openWindow(kOwnedWin, "δεύτερο", 0, 0, 250, 150, gui::WindowStyle::kOwned, kWin));
  // A control lives only as long as its window, so replacing the window frees number 56 as well.
  EXPECT_FALSE(gui::controlExists(56));
  EXPECT_EQ(gui::windowTitle(kOwnedWin), "δεύτερο");
  EXPECT_EQ(gui::clientRect(kOwnedWin), (Rect{0, 0, 250, 150}));
  // Making controls goes on in the window last chosen, which is gone.
  EXPECT_FALSE(gui::makeControl(57, ControlKind::kButton, {0, 0, 10, 10}, ""));
}

TEST_F(GuiTest, MainWindowIsCentredOnTheScreen) {
  EXPECT_EQ(gui::clientRect(kWin), (Rect{0, 0, 600, 430}));
  // Measured before closing, since the oversized window below takes over the same number.
  const Rect r = t::windowGeometry(kWin);
  gui::closeWindow(kWin);
  // Larger than any screen here: cut to the screen, then centred.
  ASSERT_TRUE(gui::openWindow(kWin, "big", 0, 0, 20000, 20000, gui::WindowStyle::kMain, -1));
  // Cut down to fit, the huge window covers the usable area and so serves as its measure. In an
  // area 1280 wide, the first window, 600 wide, would start (1280 - 600) / 2 = 340 from the left
  // edge.
  const Rect screen = t::windowGeometry(kWin);
  EXPECT_LT(screen.w, 20000);
  EXPECT_LT(screen.h, 20000);
  EXPECT_GE(screen.x, 0);
  EXPECT_GE(screen.y, 0);
  EXPECT_EQ(r.x - screen.x, (screen.w - r.w) / 2);
  EXPECT_EQ(r.y - screen.y, (screen.h - r.h) / 2);
}

// --- Colours, fonts, cursor, status bar ---------------------------------------------

TEST_F(GuiTest, ColoursReadBackAsSetAndMinusOneOnTheDefault) {
  ASSERT_TRUE(gui::makeControl(1, ControlKind::kLabel, {10, 4, 580, 46}, "", gui::kStyleCentred));
  makeList(15, 1);
  EXPECT_EQ(gui::textColour(1), -1);
  EXPECT_EQ(gui::backColour(1), -1);
  // A list reports real default colours where a label reports -1. They depend on the theme, so
  // they are remembered here and compared after the reset.
  const int listText = gui::textColour(15);
  const int listBack = gui::backColour(15);
  EXPECT_NE(listText, -1);
  EXPECT_NE(listBack, -1);
  EXPECT_NE(listText, listBack);

  // A colour is one number with red in the lowest byte, so this is 250 + 5120 + 1310720 = 1316090.
  const int red = 250 + 20 * 256 + 20 * 65536;
  gui::setTextColour(1, red);
  // 0 is black, a real colour, which is why -1 and not 0 stands for the default.
  gui::setBackColour(1, 0);
  gui::setTextColour(15, 100 + 100 * 256 + 100 * 65536);
  gui::setBackColour(15, 250 + 250 * 256 + 250 * 65536);
  EXPECT_EQ(gui::textColour(1), red);
  EXPECT_EQ(gui::backColour(1), 0);
  EXPECT_EQ(gui::textColour(15), 100 + 100 * 256 + 100 * 65536);
  EXPECT_EQ(gui::backColour(15), 250 + 250 * 256 + 250 * 65536);

  // Resetting one colour must leave the other of the same control alone: label 1 keeps its black
  // background, list 15 its grey text.
  gui::setTextColour(1, -1);
  gui::setBackColour(15, -1);
  EXPECT_EQ(gui::textColour(1), -1);
  EXPECT_EQ(gui::backColour(1), 0);
  EXPECT_EQ(gui::backColour(15), listBack);
  EXPECT_EQ(gui::textColour(15), 100 + 100 * 256 + 100 * 65536);
}

TEST_F(GuiTest, FontsAreAppliedByNumber) {
  // Fonts are loaded under a number first, and controls then refer to them by it.
  gui::loadFont(2, "Arial", 20, true);
  gui::loadFont(4, "Arial", 11, false);
  ASSERT_TRUE(gui::makeControl(1, ControlKind::kLabel, {10, 4, 580, 46}, ""));
  ASSERT_TRUE(gui::makeControl(11, ControlKind::kButton, {10, 55, 55, 55}, "<<"));
  gui::setControlFont(1, 2);
  gui::setControlFont(11, 4);
  gui::setControlFont(11, 99);  // no such font: unchanged
  EXPECT_EQ(gui::fontOf(1), 2);
  EXPECT_EQ(gui::fontOf(11), 4);
  const t::FontInfo big = t::fontInfo(1);
  EXPECT_EQ(big.face, "Arial");
  EXPECT_EQ(big.points, 20);
  EXPECT_TRUE(big.bold);
  EXPECT_EQ(t::fontInfo(11).points, 11);
  EXPECT_FALSE(t::fontInfo(11).bold);
}

TEST_F(GuiTest, StatusBarFieldsAndCursor) {
  ASSERT_TRUE(gui::makeStatusBar({245, 73, 152, 130, 100}));
  const int widths[] = {245, 73, 152, 130, 100};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(t::statusFieldWidth(i), widths[i]);
  gui::setStatusText(0, "Σύνολο τραγουδιών: 3");
  EXPECT_EQ(gui::statusText(0), "Σύνολο τραγουδιών: 3");
  EXPECT_EQ(gui::statusText(4), "");
  // There are five fields, 0 to 4, so field 5 doesn't exist and reads as empty, just like field 4,
  // which was never set.
  EXPECT_EQ(gui::statusText(5), "");

  EXPECT_EQ(t::windowCursorName(), "normal");
  gui::setWindowCursor(gui::Cursor::kBackgroundWork);
  EXPECT_EQ(t::windowCursorName(), "background-work");
  gui::setWindowCursor(gui::Cursor::kNormal);
  EXPECT_EQ(t::windowCursorName(), "normal");
}

TEST_F(GuiTest, UnknownNumbersReadAsEmpty) {
  EXPECT_FALSE(gui::controlExists(999));
  EXPECT_EQ(gui::controlText(999), "");
  EXPECT_EQ(gui::controlState(999), 0);
  EXPECT_EQ(gui::listSelectedRow(999), -1);
  EXPECT_EQ(gui::listAppend(999, "x"), -1);
  EXPECT_EQ(gui::textColour(999), -1);
  EXPECT_EQ(gui::controlRect(999), Rect{});
  EXPECT_EQ(gui::windowTitle(999), "");
  EXPECT_FALSE(gui::useWindow(999));
  // Changes to a number that doesn't exist are ignored quietly, and the click on it raises
  // nothing, so callers needn't check first.
  gui::setControlText(999, "x");
  gui::setVisible(999, true);
  gui::listSelectRow(999, 0);
  t::click(999);
  EXPECT_EQ(events(), std::vector<Ev>{});
}

// --- Anchors and the splitter ------------------------------------------------------

TEST_F(GuiTest, AnchorsFollowTheClientArea) {
  struct Case {
    int edges;
    Rect after;  // the control at (100, 50, 200, 100) once the client grows by 100 x 40
  };
  // Growing by 100 x 40: tied to both left and right, the width goes from 200 to 300; tied to the
  // right alone, x moves from 100 to 200. The same holds downwards, with height 100 becoming 140
  // or y moving from 50 to 90.
  const Case cases[] = {
      {gui::kAnchorLeft | gui::kAnchorTop, {100, 50, 200, 100}},
      {gui::kAnchorLeft | gui::kAnchorTop | gui::kAnchorRight, {100, 50, 300, 100}},
      {gui::kAnchorLeft | gui::kAnchorTop | gui::kAnchorRight | gui::kAnchorBottom,
       {100, 50, 300, 140}},
      {gui::kAnchorTop | gui::kAnchorRight, {200, 50, 200, 100}},
      {gui::kAnchorLeft | gui::kAnchorTop | gui::kAnchorBottom, {100, 50, 200, 140}},
      {gui::kAnchorLeft | gui::kAnchorBottom, {100, 90, 200, 100}},
  };
  // The cases get numbers 100 to 105, so the control for cases[i] is 100 + i. The unanchored
  // button then takes 106 and must not move at all.
  int number = 100;
  for (const Case& c : cases) {
    ASSERT_TRUE(gui::makeControl(number, ControlKind::kLabel, {100, 50, 200, 100}, ""));
    gui::addAnchor(number, c.edges);
    ++number;
  }
  ASSERT_TRUE(gui::makeControl(number, ControlKind::kButton, {530, 79, 120, 28}, "none"));
  const Rect client = gui::clientRect(kWin);
  gui::resizeWindow(kWin, 700, 470);
  ASSERT_EQ(gui::clientRect(kWin), (Rect{0, 0, client.w + 100, client.h + 40}));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(gui::controlRect(100 + static_cast<int>(i)), cases[i].after) << "edges " << cases[i].edges;
  EXPECT_EQ(gui::controlRect(number), (Rect{530, 79, 120, 28}));

  // Back to the first size: everything where it was.
  gui::resizeWindow(kWin, 600, 430);
  // The exact return shows that resizing there and back leaves no drift in the anchored sizes.
  EXPECT_EQ(gui::controlRect(101), (Rect{100, 50, 200, 100}));
  // Narrower than the control: it shrinks to nothing, never below.
  gui::resizeWindow(kWin, 150, 430);
  // Control 101 follows both sides: 200 + (150 - 600) = -250, which is held at 0.
  EXPECT_EQ(gui::controlRect(101).w, 0);
}

TEST_F(GuiTest, SplitterSharesTheWidthInItsProportion) {
  makeList(15, 3);
  ASSERT_TRUE(gui::makeControl(51, ControlKind::kLabel, {0, 0, 10, 10}, ""));
  // Takes over two controls that already exist, the first as left pane and the second as right
  // pane, and replaces their own rectangles. Pane positions count from the splitter's corner, so
  // the left pane starts at 0, 0.
  ASSERT_TRUE(gui::makeSplitter(200, {2, 190, 597, 190}, 51, 15));
  gui::addAnchor(200, gui::kAnchorLeft | gui::kAnchorTop | gui::kAnchorRight | gui::kAnchorBottom);
  // The bar is 7 wide, which leaves 597 - 7 = 590 for the panes: 295 each, with the right one
  // starting at 295 + 7 = 302.
  EXPECT_EQ(gui::controlRect(51), (Rect{0, 0, 295, 190}));
  EXPECT_EQ(gui::controlRect(15), (Rect{302, 0, 295, 190}));
  EXPECT_DOUBLE_EQ(gui::splitterProportion(200), 0.5);
  int bar = 0;
  EXPECT_TRUE(t::splitterBarRaised(200, bar));
  EXPECT_EQ(bar, 7);
  // Making it reports nothing; each later layout that moves the panes
  // reports the splitter once (the loop ignores it).
  EXPECT_EQ(events(), std::vector<Ev>{});

  // Wider by 100: the panes share the new width half and half.
  gui::resizeWindow(kWin, 700, 430);
  EXPECT_EQ(gui::controlRect(200).w, 697);
  // The splitter grows to 697, which leaves 690 for the panes, so each gets 345 and the right one
  // starts at 352.
  EXPECT_EQ(gui::controlRect(51).w, 345);
  EXPECT_EQ(gui::controlRect(15), (Rect{352, 0, 345, 190}));
  EXPECT_EQ(events(), std::vector<Ev>{control(200)});

  t::dragSplitter(200, 100);
  EXPECT_EQ(events(), std::vector<Ev>{control(200)});
  EXPECT_EQ(gui::controlRect(51).w, 100);
  // A drag changes the stored proportion. Later resizing works from that value, not from the
  // pane's width in pixels.
  EXPECT_NEAR(gui::splitterProportion(200), 100.0 / 690, 1e-9);
  gui::resizeWindow(kWin, 600, 430);
  EXPECT_EQ(gui::controlRect(51).w, 85);  // floor(590 * 100 / 690)
  // The right pane takes what is left, 505, so rounding down on the left loses no pixel.
  EXPECT_EQ(gui::controlRect(15).w, 590 - 85);

  // Positions outside the splitter are held at its ends, giving proportions of exactly 0 and 1
  // with one pane 0 wide.
  t::dragSplitter(200, -50);
  EXPECT_EQ(gui::controlRect(51).w, 0);
  EXPECT_DOUBLE_EQ(gui::splitterProportion(200), 0.0);
  t::dragSplitter(200, 5000);
  EXPECT_EQ(gui::controlRect(15).w, 0);
  EXPECT_DOUBLE_EQ(gui::splitterProportion(200), 1.0);
}

// --- Drops, trees, dialogs --------------------------------------------------------------

TEST_F(GuiTest, DroppedPathsArriveInOrderUntilReleased) {
  makeList(15, 0);
  gui::registerDropTarget(15);
  settle();
  TempDir dir;
  const std::string song = dir.write("ένα τραγούδι.mp3", "");
  std::filesystem::create_directories(dir.file("φάκελος"));
  t::dropPaths(15, {song, dir.file("φάκελος") + "/"});
  const std::vector<Ev> got = events();
  // Both paths come as one event, and its number is the handle under which they are kept.
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].kind, gui::kPollDrop);
  const int handle = got[0].number;
  EXPECT_EQ(gui::dropCount(handle), 2);
  EXPECT_EQ(gui::dropPath(handle, 0), song);
  // The slash at the end of a dropped folder is removed, so folders and files come in the same
  // form.
  EXPECT_EQ(gui::dropPath(handle, 1), dir.file("φάκελος"));
  EXPECT_EQ(gui::dropPath(handle, 2), "");
  EXPECT_EQ(gui::dropPath(handle, -1), "");
  // The paths stay available until the program releases the handle; after that it reads like an
  // empty drop.
  gui::releaseDrop(handle);
  EXPECT_EQ(gui::dropCount(handle), 0);
  EXPECT_EQ(gui::dropPath(handle, 0), "");
}

TEST_F(GuiTest, DroppedNamesKeepBytesThatAreNotUtf8) {
  makeList(15, 0);
  gui::registerDropTarget(15);
  settle();
  TempDir dir;
  // A Greek name in a single-byte code page, with a space and a percent sign.
  const std::string song = dir.write("\xe1\xe2 100%.mp3", "");
  t::dropPaths(15, {song});
  const std::vector<Ev> got = events();
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].kind, gui::kPollDrop);
  // The name must match byte for byte: neither the bytes that aren't valid UTF-8 nor the percent
  // sign may be converted on the way, or the file could no longer be opened.
  EXPECT_EQ(gui::dropPath(got[0].number, 0), song);
  gui::releaseDrop(got[0].number);
}

TEST_F(GuiTest, OnlyAVisibleRegisteredControlTakesDrops) {
  makeList(15, 0);
  makeList(16, 0, {320, 10, 200, 100});
  gui::registerDropTarget(15);
  settle();
  TempDir dir;
  const std::string song = dir.write("a.mp3", "");
  t::dropPaths(16, {song});
  // List 15 is registered, so what stops the second drop is its being hidden. The drop on list 16
  // fails because it was never registered.
  gui::setVisible(15, false);
  t::dropPaths(15, {song});
  EXPECT_EQ(events(), std::vector<Ev>{});
}

TEST_F(GuiTest, FolderTreeSelectionAndRightClick) {
  TempDir dir;
  const std::string song = dir.write("άλμπουμ/τραγούδι.mp3", "");
  ASSERT_TRUE(gui::makeControl(51, ControlKind::kFolderTree, {2, 190, 277, 195}, "", gui::kStyleSunken));
  settle();
  EXPECT_EQ(gui::treeSelectedPath(51), "");

  gui::treeSelectPath(51, dir.file("άλμπουμ"));
  EXPECT_EQ(gui::treeSelectedPath(51), dir.file("άλμπουμ"));

  t::rightClickTreePath(51, song);
  // The earlier selection from code wasn't drained, so this list also shows that treeSelectPath
  // raises no event. The right click selects its item before it is reported.
  EXPECT_EQ(events(), std::vector<Ev>{control(51, gui::kRightClick)});
  EXPECT_EQ(gui::treeSelectedPath(51), song);
}

TEST_F(GuiTest, FolderTreeShowsFoldersAndSongFilesOnly) {
  TempDir dir;
  for (const char* name : {"a.mp3", "B.MP3", "c.wma", "d.m3u", "e.txt", "f.mp3.bak", "g.wav"})
    dir.write(name, "");
  std::filesystem::create_directories(dir.file("folder.txt"));
  ASSERT_TRUE(gui::makeControl(51, ControlKind::kFolderTree, {2, 190, 277, 195}, ""));
  std::vector<std::string> names = t::treeChildren(51, dir.path());
  // Byte order puts "B.MP3" before "a.mp3". Only the set of names matters here, not the order in
  // which the tree shows them.
  std::sort(names.begin(), names.end());
  // The ending is compared without case, and it has to be the last one, which rules out
  // "f.mp3.bak". "folder.txt" stays because folders are shown whatever their name.
  EXPECT_EQ(names, (std::vector<std::string>{"B.MP3", "a.mp3", "c.wma", "d.m3u", "folder.txt"}));
}

TEST_F(GuiTest, DialogsTakeTheWaitingAnswers) {
  // Answers are lined up beforehand, since a real dialog would wait for a user. Each kind has its
  // own line: the open dialog takes the first file answer and the save dialog the second, whose
  // empty path means cancelled.
  t::answerMessageBox(gui::kResultYes);
  t::answerFileDialog("/tmp/λίστα.m3u");
  t::answerFileDialog("");
  t::answerFolderDialog("/tmp/μουσική");
  t::answerColourDialog(true, 0x123456);
  t::answerColourDialog(false, 0);

  EXPECT_EQ(gui::messageBox("Ερώτηση", "Σίγουρα;", gui::Buttons::kYesNoCancel), gui::kResultYes);
  EXPECT_EQ(t::shownMessages(), std::vector<std::string>{"Σίγουρα;"});
  EXPECT_EQ(gui::openFileDialog("Άνοιγμα", "Λίστες", "*.m3u"), "/tmp/λίστα.m3u");
  EXPECT_EQ(gui::saveFileDialog("Αποθήκευση", "Λίστες", "*.m3u"), "");
  // The chosen folder comes back with a "/" added, so a file name can be appended directly.
  EXPECT_EQ(gui::folderDialog("Φάκελος", "/tmp"), "/tmp/μουσική/");
  int colour = 7;
  EXPECT_TRUE(gui::colourDialog(-1, colour));
  EXPECT_EQ(colour, 0x123456);
  EXPECT_FALSE(gui::colourDialog(-1, colour));
  // A cancelled colour dialog returns false and leaves the caller's variable as it was.
  EXPECT_EQ(colour, 0x123456);
}

// What a screen reader reads follows the texts the program writes: a label
// or a status field reads its current text, a captioned control its current
// caption; a given role name stands while a label is empty, and always for a
// control whose caption says nothing (a symbol).
TEST_F(GuiTest, ScreenReadersReadTheCurrentTexts) {
  ASSERT_TRUE(gui::makeControl(1, ControlKind::kLabel, {10, 4, 580, 46}, ""));
  gui::setAccessibleName(1, "nowPlayingLabel");
  ASSERT_TRUE(gui::makeControl(25, ControlKind::kLabel, {530, 58, 50, 20}, "Εύρεση:"));
  ASSERT_TRUE(gui::makeControl(60, ControlKind::kButton, {10, 55, 80, 25}, "Αντιγραφή"));
  ASSERT_TRUE(gui::makeControl(13, ControlKind::kButton, {175, 55, 55, 55}, "||"));
  gui::setAccessibleName(13, "pauseButton");
  ASSERT_TRUE(gui::makeStatusBar({245, 73}));
  EXPECT_EQ(gui::accessibleName(1), "nowPlayingLabel");
  EXPECT_EQ(gui::accessibleName(25), "Εύρεση:");

  struct Case {
    int control;
    const char* text;
    const char* heard;
  };
  // The order matters for label 1: it first gets a text, which is read out, and is then emptied,
  // which must bring back the name given above. Button 13 keeps its given name whatever symbol its
  // caption shows.
  const Case cases[] = {
      {1, "Τραγούδι ένα", "Τραγούδι ένα"},
      {1, "", "nowPlayingLabel"},
      {25, "Βρέθηκε", "Βρέθηκε"},
      {60, "Διακοπή", "Διακοπή"},
      {13, "|>", "pauseButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.control) + " " + c.text);
    gui::setControlText(c.control, c.text);
    EXPECT_EQ(gui::accessibleName(c.control), c.heard);
  }
  gui::setStatusText(0, "Σύνολο τραγουδιών: 3");
  EXPECT_EQ(t::statusFieldAccessibleName(0), "Σύνολο τραγουδιών: 3");
  // An empty field still needs some name, but which one is left open.
  EXPECT_FALSE(t::statusFieldAccessibleName(1).empty());
}

TEST_F(GuiTest, HiddenControlsAndVisibility) {
  ASSERT_TRUE(gui::makeControl(27, ControlKind::kProgressBar, {10, 160, 155, 20}, "", gui::kStyleHidden));
  ASSERT_TRUE(gui::makeControl(12, ControlKind::kButton, {10, 55, 55, 55}, "n"));
  EXPECT_FALSE(gui::isVisible(27));
  EXPECT_TRUE(gui::isVisible(12));
  gui::setVisible(27, true);
  EXPECT_TRUE(gui::isVisible(27));
  // The range is set before the value, so that 40 is a valid position when it is applied.
  gui::setRange(27, 0, 100);
  gui::setControlState(27, 40);
  EXPECT_EQ(gui::controlState(27), 40);
  gui::setVisible(12, false);
  settle();
  t::click(12);  // a hidden button cannot be clicked
  EXPECT_EQ(events(), std::vector<Ev>{});
  EXPECT_EQ(gui::kindOf(27), ControlKind::kProgressBar);
}

}  // namespace
