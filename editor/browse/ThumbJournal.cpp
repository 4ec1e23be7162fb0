/*
 * Keeps a file of length-prefixed entries and the position in it up to which this program has read
 * or written. ReadNew moves that position over whole entries and hands each to a callback; Append
 * writes at it. Call ReadNew before Append under the same lock, since Append cuts off everything
 * past the position, including unread entries of other programs.
 */
#include "editor/browse/ThumbJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void PutLe32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

}  // namespace

bool CThumbJournal::Open(const std::string& path) {
  Close();
  m_Fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  return m_Fd >= 0;
}

void CThumbJournal::Close() {
  if (m_Fd >= 0) ::close(m_Fd);
  m_Fd = -1;
  m_Pos = 0;
}

void CThumbJournal::PutEntry(std::string& out, const std::string& key, uint32_t offset) {
  // For the key "abc" the length is 8: the offset starts 8 bytes into the entry, which takes 12 in
  // all.
  PutLe32(out, uint32_t(key.size() + kMinEntry));
  out.append(key);
  out.push_back('\0');
  PutLe32(out, offset);
}

size_t CThumbJournal::ParseEntries(const uint8_t* p, size_t size, uint64_t maxCount, const Apply& apply) {
  size_t at = 0;
  for (uint64_t i = 0; i < maxCount; ++i) {
    if (size - at < 4) break;
    const uint32_t len = Le32(p + at);
    // The length leaves out the 4 offset bytes, hence the added 4.
    if (len < kMinEntry || len > kMaxEntry || size - at < size_t(len) + 4) break;
    const char* key = reinterpret_cast<const char*>(p + at + 4);
    const size_t keyLen = len - kMinEntry;
    if (key[keyLen] != '\0' || std::memchr(key, '\0', keyLen)) break;
    const uint32_t offset = Le32(p + at + len);
    apply(std::string(key, keyLen), offset);
    at += size_t(len) + 4;
  }
  return at;
}

void CThumbJournal::ReadNew(const Apply& apply) {
  struct stat st;
  if (m_Fd < 0 || ::fstat(m_Fd, &st) != 0) return;
  const uint64_t size = uint64_t(st.st_size);
  if (size < m_Pos) m_Pos = 0;  // emptied by another program: read it anew
  if (size == m_Pos) return;
  std::vector<uint8_t> data(size_t(size - m_Pos));
  size_t got = 0;
  while (got < data.size()) {
    const ssize_t r = ::pread(m_Fd, data.data() + got, data.size() - got, off_t(m_Pos + got));
    if (r <= 0) break;
    got += size_t(r);
  }
  // A torn tail isn't counted, so the next call reads it again.
  m_Pos += ParseEntries(data.data(), got, UINT64_MAX, apply);
}

bool CThumbJournal::Append(const std::string& key, uint32_t offset) {
  if (m_Fd < 0) return false;
  std::string entry;
  PutEntry(entry, key, offset);
  struct stat st;
  if (::fstat(m_Fd, &st) != 0) return false;
  // Bytes past the last whole entry are what a dead writer left.
  if (uint64_t(st.st_size) != m_Pos && ::ftruncate(m_Fd, off_t(m_Pos)) != 0) return false;
  size_t done = 0;
  while (done < entry.size()) {
    const ssize_t r = ::pwrite(m_Fd, entry.data() + done, entry.size() - done, off_t(m_Pos + done));
    if (r <= 0) {
      // If this cut fails too, m_Pos still marks the last whole entry, and the next Append cuts
      // there first.
      if (::ftruncate(m_Fd, off_t(m_Pos)) != 0) {
      }
      return false;
    }
    done += size_t(r);
  }
  m_Pos += entry.size();
  return true;
}

bool CThumbJournal::Clear() {
  if (m_Fd < 0 || ::ftruncate(m_Fd, 0) != 0) return false;
  m_Pos = 0;
  return true;
}
