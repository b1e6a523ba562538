// gui::testing on Qt: synthesises the mouse, key, drag and close events a
// user's action produces and sends them through QApplication::notify, so the
// same filters and signals see them.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTreeView>
#include <QUrl>

#include "platform/gui_testing.h"
#include "platform/qt_gui_p.h"

namespace gui::testing {

using namespace gui::detail;

namespace {

// Builds one event from pos, which is in the target's own coordinates, and derives the window and
// screen positions from it. sendEvent is synchronous, so the handlers have run by the time this
// returns and the event can live on the stack.
void sendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button) {
  const QPointF local(pos);
  const QPointF scene(target->window()->mapFromGlobal(target->mapToGlobal(pos)));
  const QPointF global(target->mapToGlobal(pos));
  // Qt reports the buttons still held after the event, so a release leaves out its own button
  // while a press or double click includes it.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
  QMouseEvent e(type, local, scene, global, button, held, Qt::NoModifier);
  QApplication::sendEvent(target, &e);
}

// Both halves use the same local point, which suits a target that stays put. dragSplitter can't
// use this, because its bar moves between press and release.
void sendClick(QWidget* target, QPoint pos, Qt::MouseButton button) {
  sendMouse(target, QEvent::MouseButtonPress, pos, button);
  sendMouse(target, QEvent::MouseButtonRelease, pos, button);
}

// Null for an unknown number as well as for a control that is no list or tree; callers pass the
// result to usable(), which refuses null.
QAbstractItemView* itemView(int control) {
  Control* c = findControl(control);
  return c ? qobject_cast<QAbstractItemView*>(c->widget.data()) : nullptr;
}

// Middle of a row as it shows in the viewport; for -1 (or a missing row) a
// point beside the rows.
QPoint rowPoint(QAbstractItemView* v, int row) {
  QAbstractItemModel* m = v->model();
  const QModelIndex i = row >= 0 ? m->index(row, 0) : QModelIndex();
  if (i.isValid()) {
    // Scrolling has to come first: visualRect answers for the current scroll position, and a row
    // out of view would give a point outside the viewport.
    v->scrollTo(i);
    return v->visualRect(i).center();
  }
  const QRect area = v->viewport()->rect();
  int y = area.bottom() - 1;
  const int rows = m->rowCount();
  if (rows > 0) {
    const QRect last = v->visualRect(m->index(rows - 1, 0));
    // In a viewport 200 pixels high, bottom() is 199. If the last row ends at 59, y becomes 63,
    // just below the rows; without rows, or without room below them, it stays 198.
    if (last.isValid() && last.bottom() + 4 < area.bottom()) y = last.bottom() + 4;
  }
  return QPoint(area.right() - 2, y);
}

// Both tests take ancestors into account, so a control inside a hidden or disabled parent is
// refused too.
bool usable(QWidget* w) { return w && w->isVisible() && w->isEnabled(); }

struct KeySpec {
  int key;
  Qt::KeyboardModifiers modifiers;
  QString text;
};

// The text is what the key stroke carries besides its code: the control characters 0x7f for Delete
// and 0x03 for Ctrl+C, nothing for the others.
KeySpec keySpec(Key key) {
  switch (key) {
    case Key::kF5:
      return {Qt::Key_F5, Qt::NoModifier, QString()};
    case Key::kDelete:
      return {Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f))};
    case Key::kCtrlUp:
      return {Qt::Key_Up, Qt::ControlModifier, QString()};
    case Key::kCtrlDown:
      return {Qt::Key_Down, Qt::ControlModifier, QString()};
    case Key::kCtrlC:
      return {Qt::Key_C, Qt::ControlModifier, QString(QChar(0x03))};
  }
  return {0, Qt::NoModifier, QString()};
}

// Qt has no application focus widget while none of its windows is active. The main window still
// remembers which child would get the focus, so that is tried next, then the window itself; null
// without a main window.
QWidget* focusTarget() {
  if (QWidget* f = QApplication::focusWidget()) return f;
  Window* main = findWindow(state().mainWindow);
  if (!main) return nullptr;
  if (QWidget* f = main->top->focusWidget()) return f;
  return main->top;
}

// One key stroke as the window system delivers it: the shortcut check first,
// then the press unless the check claimed it, then the release.
void sendKey(QWidget* target, int key, Qt::KeyboardModifiers mods, const QString& text) {
  QKeyEvent override(QEvent::ShortcutOverride, key, mods, text);
  override.ignore();
  QApplication::sendEvent(target, &override);
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(target, &release);
}

}  // namespace

