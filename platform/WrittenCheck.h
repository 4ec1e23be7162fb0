#pragma once
// Some volumes answer every write with success and still lose data (FAT
// through FUSE loses a write that fills a gap left behind the file's end).
// There a writer notes what it writes and, before the file replaces
// anything, reads it back and compares. No Qt.
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// True when fd lies on a volume whose answers to writes can't be trusted
// (FUSE, by the file system's magic number).
bool VolumeMayLoseWrites(int fd);

// What a file should hold, noted as it is written: the first bytes as they
// are (writes may go back into them, as headers do), the rest as a hash of
// the bytes in order. A write behind the file's end leaves zeros between.
class WrittenCheck {
 public:
  static constexpr size_t kHead = size_t(1) << 20;

  // n bytes written at pos.
  void Note(uint64_t pos, const void* data, size_t n);
  uint64_t Length() const { return end_; }
  // False when a write went back past the head, where no copy is kept.
  bool Followed() const { return followed_; }
  // Reads the file at path back, past any cached copy, and compares: true
  // when it holds exactly what was noted. errno is EIO for other bytes.
  bool Matches(const std::string& path) const;

 private:
  void Append(const uint8_t* data, size_t n);
  std::string head_;
  uint64_t hash_ = 0xcbf29ce484222325ull;
  uint64_t end_ = 0;
  bool followed_ = true;
};

}  // namespace plat
