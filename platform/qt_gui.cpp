// platform/gui.h on Qt Widgets: the registries of numbered windows, controls,
// menus and fonts, and the non-blocking event poll.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTreeView>

#include <algorithm>
#include <clocale>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/gui.h"
#include "platform/qt_gui_p.h"

namespace gui {
namespace detail {

// Built at the first call. A new session assigns a fresh State over this one instead of replacing
// the object, so a reference to it stays good, while pointers to its entries do not.
State& state() {
  static State s;
  return s;
}

// An entry whose widget is already gone counts as missing, so callers may use the widget of a
// found control without a test of their own. The pointer leads into the registry and must not be
// used once the entry is erased.
Control* findControl(int number) {
  State& s = state();
  auto it = s.controls.find(number);
  if (it == s.controls.end() || !it->second.widget) return nullptr;
  return &it->second;
}

// Same rule as for controls: a window found here has a living top-level widget. The client area is
// tested separately where it is needed.
Window* findWindow(int number) {
  State& s = state();
  auto it = s.windows.find(number);
  if (it == s.windows.end() || !it->second.top) return nullptr;
  return &it->second;
}

QWidget* controlWidget(int number) {
  Control* c = findControl(number);
  return c ? c->widget.data() : nullptr;
}

// Nothing is called back at this point. The event waits in the queue until pollEvent hands it out,
// so the program's reaction runs outside the Qt signal that caused it.
void pushEvent(const Event& e) { state().queue.push_back(e); }

void pushControlEvent(int control, int type) {
  Event e;
  e.kind = kPollControl;
  e.control = control;
  e.type = type;
  pushEvent(e);
}

void pushMenuEvent(int menu) {
  Event e;
  e.kind = kPollMenu;
  e.menu = menu;
  pushEvent(e);
}

void pushCloseEvent() {
  Event e;
  e.kind = kPollClose;
  pushEvent(e);
}

QString qs(const std::string& utf8Text) {
  return QString::fromUtf8(utf8Text.data(), static_cast<qsizetype>(utf8Text.size()));
}

std::string utf8(const QString& s) { return s.toStdString(); }

// File names use Qt's file-name coding rather than utf8(). pathFromBytes is the way back, and the
// two belong together wherever a path crosses between the program and Qt.
std::string pathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString pathFromBytes(const std::string& bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// Places the menu bar at the top and gives the rest to the client area: in a window 600 high with
// a menu bar of 22, the client starts at 22 and is 578 high. The controls follow last, because
// their anchors are worked out from the new client size.
void layoutWindow(int window) {
  Window* w = findWindow(window);
  if (!w || !w->client) return;
  const int width = w->top->width();
  const int height = w->top->height();
  int menuHeight = 0;
  if (w->menuBar) {
    // A menu bar wraps its titles onto further rows when the window is narrow, so its height has
    // to be asked for this width. The size hint stands in when Qt gives no usable answer.
    menuHeight = w->menuBar->heightForWidth(width);
    if (menuHeight <= 0) menuHeight = w->menuBar->sizeHint().height();
    w->menuBar->setGeometry(0, 0, width, menuHeight);
  }
  w->client->setGeometry(0, menuHeight, width, std::max(0, height - menuHeight));
  layoutClient(window);
}

namespace {

// Works out one control's place from the distances stored by addAnchor. Take left 10, width 80 and
// right 110 in a client 200 wide that grows to 300. With both edges the width becomes 300 - 10 -
// 110 = 180; with left alone nothing changes; otherwise x becomes 300 - 110 - 80 = 110. The
// vertical axis works the same way.
void applyAnchor(const Control& c, int clientWidth, int clientHeight) {
  int x = 0, width = c.width;
  if ((c.anchors & kAnchorLeft) && (c.anchors & kAnchorRight)) {
    x = c.left;
    width = clientWidth - c.left - c.right;
  } else if (c.anchors & kAnchorLeft) {
    x = c.left;
  } else {
    x = clientWidth - c.right - c.width;
  }
  int y = 0, height = c.height;
  if ((c.anchors & kAnchorTop) && (c.anchors & kAnchorBottom)) {
    y = c.top;
    height = clientHeight - c.top - c.bottom;
  } else if (c.anchors & kAnchorTop) {
    y = c.top;
  } else {
    y = clientHeight - c.bottom - c.height;
  }
  // When the client is smaller than the two margins together the difference is negative; the
  // control then shrinks to nothing instead of getting a negative size.
  const QRect r(x, y, std::max(0, width), std::max(0, height));
  if (c.widget->geometry() != r) c.widget->setGeometry(r);
}

}  // namespace

// Moves the anchored controls of one window and then its status bar. It reads the client's present
// size, so it has to run after the client has been resized; layoutWindow keeps that order.
void layoutClient(int window) {
  Window* w = findWindow(window);
  if (!w || !w->client) return;
  const int cw = w->client->width();
  const int ch = w->client->height();
  for (auto& [number, c] : state().controls) {
    // Panes of a splitter are laid out by the splitter.
    if (c.window != window || c.anchors == 0 || !c.widget ||
        c.widget->parentWidget() != w->client)
      continue;
    applyAnchor(c, cw, ch);
  }
  // The bar keeps its height and sticks to the bottom edge. It is raised so that a control
  // reaching down that far does not cover it.
  if (w->statusBar) {
    const int h = w->statusBar->height();
    w->statusBar->setGeometry(0, ch - h, cw, h);
    w->statusBar->raise();
  }
}

namespace {

// Leaves out the keypad flag, which Qt adds to keys of the numeric pad; otherwise Ctrl+Up typed
// there would not equal plain Ctrl.
Qt::KeyboardModifiers plainModifiers(const QKeyEvent* e) {
  return e->modifiers() &
         (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// The modifiers must match exactly: Ctrl+Shift+C is not Ctrl+C, and Shift+Delete is left to the
// widget that has the focus.
bool keyMatches(Key key, const QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = plainModifiers(e);
  const Qt::KeyboardModifiers none(Qt::NoModifier);
  const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
  switch (key) {
    case Key::kF5:
      return e->key() == Qt::Key_F5 && mods == none;
    case Key::kDelete:
      return e->key() == Qt::Key_Delete && mods == none;
    case Key::kCtrlUp:
      return e->key() == Qt::Key_Up && mods == ctrl;
    case Key::kCtrlDown:
      return e->key() == Qt::Key_Down && mods == ctrl;
    case Key::kCtrlC:
      return e->key() == Qt::Key_C && mods == ctrl;
  }
  return false;
}

// Sees every event of the application: counts those delivered inside
// pollEvent and turns the main window's shortcut keys into menu events
// before any widget gets them.
class AppFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    State& s = state();
    // Counting is switched on by pollEvent alone, which compares the count before and after to
    // tell whether Qt had anything to do.
    if (s.counting) ++s.handled;
    const QEvent::Type t = e->type();
    // Qt may offer a key as ShortcutOverride before it sends the KeyPress. Both are taken here, so
    // neither a Qt shortcut nor the focused widget acts on the key. Objects that are not widgets
    // are passed over, because the same key also travels through the native window object and
    // would be seen twice.
    if ((t == QEvent::KeyPress || t == QEvent::ShortcutOverride) && watched->isWidgetType() &&
        !s.shortcuts.empty()) {
      Window* main = findWindow(s.mainWindow);
      auto* w = static_cast<QWidget*>(watched);
      // Keys typed in owned windows or dialogs have another top-level window and go on to their
      // widgets untouched.
      if (main && w->window() == main->top.data()) {
        auto* ke = static_cast<QKeyEvent*>(e);
        for (const auto& [key, number] : s.shortcuts) {
          if (!keyMatches(key, ke)) continue;
          // One menu event per press: the override is swallowed silently and the KeyPress after it
          // does the reporting.
          if (t == QEvent::KeyPress) pushMenuEvent(number);
          e->accept();
          return true;
        }
      }
    }
    return QObject::eventFilter(watched, e);
  }
};

// Set by initToolkit. Before that it holds the id that belongs to no thread, so onGuiThread
// answers false everywhere.
std::thread::id& guiThread() {
  static std::thread::id id;
  return id;
}

// Red sits in the lowest byte, the reverse of the usual web order: 0x336699 gives red 0x99, green
// 0x66 and blue 0x33. fromQColor packs the parts the same way.
QColor toQColor(int colour) {
  return QColor(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
}

int fromQColor(const QColor& c) { return c.red() + c.green() * 256 + c.blue() * 65536; }

// Removes a window with all its records: owned windows first, then controls and popups, then the
// window itself. An unknown number gets past the lookup without harm, which releaseToolkit relies
// on.
void deleteWindowWidgets(int number) {
  State& s = state();
  // Owned windows are Qt children of their owner and go with it.
  std::vector<int> owned;
  // The numbers are collected before any window is deleted, because the recursive calls erase from
  // the map being walked here. A window listed as its own owner is left out, or the recursion
  // would not end.
  for (const auto& [n, w] : s.windows)
    if (w.owner == number && n != number) owned.push_back(n);
  for (int n : owned) deleteWindowWidgets(n);

  auto it = s.windows.find(number);
  if (it == s.windows.end()) return;
  for (auto c = s.controls.begin(); c != s.controls.end();) {
    if (c->second.window == number)
      c = s.controls.erase(c);
    else
      ++c;
  }
  for (auto p = s.popups.begin(); p != s.popups.end();) {
    if (p->second.window == number)
      p = s.popups.erase(p);
    else
      ++p;
  }
  // The record goes before the widget does, so code that runs during the destruction no longer
  // finds the window. The guarded copy keeps the pointer for the delete, which also takes the Qt
  // children along.
  QPointer<TopWindow> top = it->second.top;
  s.windows.erase(it);
  if (s.mainWindow == number) s.mainWindow = -1;
  if (s.currentWindow == number) s.currentWindow = -1;
  delete top.data();
}

Window* currentWindow() { return findWindow(state().currentWindow); }

// Main windows: cut to the screen, then centred on it. Owned windows:
// centred on the owner, never above or left of the screen's origin.
void placeWindow(Window& win) {
  TopWindow* top = win.top;
  const QScreen* screen = top->screen() ? top->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), top->size());
  // The frame size is zero until the window system has framed the window. That is why openWindow
  // calls this once before and once after showing it.
  const QSize frameExtra = top->frameGeometry().size() - top->geometry().size();
  QRect around = area;
  if (win.style == WindowStyle::kMain) {
    // On a free area of 1920 x 1080 with a frame adding 2 x 30, the inside may be at most 1918 x
    // 1050. A window that had to be cut is laid out again, so that its controls fit the new size.
    const int maxW = std::max(0, area.width() - frameExtra.width());
    const int maxH = std::max(0, area.height() - frameExtra.height());
    if (top->width() > maxW || top->height() > maxH) {
      top->resize(std::min(top->width(), maxW), std::min(top->height(), maxH));
      layoutWindow(win.number);
    }
  } else if (Window* owner = findWindow(win.owner)) {
    around = owner->top->frameGeometry();
  }
  const QSize outer = top->size() + frameExtra;
  // Centres by the outer size: an owner 800 wide at x 100 and a dialog 300 wide give 100 + 250 =
  // 350. If the owner is narrower than the dialog the result can be negative, which the limit
  // below turns into 0 for owned windows.
  int x = around.x() + (around.width() - outer.width()) / 2;
  int y = around.y() + (around.height() - outer.height()) / 2;
  if (win.style == WindowStyle::kOwned) {
    x = std::max(0, x);
    y = std::max(0, y);
  }
  top->move(x, y);
}

// Joins kind and number, as in "button12". The result serves as the widget's object name and as
// its spoken name until setAccessibleName gives another.
QString defaultAccessibleName(ControlKind kind, int number) {
  const char* k = "control";
  switch (kind) {
    case ControlKind::kListView: k = "list"; break;
    case ControlKind::kListBox: k = "listBox"; break;
    case ControlKind::kFolderTree: k = "folderTree"; break;
    case ControlKind::kFrame: k = "frame"; break;
    case ControlKind::kSlider: k = "slider"; break;
    case ControlKind::kLabel: k = "label"; break;
    case ControlKind::kLineEdit: k = "textEntry"; break;
    case ControlKind::kTextEdit: k = "textArea"; break;
    case ControlKind::kButton: k = "button"; break;
    case ControlKind::kCheckBox: k = "checkBox"; break;
    case ControlKind::kProgressBar: k = "progressBar"; break;
  }
  return QLatin1String(k) + QString::number(number);
}

void setupItemView(QAbstractItemView* v, int number) {
  v->setSelectionMode(QAbstractItemView::SingleSelection);
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Mouse and drop events of an item view arrive at its viewport, not at the view, so the filter
  // has to sit there. The view is its Qt parent and deletes it.
  v->viewport()->installEventFilter(new ViewportFilter(number, v));
}

// Builds the tree of folders and playable files. The model is a child of the view and dies with
// it, so the pointer handed back through `fsModel` is good as long as the widget lives.
QWidget* makeFolderTree(QWidget* parent, int number, QFileSystemModel*& fsModel) {
  auto* v = new QTreeView(parent);
  auto* fs = new QFileSystemModel(v);
  fs->setReadOnly(true);
  fs->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Drives);
  fs->setNameFilters({QStringLiteral("*.mp3"), QStringLiteral("*.wma"), QStringLiteral("*.m3u")});
  // Files that do not match the name filters are hidden; by default Qt would show them greyed out.
  // Folders are listed whatever their name, because of AllDirs.
  fs->setNameFilterDisables(false);
  fs->setRootPath(QStringLiteral("/"));
  v->setModel(fs);
  for (int c = 1; c < fs->columnCount(); ++c) v->hideColumn(c);
  v->setHeaderHidden(true);
  v->setUniformRowHeights(true);
  v->setExpandsOnDoubleClick(true);
  setupItemView(v, number);
  const QModelIndex home = fs->index(QDir::homePath());
  if (home.isValid()) {
    // Opening the home folder alone would not show it while a folder above it is still closed, so
    // the chain of parents is expanded up to the root.
    for (QModelIndex p = home.parent(); p.isValid(); p = p.parent()) v->expand(p);
    v->expand(home);
    v->scrollTo(home, QAbstractItemView::PositionAtTop);
  }
  fsModel = fs;
  return v;
}

// Palette roles that carry a control's text and back colour.
void colourRoles(ControlKind kind, QPalette::ColorRole& text, QPalette::ColorRole& back) {
  switch (kind) {
    case ControlKind::kListView:
    case ControlKind::kListBox:
    case ControlKind::kFolderTree:
    case ControlKind::kLineEdit:
    case ControlKind::kTextEdit:
      text = QPalette::Text;
      back = QPalette::Base;
      return;
    case ControlKind::kButton:
      text = QPalette::ButtonText;
      back = QPalette::Button;
      return;
    default:
      text = QPalette::WindowText;
      back = QPalette::Window;
      return;
  }
}

void applyColours(Control& c) {
  QWidget* w = c.widget;
  QPalette::ColorRole textRole, backRole;
  colourRoles(c.kind, textRole, backRole);
  // Starts from the application's palette and not from the widget's present one. A colour set back
  // to the default therefore really disappears instead of lingering from the last call.
  QPalette pal = QApplication::palette(w);
  if (c.textColour != kDefaultColour) pal.setColor(textRole, toQColor(c.textColour));
  if (c.backColour != kDefaultColour) pal.setColor(backRole, toQColor(c.backColour));
  w->setPalette(pal);
  // Widgets coloured through the Window role let their parent show through unless they fill their
  // background, so a back colour would stay invisible without this. With the default colour the
  // filling is switched off again.
  if (backRole == QPalette::Window) w->setAutoFillBackground(c.backColour != kDefaultColour);
}

QLabel* statusField(int field) {
  State& s = state();
  // The main window's bar is preferred. If it has none, or there is no main window, the first
  // window with a bar serves, so callers need not name a window.
  Window* w = findWindow(s.mainWindow);
  if (!w || !w->statusBar) {
    w = nullptr;
    for (auto& [n, win] : s.windows)
      if (win.top && win.statusBar) {
        w = &win;
        break;
      }
  }
  if (!w || field < 0 || field >= static_cast<int>(w->statusFields.size())) return nullptr;
  return w->statusFields[static_cast<size_t>(field)];
}

// Labels are heard by their current text, and by their role while empty.
// Captioned controls are heard by their current caption unless a role name
// was given; captionless ones by their role.
void refreshAccessibleName(Control& c) {
  QWidget* w = c.widget;
  if (!w) return;
  QString caption;
  bool captioned = true;
  if (auto* b = qobject_cast<QAbstractButton*>(w))
    caption = b->text();
  else if (auto* l = qobject_cast<QLabel*>(w))
    caption = l->text();
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    caption = g->title();
  else
    captioned = false;
  // A label follows its text even after it was given a name. A button captioned "Play" is heard as
  // "Play" until setAccessibleName marks it as named; from then on the role name wins.
  const bool byCaption =
      captioned && !caption.isEmpty() && (c.kind == ControlKind::kLabel || !c.named);
  // An empty name makes the accessibility interface read the caption itself.
  w->setAccessibleName(byCaption ? QString() : c.roleName);
}

// Status fields are heard by their text, by their field name while empty.
void refreshFieldName(QLabel* field) {
  field->setAccessibleName(field->text().isEmpty() ? field->objectName() : QString());
}

// Null for an unknown control as well as for a widget of another class, so callers can try one
// type after another, as setRange does.
template <typename T>
T* widgetAs(int control) {
  return dynamic_cast<T*>(controlWidget(control));
}

}  // namespace
}  // namespace detail