void click(int control) {
  QWidget* w = controlWidget(control);
  if (!usable(w)) return;
  QPoint at = w->rect().center();
  // A check box reacts inside its style's click rectangle, not over its whole area. In one much
  // wider than its caption the centre can miss that rectangle, so the click goes to the
  // rectangle's middle.
  if (auto* box = qobject_cast<QCheckBox*>(w)) {
    QStyleOptionButton opt;
    opt.initFrom(box);
    // initFrom does not copy the caption, and the style may need it to work out how wide the
    // rectangle is.
    opt.text = box->text();
    opt.rect = box->rect();
    const QRect r = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &opt, box);
    if (r.isValid()) at = r.center();
  }
  sendClick(w, at, Qt::LeftButton);
}

void clickRow(int control, int row) {
  QAbstractItemView* v = itemView(control);
  if (!usable(v)) return;
  // The rows are drawn in the viewport, a child of the view, and rowPoint answers in its
  // coordinates, so the viewport must be the target.
  sendClick(v->viewport(), rowPoint(v, row), Qt::LeftButton);
}

void doubleClickRow(int control, int row) {
  QAbstractItemView* v = itemView(control);
  if (!usable(v)) return;
  const QPoint at = rowPoint(v, row);
  QWidget* vp = v->viewport();
  // The order a real double click has. ViewportFilter queues kLeftClick at the first release and
  // kDoubleClick at the third event, and swallows the last release, so the program sees two
  // events, not three.
  sendMouse(vp, QEvent::MouseButtonPress, at, Qt::LeftButton);
  sendMouse(vp, QEvent::MouseButtonRelease, at, Qt::LeftButton);
  sendMouse(vp, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
  sendMouse(vp, QEvent::MouseButtonRelease, at, Qt::LeftButton);
}

void rightClickRow(int control, int row) {
  QAbstractItemView* v = itemView(control);
  if (!usable(v)) return;
  // The filter does its work on the press, where it selects the row and queues kRightClick; the
  // release passes through it without an event.
  sendClick(v->viewport(), rowPoint(v, row), Qt::RightButton);
}

void rightClickTreePath(int control, const std::string& path) {
  Control* c = findControl(control);
  if (!c || !c->fsModel) return;
  auto* v = qobject_cast<QTreeView*>(c->widget.data());
  if (!usable(v)) return;
  const QModelIndex i = c->fsModel->index(pathFromBytes(path));
  QPoint at;
  if (i.isValid()) {
    // A row inside a collapsed folder has no visual rectangle, so the ancestors are opened before
    // scrolling and measuring.
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) v->expand(p);
    v->scrollTo(i);
    at = v->visualRect(i).center();
  } else {
    // A path the model doesn't know becomes a click near the bottom right corner of the viewport.
    at = QPoint(v->viewport()->width() - 2, v->viewport()->height() - 2);
  }
  sendClick(v->viewport(), at, Qt::RightButton);
}

std::vector<std::string> treeChildren(int control, const std::string& folder) {
  std::vector<std::string> names;
  Control* c = findControl(control);
  if (!c || !c->fsModel) return names;
  QFileSystemModel* fs = c->fsModel;
  const QString path = pathFromBytes(folder);
  const QModelIndex parent = fs->index(path);
  if (!parent.isValid()) return names;
  bool loaded = false;
  // directoryLoaded reports the path as the model spells it, which may differ from the caller's
  // spelling, for example by a trailing slash; comparing with the model's own form avoids missing
  // the signal.
  const QString canonical = fs->filePath(parent);
  QMetaObject::Connection done = QObject::connect(
      fs, &QFileSystemModel::directoryLoaded, fs,
      [&loaded, canonical](const QString& p) { loaded = loaded || p == canonical; });
  // The model lists folders in the background, so the rows are complete only after events have
  // been processed. The connection is made before this call so that the signal can't be missed.
  if (fs->canFetchMore(parent)) fs->fetchMore(parent);
  QElapsedTimer waited;
  waited.start();
  // Ends when the folder is reported or after 2000 ms, whichever comes first; the 20 ms limit lets
  // the clock be checked while no events arrive.
  while (!loaded && waited.elapsed() < 2000)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  // The lambda holds a reference to the local `loaded`, so it must be disconnected before this
  // function returns.
  QObject::disconnect(done);
  // Entries whose details arrive after the listing settle in a last pass.
  QCoreApplication::processEvents();
  for (int r = 0; r < fs->rowCount(parent); ++r)
    names.push_back(utf8(fs->fileName(fs->index(r, 0, parent))));
  return names;
}

