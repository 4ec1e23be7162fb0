#pragma once
// The folder tree's view. It follows the folders it shows on the disk with
// no more work than their changes need, and keeps its rows in place while
// they change:
// - Only folders expanded together with every folder above them are
//   followed (CEntryWatcher: folders and links made, removed or renamed;
//   not files, nor a file's contents). After a change a folder is not watched
//   until it has been read again, so a folder that changes all the time
//   costs one wake-up and one read per kMinGapMs, and only while its rows
//   are on screen: a folder that changed off screen or collapsed is read
//   when it comes into sight (scrolled to, expanded again).
// - A folder is read again at most once per kMinGapMs (the clock is the
//   one given, the waits run on Timer()); one that changes again at once
//   after each read (within kBusyMs) waits twice as long each time, up to
//   kMaxGapMs, until a change comes later than that.
//   A folder that changes all the time so costs a read and a paint per
//   kMaxGapMs.
// - While a mouse button is held on the rows no folder is read again, so
//   the row pressed is the row released. A change keeps the row under the
//   pointer (else the current row when in sight, else the top row) where it
//   is on screen.
// - Until the user presses, scrolls or wheels on it, a resize brings the
//   current row to the middle (the pane gets its size after the start
//   folder is selected).
#include <QPersistentModelIndex>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "editor/browse/EntryWatcher.h"

class CFolderTreeModel;
class IClock;

class CFolderTreeView : public QTreeView {
  Q_OBJECT
 public:
  static constexpr int kMinGapMs = 500;
  static constexpr int kMaxGapMs = 2000;
  static constexpr int kBusyMs = kMinGapMs / 2;

  explicit CFolderTreeView(QWidget* parent = nullptr);
  ~CFolderTreeView() override;

  CFolderTreeModel* Folders() const { return folders_; }
  // The clock of the pacing (null: the view's own).
  void SetClock(IClock* clock);
  // The timer that runs the reads that are due, and what it runs (tests
  // call it after moving their clock).
  QTimer& Timer() { return *timer_; }
  void RunDue();
  // Reads a folder again now (one the program has changed), rows kept in
  // place.
  void Refresh(const QModelIndex& folder);
  // The folders followed now, and those of them watched.
  std::vector<std::string> Followed() const;
  std::vector<std::string> Watched() const;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  struct Follow {
    QPersistentModelIndex index;
    bool watched = false;
    bool changed = false;
    bool readOnce = false;
    uint32_t last = 0;  // when it was last read
    int gap = kMinGapMs;  // before the next read
  };
  void Sync();
  void OnChanged(const QString& path);
  // Whether a name made or removed in a followed folder changes its rows.
  bool Matters(const std::string& path, const char* name, bool folder, bool gone) const;
  void Schedule();
  void ReadNow(const std::string& path, Follow& f);
  bool OnScreen(const QModelIndex& folder) const;
  // Runs change keeping the anchor row where it is on screen.
  void Anchored(const std::function<void()>& change);

  CFolderTreeModel* folders_;
  std::unique_ptr<IClock> ownClock_;
  IClock* clock_;
  CEntryWatcher watcher_;
  QTimer* timer_;
  std::map<std::string, Follow> follow_;
  // Folders that stopped being followed: their read count then.
  std::map<std::string, int> left_;
  bool held_ = false;
  bool followCurrent_ = true;
  bool syncing_ = false;
};
