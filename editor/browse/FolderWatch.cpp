#include "editor/browse/FolderWatch.h"

#include <sys/stat.h>

#include <QSet>
#include <algorithm>
#include <utility>

#include "editor/browse/FolderListing.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/IClock.h"

namespace {
int g_Holds = 0;
std::vector<CFolderWatch*> g_Watches;
}  // namespace

CFolderWatch::Hold::Hold() { ++g_Holds; }

CFolderWatch::Hold::~Hold() {
  if (--g_Holds > 0) return;
  // A look may make or end watches (the list refreshes).
  const std::vector<CFolderWatch*> watches = g_Watches;
  for (CFolderWatch* w : watches)
    if (std::find(g_Watches.begin(), g_Watches.end(), w) != g_Watches.end() && std::exchange(w->held_, false))
      w->Check();
}

CFolderWatch::~CFolderWatch() { std::erase(g_Watches, this); }

CFolderWatch::CFolderWatch(QObject* parent) : QObject(parent) {
  ownClock_.start();
  g_Watches.push_back(this);
  timer_.setObjectName(QStringLiteral("folderWatch"));
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &CFolderWatch::RunDue);
  entries_.onChanged = [this](const QString&) { Heard(); };
  // A folder that keeps changing wakes it a few times a second at most.
  entries_.SetPace(kDelayMs);
  // Only names the list can show: no folders, dot-files or other types.
  const auto listable = [](const char* name, bool folder) {
    return !folder && name[0] != '.' && (IsImageFile(name) || IsVideoFile(name));
  };
  entries_.matters = [listable](const QString&, const char* name, bool folder, bool) { return listable(name, folder); };
  entries_.onName = [this, listable](const QString&, const char* name, bool folder, bool gone) {
    if (gone && listable(name, folder)) removedAt_[(folder_.back() == '/' ? folder_ : folder_ + '/') + name] = Now();
  };
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
    touched_.insert(path.toStdString());
    Heard();
  });
}

uint32_t CFolderWatch::Now() { return clock_ ? clock_->TickCount() : uint32_t(ownClock_.elapsed()); }

void CFolderWatch::HearEntries(bool on) {
  if (on == hearing_ || folder_.empty()) return;
  const QString path = QString::fromStdString(folder_);
  hearing_ = on ? entries_.addPath(path) : !entries_.removePath(path);
}

void CFolderWatch::Heard() {
  if (pending_ || folder_.empty()) return;
  pending_ = true;
  lookAgain_ = false;
  const uint32_t now = Now();
  due_ = now + kDelayMs;
  if (checkedOnce_ && int32_t(checkedAt_ + kMinGapMs - due_) > 0) due_ = checkedAt_ + kMinGapMs;
  timer_.start(int(due_ - now));
}

void CFolderWatch::RunDue() {
  if (!pending_ && !lookAgain_) return;
  const int32_t left = int32_t(due_ - Now());
  if (left > 0) {
    timer_.start(left);
    return;
  }
  Check();
}

CFolderWatch::Stamp CFolderWatch::StampOf(std::string path) {
  Stamp s;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    s.size = st.st_size;
    s.written = st.st_mtim;
  }
  s.path = std::move(path);
  return s;
}

void CFolderWatch::Watch(const std::string& folder, const std::vector<std::string>& files) {
  // A check to come stays: the caller's listing may be older than a change
  // made while the entries were not heard.
  if (folder != folder_) {
    timer_.stop();
    pending_ = false;
    lookAgain_ = false;
    HearEntries(false);
    hearing_ = false;
    if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
    checkedOnce_ = false;
    checks_ = 0;
    touched_.clear();
    removedAt_.clear();
    folder_ = folder;
  }
  HearEntries(true);
  // The listing of the check that led here is not stat'ed again.
  std::vector<std::string> sorted = files;
  std::sort(sorted.begin(), sorted.end());
  const bool checked = !listed_.empty() && sorted.size() == listed_.size() &&
                       std::equal(sorted.begin(), sorted.end(), listed_.begin(),
                                  [](const std::string& f, const Stamp& s) { return f == s.path; });
  if (checked) {
    shown_ = std::move(listed_);
  } else {
    shown_.clear();
    if (!folder_.empty())
      for (std::string& f : sorted) shown_.push_back(StampOf(std::move(f)));
  }
  listed_.clear();
  if (folder_.empty()) return;
  // Files already watched stay; those gone have left the watcher by themselves.
  const QStringList watched = watcher_.files();
  const QSet<QString> have(watched.begin(), watched.end());
  QStringList add;
  for (const std::string& f : files) {
    const QString path = QString::fromStdString(f);
    if (!have.contains(path)) add << path;
  }
  if (!add.isEmpty()) watcher_.addPaths(add);
}

