#include "editor/browse/ShowBundle.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "editor/browse/ShowRuntime.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/WriteFailure.h"
#include "platform/File.h"
#include "platform/WriterTemp.h"

namespace {

constexpr int kLinkTo = 62106;
constexpr int kShowNeeds = 62108;
constexpr int kDiskFull = 66214;

bool HasControlChar(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// A text inside double quotes of a POSIX shell, taken literally.
std::string ShellQuoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\' || c == '$' || c == '`') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Where a copy failed: reading the source or writing into the show.
enum class Copied { kDone, kSourceFailed, kTargetFailed };

// Called with a whole file's descriptor before it is renamed to its name.
using BeforeRename = std::function<void(int fd)>;

// Flushes out and hands its descriptor to before.
bool Placing(plat::File& out, const BeforeRename& before) {
  if (!before) return true;
  if (std::fflush(out.Stream()) != 0) return false;
  before(::fileno(out.Stream()));
  return true;
}

// The show's files are written beside their targets and renamed over them
// when whole, so a full disk never leaves a cut file of an earlier show.
Copied CopyFileReplacing(const std::string& from, const std::string& to, const BeforeRename& before,
                         std::string* reason) {
  plat::File in;
  if (!in.OpenRead(from)) {
    *reason = SystemErrorReason(errno);
    return Copied::kSourceFailed;
  }
  plat::File out;
  plat::ClearReplaceError();
  bool ok = out.CreateReplacing(to);
  std::vector<char> buffer(1 << 16);
  while (ok) {
    errno = 0;
    const size_t n = in.Read(buffer.data(), buffer.size());
    if (n == 0) {
      if (std::ferror(in.Stream())) {
        *reason = SystemErrorReason(errno);
        return Copied::kSourceFailed;
      }
      break;
    }
    ok = out.Write(buffer.data(), n);
  }
  if (ok) ok = Placing(out, before) && out.Commit();
  if (!ok) *reason = WriteFailureReason(to, plat::LastReplaceError());
  return ok ? Copied::kDone : Copied::kTargetFailed;
}

bool WriteText(const std::string& to, const std::string& text, const BeforeRename& before, std::string* reason) {
  plat::File out;
  plat::ClearReplaceError();
  const bool ok =
      out.CreateReplacing(to) && out.Write(text.data(), text.size()) && Placing(out, before) && out.Commit();
  if (!ok) *reason = WriteFailureReason(to, plat::LastReplaceError());
  return ok;
}

std::string LinkTarget(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).symLinkTarget().toStdString();
}

std::string LinkReason(const std::string& path) { return KalveroStrings().Format(kLinkTo, {LinkTarget(path)}); }

// The path with its "." and ".." taken out, absolute.
QString Cleaned(const std::string& path) {
  return QDir::cleanPath(QDir::current().absoluteFilePath(QString::fromStdString(path)));
}

// The real path: that of the deepest folder on the way that exists, with
// the rest of the path after it.
QString RealPath(const QString& cleaned) {
  for (QString head = cleaned, tail;;) {
    const QString real = QFileInfo(head).canonicalFilePath();
    if (!real.isEmpty()) return QDir::cleanPath(real + tail);
    // Up to "" past the root, which has no real path.
    const int slash = head.lastIndexOf('/');
    if (slash < 0) return cleaned;
    tail = head.mid(slash) + tail;
    head = head.left(slash);
  }
}

// The show's writing into one folder: the folders and files it made, so a
// failed run can take them away again, and so can the next start should
// the process be killed (the run's record, plat::WriterRun).
class FolderRun {
 public:
  explicit FolderRun(std::string root) : root_(std::move(root)) {
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  }

  // Makes the folders of rel (a '/'-separated path below the root; the
  // root too when missing); none of them may be a link. False with the
  // failing folder in *where and the reason.
  bool MakeFolders(const std::string& rel, std::string* where, std::string* reason) {
    if (!MakeRoot(reason)) {
      *where = root_;
      return false;
    }
    std::string path = root_;
    size_t start = 0;
    while (start < rel.size()) {
      const size_t slash = rel.find('/', start);
      const std::string part = rel.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      path += "/" + part;
      *where = rel.substr(0, slash);
      struct stat st {};
      if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
          *reason = LinkReason(path);
          return false;
        }
        if (!S_ISDIR(st.st_mode)) {
          *reason = WriteFailureReason(path + "/" + part, ENOTDIR);
          return false;
        }
      } else {
        record_.MakingFolder(path);
        if (::mkdir(path.c_str(), 0777) != 0) {
          *reason = WriteFailureReason(path, errno);
          return false;
        }
        made_.push_back(path);
      }
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return true;
  }

  // Before a file is written: false (a link) with the reason; a file that
  // is not there yet is noted, and *before set to record it once it is
  // whole.
  bool Before(const std::string& file, BeforeRename* before, std::string* reason) {
    *before = nullptr;
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) {
      made_.push_back(file);
      *before = [this, file](int fd) { record_.PlacingFile(fd, file); };
      return true;
    }
    if (!S_ISLNK(st.st_mode)) return true;
    *reason = LinkReason(file);
    return false;
  }

  // Takes away what this run made, the deepest first.
  void Undo() {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      if (::unlink(it->c_str()) != 0 && errno == EISDIR) ::rmdir(it->c_str());
    }
    made_.clear();
  }

 private:
  // The root and the folders missing on the way to it; the root's path
  // may go through links, it is the folder the user chose.
  bool MakeRoot(std::string* reason) {
    if (rootMade_) return true;
    std::vector<std::string> missing;
    std::string dir = root_;
    struct stat st {};
    while (!dir.empty() && ::stat(dir.c_str(), &st) != 0) {
      missing.push_back(dir);
      const size_t slash = dir.rfind('/');
      dir = slash == std::string::npos || slash == 0 ? std::string() : dir.substr(0, slash);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
      record_.MakingFolder(*it);
      if (::mkdir(it->c_str(), 0777) != 0) {
        *reason = WriteFailureReason(*it, errno);
        return false;
      }
      made_.push_back(*it);
    }
    if (::stat(root_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      *reason = WriteFailureReason(root_ + "/.", ENOTDIR);
      return false;
    }
    rootMade_ = true;
    return true;
  }

  std::string root_;
  std::vector<std::string> made_;  // in the order made
  bool rootMade_ = false;
  plat::WriterRun record_;
};

}  // namespace

std::string CShowBundle::RelativeSlidePath(const std::string& slide, std::string* error) {
  const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(QString::fromStdString(slide)));
  const QStringList parts = absolute.split('/', Qt::SkipEmptyParts);
  if (slide.empty() || HasControlChar(slide) || parts.isEmpty() || parts.contains("..") || !absolute.startsWith('/')) {
    *error = slide + ": not a path inside the file system";
    return {};
  }
  return parts.join('/').toStdString();
}

std::string CShowBundle::ListName(const std::string& typed) {
  if (typed.empty() || typed == "." || typed == ".." || HasControlChar(typed) ||
      typed.find_first_of("/\"") != std::string::npos)
    return {};
  const size_t dot = typed.rfind('.');
  std::string stem = dot == std::string::npos || dot == 0 ? typed : typed.substr(0, dot);
  return stem + ".txt";
}

std::string CShowBundle::SiblingName(const std::string& listName, const char* ext) {
  return listName.substr(0, listName.size() - 4) + ext;
}

std::string CShowBundle::AutorunText(const std::string& listName, int seconds) {
  return "[AutoRun]\r\nopen=Kvshow.exe \"" + listName + "\" /t" + std::to_string(seconds) + "\r\n";
}

std::string CShowBundle::BatchText(const std::string& listName, int seconds, int sharpening) {
  std::string line = "Kvshow.exe \"" + listName + "\" /t" + std::to_string(seconds);
  if (sharpening != 0) line += " /s" + std::to_string(sharpening);
  return "@echo off\r\n" + line + "\r\nexit\r\n";
}

std::string CShowBundle::LauncherText(const std::string& listName, int seconds, int sharpening) {
  std::string line = "LD_LIBRARY_PATH=\"$PWD/" + std::string(showruntime::kLibFolder) +
                     "${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}\" QT_PLUGIN_PATH=\"$PWD/" + showruntime::kPluginFolder +
                     "\" exec ./" + kViewer + " " + ShellQuoted(listName) + " /t" + std::to_string(seconds);
  if (sharpening != 0) line += " /s" + std::to_string(sharpening);
  return "#!/bin/sh\ncd \"$(dirname \"$0\")\" || exit 1\n" + line + "\n";
}

std::string CShowBundle::FreeName(const std::string& name, std::set<std::string>& taken) {
  const size_t dot = name.rfind('.');
  const bool hasExt = dot != std::string::npos && dot > 0;
  const std::string stem = hasExt ? name.substr(0, dot) : name, ext = hasExt ? name.substr(dot) : std::string();
  std::string candidate = name;
  for (int n = 2; !taken.insert(QString::fromStdString(candidate).toLower().toStdString()).second; ++n)
    candidate = stem + " (" + std::to_string(n) + ")" + ext;
  return candidate;
}

uint64_t CShowBundle::Bytes() const {
  uint64_t total = 0;
  for (const ShowEntry& e : entries_) total += e.source.empty() ? e.text.size() : GetFileSize64(e.source);
  return total;
}

bool CShowBundle::Make(const ShowInput& input) { return Make(input, showruntime::Collect(input.programFolder)); }

bool CShowBundle::Make(const ShowInput& input, const std::vector<ShowEntry>& runtime) {
  entries_.clear();
  lines_.clear();
  failures_.clear();
  slideCount_ = 0;
  folder_.clear();
  listName_ = ListName(input.name);
  if (listName_.empty()) return false;
  // The pictures go into a folder named like the show, beside the show's
  // own files at the root.
  std::set<std::string> rootNames;
  for (const std::string& own : {std::string("Autorun.inf"), listName_, SiblingName(listName_, ".bat"),
                                 SiblingName(listName_, ".sh"), std::string(kViewer),
                                 std::string(showruntime::kLibFolder), std::string(showruntime::kPluginFolder),
                                 std::string("qt.conf")})
    rootNames.insert(QString::fromStdString(own).toLower().toStdString());
  folder_ = FreeName(SiblingName(listName_, ""), rootNames);
  std::set<std::string> names;
  std::map<std::string, std::string> placed;  // source (cleaned) -> its path in the show
  for (const std::string& slide : input.slides) {
    std::string error;
    const std::string key = RelativeSlidePath(slide, &error);
    if (key.empty()) {
      failures_.push_back(error);
      continue;
    }
    auto [at, fresh] = placed.emplace(key, std::string());
    // A slide listed twice is one file of the show.
    if (fresh) {
      at->second = folder_ + "/" + FreeName(key.substr(key.rfind('/') + 1), names);
      entries_.push_back({at->second, slide, {}, false});
      ++slideCount_;
    }
    lines_.push_back(at->second);
  }
  entries_.insert(entries_.end(), runtime.begin(), runtime.end());
  std::string list;
  for (const std::string& line : lines_) list += line + "\r\n";
  entries_.push_back({"Autorun.inf", {}, AutorunText(listName_, input.seconds), false});
  entries_.push_back({listName_, {}, list, false});
  entries_.push_back({SiblingName(listName_, ".bat"), {}, BatchText(listName_, input.seconds, input.sharpening), false});
  entries_.push_back(
      {SiblingName(listName_, ".sh"), {}, LauncherText(listName_, input.seconds, input.sharpening), true});
  return true;
}

std::string ShowMegabytes(uint64_t bytes, bool up) {
  constexpr uint64_t kMB = 1048576;
  if (bytes >= 100 * kMB) return std::to_string(bytes / kMB + (up && bytes % kMB ? 1 : 0));
  const uint64_t scaled = bytes * 10;
  const uint64_t tenths = scaled / kMB + (up && scaled % kMB ? 1 : 0);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string ShowNoRoomReason(const std::string& path, uint64_t need, uint64_t free) {
  const std::string reason = WriteFailureReason(path, ENOSPC);
  if (reason != KalveroStrings().Get(kDiskFull)) return reason;
  return KalveroStrings().Format(kShowNeeds, {ShowMegabytes(need, true), ShowMegabytes(free, false)});
}

bool IsSystemFolder(const std::string& folder) {
  // The folders themselves, and the trees that are the system's all through.
  static const char* const kFolders[] = {"/", "/opt", "/run", "/srv", "/var", "/var/cache", "/var/lib", "/var/log"};
  static const char* const kTrees[] = {"/bin", "/boot", "/dev", "/etc", "/lib", "/lib32", "/lib64",
                                       "/libx32", "/proc", "/sbin", "/sys", "/usr"};
  const QString cleaned = Cleaned(folder);
  const QStringList given = {cleaned, RealPath(cleaned)};
  const auto matches = [&](const char* system, bool tree) {
    for (const QString& s : {QString(system), RealPath(system)})
      for (const QString& f : given)
        if (f == s || (tree && f.startsWith(s + '/'))) return true;
    return false;
  };
  return std::any_of(std::begin(kFolders), std::end(kFolders), [&](const char* s) { return matches(s, false); }) ||
         std::any_of(std::begin(kTrees), std::end(kTrees), [&](const char* s) { return matches(s, true); });
}

std::vector<ShowLink> ShowLinks(const CShowBundle& bundle, const std::string& folder) {
  std::vector<ShowLink> links;
  std::set<std::string> seen;
  for (const ShowEntry& e : bundle.Entries()) {
    // Every folder on the way and the file itself.
    for (size_t end = e.path.find('/');; end = e.path.find('/', end + 1)) {
      const std::string rel = e.path.substr(0, end);
      if (seen.insert(rel).second) {
        const std::string path = folder + "/" + rel;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) links.push_back({rel, LinkTarget(path)});
      }
      if (end == std::string::npos) break;
    }
  }
  return links;
}

void WriteShowFolder(const CShowBundle& bundle, const std::string& folder, const ShowProgress& progress,
                     std::vector<std::string>& failures) {
  FolderRun run(folder);
  size_t index = 0;
  for (const ShowEntry& e : bundle.Entries()) {
    if (progress) progress(index, e.path);
    ++index;
    const size_t slash = e.path.rfind('/');
    const std::string target = (folder.empty() || folder.back() != '/' ? folder + "/" : folder) + e.path;
    std::string where = e.path, reason;
    bool ok = run.MakeFolders(slash == std::string::npos ? std::string() : e.path.substr(0, slash), &where, &reason);
    BeforeRename before;
    if (ok) {
      where = e.path;
      ok = run.Before(target, &before, &reason);
    }
    if (ok && !e.source.empty()) {
      const Copied copied = CopyFileReplacing(e.source, target, before, &reason);
      if (copied == Copied::kSourceFailed) {
        failures.push_back(e.source + ": " + reason);
        continue;
      }
      ok = copied == Copied::kDone;
    } else if (ok) {
      ok = WriteText(target, e.text, before, &reason);
    }
    // A file system that keeps no modes (FAT) still takes the launcher.
    if (ok && e.executable && !plat::SetWrittenMode(target, 0755)) {
      reason = WriteFailureReason(target, errno);
      ok = false;
    }
    if (!ok) {
      failures.push_back(where + ": " + reason);
      run.Undo();
      return;
    }
  }
}
