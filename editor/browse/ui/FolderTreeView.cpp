/*
 * Keeps follow_, the state of each folder that is followed, in step with the tree and turns disk
 * changes into paced reads. Sync updates the map when rows expand, collapse or go. OnChanged marks
 * an entry, Schedule sets the one timer for the nearest read that is on screen, and RunDue does
 * the reads that are due, then syncs again. Scrolling, showing, resizing and letting go of the
 * mouse also call Schedule, since each can make a waiting read possible.
 */
#include "editor/browse/ui/FolderTreeView.h"

#include <QCursor>
#include <QMouseEvent>
#include <QScrollBar>
#include <set>

#include <sys/stat.h>

#include "editor/browse/ui/FolderTreeModel.h"
#include "editor/shell/ui/QtClock.h"

CFolderTreeView::CFolderTreeView(QWidget* parent)
    : QTreeView(parent),
      folders_(new CFolderTreeModel(this)),
      ownClock_(std::make_unique<CQtClock>()),
      clock_(ownClock_.get()),
      timer_(new QTimer(this)) {
  setModel(folders_);
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setUniformRowHeights(true);
  // Pixels, so that a change can keep the rows exactly where they were.
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  timer_->setObjectName(QStringLiteral("folderTreePace"));
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &CFolderTreeView::RunDue);
  watcher_.onChanged = [this](const QString& path) { OnChanged(path); };
  // A folder's changes are read no oftener than it is read again.
  watcher_.SetPace(kMinGapMs);
  watcher_.matters = [this](const QString& path, const char* name, bool folder, bool gone) {
    return Matters(path.toStdString(), name, folder, gone);
  };
  connect(this, &QTreeView::expanded, this, &CFolderTreeView::Sync);
  connect(this, &QTreeView::collapsed, this, &CFolderTreeView::Sync);
  connect(folders_, &QAbstractItemModel::rowsRemoved, this, &CFolderTreeView::Sync);
  // actionTriggered comes from the user's handling of the bar, not from setValue, so the
  // correction in Anchored doesn't end the centring.
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { followCurrent_ = false; });
}

CFolderTreeView::~CFolderTreeView() = default;

void CFolderTreeView::SetClock(IClock* clock) { clock_ = clock ? clock : ownClock_.get(); }

std::vector<std::string> CFolderTreeView::Followed() const {
  std::vector<std::string> out;
  for (const auto& [path, f] : follow_) out.push_back(path);
  return out;
}

std::vector<std::string> CFolderTreeView::Watched() const {
  std::vector<std::string> out;
  for (const auto& [path, f] : follow_)
    if (f.watched) out.push_back(path);
  return out;
}

// The followed folders are those expanded with every folder above them.
void CFolderTreeView::Sync() {
  if (syncing_) return;
  syncing_ = true;
  std::map<std::string, QModelIndex> shown;
  // Children are looked at only below an expanded, read folder, so one left expanded under a
  // collapsed folder isn't followed.
  std::vector<QModelIndex> todo;
  for (int r = 0; r < folders_->rowCount(); ++r) todo.push_back(folders_->index(r, 0));
  while (!todo.empty()) {
    const QModelIndex at = todo.back();
    todo.pop_back();
    if (!isExpanded(at) || !folders_->IsRead(at)) continue;
    shown.emplace(folders_->FilePath(at), at);
    for (int r = 0; r < folders_->rowCount(at); ++r) todo.push_back(folders_->index(r, 0, at));
  }
  for (auto it = follow_.begin(); it != follow_.end();) {
    // The path alone isn't enough: a folder removed and made again has the same path but a new
    // row, and needs a new entry.
    if (shown.count(it->first) && it->second.index.isValid()) {
      ++it;
      continue;
    }
    if (it->second.watched) watcher_.removePath(QString::fromStdString(it->first));
    if (it->second.index.isValid()) left_[it->first] = folders_->Reads(it->second.index);
    it = follow_.erase(it);
  }
  for (const auto& [path, index] : shown) {
    if (follow_.count(path)) continue;
    Follow f;
    f.index = index;
    // Not read since it was last followed: what changed meanwhile is unknown.
    const auto was = left_.find(path);
    if (was != left_.end()) {
      // Left at 3 reads and still at 3, it counts as changed and is read once on screen. At 4 it
      // was read in between, so its rows are taken as they are.
      f.changed = was->second == folders_->Reads(index);
      left_.erase(was);
    }
    f.watched = watcher_.addPath(QString::fromStdString(path));
    follow_.emplace(path, std::move(f));
  }
  syncing_ = false;
  Schedule();
}

