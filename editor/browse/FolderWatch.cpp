#include "editor/browse/FolderWatch.h"

#include <sys/stat.h>

#include <QSet>
#include <algorithm>
#include <utility>

#include "editor/browse/FolderListing.h"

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
  g_Watches.push_back(this);
  timer_.setObjectName(QStringLiteral("folderWatch"));
  timer_.setSingleShot(true);
  timer_.setInterval(kDelayMs);
  connect(&timer_, &QTimer::timeout, this, &CFolderWatch::Check);
  const auto later = [this] { timer_.start(); };
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, later);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, later);
}

std::vector<CFolderWatch::Stamp> CFolderWatch::StampsOf(std::vector<std::string> files) {
  std::sort(files.begin(), files.end());
  std::vector<Stamp> stamps;
  stamps.reserve(files.size());
  for (std::string& f : files) {
    Stamp s;
    struct stat st {};
    if (::stat(f.c_str(), &st) == 0) {
      s.size = st.st_size;
      s.written = st.st_mtim;
    }
    s.path = std::move(f);
    stamps.push_back(std::move(s));
  }
  return stamps;
}

void CFolderWatch::Watch(const std::string& folder, const std::vector<std::string>& files) {
  timer_.stop();
  if (folder != folder_) {
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
    if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
    folder_ = folder;
    if (!folder_.empty()) watcher_.addPath(QString::fromStdString(folder_));
  }
  shown_ = folder_.empty() ? std::vector<Stamp>() : StampsOf(files);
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
  if (folder_.empty()) return;
  if (g_Holds > 0) {
    held_ = true;
    return;
  }
  const std::vector<Stamp> now = StampsOf(ListFolderFiles(folder_));
  if (now == shown_) return;
  // Both lists are sorted by path.
  rewritten_.clear();
  auto was = shown_.begin();
  for (const Stamp& s : now) {
    while (was != shown_.end() && was->path < s.path) ++was;
    if (was != shown_.end() && was->path == s.path && !(*was == s)) rewritten_.push_back(s.path);
  }
  emit Changed();
}

std::vector<std::string> CFolderWatch::TakeRewritten() { return std::exchange(rewritten_, {}); }
