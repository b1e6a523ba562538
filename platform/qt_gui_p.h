// Inner state of the Qt toolkit layer behind platform/gui.h: the registries
// that map window, control, menu and font numbers to Qt objects, the event
// queue read by gui::pollEvent and the answer queues of gui::testing.
// Private to platform/qt_*.cpp; everything here is GUI thread only.
#pragma once

#include <QAbstractItemModel>
#include <QFont>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui.h"

class QAction;
class QFileSystemModel;
class QLabel;
class QMenu;
class QMenuBar;

namespace gui::detail {

class ClientWidget;
class ListModel;
class PaneSplitter;
class TopWindow;

struct Event {
  int kind = kPollIdle;
  int control = 0;
  int type = 0;
  int menu = 0;
  int drop = 0;
};

struct Control {
  int number = 0;
  ControlKind kind = ControlKind::kLabel;
  int window = 0;
  QPointer<QWidget> widget;
  ListModel* model = nullptr;           // list view and list box
  QFileSystemModel* fsModel = nullptr;  // folder tree
  int font = 0;
  int textColour = kDefaultColour;
  int backColour = kDefaultColour;
  // Anchored edges and the distances to the client edges at registration.
  int anchors = 0;
  int left = 0, top = 0, right = 0, bottom = 0, width = 0, height = 0;
  // Name screen readers use when the caption says nothing; `named` when the
  // program gave it, which then wins over a caption.
  QString roleName;
  bool named = false;
  bool dropTarget = false;
  bool settingText = false;     // text set from code: no event
  bool afterDoubleClick = false;  // swallows the release that ends a double click
};

struct MenuItem {
  int number = 0;
  std::string caption;
  QAction* action = nullptr;
};

struct MenuTitle {
  std::string caption;
  QMenu* menu = nullptr;
  std::vector<MenuItem> items;
};

struct Popup {
  QPointer<QMenu> menu;
  int window = 0;
  std::vector<MenuItem> items;
};

struct Window {
  int number = 0;
  WindowStyle style = WindowStyle::kMain;
  int owner = -1;
  QPointer<TopWindow> top;
  ClientWidget* client = nullptr;
  QMenuBar* menuBar = nullptr;
  int menuNumber = -1;
  std::vector<MenuTitle> titles;
  QFrame* statusBar = nullptr;
  std::vector<QLabel*> statusFields;
};

struct Answers {
  std::deque<int> messageBoxes;
  std::deque<std::string> files;
  std::deque<std::string> folders;
  std::deque<std::pair<bool, int>> colours;
  std::vector<std::string> shownMessages;
};

struct State {
  std::map<int, Window> windows;
  std::map<int, Control> controls;
  std::map<int, QFont> fonts;
  std::map<int, Popup> popups;
  std::vector<std::pair<Key, int>> shortcuts;
  int mainWindow = -1;
  int currentWindow = -1;
  int lastPopup = -1;
  std::deque<Event> queue;
  Event last;  // details of the last control, menu and drop events returned
  std::map<int, std::vector<std::string>> drops;
  int nextDrop = 1;
  bool counting = false;  // inside pollEvent's processEvents
  long handled = 0;       // Qt events delivered while counting
  Answers answers;
};

State& state();

// False when the windowing system the toolkit would use cannot be reached
// (so that creating the application object would abort).
bool displayAvailable();

Control* findControl(int number);
Window* findWindow(int number);
// The widget of a control, or null.
QWidget* controlWidget(int number);

void pushEvent(const Event& e);
void pushControlEvent(int control, int type);
void pushMenuEvent(int menu);
void pushCloseEvent();

// Places the menu bar and the client widget of a window in its current size.
void layoutWindow(int window);
// Applies the anchors of the controls of a window to its client size and
// docks its status bar at the bottom.
void layoutClient(int window);

QString qs(const std::string& utf8);
std::string utf8(const QString& s);
// File-system bytes of a path, and back.
std::string pathBytes(const QString& path);
QString pathFromBytes(const std::string& bytes);

// Top-level window of our own: never closed by the toolkit, a close request
// becomes a kPollClose event.
class TopWindow : public QWidget {
 public:
  TopWindow(int number, QWidget* parent, Qt::WindowFlags flags);
  int number() const { return number_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  int number_;
};

// The area below the menu bar; holds the controls at absolute positions.
class ClientWidget : public QWidget {
 public:
  ClientWidget(int window, QWidget* parent);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  int window_;
};

// Rows of text in one or more columns, for the list view and the list box.
class ListModel : public QAbstractItemModel {
 public:
  // singleColumn: a list box, always one column and no header captions.
  ListModel(bool singleColumn, QObject* parent);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void addColumn(const QString& caption);
  int append(const QString& text);
  void removeRowAt(int row);
  void clearRows();
  QString cell(int row, int column) const;
  void setCell(int row, int column, const QString& text);
  int rows() const { return static_cast<int>(rows_.size()); }

 private:
  bool singleColumn_;
  std::vector<QString> headers_;
  std::vector<std::vector<QString>> rows_;
};

class PaneSplitter;

// The 7-pixel bar between the panes; dragging it moves the split.
class SplitterBar : public QFrame {
 public:
  explicit SplitterBar(PaneSplitter* splitter);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  PaneSplitter* splitter_;
  int grabOffset_ = 0;
  bool dragging_ = false;
};

// Two panes side by side with a bar between them; keeps the left pane's
// share of the width as a proportion.
class PaneSplitter : public QWidget {
 public:
  static constexpr int kBarWidth = 7;
  PaneSplitter(int number, QWidget* parent, QWidget* left, QWidget* right);

  double proportion() const { return proportion_; }
  // Puts the bar's left edge at x (splitter coordinates) and keeps the new share.
  void moveBarTo(int x);
  // Lays the panes out in the current proportion. A layout that moved
  // something raises a control event for the splitter when `report` is set.
  void layoutPanes(bool report = true);
  SplitterBar* bar() const { return bar_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  int number_;
  QPointer<QWidget> left_, right_;
  SplitterBar* bar_;
  double proportion_ = 0.5;
};

// Mouse and drop events of a list or tree viewport turned into our events.
class ViewportFilter : public QObject {
 public:
  ViewportFilter(int control, QObject* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool mouseEvent(QMouseEvent* e);
  bool dragEvent(QEvent* e);
  int control_;
};

}  // namespace gui::detail