void CFolderTreeView::OnChanged(const QString& path) {
  const auto it = follow_.find(path.toStdString());
  if (it == follow_.end()) return;
  Follow& f = it->second;
  // Only the first change after a read sets the gap. Read at 1000 and changed at 1100, 100 is
  // under 250, so 500 becomes 1000, and later 2000 at most; changed at 1300, it goes back to 500.
  if (f.readOnce && !f.changed)
    f.gap = int32_t(clock_->TickCount() - f.last) < kBusyMs ? std::min(2 * f.gap, int(kMaxGapMs)) : int(kMinGapMs);
  it->second.changed = true;
  // Nothing more to hear until it has been read again.
  if (it->second.watched) watcher_.removePath(path);
  it->second.watched = false;
  Schedule();
}

// The rows are the folders and the links to folders, dot names left out
// (but for a hidden folder on the way to one shown): a file that comes or
// goes changes none, nor does a new hidden folder.
bool CFolderTreeView::Matters(const std::string& path, const char* name, bool folder, bool gone) const {
  if (gone) {
    const auto it = follow_.find(path);
    return it == follow_.end() || folders_->HasChild(it->second.index, name);
  }
  if (name[0] == '.') return false;
  if (folder) return true;
  // Of what isn't a folder only a link can matter; its target isn't checked, so a link to a file
  // passes too.
  struct stat st {};
  const std::string entry = (path.empty() || path.back() != '/' ? path + '/' : path) + name;
  return ::lstat(entry.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Tests the whole block from the folder's row to its last expanded descendant, so a folder whose
// own row has scrolled off the top still counts while rows below it show.
bool CFolderTreeView::OnScreen(const QModelIndex& folder) const {
  if (!isVisible() || !folder.isValid()) return false;
  const QRect top = visualRect(folder);
  if (!top.isValid()) return false;
  QModelIndex last = folder;
  while (isExpanded(last) && folders_->rowCount(last) > 0) last = folders_->index(folders_->rowCount(last) - 1, 0, last);
  const QRect bottom = visualRect(last);
  return top.top() < viewport()->height() && bottom.bottom() >= 0;
}

void CFolderTreeView::Schedule() {
  if (held_) return;
  const uint32_t now = clock_->TickCount();
  int wait = -1;
  for (const auto& [path, f] : follow_) {
    if (!f.changed || !OnScreen(f.index)) continue;
    // Read at 1000 with a gap of 500, 300 ms are left at 1200; an overdue read gives a negative
    // number, raised to 0. The signed difference stays right when the tick count wraps.
    const int left = f.readOnce ? int(int32_t(f.last + uint32_t(f.gap) - now)) : 0;
    const int w = std::max(left, 0);
    if (wait < 0 || w < wait) wait = w;
  }
  if (wait < 0) {
    timer_->stop();
    return;
  }
  timer_->start(wait);
}

void CFolderTreeView::RunDue() {
  // The timer may have been started before the button went down.
  if (held_) return;
  const uint32_t now = clock_->TickCount();
  // Paths are collected first because a read that removes rows runs Sync, which can erase entries
  // and break a loop over follow_; each is looked up again before its read.
  std::vector<std::string> due;
  for (const auto& [path, f] : follow_)
    if (f.changed && OnScreen(f.index) && (!f.readOnce || int32_t(now - f.last) >= f.gap)) due.push_back(path);
  for (const std::string& path : due) {
    const auto it = follow_.find(path);
    if (it != follow_.end()) ReadNow(path, it->second);
  }
  Sync();
}

void CFolderTreeView::ReadNow(const std::string& path, Follow& f) {
  // Watched again first, so that no change after the read goes unheard.
  if (!f.watched) f.watched = watcher_.addPath(QString::fromStdString(path));
  // The state is settled and the index copied before the read, as Sync may run during it and drop
  // f. Nothing after it touches f.
  f.changed = false;
  f.readOnce = true;
  f.last = clock_->TickCount();
  const QPersistentModelIndex index = f.index;
  Anchored([&] { folders_->Reread(index); });
}

void CFolderTreeView::Refresh(const QModelIndex& folder) {
  // Goes past the pacing: last, gap and changed stay as they were, so a read already waiting still
  // takes place.
  const QPersistentModelIndex index = folder;
  Anchored([&] { folders_->Reread(index); });
  Sync();
}

void CFolderTreeView::Anchored(const std::function<void()>& change) {
  // The pointer's place is asked of the display server only when it is on
  // the rows (a round trip at each read of a busy folder otherwise).
  QModelIndex at;
  if (viewport()->underMouse()) {
    const QPoint pointer = viewport()->mapFromGlobal(QCursor::pos());
    if (viewport()->rect().contains(pointer)) at = indexAt(pointer);
  }
  if (!at.isValid() && visualRect(currentIndex()).intersects(viewport()->rect())) at = currentIndex();
  if (!at.isValid()) at = indexAt(QPoint(0, 0));
  const QPersistentModelIndex anchor = at;
  const int before = at.isValid() ? visualRect(at).top() : 0;
  change();
  if (!anchor.isValid()) return;
  // Row signals may only have scheduled a layout, and visualRect needs the new one. A row that was
  // at 40 and is now at 60 moves the bar on by 20, which puts it back at 40.
  executeDelayedItemsLayout();
  const int moved = visualRect(anchor).top() - before;
  if (moved != 0) verticalScrollBar()->setValue(verticalScrollBar()->value() + moved);
}

void CFolderTreeView::mousePressEvent(QMouseEvent* e) {
  held_ = true;
  followCurrent_ = false;
  QTreeView::mousePressEvent(e);
}

void CFolderTreeView::mouseReleaseEvent(QMouseEvent* e) {
  QTreeView::mouseReleaseEvent(e);
  // buttons() holds those still down, so with two pressed the first release keeps the hold.
  held_ = e->buttons() != Qt::NoButton;
  Schedule();
}

void CFolderTreeView::focusOutEvent(QFocusEvent* e) {
  // A press that opened a menu or a dialog gets no release here.
  held_ = false;
  QTreeView::focusOutEvent(e);
  Schedule();
}

void CFolderTreeView::scrollContentsBy(int dx, int dy) {
  QTreeView::scrollContentsBy(dx, dy);
  // Rows that came into sight may belong to a folder whose read was waiting for that.
  Schedule();
}

void CFolderTreeView::wheelEvent(QWheelEvent* e) {
  followCurrent_ = false;
  QTreeView::wheelEvent(e);
}

void CFolderTreeView::showEvent(QShowEvent* e) {
  QTreeView::showEvent(e);
  if (followCurrent_ && currentIndex().isValid()) scrollTo(currentIndex(), PositionAtCenter);
  Schedule();
}

void CFolderTreeView::resizeEvent(QResizeEvent* e) {
  QTreeView::resizeEvent(e);
  if (followCurrent_ && currentIndex().isValid()) scrollTo(currentIndex(), PositionAtCenter);
  Schedule();
}
