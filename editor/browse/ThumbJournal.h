#pragma once
// "KXThumb.thj", the thumbnail index's journal: the entries stored or dropped
// since "KXThumb.thi" was last written, in the index's own entry layout
// (length, key with its zero byte, offset), appended as they happen so that a
// program killed at any moment loses at most the entry it was writing. An
// offset of kDropped removes the key. A torn last entry (its writer died) is
// ignored by readers and cut off by the next writer. All calls run under the
// cache's file lock.
#include <cstdint>
#include <functional>
#include <string>

class CThumbJournal {
 public:
  static constexpr uint32_t kDropped = 0xFFFFFFFFu;
  // Key lengths as the index allows them: the length field counts itself,
  // the key and its zero byte, and stays within 5..524.
  static constexpr uint32_t kMinEntry = 5, kMaxEntry = 524;
  using Apply = std::function<void(std::string&& key, uint32_t offset)>;

  CThumbJournal() = default;
  CThumbJournal(const CThumbJournal&) = delete;
  CThumbJournal& operator=(const CThumbJournal&) = delete;
  ~CThumbJournal() { Close(); }

  bool Open(const std::string& path);
  void Close();
  // Applies the entries written since the last call (all after Rewind).
  void ReadNew(const Apply& apply);
  void Rewind() { m_Pos = 0; }
  bool Append(const std::string& key, uint32_t offset);
  // Empties the journal once the index holds all of it.
  bool Clear();
  bool Empty() const { return m_Pos == 0; }

  // The entry layout shared with the index file.
  static void PutEntry(std::string& out, const std::string& key, uint32_t offset);
  // Parses up to maxCount entries from p; the bytes taken by whole entries.
  static size_t ParseEntries(const uint8_t* p, size_t size, uint64_t maxCount, const Apply& apply);

 private:
  int m_Fd = -1;
  uint64_t m_Pos = 0;  // end of the last whole entry read or written
};
