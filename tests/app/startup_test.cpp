// The main window as start-up leaves it, before the first loop pass.
#include <gtest/gtest.h>

#include "app/controls.h"
#include "app/player_state.h"
#include "app/startup.h"
#include "tests/support/app_fixture.h"

namespace {

// Red is in the lowest byte, then green, then blue: rgb(250, 20, 20) is 250 + 5120 + 1310720 =
// 1316090.
constexpr int rgb(int r, int g, int b) { return r + g * 256 + b * 65536; }
// Lies outside the values the rows really expect, such as -1 for a colour or 0 for a state. The
// comparison loop skips only the state on it; rectangles and colours are compared in every row.
constexpr int kAny = -100;  // position or colour not checked here

using gui::ControlKind;

// What one control must look like after start-up. A -1 in text or back is an expected value and is
// compared like any colour.
struct ControlRow {
  int number;
  ControlKind kind;
  gui::Rect rect;  // kAny fields are not compared
  const char* caption;
  int font;
  int text;
  int back;
  bool visible;
  int state;
};

// Every control of the main window. The two list panes are laid out by the
// splitter, so their rectangles are the splitter's panes.
const ControlRow kRows[] = {
    {ctl::kSongList, ControlKind::kListView, {302, 0, 295, 190}, "", font::kList, rgb(100, 100, 100), rgb(250, 250, 250), true, kAny},
    {ctl::kFolderTree, ControlKind::kFolderTree, {0, 0, 295, 190}, "", font::kTree, -1, -1, true, kAny},
    {ctl::kFilterList, ControlKind::kListBox, {2, 190, 600, 195}, "", font::kFilterList, rgb(148, 31, 36), rgb(255, 253, 207), false, kAny},
    {ctl::kVolumeFrame, ControlKind::kFrame, {396, 53, 125, 57}, "Master Volume", 0, -1, -1, true, kAny},
    {ctl::kVolumeSlider, ControlKind::kSlider, {400, 72, 117, 25}, "", 0, -1, -1, true, 128},
    {ctl::kFindLabel, ControlKind::kLabel, {530, 58, 50, 20}, "Εύρεση:", font::kFindLabel, rgb(14, 131, 236), -1, true, kAny},
    {ctl::kFindBox, ControlKind::kLineEdit, {530, 79, 120, 28}, "", font::kList, -1, -1, true, kAny},
    {ctl::kFindNextButton, ControlKind::kButton, {652, 79, 30, 28}, ">>", 0, -1, -1, true, kAny},
    {ctl::kOptionsFrame, ControlKind::kFrame, {687, 53, 155, 57}, "", 0, -1, -1, true, kAny},
    {ctl::kRandomCheck, ControlKind::kCheckBox, {691, 61, 55, 15}, "Τυχαία", 0, -1, -1, true, 0},
    {ctl::kFilterCheck, ControlKind::kCheckBox, {691, 76, 55, 15}, "Φίλτρο", 0, -1, -1, true, 0},
    {ctl::kMuteCheck, ControlKind::kCheckBox, {691, 91, 55, 15}, "Σίγαση", 0, -1, -1, true, 0},
    {ctl::kProgrammeCheck, ControlKind::kCheckBox, {755, 61, 75, 15}, "Πρόγραμμα", 0, -1, -1, true, 0},
    {ctl::kProgrammeButton, ControlKind::kButton, {865, 61, 135, 35}, "Ρυθμίσεις Προγράμματος", 0, -1, -1, true, kAny},
    {ctl::kScanProgress, ControlKind::kProgressBar, {10, 160, 155, 20}, "", 0, -1, -1, false, kAny},
    {ctl::kPositionSlider, ControlKind::kSlider, {10, 121, 580, 25}, "", 0, -1, -1, true, 0},
    {ctl::kNextSongLabel, ControlKind::kLabel, {10, 156, 580, 25}, "", font::kSmall, rgb(10, 50, 168), rgb(235, 243, 255), true, kAny},
    {ctl::kTimeLabel, ControlKind::kLabel, {233, 55, 150, 55}, "", font::kSmall, rgb(10, 50, 168), rgb(235, 243, 255), true, kAny},
    {ctl::kPreviousButton, ControlKind::kButton, {10, 55, 55, 55}, "<<", font::kList, -1, -1, true, kAny},
    {ctl::kNextButton, ControlKind::kButton, {65, 55, 55, 55}, ">>", font::kList, -1, -1, true, kAny},
    {ctl::kStopButton, ControlKind::kButton, {120, 55, 55, 55}, "■", font::kSymbol, -1, -1, true, kAny},
    {ctl::kPauseButton, ControlKind::kButton, {175, 55, 55, 55}, "||", font::kList, -1, -1, true, kAny},
    {ctl::kNowPlayingLabel, ControlKind::kLabel, {10, 4, 580, 46}, "", font::kNowPlaying, rgb(250, 20, 20), rgb(0, 0, 0), true, kAny},
};

// Adds nothing to the base fixture. The tests here must not run a loop pass, since they describe
// the window before the first one and expect firstPassDone to be false.
class StartupTest : public AppFixture {};

TEST_F(StartupTest, EveryControlHasItsKindPlaceCaptionFontColoursAndState) {
  for (const ControlRow& row : kRows) {
    SCOPED_TRACE("control " + std::to_string(row.number));
    // An assertion that ends the test, because the queries below need an existing control.
    ASSERT_TRUE(gui::controlExists(row.number));
    EXPECT_EQ(gui::kindOf(row.number), row.kind);
    // For the two panes the figures count from the splitter's own corner: 295 for the tree, 7 for
    // the bar, so the song list starts at 302 and ends at 597.
    EXPECT_EQ(gui::controlRect(row.number), row.rect);
    EXPECT_EQ(gui::controlCaption(row.number), row.caption);
    EXPECT_EQ(gui::fontOf(row.number), row.font);
    EXPECT_EQ(gui::textColour(row.number), row.text);
    EXPECT_EQ(gui::backColour(row.number), row.back);
    EXPECT_EQ(gui::isVisible(row.number), row.visible);
    // Screen readers get a name for every control: its caption, or its role.
    const std::string caption = row.caption;
    // Captions such as "<<" or "■" say nothing when read aloud, so they are treated like an empty
    // caption: the control needs a spoken name that differs from the caption.
    const bool symbolic = caption.empty() || caption == "<<" || caption == ">>" ||
                          caption == "||" || caption == "■";
    const std::string name = gui::accessibleName(row.number);
    if (symbolic) {
      EXPECT_FALSE(name.empty());
      EXPECT_NE(name, caption);
    } else {
      EXPECT_EQ(name, caption);
    }
    // Only check boxes and sliders carry an expected state in kRows, for example 128 for the
    // volume slider and 0 for the check boxes.
    if (row.state != kAny) {
      EXPECT_EQ(gui::controlState(row.number), row.state);
    }
  }
}

TEST_F(StartupTest, WindowListsStatusBarAndStateStartEmpty) {
  EXPECT_EQ(gui::windowTitle(win::kMain), "Orvel Audio Player 1.0 by Orvel Software");
  EXPECT_EQ(gui::controlRect(ctl::kListSplitter), (gui::Rect{2, 190, 597, 190}));
  EXPECT_EQ(gui::listColumnCount(ctl::kSongList), 3);
  // None of the widths is zero, which matters to moveListRow: it carries texts only across the
  // leading columns of non-zero width.
  const int widths[] = {550, 200, 150};
  for (int c = 0; c < 3; ++c) EXPECT_EQ(gui::listColumnWidth(ctl::kSongList, c), widths[c]);
  EXPECT_EQ(gui::listRowCount(ctl::kSongList), 0);
  EXPECT_EQ(gui::listRowCount(ctl::kFilterList), 0);
  EXPECT_EQ(gui::rangeMax(ctl::kPositionSlider), 1000);
  // The volume slider's starting state of 128 is measured against this maximum, so it stands about
  // half way.
  EXPECT_EQ(gui::rangeMax(ctl::kVolumeSlider), 255);
  EXPECT_EQ(gui::rangeMax(ctl::kScanProgress), 100);
  const int fieldWidths[] = {245, 73, 152, 130, 100};
  for (int f = 0; f < 5; ++f) {
    EXPECT_EQ(gui::statusText(f), "");
    EXPECT_EQ(gui::testing::statusFieldWidth(f), fieldWidths[f]);
  }
  EXPECT_EQ(player.songVolume, 50);
  EXPECT_EQ(player.songCount, 0);
  EXPECT_FALSE(player.songStarted);
  EXPECT_FALSE(player.firstPassDone);
  EXPECT_FALSE(player.quitRequested);
  // Must hold before the next line indexes the table, so a null pointer ends the test here.
  ASSERT_NE(player.songTable, nullptr);
  // The last slot of each table is read to show that the tables reach their full size and start
  // out empty to the end. In the song table this is the slot that stays free even when the table
  // is full.
  EXPECT_TRUE(player.songTable[kSongSlots - 1].empty());
  EXPECT_EQ(player.filterMap[kFilterSlots - 1], 0);
  EXPECT_TRUE(player.zoneKey[kZoneSlots - 1].empty());
  // A busy cursor left over from start-up would show here.
  EXPECT_EQ(gui::testing::windowCursorName(), "normal");
}

TEST_F(StartupTest, FontsAreTheNamedFaces) {
  struct FontRow {
    int control;
    int points;
    bool bold;
  };
  // Fonts are looked up through a control that uses them. Several controls share a font number in
  // kRows, so the song list's row also speaks for the find box, and the next-song label's row for
  // the time label.
  const FontRow fonts[] = {
      {ctl::kFilterList, 11, true}, {ctl::kNowPlayingLabel, 20, true}, {ctl::kFindLabel, 8, true},
      {ctl::kSongList, 11, false},  {ctl::kNextSongLabel, 9, false},   {ctl::kFolderTree, 11, false},
  };
  for (const FontRow& f : fonts) {
    SCOPED_TRACE(f.control);
    const gui::testing::FontInfo info = gui::testing::fontInfo(f.control);
    EXPECT_EQ(info.face, "Arial");
    EXPECT_EQ(info.points, f.points);
    EXPECT_EQ(info.bold, f.bold);
  }
}

TEST_F(StartupTest, MenusAndPopupsCarryTheirNumbersAndCaptions) {
  using E = gui::testing::MenuEntry;
  // The position of a title is the index used for items below, so the two lists must keep the same
  // order.
  const std::vector<std::string> titles = {"Λίστα", "Τραγούδια", "Προβολή", "Επιλογές"};
  EXPECT_EQ(gui::testing::menuTitles(), titles);
  // The number ties an entry to its handler in the menu table; the caption is only what is shown.
  // Text after "\t" names the shortcut key.
  const std::vector<std::vector<E>> items = {
      {{4, "Άνοιγμα λίστας"}, {3, "Αποθήκευση της λίστας"}, {2, "Διαγραφή όλης της λίστας"},
       {7, "Ανακάτεμα\tF5"}, {8, "Λίστα από φάκελο"}, {9, "Καθάρισμα λίστας"},
       {103, "Τραγούδια λίστας σε φάκελο"}},
      {{102, "Διαγραφή τραγουδιού"}, {10, "Φάκελος τραγουδιού"}, {11, "Αποστολή για εγγραφή"},
       {116, "Τραγούδι προς επάνω\tCtrl + Up"}, {117, "Τραγούδι προς κάτω\tCtrl + Down"},
       {12, "Αντιγραφή\tCtrl + C"}},
      {{600, "Υπολογισμός Χρόνων"}},
      {{5, "Απόκρυψη εικονιδίων επιφάνειας εργασίας"}, {6, "Εμφάνιση εικονιδίων επιφάνειας εργασίας"},
       {121, "Προσαρμογή Χρωμάτων"}},
  };
  // Order counts as well as content. The sizes are compared first, so the index is valid in both
  // lists.
  auto same = [](const std::vector<E>& a, const std::vector<E>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].number != b[i].number || a[i].caption != b[i].caption) return false;
    return true;
  };
  for (int t = 0; t < 4; ++t) EXPECT_TRUE(same(gui::testing::menuItems(t), items[t])) << "title " << t;
  // These numbers also occur in the second menu, so both places lead to the same handler. The
  // captions may differ: 12 has no shortcut text here, and 102 is worded differently.
  EXPECT_TRUE(same(gui::testing::popupItems(menu::kSongPopup),
                   {{10, "Φάκελος τραγουδιού"}, {11, "Αποστολή για εγγραφή"}, {12, "Αντιγραφή"},
                    {102, "Διαγραφή από τη λίστα"}}));
  // Number 20 is in none of the menu bar's lists, so this pop-up is the only place among the menus
  // checked here that offers it.
  EXPECT_TRUE(same(gui::testing::popupItems(menu::kTreePopup), {{20, "Αναζήτηση και προσθήκη"}}));
}

TEST_F(StartupTest, SplitterBarIsRaisedAndSevenPixelsWide) {
  // Starts at 0 so that the 7 expected below can only have come from the call.
  int bar = 0;
  EXPECT_TRUE(gui::testing::splitterBarRaised(ctl::kListSplitter, bar));
  EXPECT_EQ(bar, 7);
  // Half of the 597 - 7 = 590 pixels beside the bar gives the 295 that kRows expects for each
  // pane.
  EXPECT_DOUBLE_EQ(gui::splitterProportion(ctl::kListSplitter), 0.5);
}

}  // namespace