using namespace detail;

// --- Toolkit lifetime -------------------------------------------------------

bool initToolkit(int& argc, char** argv) {
  // The QApplication is made once and stays for the life of the process; releaseToolkit leaves it
  // alone. A later session skips this block and just gets a fresh State.
  if (QCoreApplication::instance() == nullptr) {
    if (!displayAvailable()) return false;
    // QApplication keeps references to these for its whole life.
    static int appArgc = 0;
    static std::vector<std::string> appArgs;
    static std::vector<char*> appArgv;
    for (int i = 0; i < argc; ++i) appArgs.emplace_back(argv[i] ? argv[i] : "");
    if (appArgs.empty()) appArgs.emplace_back("orvel");
    // Pointers are taken after the last string has been added, because a growing vector moves its
    // strings and would leave earlier pointers dangling.
    for (auto& a : appArgs) appArgv.push_back(a.data());
    appArgv.push_back(nullptr);
    appArgc = static_cast<int>(appArgs.size());
    auto* app = new QApplication(appArgc, appArgv.data());
    // A session may close its last window and open another; by default Qt would take that as a
    // request to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    // The captions are laid out for the small 8-point control font of a
    // classic desktop; the larger desktop default would cut them off.
    QApplication::setFont(QFont(QStringLiteral("Arial"), 8));
    app->installEventFilter(new AppFilter(app));
  }
  guiThread() = std::this_thread::get_id();
  // On Unix, creating the QApplication takes the locale from the environment. Numbers go back to
  // the C format, with a point for decimals, which libmpv insists on.
  std::setlocale(LC_NUMERIC, "C");
  if (!state().windows.empty()) releaseToolkit();  // a session left open
  state() = State{};
  return true;
}

