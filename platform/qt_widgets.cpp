// The widgets of our own behind platform/gui.h: windows, the list model, the
// splitter and the viewport filter of lists and trees.
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "platform/qt_gui_p.h"

namespace gui::detail {

// --- Windows -----------------------------------------------------------------

TopWindow::TopWindow(int number, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), number_(number) {
  // Keeps this window out of Qt's decision to quit the application when the last window closes.
  setAttribute(Qt::WA_QuitOnClose, false);
}

// Ignoring the event keeps the window open; the program decides what to do once it reads the
// queued event, which carries no window number.
void TopWindow::closeEvent(QCloseEvent* e) {
  e->ignore();
  pushCloseEvent();
}

// Starts the layout chain: layoutWindow sizes the client widget, whose own resizeEvent then
// applies the anchors through layoutClient.
void TopWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutWindow(number_);
}

ClientWidget::ClientWidget(int window, QWidget* parent) : QWidget(parent), window_(window) {}

void ClientWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutClient(window_);
}

// --- List model --------------------------------------------------------------

ListModel::ListModel(bool singleColumn, QObject* parent)
    : QAbstractItemModel(parent), singleColumn_(singleColumn) {}

// Until a column is added, a list view has columnCount() 0 and so no valid index, even if rows
// were appended.
QModelIndex ListModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || row >= rows() || column < 0 || column >= columnCount())
    return {};
  return createIndex(row, column);
}

QModelIndex ListModel::parent(const QModelIndex&) const { return {}; }

// A valid parent is a row, and rows have no children; answering rows() there would make the list
// look endlessly nested.
int ListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows();
}

int ListModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return singleColumn_ ? 1 : static_cast<int>(headers_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
    return {};
  return cell(index.row(), index.column());
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || singleColumn_) return {};
  if (section < 0 || section >= static_cast<int>(headers_.size())) return {};
  return headers_[static_cast<size_t>(section)];
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// Existing rows are not widened; cell() returns an empty string for the cells they lack. The begin
// and end calls must enclose the change, since attached views update themselves from them.
void ListModel::addColumn(const QString& caption) {
  if (singleColumn_) return;
  const int at = static_cast<int>(headers_.size());
  beginInsertColumns({}, at, at);
  headers_.push_back(caption);
  endInsertColumns();
}

// The row starts with one cell, whatever the number of columns, and setCell widens it on demand.
// The returned number shifts down when an earlier row is removed.
int ListModel::append(const QString& text) {
  const int row = rows();
  beginInsertRows({}, row, row);
  rows_.emplace_back(1, text);
  endInsertRows();
  return row;
}

void ListModel::removeRowAt(int row) {
  if (row < 0 || row >= rows()) return;
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
}

// A reset makes views drop their selection and current row; the columns stay.
void ListModel::clearRows() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

QString ListModel::cell(int row, int column) const {
  if (row < 0 || row >= rows() || column < 0) return {};
  const auto& r = rows_[static_cast<size_t>(row)];
  if (column >= static_cast<int>(r.size())) return {};
  return r[static_cast<size_t>(column)];
}

void ListModel::setCell(int row, int column, const QString& text) {
  // The minimum of 1 lets column 0 be written before any column exists. Such a cell has no valid
  // index yet, so no dataChanged follows.
  if (row < 0 || row >= rows() || column < 0 || column >= std::max(1, columnCount())) return;
  auto& r = rows_[static_cast<size_t>(row)];
  // Setting column 2 of a row that has one cell grows it to three, with column 1 left empty.
  if (column >= static_cast<int>(r.size())) r.resize(static_cast<size_t>(column) + 1);
  r[static_cast<size_t>(column)] = text;
  const QModelIndex i = index(row, column);
  if (i.isValid()) Q_EMIT dataChanged(i, i, {Qt::DisplayRole});
}

// --- Splitter ----------------------------------------------------------------

SplitterBar::SplitterBar(PaneSplitter* splitter) : QFrame(splitter), splitter_(splitter) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setCursor(Qt::SplitHCursor);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
}

void SplitterBar::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  dragging_ = true;
  // Remembers where in the bar it was grabbed, so that the bar doesn't jump to put its left edge
  // under the pointer.
  grabOffset_ = static_cast<int>(e->position().x());
}

void SplitterBar::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  // The bar moves during the drag, so its own coordinates shift; the splitter's don't. With the
  // bar at 100, grabbed at 3 and the pointer now at 53 in the bar, this gives 153 and the bar goes
  // to 150.
  const QPoint inSplitter = mapToParent(e->position().toPoint());
  splitter_->moveBarTo(inSplitter.x() - grabOffset_);
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) dragging_ = false;
}

PaneSplitter::PaneSplitter(int number, QWidget* parent, QWidget* left, QWidget* right)
    : QWidget(parent), number_(number), left_(left), right_(right), bar_(new SplitterBar(this)) {
  // setParent hands the pane to the splitter and hides it, so it has to be shown again afterwards.
  // The QPointers become null if a pane is deleted elsewhere.
  if (left_) left_->setParent(this);
  if (right_) right_->setParent(this);
}

void PaneSplitter::moveBarTo(int x) {
  const int avail = std::max(0, width() - kBarWidth);
  const int leftWidth = std::clamp(x, 0, avail);
  // In a splitter 407 wide, 400 pixels are shared, so x = 100 stores 0.25. With no room to share
  // the old proportion is kept, which also avoids dividing by zero.
  if (avail > 0) proportion_ = static_cast<double>(leftWidth) / avail;
  layoutPanes();
}

