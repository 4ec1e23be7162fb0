/*
 * Unpacks script packages into the script folder and then lists the scripts found there in an
 * ini-style catalogue. RebuildScriptCatalog unpacks first, so that its recursive search also meets
 * the files that just arrived. For each package the declared sizes are checked, then each
 * acceptable entry is written to a temporary file, and a final loop renames or removes those
 * files. One failed package does not stop the others or the catalogue.
 */
#include "editor/shell/ScriptCatalog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "editor/shell/FileHelpers.h"
#include "editor/shell/IniFile.h"
#include "editor/shell/KalveroStrings.h"
#include "platform/WriterTemp.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFileTooLarge = 67055, kPackageTooLarge = 67056;

// A stored name that stays inside the folder: relative, no "..", no empty
// or "." parts, no backslashes (a name from another system's separators).
bool IsSafeEntryName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
  size_t start = 0;
  while (start < name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    // An empty part is let through only at the end: "a//b" and "a/../b" are refused, "a/b/" passes
    // as a folder.
    if (part == ".." || part == "." || (part.empty() && end != name.size() - 1 && end != name.size())) return false;
    start = end + 1;
  }
  return true;
}

bool IsLinkEntry(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return true;
  // For Unix entries the high 16 bits hold the file mode: 0xA1FF0000 gives 0xA1FF, a link.
  return system == ZIP_OPSYS_UNIX && S_ISLNK((attributes >> 16) & 0xFFFF);
}

// True when no part of path below root is a link.
bool StaysInside(const fs::path& root, const fs::path& path) {
  fs::path at = root;
  for (const fs::path& part : path.lexically_relative(root)) {
    at /= part;
    std::error_code ec;
    // symlink_status looks at the link itself; a part that does not exist yet is no link and
    // passes.
    if (fs::is_symlink(fs::symlink_status(at, ec))) return false;
  }
  return true;
}

// Copies the entry into the open temporary fd (closed here); false on a read
// or write failure or when more than limit bytes come out (whatever the
// directory declared: tooLarge). total: the bytes that came out.
bool WriteEntry(zip_t* archive, zip_uint64_t index, int fd, uint64_t limit, bool& tooLarge, uint64_t& total) {
  total = 0;
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> in(zip_fopen_index(archive, index, 0), zip_fclose);
  // fd belongs to out only once fdopen succeeds; until then it has to be closed by hand.
  std::FILE* out = in ? ::fdopen(fd, "wb") : nullptr;
  if (!out) {
    ::close(fd);
    return false;
  }
  std::vector<char> buffer(65536);
  bool ok = true;
  for (;;) {
    const zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
    if (n < 0) ok = false;
    if (n <= 0) break;
    total += uint64_t(n);
    // Tested before the write, so the block that crosses the limit never reaches the file, though
    // total counts it.
    tooLarge = total > limit;
    if (tooLarge || std::fwrite(buffer.data(), 1, size_t(n), out) != size_t(n)) {
      ok = false;
      break;
    }
  }
  // Buffered bytes may be written only here, so a full disk can first show up as a failed close.
  if (std::fclose(out) != 0) ok = false;
  return ok;
}

int MegaBytes(uint64_t bytes) { return int(std::min<uint64_t>(bytes >> 20, 0x7FFFFFFF)); }

// An entry unpacked but not yet in place; the last loop of UnpackScriptPackage renames or removes
// each temp.
struct Pending {
  fs::path temp, target;
  time_t mtime;
};

}  // namespace