// Ends a session but keeps the QApplication, so initToolkit can start another one. Without an
// application there is nothing to release and the call does nothing.
void releaseToolkit() {
  if (QCoreApplication::instance() == nullptr) return;
  State& s = state();
  std::vector<int> numbers;
  // The numbers are copied first, since deleting changes the map. A window that already went with
  // its owner is simply not found when its turn comes.
  for (const auto& [n, w] : s.windows) numbers.push_back(n);
  for (int n : numbers) deleteWindowWidgets(n);
  // Work posted for the windows just gone runs now and finds nothing.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  state() = State{};
}

namespace {

// Work handed over by other threads. It waits in a queue of our own, under a
// lock of our own, so the hand-over is ordered by a lock that race checkers
// see; Qt's event queue only carries the wake-up.
struct PostQueue {
  std::mutex lock;
  std::deque<std::function<void()>> work;
};

PostQueue& postQueue() {
  static PostQueue q;
  return q;
}

// Runs on the GUI thread, woken by post(). It goes round again until the queue is found empty, so
// work posted by the work itself is done in the same call.
void runPostedWork() {
  PostQueue& q = postQueue();
  for (;;) {
    std::deque<std::function<void()>> batch;
    {
      std::lock_guard<std::mutex> g(q.lock);
      // The whole batch is taken under the lock and run without it. A function that calls post()
      // would otherwise wait for a lock its own thread holds.
      batch.swap(q.work);
    }
    if (batch.empty()) return;
    for (auto& fn : batch) {
      // Counted like a Qt event, so a poll that did nothing but posted work reports kPollOther and
      // not idle.
      ++state().handled;
      fn();
    }
  }
}

}  // namespace

