#pragma once
// Follows the folder a list shows: the folder's entries that it can list
// (CEntryWatcher; names of pictures and videos, not folders or dot-files) and
// its listed files (QFileSystemWatcher, so files rewritten in place are
// seen too) are watched.
// The first change of a quiet folder is checked kDelayMs later; a folder
// that keeps changing is checked at most once per kMinGapMs, and its
// entries are read a few times a second (the entry watcher's pace), so
// another program making and removing files all the time costs a few
// wake-ups and one listing per check, not one per file. Changed goes out
// only when the folder's listing (names, sizes and write times) differs
// from the one last shown, so reading the files, or files the listing
// leaves out, cause no further work. A new name that was also removed
// within the last kDelayMs comes and goes (a program's scratch file): it is
// not shown until it has stayed that long, so a folder where files flicker
// is listed but not shown again at each check.
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/browse/EntryWatcher.h"

class IClock;

class CFolderWatch : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDelayMs = 200;
  static constexpr int kMinGapMs = 750;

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
  // The clock of the waits (null: a monotonic clock of its own); the waits
  // run on Timer(), and tests that move their clock call RunDue.
  void SetClock(IClock* clock) { clock_ = clock; }
  QTimer& Timer() { return timer_; }
  void RunDue();
  // A change was heard and its check is to come.
  bool Pending() const { return pending_; }
  // Checks since the watch began (each lists the folder once).
  int Checks() const { return checks_; }
  // Lists the folder again and emits Changed when it differs from what was
  // shown (what RunDue runs when the check is due).
  void Check();
  // The files of the last Changed that are still there with another size or
  // write time (their thumbnail key can be the old one when the write time
  // moved less than a second); emptied by the call.
  std::vector<std::string> TakeRewritten();
  // While Changed is being told: the folder's files as the check listed
  // them (ListFolderFiles's order), once, so that the list showing the
  // folder again need not read it a second time. False at any other time
  // or for another folder.
  bool TakeListing(const std::string& folder, std::vector<std::string>& files);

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
  static Stamp StampOf(std::string path);
  uint32_t Now();
  void Heard();
  void HearEntries(bool on);

  CEntryWatcher entries_;
  QFileSystemWatcher watcher_;
  QTimer timer_;
  IClock* clock_ = nullptr;
  QElapsedTimer ownClock_;
  std::string folder_;
  bool hearing_ = false;  // the folder's entries are watched
  bool pending_ = false;
  bool lookAgain_ = false;  // at due_, for new names that flickered
  bool checkedOnce_ = false;
  uint32_t due_ = 0, checkedAt_ = 0;
  int checks_ = 0;
  std::vector<Stamp> shown_;
  std::vector<Stamp> listed_;  // of the last check, until the list shows it
  std::vector<std::string> rewritten_;
  std::vector<std::string> listing_;  // of the check being told
  bool listingFresh_ = false;
  std::set<std::string> touched_;  // files heard of since the last check
  std::map<std::string, uint32_t> removedAt_;  // listable names removed lately, when heard
  bool held_ = false;  // a look put off by a Hold
};
