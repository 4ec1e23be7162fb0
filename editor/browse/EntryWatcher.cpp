#include "editor/browse/EntryWatcher.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <set>

#include <sys/inotify.h>
#include <unistd.h>

namespace {
// Entry events only: none of them makes the kernel mark the folder's
// children as watched.
constexpr uint32_t kEntryEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
}  // namespace

CEntryWatcher::CEntryWatcher() {
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Read(); });
  pause_ = std::make_unique<QTimer>();
  pause_->setObjectName(QStringLiteral("entryWatchPace"));
  pause_->setSingleShot(true);
  // At the pause's end what came meanwhile is read; when nothing did, the
  // descriptor is listened to again.
  QObject::connect(pause_.get(), &QTimer::timeout, [this] {
    if (ReadQueued())
      pause_->start(paceMs_);
    else
      notifier_->setEnabled(true);
  });
}

CEntryWatcher::~CEntryWatcher() {
  pause_.reset();
  notifier_.reset();
  if (fd_ >= 0) ::close(fd_);
}

bool CEntryWatcher::addPath(const QString& path) {
  if (fd_ < 0 || path.isEmpty() || watches_.count(path)) return false;
  const int wd = ::inotify_add_watch(fd_, path.toLocal8Bit().constData(), kEntryEvents);
  if (wd < 0) return false;
  watches_[path] = wd;
  paths_[wd].push_back(path);
  // The first change in a folder watched again is heard at once.
  if (pause_->isActive()) {
    pause_->stop();
    notifier_->setEnabled(true);
  }
  return true;
}

bool CEntryWatcher::removePath(const QString& path) {
  const auto it = watches_.find(path);
  if (it == watches_.end()) return false;
  const int wd = it->second;
  watches_.erase(it);
  std::vector<QString>& shared = paths_[wd];
  shared.erase(std::remove(shared.begin(), shared.end(), path), shared.end());
  if (shared.empty()) {
    paths_.erase(wd);
    ::inotify_rm_watch(fd_, wd);
  }
  return true;
}

void CEntryWatcher::Read() {
  if (!ReadQueued() || paceMs_ <= 0) return;
  notifier_->setEnabled(false);
  pause_->start(paceMs_);
}

bool CEntryWatcher::ReadQueued() {
  std::set<int> changed;
  bool overflow = false, any = false;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got <= 0) break;
    any = true;
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      at += ssize_t(sizeof(inotify_event) + e->len);
      if (e->mask & IN_Q_OVERFLOW) {
        overflow = true;
        continue;
      }
      const auto watch = paths_.find(e->wd);
      if (watch == paths_.end() || watch->second.empty()) continue;
      const bool self = e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED);
      const bool folder = e->mask & IN_ISDIR, gone = e->mask & (IN_DELETE | IN_MOVED_FROM);
      if (onName && !self && e->len > 0) onName(watch->second.front(), e->name, folder, gone);
      if (changed.count(e->wd)) continue;
      if (self || !matters || e->len == 0 || matters(watch->second.front(), e->name, folder, gone))
        changed.insert(e->wd);
    }
  }
  std::vector<QString> heard;
  for (const auto& [wd, paths] : paths_)
    if (overflow || changed.count(wd)) heard.insert(heard.end(), paths.begin(), paths.end());
  // A watch the kernel dropped (the folder is gone) stays listed until
  // removed, as the caller follows the folder; its events end.
  for (const QString& path : heard)
    if (onChanged) onChanged(path);
  return any;
}