// May be called from any thread while the application exists; without one, or with an empty
// function, the work is dropped.
void post(std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || !fn) return;
  PostQueue& q = postQueue();
  bool wake = false;
  {
    std::lock_guard<std::mutex> g(q.lock);
    // Work already waiting means that a wake-up is on its way. Three posts in a row before the GUI
    // thread gets to run lead to a single wake-up that handles all three. The test and the push
    // share one lock, so two threads cannot both find the queue occupied with nobody waking it.
    wake = q.work.empty();
    q.work.push_back(std::move(fn));
  }
  if (wake) QMetaObject::invokeMethod(app, runPostedWork, Qt::QueuedConnection);
}

bool onGuiThread() { return std::this_thread::get_id() == guiThread(); }

// --- Windows ----------------------------------------------------------------

bool openWindow(int number, const std::string& title, int x, int y, int w, int h,
                WindowStyle style, int owner) {
  (void)x;
  (void)y;
  // The asked position is not used; placeWindow decides. Without an application, or with a
  // negative size, nothing is opened and a window already under this number stays.
  if (QCoreApplication::instance() == nullptr || w < 0 || h < 0) return false;
  // A number names one window at a time: opening it again first removes the old window together
  // with its controls, popups and owned windows.
  closeWindow(number);
  State& s = state();
  QWidget* parent = nullptr;
  Qt::WindowFlags flags = Qt::Window;
  if (style == WindowStyle::kOwned) {
    // Asks for a title bar without the usual system buttons. If the owner does not exist the
    // window opens without a parent and is recorded as unowned.
    flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (Window* o = findWindow(owner)) parent = o->top;
  }
  auto* top = new TopWindow(number, parent, flags);
  top->setWindowTitle(qs(title));
  Window win;
  win.number = number;
  win.style = style;
  win.owner = parent ? owner : -1;
  win.top = top;
  win.client = new ClientWidget(number, top);
  // Must be registered before the layout and placing below, which look the window up by its
  // number.
  s.windows[number] = win;

  if (style == WindowStyle::kMain) {
    top->resize(w, h);
    s.mainWindow = number;
  } else {
    top->setFixedSize(w, h);
  }
  layoutWindow(number);
  placeWindow(*findWindow(number));
  top->show();
  // The frame is known once the window is shown.
  placeWindow(*findWindow(number));
  top->activateWindow();
  return true;
}

void closeWindow(int number) { deleteWindowWidgets(number); }

bool windowExists(int number) { return findWindow(number) != nullptr; }

// Chooses the window that the calls for controls, menus and the status bar work on. openWindow
// does not choose it by itself, so this comes between opening a window and filling it.
bool useWindow(int number) {
  if (!findWindow(number)) return false;
  state().currentWindow = number;
  return true;
}

void setWindowTitle(int number, const std::string& title) {
  if (Window* w = findWindow(number)) w->top->setWindowTitle(qs(title));
}

std::string windowTitle(int number) {
  Window* w = findWindow(number);
  return w ? utf8(w->top->windowTitle()) : std::string();
}

// In the client's own coordinates, so the corner is 0, 0 and the height leaves out the menu bar.
// An unknown window gives an empty rectangle.
Rect clientRect(int number) {
  Window* w = findWindow(number);
  if (!w || !w->client) return {};
  return Rect{0, 0, w->client->width(), w->client->height()};
}

void resizeWindow(int number, int w, int h) {
  Window* win = findWindow(number);
  if (!win || w < 0 || h < 0) return;
  // Owned windows have a fixed size, and a plain resize would be held to the old limits; setting
  // the fixed size again moves the limits along.
  if (win->style == WindowStyle::kOwned)
    win->top->setFixedSize(w, h);
  else
    win->top->resize(w, h);
  layoutWindow(number);
}

// --- Menus and shortcuts ----------------------------------------------------

bool makeMenuBar(int number) {
  Window* w = currentWindow();
  if (!w) return false;
  // A second call keeps the bar and its titles and merely changes the number.
  if (!w->menuBar) {
    w->menuBar = new QMenuBar(w->top);
    // Keeps the bar inside the window on desktops with a global menu; layoutWindow measures and
    // places it there.
    w->menuBar->setNativeMenuBar(false);
    w->menuBar->show();
  }
  w->menuNumber = number;
  layoutWindow(w->number);
  return true;
}

