#include "editor/browse/ShowBundle.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "editor/shell/FileHelpers.h"

namespace {

// Reads exactly size bytes at offset.
bool ReadAt(int fd, uint64_t offset, void* out, size_t size) {
  auto* p = static_cast<char*>(out);
  while (size > 0) {
    const ssize_t n = pread(fd, p, size, static_cast<off_t>(offset));
    if (n <= 0) return false;
    p += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The DT_NEEDED names of a 64-bit ELF file; empty when it is none.
std::vector<std::string> NeededLibraries(const std::string& path) {
  std::vector<std::string> out;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  struct stat st {};
  Elf64_Ehdr eh{};
  if (fstat(fd, &st) != 0 || !ReadAt(fd, 0, &eh, sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
      eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_phentsize != sizeof(Elf64_Phdr) || eh.e_phnum > 512) {
    close(fd);
    return out;
  }
  const auto fileSize = static_cast<uint64_t>(st.st_size);
  std::vector<Elf64_Phdr> ph(eh.e_phnum);
  if (!ReadAt(fd, eh.e_phoff, ph.data(), ph.size() * sizeof(Elf64_Phdr))) {
    close(fd);
    return out;
  }
  // A virtual address as a file offset through the loaded segments.
  auto toOffset = [&](uint64_t vaddr, uint64_t* offset) {
    for (const Elf64_Phdr& p : ph)
      if (p.p_type == PT_LOAD && vaddr >= p.p_vaddr && vaddr - p.p_vaddr < p.p_filesz) {
        *offset = p.p_offset + (vaddr - p.p_vaddr);
        return true;
      }
    return false;
  };
  for (const Elf64_Phdr& p : ph) {
    if (p.p_type != PT_DYNAMIC || p.p_filesz > fileSize || p.p_offset > fileSize - p.p_filesz) continue;
    std::vector<Elf64_Dyn> dyn(p.p_filesz / sizeof(Elf64_Dyn));
    if (!ReadAt(fd, p.p_offset, dyn.data(), dyn.size() * sizeof(Elf64_Dyn))) break;
    uint64_t strtab = 0, strsz = 0;
    std::vector<uint64_t> names;
    for (const Elf64_Dyn& d : dyn) {
      if (d.d_tag == DT_NULL) break;
      if (d.d_tag == DT_NEEDED) names.push_back(d.d_un.d_val);
      if (d.d_tag == DT_STRTAB) strtab = d.d_un.d_ptr;
      if (d.d_tag == DT_STRSZ) strsz = d.d_un.d_val;
    }
    uint64_t strOffset = 0;
    if (!toOffset(strtab, &strOffset) || strsz > fileSize || strOffset > fileSize - strsz) break;
    std::string table(strsz, '\0');
    if (!ReadAt(fd, strOffset, table.data(), table.size())) break;
    for (uint64_t n : names)
      if (n < table.size()) out.emplace_back(table.c_str() + n);
    break;
  }
  close(fd);
  return out;
}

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

bool CopyFileReplacing(const std::string& from, const std::string& to, std::string* reason) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    *reason = std::strerror(errno);
    close(in);
    return false;
  }
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  for (;;) {
    const ssize_t n = read(in, buffer.data(), buffer.size());
    if (n == 0) break;
    if (n < 0) {
      *reason = std::strerror(errno);
      ok = false;
      break;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(out, buffer.data() + done, static_cast<size_t>(n - done));
      if (w <= 0) {
        *reason = std::strerror(errno);
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  if (close(out) != 0 && ok) {
    *reason = std::strerror(errno);
    ok = false;
  }
  close(in);
  return ok;
}

bool WriteText(const std::string& to, const std::string& text, std::string* reason) {
  FILE* f = std::fopen(to.c_str(), "wb");
  if (!f) {
    *reason = std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (!written) *reason = std::strerror(errno);
  if (std::fclose(f) != 0 && written) {
    *reason = std::strerror(errno);
    return false;
  }
  return written;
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
  std::string line = "cd \"$(dirname \"$0\")\" && exec ./" + std::string(kViewer) + " " + ShellQuoted(listName) +
                     " /t" + std::to_string(seconds);
  if (sharpening != 0) line += " /s" + std::to_string(sharpening);
  return "#!/bin/sh\n" + line + "\n";
}

std::vector<std::string> CShowBundle::RuntimeFiles(const std::string& programFolder) {
  const QDir folder(QString::fromStdString(programFolder));
  const std::string viewer = folder.filePath(kViewer).toStdString();
  if (!QFileInfo(QString::fromStdString(viewer)).isFile()) return {};
  std::vector<std::string> files{viewer};
  std::set<std::string> seen;
  for (size_t i = 0; i < files.size(); ++i)
    for (const std::string& lib : NeededLibraries(files[i])) {
      const std::string path = folder.filePath(QString::fromStdString(lib)).toStdString();
      if (lib.find('/') == std::string::npos && seen.insert(lib).second && QFileInfo(QString::fromStdString(path)).isFile())
        files.push_back(path);
    }
  return files;
}

uint64_t CShowBundle::Total(const std::vector<std::string>& slides, const std::string& programFolder) {
  uint64_t total = GetFileSize64(QDir(QString::fromStdString(programFolder)).filePath(kViewer).toStdString());
  for (const std::string& s : slides) total += GetFileSize64(s);
  return total;
}

bool CShowBundle::Make(const ShowInput& input) {
  entries_.clear();
  lines_.clear();
  failures_.clear();
  slideCount_ = 0;
  listName_ = ListName(input.name);
  if (listName_.empty()) return false;
  const std::vector<std::string> runtime = RuntimeFiles(input.programFolder);
  // The show's own files at the root; a slide may not take their names.
  std::set<std::string> own{"Autorun.inf", listName_, SiblingName(listName_, ".bat"), SiblingName(listName_, ".sh")};
  for (const std::string& file : runtime) own.insert(QFileInfo(QString::fromStdString(file)).fileName().toStdString());
  std::set<std::string> placed;
  for (const std::string& slide : input.slides) {
    std::string error;
    const std::string rel = RelativeSlidePath(slide, &error);
    if (rel.empty() || own.count(rel)) {
      failures_.push_back(rel.empty() ? error : slide + ": the name of one of the show's own files");
      continue;
    }
    lines_.push_back(rel);
    // A slide listed twice is one file of the show.
    if (placed.insert(rel).second) {
      entries_.push_back({rel, slide, {}, false});
      ++slideCount_;
    }
  }
  for (const std::string& file : runtime)
    entries_.push_back({QFileInfo(QString::fromStdString(file)).fileName().toStdString(), file, {}, true});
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
    if (!ok) reason = "the folder can't be made";
    if (ok) ok = e.source.empty() ? WriteText(target, e.text, &reason) : CopyFileReplacing(e.source, target, &reason);
    if (ok && e.executable && chmod(target.c_str(), 0755) != 0) {
      reason = std::strerror(errno);
      ok = false;
    }
    if (!ok) failures.push_back((e.source.empty() ? e.path : e.source) + ": " + reason);
  }
}
