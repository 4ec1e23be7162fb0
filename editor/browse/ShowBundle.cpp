#include "editor/browse/ShowBundle.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "editor/browse/ShowRuntime.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/WriteFailure.h"
#include "platform/File.h"

namespace {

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

// The show's files are written beside their targets and renamed over them
// when whole, so a full disk never leaves a cut file of an earlier show.
bool CopyFileReplacing(const std::string& from, const std::string& to, std::string* reason) {
  plat::File in;
  if (!in.OpenRead(from)) {
    *reason = SystemErrorReason(errno);
    return false;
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
        return false;
      }
      break;
    }
    ok = out.Write(buffer.data(), n);
  }
  if (ok) ok = out.Commit();
  if (!ok) *reason = WriteFailureReason(to, plat::LastReplaceError());
  return ok;
}

bool WriteText(const std::string& to, const std::string& text, std::string* reason) {
  plat::File out;
  plat::ClearReplaceError();
  const bool ok = out.CreateReplacing(to) && out.Write(text.data(), text.size()) && out.Commit();
  if (!ok) *reason = WriteFailureReason(to, plat::LastReplaceError());
  return ok;
}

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

void WriteShowFolder(const CShowBundle& bundle, const std::string& folder, const ShowProgress& progress,
                     std::vector<std::string>& failures) {
  const QDir root(QString::fromStdString(folder));
  size_t index = 0;
  for (const ShowEntry& e : bundle.Entries()) {
    if (progress) progress(index, e.path);
    ++index;
    const std::string target = root.filePath(QString::fromStdString(e.path)).toStdString();
    const std::string dir = QFileInfo(QString::fromStdString(target)).path().toStdString();
    std::string reason;
    bool ok = CreateDirectoryPath(dir);
    if (!ok) reason = WriteFailureReason(dir, errno);
    if (ok) ok = e.source.empty() ? WriteText(target, e.text, &reason) : CopyFileReplacing(e.source, target, &reason);
    // A file system that keeps no modes (FAT) still takes the launcher.
    if (ok && e.executable && !plat::SetWrittenMode(target, 0755)) {
      reason = WriteFailureReason(target, errno);
      ok = false;
    }
    if (!ok) failures.push_back((e.source.empty() ? e.path : e.source) + ": " + reason);
  }
}