bool addMenuTitle(const std::string& caption) {
  Window* w = currentWindow();
  if (!w || !w->menuBar) return false;
  MenuTitle t;
  t.caption = caption;
  t.menu = w->menuBar->addMenu(qs(caption));
  w->titles.push_back(std::move(t));
  // One more title can push the bar onto another row, which moves the client area down.
  layoutWindow(w->number);
  return true;
}

void addMenuItem(int number, const std::string& caption) {
  Window* w = currentWindow();
  // Items go to the title added last, so the order of calls shapes the menu: bar, title, its
  // items, next title. An item without a title is dropped.
  if (!w || w->titles.empty()) return;
  MenuTitle& t = w->titles.back();
  // The text after a tab shows in the menu's shortcut column; the key itself
  // is handled by the shortcut filter, not by the action.
  QAction* a = t.menu->addAction(qs(caption));
  // The number is captured by value and the action is the connection's context, so the link ends
  // when the action is deleted.
  QObject::connect(a, &QAction::triggered, a, [number]() { pushMenuEvent(number); });
  t.items.push_back(MenuItem{number, caption, a});
}

bool makePopupMenu(int number) {
  State& s = state();
  Window* w = currentWindow();
  // Without a current window the popup belongs to the main one. The window owns the menu and takes
  // it along when it closes.
  if (!w) w = findWindow(s.mainWindow);
  if (!w) return false;
  auto old = s.popups.find(number);
  if (old != s.popups.end()) {
    delete old->second.menu.data();
    s.popups.erase(old);
  }
  Popup p;
  p.menu = new QMenu(w->top);
  p.window = w->number;
  s.popups[number] = std::move(p);
  return true;
}

void addPopupItem(int popup, int number, const std::string& caption) {
  State& s = state();
  auto it = s.popups.find(popup);
  if (it == s.popups.end() || !it->second.menu) return;
  QAction* a = it->second.menu->addAction(qs(caption));
  QObject::connect(a, &QAction::triggered, a, [number]() { pushMenuEvent(number); });
  it->second.items.push_back(MenuItem{number, caption, a});
}

void showPopupMenu(int popup) {
  State& s = state();
  auto it = s.popups.find(popup);
  if (it == s.popups.end() || !it->second.menu) return;
  s.lastPopup = popup;
  // Returns at once instead of waiting for a choice, so polling goes on while the menu is open;
  // the choice comes later as a menu event. The shift by one pixel puts the pointer just inside
  // the menu's corner.
  it->second.menu->popup(QCursor::pos() - QPoint(1, 1));
}

void addShortcut(Key key, int number) {
  State& s = state();
  // A key has one entry at most: a second call for the same key changes its number. The event
  // filter can therefore stop at its first match.
  for (auto& entry : s.shortcuts)
    if (entry.first == key) {
      entry.second = number;
      return;
    }
  s.shortcuts.emplace_back(key, number);
}

// --- Fonts ------------------------------------------------------------------

void loadFont(int number, const std::string& face, int points, bool bold) {
  QFont f(qs(face), points, bold ? QFont::Bold : QFont::Normal);
  // Controls receive a copy of the font. Loading another under the same number changes later
  // setControlFont calls, not the controls already set.
  state().fonts[number] = f;
}

void setControlFont(int control, int font) {
  Control* c = findControl(control);
  if (!c) return;
  auto it = state().fonts.find(font);
  if (it == state().fonts.end()) return;
  c->widget->setFont(it->second);
  c->font = font;
}

// --- Controls ---------------------------------------------------------------

