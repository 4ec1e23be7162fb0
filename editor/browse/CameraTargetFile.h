#pragma once
// A picture taken from a camera or card into a file of the computer: the
// bytes go into a temporary beside the target (the program's replacing
// file), which becomes the target only when it holds the whole picture
// (synced first when it replaces a file, as the replacing file does). Until
// Commit, and after a failed one, the target is as it was. The reason of a
// failure is a text of camerareason.
#include <cstdint>
#include <string>

#include "platform/File.h"

// Puts everything written to folder's file system on the disk; the
// originals of pictures that arrived there are deleted only after it.
bool SyncFolder(const std::string& folder);

class CCameraTargetFile {
 public:
  bool Create(const std::string& target);
  // The temporary's descriptor, to write at its end (-1 when not created).
  int Fd() const;
  // Renames when the temporary holds exactly size bytes (any size above 0
  // when size is kUnknown); otherwise removes it. Fewer bytes on a disk
  // without room for the rest are a full disk, not a short picture.
  static constexpr uint64_t kUnknown = ~uint64_t(0);
  bool Commit(uint64_t size);
  // Removes the temporary.
  void Discard() { file_.Close(); }
  // Removes the temporary of a download that failed, and says why: the
  // full disk when the temporary's disk has no room for the rest of size
  // bytes, else otherwise (the camera's reason).
  std::string Abandon(uint64_t size, const std::string& otherwise);
  // Why a write into the target failed with error (errno), in the words of
  // every failed write: the target's folder and the reason.
  std::string WriteReason(int error) const;
  const std::string& Reason() const { return reason_; }

 private:
  bool NoRoomFor(uint64_t size) const;

  plat::File file_;
  std::string target_;
  std::string reason_;
};