void PaneSplitter::layoutPanes(bool report) {
  const int avail = std::max(0, width() - kBarWidth);
  const int h = height();
  // The small addend makes up for rounding: with 49 pixels shared and the bar at 1, 1.0 / 49 * 49
  // comes out just below 1, and floor alone would move the bar to 0.
  const int leftWidth =
      std::clamp(static_cast<int>(std::floor(avail * proportion_ + 1e-9)), 0, avail);
  bool moved = false;
  auto place = [&moved](QWidget* w, const QRect& r) {
    // An unchanged rectangle doesn't count as a move, so repeating a layout raises no event.
    if (!w || w->geometry() == r) return;
    w->setGeometry(r);
    moved = true;
  };
  place(left_, QRect(0, 0, leftWidth, h));
  place(bar_, QRect(leftWidth, 0, kBarWidth, h));
  place(right_, QRect(leftWidth + kBarWidth, 0, avail - leftWidth, h));
  if (moved && report) pushControlEvent(number_, kLeftClick);
}

void PaneSplitter::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The share stays and the widths follow: 0.25 gives 100 pixels at width 407 and 200 at width
  // 807. A resize that moves something is reported like a drag.
  layoutPanes();
}

// --- Lists and trees ---------------------------------------------------------

ViewportFilter::ViewportFilter(int control, QObject* parent) : QObject(parent), control_(control) {}

// Returning true keeps the event from the viewport; false lets the view handle it as well.
bool ViewportFilter::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      return mouseEvent(static_cast<QMouseEvent*>(e));
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return dragEvent(e);
    default:
      return QObject::eventFilter(watched, e);
  }
}

bool ViewportFilter::mouseEvent(QMouseEvent* e) {
  Control* c = findControl(control_);
  if (!c) return false;
  auto* view = qobject_cast<QAbstractItemView*>(c->widget.data());
  if (!view || !view->isEnabled()) return false;
  const QModelIndex at = view->indexAt(e->position().toPoint());
  const bool isTree = c->kind == ControlKind::kFolderTree;

  if (e->type() == QEvent::MouseButtonPress && e->button() == Qt::RightButton) {
    if (at.isValid()) {
      // The row under the pointer is selected before the event is queued, so a program that reads
      // the selection finds the clicked row. Beside the rows a list loses its selection while a
      // tree keeps it.
      view->selectionModel()->setCurrentIndex(
          at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else if (!isTree) {
      view->selectionModel()->clearSelection();
    }
    pushControlEvent(control_, kRightClick);
    return true;
  }
  if (e->button() != Qt::LeftButton) return false;
  if (e->type() == QEvent::MouseButtonDblClick) {
    // Qt sends press, release, double click, release. The flag marks the last release, which would
    // otherwise queue a kLeftClick after the kDoubleClick.
    c->afterDoubleClick = true;
    pushControlEvent(control_, kDoubleClick);
    return false;
  }
  if (e->type() == QEvent::MouseButtonRelease) {
    if (c->afterDoubleClick) {
      c->afterDoubleClick = false;
      return false;
    }
    if (!at.isValid() && !isTree) view->selectionModel()->clearSelection();
    // Queued at the release, when the view has already handled the press.
    pushControlEvent(control_, kLeftClick);
  }
  return false;
}

// File managers send the exact bytes of a file name percent-encoded in a
// file URL. QUrl would decode them into text, which loses bytes that are not
// UTF-8; here they are decoded to bytes directly. Empty for other URLs.
std::string localPathFromUri(const QByteArray& uri) {
  static const QByteArray scheme("file://");
  if (!uri.startsWith(scheme)) return {};
  QByteArray rest = uri.mid(scheme.size());
  const qsizetype slash = rest.indexOf('/');
  if (slash < 0) return {};
  const QByteArray host = rest.left(slash);
  if (!host.isEmpty() && host != "localhost") return {};
  const QByteArray path = QByteArray::fromPercentEncoding(rest.mid(slash));
  return std::string(path.constData(), static_cast<std::size_t>(path.size()));
}

std::vector<std::string> droppedPaths(const QMimeData& mime) {
  std::vector<std::string> paths;
  const QByteArray list = mime.data(QStringLiteral("text/uri-list"));
  for (QByteArray line : list.split('\n')) {
    // Lines end in CR LF; splitting at LF leaves the CR, which trimming removes. Lines starting
    // with # are comments in this format.
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    // Trailing slashes are then cut, so "/home/x/" becomes "/home/x", while "/" alone stays.
    std::string p = localPathFromUri(line);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (!p.empty()) paths.push_back(std::move(p));
  }
  return paths;
}

bool ViewportFilter::dragEvent(QEvent* e) {
  Control* c = findControl(control_);
  // For a control that takes no drops the event goes on to the view.
  if (!c || !c->dropTarget || !c->widget || !c->widget->isVisible()) return false;
  auto* de = static_cast<QDropEvent*>(e);  // QDragEnterEvent and QDragMoveEvent derive from it
  const QMimeData* mime = de->mimeData();
  if (!mime || !mime->hasUrls()) {
    de->ignore();
    return true;
  }
  // Enter and move are accepted on the presence of URLs alone; the paths are read at the drop, and
  // if none is local no event is queued.
  if (e->type() != QEvent::Drop) {
    de->acceptProposedAction();
    return true;
  }
  std::vector<std::string> paths = droppedPaths(*mime);
  de->acceptProposedAction();
  if (paths.empty()) return true;
  State& s = state();
  const int handle = s.nextDrop++;
  // The paths are stored under the handle before the event that carries it is queued, so whoever
  // reads the event can look them up.
  s.drops[handle] = std::move(paths);
  Event ev;
  ev.kind = kPollDrop;
  ev.drop = handle;
  pushEvent(ev);
  return true;
}

}  // namespace gui::detail