bool makeControl(int number, ControlKind kind, Rect r, const std::string& caption, int style) {
  // Builds the widget for `kind` in the current window, links its signals to the event queue and
  // registers it under `number`. The signal handlers hold the number and not a pointer, because
  // the record is copied into the registry only at the end.
  Window* win = currentWindow();
  if (!win || !win->client) return false;
  State& s = state();
  // The old widget is deleted first, if it still exists. The erase then also clears a record whose
  // widget was gone already, which findControl does not return.
  if (Control* old = findControl(number)) delete old->widget.data();
  s.controls.erase(number);

  QWidget* parent = win->client;
  const QString text = qs(caption);
  Control c;
  c.number = number;
  c.kind = kind;
  c.window = win->number;
  QWidget* w = nullptr;
  switch (kind) {
    case ControlKind::kListView: {
      auto* v = new QTreeView(parent);
      c.model = new ListModel(false, v);
      v->setModel(c.model);
      v->setRootIsDecorated(false);
      v->setItemsExpandable(false);
      v->setExpandsOnDoubleClick(false);
      v->setUniformRowHeights(true);
      v->setAllColumnsShowFocus(true);
      // Otherwise the last column would be stretched to the edge and lose the width given to
      // addListColumn.
      v->header()->setStretchLastSection(false);
      v->header()->setSectionsMovable(false);
      setupItemView(v, number);
      w = v;
      break;
    }
    case ControlKind::kListBox: {
      auto* v = new QListView(parent);
      c.model = new ListModel(true, v);
      v->setModel(c.model);
      v->setUniformItemSizes(true);
      setupItemView(v, number);
      w = v;
      break;
    }
    case ControlKind::kFolderTree:
      w = makeFolderTree(parent, number, c.fsModel);
      break;
    case ControlKind::kFrame:
      w = new QGroupBox(text, parent);
      break;
    case ControlKind::kSlider: {
      auto* sl = new QSlider(Qt::Horizontal, parent);
      sl->setRange(0, 100);
      // Sent for the user's own moves, not when setControlState sets the value. Qt emits it before
      // the new value is in place; since the event is just queued here, controlState reads the
      // right value after the poll.
      QObject::connect(sl, &QAbstractSlider::actionTriggered, sl,
                       [number](int) { pushControlEvent(number, kLeftClick); });
      QObject::connect(sl, &QAbstractSlider::sliderReleased, sl,
                       [number]() { pushControlEvent(number, kLeftClick); });
      w = sl;
      break;
    }
    case ControlKind::kLabel: {
      auto* l = new QLabel(parent);
      l->setTextFormat(Qt::PlainText);
      l->setWordWrap(false);
      l->setAlignment((style & kStyleCentred) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
      if (style & kStyleSunken) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      l->setText(text);
      w = l;
      break;
    }
    case ControlKind::kLineEdit: {
      auto* e = new QLineEdit(text, parent);
      // textEdited reports typing alone, so setControlText causes no change event here.
      QObject::connect(e, &QLineEdit::textEdited, e,
                       [number](const QString&) { pushControlEvent(number, kTextChanged); });
      w = e;
      break;
    }
    case ControlKind::kTextEdit: {
      auto* e = new QPlainTextEdit(text, parent);
      // This widget has no signal for typing alone: textChanged also comes when the program sets
      // the text. The settingText flag, raised by setControlText, tells the two apart.
      QObject::connect(e, &QPlainTextEdit::textChanged, e, [number]() {
        Control* self = findControl(number);
        if (self && !self->settingText) pushControlEvent(number, kTextChanged);
      });
      w = e;
      break;
    }
    case ControlKind::kButton: {
      auto* b = new QPushButton(text, parent);
      b->setAutoDefault(false);
      QObject::connect(b, &QAbstractButton::clicked, b,
                       [number](bool) { pushControlEvent(number, kLeftClick); });
      w = b;
      break;
    }
    case ControlKind::kCheckBox: {
      auto* b = new QCheckBox(text, parent);
      // clicked comes from the user, not from setChecked, so setControlState reports nothing.
      QObject::connect(b, &QAbstractButton::clicked, b,
                       [number](bool) { pushControlEvent(number, kLeftClick); });
      w = b;
      break;
    }
    case ControlKind::kProgressBar: {
      auto* p = new QProgressBar(parent);
      p->setRange(0, 100);
      p->setValue(0);
      p->setTextVisible(false);
      w = p;
      break;
    }
  }
  if (!w) return false;
  if ((style & kStyleSunken) && kind != ControlKind::kLabel) {
    if (auto* f = qobject_cast<QFrame*>(w)) f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }
  w->setObjectName(defaultAccessibleName(kind, number));
  w->setGeometry(r.x, r.y, std::max(0, r.w), std::max(0, r.h));
  c.widget = w;
  c.roleName = defaultAccessibleName(kind, number);
  // From here on work goes on with the stored copy; changes to the local record would be lost.
  Control& made = s.controls[number] = c;
  refreshAccessibleName(made);
  // A child added to a window already on screen stays hidden until it is shown explicitly, so this
  // is needed for visible controls too.
  w->setVisible((style & kStyleHidden) == 0);
  // New siblings are stacked on top, so the status bar has to be lifted above them again.
  if (Window* cur = currentWindow(); cur && cur->statusBar) cur->statusBar->raise();
  return true;
}

void addListColumn(int control, const std::string& caption, int width) {
  Control* c = findControl(control);
  if (!c || !c->model || c->kind != ControlKind::kListView) return;
  c->model->addColumn(qs(caption));
  if (auto* v = dynamic_cast<QTreeView*>(c->widget.data()))
    v->header()->resizeSection(c->model->columnCount() - 1, std::max(0, width));
}

void setRange(int control, int min, int max) {
  // A control is a slider, a progress bar or neither, so at most one of the two lines takes
  // effect.
  if (auto* sl = widgetAs<QAbstractSlider>(control)) sl->setRange(min, max);
  if (auto* p = widgetAs<QProgressBar>(control)) p->setRange(min, max);
}

int rangeMax(int control) {
  if (auto* sl = widgetAs<QAbstractSlider>(control)) return sl->maximum();
  if (auto* p = widgetAs<QProgressBar>(control)) return p->maximum();
  return 0;
}

bool makeSplitter(int number, Rect r, int leftPane, int rightPane) {
  Window* win = currentWindow();
  if (!win || !win->client) return false;
  State& s = state();
  if (Control* old = findControl(number)) delete old->widget.data();
  s.controls.erase(number);
  // Looked up after an old splitter was deleted: panes that were its children went with it and
  // come back as null here.
  QWidget* left = controlWidget(leftPane);
  QWidget* right = controlWidget(rightPane);
  // Qt hides a widget that is given a new parent, so the state is noted before the splitter is
  // built and put back afterwards. isHidden is asked because isVisible would also be false while
  // the window itself is not on screen.
  const bool leftShown = left && !left->isHidden();
  const bool rightShown = right && !right->isHidden();
  auto* sp = new PaneSplitter(number, win->client, left, right);
  sp->setObjectName(QStringLiteral("splitter%1").arg(number));
  sp->setAccessibleName(sp->objectName());
  if (left) left->setVisible(leftShown);
  if (right) right->setVisible(rightShown);
  sp->setGeometry(r.x, r.y, std::max(0, r.w), std::max(0, r.h));
  Control c;
  c.number = number;
  // The registry treats a splitter as a frame, so kindOf answers kFrame for it.
  c.kind = ControlKind::kFrame;
  c.window = win->number;
  c.widget = sp;
  s.controls[number] = c;
  // The first layout is part of building the window and reports nothing.
  sp->layoutPanes(false);
  sp->show();
  return true;
}

double splitterProportion(int number) {
  auto* sp = widgetAs<PaneSplitter>(number);
  return sp ? sp->proportion() : 0.0;
}

bool makeStatusBar(const std::vector<int>& widths) {
  Window* win = currentWindow();
  if (!win || !win->client) return false;
  // The field labels are children of the bar and die with it, so the list of pointers must be
  // emptied in the same breath.
  delete win->statusBar;
  win->statusFields.clear();
  auto* bar = new QFrame(win->client);
  bar->setObjectName(QStringLiteral("statusBar"));
  bar->setAccessibleName(QStringLiteral("statusBar"));
  // Leaves 8 pixels around a line of text but is at least 20 high: a font 15 high gives 23, one 11
  // high gives 20.
  const int height = std::max(20, bar->fontMetrics().height() + 8);
  int x = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    auto* field = new QLabel(bar);
    field->setTextFormat(Qt::PlainText);
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    field->setObjectName(QStringLiteral("statusField%1").arg(i));
    refreshFieldName(field);
    // Fields stand side by side: widths 100 and 200 put them at x 0 and 100. A negative width
    // counts as 0, so the field keeps its index but takes no room.
    const int w = std::max(0, widths[i]);
    field->setGeometry(x, 2, w, height - 2);
    field->setFixedWidth(w);
    x += w;
    win->statusFields.push_back(field);
  }
  bar->resize(win->client->width(), height);
  win->statusBar = bar;
  bar->show();
  layoutClient(win->number);
  return true;
}

void setStatusText(int field, const std::string& text) {
  if (QLabel* l = statusField(field)) {
    l->setText(qs(text));
    refreshFieldName(l);
  }
}

