#pragma once
// The mounted file systems and whether each lies on a removable block
// device, from <root>/proc/self/mountinfo and <root>/sys/block (the real
// system for an empty root; tests give a folder of their own). A device
// counts as removable when its disk's "removable" file holds 1, when the
// disk hangs below a USB controller, or when it is an SD card.
#include <string>
#include <vector>

struct CMount {
  std::string mountPoint;
  std::string device;  // the mount source, e.g. "/dev/sdb1"
  bool removable = false;
  std::string type;  // the file system, e.g. "vfat", "fuse.sshfs"
};

class CMountList {
 public:
  explicit CMountList(std::string root = {});
  virtual ~CMountList() = default;

  // In the order of the mount table; empty when it can't be read.
  virtual std::vector<CMount> Mounts() const;

  // The mount points a user would call volumes: none below /dev, /proc,
  // /sys, /var/run or /var/lock, none of a kernel's pseudo file system.
  // Read from the table alone: nothing asks a file system, so one that
  // no longer answers (a network or FUSE server gone) holds up nobody.
  static std::vector<std::string> VolumeRoots(const std::vector<CMount>& mounts);

  // A mountinfo field with its octal escapes ("\040") decoded.
  static std::string Unescape(const std::string& field);

 private:
  bool IsRemovable(const std::string& device) const;

  std::string m_Root;
};