int UnpackScriptPackage(const std::string& package, const std::string& scriptFolder,
                        const ScriptPackageLimits& limits, std::string* why) {
  int error = 0;
  zip_t* archive = zip_open(package.c_str(), ZIP_RDONLY, &error);
  if (!archive) return -1;
  std::unique_ptr<zip_t, decltype(&zip_discard)> hold(archive, zip_discard);
  const std::string shown = fs::path(package).filename().string();
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  // The declared sizes first: a package beyond the limits writes nothing.
  uint64_t declared = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    // An entry without a declared size is not counted here; WriteEntry's limit still holds for it.
    if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) continue;
    const std::string name = (st.valid & ZIP_STAT_NAME) ? st.name : "";
    if (st.size > limits.fileBytes) {
      if (why) *why = KalveroStrings().Format(kFileTooLarge, {shown, name, MegaBytes(limits.fileBytes)});
      return -1;
    }
    declared += st.size;
    if (declared > limits.packageBytes) {
      if (why) *why = KalveroStrings().Format(kPackageTooLarge, {shown, MegaBytes(limits.packageBytes)});
      return -1;
    }
  }
  std::error_code ec;
  // Links in the folder's own path are resolved here, so StaysInside has to test only what lies
  // below it.
  const fs::path root = fs::weakly_canonical(fs::path(scriptFolder), ec);
  std::vector<Pending> pending;
  uint64_t unpacked = 0;
  bool ok = true;
  for (zip_int64_t i = 0; i < count && ok; ++i) {
    zip_stat_t st;
    if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
    const std::string name = st.name;
    if (!IsSafeEntryName(name) || IsLinkEntry(archive, zip_uint64_t(i))) continue;
    const fs::path target = (root / name).lexically_normal();
    if (!StaysInside(root, target.parent_path())) continue;
    // For "a/b/" the parent path is root/a/b, so the check above has covered the folder itself.
    if (name.back() == '/') {
      fs::create_directories(target, ec);
      continue;
    }
    fs::create_directories(target.parent_path(), ec);
    // The first check covered the parents; this one adds the last part, which may itself be a
    // link.
    if (!StaysInside(root, target)) continue;
    // Without a stored time the entry counts as 1970, so a file with a later time is kept.
    const time_t mtime = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
    struct stat existing;
    if (::lstat(target.c_str(), &existing) == 0 && (!S_ISREG(existing.st_mode) || existing.st_mtime >= mtime)) continue;
    std::string madeTemp;
    const int fd = plat::CreateWriterTempBeside(target.string(), &madeTemp);
    if (fd < 0) {
      ok = false;
      break;
    }
    // Recorded before writing, so that the last loop removes the temporary if WriteEntry fails.
    pending.push_back({madeTemp, target, mtime});
    // With 500 of 512 MB used, 12 MB are left; that is below the 64 MB per file, so it becomes
    // this entry's limit and the message names the package.
    const uint64_t left = limits.packageBytes - std::min(unpacked, limits.packageBytes);
    bool tooLarge = false;
    uint64_t written = 0;
    ok = WriteEntry(archive, zip_uint64_t(i), fd, std::min(limits.fileBytes, left), tooLarge, written);
    unpacked += written;
    if (tooLarge && why)
      *why = left < limits.fileBytes ? KalveroStrings().Format(kPackageTooLarge, {shown, MegaBytes(limits.packageBytes)})
                                     : KalveroStrings().Format(kFileTooLarge, {shown, name, MegaBytes(limits.fileBytes)});
  }
  // All or nothing: the files go in place only when every one arrived.
  int placed = 0;
  for (const Pending& p : pending) {
    if (!ok || !plat::RenameWriterTemp(p.temp, p.target.string())) {
      plat::RemoveWriterTemp(p.temp);
      continue;
    }
    ++placed;
    // Keep the entry's time so that only a later edit counts as newer.
    struct timespec times[2] = {{p.mtime, 0}, {p.mtime, 0}};
    ::utimensat(AT_FDCWD, p.target.c_str(), times, 0);
  }
  return ok ? placed : -1;
}

std::string ReadHeaderValue(const char* path, const char* key) {
  std::FILE* file = std::fopen(path, "r");
  if (!file) return {};
  char line[260];
  std::string value;
  while (std::fgets(line, sizeof line, file)) {
    // The key may stand anywhere in the line, so "' KXName=Resize" gives "Resize" and the line
    // end.
    if (const char* at = std::strstr(line, key)) {
      value = at + std::strlen(key);
      break;
    }
  }
  std::fclose(file);
  return value;
}

bool RebuildScriptCatalog(const std::string& scriptFolder, const std::string& catalogPath,
                          std::vector<std::string>* refused, const ScriptPackageLimits& limits) {
  std::vector<std::string> packages;
  FindFiles(packages, {"*.zip"}, scriptFolder);
  for (const std::string& package : packages) {
    std::string why;
    if (UnpackScriptPackage(package, scriptFolder, limits, &why) < 0 && !why.empty() && refused)
      refused->push_back(why);
  }

  // Starting from the existing file keeps its other sections.
  CIniFile catalog;
  catalog.Read(catalogPath.c_str());
  std::vector<std::string> scripts;
  FindFilesRecursive(scripts, {"*.vbs", "*.vbe", "*.js", "*.jse"}, scriptFolder);
  for (const std::string& script : scripts) {
    auto header = [&](const char* key) {
      std::string value = ReadHeaderValue(script.c_str(), key);
      // Without the line end a key with nothing behind it counts as empty, and the script is left
      // out.
      std::erase_if(value, [](char c) { return c == '\n' || c == '\r'; });
      return value;
    };
    const std::string submenu = header("KXSubmenu=");
    if (submenu.empty()) continue;
    const std::string name = header("KXName=");
    if (name.empty()) continue;
    // Counted down, so that removing a section does not shift the ones still to be tested.
    for (int s = catalog.GetSectionCount() - 1; s >= 0; --s)
      if (catalog.GetSectionName(s) == "Script" && catalog.GetValue(s, "Name") == name) catalog.RemoveSection(s);
    if (!catalog.AddSection("Script")) continue;
    const int section = catalog.GetSectionCount() - 1;
    if (catalog.AddKey(section, "Submenu", submenu.c_str()) && catalog.AddKey(section, "Name", name.c_str()))
      catalog.AddKey(section, "File", script.c_str());
  }
  return catalog.Write(catalogPath.c_str()) != 0;
}