std::string statusText(int field) {
  QLabel* l = statusField(field);
  return l ? utf8(l->text()) : std::string();
}

void addAnchor(int control, int edges) {
  Control* c = findControl(control);
  if (!c) return;
  QWidget* parent = c->widget->parentWidget();
  if (!parent) return;
  // The present geometry becomes the reference for later layouts. Call this once the control and
  // its window have their designed size; after a control is moved by hand, it must be called again
  // or the next layout puts it back. Zero edges switch anchoring off.
  const QRect g = c->widget->geometry();
  c->anchors = edges & (kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom);
  c->left = g.x();
  c->top = g.y();
  c->right = parent->width() - (g.x() + g.width());
  c->bottom = parent->height() - (g.y() + g.height());
  c->width = g.width();
  c->height = g.height();
}

void registerDropTarget(int control) {
  Control* c = findControl(control);
  // A second registration would add a second filter and could report one drop twice.
  if (!c || c->dropTarget) return;
  c->dropTarget = true;
  c->widget->setAcceptDrops(true);
  if (auto* v = qobject_cast<QAbstractItemView*>(c->widget.data())) {
    v->viewport()->setAcceptDrops(true);  // its ViewportFilter takes the drop
  } else {
    c->widget->installEventFilter(new ViewportFilter(control, c->widget));
  }
}

void setTextColour(int control, int colour) {
  Control* c = findControl(control);
  if (!c) return;
  // A negative value brings the default back; other values are cut to their 24 colour bits.
  c->textColour = colour < 0 ? kDefaultColour : (colour & 0xffffff);
  applyColours(*c);
}

void setBackColour(int control, int colour) {
  Control* c = findControl(control);
  if (!c) return;
  c->backColour = colour < 0 ? kDefaultColour : (colour & 0xffffff);
  applyColours(*c);
}

int textColour(int control) {
  Control* c = findControl(control);
  if (!c) return kDefaultColour;
  // A list view reports the colour it really shows, even when none was set. Other kinds give back
  // the stored value, which may be kDefaultColour.
  if (c->kind == ControlKind::kListView)
    return fromQColor(c->widget->palette().color(QPalette::Text));
  return c->textColour;
}

int backColour(int control) {
  Control* c = findControl(control);
  if (!c) return kDefaultColour;
  if (c->kind == ControlKind::kListView)
    return fromQColor(c->widget->palette().color(QPalette::Base));
  return c->backColour;
}

void setVisible(int control, bool visible) {
  if (QWidget* w = controlWidget(control)) w->setVisible(visible);
}

bool isVisible(int control) {
  QWidget* w = controlWidget(control);
  // Tells whether the control itself was hidden, not whether it is on screen: a control in a
  // window not yet shown counts as visible.
  return w && !w->isHidden();
}

void setEnabled(int control, bool enabled) {
  if (QWidget* w = controlWidget(control)) w->setEnabled(enabled);
}

bool isEnabled(int control) {
  QWidget* w = controlWidget(control);
  return w && w->isEnabled();
}

void setFocus(int control) {
  if (QWidget* w = controlWidget(control)) w->setFocus(Qt::OtherFocusReason);
}

bool hasFocus(int control) {
  QWidget* w = controlWidget(control);
  // Asks for the focus within the control's own window, so the answer stays true while another
  // window is active.
  return w && w->window()->focusWidget() == w;
}

Rect controlRect(int control) {
  QWidget* w = controlWidget(control);
  if (!w) return {};
  const QRect g = w->geometry();
  return Rect{g.x(), g.y(), g.width(), g.height()};
}

std::string controlCaption(int control) { return controlText(control); }

std::string controlText(int control) {
  QWidget* w = controlWidget(control);
  if (!w) return {};
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return utf8(b->text());
  if (auto* l = qobject_cast<QLabel*>(w)) return utf8(l->text());
  if (auto* g = qobject_cast<QGroupBox*>(w)) return utf8(g->title());
  if (auto* e = qobject_cast<QLineEdit*>(w)) return utf8(e->text());
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return utf8(e->toPlainText());
  return {};
}

void setControlText(int control, const std::string& text) {
  Control* c = findControl(control);
  if (!c) return;
  QWidget* w = c->widget;
  const QString t = qs(text);
  // Raised around the setters below so that the text area's textChanged handler stays quiet.
  c->settingText = true;
  if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(t);
  else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(t);
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    g->setTitle(t);
  else if (auto* e = qobject_cast<QLineEdit*>(w))
    e->setText(t);
  else if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
    pe->setPlainText(t);
  // Setting a text runs signal handlers, so the record is looked up afresh before it is written to
  // again.
  if (Control* again = findControl(control)) {
    again->settingText = false;
    refreshAccessibleName(*again);
  }
}

int controlState(int control) {
  // The casts accept null, so an unknown control falls through to 0, as does a kind without a
  // state.
  QWidget* w = controlWidget(control);
  if (auto* sl = qobject_cast<QAbstractSlider*>(w)) return sl->value();
  if (auto* b = qobject_cast<QCheckBox*>(w)) return b->isChecked() ? 1 : 0;
  if (auto* p = qobject_cast<QProgressBar*>(w)) return p->value();
  return 0;
}

void setControlState(int control, int value) {
  // The range should be set first: a slider pulls a value into its range, while a progress bar
  // ignores one outside it.
  QWidget* w = controlWidget(control);
  if (auto* sl = qobject_cast<QAbstractSlider*>(w))
    sl->setValue(value);
  else if (auto* b = qobject_cast<QCheckBox*>(w))
    b->setChecked(value != 0);
  else if (auto* p = qobject_cast<QProgressBar*>(w))
    p->setValue(value);
}

int fontOf(int control) {
  Control* c = findControl(control);
  return c ? c->font : 0;
}

void setAccessibleName(int control, const std::string& name) {
  Control* c = findControl(control);
  if (!c) return;
  c->roleName = qs(name);
  c->named = true;
  c->widget->setObjectName(c->roleName);
  refreshAccessibleName(*c);
}

std::string accessibleName(int control) {
  // What a screen reader gets: the name from the widget's accessibility
  // interface, which falls back to its caption.
  QWidget* w = controlWidget(control);
  QAccessibleInterface* a = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
  return a ? utf8(a->text(QAccessible::Name)) : std::string();
}

