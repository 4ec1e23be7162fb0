#pragma once
// Follows the folder a list shows: the folder and its listed files are
// watched (QFileSystemWatcher, so files rewritten in place are seen too); a
// burst of events is coalesced by a single-shot timer of 200 ms, and
// Changed goes out only when the folder's listing (names, sizes and write
// times) differs from the one last shown, so reading the files, or files the
// listing leaves out, cause no work.
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <ctime>
#include <string>
#include <vector>

class CFolderWatch : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDelayMs = 200;

  // While a Hold lives (user-interface thread), no watch looks at its
  // folder; those whose folder changed meanwhile look once the last Hold
  // ends. A run that writes many files into a shown folder (the camera
  // import) so refreshes the list once, not as each file arrives.
  class Hold {
   public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
  };

  explicit CFolderWatch(QObject* parent = nullptr);
  ~CFolderWatch() override;

  // Watches folder; files (its listing, as shown) are the state compared
  // with. An empty folder stops watching.
  void Watch(const std::string& folder, const std::vector<std::string>& files);
  const std::string& Folder() const { return folder_; }
  // The coalescing timer (tests drive it or wait for Changed).
  QTimer& Timer() { return timer_; }
  // Lists the folder again and emits Changed when it differs from what was
  // shown (what the timer runs at its end).
  void Check();
  // The files of the last Changed that are still there with another size or
  // write time (their thumbnail key can be the old one when the write time
  // moved less than a second); emptied by the call.
  std::vector<std::string> TakeRewritten();

 signals:
  void Changed();

 private:
  struct Stamp {
    std::string path;
    long long size = -1;
    timespec written{};
    bool operator==(const Stamp& o) const {
      return path == o.path && size == o.size && written.tv_sec == o.written.tv_sec &&
             written.tv_nsec == o.written.tv_nsec;
    }
  };
  static std::vector<Stamp> StampsOf(std::vector<std::string> files);

  QFileSystemWatcher watcher_;
  QTimer timer_;
  std::string folder_;
  std::vector<Stamp> shown_;
  std::vector<std::string> rewritten_;
  bool held_ = false;  // a look put off by a Hold
};