void CFolderWatch::Check() {
  // The removals heard up to now count.
  entries_.ReadNow();
  timer_.stop();
  pending_ = false;
  lookAgain_ = false;
  if (folder_.empty()) return;
  if (g_Holds > 0) {
    held_ = true;
    return;
  }
  HearEntries(true);
  checkedOnce_ = true;
  checkedAt_ = Now();
  ++checks_;
  // Only names that came and files heard of are stat'ed; the others keep
  // the stamps they were shown with.
  std::vector<std::string> listing = ListFolderFiles(folder_);
  std::vector<std::string> names = listing;
  std::sort(names.begin(), names.end());
  std::vector<Stamp> now;
  now.reserve(names.size());
  auto known = shown_.begin();
  for (std::string& name : names) {
    while (known != shown_.end() && known->path < name) ++known;
    if (known != shown_.end() && known->path == name && !touched_.count(name)) {
      now.push_back(*known);
      continue;
    }
    now.push_back(StampOf(std::move(name)));
  }
  touched_.clear();
  // New names removed lately come and go: shown once they stay.
  const uint32_t at = Now();
  std::erase_if(removedAt_, [&](const auto& r) { return int32_t(at - r.second) >= kDelayMs; });
  std::set<std::string> flickering;
  if (!removedAt_.empty()) {
    std::vector<Stamp> steady;
    auto was = shown_.begin();
    for (Stamp& s : now) {
      while (was != shown_.end() && was->path < s.path) ++was;
      const bool isNew = was == shown_.end() || was->path != s.path;
      if (isNew && removedAt_.count(s.path))
        flickering.insert(std::move(s.path));
      else
        steady.push_back(std::move(s));
    }
    now = std::move(steady);
    std::erase_if(listing, [&](const std::string& f) { return flickering.count(f) > 0; });
  }
  if (!flickering.empty()) {
    // Looked at again once they have stayed, unless a change is heard
    // first (they went again): its check comes instead.
    uint32_t youngest = kDelayMs;
    for (const std::string& f : flickering) youngest = std::min(youngest, uint32_t(at - removedAt_[f]));
    lookAgain_ = true;
    due_ = at + uint32_t(kDelayMs + kDelayMs / 4) - youngest;
    timer_.start(int(due_ - at));
  }
  if (now == shown_) return;
  // Both lists are sorted by path.
  rewritten_.clear();
  auto was = shown_.begin();
  for (const Stamp& s : now) {
    while (was != shown_.end() && was->path < s.path) ++was;
    if (was != shown_.end() && was->path == s.path && !(*was == s)) rewritten_.push_back(s.path);
  }
  listed_ = std::move(now);
  // A list that shows the folder again while told takes this listing.
  listing_ = std::move(listing);
  listingFresh_ = true;
  emit Changed();
  listingFresh_ = false;
  listing_.clear();
}

bool CFolderWatch::TakeListing(const std::string& folder, std::vector<std::string>& files) {
  if (!listingFresh_ || folder != folder_) return false;
  listingFresh_ = false;
  files = std::move(listing_);
  listing_.clear();
  return true;
}

std::vector<std::string> CFolderWatch::TakeRewritten() { return std::exchange(rewritten_, {}); }