ControlKind kindOf(int control) {
  Control* c = findControl(control);
  // An unknown control also answers kLabel; controlExists tells the two cases apart.
  return c ? c->kind : ControlKind::kLabel;
}

bool controlExists(int control) { return findControl(control) != nullptr; }

// --- Lists ------------------------------------------------------------------

namespace {
ListModel* listModel(int control) {
  Control* c = findControl(control);
  return c ? c->model : nullptr;
}
QAbstractItemView* listView(int control) {
  Control* c = findControl(control);
  // Covers list views and list boxes. A folder tree keeps its model in another field and yields
  // null here.
  return c && c->model ? qobject_cast<QAbstractItemView*>(c->widget.data()) : nullptr;
}
}  // namespace

int listAppend(int control, const std::string& text) {
  ListModel* m = listModel(control);
  return m ? m->append(qs(text)) : -1;
}

void listRemoveRow(int control, int row) {
  if (ListModel* m = listModel(control)) m->removeRowAt(row);
}

void listClear(int control) {
  if (ListModel* m = listModel(control)) m->clearRows();
}

int listRowCount(int control) {
  ListModel* m = listModel(control);
  return m ? m->rows() : 0;
}

std::string listCellText(int control, int row, int column) {
  ListModel* m = listModel(control);
  return m ? utf8(m->cell(row, column)) : std::string();
}

void setListCellText(int control, int row, int column, const std::string& text) {
  if (ListModel* m = listModel(control)) m->setCell(row, column, qs(text));
}

int listColumnWidth(int control, int column) {
  Control* c = findControl(control);
  if (!c || !c->model || column < 0 || column >= c->model->columnCount()) return 0;
  if (auto* v = dynamic_cast<QTreeView*>(c->widget.data())) return v->header()->sectionSize(column);
  // A list box has no header; its column is taken to be as wide as the widget.
  return c->widget->width();
}

int listColumnCount(int control) {
  ListModel* m = listModel(control);
  return m ? m->columnCount() : 0;
}

int listSelectedRow(int control) {
  QAbstractItemView* v = listView(control);
  if (!v) return -1;
  const QModelIndexList sel = v->selectionModel()->selectedIndexes();
  return sel.isEmpty() ? -1 : sel.first().row();
}

void listSelectRow(int control, int row) {
  QAbstractItemView* v = listView(control);
  if (!v) return;
  // Clearing comes first, so a row of -1, or one past the end, leaves the list with nothing
  // selected.
  v->selectionModel()->clearSelection();
  const QModelIndex i = v->model()->index(row, 0);
  if (row < 0 || !i.isValid()) return;
  v->selectionModel()->setCurrentIndex(
      i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  v->scrollTo(i);
}

std::string treeSelectedPath(int control) {
  Control* c = findControl(control);
  if (!c || !c->fsModel) return {};
  auto* v = qobject_cast<QAbstractItemView*>(c->widget.data());
  const QModelIndexList sel = v->selectionModel()->selectedIndexes();
  if (sel.isEmpty()) return {};
  // The selection covers one row, and its cells all stand for the same file, so the first will do.
  const QModelIndex i = sel.first();
  return pathBytes(c->fsModel->filePath(i));
}

void treeSelectPath(int control, const std::string& path) {
  Control* c = findControl(control);
  if (!c || !c->fsModel) return;
  auto* v = qobject_cast<QTreeView*>(c->widget.data());
  const QModelIndex i = c->fsModel->index(pathFromBytes(path));
  // A path the model does not know leaves the selection as it is, unlike listSelectRow, which
  // clears it.
  if (!v || !i.isValid()) return;
  for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) v->expand(p);
  v->selectionModel()->setCurrentIndex(
      i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  v->scrollTo(i);
}

void setWindowCursor(Cursor cursor) {
  Window* w = findWindow(state().mainWindow);
  if (!w) return;
  if (cursor == Cursor::kBackgroundWork)
    w->top->setCursor(Qt::BusyCursor);
  else
    w->top->unsetCursor();
}

// --- Events -----------------------------------------------------------------

int pollEvent() {
  State& s = state();
  // Qt gets its turn when the queue is empty. With two clicks waiting, this call returns the first
  // and the next call the second, both without running Qt.
  if (s.queue.empty()) {
    if (QCoreApplication::instance() == nullptr) return kPollIdle;
    // Work run by processEvents may poll itself; the outer count goes on.
    const bool wasCounting = s.counting;
    const long before = s.handled;
    s.counting = true;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    s.counting = wasCounting;
    // Nothing for the program, but kPollOther says that Qt or posted work did something. The count
    // is compared and never reset here, so a nested poll does not spoil the outer one.
    if (s.queue.empty()) return s.handled != before ? kPollOther : kPollIdle;
  }
  const Event e = s.queue.front();
  s.queue.pop_front();
  switch (e.kind) {
    case kPollControl:
      // Just the fields of this kind of event are written: after a menu event, eventControl still
      // names the control of the last control event.
      s.last.control = e.control;
      s.last.type = e.type;
      break;
    case kPollMenu:
      s.last.menu = e.menu;
      break;
    case kPollDrop:
      s.last.drop = e.drop;
      break;
    default:
      break;
  }
  return e.kind;
}

int eventControl() { return state().last.control; }
int eventType() { return state().last.type; }
int eventMenu() { return state().last.menu; }
int eventDrop() { return state().last.drop; }

void discardPendingEvents() {
  State& s = state();
  if (QCoreApplication::instance() != nullptr) {
    // Qt runs first so that input it still holds turns into queue entries and is thrown away with
    // the rest, instead of turning up at the next poll.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  // A discarded drop never reaches the program, so nobody could release its paths later; they are
  // freed here.
  for (const Event& e : s.queue)
    if (e.kind == kPollDrop) s.drops.erase(e.drop);
  s.queue.clear();
}

int dropCount(int handle) {
  State& s = state();
  auto it = s.drops.find(handle);
  return it == s.drops.end() ? 0 : static_cast<int>(it->second.size());
}

std::string dropPath(int handle, int index) {
  State& s = state();
  auto it = s.drops.find(handle);
  if (it == s.drops.end() || index < 0 || index >= static_cast<int>(it->second.size())) return {};
  return it->second[static_cast<size_t>(index)];
}

// Handing out a drop event does not free its paths. The program reads them with dropCount and
// dropPath and then has to call this; afterwards the handle counts 0 paths.
void releaseDrop(int handle) { state().drops.erase(handle); }

}  // namespace gui