void dragSlider(int control, int value) {
  auto* sl = qobject_cast<QAbstractSlider*>(controlWidget(control));
  if (!usable(sl)) return;
  // What QSlider's own mouse handling does while the handle is dragged.
  sl->setSliderDown(true);
  // While the slider is down this limits the value to the range and emits sliderMoved. Letting go
  // then commits the position as the value, even for a slider without tracking.
  sl->setSliderPosition(value);
  sl->setSliderDown(false);
}

void typeText(int control, const std::string& text) {
  QWidget* w = controlWidget(control);
  if (!usable(w)) return;
  w->setFocus(Qt::MouseFocusReason);
  const QString t = qs(text);
  for (qsizetype i = 0; i < t.size(); ++i) {
    QString ch(t[i]);
    // QString holds UTF-16, so a character beyond U+FFFF takes two units. They go out as one key
    // stroke: "a" followed by U+1F600 is three units but two strokes.
    if (t[i].isHighSurrogate() && i + 1 < t.size()) ch += t[++i];
    sendKey(w, 0, Qt::NoModifier, ch);
  }
}

void pressKey(Key key, int control) {
  QWidget* target = nullptr;
  // A negative control means whatever has the focus; a named control must be usable and is given
  // the focus first.
  if (control >= 0) {
    target = controlWidget(control);
    if (!usable(target)) return;
    target->setFocus(Qt::OtherFocusReason);
  } else {
    target = focusTarget();
  }
  if (!target) return;
  const KeySpec k = keySpec(key);
  sendKey(target, k.key, k.modifiers, k.text);
}

void pressHome(int control) {
  QWidget* w = controlWidget(control);
  if (!usable(w)) return;
  w->setFocus(Qt::OtherFocusReason);
  sendKey(w, Qt::Key_Home, Qt::NoModifier, QString());
}

void chooseMenu(int number) {
  State& s = state();
  QAction* action = nullptr;
  QMenu* popup = nullptr;
  auto p = s.popups.find(s.lastPopup);
  if (p != s.popups.end() && p->second.menu) {
    // The last popup is searched before the menu bar, whether or not it is still showing, so its
    // item wins when both use the same number.
    for (const MenuItem& item : p->second.items)
      if (item.number == number) {
        action = item.action;
        popup = p->second.menu;
      }
  }
  if (!action) {
    if (Window* w = findWindow(s.mainWindow)) {
      for (const MenuTitle& t : w->titles)
        for (const MenuItem& item : t.items)
          if (item.number == number && !action) action = item.action;
    }
  }
  // The popup goes away before the action runs, as when a user picks an item. It is hidden for a
  // disabled item as well, which then does nothing.
  if (popup) popup->hide();
  if (action && action->isEnabled()) action->trigger();
}

