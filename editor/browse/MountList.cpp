/*
 * Reads the mount table and picks out the volumes in it. Mounts splits each line into fields,
 * decodes them and has IsRemovable look up the device under the same root folder; VolumeRoots then
 * filters such a list by type and path alone.
 */
#include "editor/browse/MountList.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A file that can't be opened gives "", which matches neither "1" nor "SD" in IsRemovable.
std::string FirstLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

CMountList::CMountList(std::string root) : m_Root(std::move(root)) {}

std::string CMountList::Unescape(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // Needs the backslash and three more characters: "\040" becomes a space (octal 40 is 32), and
    // anything shorter or not octal is copied as it stands.
    if (field[i] == '\\' && field.size() - i >= 4) {
      const std::string digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        out += char(std::stoi(digits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

std::vector<CMount> CMountList::Mounts() const {
  std::vector<CMount> out;
  std::ifstream in(m_Root + "/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    // id parent major:minor root mount-point options [optional...] - type source options
    size_t dash = 6;
    while (dash < f.size() && f[dash] != "-") ++dash;
    // The number of optional fields varies, so type and source are counted from the "-": with one
    // optional field it is f[7], the type f[8] and the source f[9]. Lines without all of these are
    // skipped.
    if (f.size() < 5 || dash + 2 >= f.size()) continue;
    CMount m;
    m.mountPoint = Unescape(f[4]);
    m.device = Unescape(f[dash + 2]);
    m.type = Unescape(f[dash + 1]);
    m.removable = IsRemovable(m.device);
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<std::string> CMountList::VolumeRoots(const std::vector<CMount>& mounts) {
  static const std::set<std::string> pseudo = {
      "autofs", "binfmt_misc", "bpf",     "cgroup",    "cgroup2",    "configfs", "debugfs",  "devpts",
      "efivarfs", "fusectl",  "hugetlbfs", "mqueue",  "nsfs",       "proc",     "pstore",   "rootfs",
      "rpc_pipefs", "securityfs", "selinuxfs", "sysfs", "tracefs"};
  // The next character must end the name: "/dev/shm" lies below "/dev", "/devices" doesn't.
  const auto below = [](const std::string& path, const std::string& top) {
    return path.compare(0, top.size(), top) == 0 && (path.size() == top.size() || path[top.size()] == '/');
  };
  std::vector<std::string> out;
  for (const CMount& m : mounts) {
    if (pseudo.count(m.type)) continue;
    if (below(m.mountPoint, "/dev") || below(m.mountPoint, "/proc") || below(m.mountPoint, "/sys") ||
        below(m.mountPoint, "/var/run") || below(m.mountPoint, "/var/lock"))
      continue;
    // File systems mounted over each other share a mount point, which is listed once, at its first
    // place.
    if (std::find(out.begin(), out.end(), m.mountPoint) == out.end()) out.push_back(m.mountPoint);
  }
  return out;
}

bool CMountList::IsRemovable(const std::string& device) const {
  if (device.compare(0, 5, "/dev/") != 0) return false;
  const std::string name = fs::path(device).filename().string();
  if (name.empty()) return false;
  const fs::path blocks = m_Root + "/sys/block";
  std::error_code ec;
  // With ec given, a block folder that can't be opened yields no entries, and the device counts as
  // not removable.
  for (const fs::directory_entry& disk : fs::directory_iterator(blocks, ec)) {
    const std::string diskName = disk.path().filename().string();
    // A partition is a folder inside its disk's: "sdb1" is found through "sdb/sdb1", and the
    // checks below then read the disk's files.
    if (diskName != name && !fs::exists(disk.path() / name, ec)) continue;
    if (FirstLine(disk.path() / "removable") == "1") return true;
    if (FirstLine(disk.path() / "device" / "type") == "SD") return true;
    // The links must be resolved first, since only the real device path shows the USB controller.
    const std::string real = fs::canonical(disk.path(), ec).string();
    return !ec && real.find("/usb") != std::string::npos;
  }
  return false;
}