void dropPaths(int control, const std::vector<std::string>& paths) {
  Control* c = findControl(control);
  if (!c) return;
  QWidget* target = c->widget;
  // Item views take drops on their viewport, which is also where the drop filter listens.
  if (auto* v = qobject_cast<QAbstractItemView*>(target)) target = v->viewport();
  if (!target->isVisible() || !target->acceptDrops()) return;
  // A file manager's drag: file URLs with the name's bytes percent-encoded.
  QMimeData mime;
  QByteArray list;
  for (const std::string& p : paths) {
    const QByteArray bytes(p.data(), static_cast<qsizetype>(p.size()));
    list += "file://" + bytes.toPercentEncoding("/") + "\r\n";
  }
  mime.setData(QStringLiteral("text/uri-list"), list);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  // A target that refuses the enter or the move gets no drop, as in a real drag.
  if (!enter.isAccepted()) return;
  QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  if (!move.isAccepted()) return;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

void requestClose(int window) {
  // TopWindow refuses the close and queues a close event, so the window is still there afterwards.
  if (Window* w = findWindow(window)) w->top->close();
}

void dragSplitter(int splitter, int x) {
  // PaneSplitter has no Q_OBJECT macro, so qobject_cast can't be used for it.
  auto* sp = dynamic_cast<PaneSplitter*>(controlWidget(splitter));
  if (!sp || !sp->isVisible()) return;
  SplitterBar* bar = sp->bar();
  const QPoint grab(PaneSplitter::kBarWidth / 2, bar->height() / 2);
  sendMouse(bar, QEvent::MouseButtonPress, grab, Qt::LeftButton);
  // SplitterBar subtracts the grab offset, here 7 / 2 = 3, so the pointer must end at x + 3 for
  // the bar's left edge to land on x.
  const QPoint to = bar->mapFromParent(QPoint(x + grab.x(), bar->y() + grab.y()));
  QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(bar->window()->mapFromGlobal(bar->mapToGlobal(to))),
                   QPointF(bar->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  // The move has already shifted the bar, so the same place in the splitter has new coordinates in
  // the bar and is mapped again.
  sendMouse(bar, QEvent::MouseButtonRelease, bar->mapFromParent(QPoint(x + grab.x(), bar->y() + grab.y())),
            Qt::LeftButton);
}

// --- Answers for dialogs -------------------------------------------------------

void answerMessageBox(int result) { state().answers.messageBoxes.push_back(result); }
void answerFileDialog(const std::string& path) { state().answers.files.push_back(path); }
void answerFolderDialog(const std::string& folder) { state().answers.folders.push_back(folder); }
void answerColourDialog(bool ok, int colour) { state().answers.colours.emplace_back(ok, colour); }
std::vector<std::string> shownMessages() { return state().answers.shownMessages; }
// Replacing the whole struct also forgets the recorded messages, not just the unused answers.
void clearAnswers() { state().answers = Answers{}; }

// --- Inspection --------------------------------------------------------------

std::vector<std::string> menuTitles() {
  std::vector<std::string> out;
  if (Window* w = findWindow(state().mainWindow))
    for (const MenuTitle& t : w->titles) out.push_back(t.caption);
  return out;
}

std::vector<MenuEntry> menuItems(int titleIndex) {
  std::vector<MenuEntry> out;
  Window* w = findWindow(state().mainWindow);
  if (!w || titleIndex < 0 || titleIndex >= static_cast<int>(w->titles.size())) return out;
  // The text comes from the QAction rather than the stored caption, so it is what Qt holds at the
  // moment.
  for (const MenuItem& item : w->titles[static_cast<size_t>(titleIndex)].items)
    out.push_back(MenuEntry{item.number, utf8(item.action->text())});
  return out;
}

std::vector<MenuEntry> popupItems(int popup) {
  std::vector<MenuEntry> out;
  State& s = state();
  auto it = s.popups.find(popup);
  if (it == s.popups.end() || !it->second.menu) return out;
  for (const MenuItem& item : it->second.items)
    out.push_back(MenuEntry{item.number, utf8(item.action->text())});
  return out;
}

int shownPopup() {
  // The map is ordered by number, so the lowest one wins if several popups are visible.
  for (const auto& [number, popup] : state().popups)
    if (popup.menu && popup.menu->isVisible()) return number;
  return -1;
}

FontInfo fontInfo(int control) {
  FontInfo info;
  QWidget* w = controlWidget(control);
  if (!w) return info;
  const QFont f = w->font();
  info.face = utf8(f.family());
  // pointSize is -1 for a font whose size was set in pixels.
  info.points = f.pointSize();
  info.bold = f.bold();
  return info;
}

std::string windowCursorName() {
  Window* w = findWindow(state().mainWindow);
  // Without WA_SetCursor the widget has no cursor of its own and cursor() would report an
  // inherited one.
  if (w && w->top->testAttribute(Qt::WA_SetCursor) &&
      w->top->cursor().shape() == Qt::BusyCursor)
    return "background-work";
  return "normal";
}

bool splitterBarRaised(int splitter, int& barWidth) {
  auto* sp = dynamic_cast<PaneSplitter*>(controlWidget(splitter));
  if (!sp) return false;
  // barWidth is left untouched when the control is no splitter.
  barWidth = sp->bar()->width();
  return sp->bar()->frameShadow() == QFrame::Raised && sp->bar()->frameShape() == QFrame::Panel;
}

int statusFieldWidth(int field) {
  State& s = state();
  Window* w = findWindow(s.mainWindow);
  if (!w || field < 0 || field >= static_cast<int>(w->statusFields.size())) return 0;
  return w->statusFields[static_cast<size_t>(field)]->width();
}

std::string statusFieldAccessibleName(int field) {
  State& s = state();
  Window* w = findWindow(s.mainWindow);
  if (!w || field < 0 || field >= static_cast<int>(w->statusFields.size())) return {};
  // Qt's accessibility cache owns this interface, so it must not be deleted here.
  QAccessibleInterface* a =
      QAccessible::queryAccessibleInterface(w->statusFields[static_cast<size_t>(field)]);
  return a ? utf8(a->text(QAccessible::Name)) : std::string();
}

Rect windowGeometry(int window) {
  Window* w = findWindow(window);
  if (!w) return {};
  // frameGeometry includes the title bar and borders that the window system adds, unlike
  // geometry().
  const QRect g = w->top->frameGeometry();
  return Rect{g.x(), g.y(), g.width(), g.height()};
}

}  // namespace gui::testing
